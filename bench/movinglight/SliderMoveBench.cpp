// A drag on a parameter slider of the Moving Light Window fires one move per
// pointer event: with "All Selected Scanners", 400 selected fixtures of five
// channels over 2048 channels take the level, then the idle mix sends on two
// simulated cards and the fader screen refreshes its page.

#include "LightWindowRig.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stagora;

void BM_SliderMoveAllSelected(benchmark::State& state)
{
    bench::LightWindowRig rig{false};
    ShowMemory& m = rig.m;
    Vozad& ml = rig.ml;
    int v = 0;
    for (auto _ : state) {
        v = v % 255 + 1;
        ml.row(5)->HScroll1.setValue(v);
        benchmark::DoNotOptimize(m.PresetA[2000]);
    }
    if (m.PresetA[5] != v || m.PresetA[2000] != v)
        state.SkipWithError("the move did not reach every selected dimmer");
}
BENCHMARK(BM_SliderMoveAllSelected)->Unit(benchmark::kMicrosecond);

} // namespace
