// The daily level is made and certified on the player's device when it is first opened: what that costs, a
// day of each kind of the week. The map plays the certification a slice a frame; the longest slice is what
// a frame can take at worst while the level is being made (a phone runs it a few times slower): the budget
// is DailyChallenge::kSliceMs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "levels/DailyLevel.h"
#include "map/DailyChallenge.h"
#include "scenes/StrongCertification.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

DailyDate Weekday(int64_t w) {
    return DailyDateOf(DailyDayNumber({2027, 1, 4}) + static_cast<int>(w));  // 2027-01-04 is a Monday
}

void BM_DailyDesign(benchmark::State& state) {
    const DailyDate date = Weekday(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(DesignDaily(date, 0));
}
BENCHMARK(BM_DailyDesign)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_DailyCertification(benchmark::State& state) {
    const DailyDate date = Weekday(state.range(0));
    const DailyLevel level = *DesignDaily(date, 0);
    const std::string text = DailyLevelText(level, TargetsBeforePlay(FiguresOf(level.grid)));
    double longest = 0, longestCpu = 0;
    int64_t slices = 0;
    for (auto _ : state) {
        StrongCertification job(REBOUND_DATA_DIR, text, 4, DailyChallenge::kSliceFrames,
                                DailyChallenge::kSliceMs);
        bool done = false;
        while (!done) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs();
            done = job.Step();
            const auto t1 = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(t1 - t0).count());
            longestCpu = std::max(longestCpu, ThreadCpuMs() - c0);
            ++slices;
        }
    }
    state.counters["slice_max_ms"] = longest;
    // The slice's own work: on a busy machine the wall clock also counts the time others held the core.
    state.counters["slice_max_cpu_ms"] = longestCpu;
    state.counters["slices"] =
        benchmark::Counter(static_cast<double>(slices), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DailyCertification)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
