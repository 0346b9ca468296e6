#pragma once

// Small rules about the records that several editors share.

#include "project.h"

#include <QString>
#include <QStringList>

namespace tramola {

// Set and not empty: a time, or an identifier of a link or an operation.
inline bool is_set(const OptString& text) {
    return text && !text->isEmpty();
}

// How lists, labels and questions show a record: its name, or its identifier when the name is
// empty.
QString name_or_id(const QString& name, const QString& id);
// The same for the network editor's lists, which show a name read as empty text as it stands:
// only a record without the name member (a null text) shows its identifier.
QString held_name_or_id(const QString& name, const QString& id);
// The station's name, or its identifier when the station is missing or its name is empty.
QString station_display_name(const TramolaProject& project, const QString& station_id);

// Every member of the two stops alike, kept members included.
bool same_stop(const Stop& a, const Stop& b);

// A diagram's place in the project's diagrams_order; diagrams missing from it count 999.
qsizetype diagram_rank(const TramolaProject& project, const QString& diagram_id);
// Sorts diagram identifiers by their rank, stably.
void sort_by_diagram_order(const TramolaProject& project, QStringList& diagram_ids);

// The operation numbers of a train's assignments in a diagram joined with "+" (an assignment
// whose operation has no record shows its identifier; unset ones are left out).
QString operation_numbers(const TramolaProject& project, const QString& diagram_id,
                          const DiagramTrain& train);
// The sum of the car counts of the operations assigned to a train (0 without its diagram).
int operations_car_count(const TramolaProject& project, const QString& diagram_id,
                         const DiagramTrain& train);

} // namespace tramola
