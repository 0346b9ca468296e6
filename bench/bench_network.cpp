// The network editor's work that walks every train: deriving a line's standard running times
// and taking a station off a line with its stops. Both should grow with the stops only.
#include "core/network_edits.h"
#include "core/running_time.h"
#include "generate.h"

#include <benchmark/benchmark.h>

#include <map>
#include <optional>

using namespace tramola;

namespace {

const TramolaProject& plan(int trains_per_direction = 1500) {
    static std::map<int, TramolaProject> plans;
    auto it = plans.find(trains_per_direction);
    if (it == plans.end())
        it = plans.emplace(trains_per_direction, make_large_project(trains_per_direction)).first;
    return it->second;
}

// Times `edit` on a copy of the plan with stop lists of its own; making the copy and freeing
// the one before stay outside the timed part.
template <class Edit> void time_edit_of_copy(benchmark::State& state, Edit edit) {
    std::optional<TramolaProject> p;
    for (auto _ : state) {
        state.PauseTiming();
        p.reset();
        p = plan();
        for (auto r = p->routes.begin(); r != p->routes.end(); ++r)
            unshare_stops(r.value());
        state.ResumeTiming();
        edit(*p);
        benchmark::DoNotOptimize(*p);
    }
    state.SetItemsProcessed(state.iterations() * stop_count(plan()));
}

void BM_RunningTimesOfLine(benchmark::State& state) {
    const TramolaProject& p = plan(int(state.range(0)));
    for (auto _ : state) {
        auto times = compute_standard_running_times(p, QStringLiteral("L2"));
        if (!times || times->size() != 21)
            state.SkipWithError("no running times");
        benchmark::DoNotOptimize(times);
    }
    state.SetItemsProcessed(state.iterations() * stop_count(p));
}

void BM_DeleteStationFromLine(benchmark::State& state) {
    time_edit_of_copy(state, [](TramolaProject& p) {
        delete_station_from_line(p, QStringLiteral("L2"), QStringLiteral("S30"));
    });
}

void BM_DeleteTrack(benchmark::State& state) {
    time_edit_of_copy(state, [](TramolaProject& p) {
        delete_track(p, QStringLiteral("S30"), QStringLiteral("1"));
    });
}

} // namespace

BENCHMARK(BM_RunningTimesOfLine)->Arg(500)->Arg(1500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteStationFromLine)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteTrack)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
