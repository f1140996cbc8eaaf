// The levels of a chaser fade step against the plain rule, level i =
// (b - a) x k / N + a rounded to the nearest, halves to even: every pair of
// byte levels at every step of the fades the engines make, and levels and
// step counts beyond those.
#include "dmx/engine/ChaserLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace stagora {
namespace {

double Plain(long a, long b, long k, long n) { return std::nearbyint(double(b - a) * double(k) / double(n) + double(a)); }

class ChaserFadeLevels : public ::testing::Test {
protected:
    ChaserFadeLevels() { mem->ChannelCount = kMaxChannels; }

    // Cue `from` row and cue `from + 1` row take the given levels on channels 1...
    void fill(int from, const std::vector<std::pair<Integer, Integer>>& pairs)
    {
        for (long ch = 1; ch <= kMaxChannels; ++ch) {
            const auto& [a, b] = pairs[std::size_t(ch - 1) % pairs.size()];
            mem->CueLevels(ch, from) = a;
            mem->CueLevels(ch, from + 1) = b;
        }
    }

    // Step k of n from cue `from` to cue `from + 1`: the channels that differ from the plain rule.
    long misses(int from, long k, long n, bool dark = false)
    {
        WriteChaserFade(*mem, layer, dark ? nullptr : mem->CueLevels.row(from), mem->CueLevels.row(from + 1), k, n);
        long wrong = 0;
        for (long ch = 1; ch <= kMaxChannels; ++ch) {
            const long a = dark ? 0 : mem->CueLevels(ch, from), b = mem->CueLevels(ch, from + 1);
            if (double(layer[ch]) != Plain(a, b, k, n)) {
                if (wrong == 0)
                    ADD_FAILURE() << "step " << k << " of " << n << " from " << a << " to " << b << " gave "
                                  << layer[ch] << ", not " << Plain(a, b, k, n);
                ++wrong;
            }
        }
        return wrong;
    }

    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    LevelLayer layer;
};

// Fades of up to 2 s at 26 steps a second: all 65536 pairs of levels, in 32
// cue pairs of 2048 channels.
TEST_F(ChaserFadeLevels, EveryPairOfByteLevelsAtEveryStepOfShortFades)
{
    std::vector<std::pair<Integer, Integer>> all;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            all.emplace_back(Integer(a), Integer(b));
    for (int part = 0; part < 32; ++part) {
        const std::vector<std::pair<Integer, Integer>> pairs(all.begin() + part * kMaxChannels,
                                                             all.begin() + (part + 1) * kMaxChannels);
        fill(1, pairs);
        for (long n = 1; n <= 52; ++n)
            for (long k = 0; k <= n; ++k)
                ASSERT_EQ(misses(1, k, n), 0);
    }
}

// Long fades, up to the longest the engines step in 16-bit arithmetic and
// past it: every difference of byte levels from an even and an odd start
// (where a half rounds one way or the other), at every step.
TEST_F(ChaserFadeLevels, EveryDifferenceAndParityAtEveryStepOfLongFades)
{
    std::vector<std::pair<Integer, Integer>> pairs;
    for (int d = -255; d <= 255; ++d)
        for (int a : {std::max(0, -d), std::max(0, -d) + 1})
            if (a + d <= 255 && a <= 255)
                pairs.emplace_back(Integer(a), Integer(a + d));
    ASSERT_LE(pairs.size(), std::size_t(kMaxChannels));
    fill(1, pairs);
    for (long n : {260L, 15600L, 65535L, 65536L})
        for (long k = 0; k <= n; k += n > 65535 ? 97 : 1)
            ASSERT_EQ(misses(1, k, n), 0) << n;
}

// Levels beyond a byte (a show file may hold any 16-bit level), fades of
// hours, and a fade in from dark (the memory run's).
TEST_F(ChaserFadeLevels, LevelsBeyondAByteLongFadesAndAFadeInFromDark)
{
    fill(1, {{0, 255}, {255, 0}, {-32768, 32767}, {32767, -32768}, {300, 7}, {-1, 255}, {12, 13}});
    for (long n : {1L, 7L, 52L, 65535L, 65536L, 2147483647L})
        for (long k : {0L, 1L, n / 3, n / 2, n - 1, n})
            EXPECT_EQ(misses(1, k, n), 0) << n;

    fill(3, {{0, 255}, {0, 1}, {0, 3}, {0, 128}, {0, 77}});
    for (long n : {2L, 26L, 52L, 40000L})
        for (long k = 0; k <= n; k += 1 + n / 200)
            EXPECT_EQ(misses(3, k, n, true), 0) << n;
}

} // namespace
} // namespace stagora
