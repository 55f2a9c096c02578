// Full bot-only matches simulated on the board components in virtual time, one core.
#include <benchmark/benchmark.h>

#include "Simulator.h"

namespace {

// Plays one whole match per iteration and reports time per match, matches per second and the
// average number of turns. Three thin wrappers choose mode and player count. Seeds count up from 1
// in each call, so repeated runs go through the same sequence of seeds.
void runMatches(benchmark::State& state, ludo::MyGameMode mode, int players) {
    std::uint64_t seed = 1;
    std::int64_t turns = 0;
    for (auto _ : state) {
        ludo::sim::MatchConfig config;
        config.mode = mode;
        config.players = players;
        config.seed = seed++;
        const auto result = ludo::sim::runMatch(config, false);
        turns += result.turnCount;
        benchmark::DoNotOptimize(result.finishingOrder.data());
    }
    state.SetItemsProcessed(state.iterations());
    // The average is worked out by hand: matches of 100, 120 and 110 turns show as 110.
    state.counters["turns/match"] =
        benchmark::Counter(static_cast<double>(turns) / static_cast<double>(state.iterations()));
}

void BM_ClassicFourBotMatch(benchmark::State& state) {
    runMatches(state, ludo::MyGameMode::Classic, 4);
}
void BM_MasterFourBotMatch(benchmark::State& state) {
    runMatches(state, ludo::MyGameMode::Master, 4);
}
void BM_QuickTwoBotMatch(benchmark::State& state) {
    runMatches(state, ludo::MyGameMode::Quick, 2);
}

}  // namespace

BENCHMARK(BM_ClassicFourBotMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MasterFourBotMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickTwoBotMatch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
