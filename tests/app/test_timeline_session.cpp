// A session on the timeline as a user has it: trains registered and dragged between two
// operations, a deadhead and a stabling added, each undone and redone from the window, then
// saved and reopened. Screenshots of the page go to TRAMOLA_SHOTS when it is set.
#include "app_test_support.h"
#include "timeline_test_support.h"

#include "timeline/operations_page.h"
#include "timeline/timeline_dialogs.h"
#include "timeline/timeline_items.h"
#include "timeline/timeline_view.h"

#include <QGraphicsSceneMouseEvent>
#include <QLineEdit>
#include <QTabBar>

using namespace tramola;
using namespace tramola::testing;

namespace {

// Puts o1 and o2 into group g of the weekday diagram, which the project must already have. It
// writes straight to the project, past the window, so a caller refreshes the pages afterwards.
void add_group(MainWindow& window) {
    Diagram& d = window.project.diagrams.find("weekday").value();
    OperationGroup g;
    g.operation_group_id = "g";
    g.operation_group_name = "普通";
    for (const char* id : {"o1", "o2"}) {
        VehicleOperation op;
        op.operation_number = QString::fromLatin1(id).toUpper();
        op.car_count = 4;
        d.operations.insert({QString::fromLatin1(id), op});
        g.operations.append(QString::fromLatin1(id));
    }
    d.operation_groups.insert({"g", g});
    // Assigned, not appended, so a second call on the reopened project does not list the group
    // twice.
    d.operation_groups_order = {"g"};
}

} // namespace

TEST_F(WindowTest, TimelineSessionSurvivesUndoRedoSaveAndReopen) {
    FakePrompts prompts;
    // The session saves over this path, so it works on a copy of the fixture.
    const QString path = copy_fixture("graph_small.tramola");
    auto window = start_window(path);
    add_group(*window);
    window->resize(1500, 800);
    window->show();
    window->direction_tab_bar()->setCurrentIndex(3);
    window->refresh_pages();
    TimelineScene* scene = window->operations_page()->timeline_view()->scene();
    ASSERT_EQ(scene->shown_operation_ids(), (QStringList{"o1", "o2"}));

    // Two trains registered into o1 from its gap.
    for (int i = 0; i < 2; ++i) {
        // The answer is set up before add_train_in_gap opens the dialog. It accepts whatever the
        // untouched dialog offers, so no train is named here.
        when_open<AddTrainToOperationDialog>([](AddTrainToOperationDialog& d) { d.try_accept(); });
        // Read again on each pass, because the train registered in the first pass changes the
        // row's gaps.
        const auto gaps = row_of<BlankSpaceItem>(scene, "o1");
        ASSERT_FALSE(gaps.isEmpty());
        scene->add_train_in_gap("o1", gaps.last()->start_m);
    }
    ASSERT_EQ(row_of<TrainTimelineItem>(scene, "o1").size(), 2);
    EXPECT_TRUE(window->is_modified);

    // The first dragged one row down to o2.
    TrainTimelineItem* bar = row_of<TrainTimelineItem>(scene, "o1").first();
    // The events are built by hand: the press goes to the scene with its bar, the move and the
    // release straight to the drag controller. The release is given no position, so the target row
    // is the one set by the move.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setScenePos(bar->rect().center());
    scene->handle_item_mouse_press(bar, &press);
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    // Only y changes, which aims the bar at the other operation's row and not at another place
    // along its own.
    move.setScenePos(bar->rect().center() + QPointF(0, 72));
    scene->drag_controller().handle_mouse_move(&move);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    scene->drag_controller().handle_mouse_release(&release);
    // Queued work runs before the rows are counted. From here on items are looked up anew and bar
    // is no longer used.
    QApplication::processEvents();
    ASSERT_EQ(row_of<TrainTimelineItem>(scene, "o1").size(), 1);
    ASSERT_EQ(row_of<TrainTimelineItem>(scene, "o2").size(), 1);

    // A deadhead in o2's last gap and a stabling in o1's.
    when_open<AddDeadheadDialog>([](AddDeadheadDialog& d) {
        d.number_edit()->setText("回1");
        d.try_accept();
    });
    // The pointer serves only to read start_m for the arguments, which are evaluated before the
    // call edits the row.
    const BlankSpaceItem* gap2 = row_of<BlankSpaceItem>(scene, "o2").last();
    scene->add_deadhead_in_gap("o2", gap2->start_m, gap2->start_m + 30);
    ASSERT_EQ(row_of<TrainTimelineItem>(scene, "o2").size(), 2);
    when_open<TemporaryStablingDialog>([](TemporaryStablingDialog& d) {
        d.location_edit()->setText("車庫");
        d.accept();
    });
    const BlankSpaceItem* gap1 = row_of<BlankSpaceItem>(scene, "o1").last();
    scene->add_stabling_in_gap("o1", gap1->start_m, gap1->start_m + 60);
    ASSERT_EQ(row_of<TemporaryStablingItem>(scene, "o1").size(), 1);
    QApplication::processEvents();
    save_shot(window->operations_page(), QStringLiteral("timeline_edited"));

    // Each step undone and redone from the window.
    auto counts = [&] {
        return QList<qsizetype>{row_of<TrainTimelineItem>(scene, "o1").size(),
                                row_of<TrainTimelineItem>(scene, "o2").size(),
                                row_of<TemporaryStablingItem>(scene, "o1").size()};
    };
    // Index 0 is the state after both registrations, so three undos lead back to it and the
    // registrations themselves stay. For i = 3 the stabling is undone: {1, 2, 1} becomes {1, 2,
    // 0}, which is states[2].
    const QList<QList<qsizetype>> states = {
        {2, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 2, 1}}; // after registration, drag, deadhead, stabling
    for (int i = 3; i >= 1; --i) {
        window->undo_action()->trigger();
        QApplication::processEvents();
        EXPECT_EQ(counts(), states[i - 1]) << "undo to " << i - 1;
    }
    // The last redo ends at states[3], so the save below writes the complete edit and the reopened
    // window is expected to show those same counts.
    for (int i = 1; i <= 3; ++i) {
        window->redo_action()->trigger();
        QApplication::processEvents();
        EXPECT_EQ(counts(), states[i]) << "redo to " << i;
    }

    window->project.save_project(path);
    // The save went through the project and not the window, so the window's modified flag is
    // cleared by hand before closing.
    window->set_modified(false);
    window->close();
    auto reopened = start_window(path);
    add_group(*reopened); // the group's operations are kept; re-adding keeps the records
    reopened->resize(1500, 800);
    reopened->show();
    reopened->direction_tab_bar()->setCurrentIndex(3);
    reopened->refresh_pages();
    TimelineScene* again = reopened->operations_page()->timeline_view()->scene();
    QApplication::processEvents();
    save_shot(reopened->operations_page(), QStringLiteral("timeline_reopened"));
    EXPECT_EQ(row_of<TrainTimelineItem>(again, "o1").size(), 1);
    EXPECT_EQ(row_of<TrainTimelineItem>(again, "o2").size(), 2);
    EXPECT_EQ(row_of<TemporaryStablingItem>(again, "o1").size(), 1);
}
