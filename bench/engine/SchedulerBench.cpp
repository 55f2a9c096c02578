// How fast the shared scheduler runs delayed calls: the headless engine's simulation speed
// rests on it.
#include <benchmark/benchmark.h>

#include "platform/Scheduler.h"
#include "platform/headless/HeadlessEngine.h"

using ludo::platform::Scheduler;
using ludo::platform::VirtualClock;

namespace {

// Schedules N delayed calls spread over 100 s of virtual time, then runs them all in jump mode.
void BM_ScheduleAndRunDelayedCalls(benchmark::State& state) {
    const auto calls = static_cast<int>(state.range(0));
    std::size_t ran = 0;
    for (auto _ : state) {
        VirtualClock clock;
        Scheduler& s = clock.scheduler();
        const char owners[4] = {};
        for (int i = 0; i < calls; ++i) {
            s.invoke(&owners[i % 4], "op", (i % 10000) * 0.01, [&ran] { ++ran; });
        }
        while (s.pendingCount() > 0) {
            clock.jumpToNextDue(1.0);
        }
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * calls);
}
BENCHMARK(BM_ScheduleAndRunDelayedCalls)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A component-like owner that keeps one timer alive and re-arms it, cancelling by name.
void BM_RearmNamedTimer(benchmark::State& state) {
    VirtualClock clock;
    Scheduler& s = clock.scheduler();
    const char owner = 0;
    for (auto _ : state) {
        s.cancelInvoke(&owner, "BotTimer");
        s.invoke(&owner, "BotTimer", 5.0, [] {});
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RearmNamedTimer);

}  // namespace

BENCHMARK_MAIN();
