#pragma once

// The undo events that describe how one train's stops went from `before` to `after`.

#include "events.h"

namespace tramola {

// Both lists sorted by stop_idx. Stops are paired by position (the k-th stop at a position
// before with the k-th after); in position order, a stop only before gives a
// RemoveTrainStopEvent, one only after an AddTrainStopEvent and a changed one a
// ChangeTrainStopEvent. Unchanged stops give nothing.
EventList stop_change_events(const QString& route_id, const QString& direction,
                             const QString& train_id, const QList<Stop>& before,
                             const QList<Stop>& after);

} // namespace tramola
