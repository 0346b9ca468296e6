/*
 * Builds a synthetic timetable plan in memory, with the same result for the same argument, and
 * offers helpers that count or unshare its stops. The builder fills stations first, then lines
 * with the route's segments, then train types and diagrams, and last the trains, which refer to
 * the ids made before them. The route is a local value while this goes on and enters the project
 * at the end, so the trains loop can write to it directly.
 */
#include "generate.h"

#include "core/time_text.h"

namespace tramola {

namespace {
// Pads the number to two digits: 7 gives "S07" and 59 gives "S59".
QString station_id(int i) {
    return QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
}
} // namespace

TramolaProject make_large_project(int trains_per_direction) {
    TramolaProject p;
    p.metadata.railroad_name = QStringLiteral("試験鉄道");

    for (int i = 0; i < 60; ++i) {
        Station s;
        s.station_id = station_id(i);
        s.station_name = QStringLiteral("駅%1").arg(i);
        s.station_name_kana = QStringLiteral("えき%1").arg(i);
        s.is_major_station = i % 10 == 0;
        // The track ids "1" and "2" are what the lines name as outbound and inbound main track and
        // what the stops use below.
        for (int t = 1; t <= 2; ++t) {
            Track tr;
            tr.track_id = QString::number(t);
            tr.track_name = QStringLiteral("%1番線").arg(t);
            tr.track_short_name = QString::number(t);
            s.tracks.insert({tr.track_id, tr});
            s.tracks_order.append(tr.track_id);
        }
        p.stations.insert({s.station_id, s});
    }

    // Three lines meeting at S20 and S40.
    const int bounds[3][2] = {{0, 20}, {20, 40}, {40, 59}};
    Route route;
    route.route_id = QStringLiteral("route");
    route.route_name = QStringLiteral("本線直通");
    for (int l = 0; l < 3; ++l) {
        Line line;
        line.line_id = QStringLiteral("L%1").arg(l + 1);
        line.line_name = QStringLiteral("%1号線").arg(l + 1);
        // Both bounds are included, so S20 ends L1 and also begins L2; the lines hold 21, 21 and
        // 20 stations.
        for (int i = bounds[l][0]; i <= bounds[l][1]; ++i) {
            LineStation ls;
            ls.station_id = station_id(i);
            ls.outbound_main_track = QStringLiteral("1");
            ls.inbound_main_track = QStringLiteral("2");
            // Counted from the line's own first station: S20 is at 2400 on L1 and at 0 on L2.
            ls.absolute_standard_running_time = (i - bounds[l][0]) * 120;
            line.station_list.append(ls);
        }
        p.lines.insert({line.line_id, line});
        p.lines_order.append(line.line_id);

        LineSegment seg;
        seg.segment_id = QStringLiteral("seg%1").arg(l + 1);
        seg.line_id = line.line_id;
        seg.start_station = station_id(bounds[l][0]);
        seg.end_station = station_id(bounds[l][1]);
        route.line_segments.append(seg);
    }

    const char* type_ids[] = {"local", "rapid", "express"};
    const char* type_names[] = {"普通", "快速", "特急"};
    const char* colors[] = {"#333333", "#1060c0", "#d02020"};
    for (int t = 0; t < 3; ++t) {
        TrainType tt;
        tt.train_type_id = QString::fromLatin1(type_ids[t]);
        // The names are UTF-8 Japanese, which fromLatin1 would garble; the ids and colors are
        // plain ASCII.
        tt.train_type_name = QString::fromUtf8(type_names[t]);
        tt.train_type_short_name = tt.train_type_name.left(1);
        tt.main_color = QString::fromLatin1(colors[t]);
        tt.line_weight = t == 2 ? QStringLiteral("bold") : QStringLiteral("normal");
        p.train_types.insert({tt.train_type_id, tt});
        p.train_types_order.append(tt.train_type_id);
    }

    const char* diagram_ids[] = {"weekday", "saturday", "holiday"};
    const char* diagram_names[] = {"平日", "土曜", "休日"};
    for (int d = 0; d < 3; ++d) {
        Diagram dg;
        dg.diagram_id = QString::fromLatin1(diagram_ids[d]);
        dg.diagram_name = QString::fromUtf8(diagram_names[d]);
        dg.diagram_initial = dg.diagram_name.left(1);
        p.diagrams.insert({dg.diagram_id, dg});
        p.diagrams_order.append(dg.diagram_id);
        route.trains_by_diagram.insert({dg.diagram_id, RouteDiagramTrains{}});
    }

    // Runs on across diagrams and directions. The route's master trains are kept by direction, not
    // by diagram, so a count restarted per diagram would repeat ids there.
    int serial = 0;
    for (int d = 0; d < 3; ++d) {
        RouteDiagramTrains& rdt = route.trains_by_diagram[p.diagrams_order[d]];
        for (const QString& dir : {QStringLiteral("outbound"), QStringLiteral("inbound")}) {
            const bool inbound = is_inbound(dir);
            for (int n = 0; n < trains_per_direction; ++n) {
                const QString id = QStringLiteral("T%1").arg(serial++, 15, 10, QLatin1Char('0'));
                MasterTrain m;
                m.train_number = QStringLiteral("%1%2").arg(n + 1).arg(inbound ? "M" : "");
                m.train_type_id = QString::fromLatin1(type_ids[n % 3]);
                // Seconds since midnight. Train n = 1499 starts at 77960 (21:39:20) and reaches
                // its last stop at 87110, which is past 24:00.
                int t = 5 * 3600 + n * 40;
                for (int l = 0; l < 3; ++l) {
                    // Inbound trains take the segments backwards and run each from its end to its
                    // start: S59 to S40, S40 to S20, S20 to S00.
                    const int seg = inbound ? 2 - l : l;
                    const int from = inbound ? bounds[seg][1] : bounds[seg][0];
                    const int to = inbound ? bounds[seg][0] : bounds[seg][1];
                    const int step = from < to ? 1 : -1;
                    // The end test follows the append so that the last station gets its stop too,
                    // whichever way step goes.
                    for (int i = from;; i += step) {
                        Stop s;
                        s.segment_id = route.line_segments[seg].segment_id;
                        s.station_id = station_id(i);
                        s.track_id = inbound ? QStringLiteral("2") : QStringLiteral("1");
                        s.arrival_time = seconds_to_time(t);
                        s.departure_time = seconds_to_time(t + 30);
                        s.stop_type = 1;
                        m.stops.append(s);
                        // 30 s of standing plus the 120 s between stations of the line's standard
                        // times.
                        t += 150;
                        if (i == to)
                            break;
                    }
                }
                m._diagram_ids.append(p.diagrams_order[d]);
                DiagramTrain dt;
                dt.train_id = id;
                // Gives 4, 6 and 8 cars in turn, in step with the three train types.
                dt.car_count = 4 + n % 3 * 2;
                rdt.trains(dir).insert({id, dt});
                rdt.order(dir).append(id);
                route.master_trains(dir).insert({id, m});
            }
        }
    }
    p.routes.insert({route.route_id, route});
    p.routes_order.append(route.route_id);
    return p;
}

// A junction counts twice, once per segment, so a generated train has 62 stops and the default
// plan 9000 * 62 = 558000.
qsizetype stop_count(const Route& route) {
    qsizetype n = 0;
    for (const auto* trains : {&route.outbound_trains, &route.inbound_trains})
        for (auto it = trains->begin(); it != trains->end(); ++it)
            n += it.value().stops.size();
    return n;
}

qsizetype stop_count(const TramolaProject& project) {
    qsizetype n = 0;
    for (auto it = project.routes.begin(); it != project.routes.end(); ++it)
        n += stop_count(it.value());
    return n;
}

// detach() copies a list only while its storage is shared, so a second call copies nothing more.
void unshare_stops(Route& route) {
    for (auto* trains : {&route.outbound_trains, &route.inbound_trains})
        for (auto it = trains->begin(); it != trains->end(); ++it)
            it.value().stops.detach();
}

} // namespace tramola
