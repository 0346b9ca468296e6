// The network editors opened from the window: what they change reaches the sidebar, the
// grid and the train graph when they close. Set TRAMOLA_SHOTS to a folder to keep
// screenshots of the steps.
#include "../dialogs/editor_test_support.h"
#include "app_test_support.h"

#include "diagram/diagram_page.h"
#include "diagram/diagram_scene.h"
#include "diagram/diagram_view.h"
#include "dialogs/routes/add_route_dialog.h"
#include "dialogs/routes/route_editor.h"
#include "dialogs/routes/segment_dialogs.h"
#include "dialogs/train_types/train_type_editor.h"
#include "timetable/grid/model.h"
#include "timetable/grid/view.h"

#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

using namespace tramola;
using namespace tramola::testing;

namespace {

// Counts by item type because the scene may hold other items besides train lines; each comparison
// adds 0 or 1.
int drawn_trains(const MainWindow& window) {
    int count = 0;
    for (const QGraphicsItem* item : window.diagram_page()->diagram_view()->scene()->items())
        count += item->type() == TrainLineItem::Type;
    return count;
}

} // namespace

TEST_F(WindowTest, RouteEditorChangesReachTheSidebarGridAndGraph) {
    auto window = start_window(fixture("graph_small.tramola"));
    window->resize(1400, 900);
    window->show();
    const TimetableModel* model = window->timetable_model();
    const int columns = model->columnCount();
    const int rows = model->rowCount();
    // This index is used only for the text read on the next line. After the edit the grid has more
    // rows, so the check at the end asks for the first station row and its index again.
    const QModelIndex first = model->index(model->first_station_row(), 0);
    const QString first_departure = model->data(first).toString();
    // Tab 2 is the graph. It is opened before counting because the graph is not kept up to date
    // while a timetable tab is shown.
    window->direction_tab_bar()->setCurrentIndex(2);
    const int trains = drawn_trains(*window);
    // With no trains drawn, the equal counts expected at the end would prove nothing.
    ASSERT_GT(trains, 0);
    window->direction_tab_bar()->setCurrentIndex(0);
    save_shot(window.get(), QStringLiteral("1_grid_before"));

    // Each handler is set up just before the call that opens its dialog, because that call runs
    // the dialog and the handler has to be waiting by then.
    when_modal<RouteEditorDialog>([&](RouteEditorDialog* editor) {
        // a new route over the network: the harbour line from its end back to S3
        when_modal<AddRouteDialog>([](AddRouteDialog* add) {
            add->id_edit()->setText(QStringLiteral("minato"));
            add->name_edit()->setText(QStringLiteral("港線折返し"));
            add->add_button()->click();
        });
        editor->_on_add_route();
        when_modal<SelectSegmentDialog>([](SelectSegmentDialog* select) {
            select->line_combo()->setCurrentIndex(1);
            select->ok_button()->click();
        });
        // No route is picked in between, so the segment must go to the route just added; the count
        // of 1 for "minato" below depends on it.
        editor->_on_add_segment();
        save_shot(editor, QStringLiteral("2_new_route"));

        // the through route: split its first segment at S2
        editor->route_list()->setCurrentRow(0);
        // The handler chooses no station: S2 has to be offered already, and accepting takes it.
        when_modal<SplitSegmentDialog>([](SplitSegmentDialog* split) {
            EXPECT_EQ(split->get_selected_station_id(), "S2");
            split->accept();
        });
        // A copy, not a reference, since the split changes the very list this segment is read
        // from.
        const LineSegment first_segment = window->project.routes["main"].line_segments[0];
        editor->_on_split_segment(first_segment, 0);
        save_shot(editor, QStringLiteral("3_split"));
        editor->accept();
    });
    window->_on_edit_routes();

    // One segment was added to the new route. In "main" one segment became two, so 2 turned into
    // 3.
    EXPECT_EQ(window->project.routes["minato"].line_segments.size(), 1);
    EXPECT_EQ(window->project.routes["main"].line_segments.size(), 3);
    ASSERT_EQ(window->sidebar()->route_list()->count(), 2);
    // Adding a route must not move the selection: the grid and graph checks below still concern
    // the first route.
    EXPECT_EQ(window->sidebar()->route_list()->currentRow(), 0);
    EXPECT_TRUE(window->is_modified);
    // S2 is now a junction of the two parts: one more row, the same trains and times
    EXPECT_EQ(model->columnCount(), columns);
    EXPECT_GT(model->rowCount(), rows);
    EXPECT_EQ(model->data(model->index(model->first_station_row(), 0)).toString(), first_departure);
    save_shot(window.get(), QStringLiteral("4_grid_after"));
    window->direction_tab_bar()->setCurrentIndex(2);
    EXPECT_EQ(drawn_trains(*window), trains);
    save_shot(window.get(), QStringLiteral("5_graph_after"));
}

TEST_F(WindowTest, TrainTypeEditorMarksTheProjectAndTheGridFollows) {
    auto window = start_window(fixture("graph_small.tramola"));
    const QString first_type = window->project.train_types_order.first();
    // No type is selected here, so the short name field must already belong to the first type in
    // the order, the one checked below.
    when_modal<TrainTypeEditorDialog>([&](TrainTypeEditorDialog* editor) {
        editor->short_name_edit()->setText(QStringLiteral("各停"));
        save_shot(editor, QStringLiteral("6_train_types"));
        editor->accept();
    });
    window->_on_edit_train_types();
    EXPECT_EQ(window->project.train_types[first_type].train_type_short_name, "各停");
    EXPECT_TRUE(window->is_modified);
    EXPECT_TRUE(window->windowTitle().contains(QLatin1Char('*')));
}
