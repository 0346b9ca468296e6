#pragma once

// The edits of the vehicle-operation timeline. Each changes the project first and returns the
// events of the change, which the caller pushes as one undo step.

#include "events.h"
#include "project.h"
#include "timeline_rows.h"

#include <QList>
#include <QString>

#include <optional>

namespace tramola {

// A bar or box of the timeline: a train of the shown diagram, or a stabling (by value) of
// the piece's operation, with its span in minutes.
struct TimelinePiece {
    enum class Kind { Train, Stabling };
    Kind kind = Kind::Train;
    QString operation_id;
    QString route_id;
    QString direction; // "inbound" or "outbound"
    QString train_id;
    TemporaryStabling stabling;
    int start_m = 0;
    int end_m = 0;
};

TimelinePiece train_piece(const QString& operation_id, const TimelineTrain& train);
TimelinePiece stabling_piece(const QString& operation_id, const TemporaryStabling& stabling,
                             int start_m, int end_m);
// The bars and boxes of a row in time order (trains before stablings on equal keys).
QList<TimelinePiece> row_pieces(const TramolaProject& project, const QString& diagram_id,
                                const QString& operation_id);

bool same_stabling(const TemporaryStabling& a, const TemporaryStabling& b);

// Pieces of the target row whose span overlaps the span of a moved piece (touching and empty
// spans never overlap), each once in the order found. A moved train's own bar in the target
// row (a coupled train) never counts.
QList<TimelinePiece> overlapping_pieces(const QList<TimelinePiece>& moved,
                                        const QList<TimelinePiece>& target_row);

// Moves the pieces from `source` to `target` and the overlapping pieces the other way. A
// train that already names the operation it would move to is left as it is; a stabling is
// moved only when the operation it goes to has a record.
EventList move_pieces(TramolaProject& project, const QString& diagram_id, const QString& source,
                      const QString& target, const QList<TimelinePiece>& moved,
                      const QList<TimelinePiece>& overlapping);

// Removes every entry of the train naming the operation: one removal per entry, so undoing
// restores them all.
EventList exclude_train(TramolaProject& project, const QString& diagram_id,
                        const TimelinePiece& train);
// Removes the stabling (found by value) from its operation; empty when it is not there.
EventList remove_stabling(TramolaProject& project, const QString& diagram_id,
                          const TimelinePiece& stabling);
// Removes the selection: trains as by exclude_train, stablings as by remove_stabling.
EventList remove_pieces(TramolaProject& project, const QString& diagram_id,
                        const QList<TimelinePiece>& pieces);

// Inserts the stabling where a stable sort by start_time puts it; empty without the operation.
EventList add_stabling(TramolaProject& project, const QString& diagram_id,
                       const QString& operation_id, const TemporaryStabling& stabling);
// Replaces the stabling at `index` by `values` (unknown members kept) and moves it to its
// place in start-time order; the event records both positions.
EventList edit_stabling(TramolaProject& project, const QString& diagram_id,
                        const QString& operation_id, int index, const TemporaryStabling& values);

// "HH:MM:00" of a minute count (whole part, may pass 24:00); below 0 and NaN give 00:00:00,
// and the count is bounded by the seconds an int holds.
QString minutes_to_time_text(double minutes);

} // namespace tramola
