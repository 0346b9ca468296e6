// Train graph redraw on the generated large project (1,500 trains per diagram and direction
// over 60 stations, each stopping everywhere).

#include "generate.h"

#include "diagram/diagram_page.h"
#include "diagram/diagram_scene.h"
#include "diagram/diagram_view.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

using namespace tramola;

namespace {

const TramolaProject& large_project() {
    static const TramolaProject project = make_large_project();
    return project;
}

const OptString ROUTE = QStringLiteral("route");
const OptString DIAGRAM = QStringLiteral("weekday");

void BM_DiagramRedrawRoute(benchmark::State& state) {
    const TramolaProject& project = large_project();
    DiagramScene scene;
    for (auto _ : state) {
        ChartResult rows = scene.update_diagram(&project, DiagramTarget::route(), ROUTE, DIAGRAM);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["items"] = double(scene.items().size());
}
BENCHMARK(BM_DiagramRedrawRoute)->Unit(benchmark::kMillisecond);

void BM_DiagramRedrawLine(benchmark::State& state) {
    const TramolaProject& project = large_project();
    DiagramScene scene;
    for (auto _ : state) {
        ChartResult rows = scene.update_diagram(&project, DiagramTarget::line(QStringLiteral("L2")),
                                                ROUTE, DIAGRAM);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_DiagramRedrawLine)->Unit(benchmark::kMillisecond);

// What the page does on a redraw: chart, ruler, station column and the scroll to 4:00.
void BM_DiagramPageRedraw(benchmark::State& state) {
    const TramolaProject& project = large_project();
    DiagramPage page(nullptr);
    page.update_diagram_line_combo(project);
    for (auto _ : state) {
        ChartResult rows = page.update_diagram_view(project, ROUTE, DIAGRAM);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_DiagramPageRedraw)->Unit(benchmark::kMillisecond);

// Painting through the view after a redraw: a whole 1200 x 800 screen at 4:00, and the thin
// strip that one scroll step exposes.
void paint_view(benchmark::State& state, const QRegion& region) {
    const TramolaProject& project = large_project();
    DiagramView view;
    view.resize(1200, 800);
    view.show();
    view.update_diagram(&project, DiagramTarget::route(), ROUTE, DIAGRAM);
    view.horizontalScrollBar()->setValue(int(240 * DiagramScene::DEFAULT_SCALE_X));
    QApplication::processEvents();
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        view.viewport()->render(&image, region.boundingRect().topLeft(), region);
}

void BM_DiagramPaintScreen(benchmark::State& state) {
    paint_view(state, QRegion(0, 0, 1200, 800));
}
BENCHMARK(BM_DiagramPaintScreen)->Unit(benchmark::kMillisecond);

void BM_DiagramPaintScrollStrip(benchmark::State& state) {
    paint_view(state, QRegion(600, 0, 20, 800));
}
BENCHMARK(BM_DiagramPaintScrollStrip)->Unit(benchmark::kMillisecond);

} // namespace
