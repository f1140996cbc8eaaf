// Lateness of the engine's 40 ms timer: how long after its deadline each
// callback starts. Runs 10 s by default; --seconds=N for another length
// (--seconds=60 for the long run). Benchmark flags are passed on as usual.

#include "platform/mmtimer/MmTimer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kPeriodMs = 40;

double percentile(const std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return 0;
    const auto i = static_cast<std::size_t>(p * double(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

void lateness(benchmark::State& state, int seconds)
{
    std::vector<double> lateMs;
    for (auto _ : state) {
        lateMs.clear();
        lateMs.reserve(std::size_t(seconds) * 1000 / kPeriodMs + 16);
        stagora::MmTimerService timers;
        // Only the timer's thread writes, and only until stop() has joined it.
        const auto id = timers.startPeriodic(kPeriodMs, [&](const stagora::MmTimerTick& tick) {
            const auto late = std::chrono::steady_clock::now() - tick.deadline;
            if (lateMs.size() < lateMs.capacity())
                lateMs.push_back(std::chrono::duration<double, std::milli>(late).count());
        });
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        timers.stop(id);
    }
    std::sort(lateMs.begin(), lateMs.end());
    state.counters["ticks"] = double(lateMs.size());
    state.counters["expected"] = double(seconds) * 1000 / kPeriodMs;
    state.counters["p50_ms"] = percentile(lateMs, 0.50);
    state.counters["p99_ms"] = percentile(lateMs, 0.99);
    state.counters["max_ms"] = lateMs.empty() ? 0 : lateMs.back();
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = 10;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
            seconds = std::clamp(std::atoi(argv[i] + 10), 1, 3600);
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;

    const std::string name = "MmTimer40ms/" + std::to_string(seconds) + "s";
    benchmark::RegisterBenchmark(name.c_str(), lateness, seconds)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
