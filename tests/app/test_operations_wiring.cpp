// The window with the operations page and the vehicle operation editor: opened from "編集",
// from a tile and from the grid's operation popup.
#include "app_test_support.h"

#include "common/widgets.h"
#include "dialogs/operations/operation_widgets.h"
#include "dialogs/operations/vehicle_operation_editor.h"
#include "timeline/operation_tiles.h"
#include "timeline/operations_page.h"
#include "timeline/timeline_view.h"
#include "timetable/grid/model.h"
#include "timetable/grid/view.h"
#include "timetable/pickers/operation_picker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace tramola;
using namespace tramola::testing;

namespace {

const QString WEEKDAY = QStringLiteral("weekday");

// Runs `act` on the vehicle operation editor as soon as it runs modally, then closes it. Gives
// up after a while, so that a test that never opens it fails instead of hanging.
void when_editor_opens(std::function<void(VehicleOperationEditorDialog&)> act, bool* seen) {
    *seen = false;
    // Polls every 10 ms for at most 200 tries, about two seconds. It has to be started before the
    // click that opens the editor, since that click blocks while the dialog runs and only the
    // dialog's own event loop can fire the timer.
    auto* timer = new QTimer;
    // Shared through a pointer because the lambda is not mutable and could not change a counter
    // captured by value.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act = std::move(act), seen] {
        // The cast gives null both when nothing is modal and when some other dialog is, so either
        // counts as a missed try.
        auto* dialog =
            qobject_cast<VehicleOperationEditorDialog*>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 200)
            return;
        // Stopped before `act` runs, since `act` may process events and a further timeout would
        // run it a second time. The timer is deleted later because this code runs inside its own
        // signal.
        timer->stop();
        timer->deleteLater();
        if (!dialog)
            return;
        *seen = true;
        act(*dialog);
        // Ends the modal loop, which lets the call that opened the editor return to the test.
        dialog->close();
    });
    timer->start(10);
}

} // namespace

TEST_F(WindowTest, OperationsPageOpensTheEditorAndShowsItsWork) {
    auto window = start_window(copy_fixture("shell_plan.tramola"));
    window->direction_tab_bar()->setCurrentIndex(3);
    OperationsPage* page = window->operations_page();
    ASSERT_EQ(window->timetable_content_stack()->currentWidget(), page);
    EXPECT_FALSE(window->sidebar()->route_list()->isEnabled());
    EXPECT_FALSE(page->op_group_combo()->isEnabled());

    bool seen = false;
    when_editor_opens(
        [&](VehicleOperationEditorDialog& dialog) {
            EXPECT_EQ(dialog.diagram_id(), WEEKDAY);
            EXPECT_EQ(dialog.parentWidget(), window.get());
            dialog.btn_add_group()->click();
            dialog.group_name_edit()->setText(QStringLiteral("<普通>"));
            dialog.btn_add_operation()->click();
            dialog.btn_add_operation()->click();
            dialog.op_number_edit()->setText(QStringLiteral("12A"));
            dialog.start_location_edit()->setText(QStringLiteral("大宮"));
        },
        &seen);
    page->btn_edit_operations()->click();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(window->is_modified);
    EXPECT_TRUE(window->windowTitle().contains(QLatin1Char('*')));
    // Only the operations page was refilled: one group, two tiles and two chart rows.
    ASSERT_EQ(page->op_group_combo()->count(), 1);
    EXPECT_EQ(page->op_group_combo()->currentText(), QStringLiteral("<普通>"));
    ASSERT_EQ(page->op_list_widget()->count(), 2);
    EXPECT_TRUE(page->op_list_widget()->tile(1)->number_label()->text().contains("12A"));
    EXPECT_EQ(page->timeline_view()->scene()->sceneRect().height(), 140);

    // A tile opens the editor on its own operation.
    const QString second =
        window->project.diagram(WEEKDAY)->operation_groups.begin()->second.operations.at(1);
    seen = false;
    when_editor_opens(
        [&](VehicleOperationEditorDialog& dialog) {
            EXPECT_EQ(dialog._get_current_op().first, second);
            EXPECT_EQ(dialog.op_number_edit()->text(), "12A");
        },
        &seen);
    QTest::mousePress(page->op_list_widget()->tile(1)->number_label(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(seen);
}

TEST_F(WindowTest, TheGridPopupLinkOpensTheEditorOfItsDiagram) {
    auto window = start_window(copy_fixture("shell_plan.tramola"));
    ASSERT_FALSE(window->is_modified);
    TimetableModel* model = window->timetable_model();
    ASSERT_GT(model->train_ids().size(), 0);
    const QString train_id = model->train_ids().first();
    // As the grid opens it: with the view's opener, which the window set.
    OperationPickerDialog popup(window->timetable_view(), *model, WEEKDAY, model->route_id,
                                model->direction, train_id,
                                window->timetable_view()->actions.open_operation_editor);
    QPushButton* link = button_with_text(popup, QStringLiteral("運用の追加・編集"));
    ASSERT_NE(link, nullptr);

    bool seen = false;
    when_editor_opens(
        [](VehicleOperationEditorDialog& dialog) {
            EXPECT_EQ(dialog.diagram_id(), WEEKDAY);
            EXPECT_EQ(dialog.right_stack()->currentIndex(), 1);
            dialog.btn_add_group()->click();
        },
        &seen);
    link->click();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(window->project.diagram(WEEKDAY)->operation_groups.size(), 1u);
    EXPECT_TRUE(window->is_modified);
    EXPECT_TRUE(window->windowTitle().contains(QLatin1Char('*')));
}
