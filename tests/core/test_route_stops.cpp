/*
 * Each test starts from a freshly set up project and route, asks route_stop_positions for the
 * stops of a trip and compares order, direction, track and segment ends. The second test also
 * calls segment_station_ids directly, on a line that lists one station twice.
 */
#include "core/route_stops.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tramola;

namespace {

Line make_line(const char* id, std::initializer_list<const char*> stations) {
    Line line;
    line.line_id = QString::fromLatin1(id);
    for (const char* s : stations) {
        LineStation entry;
        entry.station_id = QString::fromLatin1(s);
        entry.outbound_main_track = QStringLiteral("o-") + entry.station_id;
        entry.inbound_main_track = QStringLiteral("i-") + entry.station_id;
        line.station_list.append(entry);
    }
    return line;
}

LineSegment segment(const char* id, const char* line, const char* start, const char* end) {
    return {QString::fromLatin1(id),
            QString::fromLatin1(line),
            QString::fromLatin1(start),
            QString::fromLatin1(end),
            {}};
}

// Line L1: A B C D; line L2: X C Y. The route runs A..C on L1 (with its line), then C..X on L2
// (against its line), and names a missing line and a station missing on L1.
struct RouteStops : ::testing::Test {
    TramolaProject project;
    Route route;
    void SetUp() override {
        project.lines[QStringLiteral("L1")] = make_line("L1", {"A", "B", "C", "D"});
        project.lines[QStringLiteral("L2")] = make_line("L2", {"X", "C", "Y"});
        route.line_segments = {segment("s1", "L1", "A", "C"), segment("s2", "L2", "C", "X"),
                               segment("gone", "L9", "A", "B"), segment("bad", "L1", "A", "Z")};
    }
    // One position reads segment/station/direction letter/track, then < at a segment's start and >
    // at its end: s1/A/o/o-A< is the start of s1 at A, outbound. A missing track prints as "-".
    static QString describe(const QList<StopConfig>& positions) {
        QStringList out;
        for (const StopConfig& p : positions)
            out << QStringLiteral("%1/%2/%3/%4%5%6")
                       .arg(p.segment_id, p.station_id, p.direction.left(1),
                            p.track_id.value_or(QStringLiteral("-")),
                            p.is_segment_start ? QStringLiteral("<") : QString(),
                            p.is_segment_end ? QStringLiteral(">") : QString());
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(RouteStops, WalksEachSegmentInTravelOrder) {
    // s2 runs C to X while L2 lists X before C, so on an outbound trip its stops are inbound ones
    // with i- tracks. C comes twice, as the end of s1 and the start of s2. The segments "gone" and
    // "bad" add nothing.
    EXPECT_EQ(describe(route_stop_positions(project, route, QStringLiteral("outbound"))),
              QStringLiteral("s1/A/o/o-A< s1/B/o/o-B s1/C/o/o-C> s2/C/i/i-C< s2/X/i/i-X>"));
    // Inbound: the segments reversed with their ends exchanged.
    EXPECT_EQ(describe(route_stop_positions(project, route, QStringLiteral("inbound"))),
              QStringLiteral("s2/X/o/o-X< s2/C/o/o-C> s1/C/i/i-C< s1/B/i/i-B s1/A/i/i-A>"));
}

TEST_F(RouteStops, LineIndexNamesTheWalkedEntryAndTracksComeFromTheFirst) {
    // A loop line visits B twice; the walk passes both entries.
    project.lines[QStringLiteral("L3")] = make_line("L3", {"A", "B", "C", "B", "D"});
    // Index 3 is the second B. Its track now differs from the one at index 1, so the o-B expected
    // below shows that the first entry supplies it.
    project.lines[QStringLiteral("L3")].station_list[3].outbound_main_track =
        QStringLiteral("late");
    route.line_segments = {segment("s", "L3", "A", "D")};
    const QList<StopConfig> positions =
        route_stop_positions(project, route, QStringLiteral("outbound"));
    QList<qsizetype> indexes;
    for (const StopConfig& p : positions)
        indexes << p.line_index;
    EXPECT_EQ(indexes, (QList<qsizetype>{0, 1, 2, 3, 4}));
    EXPECT_EQ(positions[3].track_id, QStringLiteral("o-B"));
    const Line& l3 = project.lines.at(QStringLiteral("L3"));
    // Both ends are found at their first entry, D at 4 and B at 1, so the walk back passes 3 and 2
    // and B comes twice.
    EXPECT_EQ(segment_station_ids(l3, QStringLiteral("D"), QStringLiteral("B")),
              QStringList({"D", "B", "C", "B"}));
    // Equal ends give that one station, not the stretch between the two B entries.
    EXPECT_EQ(segment_station_ids(l3, QStringLiteral("B"), QStringLiteral("B")),
              QStringList({"B"}));
    EXPECT_TRUE(segment_station_ids(l3, QStringLiteral("A"), QStringLiteral("Q")).isEmpty());
}

} // namespace
