#pragma once

// The timetable grid's edits of whole trains: blank trains, copies, splits, deletions and the
// diagrams a train runs in. Each takes the project, the route, direction and diagram and the
// trains' identifiers, changes the project and returns the events of the change; the callers
// ask the user first and push the events as one undo step. These edits also own two
// memory-only rules of the grid: where a new train stands in front of the placeholder trains,
// and every master train's _diagram_ids.

#include "events.h"
#include "project.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tramola {

// The position in front of the grid's placeholder trains: that of the first identifier of
// the direction's order list whose record is a placeholder (to_be_saved false; an identifier
// without a record counts as saved), or the end of the list.
int placeholder_position(const RouteDiagramTrains& container, const QString& direction);
// Where a deadhead made on the timeline goes: directly after the last identifier whose record
// is saved (to_be_saved true), or 0 when there is none. It differs from placeholder_position
// only when a placeholder stands left of a saved train or an identifier has no record.
int after_last_saved_position(const RouteDiagramTrains& container, const QString& direction);

// Adds a diagram to a master train's _diagram_ids when absent and keeps the list in
// diagrams_order (identifiers not in it last).
void add_diagram_id(const TramolaProject& project, MasterTrain& master, const QString& diagram_id);
// Takes a diagram out of a master train's _diagram_ids.
void remove_diagram_id(MasterTrain& master, const QString& diagram_id);

// An empty master record (no number, type, stops or note) that runs in one diagram.
MasterTrain master_in_diagram(const QString& diagram_id);

// Inserts `count` blank trains at `position` (clamped to the order list) of the diagram's
// order list, one AddTrainEvent each; the diagram's containers are made when missing.
EventList add_blank_trains(TramolaProject& project, const QString& route_id,
                           const QString& direction, const QString& diagram_id, int position,
                           int count);

struct DuplicateOptions {
    int offset_minutes = 0;
    bool duplicate_subsequent = false; // copy the trains that continue them, linked
    int train_num_inc = 0;
    int named_num_inc = 0;
    // Repeat while every copy starts no later than this; only with a positive offset.
    std::optional<int> repeat_until_seconds;
};

// Copies `trains` (identifiers in the diagram, in column order), each pass's i-th copy at
// `largest_column` + 1 + i plus the copies already added to this route and direction, the
// continuing trains (when asked) right after the copy before them. Copies are renumbered,
// shifted and repeated as the options say; one AddTrainEvent per copy, in the order made.
EventList duplicate_trains(TramolaProject& project, const QString& route_id,
                           const QString& direction, const QString& diagram_id,
                           const QStringList& trains, int largest_column,
                           const DuplicateOptions& options);

enum class SplitRefusal {
    None,
    NoTime,      // the clicked cell has no time
    NotMidRoute, // the station is that of the first or last timed stop, or nothing is timed
};

// Whether a train may be split at `station_id`, the station of the clicked cell, whose stop
// there is `clicked` (null: none); `arrival` says whether the cell shows the arrival.
SplitRefusal split_refusal(const MasterTrain& train, const Stop* clicked, bool arrival,
                           const QString& station_id);

struct SplitResult {
    QString train_id; // the later part's new identifier
    EventList events;
};

// Splits the train at stop position `split_pos`: the later part, a new train from the split
// station on, runs in every diagram in which the source is a saved train, directly after the
// source and linked from it; the source keeps the stops up to the split station. The callers
// normalise both trains' stops afterwards.
SplitResult split_train(TramolaProject& project, const QString& route_id, const QString& direction,
                        const QString& source_id, int split_pos);

// The trains of `ids` whose record in the diagram is not a placeholder (a missing record
// counts), in the given order.
QStringList deletable_trains(const TramolaProject& project, const QString& route_id,
                             const QString& direction, const QString& diagram_id,
                             const QStringList& ids);
// Whether one of the trains has records in more than one diagram.
bool runs_in_several_diagrams(const TramolaProject& project, const QString& route_id,
                              const QString& direction, const QStringList& ids);

// Deletes the trains from the diagram, or from every diagram when `from_all`; a train that
// runs in no other diagram goes with its master record (RemoveTrainEvent), one that does
// leaves only this diagram (RemoveTrainDiagramEvent). Trains without a master record or a
// record in the diagram are passed over.
EventList delete_trains(TramolaProject& project, const QString& route_id, const QString& direction,
                        const QString& diagram_id, const QStringList& ids, bool from_all);

struct DiagramChoice {
    EventList events;
    bool changed = false; // also when only a placeholder became a real train
};

// Makes the train run in the current diagram and in the ticked ones of the others: a
// placeholder record in the current diagram becomes a real train (unrecorded); a ticked
// diagram without the train gets a blank record in front of its placeholders
// (AddTrainDiagramEvent), an unticked one holding it loses it (RemoveTrainDiagramEvent).
DiagramChoice set_train_diagrams(TramolaProject& project, const QString& route_id,
                                 const QString& direction, const QString& train_id,
                                 const QString& current_diagram_id, const QStringList& ticked);

} // namespace tramola
