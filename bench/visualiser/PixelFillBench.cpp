// A full HD frame filled pixel by pixel through the display routines, as the
// rasteriser writes every shaded pixel: it must stay far inside a 60 Hz frame.

#include "visualiser/ColourLibrary.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace stagora::vis;

namespace {
void FillFrame(benchmark::State& state, std::uint32_t bits, std::uint32_t red, std::uint32_t green,
               std::uint32_t blue)
{
    constexpr int kWidth = 1920, kHeight = 1080;
    LoadColourLibrary();
    SetPixelFormat(bits, red, green, blue);
    const int bytes = BytesPerPixel();
    std::vector<unsigned char> frame(std::size_t(kWidth) * kHeight * bytes);
    std::uint32_t colour = 0x102030;
    for (auto _ : state) {
        unsigned char* at = frame.data();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                WritePixel(at, ColourToPixel(colour + std::uint32_t(x)));
                at += bytes;
            }
        }
        ++colour;
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    UnloadColourLibrary();
}
} // namespace

BENCHMARK_CAPTURE(FillFrame, Bits32, 32, 0xFF0000, 0xFF00, 0xFF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FillFrame, Bits24, 24, 0xFF0000, 0xFF00, 0xFF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FillFrame, Bits16, 16, 0xF800, 0x07E0, 0x1F)->Unit(benchmark::kMillisecond);
