#pragma once

#include "core/project.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tramola {

struct StartupProject {
    TramolaProject project;
    std::optional<QString> filepath;
};

// The project the program starts with: the file named by the first argument after the
// program's own name (an empty one counts as none; further ones are ignored), or an empty
// project without a path when there is none or it cannot be loaded. Load failures are shown
// in boxes without a parent window.
StartupProject load_startup_project(const QStringList& arguments);

} // namespace tramola
