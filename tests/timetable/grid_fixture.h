#pragma once

// A small plan for the grid tests. Route "r" runs over two segments: "s1" on line L1 from A
// to D (B shows arrival times, C shows tracks) and "s2" on line L2 from D to F, so D is a
// junction with two stop positions. Outbound rows and positions:
//   row 7 A [発] (0), 8 B [着] (1), 9 B [発] (1), 10 C (2), 11 D [着] (3), 12 D [発] (4),
//   13 E (5), 14 F [着] (6); row 15 連続する列車, row 16 備考.
// Diagrams "wd" (平) and "hd" (休); train types "local" and "rapid".

#include "core/project.h"
#include "plan_parts.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace grid_fixture {

using namespace tramola;
using tramola::testing::line_segment;

// These numbers follow from make_project. B takes two rows because its arrival time is shown, and
// D because one segment ends and the next starts there. Changing those flags or segments shifts
// the rows below them.
inline constexpr int ROW_A = 7, ROW_B_ARR = 8, ROW_B_DEP = 9, ROW_C = 10, ROW_D_ARR = 11,
                     ROW_D_DEP = 12, ROW_E = 13, ROW_F = 14, ROW_SUBSEQUENT = 15, ROW_NOTE = 16;

inline Station station(const QString& id, const QString& name) {
    Station s;
    s.station_id = id;
    s.station_name = name;
    return s;
}

// The two arguments are track ids, not names. make_project passes "1" and "2", which match the ids
// of the tracks it gives to C.
inline LineStation line_station(const QString& id, const QString& out, const QString& in) {
    LineStation ls;
    ls.station_id = id;
    ls.outbound_main_track = out;
    ls.inbound_main_track = in;
    return ls;
}

// A line over `stations`, each with main tracks 1 (outbound) and 2 (inbound).
inline Line line(const QString& id, const QString& name,
                 std::initializer_list<const char*> stations) {
    Line l;
    l.line_id = id;
    l.line_name = name;
    for (const char* station : stations)
        l.station_list << line_station(QString::fromLatin1(station), QStringLiteral("1"),
                                       QStringLiteral("2"));
    return l;
}

// The segment is needed because D lies on both. A train running through D takes two stops, an
// arrival on "s1" and a departure on "s2". Pass no arrival at the first stop and no departure at
// the last; type 0 marks a passing stop.
inline Stop stop(const QString& segment, const QString& station, OptString arr, OptString dep,
                 int type = 1) {
    Stop s;
    s.segment_id = segment;
    s.station_id = station;
    s.arrival_time = std::move(arr);
    s.departure_time = std::move(dep);
    s.stop_type = type;
    return s;
}

inline TramolaProject make_project() {
    TramolaProject p;
    for (const auto& [id, name] :
         {std::pair{"A", "青山"}, std::pair{"B", "坂下"}, std::pair{"C", "千歳"},
          std::pair{"D", "出島"}, std::pair{"E", "江田"}, std::pair{"F", "深沢"}}) {
        Station s = station(QString::fromLatin1(id), QString::fromUtf8(name));
        p.stations.insert({s.station_id, s});
    }
    Station& b = p.stations[QStringLiteral("B")];
    b.show_arrival_time = true;
    Station& c = p.stations[QStringLiteral("C")];
    c.show_track_name = true;
    for (const auto& [id, short_name] : {std::pair{"1", "１"}, std::pair{"2", "２"}}) {
        Track t;
        t.track_id = QString::fromLatin1(id);
        t.track_name = QString::fromLatin1(id) + QStringLiteral("番線");
        t.track_short_name = QString::fromUtf8(short_name);
        c.tracks.insert({t.track_id, t});
        c.tracks_order << t.track_id;
    }

    Line l1 = line(QStringLiteral("L1"), QStringLiteral("一号線"), {"A", "B", "C", "D"});
    l1.line_color = QStringLiteral("#ff0000");
    const Line l2 = line(QStringLiteral("L2"), QStringLiteral("二号線"), {"D", "E", "F"});
    p.lines.insert({l1.line_id, l1});
    p.lines.insert({l2.line_id, l2});
    p.lines_order << l1.line_id << l2.line_id;

    for (const auto& [id, name, initial] :
         {std::tuple{"wd", "平日", "平"}, std::tuple{"hd", "休日", "休"}}) {
        Diagram d;
        d.diagram_id = QString::fromLatin1(id);
        d.diagram_name = QString::fromUtf8(name);
        d.diagram_initial = QString::fromUtf8(initial);
        p.diagrams.insert({d.diagram_id, d});
        p.diagrams_order << d.diagram_id;
    }
    VehicleOperation op4, op6;
    op4.operation_number = QStringLiteral("A1");
    op4.car_count = 4;
    op6.operation_number = QStringLiteral("A2");
    op6.car_count = 6;
    p.diagrams[QStringLiteral("wd")].operations.insert({QStringLiteral("op4"), op4});
    p.diagrams[QStringLiteral("wd")].operations.insert({QStringLiteral("op6"), op6});

    for (const auto& [id, name, short_name, bg] : {std::tuple{"local", "普通", "普", "#eeeeff"},
                                                   std::tuple{"rapid", "快速", "", "#ffeeee"}}) {
        TrainType t;
        t.train_type_id = QString::fromLatin1(id);
        t.train_type_name = QString::fromUtf8(name);
        t.train_type_short_name = QString::fromUtf8(short_name);
        t.main_color = QStringLiteral("#0000ff");
        t.background_color = QString::fromLatin1(bg);
        p.train_types.insert({t.train_type_id, t});
        p.train_types_order << t.train_type_id;
    }

    Route r;
    r.route_id = QStringLiteral("r");
    r.route_name = QStringLiteral("本線");
    r.line_segments << line_segment("s1", "L1", "A", "D") << line_segment("s2", "L2", "D", "F");
    r.trains_by_diagram.insert({QStringLiteral("wd"), RouteDiagramTrains()});
    r.trains_by_diagram.insert({QStringLiteral("hd"), RouteDiagramTrains()});
    p.routes.insert({r.route_id, r});
    p.routes_order << r.route_id;
    return p;
}

// Adds a saved outbound train to the diagrams given (the first diagram's order list gets it
// at the end).
inline void add_train(TramolaProject& p, const QString& id, QList<Stop> stops,
                      OptString type = std::nullopt, const QStringList& diagrams = {"wd"},
                      const QString& direction = QStringLiteral("outbound")) {
    Route& r = p.routes[QStringLiteral("r")];
    MasterTrain m;
    // The number is derived from the id, so "t1" becomes "T1"; tests that need another number
    // overwrite it afterwards.
    m.train_number = id.toUpper();
    m.train_type_id = std::move(type);
    m.stops = std::move(stops);
    // This list has to name the same diagrams as the loop below fills.
    m._diagram_ids = diagrams;
    r.master_trains(direction).insert({id, m});
    for (const QString& d : diagrams) {
        DiagramTrain dt;
        dt.train_id = id;
        RouteDiagramTrains& c = r.trains_by_diagram[d];
        c.trains(direction).insert({id, dt});
        // The id is appended without a look for duplicates, so use a new id in each call. The
        // order of the calls gives the order of the trains.
        c.order(direction) << id;
    }
}

} // namespace grid_fixture
