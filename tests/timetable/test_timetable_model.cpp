/*
 * Drives the grid's model by typing, clearing, moving and undoing, and compares cell texts, train
 * data and recorded steps. The model works directly on the project it is given and pushes each
 * accepted edit to the history as one list of events. A test therefore fills the project first and
 * then calls show(), which builds the rows, tops the columns up with placeholders and puts the
 * stops in order. An edit that makes a placeholder real changes the number of columns later, once
 * the event loop runs, while moves and membership changes rebuild at once.
 */
#include "grid_fixture.h"

#include "core/history_manager.h"
#include "qt_print.h"
#include "timetable/grid/model.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tramola;
using namespace grid_fixture;

namespace {

const QString OUT = QStringLiteral("outbound");
const QString IN = QStringLiteral("inbound");

// Members are built from top to bottom and destroyed the other way round. The model keeps working
// with the project and the history it gets by address, so both have to stand before it.
class Grid : public ::testing::Test {
protected:
    TramolaProject project = make_project();
    HistoryManager history;
    TimetableModel model{&project, &history};

    // To be called after the trains are added: trains put into the project later do not appear
    // until the grid is updated again.
    void show(const QString& direction = QStringLiteral("outbound")) {
        model.update_data(QStringLiteral("r"), QStringLiteral("wd"), direction);
    }
    // Returns what setData() says: false means that nothing was changed, and the tests then expect
    // no new step.
    bool type(int row, int col, const QVariant& text, int role = Qt::EditRole) {
        return model.setData(model.index(row, col), text, role);
    }
    QVariant cell(int row, int col, int role = Qt::DisplayRole) const {
        return model.data(model.index(row, col), role);
    }
    MasterTrain& master(int col) { return *model.master_train(col); }
    // idx counts the positions of full_stop_configs, not the entries of the train's stops. The
    // result is null where the train has no stop at that position.
    const Stop* stop(int col, int idx) { return TimetableModel::stop_at(master(col), idx); }
    // Needs at least one recorded step, since back() on an empty stack is undefined.
    const EventList& last_step() { return history.undo_stack().back(); }
    // Null when event i is of another type, so a bare EXPECT_TRUE on the result is a check of the
    // type.
    template <class E> const E* event(size_t i) {
        return dynamic_cast<const E*>(last_step().at(i).get());
    }
    // Counts from the right up to the first real train, so blanks standing between real trains are
    // left out.
    int blank_tail() const {
        int n = 0;
        const auto& ids = model.train_ids();
        for (qsizetype i = ids.size() - 1; i >= 0 && !model.diagram_train(int(i))->to_be_saved; --i)
            ++n;
        return n;
    }
    // Train "t" at column 0: A dep 10:00, B arr 10:04 dep 10:05, D arr 10:12.
    void add_reference(const QString& id = QStringLiteral("t"), OptString type = std::nullopt) {
        // C is passed over, so D is the third of the stops but has position 3 in the grid, counted
        // from 0.
        add_train(
            project, id,
            {grid_fixture::stop("s1", "A", {}, QStringLiteral("10:00:00")),
             grid_fixture::stop("s1", "B", QStringLiteral("10:04:00"), QStringLiteral("10:05:00")),
             grid_fixture::stop("s1", "D", QStringLiteral("10:12:00"), {})},
            type);
    }
};

OperationAssignment assignment(const char* id) {
    OperationAssignment a;
    a.operation_id = QString::fromLatin1(id);
    return a;
}

QStringList station_row_names(const TimetableModel& m) {
    QStringList out;
    for (const StationRow& r : m.station_rows)
        out << r.name;
    return out;
}

} // namespace

TEST_F(Grid, RowsFollowTheSegmentsInBothDirections) {
    show();
    EXPECT_EQ(station_row_names(model),
              QStringList({"青山 [発]", "坂下 [着]", "坂下 [発]", "千歳", "出島 [着]", "出島 [発]",
                           "江田", "深沢 [着]"}));
    // 7 attribute rows above, 8 station rows, and below them the note and the subsequent train.
    EXPECT_EQ(model.rowCount(), 17);
    // Positions, not rows: A, B, C, D on s1 and D, E, F on s2. B takes two rows for one position,
    // while D, where the segments meet, has two positions, 3 for its arrival row and 4 for its
    // departure row.
    ASSERT_EQ(model.full_stop_configs.size(), 7);
    EXPECT_EQ(model.full_stop_configs[3].segment_id, "s1");
    EXPECT_TRUE(model.full_stop_configs[3].is_segment_end);
    EXPECT_EQ(model.full_stop_configs[4].segment_id, "s2");
    EXPECT_TRUE(model.full_stop_configs[4].is_segment_start);
    EXPECT_EQ(model.full_stop_configs[0].track_id, "1");
    EXPECT_EQ(model.full_stop_configs[0].direction, OUT);
    EXPECT_EQ(model.station_rows[0].line_color, "#ff0000");
    EXPECT_EQ(model.station_rows[6].line_color, "#333333");
    EXPECT_EQ(model.headerData(ROW_NOTE, Qt::Vertical).toString(), "備考");
    EXPECT_EQ(model.headerData(ROW_SUBSEQUENT, Qt::Vertical).toString(), "連続する列車");

    show(IN);
    EXPECT_EQ(station_row_names(model),
              QStringList({"深沢 [発]", "江田", "出島 [着]", "出島 [発]", "千歳", "坂下 [着]",
                           "坂下 [発]", "青山 [着]"}));
    // Inbound the positions start at F, so the two halves of D change places: 2 lies on s2 and 3
    // on s1, and the default track is another one.
    EXPECT_EQ(model.full_stop_configs[0].direction, IN);
    EXPECT_EQ(model.full_stop_configs[0].track_id, "2");
    EXPECT_EQ(model.full_stop_configs[2].segment_id, "s2");
    EXPECT_EQ(model.full_stop_configs[3].segment_id, "s1");
}

TEST_F(Grid, BrokenSegmentAndMissingRouteGiveNoRows) {
    // A segment whose end cannot be resolved is left out as a whole, and the 8 rows of the other
    // two stay as they were.
    project.routes[QStringLiteral("r")].line_segments << line_segment("s3", "L2", "F", "X");
    show();
    EXPECT_EQ(model.station_rows.size(), 8);

    model.update_data(QStringLiteral("nope"), QStringLiteral("wd"), OUT);
    // Without a route the 7 attribute rows and the 2 rows at the bottom remain, with no columns,
    // so index(0, 0) is invalid and has no data.
    EXPECT_EQ(model.rowCount(), 9);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    model.update_data(QString(), QString(), OUT);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(Grid, PlaceholdersTopUpToTwenty) {
    for (int i = 0; i < 25; ++i)
        add_train(project, QStringLiteral("t%1").arg(i), {});
    show();
    // 25 real trains and 20 placeholders.
    EXPECT_EQ(model.columnCount(), 45);
    EXPECT_EQ(blank_tail(), 20);
    // Three placeholders already there count.
    auto& c = project.routes[QStringLiteral("r")].trains_by_diagram[QStringLiteral("wd")];
    // Keeps the 25 trains and 3 of the placeholders. Showing the grid adds 17, not 20, so repeated
    // updates do not pile up blank columns.
    c.outbound_trains_order = c.outbound_trains_order.mid(0, 28);
    show();
    EXPECT_EQ(model.columnCount(), 45);
    // Placeholder masters exist and name the grid's diagram.
    EXPECT_EQ(master(44)._diagram_ids, QStringList{"wd"});
    EXPECT_FALSE(model.diagram_train(44)->to_be_saved);
}

TEST_F(Grid, TimeEntryFillsTheStopByRowKind) {
    struct Case {
        int row;
        const char16_t* text;
        int stop_idx;
        const char* arrival;
        const char* departure;
    };
    // An arrival typed at B fills the departure too, a departure typed there stands alone. C has a
    // single row, so both take its time. At the ends of a segment only the side that is shown gets
    // one. Digits may be full width, "9:5" is 09:05, "12345" is 1:23:45, and hours past 24 are
    // kept.
    const Case cases[] = {
        {ROW_A, u"930", 0, nullptr, "09:30:00"},
        {ROW_B_ARR, u"930", 1, "09:30:00", "09:30:00"},
        {ROW_B_DEP, u"930", 1, nullptr, "09:30:00"},
        {ROW_C, u"９３０", 2, "09:30:00", "09:30:00"},
        {ROW_D_ARR, u"25:10", 3, "25:10:00", nullptr},
        {ROW_D_DEP, u"12345", 4, nullptr, "01:23:45"},
        {ROW_F, u"9:5", 6, "09:05:00", nullptr},
    };
    for (const Case& c : cases) {
        TramolaProject p = make_project();
        // No history is passed here: editing has to work without one.
        TimetableModel m(&p);
        m.update_data(QStringLiteral("r"), QStringLiteral("wd"), OUT);
        ASSERT_TRUE(m.setData(m.index(c.row, 0), QString::fromUtf16(c.text)));
        const Stop* s = TimetableModel::stop_at(*m.master_train(0), c.stop_idx);
        ASSERT_TRUE(s) << c.row;
        auto opt = [](const char* t) {
            return t ? OptString(QString::fromLatin1(t)) : OptString();
        };
        EXPECT_EQ(s->arrival_time, opt(c.arrival)) << c.row;
        EXPECT_EQ(s->departure_time, opt(c.departure)) << c.row;
        // From position 4 on the stops belong to the second segment.
        EXPECT_EQ(s->segment_id, c.stop_idx >= 4 ? "s2" : "s1");
    }
}

TEST_F(Grid, FirstTimeTurnsThePlaceholderIntoATrain) {
    show();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(type(ROW_A, 0, "930"));
    const Stop* s = stop(0, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->departure_time, "09:30:00");
    EXPECT_EQ(s->stop_type, 1);
    EXPECT_EQ(s->track_id, "1");
    ASSERT_EQ(history.undo_stack().size(), 1u);
    ASSERT_EQ(last_step().size(), 1u);
    // Though the stop is new, it is recorded as a change from a stop without times, not as an
    // addition. Undo therefore leaves that bare stop in place.
    const auto* e = event<ChangeTrainStopEvent>(0);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->old_stop.departure_time);
    EXPECT_EQ(e->new_stop.departure_time, "09:30:00");
    EXPECT_TRUE(model.diagram_train(0)->to_be_saved);
    // One notification for the whole column down to its last row: a new time can alter other cells
    // of the train, such as marks and derived values.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().column(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), model.rowCount() - 1);

    EXPECT_EQ(model.columnCount(), 20); // the rebuild waits for the event loop
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Runs the postponed rebuild: one real train and a fresh set of 20 placeholders make 21
    // columns.
    QCoreApplication::processEvents();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.columnCount(), 21);
    EXPECT_EQ(blank_tail(), 20);
    EXPECT_EQ(cell(ROW_A, 0), "09:30");
    EXPECT_EQ(cell(ROW_A, 0, Qt::EditRole), "09:30:00");

    // Typing into the third blank column makes the two to its left real as well.
    ASSERT_TRUE(type(ROW_C, 3, "1000"));
    // The placeholders must stay together at the right end, so a blank left of a real train cannot
    // remain one.
    EXPECT_TRUE(model.diagram_train(1)->to_be_saved);
    EXPECT_TRUE(model.diagram_train(2)->to_be_saved);
    EXPECT_TRUE(model.diagram_train(3)->to_be_saved);
    EXPECT_FALSE(model.diagram_train(4)->to_be_saved);
}

TEST_F(Grid, RetypingKeepsTrackAndInvalidTextClears) {
    show();
    ASSERT_TRUE(type(ROW_C, 0, "1000"));
    ASSERT_TRUE(type(ROW_C, 0, "2", TimetableModel::TrackIdRole));
    const size_t steps = history.undo_stack().size();
    // The time is already 10:00, so nothing is recorded and the chosen track 2 stays. A different
    // time, as typed next, puts the stop back on its default track.
    EXPECT_FALSE(type(ROW_C, 0, "10:00"));
    EXPECT_EQ(history.undo_stack().size(), steps);
    EXPECT_EQ(stop(0, 2)->track_id, "2");
    ASSERT_TRUE(type(ROW_C, 0, "1001"));
    EXPECT_EQ(stop(0, 2)->track_id, "1");

    // C shows one row: its arrival follows the visible time, also when cleared.
    EXPECT_EQ(stop(0, 2)->arrival_time, "10:01:00");
    ASSERT_TRUE(type(ROW_C, 0, "abc"));
    // Clearing by invalid text empties the times but keeps the stop itself.
    ASSERT_TRUE(stop(0, 2));
    EXPECT_FALSE(stop(0, 2)->departure_time);
    EXPECT_FALSE(stop(0, 2)->arrival_time);
    EXPECT_FALSE(type(ROW_E, 0, "abc")); // nothing to clear
}

TEST_F(Grid, AutoFillCopiesTheNearestTrainOfTheSameType) {
    add_reference(QStringLiteral("t"), QStringLiteral("local"));
    // Track and stop type at B are set apart from the defaults, so the test can tell copied values
    // from fresh ones.
    project.routes[QStringLiteral("r")].outbound_trains[QStringLiteral("t")].stops[1].track_id =
        QStringLiteral("2");
    project.routes[QStringLiteral("r")].outbound_trains[QStringLiteral("t")].stops[1].stop_type = 0;
    add_train(project, QStringLiteral("x"), {}, QStringLiteral("rapid"));
    show();
    model.set_auto_fill_enabled(true);
    ASSERT_TRUE(type(4, 2, "local"));
    // The reference leaves A at 10:00, so the difference is 30 minutes: B becomes 10:34 and 10:35,
    // D becomes 10:42. The reference has no stop at C, and none is made.
    ASSERT_TRUE(type(ROW_A, 2, "1030"));
    const MasterTrain& m = master(2);
    ASSERT_EQ(m.stops.size(), 3);
    EXPECT_EQ(m.stops[1].arrival_time, "10:34:00");
    EXPECT_EQ(m.stops[1].departure_time, "10:35:00");
    EXPECT_EQ(m.stops[1].track_id, "2");
    EXPECT_EQ(m.stops[1].stop_type, 0);
    EXPECT_EQ(m.stops[2].arrival_time, "10:42:00");
    EXPECT_EQ(m.stops[2].stop_idx, 3);
    // The typed stop and the filled ones form one step, so a single undo takes the whole fill
    // back.
    ASSERT_EQ(last_step().size(), 3u);
    EXPECT_TRUE(event<ChangeTrainStopEvent>(0));
    EXPECT_TRUE(event<AddTrainStopEvent>(1));
    EXPECT_TRUE(event<AddTrainStopEvent>(2));

    // A train of another type finds no reference: nothing is filled.
    ASSERT_TRUE(type(4, 3, "rapid"));
    ASSERT_TRUE(type(ROW_A, 3, "1100"));
    EXPECT_EQ(master(3).stops.size(), 1);
}

TEST_F(Grid, AutoFillMatchesTrainsWithoutType) {
    add_reference();
    show();
    model.set_auto_fill_enabled(true);
    ASSERT_TRUE(type(ROW_B_ARR, 1, "1014"));
    // The reference's arrival at B is the same member: the difference is ten minutes.
    EXPECT_EQ(master(1).stops.size(), 2);
    EXPECT_EQ(stop(1, 3)->arrival_time, "10:22:00");
}

// A stop the new train already has (here one that only carries a track) takes the times.
TEST_F(Grid, AutoFillUsesAStopAlreadyThere) {
    add_reference();
    show();
    model.set_auto_fill_enabled(true);
    // Choosing a track on an empty cell creates a stop at B without times.
    ASSERT_TRUE(type(ROW_B_DEP, 1, "2", TimetableModel::TrackIdRole));
    ASSERT_TRUE(type(ROW_A, 1, "1030"));
    const MasterTrain& m = master(1);
    ASSERT_EQ(m.stops.size(), 3);
    EXPECT_EQ(m.stops[1].track_id, "2");
    EXPECT_EQ(m.stops[1].arrival_time, "10:34:00");
    EXPECT_EQ(m.stops[1].departure_time, "10:35:00");
    EXPECT_EQ(m.stops[2].arrival_time, "10:42:00");
    ASSERT_EQ(last_step().size(), 3u);
    // The stop at B existed, so its event is a change; D had none and is added. Undo depends on
    // this difference to know whether to restore or to remove.
    EXPECT_TRUE(event<ChangeTrainStopEvent>(0));
    EXPECT_TRUE(event<ChangeTrainStopEvent>(1));
    EXPECT_TRUE(event<AddTrainStopEvent>(2));
}

TEST_F(Grid, ShiftOfLaterTimes) {
    add_reference();
    // "u": B has only its arrival.
    add_train(project, QStringLiteral("u"),
              {grid_fixture::stop("s1", "A", {}, QStringLiteral("10:00:00")),
               grid_fixture::stop("s1", "B", QStringLiteral("10:04:00"), {}),
               grid_fixture::stop("s1", "D", QStringLiteral("10:12:00"), {})});
    show();
    model.set_adjust_later_enabled(true);
    // The arrival moves from 10:04 to 10:06, so whatever follows moves by two minutes, beginning
    // with the departure of the same stop. The departure at A lies before and stays.
    ASSERT_TRUE(type(ROW_B_ARR, 0, "1006"));
    EXPECT_EQ(stop(0, 1)->departure_time, "10:07:00");
    EXPECT_EQ(stop(0, 3)->arrival_time, "10:14:00");
    EXPECT_EQ(stop(0, 0)->departure_time, "10:00:00");
    // B's arrival and departure share one event, D has the other.
    ASSERT_EQ(last_step().size(), 2u);

    // A departure filled by this very edit takes the new time, and is not moved again.
    ASSERT_TRUE(type(ROW_B_ARR, 1, "1006"));
    // Moving the filled departure as well would give 10:08. D had a time of its own before the
    // edit and moves from 10:12 to 10:14.
    EXPECT_EQ(stop(1, 1)->departure_time, "10:06:00");
    EXPECT_EQ(stop(1, 3)->arrival_time, "10:14:00");
}

TEST_F(Grid, ShiftStopsAtMidnightAndGrowsPastNinetyNineHours) {
    add_train(project, QStringLiteral("t"),
              {grid_fixture::stop("s1", "A", {}, QStringLiteral("01:00:00")),
               grid_fixture::stop("s1", "D", QStringLiteral("00:20:00"), {})});
    add_train(project, QStringLiteral("u"),
              {grid_fixture::stop("s1", "A", {}, QStringLiteral("99:00:00")),
               grid_fixture::stop("s1", "D", QStringLiteral("99:30:00"), {})});
    add_train(project, QStringLiteral("v"),
              {grid_fixture::stop("s1", "A", {}, QStringLiteral("10:00:00")),
               grid_fixture::stop("s1", "D", {}, {})});
    show();
    model.set_adjust_later_enabled(true);
    ASSERT_TRUE(type(ROW_A, 0, "0005"));
    // From 01:00 to 00:05 is 55 minutes back. 00:20 less 55 minutes would be negative, so the time
    // stops at 00:00:00.
    EXPECT_EQ(stop(0, 3)->arrival_time, "00:00:00");
    ASSERT_TRUE(type(ROW_A, 1, "99:59"));
    // From 99:00 to 99:59 is 59 minutes, and 99:30 plus 59 is 100:29. There is no upper limit, and
    // a time with three digits for its hours is shown with its seconds.
    EXPECT_EQ(stop(1, 3)->arrival_time, "100:29:00");
    EXPECT_EQ(cell(ROW_D_ARR, 1), "100:29:00");
    // One timed position only: nothing else moves.
    ASSERT_TRUE(type(ROW_A, 2, "1100"));
    EXPECT_FALSE(stop(2, 3)->arrival_time);
}

TEST_F(Grid, AttributeRowsAndTheirEvents) {
    add_train(project, QStringLiteral("t"), {});
    show();
    // The train number is kept as typed, leading blank included, unlike the car count below, which
    // is trimmed.
    ASSERT_TRUE(type(0, 0, " 123M"));
    EXPECT_EQ(master(0).train_number, " 123M");
    ASSERT_TRUE(event<ChangeTrainNumberEvent>(0));
    EXPECT_EQ(event<ChangeTrainNumberEvent>(0)->old_value, "T");

    EXPECT_FALSE(type(3, 0, "3.5"));
    EXPECT_FALSE(type(3, 0, "99999999999"));
    // 2 to the 40th has nothing but zeros in its low 32 bits, so cutting it down to an int would
    // silently store 0. It has to be refused like the text that is too large.
    EXPECT_FALSE(type(3, 0, QVariant(qlonglong(1) << 40)));
    ASSERT_TRUE(type(3, 0, "４"));
    EXPECT_EQ(model.diagram_train(0)->car_count, 4);
    EXPECT_EQ(event<ChangeTrainCarCountEvent>(0)->new_value, 4);
    EXPECT_EQ(event<ChangeTrainCarCountEvent>(0)->diagram_id, "wd");
    ASSERT_TRUE(type(3, 0, " -2 "));
    EXPECT_EQ(model.diagram_train(0)->car_count, -2);
    // Blank text unsets the count and is accepted, while text that is no whole number is refused
    // and leaves the value alone.
    ASSERT_TRUE(type(3, 0, " "));
    EXPECT_FALSE(model.diagram_train(0)->car_count);

    ASSERT_TRUE(type(5, 0, "12"));
    EXPECT_EQ(master(0).named_train_number, 12);
    EXPECT_EQ(cell(5, 0), "12号");
    EXPECT_TRUE(event<ChangeTrainNamedNumberEvent>(0));

    ASSERT_TRUE(type(4, 0, "local"));
    EXPECT_EQ(master(0).train_type_id, "local");
    EXPECT_TRUE(event<ChangeTrainTypeEvent>(0));
    // An invalid variant is the way to choose no type.
    ASSERT_TRUE(type(4, 0, QVariant()));
    EXPECT_FALSE(master(0).train_type_id);

    ASSERT_TRUE(type(6, 0, "東京"));
    EXPECT_EQ(model.diagram_train(0)->destination, "東京");
    // Empty text unsets the destination instead of storing an empty one, which lets the derived
    // destination show again.
    ASSERT_TRUE(type(6, 0, ""));
    EXPECT_FALSE(model.diagram_train(0)->destination);
    EXPECT_TRUE(event<ChangeTrainDestinationEvent>(0));

    ASSERT_TRUE(type(ROW_NOTE, 0, "メモ\n二行目"));
    EXPECT_EQ(master(0).note, "メモ\n二行目");
    EXPECT_TRUE(event<ChangeTrainNoteEvent>(0));
    EXPECT_FALSE(type(ROW_NOTE, 0, "メモ\n二行目"));

    // Rows 1, 2 and the subsequent row take no text, column 99 does not exist, 5 is no stop type,
    // and row 0 has no stop. None of these may leave a step behind.
    const size_t steps = history.undo_stack().size();
    EXPECT_FALSE(type(1, 0, "x"));
    EXPECT_FALSE(type(2, 0, "x"));
    EXPECT_FALSE(type(ROW_SUBSEQUENT, 0, "x"));
    EXPECT_FALSE(type(0, 99, "x"));
    EXPECT_FALSE(type(ROW_A, 0, 5, TimetableModel::StopTypeRole));
    EXPECT_FALSE(type(0, 0, 0, TimetableModel::StopTypeRole));
    EXPECT_EQ(history.undo_stack().size(), steps);
}

TEST_F(Grid, DerivedValuesBecomeExplicitWhenCommitted) {
    // The last stop is F, from which the grid derives the destination shown further down.
    add_train(project, QStringLiteral("t"),
              {grid_fixture::stop("s2", "F", QStringLiteral("11:00:00"), {})});
    auto& d = project.routes[QStringLiteral("r")]
                  .trains_by_diagram[QStringLiteral("wd")]
                  .outbound_trains[QStringLiteral("t")];
    d.operations = {assignment("op4"), assignment("op6")};
    show();
    EXPECT_EQ(cell(2, 0), "A1+A2");
    // The car count is the sum over the assigned operations, 4 and 6. Its darker grey tells a
    // derived value from an entered one.
    EXPECT_EQ(cell(3, 0), "10両");
    EXPECT_EQ(cell(3, 0, Qt::EditRole), "10");
    EXPECT_EQ(cell(3, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGray));
    // Committing the text unchanged still counts as an edit, because the train had no count of its
    // own. From here on the 10 is stored and no longer follows the operations.
    ASSERT_TRUE(type(3, 0, cell(3, 0, Qt::EditRole)));
    EXPECT_EQ(model.diagram_train(0)->car_count, 10);
    EXPECT_FALSE(cell(3, 0, Qt::ForegroundRole).isValid());

    EXPECT_EQ(cell(6, 0), "深沢");
    EXPECT_EQ(cell(6, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    ASSERT_TRUE(type(6, 0, cell(6, 0, Qt::EditRole)));
    EXPECT_EQ(model.diagram_train(0)->destination, "深沢");
    EXPECT_FALSE(cell(6, 0, Qt::ForegroundRole).isValid());

    // Operations without cars: no count at all.
    ASSERT_TRUE(type(3, 0, ""));
    project.diagrams[QStringLiteral("wd")].operations[QStringLiteral("op4")].car_count = 0;
    project.diagrams[QStringLiteral("wd")].operations[QStringLiteral("op6")].car_count = 0;
    // A sum of 0 is shown as nothing, not as "0両".
    EXPECT_EQ(cell(3, 0), "");
}

TEST_F(Grid, StopTypeChangesBothHalvesOfAJunction) {
    // D is the end of s1 and the start of s2, so a train running through has two stops there, at
    // positions 3 and 4. The train "u" has the second one only.
    add_train(project, QStringLiteral("t"),
              {grid_fixture::stop("s1", "D", QStringLiteral("10:00:00"), {}),
               grid_fixture::stop("s2", "D", {}, QStringLiteral("10:01:00"))});
    add_train(project, QStringLiteral("u"),
              {grid_fixture::stop("s2", "D", {}, QStringLiteral("10:01:00"), 0)});
    show();
    // Set on the arrival row, the type must reach the other half too, or one station would show
    // two different types.
    ASSERT_TRUE(type(ROW_D_ARR, 0, -1, TimetableModel::StopTypeRole));
    EXPECT_EQ(stop(0, 3)->stop_type, -1);
    EXPECT_EQ(stop(0, 4)->stop_type, -1);
    ASSERT_EQ(last_step().size(), 2u);
    EXPECT_EQ(event<ChangeTrainStopEvent>(0)->stop_idx, 3);
    EXPECT_EQ(event<ChangeTrainStopEvent>(1)->stop_idx, 4);
    EXPECT_FALSE(type(ROW_D_ARR, 0, -1, TimetableModel::StopTypeRole));

    // An empty cell gets a new stop; its neighbour's event is recorded even unchanged.
    ASSERT_TRUE(type(ROW_D_ARR, 1, 0, TimetableModel::StopTypeRole));
    ASSERT_EQ(last_step().size(), 2u);
    EXPECT_TRUE(event<AddTrainStopEvent>(0));
    // The neighbour's type was 0 already, so this event changes nothing; a reader of the steps
    // must not take each event for a difference.
    EXPECT_EQ(event<ChangeTrainStopEvent>(1)->old_stop.stop_type, 0);
    EXPECT_EQ(cell(ROW_D_DEP, 1, TimetableModel::StopTypeRole), 0);
    EXPECT_EQ(cell(ROW_D_DEP, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
}

TEST_F(Grid, TrackChoiceOnAnEmptyCellAddsABareStop) {
    show();
    // An invalid variant stands for no track. On an empty cell even that creates a stop, and it
    // keeps the track unset instead of taking the default one.
    ASSERT_TRUE(type(ROW_C, 0, QVariant(), TimetableModel::TrackIdRole));
    const Stop* s = stop(0, 2);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->track_id);
    EXPECT_FALSE(s->arrival_time);
    EXPECT_EQ(s->stop_type, 1);
    EXPECT_TRUE(event<AddTrainStopEvent>(0));
    // The same choice again finds the stop with its track unset already, so there is nothing to
    // change.
    EXPECT_FALSE(type(ROW_C, 0, QVariant(), TimetableModel::TrackIdRole));
    EXPECT_FALSE(type(0, 0, "1", TimetableModel::TrackIdRole));
}

TEST_F(Grid, MoveTrainConvertsBlanksLeftOfARealTrain) {
    for (int i = 0; i < 4; ++i)
        add_train(project, QStringLiteral("t%1").arg(i), {});
    show();
    const QStringList before = model.train_ids();
    QSignalSpy reordered(&model, &TimetableModel::trainsReordered);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Columns 0 to 3 are real, the rest blank. Train 0 goes to position 5 and the five columns in
    // between move left, so the blanks once at 4 and 5 now stand at 3 and 4, left of a real train.
    model.move_train(0, 5);
    const QStringList& after = model.train_ids();
    EXPECT_EQ(after.mid(0, 6),
              QStringList({before[1], before[2], before[3], before[4], before[5], before[0]}));
    EXPECT_TRUE(model.diagram_train(3)->to_be_saved);
    EXPECT_TRUE(model.diagram_train(4)->to_be_saved);
    // 4 trains and 2 converted blanks, topped up again to 20 placeholders.
    EXPECT_EQ(model.columnCount(), 26);
    EXPECT_EQ(blank_tail(), 20);
    EXPECT_EQ(reordered.count(), 1);
    // Order, conversion and new placeholders are announced by a single reset, at once and without
    // waiting for the event loop.
    EXPECT_EQ(reset.count(), 1);
    const auto* e = event<ReorderTrainsEvent>(0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->train_id, before[0]);
    // The step has to name the converted trains, or undo could not tell which ones to turn back
    // into placeholders.
    EXPECT_EQ(e->converted_train_ids, QStringList({before[4], before[5]}));

    // Undo puts it back and turns the two blanks into placeholders again.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(model.train_ids().mid(0, 6), before.mid(0, 6));
    EXPECT_EQ(reset.count(), 2);
    EXPECT_FALSE(model.diagram_train(4)->to_be_saved);

    // A blank column moved to the far left becomes a train; equal or bad positions do nothing.
    const QString blank = model.train_ids()[10];
    model.move_train(10, 0);
    EXPECT_EQ(model.train_ids()[0], blank);
    EXPECT_TRUE(model.diagram_train(0)->to_be_saved);
    const QStringList now = model.train_ids();
    // The same position, a negative source and a target one past the last column leave the order
    // as it is.
    model.move_train(3, 3);
    model.move_train(-1, 2);
    model.move_train(0, int(now.size()));
    EXPECT_EQ(model.train_ids(), now);
}

TEST_F(Grid, UndoAndRedoRefreshOnlyTheColumnsNamed) {
    add_reference();
    // A train of the other direction, which has no column while outbound trains are shown.
    add_train(project, QStringLiteral("in"), {}, {}, {"wd"}, IN);
    show();
    ASSERT_TRUE(type(ROW_A, 0, "1030"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(stop(0, 0)->departure_time, "10:00:00");
    // One changed column and no reset: undoing a time leaves the columns as they are, so a rebuild
    // would be needless work.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().column(), 0);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_TRUE(history.redo(project));
    EXPECT_EQ(stop(0, 0)->departure_time, "10:30:00");
    EXPECT_EQ(cell(ROW_A, 0), "10:30");
    EXPECT_EQ(changed.count(), 2);

    // The first time in a placeholder: undo leaves a stop without times in a real train.
    ASSERT_TRUE(type(ROW_C, 1, "1100"));
    // The rebuild left over from typing runs now; otherwise its reset could be counted as the
    // undo's.
    QCoreApplication::processEvents();
    reset.clear();
    ASSERT_TRUE(history.undo(project));
    ASSERT_TRUE(stop(1, 2));
    EXPECT_FALSE(stop(1, 2)->departure_time);
    EXPECT_TRUE(model.diagram_train(1)->to_be_saved);

    // A step of another direction's train refreshes nothing; temporary-stabling events are
    // skipped while the train they come with is refreshed.
    changed.clear();
    // push_events() records without applying, so the step is made up and its undo alone touches
    // the project.
    history.push_events({std::make_shared<ChangeTrainNumberEvent>("r", IN, "in", "a", "b")});
    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(changed.count(), 0);
    // The first event names no train of the grid, the second names the one in column 0; a refresh
    // that gave up at the first would miss it.
    history.push_events(
        {std::make_shared<AddTemporaryStablingEvent>("wd", "op4", 0, TemporaryStabling()),
         std::make_shared<ChangeTrainOperationEvent>(
             "r", OUT, "t", "wd", QList<OperationAssignment>(), QList<OperationAssignment>())});
    ASSERT_TRUE(history.undo(project));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().column(), 0);
    EXPECT_EQ(reset.count(), 0);
}

// Taking a train out of the grid's diagram, or putting it back, changes the columns: undo and
// redo rebuild the grid.
TEST_F(Grid, UndoOfADiagramMembershipRebuilds) {
    add_reference();
    add_reference(QStringLiteral("u"));
    show();
    const int columns = model.columnCount();
    auto& c = project.routes[QStringLiteral("r")].trains_by_diagram[QStringLiteral("wd")];
    // Copied before the erase below, which would leave a reference dangling; the event needs the
    // record to put the train back.
    const DiagramTrain record = c.outbound_trains.at(QStringLiteral("t"));
    c.outbound_trains.erase(QStringLiteral("t"));
    c.outbound_trains_order.removeAt(0);
    // The removal was done by hand above and is only recorded here, with position 0 so that undo
    // restores the train at the front.
    history.push_events({std::make_shared<RemoveTrainDiagramEvent>(
        QStringLiteral("r"), OUT, QStringLiteral("t"), QStringLiteral("wd"), 0, record)});
    model.refresh();
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.columnCount(), columns);
    EXPECT_EQ(model.train_ids()[0], "t");
    EXPECT_EQ(cell(0, 0), "T");
    ASSERT_TRUE(history.redo(project));
    EXPECT_EQ(reset.count(), 2);
    // With t gone again, the next train moves up into column 0.
    EXPECT_EQ(cell(0, 0), "U");
}

TEST_F(Grid, ClearCellsIsOneStep) {
    add_reference(QStringLiteral("t"), QStringLiteral("local"));
    add_reference(QStringLiteral("u"), QStringLiteral("local"));
    for (const char* id : {"t", "u"}) {
        auto& d = project.routes[QStringLiteral("r")]
                      .trains_by_diagram[QStringLiteral("wd")]
                      .outbound_trains[QString::fromLatin1(id)];
        d.car_count = 3;
        d.destination = QStringLiteral("終点");
        d.operations = {assignment("op4")};
        project.routes[QStringLiteral("r")]
            .outbound_trains[QString::fromLatin1(id)]
            .named_train_number = 5;
    }
    show();
    QModelIndexList cells;
    // Covers the upper rows of both trains, including row 1, the diagrams, which cannot be cleared
    // and must not stop the rest.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r <= 6; ++r)
            cells << model.index(r, c);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.clear_cells(cells));
    EXPECT_EQ(history.undo_stack().size(), 1u);
    // One notification for each train, not one for each of the 14 cells.
    EXPECT_EQ(changed.count(), 2);
    for (int c = 0; c < 2; ++c) {
        // The number becomes empty text while the type, count and destination become unset.
        EXPECT_EQ(master(c).train_number, "");
        EXPECT_FALSE(master(c).train_type_id);
        EXPECT_FALSE(master(c).named_train_number);
        EXPECT_TRUE(model.diagram_train(c)->operations.isEmpty());
        EXPECT_FALSE(model.diagram_train(c)->car_count);
        EXPECT_FALSE(model.diagram_train(c)->destination);
        EXPECT_EQ(master(c).stops.size(), 3); // the times stay
    }
    EXPECT_EQ(cell(1, 0), "平");
    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(master(1).train_number, "U");
    EXPECT_EQ(model.diagram_train(1)->operations.size(), 1);
    EXPECT_EQ(model.diagram_train(0)->car_count, 3);

    // Nothing to clear records nothing.
    EXPECT_FALSE(model.clear_cells({model.index(ROW_E, 0), model.index(1, 0)}));
    EXPECT_FALSE(history.can_undo());
}

TEST_F(Grid, ClearingTheOnlyTimeRemovesBareStops) {
    add_train(project, QStringLiteral("t"),
              {grid_fixture::stop("s1", "A", {}, QStringLiteral("10:00:00"))});
    show();
    ASSERT_TRUE(type(ROW_C, 0, "2", TimetableModel::TrackIdRole));
    ASSERT_EQ(master(0).stops.size(), 2);
    // A's time was the last one. A train without times keeps no stops, so the one at C, which
    // carries nothing but a track, goes as well.
    ASSERT_TRUE(model.clear_cells({model.index(ROW_A, 0)}));
    EXPECT_TRUE(master(0).stops.isEmpty());
    EXPECT_EQ(master(0).train_number, "T");
    ASSERT_EQ(last_step().size(), 2u);
    EXPECT_TRUE(event<RemoveTrainStopEvent>(0));
    EXPECT_TRUE(event<RemoveTrainStopEvent>(1));
    EXPECT_EQ(cell(ROW_A, 0), "");
    // One undo brings both stops back, the track at C included.
    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(cell(ROW_A, 0), "10:00");
    EXPECT_EQ(stop(0, 2)->track_id, "2");
}

TEST_F(Grid, DisplayTexts) {
    for (const char* id : {"d3", "d4", "d5", "d6"}) {
        Diagram d;
        d.diagram_id = QString::fromLatin1(id);
        // The last character of the id serves as the diagram's initial, 3 to 6, which the
        // shortened texts below are made of.
        d.diagram_initial = QString::fromLatin1(id).right(1);
        project.diagrams.insert({d.diagram_id, d});
        project.diagrams_order << d.diagram_id;
    }
    add_train(project, QStringLiteral("four"), {}, {}, {"wd", "hd", "d3", "d4"});
    add_train(project, QStringLiteral("five"), {}, {}, {"wd", "hd", "d3", "d4", "d5"});
    add_train(project, QStringLiteral("all"), {}, QStringLiteral("rapid"),
              {"wd", "hd", "d3", "d4", "d5", "d6"});
    // Its times run backwards twice, 09:59 after 10:00 and 10:20 after 10:30, and the stop at E is
    // one the train passes.
    add_train(
        project, QStringLiteral("late"),
        {grid_fixture::stop("s1", "C", {}, QStringLiteral("10:00:00")),
         grid_fixture::stop("s1", "D", QStringLiteral("09:59:00"), {}),
         grid_fixture::stop("s2", "E", QStringLiteral("10:30:00"), QStringLiteral("10:30:00"), 0),
         grid_fixture::stop("s2", "F", QStringLiteral("10:20:00"), {})},
        QStringLiteral("local"));
    project.train_types[QStringLiteral("rapid")].train_name = QStringLiteral("はやて");
    project.routes[QStringLiteral("r")]
        .trains_by_diagram[QStringLiteral("wd")]
        .outbound_trains[QStringLiteral("four")]
        .destination = QStringLiteral("一二三四五六七八九");
    project.routes[QStringLiteral("r")]
        .trains_by_diagram[QStringLiteral("wd")]
        .outbound_trains[QStringLiteral("five")]
        .subsequent_trains = {SubsequentTrainLink()};
    show();
    // Up to four initials are written out; of five the first three are followed by two dots. A
    // train that runs in all six diagrams is shown as daily.
    EXPECT_EQ(cell(1, 0), "平休34");
    EXPECT_EQ(cell(1, 1), "平休3..");
    EXPECT_EQ(cell(1, 2), "(毎日)");
    EXPECT_EQ(cell(6, 0), "一二三四五六七八..");
    // Only the display is cut after eight characters. An editor gets the full text, or committing
    // it would lose the end.
    EXPECT_EQ(cell(6, 0, Qt::EditRole), "一二三四五六七八九");
    // A link to a subsequent train takes the place of a destination in the display, in grey as it
    // is not an entered one.
    EXPECT_EQ(cell(6, 1), "(連続)");
    EXPECT_EQ(cell(6, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_EQ(cell(4, 2), "快速 はやて");
    EXPECT_EQ(cell(4, 3), "普");
    EXPECT_EQ(cell(0, 3, Qt::ForegroundRole).value<QColor>(), QColor("#0000ff"));
    EXPECT_EQ(cell(ROW_A, 3, Qt::BackgroundRole).value<QBrush>().color(), QColor("#eeeeff"));
    EXPECT_FALSE(cell(ROW_A, 0, Qt::BackgroundRole).isValid());
    // A time earlier than the nearest timed row above is red; a passing stop is grey.
    EXPECT_EQ(cell(ROW_D_ARR, 3, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(cell(ROW_C, 3, Qt::ForegroundRole).isValid());
    EXPECT_EQ(cell(ROW_E, 3, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    // Compared with 10:30 at E: a passing stop's time counts as the nearest one above.
    EXPECT_EQ(cell(ROW_F, 3, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(cell(ROW_A, 3, TimetableModel::StopTypeRole), QVariant());
    EXPECT_EQ(cell(ROW_E, 3, TimetableModel::StopTypeRole), 0);
    EXPECT_EQ(cell(ROW_NOTE, 3, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignTop));
    EXPECT_EQ(cell(ROW_C, 3, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(cell(ROW_SUBSEQUENT, 3).isValid());

    EXPECT_EQ(model.flags(model.index(2, 0)), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The note takes text through setData(), but its cell offers no editing in place.
    EXPECT_EQ(model.flags(model.index(ROW_NOTE, 0)), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    EXPECT_TRUE(model.flags(model.index(ROW_C, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsEnabled);

    // The search is trimmed, and " F " finds the numbers of "four" and "five". Blank text finds
    // nothing, though every number contains the empty string.
    EXPECT_EQ(model.matching_train_columns(QStringLiteral(" F ")), QList<int>({0, 1}));
    EXPECT_TRUE(model.matching_train_columns(QStringLiteral(" ")).isEmpty());
}

TEST_F(Grid, SingleDiagramMeansEveryDay) {
    project.diagrams.erase(QStringLiteral("hd"));
    project.diagrams_order = QStringList{"wd"};
    show();
    // The column is a placeholder, which runs in the one diagram left and so in all of them.
    EXPECT_EQ(cell(1, 0), "(毎日)");
}

TEST_F(Grid, PlaceholderMarks) {
    project.lines.insert({QStringLiteral("L3"), line(QStringLiteral("L3"), {}, {"F", "G", "H"})});
    for (const auto& [id, name] : {std::pair{"G", "元町"}, std::pair{"H", "本郷"}}) {
        Station s = station(QString::fromLatin1(id), QString::fromUtf8(name));
        project.stations.insert({s.station_id, s});
    }
    project.routes[QStringLiteral("r")].line_segments << line_segment("s3", "L3", "F", "H");
    // Rows: 7 A, 8/9 B, 10 C, 11/12 D, 13 E, 14 F [着], 15 F [発], 16 G, 17 H [着].
    add_train(project, QStringLiteral("t"),
              {grid_fixture::stop("s1", "B", {}, QStringLiteral("10:00:00")),
               grid_fixture::stop("s3", "G", {}, QStringLiteral("11:00:00"))});
    show();
    auto mark = [&](int row, int col) { return model.placeholder_symbol(model.index(row, col)); };
    EXPECT_EQ(mark(7, 0), "・・");
    EXPECT_EQ(mark(9, 0), "・・");
    // C and the arrival at D lie behind the first stop on a segment the train uses, so they are
    // marked as passed. Rows before the first stop get dots.
    EXPECT_EQ(mark(10, 0), "ﾚ");
    EXPECT_EQ(mark(11, 0), "ﾚ");
    // Rows 12 to 14 belong to s2, where the train has no stop at all, so they are marked as
    // another way taken.
    EXPECT_EQ(mark(12, 0), "| |");
    EXPECT_EQ(mark(13, 0), "| |");
    EXPECT_EQ(mark(14, 0), "| |");
    // F again, but its departure row belongs to s3, which the train does use, before its stop at
    // G.
    EXPECT_EQ(mark(15, 0), "ﾚ");
    EXPECT_EQ(mark(16, 0), "・・");
    EXPECT_EQ(mark(17, 0), "・・");
    // A train without any stop has no run to pass through, so its cells get dots.
    EXPECT_EQ(mark(10, 1), "・・");
    EXPECT_EQ(mark(0, 0), "");
}

TEST_F(Grid, NormalizingPlacesAndTrimsStops) {
    // Three disorders at once: a segment the route does not have, D before C, and an arrival that
    // is empty text instead of unset.
    add_train(
        project, QStringLiteral("t"),
        {grid_fixture::stop("gone", "A", {}, QStringLiteral("09:00:00")),
         grid_fixture::stop("s1", "D", QStringLiteral("10:00:00"), QStringLiteral("10:00:00")),
         grid_fixture::stop("s1", "C", QStringLiteral(""), QStringLiteral("09:50:00"))});
    show();
    const MasterTrain& m = master(0);
    // The stop on the unknown segment is dropped and the other two are put in the order of the
    // positions.
    ASSERT_EQ(m.stops.size(), 2);
    EXPECT_EQ(m.stops[0].station_id, "C");
    EXPECT_FALSE(m.stops[0].arrival_time);
    EXPECT_EQ(m.stops[1].stop_idx, 3);
    EXPECT_EQ(m.stops[1].arrival_time, "10:00:00");
    // D is the end of s1, where no departure is shown, so the stored one is removed; otherwise a
    // time nobody can see would stay in the data.
    EXPECT_FALSE(m.stops[1].departure_time);
    EXPECT_EQ(cell(ROW_D_ARR, 0), "10:00");

    // The last stop removed elsewhere: an empty map, nothing of it shows.
    master(0).stops.clear();
    // Needed because the stops were changed past the model: this call makes the train's map of
    // stops match them again.
    model._normalize_train_stops(master(0));
    ASSERT_TRUE(master(0)._stop_map);
    EXPECT_TRUE(master(0)._stop_map->isEmpty());
    EXPECT_EQ(cell(ROW_D_ARR, 0), "");
}

TEST_F(Grid, SavedFileHoldsOnlyRealTrains) {
    show();
    // Typing into the third column makes the two blanks left of it real, hence three trains in the
    // file.
    ASSERT_TRUE(type(ROW_A, 2, "930"));
    // The rebuild adds new placeholders first, so that the file is written while there are some to
    // leave out.
    QCoreApplication::processEvents();
    const Json file = project.to_dict();
    const Json& route = file["entities"]["routes"][0];
    EXPECT_EQ(route["outbound_trains"].size(), 3u);
    EXPECT_EQ(route["trains_by_diagram"]["wd"]["outbound_trains"].size(), 3u);
}
