// The toolbar fixture list's rebuild runs on every resize of the main window:
// 400 fixtures of five channels over 2048 channels, names listed.

#include "FullRig.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_RebuildFixtureList(benchmark::State& state)
{
    auto mem = std::make_unique<stagora::ShowMemory>();
    stagora::ShowMemory& m = *mem;
    stagora::bench::DefineFullRig(m);
    stagora::ToolbarFixtureSelector list(m);
    list.SetFullWidth(true);
    for (auto _ : state) {
        list.aggiornacomboscanners();
        benchmark::DoNotOptimize(m.FixtureCount);
    }
    if (m.FixtureCount != 400)
        state.SkipWithError("the rebuild did not find 400 fixtures");
}
BENCHMARK(BM_RebuildFixtureList)->Unit(benchmark::kMillisecond);

} // namespace
