// The toolbar fixture list's rebuild runs on every resize of the main window:
// 400 fixtures of five channels over 2048 channels, names listed.

#include "dmx/engine/ShowMemory.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_RebuildFixtureList(benchmark::State& state)
{
    auto mem = std::make_unique<stagora::ShowMemory>();
    stagora::ShowMemory& m = *mem;
    m.ChannelCount = 2048;
    const char* labels[] = {"PAN", "TILT", "COLOR", "GOBO", "DIMMER"};
    for (long f = 0; f < 400; ++f) {
        const long first = 1 + f * 5;
        for (long i = 0; i < 5; ++i) {
            m.ChannelBeams[first + i] = "SCAN" + std::to_string(first) + "/5";
            m.ChannelTexts[first + i] = labels[i];
            m.ChannelManufacturers[first + i] = "Maker";
            m.ChannelTypes[first + i] = "Wash 250";
            m.DimmerType[first + i] = i == 4 ? 0 : 20;
        }
    }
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
