/*
 * Reads the project and computes what the timeline rows show, without changing it. One walk over a
 * diagram's trains joins each train's operation entries with the stops of its master record, which
 * give the span in minutes; the spans are then grouped by operation and sorted. timeline_row adds
 * the depot marks and the stablings and derives the gaps from all of them. The order of that walk
 * matters, because it decides ties between trains with equal times. Further functions find the
 * station before a gap and the rows that a list of events touches.
 */
#include "timeline_rows.h"

#include "clock_fields.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tramola {

namespace {

const QString& INBOUND = direction_name(true);
const QString& OUTBOUND = direction_name(false);

// Smallest and largest readable minutes of the train's stops.
std::optional<std::pair<int, int>> time_range(const MasterTrain& master) {
    // Takes the minimum and maximum over all stops, not the first and last stop, so one missing or
    // unreadable time does not lose the train: departures at 08:00 and 08:40 and an arrival at
    // 09:30 give 480 and 570. A result also proves that the train has a stop, which callers rely
    // on when they use front() and back().
    std::optional<std::pair<int, int>> range;
    auto take = [&](const OptString& text) {
        const auto m = timeline_minutes(text);
        if (!m)
            return;
        if (!range)
            range = std::pair(*m, *m);
        else
            range = std::pair(std::min(range->first, *m), std::max(range->second, *m));
    };
    for (const Stop& stop : master.stops) {
        take(stop.arrival_time);
        take(stop.departure_time);
    }
    return range;
}

// Every train record of the diagram: the routes in map order, inbound before outbound.
template <class F>
void for_each_diagram_train(const TramolaProject& project, const QString& diagram_id, F&& visit) {
    // Ties in operation_trains_of and previous_last_station are settled by this order, so changing
    // it changes which train comes first or wins there.
    for (const auto& [route_id, route] : project.routes) {
        const RouteDiagramTrains* container = route.container(diagram_id);
        if (!container)
            continue;
        for (const QString* direction : {&INBOUND, &OUTBOUND})
            for (const auto& [train_id, train] : container->trains(*direction))
                visit(route_id, route, *direction, train_id, train);
    }
}

} // namespace

std::optional<int> timeline_minutes(const OptString& text) {
    return clock_text_minutes(text);
}

// Cuts before the second colon without reading the numbers: "08:05:30" gives "08:05", and "08:05"
// or a text without a colon comes back whole.
QString timeline_hhmm(const QString& text) {
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    if (first < 0)
        return text;
    const qsizetype second = text.indexOf(QLatin1Char(':'), first + 1);
    return second < 0 ? text : text.left(second);
}

QString station_initial(const TramolaProject& project, const QString& station_id) {
    if (station_id.isEmpty())
        return {};
    const Station* station = project.station(station_id);
    if (!station)
        return {};
    if (station->station_initial && !station->station_initial->isEmpty())
        return *station->station_initial;
    if (!station->station_name.isEmpty()) {
        // A character outside the basic plane takes two UTF-16 units; cutting after the first
        // would leave half a character.
        const int n = station->station_name.at(0).isHighSurrogate() ? 2 : 1;
        return station->station_name.left(n);
    }
    return {};
}

// An entry without an operation id matches no operation, not even an empty id.
bool names_operation(const DiagramTrain& train, const QString& operation_id) {
    return std::any_of(
        train.operations.begin(), train.operations.end(),
        [&](const OperationAssignment& a) { return a.operation_id == operation_id; });
}

QHash<QString, QList<TimelineTrain>> operation_trains_of(const TramolaProject& project,
                                                         const QString& diagram_id,
                                                         const QStringList& operation_ids) {
    QHash<QString, QList<TimelineTrain>> by_operation;
    // Every requested id gets its list up front. The keys serve as the filter during the walk, and
    // an operation without trains still appears in the result with an empty list.
    for (const QString& id : operation_ids)
        by_operation.insert(id, {});
    for_each_diagram_train(
        project, diagram_id,
        [&](const QString& route_id, const Route& route, const QString& direction,
            const QString& train_id, const DiagramTrain& train) {
            // Each operation is collected once, so a train naming it twice gets one bar in its
            // row, while a coupled train gets a bar in the row of each operation it names.
            QStringList named;
            for (const OperationAssignment& a : train.operations)
                if (a.operation_id && by_operation.contains(*a.operation_id) &&
                    !named.contains(*a.operation_id))
                    named.append(*a.operation_id);
            if (named.isEmpty())
                return;
            const MasterTrain* master = route.master_train(direction, train_id);
            const auto range = master ? time_range(*master) : std::nullopt;
            if (!range)
                return;
            const Stop& first = master->stops.front();
            const Stop& last = master->stops.back();
            TimelineTrain t;
            t.route_id = route_id;
            t.direction = direction;
            t.train_id = train_id;
            t.first_m = range->first;
            t.last_m = range->second;
            t.first_station = first.station_id;
            t.last_station = last.station_id;
            // The texts come from the end stops alone, whereas first_m and last_m cover all stops.
            // A text can thus be empty although the train has a span.
            t.first_text = timeline_hhmm(
                first.departure_time.value_or(first.arrival_time.value_or(QString())));
            t.last_text =
                timeline_hhmm(last.arrival_time.value_or(last.departure_time.value_or(QString())));
            for (const QString& id : named)
                by_operation[id].append(t);
        });
    for (QList<TimelineTrain>& trains : by_operation) {
        // Chain breaks compare neighbours, so the sort has to come first; it is stable to keep
        // trains with equal first minutes in walk order.
        std::stable_sort(
            trains.begin(), trains.end(),
            [](const TimelineTrain& a, const TimelineTrain& b) { return a.first_m < b.first_m; });
        std::optional<QString> previous_last;
        for (TimelineTrain& t : trains) {
            // Compares with the train just before in the row: after a train ending at B, one
            // starting at C is marked and one starting at B is not. The first train, and one that
            // follows an unknown last station, are never marked.
            t.chain_break =
                previous_last && !previous_last->isEmpty() && *previous_last != t.first_station;
            previous_last = t.last_station;
        }
    }
    return by_operation;
}

QList<TimelineTrain> operation_trains(const TramolaProject& project, const QString& diagram_id,
                                      const QString& operation_id) {
    return operation_trains_of(project, diagram_id, {operation_id}).value(operation_id);
}

// Taken by value because the spans are sorted here.
QList<TimelineSpan> row_gaps(QList<TimelineSpan> elements) {
    QList<TimelineSpan> gaps;
    if (elements.isEmpty())
        return gaps;
    std::sort(elements.begin(), elements.end(), [](const TimelineSpan& a, const TimelineSpan& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    // The furthest end so far, not the end of the previous span: a long span may contain later
    // ones. For 0-100, 20-50 and 120-130 the only gap is 100-120; comparing with 50 would give a
    // false one.
    double running_end = elements.front().end;
    for (qsizetype i = 1; i < elements.size(); ++i) {
        const TimelineSpan& e = elements[i];
        if (e.start > running_end)
            gaps.append({running_end, e.start});
        running_end = std::max(running_end, e.end);
    }
    return gaps;
}

TimelineRow timeline_row(const TramolaProject& project, const QString& diagram_id,
                         const QString& operation_id, const QList<TimelineTrain>* trains) {
    TimelineRow row;
    // Stands in for a missing diagram or operation, so the code below needs no null checks. It is
    // static so that the pointer to it stays valid.
    static const VehicleOperation empty;
    const VehicleOperation* op = &empty;
    if (const Diagram* diagram = project.diagram(diagram_id)) {
        const auto it = diagram->operations.find(operation_id);
        if (it != diagram->operations.end())
            op = &it->second;
    }
    row.start_m = timeline_minutes(op->start_time);
    row.end_m = timeline_minutes(op->end_time);
    // A list passed in is used as it stands and has to belong to this operation and diagram.
    row.trains = trains ? *trains : operation_trains(project, diagram_id, operation_id);
    for (int i = 0; i < op->temporary_stabling_events.size(); ++i) {
        const TemporaryStabling& s = op->temporary_stabling_events[i];
        const auto start = timeline_minutes(s.start_time);
        const auto end = timeline_minutes(s.end_time);
        // A stabling with an unreadable time is left out of the row, but `i` still counts it. The
        // stored index therefore fits the operation's own list and may differ from the position in
        // row.stablings.
        if (start && end)
            row.stablings.append({i, *start, *end});
    }
    QList<TimelineSpan> elements;
    // The depot marks join as zero-length spans so that the time before the first and after the
    // last element counts as a gap. With marks at 300 and 600 and one train at 360-420 the gaps
    // are 300-360 and 420-600. A missing mark counts as 0 or TIMELINE_MINUTES.
    const double s = row.start_m.value_or(0);
    const double e = row.end_m.value_or(TIMELINE_MINUTES);
    elements.append({s, s});
    for (const TimelineTrain& t : row.trains)
        elements.append({double(t.first_m), double(t.last_m)});
    for (const TimelineStabling& st : row.stablings)
        elements.append({double(st.start_m), double(st.end_m)});
    elements.append({e, e});
    row.gaps = row_gaps(std::move(elements));
    return row;
}

int drag_row_delta(double dy) {
    // nearbyint follows the current rounding mode, by default halves to even: 105 px is 1.5 rows
    // and gives 2, and 175 px is 2.5 rows and also gives 2.
    const double rows = std::nearbyint(dy / TIMELINE_ROW_HEIGHT);
    // Checked before the clamp, which lets NaN through to a cast that is undefined for it.
    if (std::isnan(rows))
        return 0;
    return static_cast<int>(std::clamp(rows, double(-INT_MAX), double(INT_MAX)));
}

OptString previous_last_station(const TramolaProject& project, const QString& diagram_id,
                                const QString& operation_id, double gap_start) {
    OptString station;
    std::optional<int> best;
    auto visit = [&](const QString&, const Route& route, const QString& direction,
                     const QString& train_id, const DiagramTrain& train) {
        if (!names_operation(train, operation_id))
            return;
        const MasterTrain* master = route.master_train(direction, train_id);
        const auto range = master ? time_range(*master) : std::nullopt;
        // Uses the latest minute of any stop, so a train still running at gap_start is left out,
        // while one ending exactly then counts.
        if (!range || range->second > gap_start)
            return;
        // With >= a later train in the walk replaces an equal one, which makes the last found win.
        if (!best || range->second >= *best) {
            best = range->second;
            station = master->stops.back().station_id;
        }
    };
    for_each_diagram_train(project, diagram_id, visit);
    return station;
}

QStringList operations_touched(const EventList& events, const TramolaProject& project,
                               const QString& diagram_id, const QStringList& shown) {
    QStringList touched;
    // Drops operations that are not shown and repeats, so the callers below can add freely.
    auto add = [&](const QString& id) {
        if (shown.contains(id) && !touched.contains(id))
            touched.append(id);
    };
    // Wherever the train is now, in the shown diagram of any route.
    auto add_present = [&](const QString& train_id) {
        // Searches by train id alone, through all routes and both directions, since the train may
        // no longer be where the event found it.
        for (const auto& [route_id, route] : project.routes) {
            const RouteDiagramTrains* container = route.container(diagram_id);
            if (!container)
                continue;
            for (const QString* direction : {&INBOUND, &OUTBOUND}) {
                const auto it = container->trains(*direction).find(train_id);
                if (it != container->trains(*direction).end())
                    for (const OperationAssignment& a : it->second.operations)
                        if (a.operation_id)
                            add(*a.operation_id);
            }
        }
    };
    for (const auto& event : events) {
        const EventScope scope = event->scope();
        // A stabling event concerns a single operation and no train, so the train lookup is
        // skipped.
        if (scope.kind == EventScope::Kind::Stablings) {
            add(scope.operation_id);
            continue;
        }
        // A change of a whole assignment list names every operation it can touch.
        if (scope.kind != EventScope::Kind::TrainOperations && !scope.train_id.isEmpty())
            add_present(scope.train_id);
        // Added for the other kinds of event as well: an operation the train has left is no longer
        // found by add_present, yet its row has to be redrawn.
        for (const QString& id : scope.operation_ids)
            add(id);
    }
    return touched;
}

} // namespace tramola
