/*
 * Tests the timeline chart and its dialogs against a small plan, from the drawn items to the
 * project data and the undo history. The Fixture joins project, history, view and recorded
 * prompts. Some tests call the scene's handlers directly and need no window, others show the view
 * and send real mouse, menu and tooltip events to its viewport. Prompts are answered from a list
 * set before the action, since the question is asked while the action runs. A change redraws rows
 * with new items, so bars are looked up again after it.
 */
#include "../dialogs/editor_test_support.h"
#include "common/project_window.h"
#include "core/history_manager.h"
#include "timeline/timeline_dialogs.h"
#include "timeline/timeline_items.h"
#include "timeline/timeline_view.h"
#include "timeline_plan.h"
#include "timeline_test_support.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsSceneMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace tramola;
using namespace tramola::testing;

namespace {

const QString DIA = TIMELINE_DIAGRAM;
const QString OUT = QStringLiteral("outbound");

// The shared plan over X Y Z, with the train type "t" (回送, short 回, blue).
TramolaProject make_plan() {
    // The type is entered both in the map and in the order list. add_train() gives it to every
    // train, which is why tooltips begin with 回 and bars are blue.
    TramolaProject p = timeline_plan({"X", "Y", "Z"});
    TrainType type;
    type.train_type_id = "t";
    type.train_type_name = "回送";
    type.train_type_short_name = "回";
    type.main_color = "#0000ff";
    p.train_types.insert({"t", type});
    p.train_types_order = {"t"};
    return p;
}

// Changes only the project. A scene that is already drawn shows the train after refresh().
void add_train(TramolaProject& p, const QString& id, const QString& from, const QString& dep,
               const QString& to, const QString& arr, const QStringList& ops) {
    add_timeline_train(p, id, from, dep, to, arr, operation_entries(ops), QStringLiteral("t"));
}

// Row A holds 101 (07:00 to 08:00) and 102 (09:00 to 10:00); row B holds 101 again, coupled, and
// 201 (07:30 to 08:30), which overlaps it. The member order matters: the scene pointer is taken
// from the view, so the view comes first, and the view is destroyed before the history and the
// project it points to.
struct Fixture {
    TramolaProject project = make_plan();
    HistoryManager history;
    TimelineView view;
    TimelineScene* scene = view.scene();
    // While this object lives, questions and messages are recorded here and answered from
    // question_answers, so no message box waits for a user.
    FakePrompts prompts;

    explicit Fixture(ProjectWindow& window = no_project_window()) : view(window) {
        add_train(project, "101", "X", "07:00:00", "Y", "08:00:00", {"A", "B"});
        add_train(project, "102", "Z", "09:00:00", "X", "10:00:00", {"A"});
        add_train(project, "201", "X", "07:30:00", "Z", "08:30:00", {"B"});
        scene->set_history_manager(&history);
        view.resize(900, 300);
        // Comes last, because it draws the rows from the trains added above.
        view.update_timeline(&project, DIA, QStringLiteral("G"));
    }

    // Hands the scene a press on the item without going through the view, so it works while
    // nothing is on screen.
    void press(TimelineRectItem* item, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(Qt::LeftButton);
        event.setModifiers(mods);
        // rect() serves as a scene position, which is right as long as the item's pos() is (0, 0),
        // that is, while it is not being dragged.
        event.setScenePos(item->rect().center());
        scene->handle_item_mouse_press(item, &event);
    }
    // Continues a press() by `dy` scene pixels. A row is 70 high, so 70 is one row down, -70 one
    // row up and 35 half a row.
    void drag(double dy, QPointF from) {
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setScenePos(from + QPointF(0, dy));
        scene->drag_controller().handle_mouse_move(&move);
        // The release carries no position, so the row for the drop has to come from the move
        // before it.
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setButton(Qt::LeftButton);
        scene->drag_controller().handle_mouse_release(&release);
    }
    // On screen at 6:00, so that real mouse events reach the items.
    void show() {
        view.show();
        // In a helper, ASSERT leaves only this function; the calling test goes on after the
        // recorded failure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // With 2 pixels per minute, 700 is minute 350. A bar starting at 07:00 (x 840) then lies
        // 140 pixels from the left edge, and one ending at 10:30 (x 1260) still fits into the
        // view's 900 pixels.
        view.horizontalScrollBar()->setValue(700);
    }
    // The result depends on the scroll position, so points are to be taken after show().
    QPoint at(const QPointF& scene_pos) const { return view.mapFromScene(scene_pos); }
    // Finds the bar by operation and train, since a coupled train has one bar in each of its rows.
    // Returns null if the row has no such bar, which tests use to see that a bar has gone. Call it
    // again after a change instead of keeping the pointer.
    TrainTimelineItem* bar(const QString& op, const QString& train) {
        for (TrainTimelineItem* item : row_of<TrainTimelineItem>(scene, op))
            if (item->train.train_id == train)
                return item;
        return nullptr;
    }
    // Opens the context menu at the scene point and returns its entries; `choose` picks one.
    QStringList context_menu(const QPointF& scene_pos, int choose) {
        // The callback holds its own share of the list, so the list stays valid however late the
        // callback runs.
        auto entries = std::make_shared<QStringList>();
        // Has to be set up before the event is sent: the menu runs its own event loop, and
        // sendEvent() returns only after it has closed.
        when_open<QMenu>([entries, choose](QMenu& menu) {
            for (QAction* action : menu.actions())
                entries->append(action->text());
            // value() gives null for an index outside the menu, and then no entry is active.
            menu.setActiveAction(menu.actions().value(choose));
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        const QPoint p = at(scene_pos);
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, view.viewport()->mapToGlobal(p));
        QApplication::sendEvent(view.viewport(), &event);
        return *entries;
    }
    QString tooltip_at(const QPointF& scene_pos) {
        const QPoint p = at(scene_pos);
        QHelpEvent event(QEvent::ToolTip, p, view.viewport()->mapToGlobal(p));
        QApplication::sendEvent(view.viewport(), &event);
        // Not accepted: no tooltip shown (a shown one is being hidden).
        const QString text = event.isAccepted() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return text;
    }
    // Returns the operation identifiers in coupling order. The train must exist in the outbound
    // list of route R and each entry must have an identifier, as neither is checked. 102 is in
    // that list too, although it runs from Z to X.
    QStringList ops_of(const QString& train) {
        QStringList ids;
        for (const auto& a :
             project.routes.find("R")->second.diagram_train(DIA, OUT, train)->operations)
            ids.append(*a.operation_id);
        return ids;
    }
};

TEST(TimelineScene, DrawsBarsLabelsTooltipsAndGaps) {
    Fixture f;
    const auto bars = row_of<TrainTimelineItem>(f.scene, "A");
    ASSERT_EQ(bars.size(), 2);
    // 07:00 is minute 420, which at 2 pixels per minute is x 840; the hour's run is 120 wide.
    EXPECT_EQ(bars[0]->rect(), QRectF(420 * 2.0, 16, 120, 24));
    EXPECT_EQ(bars[0]->brush().color(), QColor("#0000ff"));
    // Numbers are escaped; the bar's own operation is bold.
    EXPECT_EQ(bars[0]->tool_tip_text(),
              "回 101<br><b>A&lt;1&gt;</b>+B&lt;1&gt;<br>X 07:00 → 08:00 Y");
    ASSERT_TRUE(bars[0]->station_label && bars[1]->station_label);
    // The first bar of a row has no predecessor to disagree with, so its initial is black.
    EXPECT_EQ(bars[0]->station_label->color, QColor(Qt::black));
    EXPECT_EQ(bars[1]->station_label->color, QColor(0xff, 0, 0)); // Y then Z
    const auto gaps = row_of<BlankSpaceItem>(f.scene, "A");
    // The gaps are before 101, between the two trains and after 102. The middle one runs from
    // 08:00 (480) to 09:00 (540).
    ASSERT_EQ(gaps.size(), 3);
    EXPECT_EQ(gaps[1]->start_m, 480);
    EXPECT_EQ(gaps[1]->end_m, 540);
    EXPECT_EQ(f.scene->sceneRect(), QRectF(0, 0, 4320, 140));

    QImage image(f.view.size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    f.view.render(&painter); // painting the selection pattern and hatches must not fail
}

TEST(TimelineScene, SelectionStaysInOneOperation) {
    Fixture f;
    const auto a = row_of<TrainTimelineItem>(f.scene, "A");
    const auto b = row_of<TrainTimelineItem>(f.scene, "B");
    f.press(a[0]);
    // The refused bar is not just left out: the selection made before is emptied as well.
    f.press(b[1], Qt::ControlModifier);
    EXPECT_TRUE(f.scene->selected_items().isEmpty());
    ASSERT_EQ(f.prompts.of_kind("information").size(), 1);
    EXPECT_EQ(f.prompts.calls[0].text, "複数の車両運用に跨って選択することはできません");

    f.press(a[0]);
    f.press(a[1], Qt::ShiftModifier);
    EXPECT_EQ(f.scene->selected_items().size(), 2);
    f.press(a[1]); // pressing a selected bar keeps the selection for a drag
    EXPECT_EQ(f.scene->selected_items().size(), 2);

    // The rubber band follows the same rule as Ctrl: bars from two rows leave nothing selected.
    f.scene->handle_rubber_band_selection({a[0], b[0]});
    EXPECT_TRUE(f.scene->selected_items().isEmpty());
}

TEST(TimelineScene, DragSwapsInOneStepAndUndoRedrawsOnlyTouchedRows) {
    Fixture f;
    // 102 (A, 09:00-10:00) dragged half a row changes nothing.
    auto a = row_of<TrainTimelineItem>(f.scene, "A");
    f.press(a[1]);
    f.drag(35, a[1]->rect().center());
    EXPECT_EQ(f.ops_of("102"), QStringList{"A"});
    EXPECT_EQ(f.history.undo_stack().size(), 0u);

    // 201 (B, 07:30) dragged up onto A overlaps 101, so the swap question comes; 101 already
    // sits in B as well (coupled) and is left as it is rather than assigned twice.
    auto b = row_of<TrainTimelineItem>(f.scene, "B");
    // Chosen by train, so the test does not depend on the order of the two overlapping bars.
    TrainTimelineItem* t201 = b[0]->train.train_id == "201" ? b[0] : b[1];
    f.press(t201);
    f.prompts.question_answers = {QMessageBox::Yes};
    f.drag(-70, t201->rect().center());
    EXPECT_EQ(f.ops_of("201"), QStringList{"A"});
    // A plain swap would give 101 to B a second time. Its list must stay A, B, without a
    // duplicate.
    EXPECT_EQ(f.ops_of("101"), (QStringList{"A", "B"}));
    EXPECT_EQ(f.prompts.of_kind("question").size(), 1);
    ASSERT_EQ(f.history.undo_stack().size(), 1u);

    // Undo redraws rows A and B; a third row stays. Here both are touched: the items change.
    QCoreApplication::processEvents();
    const auto before = row_of<TrainTimelineItem>(f.scene, "A");
    ASSERT_TRUE(f.history.undo(f.project));
    EXPECT_EQ(f.ops_of("201"), QStringList{"B"});
    EXPECT_EQ(row_of<TrainTimelineItem>(f.scene, "A").size(), 2);
    // The old items are deleted later, so their addresses are still taken here, and a different
    // pointer really means a redrawn bar.
    EXPECT_NE(row_of<TrainTimelineItem>(f.scene, "A").first(), before.first());
    ASSERT_TRUE(f.history.redo(f.project));
    // 101, 102 and 201 are all in A again after the redo.
    EXPECT_EQ(row_of<TrainTimelineItem>(f.scene, "A").size(), 3);
    QCoreApplication::processEvents(); // deferred deletion of the old items
}

// A train in A and B dragged from A onto B already names B: nothing is recorded and the
// project stays unmodified; a real move marks it.
TEST(TimelineScene, DragThatChangesNothingLeavesTheProjectUnmodified) {
    // Declared before the fixture, whose view refers to it, so that it outlives the view. It
    // counts the calls that mark the project as modified.
    FakeProjectWindow window;
    Fixture f(window);
    add_train(f.project, "301", "X", "12:00:00", "Y", "13:00:00", {"A", "B"});
    f.scene->refresh();

    // B already shows 301 at the same time. The train's own bar there must not count as a
    // conflict, so no question is expected either.
    f.press(f.bar("A", "301"));
    f.drag(70, f.bar("A", "301")->rect().center());
    EXPECT_EQ(f.ops_of("301"), (QStringList{"A", "B"}));
    EXPECT_TRUE(f.prompts.of_kind("question").isEmpty());
    EXPECT_EQ(f.history.undo_stack().size(), 0u);
    EXPECT_EQ(window.modified_calls, 0);
    EXPECT_TRUE(f.scene->selected_items().isEmpty());

    // From 09:00 to 10:00 row B is free, 201 ending at 08:30 and 301 starting at 12:00, so the
    // move goes through without a question.
    f.press(f.bar("A", "102"));
    f.drag(70, f.bar("A", "102")->rect().center());
    EXPECT_EQ(f.ops_of("102"), QStringList{"B"});
    EXPECT_EQ(f.history.undo_stack().size(), 1u);
    EXPECT_EQ(window.modified_calls, 1);
    QCoreApplication::processEvents();
}

TEST(TimelineScene, StablingUndoRedrawsOnlyItsRow) {
    Fixture f;
    // The stabling is put into the project at once, and the returned events are what the history
    // needs to take it back. The scene knows nothing of it until refresh().
    EventList events = add_stabling(f.project, DIA, "B", [] {
        TemporaryStabling s;
        s.stabled_location = "車庫";
        s.start_time = "12:00:00";
        s.end_time = "13:00:00";
        return s;
    }());
    f.history.push_events(events);
    f.scene->refresh();
    // Taken after the refresh, which may replace items; comparing these pointers after the undo
    // shows whether row A was left alone.
    const auto row_a = f.scene->row_items().value("A");
    ASSERT_EQ(row_of<TemporaryStablingItem>(f.scene, "B").size(), 1);
    ASSERT_TRUE(f.history.undo(f.project));
    EXPECT_EQ(f.scene->row_items().value("A"), row_a); // untouched row kept its items
    EXPECT_TRUE(row_of<TemporaryStablingItem>(f.scene, "B").isEmpty());
    QCoreApplication::processEvents();
}

TEST(TimelineScene, DeleteKeyExcludesAfterTheQuestion) {
    Fixture f;
    auto a = row_of<TrainTimelineItem>(f.scene, "A");
    f.press(a[0]);
    // Declining has to leave both the assignment and the selection as they were, so that the
    // second key press acts on the same bar.
    f.prompts.question_answers = {QMessageBox::No};
    QTest::keyClick(&f.view, Qt::Key_Delete);
    EXPECT_EQ(f.ops_of("101"), (QStringList{"A", "B"}));
    EXPECT_EQ(f.scene->selected_items().size(), 1);
    f.prompts.question_answers = {QMessageBox::Yes};
    QTest::keyClick(&f.view, Qt::Key_Delete);
    EXPECT_EQ(f.prompts.calls.last().text,
              "選択されている 1 件の列車・一時入庫を運用表から除外しますか？");
    // Only the assignment of the selected bar's row goes; the coupled train stays in B.
    EXPECT_EQ(f.ops_of("101"), QStringList{"B"});
    EXPECT_TRUE(f.scene->selected_items().isEmpty());
    QCoreApplication::processEvents();
}

TEST(TimelineView, ClicksSelectAndPressesBesideBarsClear) {
    Fixture f;
    f.show();
    TrainTimelineItem* t101 = f.bar("A", "101");
    TrainTimelineItem* t102 = f.bar("A", "102");
    QWidget* port = f.view.viewport();
    // On the number text, as anywhere on the bar.
    QTest::mouseClick(port, Qt::LeftButton, {}, f.at(t101->rect().topLeft() + QPointF(6, 12)));
    EXPECT_EQ(f.scene->selected_items(), QList<TimelineRectItem*>{t101});
    QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier, f.at(t102->rect().center()));
    EXPECT_EQ(f.scene->selected_items(), (QList<TimelineRectItem*>{t101, t102}));
    // Ctrl on a bar of B: refused, nothing stays selected.
    QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier,
                      f.at(f.bar("B", "201")->rect().center()));
    EXPECT_TRUE(f.scene->selected_items().isEmpty());
    EXPECT_EQ(f.prompts.texts({"information"}),
              QStringList{"情報|複数の車両運用に跨って選択することはできません"});
    // The scene's list and the bar's own flag are separate, and both have to be reset or the bar
    // would still look selected.
    EXPECT_FALSE(t101->is_timeline_selected());

    // The station initial under a bar is not the bar: a press there empties the selection.
    QTest::mouseClick(port, Qt::LeftButton, {}, f.at(t102->rect().center()));
    EXPECT_EQ(f.scene->selected_items(), QList<TimelineRectItem*>{t102});
    ASSERT_TRUE(t102->station_label);
    QTest::mouseClick(port, Qt::LeftButton, {}, f.at(t102->station_label->rect().center()));
    EXPECT_TRUE(f.scene->selected_items().isEmpty());
    EXPECT_FALSE(t102->is_timeline_selected());
}

TEST(TimelineView, DraggingABarAsksToSwapWithTheBusyRow) {
    Fixture f;
    // 202 runs in B from 09:30 to 10:30 and overlaps 102 (09:00 to 10:00). It is the only train of
    // B that does, so it alone changes places with 102.
    add_train(f.project, "202", "X", "09:30:00", "Y", "10:30:00", {"B"});
    f.scene->refresh();
    f.show();
    // Used for both drags. That works because the declined drag puts the bar back where it was.
    const QPoint from = f.at(f.bar("A", "102")->rect().center());
    auto drag_down = [&](int dy) {
        QTest::mousePress(f.view.viewport(), Qt::LeftButton, {}, from);
        // A short first move starts the drag before the pointer goes the full distance, as it
        // would with a real mouse.
        QTest::mouseMove(f.view.viewport(), from + QPoint(0, 10));
        QTest::mouseMove(f.view.viewport(), from + QPoint(0, dy));
        QTest::mouseRelease(f.view.viewport(), Qt::LeftButton, {}, from + QPoint(0, dy));
        QCoreApplication::processEvents();
    };
    f.prompts.question_answers = {QMessageBox::No};
    drag_down(70);
    ASSERT_EQ(f.prompts.of_kind("question").size(), 1);
    const PromptCall ask = f.prompts.of_kind("question").first();
    EXPECT_EQ(ask.title, "確認");
    EXPECT_EQ(ask.text, "移動先の運用には同じ時間に別の列車・一時入庫が登録されています。\n"
                        "移動元の運用と列車・一時入庫を入れ替えますか？");
    // With No as the default, pressing Enter does not swap anything.
    EXPECT_EQ(ask.default_button, QMessageBox::No);
    EXPECT_EQ(f.ops_of("102"), QStringList{"A"}); // declined: nothing moved
    ASSERT_TRUE(f.bar("A", "102"));
    EXPECT_EQ(f.bar("A", "102")->pos(), QPointF()); // and the bar is back in its row

    f.prompts.question_answers = {QMessageBox::Yes};
    drag_down(70);
    EXPECT_EQ(f.ops_of("102"), QStringList{"B"});
    EXPECT_EQ(f.ops_of("202"), QStringList{"A"});
    EXPECT_TRUE(f.bar("B", "102") && f.bar("A", "202"));
    // The swap touches two trains but is one entry in the history, so a single undo returns both.
    ASSERT_EQ(f.history.undo_stack().size(), 1u);
    ASSERT_TRUE(f.history.undo(f.project));
    EXPECT_EQ(f.ops_of("102"), QStringList{"A"});
    EXPECT_EQ(f.ops_of("202"), QStringList{"B"});
    EXPECT_TRUE(f.bar("A", "102") && f.bar("B", "202"));
    QCoreApplication::processEvents();
}

TEST(TimelineView, ContextMenusRunTheirEntries) {
    Fixture f;
    f.show();
    // A gap's menu empties the selection, then adds a stabling over the gap's span.
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {},
                      f.at(f.bar("A", "101")->rect().center()));
    const auto gaps = row_of<BlankSpaceItem>(f.scene, "A");
    ASSERT_EQ(gaps.size(), 3);
    ASSERT_EQ(gaps[1]->start_m, 480); // 08:00 to 09:00
    // Prepared before the menu is opened, because the chosen entry opens this dialog while the
    // menu event is still being handled. The times are left as the dialog proposes them.
    when_open<TemporaryStablingDialog>([](TemporaryStablingDialog& d) {
        d.location_edit()->setText("車庫<2>");
        d.accept();
    });
    EXPECT_EQ(
        f.context_menu(gaps[1]->rect().center(), 2),
        (QStringList{"ここへ列車を登録", "ここへ時刻表にない回送を追加", "ここへ一時入庫を追加"}));
    EXPECT_TRUE(f.scene->selected_items().isEmpty());
    // A reference into the project, so the same name shows the list with one stabling now and
    // empty after the deletion below.
    const auto& stablings =
        f.project.diagrams.find(DIA)->second.operations.find("A")->second.temporary_stabling_events;
    ASSERT_EQ(stablings.size(), 1);
    EXPECT_EQ(stablings[0].start_time, "08:00:00");
    EXPECT_EQ(stablings[0].end_time, "09:00:00");
    ASSERT_EQ(row_of<TemporaryStablingItem>(f.scene, "A").size(), 1);

    // The box's tooltip is plain text; the bar's rich, with the numbers escaped. The initial
    // under a bar has none.
    const TemporaryStablingItem* box = row_of<TemporaryStablingItem>(f.scene, "A").first();
    EXPECT_EQ(f.tooltip_at(box->rect().center()),
              "<p style='white-space:pre'>車庫&lt;2&gt;\n08:00 - 09:00</p>");
    EXPECT_EQ(f.tooltip_at(f.bar("A", "102")->rect().center()),
              "回 102<br><b>A&lt;1&gt;</b><br>Z 09:00 → 10:00 X");
    EXPECT_EQ(f.tooltip_at(f.bar("A", "102")->station_label->rect().center()), "");

    // The box's menu deletes it after the question.
    f.prompts.question_answers = {QMessageBox::Yes};
    EXPECT_EQ(f.context_menu(box->rect().center(), 1),
              (QStringList{"一時入庫の設定を変更", "この一時入庫を削除"}));
    // The question is plain text and shows the name with its angle brackets, whereas the tooltip
    // has them escaped.
    EXPECT_EQ(f.prompts.calls.last().text, "この一時入庫(車庫<2>)を削除しますか？");
    EXPECT_TRUE(stablings.isEmpty());
    EXPECT_TRUE(row_of<TemporaryStablingItem>(f.scene, "A").isEmpty());

    // A bar's menu excludes its train from that operation only.
    f.prompts.question_answers = {QMessageBox::Yes};
    // (Left of 201, which overlaps it.)
    EXPECT_EQ(f.context_menu(f.bar("B", "101")->rect().topLeft() + QPointF(10, 12), 0),
              QStringList{"この列車を除外"});
    EXPECT_EQ(f.ops_of("101"), QStringList{"A"});
    EXPECT_FALSE(f.bar("B", "101"));
    // Three steps: the stabling added, the stabling deleted and the train excluded. Selecting bars
    // and showing tooltips record nothing.
    EXPECT_EQ(f.history.undo_stack().size(), 3u);
    QCoreApplication::processEvents();
}

// What the bars draw themselves: the number on the bar, the initial under it (red where the
// chain of stations breaks) and the selection pattern.
TEST(TimelineView, BarsPaintTheirTextsAndSelection) {
    Fixture f;
    f.show();
    TrainTimelineItem* first = f.bar("B", "101");  // X to Y
    TrainTimelineItem* second = f.bar("B", "201"); // from X: the chain breaks after Y
    f.press(second);
    // The image has the size of the viewport, so a position from mapFromScene() is also a pixel
    // position in it.
    QImage image(f.view.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    f.view.viewport()->render(&image);
    // Counts the pixels in a scene rectangle for which `is` holds. The rectangle is cut to the
    // image first, since pixel() needs coordinates inside it.
    auto count = [&](const QRectF& scene_rect, auto&& is) {
        const QRect r = f.view.mapFromScene(scene_rect).boundingRect() & image.rect();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += is(QColor(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    // Text edges are blended with the background, so red and dark are ranges; the fill colours of
    // the pattern and the background are compared exactly.
    auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; };
    auto dark = [](const QColor& c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; };
    auto white = [](const QColor& c) { return c == QColor(Qt::white); };
    auto pattern = [](const QColor& c) { return c == QColor(0xee, 0xee, 0xee); };
    EXPECT_GT(count(first->station_label->rect(), dark), 0);
    EXPECT_EQ(count(first->station_label->rect(), red), 0);
    EXPECT_GT(count(second->station_label->rect(), red), 0);
    EXPECT_EQ(count(second->station_label->rect(), dark), 0);
    // The first bar's part left of the second, which overlaps it.
    const QRectF first_only =
        first->rect().adjusted(0, 0, second->rect().left() - first->rect().right() - 1, 0);
    // The bars start at x 840 and 900, so the rectangle runs from 840 to 899 and ends one pixel
    // before the selected bar, whose pattern would spoil the next count.
    EXPECT_GT(count(first_only, white), 0); // its number
    EXPECT_EQ(count(first_only, pattern), 0);
    EXPECT_GT(count(second->rect(), pattern), 0);
}

TEST(TimelineDialogs, MinuteBoxesCarryIntoTheHour) {
    struct Case {
        int h, m, step, want_h, want_m;
    };
    // A step past either end of the minutes moves the hour: 10:00 less one minute is 09:59. The
    // hour stops at 0 and 99 while the minutes still wrap, so 0:00 goes to 0:59 and 99:59 to
    // 99:00.
    for (const Case& c : QList<Case>{
             {10, 0, -1, 9, 59}, {10, 59, 1, 11, 0}, {0, 0, -1, 0, 59}, {99, 59, 1, 99, 0}}) {
        TemporaryStablingDialog dialog;
        dialog.start().set(c.h, c.m);
        dialog.start().minute->stepBy(c.step);
        EXPECT_EQ(dialog.start().hour->value(), c.want_h);
        EXPECT_EQ(dialog.start().minute->value(), c.want_m);
    }
    // Times handed to the constructor come back unchanged, which is how a gap's span reaches the
    // new stabling.
    TemporaryStablingDialog gap(nullptr, std::nullopt, QString("08:20:00"), QString("09:05:00"));
    EXPECT_EQ(gap.get_data().start_time, "08:20:00");
    EXPECT_EQ(gap.get_data().end_time, "09:05:00");
}

TEST(TimelineDialogs, DeadheadPreselectsAndRefuses) {
    TramolaProject p = make_plan();
    // Needed before try_accept(), so that the warning is recorded instead of waiting for a click.
    FakePrompts prompts;
    HistoryManager history;
    // The start is given in minutes: 605.5 is 10:05 and a half, and the half is dropped rather
    // than turned into seconds. 720 is 12:00.
    AddDeadheadDialog dialog(nullptr, &p, DIA, "A", 605.5, 720, &history);
    EXPECT_EQ(dialog.start().text(), "10:05:00");
    EXPECT_EQ(dialog.end().text(), "12:00:00");
    EXPECT_EQ(dialog.type_combo()->currentText(), "回送");
    EXPECT_EQ(dialog.start_station_combo()->currentText(), "X駅(本線)");
    EXPECT_EQ(dialog.end_station_combo()->currentText(), "Z駅(本線)");
    dialog.inbound_radio()->setChecked(true);
    dialog.end_station_combo()->setCurrentIndex(0);
    dialog.try_accept();
    ASSERT_EQ(prompts.of_kind("warning").size(), 1);
    EXPECT_EQ(prompts.calls[0].text, "始発駅と終着駅の位置関係が上りの並び順に一致しません");
    dialog.end_station_combo()->setCurrentIndex(2);
    // The same dialog is tried again after the warning. The history holds one step at the end, so
    // the refused try recorded nothing.
    dialog.try_accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(history.undo_stack().size(), 1u);
}

TEST(TimelineDialogs, TrainRegistrationAsksForTheCouplingPosition) {
    TramolaProject p = make_plan();
    // 301 leaves exactly at the requested minute 600 but belongs to B; 302 belongs to no operation
    // but leaves one minute too early.
    add_train(p, "301", "X", "10:00:00", "Y", "11:00:00", {"B"});
    add_train(p, "302", "X", "09:59:00", "Y", "11:00:00", {});
    HistoryManager history;
    AddTrainToOperationDialog dialog(nullptr, &p, DIA, "A", 600, std::nullopt, &history);
    // Both are missing, each for its own reason. The check box lifts only the first, so 301
    // appears and 302 stays out.
    EXPECT_EQ(dialog.candidate_list()->count(), 0);
    dialog.show_assigned_check()->setChecked(true);
    ASSERT_EQ(dialog.candidate_list()->count(), 1);
    EXPECT_TRUE(dialog.candidate_list()->item(0)->text().contains("301"));
    // Set before try_accept(), which blocks in the position dialog; the timer fires in that
    // dialog's event loop and clicks its first button.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* ask = qobject_cast<SelectCouplingPositionDialog*>(w))
                ask->findChildren<QPushButton*>().first()->click();
    });
    dialog.try_accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto& ops = p.routes.find("R")->second.diagram_train(DIA, OUT, "301")->operations;
    // B keeps the train, and A is added in front of it.
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops[0].operation_id, OptString("A")); // position 0: the front of the formation
}

} // namespace
