// Splitting a segment of the large plan's main route: every master train of both directions
// is rewritten, so the cost should grow linearly with the stops.

#include "generate.h"

#include "core/segment_edits.h"

#include <benchmark/benchmark.h>

using namespace tramola;

namespace {

const QString ROUTE = QStringLiteral("route");

void BM_SplitSegment(benchmark::State& state) {
    const TramolaProject project = make_large_project(int(state.range(0)));
    const Route& original = *project.route(ROUTE);
    const LineSegment& middle = original.line_segments[1];
    const QStringList stations = stations_in_segment(project, middle);
    const QString at = stations[stations.size() / 2];
    const qsizetype stops = stop_count(original);
    for (auto _ : state) {
        state.PauseTiming();
        Route route = original;
        unshare_stops(route); // so that only the rewriting is timed
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            split_segment(project, route, 1, at, QStringLiteral("p1"), QStringLiteral("p2")));
        state.PauseTiming();
        { Route discard = std::move(route); }
        state.ResumeTiming();
    }
    state.counters["stops"] = double(stops);
    state.counters["stops_per_s"] =
        benchmark::Counter(double(stops), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SplitSegment)->Arg(500)->Arg(1500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
