/*
 * Route segments are checked, split, edited and deleted, and the stops of the trains are compared
 * afterwards as text. A stop belongs to a segment by segment_id, not by station, so a train
 * stopping at a junction has two stops there, the arrival on one segment and the departure on the
 * next. The last two tests cover train types, whose ids are also held by trains, and routes; both
 * keep an order list that has to follow each addition and deletion.
 */
#include "core/route_edits.h"
#include "core/segment_edits.h"
#include "core/train_type_edits.h"
#include "network_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tramola;

namespace {

// Outbound trains run the segments as listed, inbound trains run them from end to start.
const QString OUT = QStringLiteral("outbound");
const QString IN = QStringLiteral("inbound");

// Line L serves A B C D E; line M serves C X F (it meets L at C); line T serves P Q only.
TramolaProject make_network() {
    // C is on both L and M, so a test can tell a stop kept for its segment from one matched by
    // station alone.
    TramolaProject p;
    tramola::testing::add_network_line(p, "L", {"A", "B", "C", "D", "E"});
    tramola::testing::add_network_line(p, "M", {"C", "X", "F"});
    tramola::testing::add_network_line(p, "T", {"P", "Q"});
    return p;
}

LineSegment seg(const char* id, const char* line, const char* start, const char* end) {
    return tramola::testing::line_segment(id, line, start, end);
}

// A stop written "segment station arrival/departure", times as HH:MM or "-".
Stop stop(const QString& text) {
    // All three fields are needed, and a stop without times is written "-/-". The seconds added
    // below are cut off again by left(5) in describe(), so 10:05 reads back as 10:05.
    const QStringList parts = text.split(QLatin1Char(' '));
    const QStringList times = parts[2].split(QLatin1Char('/'));
    Stop s;
    s.segment_id = parts[0];
    s.station_id = parts[1];
    s.stop_type = 1;
    if (times[0] != u"-")
        s.arrival_time = times[0] + QStringLiteral(":00");
    if (times[1] != u"-")
        s.departure_time = times[1] + QStringLiteral(":00");
    return s;
}

// Stop type and other members are left out, so equal text means equal segments, stations, order
// and times to the minute, nothing more.
QStringList describe(const MasterTrain& train) {
    QStringList out;
    for (const Stop& s : train.stops)
        out << QStringLiteral("%1 %2 %3/%4")
                   .arg(s.segment_id, s.station_id,
                        s.arrival_time ? s.arrival_time->left(5) : QStringLiteral("-"),
                        s.departure_time ? s.departure_time->left(5) : QStringLiteral("-"));
    return out;
}

void add_train(Route& route, const QString& direction, const QString& id,
               const QStringList& stops) {
    MasterTrain train;
    train.train_number = id;
    for (const QString& s : stops)
        train.stops.append(stop(s));
    route.master_trains(direction)[id] = train;
}

// The train must exist, as the pointer is dereferenced at once. An empty list therefore means a
// train left without stops, not one that was removed.
QStringList stops_of(const Route& route, const QString& direction, const char* id) {
    return describe(*route.master_train(direction, QString::fromLatin1(id)));
}

Route route_of(std::initializer_list<LineSegment> segments) {
    Route r;
    r.route_id = QStringLiteral("R");
    r.line_segments = segments;
    return r;
}

} // namespace

TEST(SegmentStationsTest, WalksTheLineEitherWayAndNeedsBothEnds) {
    const TramolaProject p = make_network();
    EXPECT_EQ(stations_in_segment(p, seg("s", "L", "B", "D")), QStringList({"B", "C", "D"}));
    EXPECT_EQ(stations_in_segment(p, seg("s", "L", "E", "C")), QStringList({"E", "D", "C"}));
    EXPECT_TRUE(stations_in_segment(p, seg("s", "L", "A", "X")).isEmpty());
    EXPECT_TRUE(stations_in_segment(p, seg("s", "nope", "A", "B")).isEmpty());
    EXPECT_EQ(segment_direction(p, seg("s", "L", "E", "C")), SegmentDirection::Reverse);
    EXPECT_EQ(segment_direction(p, seg("s", "L", "A", "X")), SegmentDirection::None);
}

TEST(SegmentChoiceTest, RefusesSameStationAndSameDirectionOverlaps) {
    const TramolaProject p = make_network();
    const QList<LineSegment> existing = {seg("ae", "L", "A", "E")};
    struct Case {
        LineSegment chosen;
        // Index in the existing list of the segment being edited, or -1 for a new one. Without it,
        // changing A to E into C to E would be refused for overlapping its own old extent.
        qsizetype editing;
        SegmentRefusal expected;
    };
    // C to E shares the stretches C to D and D to E with the existing segment and runs the same
    // way, so it is refused; the other direction or another line lifts that. Two empty station ids
    // are equal and count as the same station.
    const Case cases[] = {
        {seg("n", "L", "C", "E"), -1, SegmentRefusal::Overlap},
        {seg("n", "L", "E", "C"), -1, SegmentRefusal::None}, // opposite direction
        {seg("n", "M", "C", "F"), -1, SegmentRefusal::None}, // another line
        {seg("n", "L", "C", "E"), 0, SegmentRefusal::None},  // the edited one is left out
        {seg("n", "L", "C", "C"), -1, SegmentRefusal::SameStation},
        {seg("n", "", "", ""), -1, SegmentRefusal::SameStation},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_segment_choice(p, c.chosen, existing, c.editing), c.expected)
            << c.chosen.start_station.toStdString() << "-" << c.chosen.end_station.toStdString();
    // segments that only touch at a station do not overlap
    EXPECT_EQ(check_segment_choice(p, seg("n", "L", "A", "C"), {seg("ce", "L", "C", "E")}),
              SegmentRefusal::None);
}

TEST(SegmentChoiceTest, InnerStationsThatEndOtherSegments) {
    const TramolaProject p = make_network();
    const QList<LineSegment> segments = {seg("ae", "L", "A", "E"), seg("cf", "M", "C", "F")};
    // The set is A, E, C and F. Inside A to E lie B, C and D, of which only C is in it.
    const QSet<QString> ends = segment_end_stations(segments);
    EXPECT_EQ(inner_stations_in(p, segments[0], ends), QStringList({"C"}));
    // C and F are this segment's own ends and are not reported; only X lies inside.
    EXPECT_TRUE(inner_stations_in(p, segments[1], ends).isEmpty());
    // leaving out the edited segment: A–E no longer ends at A and E
    EXPECT_FALSE(segment_end_stations(segments, 0).contains(QStringLiteral("A")));
    EXPECT_TRUE(inner_stations_in(p, seg("pq", "T", "P", "Q"), {"P", "Q"}).isEmpty());
}

TEST(SplitSegmentTest, SplitCheckNeedsEndsTwoPlacesApartOnTheLine) {
    const TramolaProject p = make_network();
    // Places are counted in either direction: A and C are two apart with B between, while C and B,
    // or P and Q, leave no station to split at.
    EXPECT_EQ(split_check(p, seg("s", "L", "A", "C")), SplitCheck::Splittable);
    EXPECT_EQ(split_check(p, seg("s", "L", "C", "B")), SplitCheck::TooShort);
    EXPECT_EQ(split_check(p, seg("s", "T", "P", "Q")), SplitCheck::TooShort);
    EXPECT_EQ(split_check(p, seg("s", "L", "A", "Q")), SplitCheck::NotOnLine);
    Route r = route_of({seg("pq", "T", "P", "Q")});
    EXPECT_FALSE(split_segment(p, r, 0, QStringLiteral("P"), "p1", "p2"));
    EXPECT_EQ(r.line_segments.size(), 1);
}

TEST(SplitSegmentTest, SplitsStopsPerDirectionAtTheSplitStation) {
    const TramolaProject p = make_network();
    Route r = route_of({seg("ae", "L", "A", "E")});
    add_train(r, OUT, "o1",
              {"ae A -/10:00", "ae B 10:05/10:06", "ae C 10:10/10:11", "ae D 10:15/10:16",
               "ae E 10:20/-"});
    add_train(r, IN, "i1",
              {"ae E -/11:00", "ae D 11:05/11:06", "ae C 11:10/11:11", "ae B 11:15/11:16",
               "ae A 11:20/-"});
    // passes C without a time, and one that starts after C
    add_train(r, OUT, "o2", {"ae A -/12:00", "ae B 12:05/12:06", "ae D 12:15/12:16"});
    add_train(r, OUT, "o3", {"ae D -/13:00", "ae E 13:05/-"});
    add_train(r, IN, "empty", {});

    ASSERT_TRUE(split_segment(p, r, 0, QStringLiteral("C"), "p1", "p2"));
    ASSERT_EQ(r.line_segments.size(), 2);
    EXPECT_EQ(r.line_segments[0].segment_id, "p1");
    EXPECT_EQ(r.line_segments[0].end_station, "C");
    EXPECT_EQ(r.line_segments[1].segment_id, "p2");
    EXPECT_EQ(r.line_segments[1].start_station, "C");
    EXPECT_EQ(r.line_segments[1].end_station, "E");

    // The stop at C is cut in two: its arrival 10:10 ends p1 and its departure 10:11 starts p2.
    // The other stops keep their times and only change segment.
    EXPECT_EQ(stops_of(r, OUT, "o1"),
              QStringList({"p1 A -/10:00", "p1 B 10:05/10:06", "p1 C 10:10/-", "p2 C -/10:11",
                           "p2 D 10:15/10:16", "p2 E 10:20/-"}));
    // Inbound trains reach p2 first, so the roles swap: p2 C keeps the arrival 11:10 and p1 C
    // takes the departure 11:11. p1 is the part from A to C in both directions.
    EXPECT_EQ(stops_of(r, IN, "i1"),
              QStringList({"p2 E -/11:00", "p2 D 11:05/11:06", "p2 C 11:10/-", "p1 C -/11:11",
                           "p1 B 11:15/11:16", "p1 A 11:20/-"}));
    // No stop at C is made up for a train that has none; B goes to p1 and D to p2 by their place
    // on the line.
    EXPECT_EQ(stops_of(r, OUT, "o2"),
              QStringList({"p1 A -/12:00", "p1 B 12:05/12:06", "p2 D 12:15/12:16"}));
    EXPECT_EQ(stops_of(r, OUT, "o3"), QStringList({"p2 D -/13:00", "p2 E 13:05/-"}));
    EXPECT_TRUE(stops_of(r, IN, "empty").isEmpty());
}

TEST(EditSegmentTest, ShorteningDropsStopsOutsideAndCutsTheNewEnd) {
    const TramolaProject p = make_network();
    Route r = route_of({seg("ae", "L", "A", "E")});
    add_train(r, OUT, "o1", {"ae A -/10:00", "ae D 10:15/10:16", "ae E 10:20/-"});
    add_train(r, IN, "i1", {"ae E -/11:00", "ae D 11:05/11:06", "ae A 11:20/-"});

    // D becomes the end of the segment. Outbound trains finish there, so the departure 10:16 goes;
    // inbound trains start there, so the arrival 11:05 goes. The stops at E lie outside and are
    // dropped.
    ASSERT_TRUE(edit_segment(p, r, 0, seg("ae", "L", "A", "D")));
    EXPECT_EQ(r.line_segments[0].end_station, "D");
    EXPECT_EQ(stops_of(r, OUT, "o1"), QStringList({"ae A -/10:00", "ae D 10:15/-"}));
    EXPECT_EQ(stops_of(r, IN, "i1"), QStringList({"ae D -/11:06", "ae A 11:20/-"}));
}

TEST(EditSegmentTest, MovingOntoAnotherLineDropsOnlyThatSegmentsStops) {
    const TramolaProject p = make_network();
    Route r = route_of({seg("ac", "L", "A", "C"), seg("cf", "M", "C", "F")});
    // The last stop names a segment the route does not have. It has to survive, since an edit of
    // ac may touch only stops with that id.
    add_train(r, OUT, "o1",
              {"ac A -/10:00", "ac C 10:10/-", "cf C -/10:11", "cf F 10:20/-", "gone Z 01:00/-"});
    ASSERT_TRUE(edit_segment(p, r, 0, seg("ac", "T", "P", "Q")));
    EXPECT_EQ(stops_of(r, OUT, "o1"),
              QStringList({"cf C -/10:11", "cf F 10:20/-", "gone Z 01:00/-"}));

    // Line M lists C too: the stops at C go all the same, they were stops on line L.
    Route lone = route_of({seg("ac", "L", "A", "C")});
    add_train(lone, OUT, "o1", {"ac A -/10:00", "ac B 10:05/10:06", "ac C 10:10/-"});
    add_train(lone, IN, "i1", {"ac C -/11:00", "ac B 11:05/11:06", "ac A 11:10/-"});
    ASSERT_TRUE(edit_segment(p, lone, 0, seg("ac", "M", "C", "F")));
    EXPECT_TRUE(stops_of(lone, OUT, "o1").isEmpty());
    EXPECT_TRUE(stops_of(lone, IN, "i1").isEmpty());
}

// At a junction the neighbouring segment's stop has the same line and station: only the
// edited segment's own stops may change.
TEST(EditSegmentTest, JunctionStopsOfTheNeighbourStayAsTheyAre) {
    const TramolaProject p = make_network();
    Route r = route_of({seg("ac", "L", "A", "C"), seg("ce", "L", "C", "E")});
    add_train(r, OUT, "starts_at_c", {"ce C -/10:00", "ce D 10:05/10:06", "ce E 10:10/-"});
    add_train(r, IN, "ends_at_c", {"ce E -/11:00", "ce C 11:10/-"});
    add_train(r, OUT, "through", {"ac A -/09:00", "ac C 09:10/-", "ce C -/09:11", "ce E 09:20/-"});

    // The ends stay the same here. Matching by line and station would take ce C for the outbound
    // end of ac and strip its departure 10:00; the segment id keeps it out.
    ASSERT_TRUE(edit_segment(p, r, 0, seg("ac", "L", "A", "C")));
    EXPECT_EQ(stops_of(r, OUT, "starts_at_c"),
              QStringList({"ce C -/10:00", "ce D 10:05/10:06", "ce E 10:10/-"}));
    EXPECT_EQ(stops_of(r, IN, "ends_at_c"), QStringList({"ce E -/11:00", "ce C 11:10/-"}));

    // C now lies outside ac, so the through train loses ac C. No stop at the new end B is added,
    // and ce C keeps its 09:11.
    ASSERT_TRUE(edit_segment(p, r, 0, seg("ac", "L", "A", "B")));
    EXPECT_EQ(stops_of(r, OUT, "starts_at_c"),
              QStringList({"ce C -/10:00", "ce D 10:05/10:06", "ce E 10:10/-"}));
    EXPECT_EQ(stops_of(r, OUT, "through"),
              QStringList({"ac A -/09:00", "ce C -/09:11", "ce E 09:20/-"}));
}

TEST(DeleteSegmentTest, RemovesTheSegmentsStopsAndKeepsTheNeighboursAtTheJunction) {
    const TramolaProject p = make_network();
    Route r = route_of({seg("ac", "L", "A", "C"), seg("ce", "L", "C", "E")});
    add_train(r, OUT, "o1",
              {"ac A -/10:00", "ac C 10:10/-", "ce C -/10:11", "ce D 10:15/10:16", "ce E 10:20/-"});
    add_train(r, IN, "i1",
              {"ce E -/11:00", "ce D 11:05/11:06", "ce C 11:10/-", "ac C -/11:11", "ac A 11:20/-"});
    // The segment's own stops at its ends with both times (a first stop given an arrival, a
    // last stop whose departure was filled in), and one of its stops it no longer serves.
    add_train(r, IN, "i2", {"ce E -/22:00", "ce D 22:05/22:06", "ce C 22:09/22:09"});
    add_train(r, OUT, "o2", {"ce C 09:59/10:00", "ce E 10:10/10:10", "ce Z 10:30/-"});
    // Stops go by segment id, whatever times they hold and even at Z, which the segment does not
    // serve. At the junction ac C keeps 10:10 outbound and 11:11 inbound, as they were.
    ASSERT_TRUE(delete_segment(r, 1));
    ASSERT_EQ(r.line_segments.size(), 1);
    EXPECT_EQ(r.line_segments[0].segment_id, "ac");
    EXPECT_EQ(stops_of(r, OUT, "o1"), QStringList({"ac A -/10:00", "ac C 10:10/-"}));
    EXPECT_EQ(stops_of(r, IN, "i1"), QStringList({"ac C -/11:11", "ac A 11:20/-"}));
    EXPECT_TRUE(stops_of(r, IN, "i2").isEmpty());
    EXPECT_TRUE(stops_of(r, OUT, "o2").isEmpty());
    // One segment is left, so index 1 is past the end; an index out of range returns false.
    EXPECT_FALSE(delete_segment(r, 1));
    EXPECT_FALSE(edit_segment(p, r, 5, seg("x", "L", "A", "B")));
}

TEST(TrainTypeEditsTest, DuplicateKeepsEveryMemberAndDeleteClearsTrainsEverywhere) {
    TramolaProject p;
    // The texts are trimmed, and the one made only of spaces becomes nullopt instead of an empty
    // name.
    const QString id =
        add_train_type(p, QStringLiteral(" 急行 "), QStringLiteral("  "), QStringLiteral(" 急 "));
    TrainType& type = p.train_types[id];
    EXPECT_EQ(type.train_type_name, "急行");
    EXPECT_EQ(type.train_type_short_name, "急");
    EXPECT_EQ(type.train_name, std::nullopt);
    EXPECT_EQ(id.size(), 12);
    // Set after creation, so the copy has to carry more than the names passed to add_train_type().
    type.line_weight = QStringLiteral("heavy");
    type.extra = Json::object({{"future_member", {1, 2}}});

    const QString copy_id = duplicate_train_type(p, id);
    ASSERT_FALSE(copy_id.isEmpty());
    EXPECT_NE(copy_id, id);
    const TrainType& copy = p.train_types[copy_id];
    EXPECT_EQ(copy.train_type_id, copy_id);
    EXPECT_EQ(copy.train_type_name, "(コピー) 急行");
    EXPECT_EQ(copy.line_weight, "heavy");
    EXPECT_EQ(copy.extra, p.train_types[id].extra);
    EXPECT_EQ(p.train_types_order, QStringList({id, copy_id}));
    EXPECT_TRUE(duplicate_train_type(p, QStringLiteral("missing")).isEmpty());

    for (const char* rid : {"R1", "R2"}) {
        Route r;
        r.route_id = QString::fromLatin1(rid);
        for (const QString& dir : {OUT, IN}) {
            add_train(r, dir, QStringLiteral("uses"), {});
            add_train(r, dir, QStringLiteral("other"), {});
            // The type is used in both routes and both directions, so deletion has to look through
            // all four groups of trains. The trains of the copied type show that only the deleted
            // id is cleared.
            r.master_trains(dir)[QStringLiteral("uses")].train_type_id = id;
            r.master_trains(dir)[QStringLiteral("other")].train_type_id = copy_id;
        }
        p.routes[r.route_id] = r;
    }
    delete_train_type(p, id);
    EXPECT_EQ(p.train_types_order, QStringList({copy_id}));
    EXPECT_FALSE(p.train_types.contains(id));
    for (const Route* r : {p.route("R1"), p.route("R2")}) {
        for (const QString& dir : {OUT, IN}) {
            // The train itself stays and only loses its type; master_train() must still find it
            // for this line to work.
            EXPECT_EQ(r->master_train(dir, "uses")->train_type_id, std::nullopt);
            EXPECT_EQ(r->master_train(dir, "other")->train_type_id, copy_id);
        }
    }
}

TEST(RouteEditsTest, NewRouteRecordsAndDeletion) {
    TramolaProject p;
    add_route(p, QStringLiteral("main"), QString());
    // A route gets its containers from diagrams_order when it is added: none here, two for "Main"
    // below, even though neither diagram has a train yet.
    EXPECT_TRUE(p.route("main")->trains_by_diagram.empty());
    for (const char* d : {"weekday", "holiday"})
        p.diagrams_order.append(QString::fromLatin1(d));
    add_route(p, QStringLiteral("Main"), QStringLiteral("本線"));
    const Route* route = p.route("Main");
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->route_name, "本線");
    EXPECT_EQ(route->trains_by_diagram.size(), 2u);
    EXPECT_NE(route->container("holiday"), nullptr);
    EXPECT_EQ(p.routes_order, QStringList({"main", "Main"}));
    p.routes_order.append(QStringLiteral("main")); // a stray second mention goes too
    // The ids differ by case alone, so "Main" must stay while both mentions of "main" go; one left
    // over would name a route that no longer exists.
    delete_route(p, QStringLiteral("main"));
    EXPECT_EQ(p.routes_order, QStringList({"Main"}));
    EXPECT_EQ(p.route("main"), nullptr);
}
