#pragma once

// The small plan that the timeline's tests draw and edit, without widgets: diagram "D" with
// the operations A and B (numbered "A<1>" and "B<1>", markup that tooltips must escape) in
// group G, and route R ("本線系統") over line L ("本線") through the given stations, each
// named "{id}駅" with the main tracks "o{id}" and "i{id}", and one segment s1 from the first
// station to the last.

#include "core/project.h"

#include <QStringList>

namespace tramola::testing {

inline const QString TIMELINE_DIAGRAM = QStringLiteral("D");

inline TramolaProject timeline_plan(const QStringList& stations = {"X", "Y", "Z", "W"}) {
    TramolaProject p;
    Line line;
    line.line_id = "L";
    line.line_name = "本線";
    for (const QString& id : stations) {
        Station st;
        st.station_id = id;
        st.station_name = id + "駅";
        p.stations.insert({id, st});
        LineStation ls;
        ls.station_id = id;
        ls.outbound_main_track = "o" + id;
        ls.inbound_main_track = "i" + id;
        line.station_list.append(ls);
    }
    p.lines.insert({"L", line});
    p.lines_order = {"L"};
    Route route;
    route.route_id = "R";
    route.route_name = "本線系統";
    LineSegment seg;
    seg.segment_id = "s1";
    seg.line_id = "L";
    seg.start_station = stations.first();
    seg.end_station = stations.last();
    route.line_segments = {seg};
    route.container_made(TIMELINE_DIAGRAM);
    p.routes.insert({"R", route});
    p.routes_order = {"R"};
    Diagram d;
    d.diagram_id = TIMELINE_DIAGRAM;
    for (const QString& id : QStringList{"A", "B"}) {
        VehicleOperation op;
        op.operation_number = id + "<1>";
        d.operations.insert({id, op});
    }
    OperationGroup g;
    g.operation_group_id = "G";
    g.operations = {"A", "B"};
    d.operation_groups.insert({"G", g});
    d.operation_groups_order = {"G"};
    p.diagrams.insert({TIMELINE_DIAGRAM, d});
    p.diagrams_order = {TIMELINE_DIAGRAM};
    return p;
}

inline OperationAssignment operation_entry(const QString& op, bool reversed = false) {
    OperationAssignment a;
    a.operation_id = op;
    a.formation_is_reversed = reversed;
    return a;
}

inline QList<OperationAssignment> operation_entries(const QStringList& ops) {
    QList<OperationAssignment> entries;
    for (const QString& op : ops)
        entries.append(operation_entry(op));
    return entries;
}

// Adds outbound train `id` of route R from `from` at `dep` to `to` at `arr` (an empty time
// is left out), recorded in diagram D with the given operation entries.
inline void add_timeline_train(TramolaProject& p, const QString& id, const QString& from,
                               const QString& dep, const QString& to, const QString& arr,
                               QList<OperationAssignment> ops = {},
                               const OptString& type = std::nullopt) {
    Route& route = p.routes.find("R").value();
    MasterTrain m;
    m.train_number = id;
    m.train_type_id = type;
    Stop a;
    a.segment_id = "s1";
    a.station_id = from;
    if (!dep.isEmpty())
        a.departure_time = dep;
    Stop b = a;
    b.station_id = to;
    b.departure_time.reset();
    if (!arr.isEmpty())
        b.arrival_time = arr;
    m.stops = {a, b};
    route.outbound_trains.insert({id, m});
    DiagramTrain t;
    t.train_id = id;
    t.operations = std::move(ops);
    RouteDiagramTrains& c = route.container_made(TIMELINE_DIAGRAM);
    c.outbound_trains.insert({id, t});
    c.outbound_trains_order.append(id);
}

} // namespace tramola::testing
