// CPU cost of whole table matches: every phone of the table in one process on the loopback room
// service, the humans played by the autoplayer.

#include <benchmark/benchmark.h>

#include "Table.h"

namespace {

// Plays one whole table match per iteration, with seeds counting up from 1, and reports the
// average turns and the number of stalled matches beside the time. The registrations measure CPU
// time of the whole process and fix the iteration count, so each run covers the same seeds.
void runTables(benchmark::State& state, int players, int humans, ludo::MyGameMode mode) {
    std::uint64_t seed = 1;
    std::int64_t turns = 0;
    std::int64_t stuck = 0;
    for (auto _ : state) {
        ludo::sim::TableConfig config;
        config.players = players;
        config.humans = humans;
        config.mode = mode;
        config.seed = seed++;
        const auto result = ludo::sim::runTable(config);
        turns += result.phones.front().turns;
        stuck += result.stalled ? 1 : 0;
        benchmark::DoNotOptimize(result);
    }
    // kAvgIterations makes the library divide by the iterations: 6000 turns in 60 matches show as
    // 100. The stuck counter below stays a plain total.
    state.counters["turns/match"] =
        benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
    state.counters["stuck"] = static_cast<double>(stuck);
}

void BM_TableFourSeatsTwoHumans(benchmark::State& state) {
    runTables(state, 4, 2, static_cast<ludo::MyGameMode>(state.range(0)));
}
BENCHMARK(BM_TableFourSeatsTwoHumans)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(60);

void BM_TableFourHumans(benchmark::State& state) {
    runTables(state, 4, 4, ludo::MyGameMode::Classic);
}
BENCHMARK(BM_TableFourHumans)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
