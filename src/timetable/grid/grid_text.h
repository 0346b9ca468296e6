#pragma once

// Texts and colours of the timetable grid's cells, computed from the project records.

#include "core/project.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace tramola::grid_text {

// "(毎日)" when the train runs in every diagram, else the initials of its diagrams (more than
// four: the first three and "..").
QString diagram_initials(const TramolaProject& project, const QStringList& diagram_ids);

// The short name (or the name), with the nickname after a blank when there is one.
QString train_type_text(const TrainType& type);

// The first `max_chars` characters followed by ".." when the text is longer.
QString cut_with_dots(const QString& text, int max_chars);

} // namespace tramola::grid_text
