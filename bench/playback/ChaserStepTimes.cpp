// When a snap chaser's layer changes under the multimedia engine: the real
// step timer (the process's multimedia timers at the step period the bring-up
// chose), the real playback step with its send of every universe, one snap
// chaser over the rig's eight cues, at 2048 channels with a card's step
// rates (25 steps, 40 ms) and at 512 channels with an adapter's (20 steps,
// 50 ms), then each channel count with the other rates.
// Prints the gaps between layer changes, how long each tick's work took and
// whether any tick started a period or more late.
// --seconds=N (default 5), --interval=S chaser interval (default 0.1).

#include "BenchRig.h"
#include "dmx/engine/PlaybackStepMmTimer.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

// Records the start of every tick and the moment chaser 1's layer changed.
class WatchedTimer : public stagora::StepTimer {
public:
    explicit WatchedTimer(stagora::MmStepTimer& real) : real_(real) {}
    long Start(int periodMs, std::function<void(long)> tick) override
    {
        period = periodMs;
        return real_.Start(periodMs, [this, tick = std::move(tick)](long tickMs) {
            const auto begin = Steady::now();
            const long before = mem->ChaserLayers[1][1];
            tick(tickMs);
            const auto end = Steady::now();
            tickMsSeen.push_back(tickMs);
            work.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
            starts.push_back(begin);
            if (mem->ChaserLayers[1][1] != before)
                changes.push_back(end);
        });
    }
    void Stop(long id) override { real_.Stop(id); }

    int period = 0;
    std::vector<Steady::time_point> starts, changes;
    std::vector<double> work;
    std::vector<long> tickMsSeen;
    stagora::ShowMemory* mem = nullptr;

private:
    stagora::MmStepTimer& real_;
};

void measure(long channels, bool card, int seconds, double interval)
{
    stagora::MmTimerService timers;
    stagora::MmStepTimer real(timers);
    WatchedTimer watched(real);
    bench::Rig rig(&watched);
    watched.mem = &rig.mem;

    // The step rates the interface bring-up sets: a card 25 / 40 ms, others 20 / 50 ms.
    rig.mem.ChannelCount = stagora::Integer(channels);
    rig.mem.CrossfadeStepsPerSecond = card ? 25 : 20;
    rig.mem.EngineTimerInterval = card ? 40 : 50;
    rig.mem.CrossfadeStepPeriod = 1.0 / rig.mem.CrossfadeStepsPerSecond;
    rig.mem.MmTimerEngine = 1;
    rig.mem.ChaserFromCue[1] = std::to_string(1);
    rig.mem.ChaserInterval[1] = stagora::PlainForm(interval);
    rig.chasers.ToggleChaser(1);
    rig.crossfade.StartStepTimer();
    const auto until = Steady::now() + std::chrono::seconds(seconds);
    while (Steady::now() < until) {
        rig.chasers.RefreshStepCache(); // the window thread's 50 ms monitor
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    rig.crossfade.StopStepTimer();

    const WatchedTimer& w = watched;
    std::map<long, long> gaps;
    std::string first;
    for (std::size_t i = 1; i < w.changes.size(); ++i) {
        const long g = long(std::chrono::duration<double, std::milli>(w.changes[i] - w.changes[i - 1]).count() + 0.5);
        ++gaps[g];
        if (i <= 12)
            first += std::to_string(g) + (i < 12 ? "/" : "");
    }
    std::vector<double> work = w.work;
    std::sort(work.begin(), work.end());
    long late = 0;
    for (std::size_t i = 1; i < w.starts.size(); ++i)
        if (std::chrono::duration<double, std::milli>(w.starts[i] - w.starts[i - 1]).count() >= 2.0 * w.period)
            ++late;
    std::map<long, long> ticks;
    for (long t : w.tickMsSeen)
        ++ticks[t];
    std::printf("%ld channels, %s: period %d ms, EngineTimerInterval %d, interval %.3f s\n", channels,
                card ? "card" : "adapter", w.period, rig.mem.EngineTimerInterval, interval);
    std::printf("  layer changes %zu in %d s; first gaps (ms) %s\n", w.changes.size(), seconds, first.c_str());
    std::printf("  gaps (ms): ");
    for (auto [g, n] : gaps)
        std::printf("%ld x%ld  ", g, n);
    std::printf("\n  tick work ms: median %.3f, max %.3f; ticks %zu, gaps of two periods or more %ld\n",
                work.empty() ? 0 : work[work.size() / 2], work.empty() ? 0 : work.back(), w.work.size(), late);
    std::printf("  tickMs passed: ");
    for (auto [t, n] : ticks)
        std::printf("%ld x%ld  ", t, n);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 5;
    double interval = 0.1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--interval=", 11) == 0)
            interval = std::atof(argv[i] + 11);
    }
    measure(2048, true, seconds, interval);
    measure(512, false, seconds, interval);
    measure(512, true, seconds, interval);
    measure(2048, false, seconds, interval);
    return 0;
}
