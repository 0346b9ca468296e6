/*
 * Adds, removes and reorders the lines, stations and tracks of a TramolaProject in place. The same
 * ids are held in several places: the lines, the stations, the order lists, the route segments and
 * the stops of the master trains, so a deletion also goes through the routes and clears what
 * refers to the deleted thing. Stops are reached through for_each_train and dropped through
 * remove_stops, which keeps the train's stop index in step. A station lives as long as some line
 * lists it: both deletions that take it off a line erase it once no line is left.
 */
#include "network_edits.h"

#include <QSet>

namespace tramola {

namespace {

// Accepts ASCII only, which QChar::isLetterOrNumber would not ensure: an accented letter or a
// full-width digit is refused.
bool is_identifier_char(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'_';
}

bool line_lists_station(const Line& line, const QString& station_id) {
    for (const LineStation& entry : line.station_list)
        if (entry.station_id == station_id)
            return true;
    return false;
}

// A record made here has its name members, even when they are empty (a null text reads as
// a missing member).
QString present(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

bool any_line_lists_station(const TramolaProject& project, const QString& station_id) {
    for (const auto& [id, line] : project.lines)
        if (line_lists_station(line, station_id))
            return true;
    return false;
}

// Applies `edit` to the stop list of every master train of both directions.
template <class Edit> void for_each_train(Route& route, Edit&& edit) {
    for (const char* direction : {DIRECTION_OUTBOUND, DIRECTION_INBOUND}) {
        OrderedMap<MasterTrain>& trains = route.master_trains(QString::fromLatin1(direction));
        for (auto it = trains.begin(); it != trains.end(); ++it)
            edit(it.value());
    }
}

// Removes the stops matching `drop`; re-indexes the train only when something went.
template <class Drop> void remove_stops(MasterTrain& train, Drop&& drop) {
    if (train.stops.removeIf(drop) > 0)
        train.refresh_stop_map();
}

} // namespace

// Tests each UTF-16 unit, so both halves of a surrogate pair fail too. "line_2" passes, "line-2"
// and the empty text do not.
bool is_valid_identifier(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!is_identifier_char(c))
            return false;
    return true;
}

// The id must be new to the project: the map would replace an old line, but the order list takes
// the id without a check.
void add_line(TramolaProject& project, const QString& line_id, const QString& line_name) {
    Line line;
    line.line_id = line_id;
    line.line_name = present(line_name);
    project.lines.insert_or_assign(line_id, std::move(line));
    project.lines_order.append(line_id);
}

Station make_station(const QString& station_id, const QString& station_name,
                     const QString& station_name_kana, const TrackBatch& batch) {
    Station station;
    station.station_id = station_id;
    station.station_name = present(station_name);
    station.station_name_kana = present(station_name_kana);
    if (batch.enabled) {
        // The range includes both ends, and first > last makes no tracks. With first 1, last 2 and
        // suffix "x", the tracks have ids "1" and "2", names "1x" and "2x", and short names "1"
        // and "2".
        for (int i = batch.first; i <= batch.last; ++i) {
            const QString number = QString::number(i);
            add_track(station, number, number + batch.suffix, number);
        }
    }
    return station;
}

// Main tracks come from the station's track order: the first for outbound, the last for inbound.
// Ids in the order that have no track are skipped, so an order of 1, 2, 3 without a track 3 gives
// 1 and 2. A single track serves both directions; with no tracks both stay unset.
LineStation make_line_station(const Station& station) {
    LineStation entry = make_line_station(station.station_id);
    QStringList tracks;
    for (const QString& id : station.tracks_order)
        if (station.tracks.contains(id))
            tracks.append(id);
    if (!tracks.isEmpty()) {
        entry.outbound_main_track = tracks.first();
        entry.inbound_main_track = tracks.last();
    }
    return entry;
}

LineStation make_line_station(const QString& station_id) {
    LineStation entry;
    entry.station_id = station_id;
    return entry;
}

// Returns false, changing nothing, for an unknown line or a station the line already lists. A
// station id unknown to the project is still appended, just without main tracks.
bool append_line_station(TramolaProject& project, const QString& line_id,
                         const QString& station_id) {
    Line* line = project.line(line_id);
    if (!line || line_lists_station(*line, station_id))
        return false;
    const Station* station = project.station(station_id);
    line->station_list.append(station ? make_line_station(*station)
                                      : make_line_station(station_id));
    return true;
}

void add_track(Station& station, const QString& track_id, const QString& track_name,
               const QString& track_short_name) {
    Track track;
    track.track_id = track_id;
    track.track_name = present(track_name);
    track.track_short_name = present(track_short_name);
    // An id already present keeps its place in the order while its track is replaced whole.
    if (!station.tracks.contains(track_id))
        station.tracks_order.append(track_id);
    station.tracks.insert_or_assign(track_id, std::move(track));
}

void delete_line(TramolaProject& project, const QString& line_id) {
    // The station ids are copied now because the line's list is gone by the time they are checked
    // below.
    QStringList noted;
    if (const Line* line = project.line(line_id))
        for (const LineStation& entry : line->station_list)
            noted.append(entry.station_id);

    for (auto it = project.routes.begin(); it != project.routes.end(); ++it) {
        Route& route = it.value();
        route.line_segments.removeIf(
            [&](const LineSegment& segment) { return segment.line_id == line_id; });
        // Built after the removal, so it holds the surviving segments only. A stop stays if its
        // segment_id is among them, which also drops stops that name no segment of the route.
        QSet<QString> kept;
        for (const LineSegment& segment : route.line_segments)
            kept.insert(segment.segment_id);
        for_each_train(route, [&](MasterTrain& train) {
            remove_stops(train, [&](const Stop& stop) { return !kept.contains(stop.segment_id); });
        });
    }

    project.lines.erase(line_id);
    project.lines_order.removeAll(line_id);
    // Runs after the line is erased, so the line itself no longer counts as listing its stations.
    // Stations shared with another line stay.
    for (const QString& station_id : noted)
        if (!any_line_lists_station(project, station_id))
            project.stations.erase(station_id);
}

// Looks at segment ends only; a station lying between the ends of a segment gives false.
bool station_bounds_segment_on_line(const TramolaProject& project, const QString& line_id,
                                    const QString& station_id) {
    for (const auto& [route_id, route] : project.routes)
        for (const LineSegment& segment : route.line_segments)
            if (segment.line_id == line_id &&
                (segment.start_station == station_id || segment.end_station == station_id))
                return true;
    return false;
}

bool station_listed_by_other_line(const TramolaProject& project, const QString& line_id,
                                  const QString& station_id) {
    for (const auto& [id, line] : project.lines)
        if (id != line_id && line_lists_station(line, station_id))
            return true;
    return false;
}

// The segments themselves are left as they are, even one that starts or ends at this station;
// station_bounds_segment_on_line tells whether there is one.
void delete_station_from_line(TramolaProject& project, const QString& line_id,
                              const QString& station_id) {
    const bool elsewhere = station_listed_by_other_line(project, line_id, station_id);
    if (Line* line = project.line(line_id))
        line->station_list.removeIf(
            [&](const LineStation& entry) { return entry.station_id == station_id; });

    for (auto it = project.routes.begin(); it != project.routes.end(); ++it) {
        Route& route = it.value();
        QSet<QString> on_line;
        for (const LineSegment& segment : route.line_segments)
            if (segment.line_id == line_id)
                on_line.insert(segment.segment_id);
        if (on_line.isEmpty())
            continue;
        for_each_train(route, [&](MasterTrain& train) {
            // Both conditions are needed. If a route passes the station on segment s1 of this line
            // and on s2 of another, only the stops on s1 go.
            remove_stops(train, [&](const Stop& stop) {
                return stop.station_id == station_id && on_line.contains(stop.segment_id);
            });
        });
    }

    if (!elsewhere)
        project.stations.erase(station_id);
}

void delete_track(TramolaProject& project, const QString& station_id, const QString& track_id) {
    if (Station* station = project.station(station_id)) {
        station->tracks.erase(track_id);
        station->tracks_order.removeAll(track_id);
    }
    for (auto it = project.routes.begin(); it != project.routes.end(); ++it) {
        for_each_train(it.value(), [&](MasterTrain& train) {
            // Reads first: a train without the track keeps its (possibly shared) stop list.
            const QList<Stop>& stops = train.stops;
            // The reference names the train's own list, so when the first write detaches it from a
            // shared copy, later reads see the new data.
            for (qsizetype i = 0; i < stops.size(); ++i)
                if (stops[i].station_id == station_id && stops[i].track_id == track_id)
                    train.stops[i].track_id.reset();
        });
    }
    for (auto it = project.lines.begin(); it != project.lines.end(); ++it) {
        for (LineStation& entry : it.value().station_list) {
            if (entry.station_id != station_id)
                continue;
            // The main track is left unset, with no other track chosen in its place.
            if (entry.inbound_main_track == track_id)
                entry.inbound_main_track.reset();
            if (entry.outbound_main_track == track_id)
                entry.outbound_main_track.reset();
        }
    }
}

// Each id moves one matching entry from rest to ordered. Ids without an entry are ignored, and
// entries not asked for follow at the end in their old order, so none is lost. With entries A, B,
// A, C and ids C, A the result is C, A, B, A.
void reorder_line_stations(Line& line, const QStringList& station_ids) {
    QList<LineStation> rest = line.station_list;
    QList<LineStation> ordered;
    ordered.reserve(rest.size());
    for (const QString& id : station_ids) {
        // A station listed twice takes its entries in their old order.
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (rest[i].station_id == id) {
                ordered.append(rest.takeAt(i));
                // One id takes one entry; a second entry of the same station waits for a second
                // mention of the id.
                break;
            }
        }
    }
    ordered.append(rest);
    line.station_list = std::move(ordered);
}

} // namespace tramola
