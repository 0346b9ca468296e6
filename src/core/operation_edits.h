#pragma once

// The edits of the vehicle operation editor that need no widgets: new groups and
// operations, moves between groups, the car-count following, the depot-time boxes and the
// depot data of the trains assigned to an operation. The editor writes straight into the
// project and records no undo events.

#include "core/clock_fields.h"
#include "core/project.h"

#include <QList>
#include <QString>

#include <optional>

namespace tramola {

// Adds "新しい運用グループ" (#ffffff, no operations) with a fresh 12-character identifier
// at the end of the diagram's group order; returns the identifier.
QString add_operation_group(Diagram& diagram);

// Adds "新しい運用" with a fresh 16-character identifier to the diagram's operations and at
// the end of the group's list; nullopt (and no change) when the group is not found.
std::optional<QString> add_vehicle_operation(Diagram& diagram, const QString& group_id);

// The first group, in the order of the diagram's group map, whose list holds the operation.
std::optional<QString> group_of_operation(const Diagram& diagram, const QString& operation_id);

// Moves the operation from one group's list to the end of another's (kept once). False, and
// no change, when the two are the same group or either group is not found.
bool move_operation_to_group(Diagram& diagram, const QString& operation_id,
                             const QString& source_group_id, const QString& target_group_id);

// A minimum or maximum car count that shows 0 starts to follow the car count and keeps
// following until the user sets it or another operation is selected.
struct CarCountFollowing {
    bool min_follows = false;
    bool max_follows = false;

    // The car count became `count` while the boxes show `shown_min` and `shown_max`: the
    // values the minimum and maximum take now (nullopt: it stays).
    struct Result {
        std::optional<int> min;
        std::optional<int> max;
    };
    Result car_count_changed(int count, int shown_min, int shown_max);
};

// The hour and minute boxes of a depot time (-1 shows "--"). Each returns the values the two
// boxes take after the user changed one of them to the value in `boxes`.
ClockFields depot_hour_changed(ClockFields boxes);
ClockFields depot_minute_changed(ClockFields boxes);
// "HH:MM:00", or nullopt while the hour or the minute is -1.
std::optional<QString> depot_time_text(ClockFields boxes);

// One train assigned to an operation, as the depot copying sees it.
struct AssignedTrain {
    QString route_id;
    QString direction;
    QString train_id;
    std::optional<QString> first_time; // first departure, else first arrival
    std::optional<QString> last_time;  // last arrival, else last departure
    int sort_seconds = 0;              // of the first time, else the last, else 0
    std::optional<int> end_seconds;    // of the last time
    QString first_station;             // station of the first and the last stop
    QString last_station;

    int end_or_sort_seconds() const { return end_seconds.value_or(sort_seconds); }
};

// The diagram's trains that name the operation, over the routes in map order, inbound before
// outbound, each in map order; trains without a master record, stops or any time are left out.
QList<AssignedTrain> operation_trains_info(const TramolaProject& project, const QString& diagram_id,
                                           const QString& operation_id);
// The train that starts first and the one that ends last; ties go to the one found first.
// Null for an empty list. The result points into the list, so a temporary one is refused.
const AssignedTrain* first_assigned_train(const QList<AssignedTrain>& trains);
const AssignedTrain* last_assigned_train(const QList<AssignedTrain>& trains);
const AssignedTrain* first_assigned_train(QList<AssignedTrain>&&) = delete;
const AssignedTrain* last_assigned_train(QList<AssignedTrain>&&) = delete;

} // namespace tramola
