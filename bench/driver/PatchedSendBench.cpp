// One full universe through the compute-only patched send, against a plain
// copy of the layer bytes it reads.
#include "driver/DriverCore.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

using stagora::driver::DriverCore;

struct Universe {
    // scattered: every slot patched to a random channel of the four universes;
    // otherwise slot d drives channel d.
    explicit Universe(bool scattered = true)
    {
        std::mt19937 rng(7);
        for (auto& layer : layers) {
            layer.resize(2048);
            for (auto& v : layer)
                v = static_cast<int32_t>(rng() % 256);
        }
        const int32_t codes[] = {0, 1, 3, 5, 6, 10, 13, 20, 25, 31, 44, 60, 66, 75, 90};
        for (int i = 0; i < 512; ++i) {
            patch[i] = scattered ? 1 + static_cast<int32_t>(rng() % 2048) : i + 1;
            proportional[i] = 50 + static_cast<int32_t>(rng() % 100);
            type[i] = codes[rng() % std::size(codes)];
            overrideFlags[i] = rng() % 16 == 0;
            overrideLevels[i] = static_cast<uint8_t>(rng());
        }
        for (int i = 0; i < 512; ++i)
            curves[i] = 255 - i % 256;
    }
    std::array<std::vector<int32_t>, 11> layers;
    std::array<int32_t, 512> patch{}, proportional{}, type{}, curves{};
    std::array<uint8_t, 512> overrideFlags{}, overrideLevels{}, output{};
    int32_t port = 256;
    int32_t master = 80;
};

void BM_PatchedSendComputeOnly(benchmark::State& state)
{
    auto core = std::make_unique<DriverCore>(std::make_unique<stagora::ioport::AbsentIoPort>());
    Universe u(state.range(0) != 0);
    auto l = [&](int j) { return u.layers[j].data(); };
    int flip = 0;
    for (auto _ : state) {
        // Move one layer every call so the stateful merges see changes.
        u.layers[flip % 11][u.patch[flip % 512] - 1] ^= 1;
        ++flip;
        core->DMXPTCHSD(&u.port, &u.master, l(0), l(1), l(2), l(3), l(4), l(5), l(6), l(7), l(8), l(9), l(10),
                        u.patch.data(), u.proportional.data(), u.type.data(), u.curves.data(),
                        u.overrideFlags.data(), u.overrideLevels.data(), u.output.data());
        benchmark::DoNotOptimize(u.output.data());
        benchmark::ClobberMemory();
    }
    state.counters["slots"] = benchmark::Counter(512.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PatchedSendComputeOnly)->ArgName("scattered")->Arg(1)->Arg(0);

// channels 512: the layer bytes of one universe; 2048: every layer byte a
// scattered universe may read, its channels lying anywhere in the four.
void BM_MemcpyOfTheLayerBytes(benchmark::State& state)
{
    Universe u;
    const auto channels = static_cast<std::size_t>(state.range(0));
    std::vector<int32_t> copy(11 * channels);
    for (auto _ : state) {
        for (std::size_t j = 0; j < 11; ++j)
            std::memcpy(copy.data() + channels * j, u.layers[j].data(), channels * sizeof(int32_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfTheLayerBytes)->ArgName("channels")->Arg(512)->Arg(2048);

} // namespace
