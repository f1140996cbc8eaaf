// A group fader drag merges every group into the group layer and sends on
// each change: in LTP mode over 2048 moving-light channels and 48 groups
// one merge must stay well under 1 ms.
#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/GroupStore.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "support/CountingOutput.h"
#include "support/Fakes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace stagora;

void MergeWhileDragging(benchmark::State& state, bool ltp)
{
    auto mem = std::make_unique<ShowMemory>();
    mem->ChannelCount = 2048;
    mem->GroupLtpMode = ltp ? 1 : 0;
    test::CountingOutput out;
    test::FakePrompts prompts;
    StatusTexts status;
    ConsoleViews views;
    CueStore cues(*mem, prompts, status, views);
    FaderDesk desk(*mem, out, &status);
    GroupStore store(*mem, out, prompts, views, cues, desk);
    for (long ch = 1; ch <= 2048; ++ch) {
        mem->ChannelBeams[ch] = "SCAN " + std::to_string(ch) + "/16";
        mem->DimmerType[ch] = 20;
        for (int g = 1; g <= 48; ++g)
            mem->GroupLevels(ch, g) = Integer((ch * 7 + g * 13) % 256);
    }
    for (int g = 2; g <= 48; ++g)
        store.VScroll1[std::size_t(g)].setValue(g * 5);
    int value = 0;
    for (auto _ : state) {
        // Every change of the dragged fader: one merge and one send.
        value = (value + 1) % 256;
        store.VScroll1[1].setValue(value);
        benchmark::DoNotOptimize(mem->GroupLayer[1]);
    }
    state.counters["sends"] = double(out.sends);
}

void LtpMerge(benchmark::State& state) { MergeWhileDragging(state, true); }
void HtpMerge(benchmark::State& state) { MergeWhileDragging(state, false); }
BENCHMARK(LtpMerge)->Unit(benchmark::kMicrosecond);
BENCHMARK(HtpMerge)->Unit(benchmark::kMicrosecond);

} // namespace
