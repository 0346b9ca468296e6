/*
 * Checks proposed route segments and applies edits, splits and deletions to a route and its master
 * trains together. The editing functions validate the index first, then rewrite the stops of both
 * directions, and change the segment list last. Edits and splits locate each stop by its place
 * along the old segment, because a station can occur more than once on it. Only the route is
 * changed; the project is read for its lines.
 */
#include "segment_edits.h"

#include "line_walk.h"
#include "route_stops.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace tramola {

namespace {

// Where a segment's ends lie on its line, or nullopt when the line or an end is missing.
std::optional<std::pair<qsizetype, qsizetype>> end_positions(const TramolaProject& project,
                                                             const LineSegment& segment) {
    const Line* line = project.line(segment.line_id);
    if (!line)
        return std::nullopt;
    const auto ends = segment_end_positions(*line, segment.start_station, segment.end_station);
    if (ends.first < 0 || ends.second < 0)
        return std::nullopt;
    return ends;
}

// Stations A, B, C give the pairs (A,B) and (B,C). The order inside a pair matters, so travel the
// other way gives different pairs. Fewer than two stations give an empty set.
QSet<std::pair<QString, QString>> directed_edges(const QStringList& stations) {
    QSet<std::pair<QString, QString>> edges;
    for (qsizetype i = 1; i < stations.size(); ++i)
        edges.insert({stations[i - 1], stations[i]});
    return edges;
}

// One segment's stations as one direction's trains travel it, and where each station lies.
struct TravelledSegment {
    QString segment_id;
    QStringList stations;                 // in travel order
    QHash<QString, QList<int>> positions; // station -> ascending positions in `stations`

    // Takes the stations in the segment's stored travel order and reverses them for inbound
    // trains. Indexes are appended in rising order, which the binary search in `place` relies on.
    TravelledSegment(const QString& id, QStringList in_line_order, bool inbound)
        : segment_id(id), stations(std::move(in_line_order)) {
        if (inbound)
            std::reverse(stations.begin(), stations.end());
        for (int i = 0; i < stations.size(); ++i)
            positions[stations[i]].append(i);
    }
    const QString& first() const { return stations.front(); }
    const QString& last() const { return stations.back(); }

    // The place of every stop on this segment: walking the train's stops in order, a stop of
    // this segment takes the first position at or after the one following the previous
    // placed stop's that has its station. -1 for other segments' stops and unplaced ones.
    QList<int> place(const QList<Stop>& stops) const {
        QList<int> places(stops.size(), -1);
        int search = 0;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            if (stops[i].segment_id != segment_id)
                continue;
            auto it = positions.constFind(stops[i].station_id);
            if (it == positions.constEnd())
                continue;
            // On stations A, B, A, two successive stops at A take places 0 and 2, because the
            // first one moves `search` to 1. A third stop at A finds nothing and stays at -1.
            auto at = std::lower_bound(it->cbegin(), it->cend(), search);
            if (at == it->cend())
                continue;
            places[i] = *at;
            // Only a placed stop moves the search on, so an unplaced stop does not affect the ones
            // after it.
            search = *at + 1;
        }
        return places;
    }
};

// Calls `rewrite(train, inbound)` for each train of both directions that has stops. The callback
// must return true whenever stops were added, removed or moved, since the train's stop map holds
// positions in `stops` and would otherwise point at the wrong ones.
template <class Rewrite> void rewrite_trains(Route& route, Rewrite&& rewrite) {
    for (const bool inbound : {true, false}) {
        OrderedMap<MasterTrain>& trains = route.master_trains(direction_name(inbound));
        for (auto it = trains.begin(); it != trains.end(); ++it) {
            MasterTrain& train = it.value();
            if (train.stops.isEmpty())
                continue;
            if (rewrite(train, inbound))
                train.refresh_stop_map();
        }
    }
}

// Keeps the stops for which `keep` is true, in order; true when any was dropped.
template <class Keep> bool filter_stops(QList<Stop>& stops, Keep&& keep) {
    // Compacts the list in place: kept stops move down to `out` and the tail is cut off. `keep`
    // receives the index from before the filtering, so places computed beforehand still match, and
    // it may also alter the stop it is given. Such alterations do not count as a drop.
    qsizetype out = 0;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (!keep(i, stops[i]))
            continue;
        if (out != i)
            stops[out] = std::move(stops[i]);
        ++out;
    }
    const bool dropped = out != stops.size();
    stops.resize(out);
    return dropped;
}

} // namespace

QStringList stations_in_segment(const TramolaProject& project, const QString& line_id,
                                const QString& start_station, const QString& end_station) {
    const Line* line = project.line(line_id);
    return line ? segment_station_ids(*line, start_station, end_station) : QStringList();
}

QStringList stations_in_segment(const TramolaProject& project, const LineSegment& segment) {
    return stations_in_segment(project, segment.line_id, segment.start_station,
                               segment.end_station);
}

SegmentDirection segment_direction(const TramolaProject& project, const LineSegment& segment) {
    const auto ends = end_positions(project, segment);
    if (!ends)
        return SegmentDirection::None;
    // Ends at the same position count as Forward, as in the route walk.
    return ends->first <= ends->second ? SegmentDirection::Forward : SegmentDirection::Reverse;
}

QSet<QString> segment_end_stations(const QList<LineSegment>& segments, qsizetype skip_index) {
    QSet<QString> ends;
    // A `skip_index` that matches no segment, such as -1, leaves none out.
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i == skip_index)
            continue;
        ends.insert(segments[i].start_station);
        ends.insert(segments[i].end_station);
    }
    return ends;
}

QStringList inner_stations_in(const TramolaProject& project, const LineSegment& segment,
                              const QSet<QString>& ends) {
    const QStringList stations = stations_in_segment(project, segment);
    QStringList inner;
    // Starts at 1 and stops before the last entry to leave out both ends. For stations A, B, C, D
    // and ends B and D the result is B alone. An empty list never enters the loop.
    for (qsizetype i = 1; i + 1 < stations.size(); ++i)
        if (ends.contains(stations[i]))
            inner << stations[i];
    return inner;
}

// Segments overlap when they run the same way on one line and share a pair of neighbouring
// stations. Touching at a junction is allowed: A-B-C and C-D share station C but no pair.
SegmentRefusal check_segment_choice(const TramolaProject& project, const LineSegment& chosen,
                                    const QList<LineSegment>& existing, qsizetype editing_index) {
    if (chosen.start_station == chosen.end_station)
        return SegmentRefusal::SameStation;
    const SegmentDirection direction = segment_direction(project, chosen);
    const auto edges = directed_edges(stations_in_segment(project, chosen));
    for (qsizetype i = 0; i < existing.size(); ++i) {
        const LineSegment& other = existing[i];
        // The segment being edited is skipped, as it would otherwise overlap with its own stored
        // form.
        if (i == editing_index || other.line_id != chosen.line_id ||
            segment_direction(project, other) != direction)
            continue;
        if (edges.intersects(directed_edges(stations_in_segment(project, other))))
            return SegmentRefusal::Overlap;
    }
    return SegmentRefusal::None;
}

SplitCheck split_check(const TramolaProject& project, const LineSegment& segment) {
    const auto ends = end_positions(project, segment);
    if (!ends)
        return SplitCheck::NotOnLine;
    // At least one station must lie between the ends: positions 3 and 5 leave 4 to split at, while
    // 3 and 4 leave none. The absolute value covers segments that run against the line order.
    return std::abs(ends->second - ends->first) < 2 ? SplitCheck::TooShort : SplitCheck::Splittable;
}

// Kept stops retain the old segment identifier, so the replacement must carry the same one for
// them to go on matching it.
bool edit_segment(const TramolaProject& project, Route& route, qsizetype index,
                  const LineSegment& replacement) {
    if (index < 0 || index >= route.line_segments.size())
        return false;
    const LineSegment old = route.line_segments[index];
    const QStringList old_stations = stations_in_segment(project, old);
    const bool other_line = replacement.line_id != old.line_id;
    const QStringList new_list = stations_in_segment(project, replacement);
    // Empty when the replacement cannot be found on its line; each placed stop is then dropped.
    const QSet<QString> served(new_list.cbegin(), new_list.cend());

    // Without the old stations no stop can be placed, so the trains stay untouched and only the
    // list entry is replaced.
    if (!old_stations.isEmpty()) {
        const TravelledSegment outbound(old.segment_id, old_stations, false);
        const TravelledSegment inbound(old.segment_id, old_stations, true);
        rewrite_trains(route, [&](MasterTrain& train, bool is_in) {
            const QList<int> places = (is_in ? inbound : outbound).place(train.stops);
            // Inbound trains enter the segment at its stored end, so the two ends swap roles for
            // them.
            const QString& first = is_in ? replacement.end_station : replacement.start_station;
            const QString& last = is_in ? replacement.start_station : replacement.end_station;
            return filter_stops(train.stops, [&](qsizetype i, Stop& stop) {
                // Stops of other segments and stops without a place on the old one are kept
                // unchanged.
                if (places[i] < 0)
                    return true;
                if (other_line || !served.contains(stop.station_id))
                    return false;
                // The first stop of a segment carries no arrival and the last no departure.
                // Clearing these times moves no stop, so the stop map needs no refresh for it.
                if (stop.station_id == first)
                    stop.arrival_time = std::nullopt;
                if (stop.station_id == last)
                    stop.departure_time = std::nullopt;
                return true;
            });
        });
    }
    route.line_segments[index] = replacement;
    return true;
}

bool split_segment(const TramolaProject& project, Route& route, qsizetype index,
                   const QString& station_id, const QString& first_part_id,
                   const QString& second_part_id) {
    if (index < 0 || index >= route.line_segments.size())
        return false;
    const LineSegment old = route.line_segments[index];
    if (split_check(project, old) != SplitCheck::Splittable)
        return false;
    const QStringList stations = stations_in_segment(project, old);
    const qsizetype r = stations.indexOf(station_id);
    // Refuses a station that is absent (-1) or at either end, since each part needs two different
    // positions. `indexOf` takes the first occurrence of a repeated station.
    if (r <= 0 || r >= stations.size() - 1)
        return false;

    const TravelledSegment outbound(old.segment_id, stations, false);
    const TravelledSegment inbound(old.segment_id, stations, true);
    rewrite_trains(route, [&](MasterTrain& train, bool is_in) {
        const QList<int> places = (is_in ? inbound : outbound).place(train.stops);
        // `r` counts in stored order and must be mirrored for inbound trains: with 5 stations and
        // `r` = 1, the place is 1 outbound and 5 - 1 - 1 = 3 inbound.
        const int split_place = int(is_in ? stations.size() - 1 - r : r);
        // Inbound trains reach the stored second part first, so the identifiers are exchanged for
        // them.
        const QString& first_part = is_in ? second_part_id : first_part_id;
        const QString& second_part = is_in ? first_part_id : second_part_id;
        // Stays -1 when the train has no stop placed at the split station.
        const qsizetype split_stop = places.indexOf(split_place);
        bool changed = false;
        for (qsizetype i = 0; i < train.stops.size(); ++i) {
            Stop& stop = train.stops[i];
            if (stop.segment_id != old.segment_id)
                continue;
            // With a stop at the split station, the order in the list decides, which also settles
            // stops without a place. Otherwise the places decide, and an unplaced stop (-1) goes
            // to the first part.
            const bool second = split_stop >= 0 ? i > split_stop : places[i] > split_place;
            stop.segment_id = second ? second_part : first_part;
            changed = true;
        }
        // The stop at the new junction becomes two: arrival 10:00 and departure 10:02 turn into a
        // stop on the first part with only the arrival, followed by one on the second part with
        // only the departure. Other members such as the track are copied to both.
        if (split_stop >= 0) {
            Stop arrival = train.stops[split_stop];
            arrival.departure_time = std::nullopt;
            arrival.segment_id = first_part;
            Stop& departure = train.stops[split_stop];
            departure.arrival_time = std::nullopt;
            departure.segment_id = second_part;
            // Must come last, because inserting into the list can invalidate the `departure`
            // reference.
            train.stops.insert(split_stop, std::move(arrival));
        }
        return changed;
    });

    // Both parts start as copies of the old segment, so its line and its kept members carry over
    // to each.
    LineSegment first = old;
    first.segment_id = first_part_id;
    first.end_station = station_id;
    LineSegment second = old;
    second.segment_id = second_part_id;
    second.start_station = station_id;
    route.line_segments[index] = std::move(first);
    // Placed directly after the first part to keep the route's travel order: A-D split at B is
    // stored as A-B, B-D.
    route.line_segments.insert(index + 1, std::move(second));
    return true;
}

// Needs no station list, so it also works for a segment whose line or end stations are missing.
bool delete_segment(Route& route, qsizetype index) {
    if (index < 0 || index >= route.line_segments.size())
        return false;
    // Stops are matched by their own segment, so a neighbour's stop at a junction never names
    // this one: every stop that does goes, times at the segment's ends included.
    const QString segment_id = route.line_segments[index].segment_id;
    rewrite_trains(route, [&](MasterTrain& train, bool) {
        return filter_stops(train.stops, [&](qsizetype, const Stop& stop) {
            return stop.segment_id != segment_id;
        });
    });
    route.line_segments.removeAt(index);
    return true;
}

} // namespace tramola
