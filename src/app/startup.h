#pragma once

#include "core/project.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <optional>

namespace tramola {

// Loads the toolkit's own Japanese texts (standard buttons, file and colour dialogs) from
// Qt's translations folder and installs them in the application, whatever the system
// locale: the whole interface is Japanese. The translator belongs to the application;
// nullptr when the translation is not installed (the toolkit then speaks English).
QTranslator* install_qt_translation(QCoreApplication& app);

// Makes Japan's Japanese the locale of every widget made afterwards, whatever the system's:
// calendars name months and weekdays in Japanese and begin the week on Sunday, and the
// toolkit writes dates as in Japan. Numbers keep no group separators, as under the C locale,
// so that no count in a spin box or list shows "1,000". Call before the first window.
void use_japanese_locale();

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
