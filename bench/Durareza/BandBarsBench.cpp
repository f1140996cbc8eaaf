// The capture program's tick every 20 ms: ten band-pass filters over 20 ms
// of 48 kHz stereo, then the ten bars. Silence is timed twice: alone, and
// after two seconds of a full-scale 35 Hz beat and a minute of silence,
// when the filters' ringing has died away; the two should cost the same.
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

void BarsOfSilence(benchmark::State& state, bool afterSound)
{
    constexpr int rate = 48000, frames = rate / 50;
    stagora::bandtrap::BandAnalyser analyser(rate);
    const std::vector<float> silence(2 * frames, 0.0f);
    if (afterSound) {
        std::vector<float> beat(2 * frames);
        for (int block = 0, n = 0; block < 2 * 50; ++block) {
            for (int f = 0; f < frames; ++f, ++n)
                beat[2 * f] = beat[2 * f + 1] = float(std::sin(2 * 3.141592653589793 * 35 * n / rate));
            analyser.processInterleaved(beat.data(), frames, 2);
        }
        for (int block = 0; block < 60 * 50; ++block)
            analyser.processInterleaved(silence.data(), frames, 2);
    }
    for (auto _ : state) {
        analyser.processInterleaved(silence.data(), frames, 2);
        benchmark::DoNotOptimize(analyser.bars());
    }
}
BENCHMARK_CAPTURE(BarsOfSilence, Alone, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BarsOfSilence, AfterSound, true)->Unit(benchmark::kMicrosecond);

} // namespace
