/*
 * Finds existing trains that can be assigned to an operation and builds new two-stop deadhead
 * trains. A search through train_candidates yields value copies that carry identifiers, and
 * assign_train uses those to look the live record up again, so a candidate may outlast the record
 * it came from. For a new train, route_station_sequence supplies numbered stations, two of which
 * go into the request that add_deadhead checks and turns into a record, a master and a column
 * entry. Both changing functions edit the project directly and return an event describing the edit
 * that has already been made.
 */
#include "timeline_trains.h"

#include "clock_fields.h"
#include "records.h"
#include "route_stops.h"
#include "timeline_rows.h"
#include "train_edits.h"

#include <algorithm>

namespace tramola {

namespace {

const QString& INBOUND = direction_name(true);
const QString& OUTBOUND = direction_name(false);

// "--:--" for an empty text, HH:MM when the first two fields read, else the first five
// characters as they stand.
QString shown_hhmm(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("--:--");
    if (clock_text_minutes(text))
        return clock_text_display(text);
    return text.left(5);
}

// Takes the span from the smallest and largest readable minute over all stops, not from the end
// stops, so an end stop without times does not lose the train. Readings of 370, 405 and 390 give
// first_dep 370 and last_arr 405.
std::optional<TrainCandidate> make_candidate(const QString& route_id, const QString& direction,
                                             const QString& train_id, const DiagramTrain& train,
                                             const MasterTrain& master) {
    std::optional<int> lo;
    std::optional<int> hi;
    for (const Stop& stop : master.stops) {
        for (const OptString* t : {&stop.arrival_time, &stop.departure_time}) {
            if (const auto m = timeline_minutes(*t)) {
                lo = lo ? std::min(*lo, *m) : *m;
                hi = hi ? std::max(*hi, *m) : *m;
            }
        }
    }
    // No readable time means no place on the timeline. This also covers an empty stop list, which
    // front() and back() below must not be called on.
    if (!lo)
        return std::nullopt;
    const Stop& first = master.stops.front();
    const Stop& last = master.stops.back();
    TrainCandidate c;
    c.route_id = route_id;
    c.direction = direction;
    c.train_id = train_id;
    c.train_number = master.train_number;
    c.train_type_id = master.train_type_id;
    c.first_station_id = first.station_id;
    c.last_station_id = last.station_id;
    c.first_dep = *lo;
    c.last_arr = *hi;
    // The shown texts come from the end stops themselves, so they can differ from the span: a
    // first stop without times shows "--:--" while first_dep comes from a later stop.
    c.first_time_hhmm =
        shown_hhmm(first.departure_time.value_or(first.arrival_time.value_or(QString())));
    c.last_time_hhmm =
        shown_hhmm(last.arrival_time.value_or(last.departure_time.value_or(QString())));
    c.operations = train.operations;
    return c;
}

} // namespace

QList<TrainCandidate> train_candidates(const TramolaProject& project, const QString& diagram_id,
                                       const CandidateQuery& query) {
    QList<TrainCandidate> found;
    if (diagram_id.isEmpty())
        return found;
    const QString text = query.text.trimmed();
    for (const QString& route_id : project.routes_order) {
        const Route* route = project.route(route_id);
        const RouteDiagramTrains* container = route ? route->container(diagram_id) : nullptr;
        if (!container)
            continue;
        for (const QString* direction : {&INBOUND, &OUTBOUND}) {
            const auto& trains = container->trains(*direction);
            QStringList ids = container->order(*direction);
            // With no column order stored, the record map's own keys are used so that its trains
            // are still offered.
            if (ids.isEmpty())
                for (const auto& [id, train] : trains)
                    ids.append(id);
            for (const QString& id : ids) {
                const auto it = trains.find(id);
                const MasterTrain* master = route->master_train(*direction, id);
                if (it == trains.end() || !master || !it->second.to_be_saved)
                    continue;
                const DiagramTrain& train = it->second;
                // A train already naming the target is dropped even when assigned trains are
                // included, since it would otherwise be offered to the same operation twice. An
                // empty prefix lets every train number through.
                if (names_operation(train, query.target_op_id) ||
                    (!query.include_assigned && !train.operations.isEmpty()) ||
                    (!text.isEmpty() && !master->train_number.startsWith(text)))
                    continue;
                auto candidate = make_candidate(route_id, *direction, id, train, *master);
                if (candidate && candidate->first_dep >= query.start_m)
                    found.append(*std::move(candidate));
            }
        }
    }
    // Pairs compare by their first member, so a train starting at the previous train's last
    // station at minute 600 ranks (0, 600), ahead of one from elsewhere at 480, which ranks (1,
    // 480). Without a previous station all get 1 and time alone decides.
    auto rank = [&](const TrainCandidate& c) {
        const bool follows =
            query.prev_last_station_id && c.first_station_id == *query.prev_last_station_id;
        return std::pair(follows ? 0 : 1, c.first_dep);
    };
    // Stable, so equal ranks keep the order in which they were found: by routes_order, inbound
    // before outbound, then by column. The limit is applied only after this, so that it cuts the
    // lowest ranks.
    std::stable_sort(
        found.begin(), found.end(),
        [&](const TrainCandidate& a, const TrainCandidate& b) { return rank(a) < rank(b); });
    if (found.size() > TRAIN_CANDIDATE_LIMIT)
        found.resize(TRAIN_CANDIDATE_LIMIT);
    return found;
}

EventList assign_train(TramolaProject& project, const QString& diagram_id,
                       const TrainCandidate& candidate, const OperationAssignment& entry,
                       int position) {
    EventList events;
    Route* route = project.route(candidate.route_id);
    DiagramTrain* train =
        route ? route->diagram_train(diagram_id, candidate.direction, candidate.train_id) : nullptr;
    if (!train)
        return events;
    // The clamped index goes into the event as well, so that the event names the place really
    // used: position 5 in a list of two becomes 2, and a negative one becomes 0.
    const int at = std::clamp<int>(position, 0, int(train->operations.size()));
    train->operations.insert(at, entry);
    train->to_be_saved = true;
    events.push_back(std::make_shared<AddTrainOperationEvent>(
        candidate.route_id, candidate.direction, candidate.train_id, diagram_id, at, entry));
    return events;
}

QList<RouteStationEntry> route_station_sequence(const TramolaProject& project,
                                                const QString& route_id, const QString& direction) {
    QList<RouteStationEntry> entries;
    const Route* route = project.route(route_id);
    if (!route)
        return entries;
    for (const StopConfig& position : route_stop_positions(project, *route, direction)) {
        const Line* line = project.line(position.line_id);
        const Station* station = project.station(position.station_id);
        RouteStationEntry e;
        e.station_id = position.station_id;
        // A station missing from the project is shown by its identifier, so the entry stays in the
        // sequence and later indexes do not shift.
        e.station_name = station ? station->station_name : position.station_id;
        e.line_name = name_or_id(line ? line->line_name : QString(), position.line_id);
        e.segment_id = position.segment_id;
        e.track_id = position.track_id;
        // Read before the append, so numbering starts at 0 and follows the direction of travel.
        // add_deadhead relies on this to tell whether the end lies after the start.
        e.seq_idx = int(entries.size());
        e.display_name = e.station_name + QLatin1Char('(') + e.line_name + QLatin1Char(')');
        entries.append(e);
    }
    return entries;
}

DeadheadResult add_deadhead(TramolaProject& project, const DeadheadRequest& request) {
    DeadheadResult result;
    // Equal indexes are refused too, as the train needs two different places in the sequence. All
    // refusals come before the project is touched.
    if (request.start.seq_idx >= request.end.seq_idx) {
        result.refusal = DeadheadRefusal::StationOrder;
        return result;
    }
    Route* route = project.route(request.route_id);
    if (!route) {
        result.refusal = DeadheadRefusal::NoRoute;
        return result;
    }
    // This compares texts, which matches time order because the fields are zero-padded: "09:50:00"
    // sorts before "10:05:00". Equal times are accepted.
    if (request.start_time > request.end_time) {
        result.refusal = DeadheadRefusal::TimeOrder;
        return result;
    }
    RouteDiagramTrains& container = route->container_made(request.diagram_id);
    auto& records = container.trains(request.direction);
    auto& masters = route->master_trains(request.direction);
    // The identifier becomes a key in both maps, and insert_or_assign below would overwrite an
    // existing train if it were taken in either.
    const QString id = unused_random_id(TRAIN_ID_LENGTH, [&](const QString& candidate) {
        return records.contains(candidate) || masters.contains(candidate);
    });

    Stop start;
    start.segment_id = request.start.segment_id;
    start.station_id = request.start.station_id;
    start.track_id = request.start.track_id;
    start.departure_time = request.start_time;
    start.stop_type = 1;
    Stop end;
    end.segment_id = request.end.segment_id;
    end.station_id = request.end.station_id;
    end.track_id = request.end.track_id;
    end.arrival_time = request.end_time;
    const Station* end_station = project.station(request.end.station_id);
    // Where the station does not show arrivals, or is unknown, the end time is stored as a
    // departure as well, so that the stop also has a time in that field.
    if (!(end_station && end_station->show_arrival_time))
        end.departure_time = request.end_time;
    end.stop_type = 1;

    MasterTrain master = master_in_diagram(request.diagram_id);
    master.train_number = request.train_number;
    master.train_type_id = request.train_type_id;
    master.stops = {start, end};
    DiagramTrain train;
    train.train_id = id;
    if (!request.operation_id.isEmpty()) {
        OperationAssignment entry;
        entry.operation_id = request.operation_id;
        entry.formation_is_reversed = request.formation_is_reversed;
        train.operations.append(entry);
    }
    train.to_be_saved = true;

    // Directly after the last saved train, so that the placeholder columns stay behind it.
    const int position = after_last_saved_position(container, request.direction);
    // The record, the master and the column entry belong together under one identifier. The
    // position was computed before this insertion and goes unchanged into the event.
    records.insert_or_assign(id, train);
    masters.insert_or_assign(id, master);
    container.order(request.direction).insert(position, id);
    result.train_id = id;
    result.events.push_back(std::make_shared<AddTrainEvent>(
        request.route_id, direction_name(is_inbound(request.direction)), id, request.diagram_id,
        position, train, master));
    return result;
}

} // namespace tramola
