// One 2048-channel frame record with a tenth of the channels changed,
// encoded and decoded. A frame at 44 Hz lasts 22.7 ms.
#include "dmx/QDR2000/ClipCodec.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <vector>

namespace {

// Times one frame record written and read against the frame before it. The fixed seed gives both
// benchmarks the same pair of frames on each run, and the decoder's record is written once,
// outside the timed loop.
struct TwoFrames {
    TwoFrames() : before(2048), after(2048)
    {
        std::mt19937 rng(44);
        for (auto& v : before)
            v = std::int32_t(rng() % 256);
        after = before;
        for (int k = 0; k < 205; ++k) {
            auto& v = after[rng() % after.size()];
            // Adds 1 to 255 modulo 256, so a draw always changes the value: 200 with remainder 100
            // gives 301 % 256 = 45. Channels may be drawn twice, so at most 205 differ.
            v = (v + 1 + std::int32_t(rng() % 255)) % 256;
        }
    }
    std::vector<std::int32_t> before, after;
};

void BM_EncodeFrame(benchmark::State& state)
{
    const TwoFrames frames;
    std::string out;
    out.reserve(8192);
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(stagora::WriteFrameRecord(out, frames.after, frames.before, 12.5));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_EncodeFrame);

void BM_DecodeFrame(benchmark::State& state)
{
    const TwoFrames frames;
    std::string record;
    stagora::WriteFrameRecord(record, frames.after, frames.before, 12.5);
    std::vector<std::int32_t> levels = frames.before;
    std::istringstream in(record);
    for (auto _ : state) {
        // Clear first: seekg does nothing while failbit is set.
        in.clear();
        in.seekg(0);
        benchmark::DoNotOptimize(stagora::ReadFrameRecord(in, levels, 256));
    }
}
BENCHMARK(BM_DecodeFrame);

} // namespace
