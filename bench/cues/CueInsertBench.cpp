// A cue recorded below every other cue of a nearly full store moves 2998
// cues up one index: it must stay well under 0.2 ms, so the store moves
// handles, never 2048 levels per cue.
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace stagora;

void InsertAtIndexOneOf2998Cues(benchmark::State& state)
{
    auto mem = std::make_unique<ShowMemory>();
    mem->ChannelCount = 2048;
    for (int k = 1; k <= 2998; ++k) {
        mem->CueNumbers[k] = k;
        mem->CueTexts[k] = "cue number " + std::to_string(k) + " with a description of some length";
        mem->CueStrings(1, k) = "CUE " + std::to_string(k);
        for (long ch = 1; ch <= 2048; ch += 7)
            mem->CueLevels(ch, k) = Integer(k % 256);
    }
    mem->CueCount = 2998;
    for (auto _ : state) {
        const int k = InsertCueSlot(*mem, 0.5);
        benchmark::DoNotOptimize(k);
        state.PauseTiming();
        mem->removeCueSlot(1);
        --mem->CueCount;
        state.ResumeTiming();
    }
}
BENCHMARK(InsertAtIndexOneOf2998Cues)->Unit(benchmark::kMicrosecond);

} // namespace
