// One tick of the movement macro generator (its period is 40 ms): 400
// selected 16-bit fixtures over 2048 channels move round their ellipse and
// the external layer is sent on two simulated cards.

#include "dmx/mltools/MovementMacro.h"
#include "movinglight/LightWindowRig.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stagora;

void BM_MovementMacroTick(benchmark::State& state)
{
    bench::LightWindowRig rig{true};
    ShowMemory& m = rig.m;
    for (long f = 1; f <= m.FixtureCount; ++f)
        m.Fixtures[f].Selected = -1;
    for (long c = 1; c <= 2000; ++c)
        m.PresetA[c] = 128;
    Gener gen{m, rig.send};
    gen.Combo1.setListIndex(Gener::Ellipse);
    const int values[] = {0, 100, 80, 25, 0, 10};
    for (int n = 1; n <= 5; ++n)
        gen.HScroll1[std::size_t(n)].setValue(values[n]);
    for (auto _ : state) {
        gen.MovementMacroTick();
        benchmark::DoNotOptimize(m.ExternalLayer[1996]);
    }
    if (m.FixtureCount != 400 || m.Fixtures[400].PanMode > 10 || m.ExternalLayer[1996] == 0)
        state.SkipWithError("the rig did not move 400 16-bit fixtures");
}
BENCHMARK(BM_MovementMacroTick)->Unit(benchmark::kMicrosecond);

} // namespace
