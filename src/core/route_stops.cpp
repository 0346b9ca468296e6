/*
 * Turns a route's segments into one flat list of stop positions for a travel direction. The
 * inbound case first reverses the segments, and each segment is then looked up on its line and
 * walked entry by entry from start to end. Segments that cannot be located add nothing, so the
 * indexes of later positions close up.
 */
#include "route_stops.h"

#include "line_walk.h"

#include <QHash>

#include <algorithm>

namespace tramola {

namespace {

void append_segment(const Line& line, const LineSegment& segment, QList<StopConfig>& out) {
    const auto [start, end] =
        segment_end_positions(line, segment.start_station, segment.end_station);
    if (start < 0 || end < 0)
        return;
    // Equal ends count as forward and give a single position that is both segment start and
    // segment end.
    const bool forward = start <= end;
    const QString& direction = direction_name(!forward);
    // Each station's first entry on the line (its tracks), found once per segment.
    QHash<QString, const LineStation*> first_entries;
    // Walking backwards lets an earlier entry overwrite a later one, so a station listed at 2 and
    // 7 ends up with entry 2.
    for (qsizetype i = line.station_list.size() - 1; i >= 0; --i)
        first_entries.insert(line.station_list[i].station_id, &line.station_list[i]);
    const qsizetype step = forward ? 1 : -1;
    // The exit test sits after the append so that `end` itself is included; the sign of `step`
    // guarantees that it is reached.
    for (qsizetype i = start;; i += step) {
        StopConfig cfg;
        cfg.segment_id = segment.segment_id;
        cfg.station_id = line.station_list[i].station_id;
        cfg.line_id = segment.line_id;
        cfg.direction = direction;
        if (const LineStation* entry = first_entries.value(cfg.station_id))
            cfg.track_id = forward ? entry->outbound_main_track : entry->inbound_main_track;
        cfg.is_segment_start = i == start;
        cfg.is_segment_end = i == end;
        cfg.line_index = i;
        out.append(std::move(cfg));
        if (i == end)
            break;
    }
}

} // namespace

QStringList segment_station_ids(const Line& line, const QString& start_station,
                                const QString& end_station) {
    const auto [start, end] = segment_end_positions(line, start_station, end_station);
    if (start < 0 || end < 0)
        return {};
    QStringList out;
    const qsizetype step = start <= end ? 1 : -1;
    for (qsizetype i = start;; i += step) {
        out << line.station_list[i].station_id;
        if (i == end)
            break;
    }
    return out;
}

QList<StopConfig> route_stop_positions(const TramolaProject& project, const Route& route,
                                       const QString& direction) {
    // A copy, because the inbound case reorders it and the route must stay as stored. Segments
    // A-B, B-C become C-B, B-A.
    QList<LineSegment> segments = route.line_segments;
    if (is_inbound(direction)) {
        std::reverse(segments.begin(), segments.end());
        for (LineSegment& s : segments)
            std::swap(s.start_station, s.end_station);
    }
    QList<StopConfig> out;
    for (const LineSegment& segment : std::as_const(segments))
        if (const Line* line = project.line(segment.line_id))
            append_segment(*line, segment, out);
    return out;
}

} // namespace tramola
