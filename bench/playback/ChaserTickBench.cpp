// The worst chaser tick of the internal engine: eight chasers fading at 2048
// channels, every one at a fade step at every tick, and the tick's send (four
// universes to the driver's compute-only port when the driver is built).

#include "BenchRig.h"

#include <benchmark/benchmark.h>

namespace {

void ChaserTickEightFading(benchmark::State& state)
{
    bench::Rig rig;
    rig.clock.manual = true;
    rig.chasers.Timer3Enabled = true;
    rig.startChasers();
    rig.chasers.ChaserEngineTick(); // the fades start
    for (auto _ : state) {
        rig.clock.manualTime += rig.mem.ChaserTickSeconds;
        rig.chasers.ChaserEngineTick();
    }
    long fading = 0;
    for (int n = 1; n <= 8; ++n)
        fading += rig.mem.ChaserFadeStep[n] > 0;
    state.counters["fading"] = double(fading);
    state.counters["sends"] = double(rig.output.sends);
}
BENCHMARK(ChaserTickEightFading)->Unit(benchmark::kMillisecond);

} // namespace
