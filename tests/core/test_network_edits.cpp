/*
 * Checks the functions that edit stations, tracks and lines, and above all what a deletion takes
 * with it in trains, routes and other lines. The tests that need a network each build their own
 * from make_network_project, so no edit carries over. In that network L1 lists A, B, C, D and L2
 * lists C, E, F; the shared station C shows whether an edit on one line leaves the other alone.
 * Results are read back through small helpers that list station ids or find a train.
 */
#include "network_fixture.h"

#include "core/network_edits.h"
#include "core/text_cut.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tramola;
using namespace tramola::testing;

namespace {

// Keeps the order of the line and any repeated entry, so a comparison also notices a station
// listed twice.
QStringList line_station_ids(const TramolaProject& project, const char* line) {
    QStringList ids;
    for (const LineStation& entry : project.lines.at(QString::fromLatin1(line)).station_list)
        ids.append(entry.station_id);
    return ids;
}

// The route and the train must exist, as both results are dereferenced. The reference points into
// the project, so fetch it after the edit under test and not before.
const MasterTrain& train(const TramolaProject& p, const char* route, const char* direction,
                         const char* id) {
    return *p.route(QString::fromLatin1(route))
                ->master_train(QString::fromLatin1(direction), QString::fromLatin1(id));
}

} // namespace

TEST(NetworkEditsTest, IdentifierRule) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Only ASCII letters, digits and the underscore pass: the full-width letter in the last case
    // is refused although it looks like a plain one.
    for (const Case& c :
         {Case{"osaka_loop_1", true}, Case{"A", true}, Case{"", false}, Case{"a-b", false},
          Case{"a b", false}, Case{"駅", false}, Case{"ａ", false}})
        EXPECT_EQ(is_valid_identifier(QString::fromUtf8(c.text)), c.valid) << c.text;
    // The ends of each accepted range, and the characters just outside them.
    for (const char* accepted : {"a", "z", "A", "Z", "0", "9", "_"})
        EXPECT_TRUE(is_valid_identifier(QString::fromLatin1(accepted))) << accepted;
    // In ASCII, ` and { enclose a to z, @ and [ enclose A to Z, / and : enclose 0 to 9, and ^
    // comes just before the underscore. A range that is off by one fails here.
    for (const char* refused : {"`", "{", "@", "[", "/", ":", "^"})
        EXPECT_FALSE(is_valid_identifier(QString::fromLatin1(refused))) << refused;
}

TEST(NetworkEditsTest, LeftCodePointsNeverSplitsASurrogatePair) {
    const QString kanji_ext = QString::fromUtf8("𠮷野"); // U+20BB7 is a surrogate pair
    // The text has three UTF-16 units, and its first character takes two of them. A cut after one
    // unit would leave half a pair.
    EXPECT_EQ(left_code_points(kanji_ext, 1), QString::fromUtf8("𠮷"));
    EXPECT_EQ(left_code_points(QStringLiteral("ABC"), 2), "AB");
    // Asking for more characters than there are gives the whole text.
    EXPECT_EQ(left_code_points(QStringLiteral("A"), 2), "A");
    EXPECT_EQ(code_point_count(kanji_ext), 2);
}

TEST(NetworkEditsTest, BatchTracksAndTheMainTracksOfANewEntry) {
    struct Case {
        TrackBatch batch;
        QStringList ids;
        QStringList names;
        OptString outbound;
        OptString inbound;
    };
    // A batch holds whether to make tracks, the first and last number, and the text put after each
    // number. Numbers 8 to 10 with no text give "8", "9", "10". A last number below the first
    // gives no tracks, and so does a false flag whatever the range. Spaces in the text are kept as
    // typed.
    const Case cases[] = {
        {{}, {"1", "2"}, {"1番", "2番"}, "1", "2"},
        {{true, 0, 0, "番"}, {"0"}, {"0番"}, "0", "0"},
        {{true, 5, 3, "番"}, {}, {}, std::nullopt, std::nullopt},
        {{true, 8, 10, ""}, {"8", "9", "10"}, {"8", "9", "10"}, "8", "10"},
        {{true, 1, 2, " 線 "}, {"1", "2"}, {"1 線 ", "2 線 "}, "1", "2"},
        {{false, 1, 2, "番"}, {}, {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const Station station = make_station("S", "駅", "えき", c.batch);
        EXPECT_EQ(station.tracks_order, c.ids);
        QStringList names;
        for (const QString& id : station.tracks_order) {
            names.append(station.tracks.at(id).track_name);
            // The short name is the bare number, without the text that follows it in the full
            // name.
            EXPECT_EQ(station.tracks.at(id).track_short_name, id);
        }
        EXPECT_EQ(names, c.names);
        const LineStation entry = make_line_station(station);
        EXPECT_EQ(entry.station_id, "S");
        // The first track becomes the outbound main track and the last one the inbound. A single
        // track serves as both, and without tracks both stay unset.
        EXPECT_EQ(entry.outbound_main_track, c.outbound);
        EXPECT_EQ(entry.inbound_main_track, c.inbound);
        EXPECT_EQ(entry.station_number, std::nullopt);
        EXPECT_EQ(entry.absolute_standard_running_time, std::nullopt);
    }
}

TEST(NetworkEditsTest, AppendingAStationTheLineListsChangesNothing) {
    TramolaProject project = make_network_project();
    // C is on the line already and the next call names an unknown line; both return false. The
    // list compared below would show anything they had added.
    EXPECT_FALSE(append_line_station(project, "L1", "C"));
    EXPECT_FALSE(append_line_station(project, "missing", "E"));
    // E is listed by L2, which does not prevent L1 from listing it too.
    EXPECT_TRUE(append_line_station(project, "L1", "E"));
    EXPECT_EQ(line_station_ids(project, "L1"), QStringList({"A", "B", "C", "D", "E"}));
    EXPECT_EQ(project.lines.at("L1").station_list.last().outbound_main_track, "1");
}

TEST(NetworkEditsTest, DeletingATrackClearsStopsAndMainTracksOfThatStationOnly) {
    TramolaProject project = make_network_project();
    // Track ids are unique only within a station: A has a track "1" as well, which must survive
    // along with every reference to it.
    delete_track(project, "C", "1");

    const Station& c = project.stations.at("C");
    EXPECT_FALSE(c.tracks.contains("1"));
    EXPECT_EQ(c.tracks_order, QStringList({"2", "3"}));
    const MasterTrain& t1 = train(project, "R1", "outbound", "T1");
    EXPECT_EQ(t1.stops[0].track_id, "1"); // track 1 of station A
    // T1 stops at C twice, once in each of its segments, and both stops lose the track. The stops
    // themselves remain.
    EXPECT_EQ(t1.stops[2].track_id, std::nullopt);
    EXPECT_EQ(t1.stops[4].track_id, std::nullopt);
    EXPECT_EQ(train(project, "R1", "inbound", "T2").stops[2].track_id, std::nullopt);
    EXPECT_EQ(train(project, "R2", "outbound", "T3").stops[1].track_id, "2");

    const LineStation& c_l1 = project.lines.at("L1").station_list[2];
    const LineStation& c_l2 = project.lines.at("L2").station_list[0];
    // Each line keeps its own main tracks for C. Only the one that named the deleted track is
    // cleared, and no other track is chosen in its place.
    EXPECT_EQ(c_l1.outbound_main_track, std::nullopt);
    EXPECT_EQ(c_l1.inbound_main_track, "3");
    EXPECT_EQ(c_l2.outbound_main_track, "3");
    EXPECT_EQ(c_l2.inbound_main_track, std::nullopt);
    EXPECT_EQ(project.lines.at("L1").station_list[0].outbound_main_track, "1"); // station A
}

TEST(NetworkEditsTest, SegmentEndsAreCheckedOnTheGivenLineOnly) {
    const TramolaProject project = make_network_project();
    struct Case {
        const char* line;
        const char* station;
        bool bounds;
    };
    // C is no segment end on L1 but is one on L2, so the answer depends on the line asked about. A
    // is an end on L1, yet gives false for L2.
    for (const Case& c : {Case{"L1", "A", true}, Case{"L1", "B", true}, Case{"L1", "C", false},
                          Case{"L2", "C", true}, Case{"L2", "E", false}, Case{"L2", "A", false}})
        EXPECT_EQ(station_bounds_segment_on_line(project, c.line, c.station), c.bounds)
            << c.line << " " << c.station;
}

TEST(NetworkEditsTest, DeletingASharedStationFromOneLineKeepsItsStopsOnTheOtherLine) {
    TramolaProject project = make_network_project();
    ASSERT_TRUE(station_listed_by_other_line(project, "L1", "C"));
    delete_station_from_line(project, "L1", "C");

    EXPECT_EQ(line_station_ids(project, "L1"), QStringList({"A", "B", "D"}));
    EXPECT_EQ(line_station_ids(project, "L2"), QStringList({"C", "E", "F"}));
    EXPECT_TRUE(project.stations.contains("C"));
    // Only the stop at C in the segment on L1 goes. The one under s2 belongs to L2 and stays, so
    // matching by station alone would remove too much.
    EXPECT_EQ(stop_keys(train(project, "R1", "outbound", "T1")),
              QStringList({"s1:A", "s1:B", "s1:D", "s2:C", "s2:E", "s2:F"}));
    EXPECT_EQ(stop_keys(train(project, "R1", "inbound", "T2")),
              QStringList({"s2:F", "s2:E", "s2:C"}));
    EXPECT_EQ(stop_keys(train(project, "R2", "outbound", "T3")),
              QStringList({"s3:B", "s3:D", "gone:D"}));
}

TEST(NetworkEditsTest, DeletingAStationFromItsOnlyLineRemovesTheRecord) {
    TramolaProject project = make_network_project();
    // A line may list a station twice: every entry goes.
    project.lines.at("L2").station_list.append(make_line_station(QStringLiteral("E")));
    // The second entry on L2 itself does not count as another line, so the station is still seen
    // as listed nowhere else.
    ASSERT_FALSE(station_listed_by_other_line(project, "L2", "E"));
    delete_station_from_line(project, "L2", "E");

    EXPECT_EQ(line_station_ids(project, "L2"), QStringList({"C", "F"}));
    // No line lists E any more, so its record is removed too.
    EXPECT_FALSE(project.stations.contains("E"));
    EXPECT_EQ(stop_keys(train(project, "R1", "inbound", "T2")), QStringList({"s2:F", "s2:C"}));
}

TEST(NetworkEditsTest, DeletingALineRemovesItsSegmentsStopsAndLoneStations) {
    TramolaProject project = make_network_project();
    project.lines_order.append("L1"); // a repeated identifier goes as well
    delete_line(project, "L1");

    EXPECT_FALSE(project.lines.contains("L1"));
    EXPECT_EQ(project.lines_order, QStringList({"L2"}));
    // The route outlives the line and keeps its segment on L2.
    EXPECT_EQ(project.routes.at("R1").line_segments.size(), 1);
    EXPECT_EQ(project.routes.at("R1").line_segments[0].segment_id, "s2");
    // R2 loses its last segment but remains in the project, and its train remains with no stops.
    EXPECT_TRUE(project.routes.at("R2").line_segments.isEmpty());
    EXPECT_EQ(stop_keys(train(project, "R1", "outbound", "T1")),
              QStringList({"s2:C", "s2:E", "s2:F"}));
    EXPECT_EQ(train(project, "R1", "inbound", "T2").stops.size(), 3);
    EXPECT_TRUE(train(project, "R2", "outbound", "T3").stops.isEmpty());
    for (const char* gone : {"A", "B", "D"})
        EXPECT_FALSE(project.stations.contains(QString::fromLatin1(gone))) << gone;
    // C was on the deleted line as well, but L2 still lists it, so its record must stay.
    for (const char* kept : {"C", "E", "F"})
        EXPECT_TRUE(project.stations.contains(QString::fromLatin1(kept))) << kept;
}

TEST(NetworkEditsTest, ReorderingStationsKeepsEveryEntryWhole) {
    TramolaProject project = make_network_project();
    // A reference into the project, so the reordering is visible through the project below.
    Line& line = project.lines.at("L1");
    line.station_list[0].absolute_standard_running_time = 0;
    // A and B get different values, so that a reordering which moved only the station ids would be
    // noticed.
    line.station_list[1].absolute_standard_running_time = 120;
    line.station_list[1].station_number = QStringLiteral("K02");
    reorder_line_stations(line, {"B", "A", "C", "D"});

    EXPECT_EQ(line_station_ids(project, "L1"), QStringList({"B", "A", "C", "D"}));
    // The 120 moves to the front together with B. Running times are carried along and not worked
    // out anew for the new order.
    EXPECT_EQ(line.station_list[0].absolute_standard_running_time, 120);
    EXPECT_EQ(line.station_list[0].station_number, "K02");
    EXPECT_EQ(line.station_list[1].absolute_standard_running_time, 0);
    EXPECT_EQ(line.station_list[2].inbound_main_track, "3");
}
