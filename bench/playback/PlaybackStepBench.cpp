// One step of the playback engine at 2048 channels, with the step's own send
// (four universes to the driver's compute-only port when the driver is built).

#include "BenchRig.h"

#include <benchmark/benchmark.h>

namespace {

void StepWithCrossfade(benchmark::State& state)
{
    bench::Rig rig;
    rig.mem.MmTimerEngine = 1;
    rig.crossfade.GoCrossfade();
    for (auto _ : state) {
        if (rig.mem.CrossfadeStep >= rig.mem.CrossfadeTotalSteps)
            rig.mem.CrossfadeStep = 0;
        rig.step.PlaybackStep();
    }
    state.counters["sends"] = double(rig.output.sends);
}
BENCHMARK(StepWithCrossfade)->Unit(benchmark::kMicrosecond);

// The worst tick: the crossfade and all eight chasers fading on every channel.
void StepWithCrossfadeAndEightChasers(benchmark::State& state)
{
    bench::Rig rig;
    rig.mem.MmTimerEngine = 1;
    rig.startChasers();
    rig.crossfade.GoCrossfade();
    for (auto _ : state) {
        if (rig.mem.CrossfadeStep >= rig.mem.CrossfadeTotalSteps)
            rig.mem.CrossfadeStep = 0;
        rig.step.PlaybackStep();
    }
}
BENCHMARK(StepWithCrossfadeAndEightChasers)->Unit(benchmark::kMicrosecond);

} // namespace
