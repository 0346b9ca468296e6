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
    qsizetype stops = 0;
    for (const auto* trains : {&original.inbound_trains, &original.outbound_trains})
        for (auto it = trains->begin(); it != trains->end(); ++it)
            stops += it.value().stops.size();
    for (auto _ : state) {
        state.PauseTiming();
        Route route = original;
        // A copy shares the stop lists; unshare them so only the rewriting is timed.
        for (auto* trains : {&route.inbound_trains, &route.outbound_trains})
            for (auto it = trains->begin(); it != trains->end(); ++it)
                it.value().stops.detach();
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
