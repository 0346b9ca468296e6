// The window driving the real timetable grid and train graph: search, modified flag, and
// what undo and redo refresh.
#include "app_test_support.h"

#include "diagram/diagram_page.h"
#include "diagram/diagram_scene.h"
#include "diagram/diagram_view.h"

#include "timetable/grid/model.h"
#include "timetable/grid/view.h"
#include <QGraphicsView>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>

#include <algorithm>

using namespace tramola;
using namespace tramola::testing;

namespace {

// The drawn train lines of the graph, as comparable texts in a fixed order.
QStringList drawn_train_lines(const MainWindow& window) {
    QStringList lines;
    const QGraphicsView* view = window.diagram_page()->diagram_view();
    const auto items = view->scene()->items();
    for (const QGraphicsItem* item : items) {
        if (item->type() != TrainLineItem::Type)
            continue;
        QString text;
        for (const QPointF& p : static_cast<const TrainLineItem*>(item)->points())
            text += QStringLiteral("%1,%2 ").arg(p.x()).arg(p.y());
        lines.append(text);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Departure at the first station of the first outbound train.
QModelIndex first_departure(const MainWindow& window) {
    const TimetableModel* model = window.timetable_model();
    return model->index(model->first_station_row(), 0);
}

// An event that only fails its check.
class FailingEvent : public HistoryEvent {
public:
    void validate_undo(TramolaProject&) override { fail(); }
    void validate_redo(TramolaProject&) override { fail(); }
    void undo(TramolaProject&) override {}
    void redo(TramolaProject&) override {}

private:
    static void fail() { throw HistoryExecutionError(QStringLiteral("列車が削除されています")); }
};

} // namespace

TEST_F(WindowTest, SearchBarWorksOnTheGrid) {
    auto window = start_window(fixture("graph_small.tramola"));
    QTableView* view = window->timetable_view();
    window->search_bar()->search_edit()->setText(QStringLiteral("10")); // 101 103M 105 107M 109
    EXPECT_EQ(view->currentIndex().column(), 0);
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(window->search_bar()->counter_label()->text(), "1/5");
    window->search_bar()->next_button()->click();
    EXPECT_EQ(view->currentIndex().column(), 1);
    EXPECT_EQ(window->search_bar()->counter_label()->text(), "2/5");
    window->search_bar()->prev_button()->click();
    window->search_bar()->prev_button()->click();
    EXPECT_EQ(window->search_bar()->counter_label()->text(), "5/5");

    // the inbound grid is rebuilt: recounted against its columns, the current cell reset
    window->direction_tab_bar()->setCurrentIndex(1); // 102 104M 106 回9106 all match
    EXPECT_FALSE(view->currentIndex().isValid());
    EXPECT_EQ(window->search_bar()->counter_label()->text(), "-/4");
    window->search_bar()->search_edit()->setText(QStringLiteral("9106"));
    EXPECT_EQ(window->search_bar()->counter_label()->text(), "1/1");
    EXPECT_EQ(view->currentIndex().column(), 3);
}

TEST_F(WindowTest, GridChangesMarkTheProjectModified) {
    auto window = start_window(fixture("graph_small.tramola"));
    EXPECT_FALSE(window->is_modified);
    window->timetable_model()->move_train(0, 1);
    EXPECT_TRUE(window->is_modified);
    EXPECT_EQ(window->windowTitle(), "グラフ鉄道*" + kTitleSuffix);

    window->set_modified(false);
    ASSERT_TRUE(
        window->timetable_model()->setData(first_departure(*window), QStringLiteral("555")));
    EXPECT_TRUE(window->is_modified);
}

TEST_F(WindowTest, UndoRedrawsTheGraphOnlyOnItsTab) {
    auto window = start_window(fixture("graph_small.tramola"));
    window->direction_tab_bar()->setCurrentIndex(2);
    const QStringList before = drawn_train_lines(*window);
    window->direction_tab_bar()->setCurrentIndex(0);
    ASSERT_TRUE(
        window->timetable_model()->setData(first_departure(*window), QStringLiteral("600")));
    window->direction_tab_bar()->setCurrentIndex(2);
    const QStringList edited = drawn_train_lines(*window);
    ASSERT_NE(edited, before);

    // no central refresh: the grid is not rebuilt (a time edit refreshes its column only)
    QSignalSpy resets(window->timetable_model(), &QAbstractItemModel::modelReset);
    window->set_modified(false);
    window->undo_action()->trigger();
    EXPECT_EQ(drawn_train_lines(*window), before);
    EXPECT_TRUE(window->is_modified);
    window->search_bar()->redo_button()->click();
    EXPECT_EQ(drawn_train_lines(*window), edited);
    EXPECT_EQ(resets.count(), 0);

    // on a timetable tab the graph is left as it is
    window->direction_tab_bar()->setCurrentIndex(0);
    resets.clear();
    window->undo_action()->trigger();
    EXPECT_EQ(drawn_train_lines(*window), edited);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(window->timetable_model()->data(first_departure(*window)).toString(), "05:40");
}

TEST_F(WindowTest, FailedUndoRefreshesOnlyAfterAPartialReplay) {
    auto window = start_window(fixture("graph_small.tramola"));
    QSignalSpy resets(window->timetable_model(), &QAbstractItemModel::modelReset);

    // nothing replayed: nothing marked, nothing rebuilt
    window->history_manager->push_events({std::make_shared<FailingEvent>()});
    window->_on_undo();
    EXPECT_FALSE(window->is_modified);
    EXPECT_EQ(resets.count(), 0);

    // an event replayed before the failure: marked and refreshed
    window->history_manager->push_events(
        {std::make_shared<FailingEvent>(), std::make_shared<NoopEvent>()});
    window->_on_undo();
    EXPECT_TRUE(window->is_modified);
    EXPECT_GE(resets.count(), 1);
    EXPECT_EQ(prompts_.of_kind("warning").size(), 2);
}

// An open cell editor commits while the window is destroyed: the project must still be there
// then (a memory checker reports the read of a freed project otherwise).
TEST_F(WindowTest, DestroyingTheWindowWithAnOpenCellEditor) {
    auto window = start_window(fixture("graph_small.tramola"));
    window->show();
    QApplication::setActiveWindow(window.get());
    window->timetable_view()->setCurrentIndex(first_departure(*window));
    window->timetable_view()->edit(first_departure(*window));
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    type_text(editor, QStringLiteral("612"));
    window.reset();
}

// What is typed into an open cell editor reaches the file on Save and counts for the close
// question, also when the editor was never left.
TEST_F(WindowTest, TypedTextInAnOpenEditorIsKept) {
    const QString path = copy_fixture("graph_small.tramola");
    auto window = start_window(path);
    window->show();
    QApplication::setActiveWindow(window.get());
    auto open_editor_and_type = [&](const QString& text) {
        window->timetable_view()->setCurrentIndex(first_departure(*window));
        window->timetable_view()->edit(first_departure(*window));
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        type_text(editor, text);
    };

    open_editor_and_type(QStringLiteral("612"));
    window->_on_save_project();
    EXPECT_FALSE(window->is_modified);
    const TramolaProject saved = load_project(path);
    const Route& route = saved.routes.at(saved.routes_order.first());
    const QString first = saved.diagrams_order.first();
    const QString train = route.trains_by_diagram.at(first).outbound_trains_order.first();
    EXPECT_EQ(route.outbound_trains.at(train).stops.first().departure_time,
              QStringLiteral("06:12:00"));

    open_editor_and_type(QStringLiteral("613"));
    prompts_.question_answers.push_back(QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->is_modified);
}
