// A drag on the pan/tilt pad runs one move per pointer event: a 16-bit
// fixture shown with "All Selected Scanners", 400 selected fixtures over 2048
// channels taking every changed level, each slider change sending on two
// simulated cards, then the move's own send and fader-screen refresh.

#include "LightWindowRig.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stagora;

void BM_PadMoveAllSelected16Bit(benchmark::State& state)
{
    bench::LightWindowRig rig{true};
    ShowMemory& m = rig.m;
    Vozad& ml = rig.ml;
    ml.padWidth = 7245;
    ml.padHeight = 6060;
    // Two points far apart: every move changes all four sliders.
    bool far = false;
    for (auto _ : state) {
        far = !far;
        ml.PadMouseMove(1, far ? 6000.5 : 1000.25, far ? 5000.5 : 1000.25);
        benchmark::DoNotOptimize(m.PresetA[1996]);
    }
    if (m.PresetA[1996] != m.PresetA[996] || m.PresetA[1997] != m.PresetA[997])
        state.SkipWithError("the move did not reach every selected fixture");
}
BENCHMARK(BM_PadMoveAllSelected16Bit)->Unit(benchmark::kMicrosecond);

} // namespace
