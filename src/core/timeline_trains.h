#pragma once

// Trains that the timeline adds to an operation: the candidates offered for a gap, and the
// two-stop deadhead train made there. Both change the project and return their one event.

#include "events.h"
#include "project.h"

#include <QList>
#include <QString>

#include <optional>

namespace tramola {

inline constexpr int TRAIN_CANDIDATE_LIMIT = 50;

struct TrainCandidate {
    QString route_id;
    QString direction; // "inbound" or "outbound"
    QString train_id;
    QString train_number;
    OptString train_type_id;
    QString first_station_id;
    QString last_station_id;
    int first_dep = 0; // smallest readable minute
    int last_arr = 0;  // largest readable minute
    QString first_time_hhmm;
    QString last_time_hhmm;
    QList<OperationAssignment> operations;
};

struct CandidateQuery {
    QString target_op_id;
    double start_m = 0;
    OptString prev_last_station_id;
    bool include_assigned = false;
    QString text; // train-number prefix, trimmed here
};

// Saved trains of the diagram not yet naming the target, starting at or after the gap start,
// those starting where the previous train ended first, then by first time; at most 50.
QList<TrainCandidate> train_candidates(const TramolaProject& project, const QString& diagram_id,
                                       const CandidateQuery& query);

// Puts the entry into the train's operations at `position` (appended past the end) and marks
// the train saved; empty when the train's record is gone.
EventList assign_train(TramolaProject& project, const QString& diagram_id,
                       const TrainCandidate& candidate, const OperationAssignment& entry,
                       int position);

// One station of a route's sequence for a direction.
struct RouteStationEntry {
    QString station_id;
    QString station_name;
    QString line_name;
    QString segment_id;
    OptString track_id;
    int seq_idx = 0;
    QString display_name; // "{station}({line})"
};

QList<RouteStationEntry> route_station_sequence(const TramolaProject& project,
                                                const QString& route_id, const QString& direction);

struct DeadheadRequest {
    QString diagram_id;
    QString operation_id; // empty: no assignment
    QString route_id;
    QString direction; // "inbound" or "outbound"
    RouteStationEntry start;
    RouteStationEntry end;
    QString start_time; // "HH:MM:00"
    QString end_time;
    QString train_number;
    OptString train_type_id;
    bool formation_is_reversed = false;
};

enum class DeadheadRefusal { None, StationOrder, NoRoute, TimeOrder };

struct DeadheadResult {
    DeadheadRefusal refusal = DeadheadRefusal::None;
    QString train_id;
    EventList events;
};

// Adds the deadhead train before the diagram's placeholder columns and assigns it.
DeadheadResult add_deadhead(TramolaProject& project, const DeadheadRequest& request);

} // namespace tramola
