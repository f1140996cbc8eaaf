// The multimedia engine running: the step timer at 25 steps per second
// drives crossfades (restarted by the window thread's 50 ms monitor) and
// eight fading chasers at 2048 channels, while busy threads load every core.
// Reports how late each step starts, and ends, against its deadline.
// The step thread raises its priority as the console's does (--normal-priority
// to leave it). Runs 10 s by default; --seconds=N for another length,
// --load=N busy threads (default: one per core).

#include "BenchRig.h"
#include "dmx/engine/PlaybackStepMmTimer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

double percentile(const std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return 0;
    const auto i = std::size_t(p * double(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

void lateness(benchmark::State& state, int seconds, int load, bool raise)
{
    std::vector<double> startLate, endLate;
    for (auto _ : state) {
        bench::Rig rig;
        rig.mem.MmTimerEngine = 1;
        rig.startChasers();
        startLate.clear();
        endLate.clear();
        const std::size_t expected = std::size_t(seconds) * 25 + 64;
        startLate.reserve(expected);
        endLate.reserve(expected);

        std::atomic<bool> stop{false};
        std::vector<std::thread> busy;
        for (int i = 0; i < load; ++i)
            busy.emplace_back([&] {
                volatile unsigned long x = 0;
                while (!stop.load(std::memory_order_relaxed))
                    x = x * 2654435761u + 1;
            });

        stagora::MmTimerService timers;
        const auto id = timers.startPeriodic(40, [&](const stagora::MmTimerTick& tick) {
            if (tick.index == 1 && raise)
                stagora::RaiseStepThreadPriority();
            const auto begin = Steady::now();
            rig.step.PlaybackStep();
            const auto end = Steady::now();
            if (startLate.size() < startLate.capacity()) {
                startLate.push_back(std::chrono::duration<double, std::milli>(begin - tick.deadline).count());
                endLate.push_back(std::chrono::duration<double, std::milli>(end - tick.deadline).count());
            }
        });
        // The window thread: the crossfade monitor every 50 ms, a GO whenever idle.
        const auto until = Steady::now() + std::chrono::seconds(seconds);
        while (Steady::now() < until) {
            if (rig.mem.CrossfadeState < 0)
                rig.crossfade.GoCrossfade();
            rig.crossfade.Timer1Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        timers.stop(id);
        stop = true;
        for (auto& t : busy)
            t.join();
    }
    std::sort(startLate.begin(), startLate.end());
    std::sort(endLate.begin(), endLate.end());
    state.counters["steps"] = double(startLate.size());
    state.counters["expected"] = double(seconds) * 25;
    state.counters["p50_ms"] = percentile(startLate, 0.50);
    state.counters["p99_ms"] = percentile(startLate, 0.99);
    state.counters["max_ms"] = startLate.empty() ? 0 : startLate.back();
    state.counters["p99_end_ms"] = percentile(endLate, 0.99);
    state.counters["load_threads"] = load;
    state.counters["raised_priority"] = raise ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 10;
    int load = int(std::max(1u, std::thread::hardware_concurrency()));
    bool raise = true;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
            seconds = std::clamp(std::atoi(argv[i] + 10), 1, 3600);
            continue;
        }
        if (std::strncmp(argv[i], "--load=", 7) == 0) {
            load = std::clamp(std::atoi(argv[i] + 7), 0, 256);
            continue;
        }
        if (std::strcmp(argv[i], "--normal-priority") == 0) {
            raise = false;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;

    const std::string name = "PlaybackStep25Hz/" + std::to_string(seconds) + "s";
    benchmark::RegisterBenchmark(name.c_str(), lateness, seconds, load, raise)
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
