/*
 * Checks how a train plan becomes timeline rows and how edits on those rows change the plan and
 * return through undo. The row tests fill a small plan, ask timeline_row for it and compare gaps,
 * bar minutes and chain breaks. The edit tests pass pieces from row_pieces to functions that
 * change the project at once and return events; HistoryManager receives these afterwards and
 * replays them on undo and redo. The train tests cover new deadheads, station sequences and the
 * candidate list. Times are compared as minutes of the operating day, which may run past 24:00.
 */
#include "core/clock_fields.h"
#include "core/history_manager.h"
#include "core/route_stops.h"
#include "core/time_text.h"
#include "core/timeline_edits.h"
#include "core/timeline_rows.h"
#include "core/timeline_trains.h"
#include "qt_print.h"
#include "timeline_plan.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace tramola;
using namespace tramola::testing;

namespace {

const QString DIA = TIMELINE_DIAGRAM;
const QString OUT = QStringLiteral("outbound");

// Gives a reference into the project, so tests also write through it to change a record. The id
// must already be in the diagram, because the pointer from diagram_train is dereferenced directly.
DiagramTrain& train(TramolaProject& p, const QString& id) {
    return *p.routes.find("R").value().diagram_train(DIA, OUT, id);
}
VehicleOperation& op(TramolaProject& p, const QString& id) {
    return p.diagrams.find(DIA).value().operations.find(id).value();
}
// Keeps the entries in their stored order, since the position within a coupled train is part of
// what the tests compare. An entry without an operation id becomes "-" and so still takes up a
// place in the list.
QStringList op_ids(const DiagramTrain& t) {
    QStringList ids;
    for (const auto& a : t.operations)
        ids.append(a.operation_id.value_or("-"));
    return ids;
}
TemporaryStabling stabling(const QString& where, const QString& start, const QString& end) {
    TemporaryStabling s;
    s.stabled_location = where;
    s.start_time = start;
    s.end_time = end;
    return s;
}
// Writes a stabling as its place and start, such as "車庫@07:10", in stored order. End times are
// left out, so a comparison of these texts says nothing about them.
QStringList places(TramolaProject& p, const QString& op_id) {
    QStringList out;
    for (const auto& s : op(p, op_id).temporary_stabling_events)
        out.append(s.stabled_location + "@" + s.start_time.left(5));
    return out;
}

TEST(TimelineRows, GapsAndBarPositions) {
    // A null start or end leaves the operation's time as timeline_plan made it. The trains are
    // pairs of departure and arrival, and the gaps are minutes.
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        QList<std::pair<QString, QString>> trains;
        QList<TimelineSpan> gaps;
    };
    // Without depot marks the row spans 0 to 2160, which is 36 hours. Trains that touch at 08:00
    // leave no gap, while five minutes between them give 480 to 485. In the last case the train
    // runs from 420 to 480 and the depot start is 600: nothing is free before the train, and the
    // time after it is cut at 600 into two gaps rather than joined into one.
    const QList<Case> cases = {
        {"depot marks only", "06:00:00", "22:00:00", {}, {{360, 1320}}},
        {"no times at all", nullptr, nullptr, {}, {{0, 2160}}},
        {"touching trains",
         nullptr,
         nullptr,
         {{"07:00:00", "08:00:00"}, {"08:00:00", "09:00:00"}},
         {{0, 420}, {540, 2160}}},
        {"five minutes apart",
         nullptr,
         nullptr,
         {{"07:00:00", "08:00:00"}, {"08:05:00", "09:00:00"}},
         {{0, 420}, {480, 485}, {540, 2160}}},
        {"train before the depot start",
         "10:00:00",
         "12:00:00",
         {{"07:00:00", "08:00:00"}},
         {{480, 600}, {600, 720}}},
    };
    for (const Case& c : cases) {
        // A new plan for each case keeps trains and depot times of the previous case out of the
        // row.
        TramolaProject p = timeline_plan();
        if (c.start)
            op(p, "A").start_time = QString::fromLatin1(c.start);
        if (c.end)
            op(p, "A").end_time = QString::fromLatin1(c.end);
        int n = 0;
        for (const auto& [dep, arr] : c.trains)
            add_timeline_train(p, QString::number(++n), "X", dep, "Y", arr, {operation_entry("A")});
        EXPECT_EQ(timeline_row(p, DIA, "A").gaps, c.gaps) << c.name;
    }

    // A stabling inside a train's span leaves no gap inside the train.
    {
        // The train covers 420 to 540 and the stabling 450 to 480. The gap after the row's last
        // piece must start at 540, not at the 480 where the piece that started last has ended.
        TramolaProject p = timeline_plan();
        add_timeline_train(p, "long", "X", "07:00:00", "Y", "09:00:00", {operation_entry("A")});
        op(p, "A").temporary_stabling_events = {stabling("車庫", "07:30:00", "08:00:00")};
        EXPECT_EQ(timeline_row(p, DIA, "A").gaps, (QList<TimelineSpan>{{0, 420}, {540, 2160}}));
    }

    // Three trains with incomplete times: one has only a departure after midnight, one only an
    // arrival, one neither. A single readable time is enough for a bar, and it then serves as both
    // ends.
    TramolaProject p = timeline_plan();
    add_timeline_train(p, "late", "X", "25:10:00", "Y", "", {operation_entry("A")});
    add_timeline_train(p, "secs", "X", "", "Y", "07:30:59", {operation_entry("A")});
    add_timeline_train(p, "none", "X", "", "Y", "", {operation_entry("A")});
    const TimelineRow row = timeline_row(p, DIA, "A");
    ASSERT_EQ(row.trains.size(), 2); // a train without readable times is not drawn
    // The bars come by time and not in the order of adding: "secs" was added second but stands at
    // 450, in front of "late".
    EXPECT_EQ(row.trains[0].train_id, "secs");
    // The seconds of 07:30:59 are dropped, not rounded up: 7 * 60 + 30 = 450.
    EXPECT_EQ(row.trains[0].first_m, 450);
    EXPECT_EQ(row.trains[0].last_m, 450);
    // 25:10 stays on the same axis as the day before it: 25 * 60 + 10 = 1510, without wrapping at
    // 1440.
    EXPECT_EQ(row.trains[1].first_m, 1510);
    EXPECT_EQ(row.trains[0].last_text, "07:30");
}

// Plain times are read by a shortcut; every text must still read as the lenient reader reads
// it, and the cut to HH:MM keeps the first two fields as they stand.
TEST(TimelineRows, TimesReadLikeTheLenientReader) {
    // Hours have no upper limit and need no leading zero: 123:04 gives 123 * 60 + 4 = 7384.
    // Seconds add nothing to the result but must be digits, so "07:30:xx" is refused, while a
    // fourth field is ignored. Full-width digits and a leading space are accepted; a missing hour
    // or minute and a negative hour are not.
    const QList<std::pair<OptString, std::optional<int>>> cases = {
        {QString("07:30:59"), 450},
        {QString("25:10:00"), 1510},
        {QString("00:00"), 0},
        {QString("7:05"), 425},
        {QString("99:59:59"), 5999},
        {QString("123:04:00"), 7384},
        {QString("07:30:xx"), std::nullopt},
        {QString("07:3a:00"), std::nullopt},
        {QString("07:30:00:99"), 450},
        {QString("０７:３０"), 450},
        {QString(" 7:30"), 450},
        {QString("07"), std::nullopt},
        {QString("07:"), std::nullopt},
        {QString(":30"), std::nullopt},
        {QString("-1:30"), std::nullopt},
        {QString(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, minutes] : cases) {
        // The fixed number pins the meaning of the text, and the second check ties the shortcut to
        // clock_text_minutes. With the second alone, both readers could change together unnoticed.
        EXPECT_EQ(timeline_minutes(text), minutes) << text.value_or("(null)").toStdString();
        EXPECT_EQ(timeline_minutes(text), clock_text_minutes(text))
            << text.value_or("(null)").toStdString();
    }
    // The cut works on the text and not on a time: nothing is padded or checked for digits. "7:5"
    // stays as short as it is, "0730" has no colon to cut at, and "a:b:c:d" loses all after its
    // second field.
    const QList<std::pair<QString, QString>> cuts = {
        {"07:30:59", "07:30"}, {"7:5", "7:5"}, {"0730", "0730"}, {"a:b:c:d", "a:b"}, {"", ""}};
    for (const auto& [text, cut] : cuts)
        EXPECT_EQ(timeline_hhmm(text), cut) << text.toStdString();
}

// A chain break means that a train starts at another station than the one where the train before
// it in the row ended. Train b starts at Z after a ended at Y, so b is marked; c starts at W where
// b ended. The first train has nothing before it and is never marked.
TEST(TimelineRows, ChainBreaksAndPreviousStation) {
    TramolaProject p = timeline_plan();
    add_timeline_train(p, "a", "X", "07:00:00", "Y", "08:00:00", {operation_entry("A")});
    add_timeline_train(p, "b", "Z", "09:00:00", "W", "10:00:00", {operation_entry("A")});
    add_timeline_train(p, "c", "W", "11:00:00", "X", "12:00:00", {operation_entry("A")});
    const TimelineRow row = timeline_row(p, DIA, "A");
    ASSERT_EQ(row.trains.size(), 3);
    EXPECT_FALSE(row.trains[0].chain_break);
    EXPECT_TRUE(row.trains[1].chain_break);
    EXPECT_FALSE(row.trains[2].chain_break);

    // A train that ends exactly at the asked minute counts as ended. Train b arrives at 10:00,
    // minute 600, so 600 gives its W, while 599 still gives the Y of train a. At 100 no train has
    // ended yet and there is no station to give.
    EXPECT_EQ(previous_last_station(p, DIA, "A", 600), OptString("W"));
    EXPECT_EQ(previous_last_station(p, DIA, "A", 599), OptString("Y"));
    EXPECT_EQ(previous_last_station(p, DIA, "A", 100), std::nullopt);
    EXPECT_EQ(station_initial(p, "Z"), "Z");

    // Two trains ending at 12:00: the one found later gives the station.
    add_timeline_train(p, "d", "X", "11:30:00", "Z", "12:00:00", {operation_entry("A")});
    // At 720 both c, ending at X, and d, ending at Z, are equally recent, so this fixes the tie.
    EXPECT_EQ(previous_last_station(p, DIA, "A", 720), OptString("Z"));
}

// With no last station for a, there is nothing that the Z of train b could contradict. An unknown
// station must not be treated as a different one, or the row would show a break that the plan does
// not support.
TEST(TimelineRows, APreviousTrainWithoutLastStationBreaksNoChain) {
    TramolaProject p = timeline_plan();
    add_timeline_train(p, "a", "X", "07:00:00", "", "08:00:00", {operation_entry("A")});
    add_timeline_train(p, "b", "Z", "09:00:00", "W", "10:00:00", {operation_entry("A")});
    const TimelineRow row = timeline_row(p, DIA, "A");
    ASSERT_EQ(row.trains.size(), 2);
    EXPECT_FALSE(row.trains[1].chain_break);
}

// The bar's tooltip shows when the train leaves its first stop and reaches its last.
TEST(TimelineRows, FirstAndLastTimesOfStopsWithBothTimes) {
    TramolaProject p = timeline_plan();
    add_timeline_train(p, "a", "X", "07:00:00", "Y", "08:00:00", {operation_entry("A")});
    // The stops belong to the master train of the route and not to the diagram's record, so they
    // are reached through outbound_trains.
    QList<Stop>& stops = p.routes.find("R").value().outbound_trains.find("a").value().stops;
    // Both end stops now have two times, and the row has to pick one. The first stop must give its
    // departure, 07:00, and not the earlier arrival; the last stop must give its arrival, 08:00,
    // and not the later departure.
    stops[0].arrival_time = QStringLiteral("06:55:00");
    stops[1].departure_time = QStringLiteral("08:05:00");
    const TimelineRow row = timeline_row(p, DIA, "A");
    ASSERT_EQ(row.trains.size(), 1);
    EXPECT_EQ(row.trains[0].first_text, "07:00");
    EXPECT_EQ(row.trains[0].last_text, "08:00");
}

TEST(TimelineRows, DragDistanceRoundsHalvesToEven) {
    const double inf = std::numeric_limits<double>::infinity();
    // The values fit a row height of 70: 35 is half a row and rounds to 0, 105 is one and a half
    // and 175 two and a half, and both round to 2. Distances too large for an int are held at
    // INT_MAX or -INT_MAX, so the result can still be negated without overflow. A distance that is
    // not a number moves nothing.
    const QList<std::pair<double, int>> cases = {
        {34, 0},        {35, 0},          {36, 1},          {105, 2},         {175, 2},
        {-105, -2},     {-35, 0},         {-36, -1},        {1e300, INT_MAX}, {-1e300, -INT_MAX},
        {inf, INT_MAX}, {-inf, -INT_MAX}, {std::nan(""), 0}};
    for (const auto& [dy, rows] : cases)
        EXPECT_EQ(drag_row_delta(dy), rows) << dy;
}

TEST(TimelineEdits, SwapIsOneStepAndOneUndo) {
    TramolaProject p = timeline_plan();
    add_timeline_train(p, "t1", "X", "07:00:00", "Y", "08:00:00", {operation_entry("A")});
    add_timeline_train(p, "t2", "X", "07:30:00", "Y", "08:30:00", {operation_entry("B")});
    add_timeline_train(p, "t3", "X", "08:00:00", "Y", "09:00:00",
                       {operation_entry("B")}); // touches t1
    // The stabling and t2 both fall into the 07:00 to 08:00 of t1. Train t3 starts at the minute
    // t1 ends, and touching is not overlapping, so it must stay in row B.
    op(p, "B").temporary_stabling_events = {stabling("車庫", "07:10:00", "07:20:00")};
    const QList<TimelinePiece> moved = {row_pieces(p, DIA, "A")[0]};
    const QList<TimelinePiece> overlap = overlapping_pieces(moved, row_pieces(p, DIA, "B"));
    ASSERT_EQ(overlap.size(), 2);
    // The overlapping pieces come by start: the stabling at 07:10 before t2 at 07:30.
    EXPECT_EQ(overlap[0].kind, TimelinePiece::Kind::Stabling);
    EXPECT_EQ(overlap[1].train_id, "t2");

    HistoryManager history;
    // The moved pieces go from A to B and the overlapping ones go back from B to A in the same
    // call. The project has changed by the time the events are pushed; pushing them together makes
    // the one step that a single undo takes back.
    history.push_events(move_pieces(p, DIA, "A", "B", moved, overlap));
    EXPECT_EQ(op_ids(train(p, "t1")), QStringList{"B"});
    EXPECT_EQ(op_ids(train(p, "t2")), QStringList{"A"});
    EXPECT_EQ(op_ids(train(p, "t3")), QStringList{"B"});
    // A train changes rows through its operation entries, but a stabling is stored in the
    // operation itself, so it has to leave the list of B and enter that of A.
    EXPECT_EQ(places(p, "A"), QStringList{"車庫@07:10"});
    EXPECT_TRUE(places(p, "B").isEmpty());
    ASSERT_EQ(history.undo_stack().size(), 1u);

    ASSERT_TRUE(history.undo(p));
    EXPECT_EQ(op_ids(train(p, "t1")), QStringList{"A"});
    EXPECT_EQ(op_ids(train(p, "t2")), QStringList{"B"});
    EXPECT_EQ(places(p, "B"), QStringList{"車庫@07:10"});
    EXPECT_TRUE(places(p, "A").isEmpty());
}

TEST(TimelineEdits, CoupledTrainsKeepTheirPlaceAndAreNotDoubled) {
    TramolaProject p = timeline_plan();
    // c is coupled to A (front, reversed) and B; it shows a bar in both rows.
    add_timeline_train(p, "c", "X", "07:00:00", "Y", "08:00:00",
                       {operation_entry("A", true), operation_entry("B")});
    // Here A is the second entry and reversed, which allows a check on both the position and the
    // flag after the move.
    add_timeline_train(p, "d", "X", "09:00:00", "Y", "10:00:00",
                       {operation_entry("C"), operation_entry("A", true)});
    const QList<TimelinePiece> row_a = row_pieces(p, DIA, "A");
    // Its own bar in the target row is no overlap, and it already names B: left as it is.
    EXPECT_TRUE(overlapping_pieces({row_a[0]}, row_pieces(p, DIA, "B")).isEmpty());
    // Moving c from A to B would name B twice on one train. The move is therefore dropped, and the
    // empty event list means that there is no step to undo.
    EXPECT_TRUE(move_pieces(p, DIA, "A", "B", {row_a[0]}, {}).empty());
    EXPECT_EQ(op_ids(train(p, "c")), (QStringList{"A", "B"}));

    // The entry is changed where it stands: [C, A] becomes [C, B] and keeps its reversed flag.
    // Removing and appending would happen to give this order as well, but could lose the flag.
    EXPECT_EQ(move_pieces(p, DIA, "A", "B", {row_a[1]}, {}).size(), 1u);
    EXPECT_EQ(op_ids(train(p, "d")), (QStringList{"C", "B"}));
    EXPECT_TRUE(train(p, "d").operations[1].formation_is_reversed);
}

TEST(TimelineEdits, StablingGoesNowhereWithoutTargetRecord) {
    TramolaProject p = timeline_plan();
    op(p, "A").temporary_stabling_events = {stabling("車庫", "07:10:00", "07:20:00")};
    const QList<TimelinePiece> pieces = row_pieces(p, DIA, "A");
    // Without an operation to receive the stabling, it must not be taken from A first, or it would
    // be lost. No event is returned, since nothing changed.
    EXPECT_TRUE(move_pieces(p, DIA, "A", "missing", pieces, {}).empty());
    EXPECT_EQ(places(p, "A"), QStringList{"車庫@07:10"});
}

// A stabling put at a start time that others have goes behind them; undo takes it from there.
TEST(TimelineEdits, StablingsAtEqualStartTimesGoBehind) {
    TramolaProject p = timeline_plan();
    op(p, "A").temporary_stabling_events = {stabling("a1", "10:00:00", "10:30:00"),
                                            stabling("a2", "12:00:00", "12:30:00")};
    op(p, "B").temporary_stabling_events = {stabling("b1", "10:00:00", "10:20:00")};
    HistoryManager history;
    // Added at 10:00, the new stabling is placed behind a1, which starts then too, and in front of
    // a2 at 12:00.
    history.push_events(add_stabling(p, DIA, "A", stabling("new", "10:00:00", "10:10:00")));
    EXPECT_EQ(places(p, "A"), (QStringList{"a1@10:00", "new@10:00", "a2@12:00"}));
    // Three stablings in A now start at 10:00. Undo has to take out b1 at index 2, where it was
    // put; looking for the start time alone could hit a1 or "new".
    history.push_events(move_pieces(p, DIA, "B", "A", {row_pieces(p, DIA, "B")[0]}, {}));
    EXPECT_EQ(places(p, "A"), (QStringList{"a1@10:00", "new@10:00", "b1@10:00", "a2@12:00"}));

    ASSERT_TRUE(history.undo(p));
    EXPECT_EQ(places(p, "A"), (QStringList{"a1@10:00", "new@10:00", "a2@12:00"}));
    EXPECT_EQ(places(p, "B"), QStringList{"b1@10:00"});
    ASSERT_TRUE(history.undo(p));
    EXPECT_EQ(places(p, "A"), (QStringList{"a1@10:00", "a2@12:00"}));
}

// Edited to a start time that others have, a stabling keeps its place among them.
TEST(TimelineEdits, StablingEditedToAnEqualStartKeepsItsOrder) {
    // The stabling at this index gets a new start and keeps its place name and end; the expected
    // texts give the whole list afterwards.
    struct Case {
        int index;
        const char* start;
        QStringList expected;
    };
    // The order among equal starts is the one from before the edit. Moved to 12:00, s1 lands in
    // front of s3 because it stood in front of it, whereas s3 moved to 10:00 lands behind s1 yet
    // passes s2 at 11:00.
    const Case cases[] = {
        {1, "10:00:00", {"s1@10:00", "s2@10:00", "s3@12:00"}},
        {1, "12:00:00", {"s1@10:00", "s2@12:00", "s3@12:00"}},
        {0, "12:00:00", {"s2@11:00", "s1@12:00", "s3@12:00"}},
        {2, "10:00:00", {"s1@10:00", "s3@10:00", "s2@11:00"}},
    };
    for (const Case& c : cases) {
        TramolaProject p = timeline_plan();
        op(p, "A").temporary_stabling_events = {stabling("s1", "10:00:00", "10:30:00"),
                                                stabling("s2", "11:00:00", "11:30:00"),
                                                stabling("s3", "12:00:00", "12:30:00")};
        // This refers to a list element that edit_stabling may shift. It is read while the
        // arguments are built, before the edit runs, and must not be used afterwards.
        const TemporaryStabling& old = op(p, "A").temporary_stabling_events[c.index];
        HistoryManager history;
        history.push_events(edit_stabling(
            p, DIA, "A", c.index,
            stabling(old.stabled_location, QString::fromLatin1(c.start), old.end_time)));
        EXPECT_EQ(places(p, "A"), c.expected) << c.index << " " << c.start;
        ASSERT_TRUE(history.undo(p));
        EXPECT_EQ(places(p, "A"), (QStringList{"s1@10:00", "s2@11:00", "s3@12:00"}))
            << c.index << " " << c.start;
    }
}

// Editing a stabling into a later place, deleting the one it passed, then undoing both used to
// write the old values over the wrong stabling.
TEST(TimelineEdits, StablingEditRecordsBothPositions) {
    TramolaProject p = timeline_plan();
    op(p, "A").temporary_stabling_events = {stabling("s1", "10:00:00", "10:30:00"),
                                            stabling("s2", "12:00:00", "12:30:00")};
    HistoryManager history;
    // The edit takes s1 from index 0 to index 1, behind s2, so its event needs both positions.
    history.push_events(edit_stabling(p, DIA, "A", 0, stabling("s1", "13:00:00", "13:30:00")));
    EXPECT_EQ(places(p, "A"), (QStringList{"s2@12:00", "s1@13:00"}));
    // At index 0 there is now s2. Its piece is built by hand with the minutes of its times, 12:00
    // as 720 and 12:30 as 750.
    history.push_events(remove_stabling(
        p, DIA, stabling_piece("A", op(p, "A").temporary_stabling_events[0], 720, 750)));
    EXPECT_EQ(places(p, "A"), QStringList{"s1@13:00"});

    // The first undo puts s2 back at index 0, which moves s1 to index 1. The second must then find
    // s1 at that later index and return it to index 0. Using the old index for both would change
    // s2 instead.
    ASSERT_TRUE(history.undo(p));
    ASSERT_TRUE(history.undo(p));
    EXPECT_EQ(places(p, "A"), (QStringList{"s1@10:00", "s2@12:00"}));
    ASSERT_TRUE(history.redo(p));
    EXPECT_EQ(places(p, "A"), (QStringList{"s2@12:00", "s1@13:00"}));
    ASSERT_TRUE(history.redo(p));
    EXPECT_EQ(places(p, "A"), QStringList{"s1@13:00"});

    // Added stablings go into start-time order.
    add_stabling(p, DIA, "A", stabling("s0", "08:20:00", "09:05:00"));
    EXPECT_EQ(places(p, "A"), (QStringList{"s0@08:20", "s1@13:00"}));
    // The hours are not wrapped at 24: 500 is 8 * 60 + 20, and 2160 becomes 36:00:00, the end of
    // the row's axis.
    EXPECT_EQ(minutes_to_time_text(500), "08:20:00");
    EXPECT_EQ(minutes_to_time_text(2160), "36:00:00");
}

TEST(TimelineEdits, MinuteTextsOfCountsOutOfRange) {
    const double inf = std::numeric_limits<double>::infinity();
    // Negative counts and NaN become zero, and fractions are cut, so 59.99 stays at 59 minutes.
    // The upper limit is 35791394 minutes, or 596523:14; times 60 that is 2147483640 seconds, the
    // last whole minute that fits in an int.
    const QList<std::pair<double, const char*>> cases = {
        {-0.5, "00:00:00"},  {-inf, "00:00:00"},      {std::nan(""), "00:00:00"},
        {59.99, "00:59:00"}, {1e300, "596523:14:00"}, {inf, "596523:14:00"}};
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(minutes_to_time_text(minutes), text) << minutes;
    // The capped text must still be readable as a time, so the limit has to suit the way back to
    // seconds as well.
    EXPECT_TRUE(time_to_seconds(minutes_to_time_text(inf)));
}

TEST(TimelineEdits, DeletingRestoresEveryEntryOnUndo) {
    TramolaProject p = timeline_plan();
    // A stands twice on the train, at both ends with B between them, and only the first entry is
    // reversed. Undo therefore has to restore positions and flags and not just the set of names.
    add_timeline_train(p, "t", "X", "07:00:00", "Y", "08:00:00",
                       {operation_entry("A", true), operation_entry("B"), operation_entry("A")});
    op(p, "A").temporary_stabling_events = {stabling("s1", "10:00:00", "10:30:00"),
                                            stabling("s2", "12:00:00", "12:30:00")};
    HistoryManager history;
    history.push_events(remove_pieces(p, DIA, row_pieces(p, DIA, "A")));
    EXPECT_EQ(op_ids(train(p, "t")), QStringList{"B"});
    EXPECT_TRUE(places(p, "A").isEmpty());
    // Two entries of A and two stablings make four events in one step.
    ASSERT_EQ(history.undo_stack().back().size(), 4u);

    ASSERT_TRUE(history.undo(p));
    EXPECT_EQ(op_ids(train(p, "t")), (QStringList{"A", "B", "A"}));
    EXPECT_TRUE(train(p, "t").operations[0].formation_is_reversed);
    EXPECT_EQ(places(p, "A"), (QStringList{"s1@10:00", "s2@12:00"}));
}

TEST(TimelineEdits, UndoTouchesOnlyTheRowsOfItsEvents) {
    TramolaProject p = timeline_plan();
    add_timeline_train(p, "t1", "X", "07:00:00", "Y", "08:00:00", {operation_entry("A")});
    add_timeline_train(p, "t2", "X", "09:00:00", "Y", "10:00:00",
                       {operation_entry("B"), operation_entry("C")});
    // The rows on display; C is missing here although t2 is coupled to it, so the result cannot
    // name it.
    const QStringList shown = {"A", "B"};
    const EventList swap = move_pieces(p, DIA, "A", "B", {row_pieces(p, DIA, "A")[0]}, {});
    EXPECT_EQ(operations_touched(swap, p, DIA, shown), (QStringList{"A", "B"}));
    const EventList added = add_stabling(p, DIA, "B", stabling("s", "11:00:00", "12:00:00"));
    EXPECT_EQ(operations_touched(added, p, DIA, shown), QStringList{"B"});
    // A removed entry names its operation even though the train no longer does.
    const EventList excluded = exclude_train(p, DIA, row_pieces(p, DIA, "B")[1]);
    // The row of C is included because t2 still names C and is drawn there too.
    EXPECT_EQ(operations_touched(excluded, p, DIA, {"A", "B", "C"}), (QStringList{"C", "B"}));
    EXPECT_TRUE(operations_touched(excluded, p, DIA, {"A"}).isEmpty());
}

TEST(TimelineTrains, DeadheadRefusalsAndPlacement) {
    TramolaProject p = timeline_plan();
    add_timeline_train(p, "saved", "X", "06:00:00", "Y", "06:30:00");
    add_timeline_train(p, "blank", "X", "", "Y", "");
    // A train with this flag off is a placeholder. It gives the deadhead something to be placed in
    // front of.
    train(p, "blank").to_be_saved = false;
    p.stations.find("W").value().show_arrival_time = true;
    const QList<RouteStationEntry> seq = route_station_sequence(p, "R", OUT);
    ASSERT_EQ(seq.size(), 4);
    EXPECT_EQ(seq[1].display_name, "Y駅(本線)");
    EXPECT_EQ(seq[1].track_id, OptString("oY"));
    // The inbound sequence starts at the other end of the route and takes the inbound tracks.
    EXPECT_EQ(route_station_sequence(p, "R", "inbound")[0].track_id, OptString("iW"));

    // Builds a valid request apart from the stations and times given as arguments. The numbers
    // index the outbound sequence, so a later index lies further along the route.
    auto request = [&](int from, int to, const char* t0, const char* t1) {
        DeadheadRequest r;
        r.diagram_id = DIA;
        r.operation_id = "A";
        r.route_id = "R";
        r.direction = OUT;
        r.start = seq[from];
        r.end = seq[to];
        r.start_time = QString::fromLatin1(t0);
        r.end_time = QString::fromLatin1(t1);
        r.train_number = "回9";
        return r;
    };
    // The end must come after the start in the sequence; the same entry twice is refused as well.
    EXPECT_EQ(add_deadhead(p, request(1, 1, "10:00:00", "10:10:00")).refusal,
              DeadheadRefusal::StationOrder);
    EXPECT_EQ(add_deadhead(p, request(2, 1, "10:00:00", "10:10:00")).refusal,
              DeadheadRefusal::StationOrder);
    EXPECT_EQ(add_deadhead(p, request(0, 3, "10:10:00", "10:00:00")).refusal,
              DeadheadRefusal::TimeOrder);
    DeadheadRequest gone = request(0, 3, "10:00:00", "10:10:00");
    gone.route_id = "nope";
    EXPECT_EQ(add_deadhead(p, gone).refusal, DeadheadRefusal::NoRoute);

    // This refers to the live list, so the checks below see each edit, undo and redo without
    // fetching it again.
    const auto& order = p.routes.find("R")->second.container(DIA)->outbound_trains_order;
    EXPECT_EQ(order.size(), 2);
    HistoryManager history;
    // Equal times are allowed, and only an end before the start is refused. The resulting bar has
    // no length but is still part of the row.
    const DeadheadResult added = add_deadhead(p, request(0, 3, "10:00:00", "10:00:00"));
    ASSERT_EQ(added.refusal, DeadheadRefusal::None);
    history.push_events(added.events);
    EXPECT_EQ(order, (QStringList{"saved", added.train_id, "blank"}));
    EXPECT_EQ(added.train_id.size(), 16);
    const MasterTrain& m = p.routes.find("R")->second.outbound_trains.find(added.train_id)->second;
    EXPECT_EQ(m.stops[1].arrival_time, OptString("10:00:00"));
    EXPECT_EQ(m.stops[1].departure_time, std::nullopt); // W shows arrivals
    EXPECT_EQ(m.stops[0].departure_time, OptString("10:00:00"));
    EXPECT_EQ(op_ids(train(p, added.train_id)), QStringList{"A"});
    EXPECT_EQ(timeline_row(p, DIA, "A").trains.size(), 1);

    ASSERT_TRUE(history.undo(p));
    EXPECT_EQ(order, (QStringList{"saved", "blank"}));
    ASSERT_TRUE(history.redo(p));
    EXPECT_EQ(order, (QStringList{"saved", added.train_id, "blank"}));

    // A placeholder standing left of the saved trains does not draw the deadhead in front.
    add_timeline_train(p, "front", "X", "", "Y", "");
    train(p, "front").to_be_saved = false;
    // The list becomes front, saved, deadhead, blank. The next deadhead belongs behind the last
    // saved train, at index 3, and not in front of the first placeholder at index 0.
    auto& editable = p.routes.find("R").value().container(DIA)->outbound_trains_order;
    editable.move(editable.indexOf("front"), 0);
    const DeadheadResult later = add_deadhead(p, request(0, 3, "11:00:00", "11:10:00"));
    ASSERT_EQ(later.refusal, DeadheadRefusal::None);
    EXPECT_EQ(order, (QStringList{"front", "saved", added.train_id, later.train_id, "blank"}));

    // Junction: a station ending one segment and starting the next gives two entries.
    TramolaProject j = timeline_plan();
    Route& route = j.routes.find("R").value();
    route.line_segments[0].end_station = "Y";
    // Copied after the first segment was cut short at Y; both ends are then replaced, so the copy
    // runs from Y to W.
    LineSegment second = route.line_segments[0];
    second.segment_id = "s2";
    second.start_station = "Y";
    second.end_station = "W";
    route.line_segments.append(second);
    const QList<RouteStationEntry> jseq = route_station_sequence(j, "R", OUT);
    ASSERT_EQ(jseq.size(), 5);
    DeadheadRequest r = request(0, 1, "10:00:00", "10:05:00");
    // Both entries are station Y, once as the end of the first segment and once as the start of
    // the second. The request passes because the order is judged by the place in the sequence;
    // comparing station ids would refuse it.
    r.start = jseq[1];
    r.end = jseq[2];
    EXPECT_EQ(add_deadhead(j, r).refusal, DeadheadRefusal::None);
}

// A deadhead's stop takes the main track of the grid's stop position: the station's first
// entry on the line, also where the line lists the station again further on.
TEST(TimelineTrains, StationSequenceTracksAreThoseOfTheStopPositions) {
    TramolaProject p = timeline_plan({"X", "Y", "Z", "Y", "W"});
    // The second listing of Y gets tracks of its own, so that a lookup by list position would show
    // up as "oY2" or "iY2".
    LineStation& again = p.lines.find("L").value().station_list[3];
    again.outbound_main_track = "oY2";
    again.inbound_main_track = "iY2";
    for (const QString& direction : {OUT, QStringLiteral("inbound")}) {
        const QList<RouteStationEntry> seq = route_station_sequence(p, "R", direction);
        const QList<StopConfig> positions =
            route_stop_positions(p, p.routes.find("R")->second, direction);
        ASSERT_EQ(seq.size(), positions.size());
        for (qsizetype i = 0; i < seq.size(); ++i) {
            EXPECT_EQ(seq[i].station_id, positions[i].station_id);
            EXPECT_EQ(seq[i].track_id, positions[i].track_id);
        }
    }
    const QList<RouteStationEntry> seq = route_station_sequence(p, "R", OUT);
    ASSERT_EQ(seq.size(), 5);
    EXPECT_EQ(seq[3].display_name, "Y駅(本線)");
    EXPECT_EQ(seq[3].track_id, OptString("oY"));
    // Inbound, index 1 is the Y listed last, yet it has the track of the first listing too.
    EXPECT_EQ(route_station_sequence(p, "R", "inbound")[1].track_id, OptString("iY"));
}

TEST(TimelineTrains, CandidatesLimitOrderAndCouplingPosition) {
    TramolaProject p = timeline_plan();
    // Sixty unassigned trains leave at 10:00 to 10:59, more than the 50 that are returned. Those
    // with a number divisible by 7, from N0 to N56, start at Z, which makes nine.
    for (int i = 0; i < 60; ++i) {
        const QString t = QStringLiteral("%1:%2:00")
                              .arg(10 + i / 60, 2, 10, QLatin1Char('0'))
                              .arg(i % 60, 2, 10, QLatin1Char('0'));
        add_timeline_train(p, QStringLiteral("N%1").arg(i), i % 7 == 0 ? "Z" : "X", t, "Y", "");
    }
    // Four trains that the first query should pass over: one leaves a minute before its start, two
    // already have an operation and one is a placeholder.
    add_timeline_train(p, "early", "X", "09:59:00", "Y", "");
    add_timeline_train(p, "mine", "X", "11:00:00", "Y", "", {operation_entry("A")});
    add_timeline_train(p, "other", "X", "11:00:00", "Y", "", {operation_entry("B")});
    add_timeline_train(p, "hidden", "X", "11:00:00", "Y", "");
    train(p, "hidden").to_be_saved = false;

    CandidateQuery q;
    q.target_op_id = "A";
    q.start_m = 600;
    q.prev_last_station_id = QStringLiteral("Z");
    QList<TrainCandidate> found = train_candidates(p, DIA, q);
    ASSERT_EQ(found.size(), 50);
    EXPECT_EQ(found[0].train_id, "N0"); // starts where the previous train ended
    EXPECT_EQ(found[9].train_id, "N1"); // the nine Z trains come first
    EXPECT_EQ(found[0].first_time_hhmm, "10:00");
    // These trains have no arrival at their last stop, which is shown as dashes and does not
    // exclude them.
    EXPECT_EQ(found[0].last_time_hhmm, "--:--");
    for (const TrainCandidate& c : found)
        EXPECT_TRUE(c.train_id.startsWith('N')) << c.train_id.toStdString();

    // Spaces around the search text are ignored, and the text may match in part.
    q.text = " N5 ";
    EXPECT_EQ(train_candidates(p, DIA, q).size(), 11); // N5, N50..N59
    q.text = "oth";
    q.start_m = 660;
    EXPECT_TRUE(train_candidates(p, DIA, q).isEmpty());
    // Train "other" already runs for B, so it is offered only once assigned trains are asked for.
    q.include_assigned = true;
    found = train_candidates(p, DIA, q);
    ASSERT_EQ(found.size(), 1);

    HistoryManager history;
    // Position 0 puts A in front of the existing entry of B, which keeps its place behind it. Undo
    // must take away the new entry alone.
    history.push_events(assign_train(p, DIA, found[0], operation_entry("A", true), 0));
    EXPECT_EQ(op_ids(train(p, "other")), (QStringList{"A", "B"}));
    EXPECT_TRUE(train(p, "other").operations[0].formation_is_reversed);
    ASSERT_TRUE(history.undo(p));
    EXPECT_EQ(op_ids(train(p, "other")), QStringList{"B"});
}

} // namespace
