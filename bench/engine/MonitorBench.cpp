// The output monitor's RefreshLabel runs after every send while the monitor
// is open: 512 level texts, which must cost well under 0.1 ms.

#include "dmx/engine/OutputMonitor.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace stagora;

struct Rig {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    StatusTexts status;
    Dmxtester monitor{*mem, status};
    Rig(int source, MonitorFormat format)
    {
        BuildLevelLabels(*mem);
        monitor.Load();
        monitor.SelectSource(source);
        monitor.SelectFormat(format);
    }
};

// Every cell changes at every refresh: the worst case of a fade.
void BM_RefreshLabelAllCellsChange(benchmark::State& state)
{
    Rig r(int(state.range(0)), MonitorFormat(state.range(1)));
    long step = 0;
    for (auto _ : state) {
        ++step;
        for (long ch = 1; ch <= 512; ++ch) {
            const Long v = Long((ch + step) % 256);
            r.mem->PresetA[ch] = v;
            r.mem->ExternalMap[4096 + ch - 1] = Byte(v);
        }
        r.monitor.RefreshLabel();
        benchmark::DoNotOptimize(r.monitor.LevelCell(512));
    }
}
// Sources: 0 patched output (read under the output lock), 11 Preset A; formats 0 decimal, 1 hex, 2 percent.
BENCHMARK(BM_RefreshLabelAllCellsChange)->Args({11, 2})->Args({11, 1})->Args({0, 0})->Unit(benchmark::kMicrosecond);

// A send that changed nothing on this bank.
void BM_RefreshLabelNothingChanges(benchmark::State& state)
{
    Rig r(11, MonitorFormat::Percentage);
    for (long ch = 1; ch <= 512; ++ch)
        r.mem->PresetA[ch] = Long(ch % 256);
    r.monitor.RefreshLabel();
    for (auto _ : state) {
        r.monitor.RefreshLabel();
        benchmark::DoNotOptimize(r.monitor.LevelCell(1));
    }
}
BENCHMARK(BM_RefreshLabelNothingChanges)->Unit(benchmark::kMicrosecond);

} // namespace
