// One frame of following: 2000 channel references decoded, with every byte
// unchanged and with every byte changed since the last frame.
#include "visualiser/DmxChannel.h"
#include "visualiser/DmxInput.h"

#include "support/Fakes.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace stagora::vis;

// Modes 0 to 9 get 200 references each. Addresses run from 1 to 2000, since i stays below 2047 and
// the modulo never wraps here.
std::vector<CDmxChannel> MakeReferences()
{
    std::vector<CDmxChannel> refs(2000);
    for (int i = 0; i < 2000; ++i) {
        refs[i].Mode = i % 10;
        refs[i].High = 7;
        refs[i].Low = 2;
        refs[i].SetAddress(std::uint16_t(1 + i % 2047), 0);
    }
    return refs;
}

void DecodeFrame(benchmark::State& state, bool changing)
{
    stagora::test::FakePrompts prompts;
    OpenExternalMap(prompts);
    // Built once, outside the loop, so anything a reference keeps from one decode is still there
    // for the next frame.
    auto refs = MakeReferences();
    std::uint8_t* out = DmxInputMap().View() + kDmxOutputOffset;
    std::uint8_t level = 0;
    for (auto _ : state) {
        if (changing) {
            state.PauseTiming();
            // Wraps from 255 to 0, so every frame still writes a value that differs from the
            // previous one. The writes fall in the paused stretch and are not timed.
            ++level;
            for (int c = 1; c <= kDmxChannelCount; ++c)
                out[c] = level;
            state.ResumeTiming();
        }
        std::int32_t changed = 0;
        unsigned sum = 0;
        for (auto& r : refs)
            sum += r.DecodeDmxChannel(changed);
        // Keeps the compiler from dropping the decodes as unused work.
        benchmark::DoNotOptimize(sum);
    }
    CloseExternalMap();
}

void BM_DecodeUnchanged(benchmark::State& state) { DecodeFrame(state, false); }
void BM_DecodeAllChanged(benchmark::State& state) { DecodeFrame(state, true); }

BENCHMARK(BM_DecodeUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAllChanged)->Unit(benchmark::kMicrosecond);

} // namespace
