// The network editor's work that walks every train: deriving a line's standard running times
// and taking a station off a line with its stops. Both should grow with the stops only.
#include "core/network_edits.h"
#include "core/running_time.h"
#include "generate.h"

#include <benchmark/benchmark.h>

using namespace tramola;

namespace {

const TramolaProject& plan() {
    static const TramolaProject p = make_large_project();
    return p;
}

qint64 stop_count(const TramolaProject& p) {
    qint64 n = 0;
    for (const auto& [id, route] : p.routes)
        for (const auto* trains : {&route.outbound_trains, &route.inbound_trains})
            for (const auto& [train_id, train] : *trains)
                n += train.stops.size();
    return n;
}

void BM_RunningTimesOfLine(benchmark::State& state) {
    const TramolaProject& p = plan();
    for (auto _ : state) {
        auto times = compute_standard_running_times(p, QStringLiteral("L2"));
        if (!times || times->size() != 21)
            state.SkipWithError("no running times");
        benchmark::DoNotOptimize(times);
    }
    state.SetItemsProcessed(state.iterations() * stop_count(p));
}

void BM_DeleteStationFromLine(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TramolaProject p = plan();
        state.ResumeTiming();
        delete_station_from_line(p, QStringLiteral("L2"), QStringLiteral("S30"));
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * stop_count(plan()));
}

void BM_DeleteTrack(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TramolaProject p = plan();
        state.ResumeTiming();
        delete_track(p, QStringLiteral("S30"), QStringLiteral("1"));
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * stop_count(plan()));
}

} // namespace

BENCHMARK(BM_RunningTimesOfLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteStationFromLine)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteTrack)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
