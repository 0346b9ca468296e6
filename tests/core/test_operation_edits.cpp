/*
 * Checks the reading of clock texts, the carry between hour and minute boxes, the car-count
 * bounds, the edits of operation groups and the search for an operation's first and last train.
 * The clock tests are tables whose rows run through the functions one by one. The train tests
 * build a project in memory with add_route and then add_train, which needs the route to exist.
 * operation_trains_info turns that project into a list, which first_assigned_train and
 * last_assigned_train then search. Diagram D and operation OP tie the built trains to the lookup.
 */
#include "core/clock_fields.h"
#include "core/operation_edits.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tramola;

namespace {

const QString D = QStringLiteral("d");
const QString OP = QStringLiteral("op");

// A time given as {} or std::nullopt becomes null, which is not the same as an empty text. Members
// not set here keep their defaults.
Stop stop(const QString& station, OptString arrival, OptString departure) {
    Stop s;
    s.station_id = station;
    s.arrival_time = std::move(arrival);
    s.departure_time = std::move(departure);
    return s;
}

// Adds a train of diagram d to the route, assigned to `op` (as the second entry, after
// another operation) unless `assigned` is false.
void add_train(Route& route, const QString& direction, const QString& id, QList<Stop> stops,
               bool assigned = true) {
    MasterTrain master;
    master.train_number = id;
    master.stops = std::move(stops);
    // The times live in this master record and the diagram entry below carries only the id, so a
    // train needs both to be found with its times.
    route.master_trains(direction).insert_or_assign(id, master);
    DiagramTrain train;
    train.train_id = id;
    // With "other" standing first, a lookup that read just the first operation of a train would
    // miss OP.
    OperationAssignment other;
    other.operation_id = QStringLiteral("other");
    train.operations << other;
    if (assigned) {
        OperationAssignment mine;
        mine.operation_id = OP;
        train.operations << mine;
    }
    // container_made spares the tests from setting up trains_by_diagram for D themselves.
    route.container_made(D).trains(direction).insert_or_assign(id, train);
}

Route& add_route(TramolaProject& p, const QString& id) {
    Route r;
    r.route_id = id;
    p.routes.insert_or_assign(id, r);
    p.routes_order << id;
    // Returns the stored record, not the local copy, so that add_train changes the project.
    // FirstAndLastWithTies goes on using r1 after adding r2, which relies on the map leaving its
    // records in place when it grows.
    return p.routes.find(id).value();
}

QStringList train_ids(const QList<AssignedTrain>& trains) {
    QStringList ids;
    for (const AssignedTrain& t : trains)
        ids << t.train_id;
    return ids;
}

} // namespace

TEST(ClockFields, LenientReadings) {
    struct Case {
        OptString text;
        // -1 stands for a field that has no reading.
        int hour, minute;    // parse_clock_fields
        OptInt seconds;      // clock_text_seconds
        OptInt minutes;      // clock_text_minutes
        const char* display; // clock_text_display
    };
    // Hours may pass 24: "25:40:59" gives 25 * 60 + 40 = 1540 minutes, the seconds being dropped.
    // An hour alone still has seconds (7 * 3600) but neither minutes nor a display. Text after the
    // third field is ignored, while an empty, negative, non-numeric or too large field before that
    // makes the whole text unreadable, even where the hour was good.
    const Case cases[] = {
        {QStringLiteral("05:02:00"), 5, 2, 5 * 3600 + 120, 302, "05:02"},
        {QStringLiteral("5:7:09"), 5, 7, 5 * 3600 + 7 * 60 + 9, 307, "05:07"},
        {QStringLiteral("25:40:59"), 25, 40, 25 * 3600 + 40 * 60 + 59, 1540, "25:40"},
        {QStringLiteral("7"), 7, -1, 7 * 3600, std::nullopt, "--:--"},
        {QStringLiteral("7:30"), 7, 30, 7 * 3600 + 1800, 450, "07:30"},
        {QStringLiteral(" 7 : 30 :00:xx"), 7, 30, 7 * 3600 + 1800, 450, "07:30"},
        {QStringLiteral("０７:３０:００"), 7, 30, 7 * 3600 + 1800, 450, "07:30"},
        {QStringLiteral("7:x:00"), -1, -1, std::nullopt, std::nullopt, "--:--"},
        {QStringLiteral("7::00"), -1, -1, std::nullopt, std::nullopt, "--:--"},
        {QStringLiteral("-1:30:00"), -1, -1, std::nullopt, std::nullopt, "--:--"},
        {QStringLiteral("99999999999:00:00"), -1, -1, std::nullopt, std::nullopt, "--:--"},
        {QString(), -1, -1, std::nullopt, std::nullopt, "--:--"},
        {std::nullopt, -1, -1, std::nullopt, std::nullopt, "--:--"},
    };
    for (const Case& c : cases) {
        // Gives the null row a label of its own, apart from the row with an empty text.
        SCOPED_TRACE(c.text.value_or("<null>").toStdString());
        const ClockFields f = parse_clock_fields(c.text);
        EXPECT_EQ(f.hour, c.hour);
        EXPECT_EQ(f.minute, c.minute);
        EXPECT_EQ(clock_text_seconds(c.text), c.seconds);
        EXPECT_EQ(clock_text_minutes(c.text), c.minutes);
        EXPECT_EQ(clock_text_display(c.text), QString::fromLatin1(c.display));
    }
}

// The one carry of the rollover minute boxes: the depot boxes clear before hour 0, the
// timeline's boxes stay at 0:59.
TEST(ClockFieldsCarry, MinuteBoxesCarryIntoTheHour) {
    using B = BeforeHourZero;
    // The boxes hold what a step leaves in them, so the minute may be 60 or -1. At the top hour
    // the minute still wraps: 99:60 with a maximum of 99 gives 99:00, not 99:59.
    const struct {
        ClockFields boxes;
        int max_hour;
        B at_zero;
        ClockFields expected;
    } cases[] = {
        {{7, 60}, 99, B::Stays, {8, 0}},    {{99, 60}, 99, B::Stays, {99, 0}},
        {{8, -1}, 99, B::Stays, {7, 59}},   {{0, -1}, 99, B::Stays, {0, 59}},
        {{0, -1}, 99, B::Unset, {-1, -1}},  {{8, -1}, 99, B::Unset, {7, 59}},
        {{23, 45}, 99, B::Unset, {23, 45}}, {{5, 60}, 5, B::Unset, {5, 0}},
    };
    for (const auto& c : cases) {
        const ClockFields got = carry_minute(c.boxes, c.max_hour, c.at_zero);
        EXPECT_EQ(got.hour, c.expected.hour) << c.boxes.hour << ":" << c.boxes.minute;
        EXPECT_EQ(got.minute, c.expected.minute) << c.boxes.hour << ":" << c.boxes.minute;
    }
}

TEST(DepotTimeBoxes, RolloverAndClearing) {
    struct Case {
        const char* what;
        bool hour_changed; // else the minute changed
        ClockFields boxes; // after the user's change
        ClockFields expected;
        const char* stored; // nullptr: null
    };
    // A minute of -1 has three meanings, told apart by the hour: at 8 it borrows and gives 7:59,
    // at 0 it clears both boxes, and with no hour it is simply "--". An unset hour counts as 0
    // once the minute has a value, so 60 from "--" carries to 1:00.
    const Case cases[] = {
        {"minute stepped up from -- sets hour 0", false, {-1, 0}, {0, 0}, "00:00:00"},
        {"minute 60 from -- gives 1:00", false, {-1, 60}, {1, 0}, "01:00:00"},
        {"59 stepped up raises the hour", false, {7, 60}, {8, 0}, "08:00:00"},
        {"99:59 stepped up stays at 99", false, {99, 60}, {99, 0}, "99:00:00"},
        {"00 stepped down lowers the hour", false, {8, -1}, {7, 59}, "07:59:00"},
        {"00 stepped down at hour 0 clears", false, {0, -1}, {-1, -1}, nullptr},
        {"minute -- without hour stays", false, {-1, -1}, {-1, -1}, nullptr},
        {"plain minute", false, {23, 45}, {23, 45}, "23:45:00"},
        {"hour -- clears the minute", true, {-1, 30}, {-1, -1}, nullptr},
        {"hour set without minute gives :00", true, {6, -1}, {6, 0}, "06:00:00"},
        {"hour beyond 24", true, {26, 10}, {26, 10}, "26:10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClockFields got =
            c.hour_changed ? depot_hour_changed(c.boxes) : depot_minute_changed(c.boxes);
        EXPECT_EQ(got.hour, c.expected.hour);
        EXPECT_EQ(got.minute, c.expected.minute);
        // The stored text has ":00" for its seconds in each set row, and cleared boxes store null
        // rather than an empty text.
        const OptString stored = depot_time_text(got);
        if (c.stored)
            EXPECT_EQ(stored, QString::fromLatin1(c.stored));
        else
            EXPECT_FALSE(stored);
    }
}

TEST(CarCountFollowing, ZeroBoundsFollowUntilSetByTheUser) {
    // The object remembers between calls which bounds follow the count. An empty result for a
    // bound means that it is to be left alone.
    CarCountFollowing follow;
    auto r = follow.car_count_changed(6, 0, 0);
    EXPECT_EQ(r.min, 6);
    EXPECT_EQ(r.max, 6);
    r = follow.car_count_changed(8, 6, 6); // still following though no longer 0
    EXPECT_EQ(r.min, 8);
    EXPECT_EQ(r.max, 8);
    follow.min_follows = false; // the user set the minimum to 4
    r = follow.car_count_changed(10, 4, 8);
    EXPECT_FALSE(r.min);
    EXPECT_EQ(r.max, 10);
    // A fresh object decides anew from the bounds it is given: 4 and 10 are not 0, so neither
    // follows the change to 12.
    follow = CarCountFollowing(); // another operation was selected
    r = follow.car_count_changed(12, 4, 10);
    EXPECT_FALSE(r.min);
    EXPECT_FALSE(r.max);
}

TEST(OperationGroups, AddAndMove) {
    Diagram d;
    const QString g1 = add_operation_group(d);
    const QString g2 = add_operation_group(d);
    EXPECT_EQ(g1.size(), 12);
    EXPECT_NE(g1, g2);
    EXPECT_EQ(d.operation_groups_order, (QStringList{g1, g2}));
    EXPECT_EQ(d.operation_groups.at(g1).operation_group_name, QStringLiteral("新しい運用グループ"));
    EXPECT_EQ(d.operation_groups.at(g1).operation_group_id, g1);

    // An unknown group must be noticed before the operation is made, or the diagram would keep an
    // operation that no group lists.
    EXPECT_FALSE(add_vehicle_operation(d, QStringLiteral("nope")));
    EXPECT_TRUE(d.operations.empty());
    const QString a = *add_vehicle_operation(d, g1);
    const QString b = *add_vehicle_operation(d, g1);
    EXPECT_EQ(a.size(), 16);
    EXPECT_EQ(d.operations.at(a).operation_number, QStringLiteral("新しい運用"));
    EXPECT_EQ(d.operations.at(a).main_color, QStringLiteral("#ffffff"));
    EXPECT_EQ(d.operation_groups.at(g1).operations, (QStringList{a, b}));

    // Both refusals have to come before the removal from g1, otherwise a failed move would lose
    // the operation.
    EXPECT_FALSE(move_operation_to_group(d, a, g1, g1));
    EXPECT_FALSE(move_operation_to_group(d, a, g1, QStringLiteral("nope")));
    EXPECT_EQ(d.operation_groups.at(g1).operations, (QStringList{a, b}));
    ASSERT_TRUE(move_operation_to_group(d, a, g1, g2));
    EXPECT_EQ(d.operation_groups.at(g1).operations, QStringList{b});
    EXPECT_EQ(d.operation_groups.at(g2).operations, QStringList{a});
    // Already in the target: kept once.
    d.operation_groups.find(g1).value().operations << a;
    ASSERT_TRUE(move_operation_to_group(d, a, g1, g2));
    EXPECT_EQ(d.operation_groups.at(g2).operations, QStringList{a});

    // The initial group is the first in map order that lists it, not in display order.
    d.operation_groups.find(g1).value().operations << a;
    // Operation a is now listed in both groups. g1 was added to the map first, so it is the answer
    // although g2 leads the display order.
    d.operation_groups_order = {g2, g1};
    EXPECT_EQ(group_of_operation(d, a), g1);
    EXPECT_FALSE(group_of_operation(d, QStringLiteral("none")));
}

TEST(AssignedTrains, FirstAndLastWithTies) {
    TramolaProject p;
    Route& r1 = add_route(p, QStringLiteral("r1"));
    Route& r2 = add_route(p, QStringLiteral("r2"));
    const QString in = QString::fromLatin1(DIRECTION_INBOUND);
    const QString out = QString::fromLatin1(DIRECTION_OUTBOUND);
    // r1 outbound: starts 06:00, ends 07:00
    add_train(r1, out, "o1", {stop("A", std::nullopt, "06:00:00"), stop("B", "07:00:00", {})});
    // r1 inbound: only an arrival at its first stop (06:00 too), ends 08:30 — a tie with o1
    // on the start, found first since inbound comes before outbound
    add_train(r1, in, "i1",
              {stop("C", "06:00:00", {}), stop("D", {}, {}), stop("E", "08:30:00", {})});
    // r2: ends 08:30 as well (tie on the end, found later), and one unassigned train
    add_train(r2, out, "o2", {stop("F", {}, "07:10:00"), stop("G", "08:30:00", {})});
    // Starting at 01:00, x would be the first train if the "other" operation alone were enough to
    // count it.
    add_train(r2, out, "x", {stop("F", {}, "01:00:00")}, false);
    // trains left out: no times, no stops, no master record
    add_train(r2, in, "empty", {stop("F", {}, {})});
    add_train(r2, in, "nostops", {});
    add_train(r2, in, "nomaster", {stop("F", {}, "00:10:00")});
    // Leaves the diagram entry without a master record. Its 00:10 would otherwise make it the
    // earliest start.
    r2.inbound_trains.erase(QStringLiteral("nomaster"));

    const QList<AssignedTrain> trains = operation_trains_info(p, D, OP);
    // The list is in the order of the search, by route and then inbound before outbound, not by
    // time.
    EXPECT_EQ(train_ids(trains), (QStringList{"i1", "o1", "o2"}));
    const AssignedTrain& i1 = trains[0];
    EXPECT_EQ(i1.first_time, QStringLiteral("06:00:00")); // no departure anywhere: arrival
    EXPECT_EQ(i1.last_time, QStringLiteral("08:30:00"));
    EXPECT_EQ(i1.first_station, "C");
    EXPECT_EQ(i1.last_station, "E");

    const AssignedTrain* first = first_assigned_train(trains);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->train_id, "i1");
    const AssignedTrain* last = last_assigned_train(trains);
    ASSERT_NE(last, nullptr);
    // i1 and o2 both end at 08:30, and the one found first wins, just as i1 wins over o1 at 06:00.
    EXPECT_EQ(last->train_id, "i1");
    const QList<AssignedTrain> none;
    EXPECT_EQ(first_assigned_train(none), nullptr);
    EXPECT_EQ(last_assigned_train(none), nullptr);
}

TEST(AssignedTrains, OnlyDeparturesAndUnreadableTimes) {
    TramolaProject p;
    Route& r = add_route(p, QStringLiteral("r"));
    const QString out = QString::fromLatin1(DIRECTION_OUTBOUND);
    // no arrival anywhere: the last time is the last departure
    add_train(r, out, "a",
              {stop("A", {}, "10:00:00"), stop("B", {}, "11:15:00"), stop("C", {}, {})});
    // an unreadable first time sorts by the last time; a train without either by 0
    add_train(r, out, "b", {stop("A", {}, "??"), stop("B", "12:00:00", {})});
    add_train(r, out, "c", {stop("A", {}, "bad"), stop("B", "worse", {})});
    const QList<AssignedTrain> trains = operation_trains_info(p, D, OP);
    ASSERT_EQ(train_ids(trains), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(trains[0].last_time, QStringLiteral("11:15:00"));
    // The last station is that of the last stop, even though the last time was taken from stop B.
    EXPECT_EQ(trains[0].last_station, "C");
    EXPECT_EQ(trains[1].sort_seconds, 12 * 3600);
    // With a sort value of 0, c comes before a at 36000 and b at 43200, so it is the first train
    // below. Lacking an end time, it cannot be the last: b at 43200 beats a at 40500.
    EXPECT_EQ(trains[2].sort_seconds, 0);
    EXPECT_FALSE(trains[2].end_seconds);
    EXPECT_EQ(first_assigned_train(trains)->train_id, "c");
    EXPECT_EQ(last_assigned_train(trains)->train_id, "b");
}
