/*
 * Merges two stop lists sorted by position, walking each with its own cursor, and emits an undo
 * event for each difference. The outer loop picks the next position; the inner one uses up the
 * stops standing there in either list.
 */
#include "stop_changes.h"

#include "records.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace tramola {

EventList stop_change_events(const QString& route_id, const QString& direction,
                             const QString& train_id, const QList<Stop>& before,
                             const QList<Stop>& after) {
    EventList events;
    qsizetype i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        // A finished list counts as INT_MAX, so the other list alone sets the position; a stop
        // without stop_idx counts as 0.
        const int at = std::min(i < before.size() ? before[i].stop_idx.value_or(0) : INT_MAX,
                                j < after.size() ? after[j].stop_idx.value_or(0) : INT_MAX);
        // The stops of both lists at this position, paired in order.
        for (;;) {
            const bool old_here = i < before.size() && before[i].stop_idx.value_or(0) == at;
            const bool new_here = j < after.size() && after[j].stop_idx.value_or(0) == at;
            if (old_here && new_here) {
                if (!same_stop(before[i], after[j]))
                    events.push_back(std::make_shared<ChangeTrainStopEvent>(
                        route_id, direction, train_id, after[j].stop_idx, before[i], after[j]));
                ++i;
                ++j;
            } else if (old_here) {
                // The event carries the stop's index in `before`, whereas an added stop carries
                // its index in `after`.
                events.push_back(std::make_shared<RemoveTrainStopEvent>(
                    route_id, direction, train_id, int(i), before[i]));
                ++i;
            } else if (new_here) {
                events.push_back(std::make_shared<AddTrainStopEvent>(route_id, direction, train_id,
                                                                     int(j), after[j]));
                ++j;
            } else {
                break;
            }
        }
    }
    return events;
}

} // namespace tramola
