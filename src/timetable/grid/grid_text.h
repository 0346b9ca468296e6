#pragma once

// Texts and colours of the timetable grid's cells, computed from the project records.

#include "core/project.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace tramola::grid_text {

// A "#rrggbb" colour, or `fallback` for any other text.
QColor hex_color(const QString& text, const char* fallback);

// "(毎日)" when the train runs in every diagram, else the initials of its diagrams (more than
// four: the first three and "..").
QString diagram_initials(const TramolaProject& project, const QStringList& diagram_ids);

// The operation numbers of a train's assignments joined with "+".
QString operation_numbers(const TramolaProject& project, const QString& diagram_id,
                          const DiagramTrain& train);

// The sum of the car counts of the operations assigned to a train.
int operations_car_count(const TramolaProject& project, const QString& diagram_id,
                         const DiagramTrain& train);

// The short name (or the name), with the nickname after a blank when there is one.
QString train_type_text(const TrainType& type);

// The first `max_chars` characters followed by ".." when the text is longer.
QString cut_with_dots(const QString& text, int max_chars);

// A whole number typed into a cell: surrounding blanks and a sign allowed, decimal digits of
// any script (full-width ones included); nullopt for anything else or an overflow.
std::optional<int> parse_whole_number(const QString& text);

} // namespace tramola::grid_text
