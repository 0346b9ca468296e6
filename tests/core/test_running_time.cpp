/*
 * Trains written as short strings become a project with two lines over the same stations, and
 * compute_standard_running_times turns their times into seconds from the first station. Trains of
 * either direction give samples, and a pair of neighbouring stations without one is filled from
 * longer stretches. The second test covers apply_standard_running_times, which writes the values
 * to the line's entries, or none of them if a pair stays without a time.
 */
#include "core/network_edits.h"
#include "core/running_time.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tramola;

namespace {

// A train written as "station arrival/departure type[ segment]" stops separated by ", ";
// "-" is a missing time, "_" an absent stop type, and the segment defaults to "seg" (on the
// line "L"; "other" is a segment of the line "L2" with the same stations).
MasterTrain parse_train(const QString& text) {
    MasterTrain train;
    for (const QString& part : text.split(QStringLiteral(", "))) {
        // A stop needs its first three fields, and the times field its slash, since they are read
        // by index. Times stay text, so a case can hand an unreadable one like "9時" to the
        // computation.
        const QStringList f = part.split(QLatin1Char(' '));
        Stop stop;
        stop.station_id = f[0];
        const QStringList times = f[1].split(QLatin1Char('/'));
        if (times[0] != "-")
            stop.arrival_time = times[0];
        if (times[1] != "-")
            stop.departure_time = times[1];
        if (f[2] != "_")
            stop.stop_type = f[2].toInt();
        stop.segment_id = f.size() > 3 ? f[3] : QStringLiteral("seg");
        train.stops.append(stop);
    }
    return train;
}

TramolaProject line_with_trains(const QStringList& stations, const QStringList& trains) {
    TramolaProject project;
    add_line(project, "L", "本線");
    add_line(project, "L2", "支線");
    for (const QString& s : stations) {
        project.stations.insert({s, make_station(s, s, s, TrackBatch{})});
        append_line_station(project, "L", s);
        append_line_station(project, "L2", s);
    }
    Route route;
    route.route_id = "R";
    // Both segments span the whole list, which must not be empty because first() and last() are
    // taken from it.
    route.line_segments.append({"seg", "L", stations.first(), stations.last(), {}});
    route.line_segments.append({"other", "L2", stations.first(), stations.last(), {}});
    int n = 0;
    for (const QString& t : trains) {
        // Alternate directions: which member holds a train does not matter.
        auto& map = n % 2 ? route.inbound_trains : route.outbound_trains;
        // The counter gives ids that are unique over both maps: trains 0 and 2 go outbound, 1 and
        // 3 inbound.
        map.insert({QString::number(n++), parse_train(t)});
    }
    project.routes.insert({"R", route});
    return project;
}

} // namespace

TEST(RunningTimeTest, Examples) {
    struct Case {
        const char* name;
        // Their order sets the pairs to fill. With C, A, B and samples of 120 s for C to A and 300
        // s for C to B, A to B is 300 - 120 = 180 s. Where C to A is 300 s and C to B 200 s, the
        // difference is -100 s, so half of 200 s is taken and B stands at 400.
        QStringList stations;
        QStringList trains;
        // Running totals in seconds, one per station, not the time of each pair; nullopt if some
        // pair gets no time.
        std::optional<QList<int>> expected;
    };
    // In the first mean case the differences are 150, 180, 151 and 60 s: 150.5 is the mean of the
    // two middle values, not of all four. A half goes to the even number, up or down. A stop's
    // other time stands in for a missing one: with 00:00:00 as an arrival and 00:03:00 as a
    // departure, the operational stop still gives 180 s.
    const Case cases[] = {
        {"one station", {"A"}, {}, QList<int>{0}},
        {"mean 150.5 goes to the even 150",
         {"A", "B"},
         {"A -/10:00:00 1, B 10:02:30/- 1", "A -/11:00:00 1, B 11:03:00/- 1",
          "B -/12:00:00 1, A 12:02:31/- 1", "A -/13:00:00 1 other, B 13:01:00/- 1 other"},
         QList<int>{0, 150}},
        {"mean 151.5 goes to the even 152",
         {"A", "B"},
         {"A -/10:00:00 1, B 10:02:31/- 1", "B -/12:00:00 1, A 12:02:32/- 1"},
         QList<int>{0, 152}},
        {"passing and absent stop types give no sample, an operational stop does",
         {"A", "B"},
         {"A -/00:00:00 1, B 00:01:00/00:01:00 0", "A -/00:00:00 1, B 00:01:30/- _",
          "A 00:00:00/- 1, B -/00:03:00 -1"},
         QList<int>{0, 180}},
        {"a time not later than the start gives no sample; past 24 h counts",
         {"A", "B"},
         {"A -/23:59:00 1, B 00:01:00/- 1", "A -/23:58:00 1, B 24:01:20/- 1"},
         QList<int>{0, 200}},
        // A 0 s sample would put both stations at one place on the graph.
        {"equal times at both stations give no sample",
         {"A", "B"},
         {"A -/10:00:00 1, B 10:00:00/- 1", "B 11:00:00/11:00:00 1, A 11:00:00/- 1",
          "A -/12:00:00 1, B 12:04:00/- 1"},
         QList<int>{0, 240}},
        {"a second stop at the start replaces the first",
         {"A", "B"},
         {"A 08:00:00/08:01:00 1, A 08:05:00/08:06:00 1, B 08:09:00/- 1"},
         QList<int>{0, 180}},
        {"fallback from the previous station: C->B minus C->A",
         {"C", "A", "B"},
         {"C -/09:00:00 1, A 09:02:00/- 1", "C -/09:00:00 1, A -/- 0, B 09:05:00/- 1"},
         QList<int>{0, 120, 300}},
        {"first pair from the next station: A->D minus B->D",
         {"A", "B", "D"},
         {"A -/09:00:00 1, B -/- 0, D 09:10:00/- 1", "B -/09:00:00 1, D 09:04:00/- 1"},
         QList<int>{0, 360, 600}},
        {"half of A->D also fills the next pair",
         {"A", "B", "D"},
         {"A -/09:00:00 1, D 09:10:00/- 1"},
         QList<int>{0, 300, 600}},
        {"half of A->D leaves a direct next pair alone",
         {"A", "B", "D"},
         {"A -/09:00:00 1, D 09:10:00/- 1", "D -/09:00:00 1, B 09:04:00/- 1"},
         QList<int>{0, 300, 540}},
        {"a difference that is not positive falls through to the half",
         {"C", "A", "B"},
         {"C -/09:00:00 1, A 09:05:00/- 1", "C -/09:00:00 1, B 09:03:20/- 1"},
         QList<int>{0, 300, 400}},
        {"a half that rounds to zero is no time",
         {"C", "A", "B"},
         {"C -/09:00:00 1, A 09:00:01/- 1", "C -/09:00:00 1, B 09:00:01/- 1"},
         std::nullopt},
        {"no train at all", {"A", "B"}, {}, std::nullopt},
        {"unreadable times are missing",
         {"A", "B"},
         {"A -/9時 1, B 09:03:00/- 1", "A -/09:00 1, B 09:03:00/- 1"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const TramolaProject project = line_with_trains(c.stations, c.trains);
        EXPECT_EQ(compute_standard_running_times(project, "L"), c.expected) << c.name;
    }
}

TEST(RunningTimeTest, AFailedComputationWritesNothingAndOtherLinesStayUntouched) {
    // No train reaches C, so B to C has neither a sample nor a longer stretch to derive it from,
    // and the 120 s for A to B must not be written alone.
    TramolaProject project = line_with_trains({"A", "B", "C"}, {"A -/10:00:00 1, B 10:02:00/- 1"});
    // The preset 7 makes a write show, even a partial one on L or a stray one on L2.
    for (const char* line : {"L", "L2"})
        for (LineStation& entry : project.lines.at(line).station_list)
            entry.absolute_standard_running_time = 7;
    EXPECT_FALSE(apply_standard_running_times(project, "L"));
    for (const LineStation& entry : project.lines.at("L").station_list)
        EXPECT_EQ(entry.absolute_standard_running_time, 7);

    // B to C now has 240 s, so C stands at 120 + 240 = 360.
    project.routes.at("R").outbound_trains.insert(
        {"x", parse_train("B -/11:00:00 1, C 11:04:00/- 1")});
    EXPECT_TRUE(apply_standard_running_times(project, "L"));
    QList<OptInt> written;
    for (const LineStation& entry : project.lines.at("L").station_list)
        written.append(entry.absolute_standard_running_time);
    EXPECT_EQ(written, QList<OptInt>({0, 120, 360}));
    for (const LineStation& entry : project.lines.at("L2").station_list)
        EXPECT_EQ(entry.absolute_standard_running_time, 7);
}
