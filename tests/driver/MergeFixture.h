#pragma once
// The arrays of a patched send as the console keeps them: layers by console
// channel, per-slot arrays and map blocks for four universes.

#include "DriverFixture.h"

#include <array>
#include <functional>
#include <vector>

namespace stagora::driver::testing {

enum Layer { Crossfade = 0, Chaser1 = 1, Chaser3 = 3, Chaser8 = 8, External = 9, Group = 10 };

class MergeFixture : public DriverFixture {
protected:
    // A fresh library and fresh arrays, also between the cases of a table.
    void SetUp() override
    {
        makeCore();
        grandMaster = 100;
        for (auto& layer : layers)
            layer.assign(2048, 0);
        for (int d = 0; d < 2048; ++d)
            patch[d] = d + 1;
        proportional.fill(100);
        type.fill(0);
        for (int i = 0; i < 512; ++i)
            curves[i] = 255 - i % 256;
        overrideFlags.fill(0);
        overrideLevels.fill(0);
        output.fill(0);
    }

    // Universe u (1..4) through DMXPTCHSD or, for link 2, DMXPTCHSD2, into
    // the universe's own part of `output` unless another array is given.
    void send(int32_t port, int universe = 1, int link = 1, uint8_t* into = nullptr)
    {
        const size_t at = 512 * static_cast<size_t>(universe - 1);
        auto l = [&](int j) { return layers[j].data(); };
        std::invoke(link == 1 ? &DriverCore::DMXPTCHSD : &DriverCore::DMXPTCHSD2,
            *core, &port, &grandMaster, l(0), l(1), l(2), l(3), l(4), l(5), l(6), l(7), l(8), l(9), l(10),
            &patch[at], &proportional[at], &type[at], curves.data(), &overrideFlags[at], &overrideLevels[at],
            into ? into : &output[at]);
    }
    // Output of universe 1 slot 1 after one compute-only send.
    int level() 
    {
        send(kComputeOnlyPort);
        return output[0];
    }

    int32_t grandMaster = 100;
    std::array<std::vector<int32_t>, 11> layers;
    std::array<int32_t, 2048> patch{};
    std::array<int32_t, 2048> proportional{};
    std::array<int32_t, 2048> type{};
    std::array<int32_t, 512> curves{};
    std::array<uint8_t, 2048> overrideFlags{};
    std::array<uint8_t, 2048> overrideLevels{};
    std::array<uint8_t, 2048> output{};
};

} // namespace stagora::driver::testing
