/*
 * Drives the timetable grid as a user would, with synthetic keys, clicks and context-menu events,
 * and checks the view together with its delegate, model and undo history. The fixture builds a
 * project of four trains, puts a real model behind a shown view and replaces the dialogs with
 * hooks that log their names in a shared list. Tests then read results in three places: the
 * model's trains, the depth of the undo stack, and the view's current cell, selection or pixels.
 * Where the view reacts through queued work, a test runs the event loop before it looks.
 */
#include "grid_fixture.h"

#include "core/history_manager.h"
#include "timetable/grid/delegate.h"
#include "timetable/grid/model.h"
#include "timetable/grid/view.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace tramola;
using namespace grid_fixture;

namespace {

// Declaration order matters here: the model keeps working on the project and history it is given
// by address, and members are destroyed in reverse, so the view goes first, then the model, then
// the data they use. Trains t0 to t3 fill columns 0 to 3, which makes column 4 the first blank one
// in the tests.
class GridView : public ::testing::Test {
protected:
    TramolaProject project = make_project();
    HistoryManager history;
    TimetableModel model{&project, &history};
    TimetableView view;
    QStringList calls;

    // The hooks are in place before the model is attached and the window shown, so no test can
    // reach a real dialog through the ones set here. A failed assertion at the end stops the test
    // body from running, since key handling depends on an active window.
    void SetUp() override {
        for (int i = 0; i < 4; ++i)
            add_train(project, QStringLiteral("t%1").arg(i),
                      {grid_fixture::stop("s1", "A", {}, QStringLiteral("10:0%1:00").arg(i))});
        // Every hook only records that it ran.
        TimetableActions& h = view.actions;
        // Starts from default hooks, so the ones not assigned below keep their default value.
        h = TimetableActions();
        h.pick_diagrams = [this](auto&&...) {
            calls << "diagrams";
            return false;
        };
        h.pick_operations = [this](auto&&...) { calls << "operations"; };
        // The outer optional says whether a choice was made, the inner one carries the value. Here
        // it comes back empty, while pick_track below returns a filled one whose "2" ends up as
        // the stop's track.
        h.pick_train_type = [this](auto&&...) {
            calls << "type";
            return std::optional<OptString>();
        };
        h.edit_subsequent_trains = [this](auto&&...) { calls << "subsequent"; };
        h.edit_note = [this](auto&&...) {
            calls << "note";
            return std::optional<QString>();
        };
        h.pick_track = [this](QWidget*, const Station& st, const OptString&, const QPoint&) {
            calls << "track:" + st.station_id;
            return std::optional<OptString>(QStringLiteral("2"));
        };
        view.setModel(&model);
        model.update_data(QStringLiteral("r"), QStringLiteral("wd"), QStringLiteral("outbound"));
        view.resize(900, 700);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    QModelIndex at(int row, int col) const { return model.index(row, col); }
    void key(Qt::Key k) { QTest::keyClick(&view, k); }
    // Looks for a visible line edit because a closed editor may stay a child of the viewport until
    // its deferred deletion runs. Returns null when no cell is being edited, so assert on it
    // before use.
    QLineEdit* editor() const {
        for (QLineEdit* e : view.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    bool editing() const { return editor() != nullptr; }
    // Gives a viewport position dx pixels from the cell's left edge at mid height, for clicks that
    // must land inside or outside the track box.
    QPoint point_in(const QModelIndex& ix, int dx) const {
        const QRect r = view.visualRect(ix);
        return QPoint(r.left() + dx, r.center().y());
    }
    // Opens the context menu on a cell and picks the entry with `text` (or none); returns
    // the texts of the menu's entries.
    QStringList context_menu(const QModelIndex& ix, const QString& text) {
        QStringList entries;
        // Stands in for showing the menu, which would otherwise wait for a user. It refers to
        // locals of this call, so it is meant only for the event sent below; a later call installs
        // its own.
        view.actions.run_menu = [&](QMenu& menu, const QPoint&) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* a : menu.actions()) {
                entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (a->menu())
                    for (QAction* s : a->menu()->actions()) {
                        // Submenu entries are flattened behind their parent with a ">" in front
                        // and a "*" when checked, so a checked 停車 is listed as ">停車*". The match
                        // uses the plain text, without these marks.
                        entries << QStringLiteral(">") + s->text() +
                                       (s->isChecked() ? QStringLiteral("*") : QString());
                        if (s->text() == text)
                            chosen = s;
                    }
                if (a->text() == text)
                    chosen = a;
            }
            return chosen;
        };
        const QPoint pos = view.visualRect(ix).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, view.viewport()->mapToGlobal(pos));
        // sendEvent delivers synchronously, so the menu has been built and the chosen action
        // handled before the entries are returned.
        QApplication::sendEvent(view.viewport(), &ev);
        return entries;
    }
};

} // namespace

// The second pass repeats the checks after a model refresh, which would expose heights that were
// set only once when the model was attached. The header and column sizes are read after two
// refreshes.
TEST_F(GridView, RowHeightsAlsoAfterARebuild) {
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(view.rowHeight(0), 24);
        EXPECT_EQ(view.rowHeight(5), 24);
        EXPECT_EQ(view.rowHeight(6), 48);
        EXPECT_EQ(view.rowHeight(ROW_C), 24);
        EXPECT_EQ(view.rowHeight(ROW_SUBSEQUENT), 72);
        EXPECT_EQ(view.rowHeight(ROW_NOTE), 96);
        model.refresh();
    }
    EXPECT_EQ(view.horizontalHeader()->height(), 12);
    EXPECT_EQ(view.columnWidth(0), 60);
}

// Enter has three outcomes: plain move down (row 0 to 1), move down into an open editor (row 6 to
// ROW_A), or stay and run the row's picker.
TEST_F(GridView, EnterMovesDownAndOpensPickersOnTheirRows) {
    view.setCurrentIndex(at(0, 0));
    key(Qt::Key_Return);
    EXPECT_EQ(view.currentIndex(), at(1, 0));
    EXPECT_FALSE(editing());

    view.setCurrentIndex(at(6, 0));
    key(Qt::Key_Enter);
    EXPECT_EQ(view.currentIndex(), at(ROW_A, 0));
    EXPECT_TRUE(editing());
    // Closes the editor so that the next key is handled by the view in its normal state.
    key(Qt::Key_Escape);

    view.setCurrentIndex(at(ROW_F, 0));
    key(Qt::Key_Return);
    EXPECT_EQ(view.currentIndex(), at(ROW_SUBSEQUENT, 0));
    EXPECT_FALSE(editing());

    for (const int row : {1, 2, 4, ROW_SUBSEQUENT, ROW_NOTE}) {
        view.setCurrentIndex(at(row, 1));
        key(Qt::Key_Return);
        EXPECT_EQ(view.currentIndex(), at(row, 1)) << row;
    }
    // The exact list also shows that merely arriving on row 1 or ROW_SUBSEQUENT above ran no
    // picker: only the five Enter presses in the loop are recorded, in row order.
    EXPECT_EQ(calls, QStringList({"diagrams", "operations", "type", "subsequent", "note"}));
}

// Follows one typed value from key press to the next open editor: "9" goes to the view and opens
// the editor, "30" goes to that editor, and Return turns "930" into 09:30:00.
TEST_F(GridView, TypedTimeCommitsAndTheEditorMovesOn) {
    const QModelIndex cell = at(ROW_B_ARR, 4); // the first blank column
    view.setCurrentIndex(cell);
    QTest::keyClick(&view, Qt::Key_9);
    ASSERT_TRUE(editing());
    ASSERT_TRUE(editor());
    QTest::keyClicks(editor(), QStringLiteral("30"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // The new stop and its undo step exist as soon as Return has been handled; the rebuild and the
    // reopened editor are checked only after the event loop has run.
    EXPECT_EQ(model.master_train(4)->stops.size(), 1);
    EXPECT_EQ(history.undo_stack().size(), 1u);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Four trains plus the one just created plus 20 blanks make 25.
    EXPECT_EQ(model.columnCount(), 25); // rebuilt: 20 blanks follow again
    EXPECT_EQ(view.currentIndex(), at(ROW_B_DEP, 4));
    EXPECT_TRUE(editing());
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->text(), "09:30:00"); // B's departure was filled from the arrival
    // Position 8 is the end of the eight characters "09:30:00", so further typing would be
    // appended.
    EXPECT_EQ(editor()->cursorPosition(), 8);
    EXPECT_EQ(editor()->geometry(), view.visualRect(at(ROW_B_DEP, 4)));
    QTest::keyClick(editor(), Qt::Key_Escape);

    // Rows whose values come from pickers open no editor, neither typed nor with F2.
    view.setCurrentIndex(at(4, 0));
    QTest::keyClicks(&view, QStringLiteral("a"));
    EXPECT_FALSE(editing());
    key(Qt::Key_F2);
    EXPECT_FALSE(editing());
}

// Asks the delegate directly, without the view's own edit handling. The caller owns what
// createEditor returns; the unique pointers delete the widgets before the viewport that is their
// parent goes away.
TEST_F(GridView, EditorsOfTypedCells) {
    auto* d = view.timetable_delegate();
    ASSERT_TRUE(d);
    QStyleOptionViewItem option;
    for (const int row : {1, 2, 4})
        EXPECT_EQ(d->createEditor(view.viewport(), option, at(row, 0)), nullptr) << row;
    std::unique_ptr<QWidget> w(d->createEditor(view.viewport(), option, at(ROW_C, 0)));
    auto* line = qobject_cast<QLineEdit*>(w.get());
    ASSERT_TRUE(line);
    // The left margin keeps the typed text clear of the track box; a station without the box, such
    // as A, gets no margin.
    EXPECT_EQ(line->textMargins().left(), TimetableDelegate::TRACK_BOX_WIDTH);
    EXPECT_EQ(line->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    std::unique_ptr<QWidget> plain(d->createEditor(view.viewport(), option, at(ROW_A, 0)));
    EXPECT_EQ(qobject_cast<QLineEdit*>(plain.get())->textMargins().left(), 0);
}

// Two clicks in the same cell differ only in x: 30 pixels in is past the box and runs nothing, 5
// pixels in runs the picker.
TEST_F(GridView, TrackBoxOpensTheTrackPickerOnlyInItsLeftEdge) {
    const QModelIndex c = at(ROW_C, 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point_in(c, 30));
    EXPECT_TRUE(calls.isEmpty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point_in(c, 5));
    EXPECT_EQ(calls, QStringList{"track:C"});
    // Index 2 is station C. The train started with a single stop at A, so choosing a track must
    // also have created the entry for C; the assertion guards the dereference that follows.
    ASSERT_TRUE(TimetableModel::stop_at(*model.master_train(0), 2));
    EXPECT_EQ(TimetableModel::stop_at(*model.master_train(0), 2)->track_id, "2");
    // Stations without track display, and footer cells, have no box.
    calls.clear();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point_in(at(ROW_A, 0), 5));
    EXPECT_TRUE(calls.isEmpty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point_in(at(ROW_NOTE, 0), 5));
    EXPECT_EQ(calls, QStringList{"note"});
}

// The selection is a block over rows 0 to 6 of two trains plus one time cell of train 1, and all
// of it must become a single undo step.
TEST_F(GridView, DeleteClearsTheSelectionAsOneStep) {
    QItemSelection sel(at(0, 0), at(6, 1));
    sel.select(at(ROW_A, 1), at(ROW_A, 1));
    view.selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without replacing the selection just made.
    view.selectionModel()->setCurrentIndex(at(0, 0), QItemSelectionModel::NoUpdate);
    key(Qt::Key_Delete);
    EXPECT_EQ(history.undo_stack().size(), 1u);
    EXPECT_EQ(model.master_train(0)->train_number, "");
    EXPECT_EQ(model.master_train(1)->train_number, "");
    // Train 1 loses its only stop because its ROW_A cell was selected; train 0 keeps its stop
    // because its own was not.
    EXPECT_TRUE(model.master_train(1)->stops.isEmpty());
    EXPECT_EQ(model.master_train(0)->stops.size(), 1);

    view.selectionModel()->select(at(ROW_E, 0), QItemSelectionModel::ClearAndSelect);
    key(Qt::Key_Delete);
    // ROW_E of train 0 holds nothing to clear, so Delete there must not add an empty undo step.
    EXPECT_EQ(history.undo_stack().size(), 1u);
}

// Moving section 3 to position 1 turns t0, t1, t2, t3 into t0, t3, t1, t2 in the model itself. The
// header must then show its sections in natural order again, or the move would count twice on
// screen.
TEST_F(GridView, HeaderDragMovesTheTrainAsOneStep) {
    const QStringList before = model.train_ids();
    // A QPointer becomes null if the old header is deleted. A raw pointer could compare equal to a
    // new header allocated at the same address and spoil the check below that the header was
    // replaced.
    QPointer<QHeaderView> header = view.horizontalHeader();
    header->moveSection(3, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.train_ids().mid(0, 4),
              QStringList({before[0], before[3], before[1], before[2]}));
    ASSERT_EQ(history.undo_stack().size(), 1u);
    EXPECT_TRUE(dynamic_cast<ReorderTrainsEvent*>(history.undo_stack().back()[0].get()));
    ASSERT_NE(view.horizontalHeader(), header.data());
    for (int i = 0; i < model.columnCount(); ++i)
        EXPECT_EQ(view.horizontalHeader()->visualIndex(i), i);

    // Dropping a header where it started does nothing.
    view.horizontalHeader()->moveSection(2, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(history.undo_stack().size(), 1u);

    ASSERT_TRUE(history.undo(project));
    // The old order is back without a refresh call from the test.
    EXPECT_EQ(model.train_ids().mid(0, 4), before.mid(0, 4));
}

// Checks both which entries appear for a row and which columns an action applies to. The
// right-clicked cell decides: inside the selection the whole selection is meant, otherwise that
// cell alone.
TEST_F(GridView, ContextMenuEntriesAndTargets) {
    QList<int> targets;
    QString side;
    view.actions.add_empty_trains = [&](TimetableModel&, const QList<int>& cols, const QString& s) {
        targets = cols;
        side = s;
    };
    const QStringList header_menu = context_menu(at(0, 2), QStringLiteral("右に列車を追加"));
    EXPECT_EQ(header_menu, QStringList({"左に列車を追加", "右に列車を追加", "この列車を複製",
                                        "条件を指定して列車を複製", "この列車を削除"}));
    EXPECT_EQ(targets, QList<int>{2});
    EXPECT_EQ(side, "right");

    view.selectionModel()->select(QItemSelection(at(ROW_A, 2), at(ROW_E, 4)),
                                  QItemSelectionModel::ClearAndSelect);
    const QStringList station_menu = context_menu(at(ROW_C, 3), QStringLiteral("左に列車を追加"));
    // The selection spans columns 2 to 4, so the blank column 4 is passed to the hook along with
    // the trains.
    EXPECT_EQ(targets, QList<int>({2, 3, 4}));
    EXPECT_EQ(side, "left");
    // The first five entries are the train entries seen above, so the comparison starts at index 5
    // with the separator.
    EXPECT_EQ(station_menu.mid(5), QStringList({"-", "客扱い情報", ">停車*", ">通過", ">運転停車",
                                                "この駅で列車を分割"}));

    // A stop type for a selection: one step per cell.
    view.selectionModel()->select(QItemSelection(at(ROW_C, 0), at(ROW_E, 0)),
                                  QItemSelectionModel::ClearAndSelect);
    context_menu(at(ROW_C, 0), QStringLiteral("通過"));
    // ROW_C to ROW_E covers four cells, and the stack was empty before because the add-trains hook
    // changes nothing.
    EXPECT_EQ(history.undo_stack().size(), 4u);
    EXPECT_EQ(model.data(at(ROW_E, 0), TimetableModel::StopTypeRole), 0);
    // Index 5 is the separator and 6 the submenu's title, so 7 and 8 are its first two choices;
    // the check mark has moved from 停車 to 通過.
    EXPECT_EQ(context_menu(at(ROW_C, 0), QString()).mid(7, 2), QStringList({">停車", ">通過*"}));

    // Outside the selection only the clicked cell counts.
    context_menu(at(ROW_E, 1), QStringLiteral("運転停車"));
    EXPECT_EQ(history.undo_stack().size(), 5u);
    EXPECT_EQ(model.data(at(ROW_E, 1), TimetableModel::StopTypeRole), -1);
}

// Sets up many cell states at once so that one grab runs the delegate through them. The image is
// only checked for existence; exact colours are tested separately.
TEST_F(GridView, PaintsEveryKindOfCell) {
    auto& r = project.routes[QStringLiteral("r")];
    auto& d = r.trains_by_diagram[QStringLiteral("wd")].outbound_trains[QStringLiteral("t0")];
    // Four links go on one train, the last to an id that the fixture never adds, so painting must
    // cope with a link whose train cannot be found.
    for (const char* id : {"t1", "t2", "t3", "gone"}) {
        SubsequentTrainLink link;
        link.route_id = QStringLiteral("r");
        link.train_id = QString::fromLatin1(id);
        d.subsequent_trains << link;
    }
    r.outbound_trains[QStringLiteral("t1")].train_type_id = QStringLiteral("local");
    project.stations[QStringLiteral("D")].is_major_station = true;
    project.stations[QStringLiteral("E")].is_signal_station = true;
    model.setData(at(ROW_C, 0), QStringLiteral("1005"));
    model.setData(at(ROW_C, 0), 0, TimetableModel::StopTypeRole);
    model.setData(at(ROW_E, 0), -1, TimetableModel::StopTypeRole);
    model.setData(at(ROW_C, 0), QStringLiteral("1"), TimetableModel::TrackIdRole);
    view.selectionModel()->select(at(ROW_B_ARR, 0), QItemSelectionModel::ClearAndSelect);
    const QImage image = view.grab().toImage();
    EXPECT_FALSE(image.isNull());
    // Neither B nor F was given a time. B, ahead of C whose time is set, shows "ﾚ"; F, beyond the
    // last station written, E, shows "・・".
    EXPECT_EQ(view.timetable_delegate()->_get_placeholder_symbol(at(ROW_B_ARR, 0)), "ﾚ");
    EXPECT_EQ(view.timetable_delegate()->_get_placeholder_symbol(at(ROW_F, 0)), "・・");
}

// A few pixels of what the delegate draws: the track box, the pass bar, the cell lines.
TEST_F(GridView, PaintedMarksAndLines) {
    model.setData(at(ROW_C, 0), QStringLiteral("1005"));
    model.setData(at(ROW_C, 0), 0, TimetableModel::StopTypeRole);
    // Moves the current cell to column 3 and drops the selection, so no highlight colours the
    // pixels sampled in column 0.
    view.setCurrentIndex(at(0, 3));
    view.clearSelection();
    const QImage image = view.viewport()->grab().toImage();
    // Offsets count from the cell's top left corner. The viewport alone was grabbed, so visualRect
    // coordinates fit the image without adding the header's height.
    auto pixel = [&](const QModelIndex& ix, int dx, int dy) {
        const QRect r = view.visualRect(ix);
        return QColor(image.pixel(r.left() + dx, r.top() + dy));
    };
    const QRect c = view.visualRect(at(ROW_C, 0));
    EXPECT_EQ(pixel(at(ROW_C, 0), 2, 2), QColor("#f7f7f7"));
    EXPECT_EQ(pixel(at(ROW_C, 0), 18, 2), QColor(Qt::gray));
    EXPECT_EQ(pixel(at(ROW_C, 0), 19, 2), QColor(Qt::gray));
    // Pins the right edge of the gray: it covers x 18 and 19 and has ended at x 20.
    EXPECT_NE(pixel(at(ROW_C, 0), 20, 2), QColor(Qt::gray));
    EXPECT_EQ(pixel(at(ROW_C, 0), c.width() - 1, c.height() / 2), QColor("#dddddd"));
    const QRect six = view.visualRect(at(6, 0));
    // The last pixel row of a cell carries its bottom line: darker under rows 6 and ROW_F, lighter
    // under row 5.
    EXPECT_EQ(pixel(at(6, 0), six.width() / 2, six.height() - 1), QColor("#999999"));
    EXPECT_EQ(pixel(at(5, 0), six.width() / 2, view.rowHeight(5) - 1), QColor("#dddddd"));
    EXPECT_EQ(pixel(at(ROW_F, 0), six.width() / 2, view.rowHeight(ROW_F) - 1), QColor("#999999"));
    // A station row other than the last has no bottom line.
    EXPECT_NE(pixel(at(ROW_E, 0), six.width() / 2, view.rowHeight(ROW_E) - 1), QColor("#dddddd"));
}

// The spaces around the search text are ignored, and the result is the column, or -1 for no match.
// A failed search leaves the current cell where it was.
TEST_F(GridView, TrainNumberSearchSelectsTheColumn) {
    EXPECT_EQ(view.find_train(QStringLiteral(" T2 ")), 2);
    EXPECT_EQ(view.currentIndex(), at(0, 2));
    EXPECT_EQ(view.find_train(QStringLiteral("nothing")), -1);
    EXPECT_EQ(view.currentIndex(), at(0, 2));
}

// Choosing a train type in a blank column rebuilds the grid; the current cell stays on that
// train, so what the user types next does not land in another train.
TEST_F(GridView, ARebuildKeepsTheCurrentCellOnItsTrain) {
    view.actions.pick_train_type = [](auto&&...) {
        return std::optional<OptString>(QStringLiteral("rapid"));
    };
    const QModelIndex type_cell = at(4, 4); // the first blank column
    // The spy must exist before the click, as it counts only resets emitted after its
    // construction.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(type_cell).center());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_GE(resets.count(), 1); // the blank column became a train: the grid was rebuilt
    // The new train's id is remembered so that the later check follows the train itself and not
    // just column 4.
    const QString chosen = model.train_ids()[4];
    ASSERT_EQ(model.master_train(4)->train_type_id, QStringLiteral("rapid"));
    EXPECT_EQ(view.currentIndex(), at(4, 4));
    view.actions.pick_train_type = {};
    QTest::keyClicks(&view, QStringLiteral("1030"));
    key(Qt::Key_Return);
    // The four original trains must still be T0 to T3; a current cell that had slipped to another
    // column would have let "1030" overwrite one of them.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(model.master_train(c)->train_number, QStringLiteral("T%1").arg(c));
    EXPECT_EQ(model.train_ids().indexOf(chosen), 4);
    EXPECT_EQ(view.currentIndex().column(), 4);
}

// Covers three kinds of rebuild: the train moves to another column, the train disappears, and the
// whole grid is switched to another direction.
TEST_F(GridView, ARebuildKeepsTheSelectionOnItsTrainsOrTheNearestCell) {
    view.setCurrentIndex(at(ROW_C, 2));
    view.selectionModel()->select(QItemSelection(at(ROW_A, 1), at(ROW_C, 2)),
                                  QItemSelectionModel::ClearAndSelect);
    // A train put in front of the others moves every column one to the right.
    add_train(project, QStringLiteral("first"), {});
    QStringList& order = project.routes[QStringLiteral("r")]
                             .trains_by_diagram[QStringLiteral("wd")]
                             .outbound_trains_order;
    order.move(order.size() - 1, 0);
    model.refresh();
    EXPECT_EQ(view.currentIndex(), at(ROW_C, 3));
    QModelIndexList selected = view.selectionModel()->selectedIndexes();
    // Model indexes sort by row and then column, so the first and last entries are the corners of
    // the selected block.
    std::sort(selected.begin(), selected.end());
    // Four rows, ROW_A to ROW_C with both B rows between them, times two trains give 8 cells, now
    // in columns 2 and 3.
    ASSERT_EQ(selected.size(), 8);
    EXPECT_EQ(selected.front(), at(ROW_A, 2));
    EXPECT_EQ(selected.back(), at(ROW_C, 3));

    // The current train gone: the same place, in the column that is there now.
    view.setCurrentIndex(at(ROW_NOTE, 4));
    // The order is now first, t0, t1, t2, t3, so index 4 is t3, the train holding the current
    // cell. Column 4 is a blank column afterwards.
    order.removeAt(4);
    model.refresh();
    EXPECT_EQ(view.currentIndex(), at(ROW_NOTE, 4));
    // Another route or direction is another grid: nothing is kept.
    model.update_data(QStringLiteral("r"), QStringLiteral("wd"), QStringLiteral("inbound"));
    EXPECT_FALSE(view.currentIndex().isValid());
}

// A text wider than its column keeps its start and ends in an ellipsis; the tooltip holds it.
TEST_F(GridView, TooWideTextIsElidedAtTheEndWithTheFullTextInTheTooltip) {
    // Writes the numbers straight into the trains, bypassing setData and the undo history, so the
    // viewport is told to repaint by hand.
    model.master_train(0)->train_number = QStringLiteral("103Mのコピー");
    model.master_train(1)->train_number = QStringLiteral("103M");
    view.viewport()->update();
    const QRect wide = view.visualRect(at(0, 0));
    QHelpEvent tip(QEvent::ToolTip, wide.center(), view.viewport()->mapToGlobal(wide.center()));
    QApplication::sendEvent(view.viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("103Mのコピー"));
    // Clears the first tip before asking about the narrow cell. The later check only rules out
    // "103M" as the tip and does not demand an empty one.
    QToolTip::hideText();
    QCoreApplication::processEvents();
    const QRect narrow = view.visualRect(at(0, 1));
    QHelpEvent plain(QEvent::ToolTip, narrow.center(),
                     view.viewport()->mapToGlobal(narrow.center()));
    QApplication::sendEvent(view.viewport(), &plain);
    EXPECT_NE(QToolTip::text(), QStringLiteral("103M"));

    // The start of the number is drawn: ink in the first pixels of the cell.
    const QImage image = view.viewport()->grab(wide).toImage();
    bool ink_at_start = false;
    // Samples only x 1 to 5 and leaves out two pixel rows at top and bottom. The limit of 128
    // counts dark text but not the cell lines, whose darker shade #999999 has a gray value of 153.
    for (int x = 1; x < 6 && !ink_at_start; ++x)
        for (int y = 2; y < image.height() - 2; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                ink_at_start = true;
    EXPECT_TRUE(ink_at_start);
    tramola::testing::save_shot(&view, QStringLiteral("elided"));
}

// What a repaint keeps (the texts' layouts, a column's records within one paint) never shows
// an old value: after edits and a rebuild the grid paints as a delegate that starts afresh.
TEST_F(GridView, RepaintsAfterEditsShowWhatAFreshDelegatePaints) {
    view.setCurrentIndex(QModelIndex());
    view.clearSelection();
    // This first paint gives the delegate something to keep, which the edits then make outdated.
    const QImage first = view.viewport()->grab().toImage();
    model.setData(at(ROW_C, 0), QStringLiteral("1005"));
    model.setData(at(0, 2), QStringLiteral("777M"));
    // This edit bypasses setData, so it depends on the refresh below, unlike the two edits before
    // it.
    model.master_train(1)->train_number = QStringLiteral("103Mのコピー");
    model.refresh();
    const QImage edited = view.viewport()->grab().toImage();
    // Guards the final comparison, which would prove little if the edits had not changed the
    // picture.
    EXPECT_NE(edited, first);
    // The view does not take ownership of a delegate set this way; the parent passed to the
    // constructor frees it.
    view.setItemDelegate(new TimetableDelegate(&view));
    EXPECT_EQ(edited, view.viewport()->grab().toImage());
}
