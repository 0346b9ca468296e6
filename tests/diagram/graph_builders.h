#pragma once

// Small projects built in code for the train graph's tests.

#include "core/project.h"

#include <initializer_list>
#include <utility>

namespace tramola::graph_test {

inline void add_station(TramolaProject& p, const QString& id, const QString& name,
                        bool major = false) {
    Station s;
    s.station_id = id;
    s.station_name = name;
    s.is_major_station = major;
    p.stations.insert({id, s});
}

// A line over (station, standard running time) pairs; a negative time is left unset.
inline void add_line(TramolaProject& p, const QString& id, const QString& name,
                     std::initializer_list<std::pair<const char*, int>> stations) {
    Line line;
    line.line_id = id;
    line.line_name = name;
    for (const auto& [station, seconds] : stations) {
        LineStation entry;
        entry.station_id = QString::fromUtf8(station);
        if (seconds >= 0)
            entry.absolute_standard_running_time = seconds;
        line.station_list.append(entry);
    }
    p.lines.insert({id, line});
    p.lines_order.append(id);
}

inline LineSegment segment(const QString& id, const QString& line, const QString& start,
                           const QString& end) {
    LineSegment s;
    s.segment_id = id;
    s.line_id = line;
    s.start_station = start;
    s.end_station = end;
    return s;
}

inline Route& add_route(TramolaProject& p, const QString& id, QList<LineSegment> segments) {
    Route r;
    r.route_id = id;
    r.route_name = id;
    r.line_segments = std::move(segments);
    p.routes.insert({id, r});
    p.routes_order.append(id);
    return p.routes.find(id).value();
}

inline void add_diagram(TramolaProject& p, const QString& id) {
    Diagram d;
    d.diagram_id = id;
    d.diagram_name = id;
    p.diagrams.insert({id, d});
    p.diagrams_order.append(id);
}

inline void add_train_type(TramolaProject& p, const QString& id, const QString& color,
                           const QString& weight = QStringLiteral("normal"),
                           const QString& style = QStringLiteral("solid")) {
    TrainType t;
    t.train_type_id = id;
    t.train_type_name = id;
    t.main_color = color;
    t.line_weight = weight;
    t.line_style = style;
    p.train_types.insert({id, t});
    p.train_types_order.append(id);
}

// A stop; an empty time text stands for none.
inline Stop stop(const char* segment_id, const char* station_id, const char* arrival,
                 const char* departure) {
    Stop s;
    s.segment_id = QString::fromUtf8(segment_id);
    s.station_id = QString::fromUtf8(station_id);
    if (*arrival)
        s.arrival_time = QString::fromUtf8(arrival);
    if (*departure)
        s.departure_time = QString::fromUtf8(departure);
    s.stop_type = 1;
    return s;
}

// Adds a train to a route in one diagram and direction (master record and diagram record).
inline void add_train(TramolaProject& p, const QString& route_id, const QString& diagram_id,
                      const QString& direction, const QString& train_id, const QString& number,
                      QList<Stop> stops, OptString type = std::nullopt, bool to_be_saved = true) {
    Route& route = p.routes.find(route_id).value();
    MasterTrain master;
    master.train_number = number;
    master.train_type_id = std::move(type);
    master.stops = std::move(stops);
    master._diagram_ids.append(diagram_id);
    route.master_trains(direction).insert({train_id, master});
    if (!route.trains_by_diagram.contains(diagram_id))
        route.trains_by_diagram.insert({diagram_id, RouteDiagramTrains()});
    RouteDiagramTrains& trains = route.trains_by_diagram.find(diagram_id).value();
    DiagramTrain dt;
    dt.train_id = train_id;
    dt.to_be_saved = to_be_saved;
    trains.trains(direction).insert({train_id, dt});
    trains.order(direction).append(train_id);
}

// Stations A1 - A2 - J on line "LA" and B3 - B2 - J on line "LB" (both listed away from
// their origin), C1 - B3 on line "LC". Route "r" runs LA from A1 to the junction J, then LB
// against its list order from J to B3, then LC from B3 to C1.
inline TramolaProject junction_project() {
    TramolaProject p;
    add_station(p, QStringLiteral("A1"), QStringLiteral("朝日"), true);
    add_station(p, QStringLiteral("A2"), QStringLiteral("青葉"));
    add_station(p, QStringLiteral("J"), QStringLiteral("分岐"), true);
    add_station(p, QStringLiteral("B2"), QStringLiteral("坂下"));
    add_station(p, QStringLiteral("B3"), QStringLiteral("坂上"));
    add_station(p, QStringLiteral("C1"), QStringLiteral("千歳"));
    add_line(p, QStringLiteral("LA"), QStringLiteral("朝日線"),
             {{"A1", 0}, {"A2", 300}, {"J", 600}});
    add_line(p, QStringLiteral("LB"), QStringLiteral("坂線"), {{"B3", 0}, {"B2", 240}, {"J", 540}});
    add_line(p, QStringLiteral("LC"), QStringLiteral("千歳線"), {{"C1", 0}, {"B3", 120}});
    add_route(p, QStringLiteral("r"),
              {segment(QStringLiteral("s1"), QStringLiteral("LA"), QStringLiteral("A1"),
                       QStringLiteral("J")),
               segment(QStringLiteral("s2"), QStringLiteral("LB"), QStringLiteral("J"),
                       QStringLiteral("B3")),
               segment(QStringLiteral("s3"), QStringLiteral("LC"), QStringLiteral("B3"),
                       QStringLiteral("C1"))});
    add_diagram(p, QStringLiteral("d"));
    return p;
}

} // namespace tramola::graph_test
