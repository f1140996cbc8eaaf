// The capture program's tick every 20 ms: ten band-pass filters over 20 ms
// of 48 kHz stereo, then the ten bars.
#include "dmx/Durareza/bandtrap/BandAnalyser.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BarsFromTwentyMilliseconds(benchmark::State& state)
{
    constexpr int rate = 48000, frames = rate / 50;
    std::vector<float> block(2 * frames);
    for (int f = 0; f < frames; ++f)
        block[2 * f] = block[2 * f + 1] = float(0.5 * std::sin(f * 0.13) + 0.3 * std::sin(f * 0.011));
    stagora::bandtrap::BandAnalyser analyser(rate);
    for (auto _ : state) {
        analyser.processInterleaved(block.data(), frames, 2);
        benchmark::DoNotOptimize(analyser.bars());
    }
}
BENCHMARK(BarsFromTwentyMilliseconds)->Unit(benchmark::kMicrosecond);

} // namespace
