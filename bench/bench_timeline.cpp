// Timeline redraw on the generated large plan with about 100 operations of 30 trains each.

#include "generate.h"

#include "common/project_window.h"
#include "core/history_manager.h"
#include "core/timeline_edits.h"
#include "timeline/timeline_view.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace tramola;

namespace {

const QString DIAGRAM = QStringLiteral("weekday");
const QString GROUP = QStringLiteral("group");

// Every train of the diagram goes to one of 100 operations, in departure order, so each
// operation gets a run of 30 trains through the day.
TramolaProject& planned_project() {
    static TramolaProject project = [] {
        TramolaProject p = make_large_project();
        Diagram& diagram = p.diagrams.find(DIAGRAM).value();
        OperationGroup group;
        group.operation_group_id = GROUP;
        for (int i = 0; i < 100; ++i) {
            const QString id = QStringLiteral("op%1").arg(i);
            VehicleOperation op;
            op.operation_number = QString::number(i);
            op.start_time = QStringLiteral("04:30:00");
            op.end_time = QStringLiteral("26:00:00");
            diagram.operations.insert({id, op});
            group.operations.append(id);
        }
        diagram.operation_groups.insert({GROUP, group});
        diagram.operation_groups_order = {GROUP};
        int n = 0;
        RouteDiagramTrains& trains = p.routes.find("route").value().container_made(DIAGRAM);
        for (auto* map : {&trains.outbound_trains, &trains.inbound_trains})
            for (auto it = map->begin(); it != map->end(); ++it, ++n) {
                OperationAssignment entry;
                entry.operation_id = QStringLiteral("op%1").arg(n / 30 % 100);
                it.value().operations = {entry};
            }
        return p;
    }();
    return project;
}

// Counts the paints of the chart's viewport.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A chart as the operations page shows it: a 1200 x 800 view on screen.
struct ShownChart {
    TimelineView view{no_project_window()};
    PaintCounter counter;
    ShownChart() {
        view.resize(1200, 800);
        view.viewport()->installEventFilter(&counter);
        view.show();
        QCoreApplication::processEvents();
    }
    // What follows a redraw in the window's event loop: the removed items are deleted, the
    // scene's index and the items' polish catch up, and the changed part of the screen is
    // painted (the counter shows that it was).
    void settle() { QCoreApplication::processEvents(); }
};

void BM_TimelineFullRedraw(benchmark::State& state) {
    TramolaProject& project = planned_project();
    ShownChart chart;
    for (auto _ : state) {
        chart.view.update_timeline(&project, DIAGRAM, GROUP);
        chart.settle();
    }
    state.counters["items"] = double(chart.view.scene()->items().size());
    state.counters["paints"] =
        benchmark::Counter(chart.counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TimelineFullRedraw)->Unit(benchmark::kMillisecond);

// Undo and redo of one stabling added to a row: each redraws that row only.
void BM_TimelineRowRedrawAfterUndo(benchmark::State& state) {
    TramolaProject& project = planned_project();
    HistoryManager history;
    ShownChart chart;
    chart.view.scene()->set_history_manager(&history);
    chart.view.update_timeline(&project, DIAGRAM, GROUP);
    chart.settle();
    TemporaryStabling s;
    s.stabled_location = QStringLiteral("車庫");
    s.start_time = QStringLiteral("12:00:00");
    s.end_time = QStringLiteral("12:30:00");
    history.push_events(add_stabling(project, DIAGRAM, QStringLiteral("op5"), s));
    for (auto _ : state) {
        history.undo(project);
        chart.settle();
        history.redo(project);
        chart.settle();
    }
    history.undo(project);
    state.counters["row_redraws"] = 2;
    state.counters["paints"] =
        benchmark::Counter(chart.counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TimelineRowRedrawAfterUndo)->Unit(benchmark::kMillisecond);

} // namespace
