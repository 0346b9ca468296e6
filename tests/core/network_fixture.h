#pragma once

// A small network shared by the network tests:
//   line L1: A B C D      (C: outbound main track 1, inbound main track 3)
//   line L2: C E F        (C: outbound main track 3, inbound main track 1)
//   route R1: s1 on L1 from A to D, s2 on L2 from C to F
//   route R2: s3 on L1 from B to D
// Station C (tracks 1, 2, 3) lies inside L1 and starts s2 on L2; the other stations have the
// tracks 1 and 2. R1 has the outbound train T1 (A..D on s1, then C..F on s2, at track 1 at
// C and at A) and the inbound train T2 (F..C on s2); R2 has T3 (B, C at track 2, D on s3,
// then a stop whose segment is not in the route).

#include "core/network_edits.h"
#include "core/project.h"
#include "plan_parts.h"

namespace tramola::testing {

inline Stop network_stop(const char* segment, const char* station, const char* track = nullptr) {
    Stop stop;
    stop.segment_id = QString::fromLatin1(segment);
    stop.station_id = QString::fromLatin1(station);
    if (track)
        stop.track_id = QString::fromLatin1(track);
    stop.stop_type = 1;
    return stop;
}

inline void add_network_line(TramolaProject& project, const char* id,
                             std::initializer_list<const char*> stations) {
    add_line(project, QString::fromLatin1(id), QStringLiteral("線") + QString::fromLatin1(id));
    for (const char* s : stations) {
        const QString sid = QString::fromLatin1(s);
        if (!project.stations.contains(sid)) {
            TrackBatch batch;
            batch.last = sid == "C" ? 3 : 2;
            project.stations.insert({sid, make_station(sid, sid + "駅", QString(), batch)});
        }
        append_line_station(project, QString::fromLatin1(id), sid);
    }
}

inline void add_network_route(TramolaProject& project, const char* id,
                              std::initializer_list<LineSegment> segments) {
    Route route;
    route.route_id = QString::fromLatin1(id);
    route.line_segments = segments;
    project.routes.insert({route.route_id, route});
    project.routes_order.append(route.route_id);
}

inline MasterTrain network_train(const char* number, QList<Stop> stops) {
    MasterTrain train;
    train.train_number = QString::fromLatin1(number);
    train.stops = std::move(stops);
    return train;
}

inline TramolaProject make_network_project() {
    TramolaProject project;
    add_network_line(project, "L1", {"A", "B", "C", "D"});
    add_network_line(project, "L2", {"C", "E", "F"});
    LineStation& c_on_l2 = project.lines.at("L2").station_list[0];
    c_on_l2.outbound_main_track = QStringLiteral("3");
    c_on_l2.inbound_main_track = QStringLiteral("1");

    add_network_route(project, "R1",
                      {line_segment("s1", "L1", "A", "D"), line_segment("s2", "L2", "C", "F")});
    add_network_route(project, "R2", {line_segment("s3", "L1", "B", "D")});

    Route& r1 = project.routes.at("R1");
    r1.outbound_trains.insert(
        {"T1", network_train("101", {network_stop("s1", "A", "1"), network_stop("s1", "B"),
                                     network_stop("s1", "C", "1"), network_stop("s1", "D"),
                                     network_stop("s2", "C", "1"), network_stop("s2", "E"),
                                     network_stop("s2", "F")})});
    r1.inbound_trains.insert(
        {"T2", network_train("102", {network_stop("s2", "F"), network_stop("s2", "E"),
                                     network_stop("s2", "C", "1")})});
    project.routes.at("R2").outbound_trains.insert(
        {"T3", network_train("201", {network_stop("s3", "B"), network_stop("s3", "C", "2"),
                                     network_stop("s3", "D"), network_stop("gone", "D")})});
    return project;
}

// "segment:station" of every stop of a train, for comparing stop lists at a glance.
inline QStringList stop_keys(const MasterTrain& train) {
    QStringList keys;
    for (const Stop& stop : train.stops)
        keys.append(stop.segment_id + ":" + stop.station_id);
    return keys;
}

} // namespace tramola::testing
