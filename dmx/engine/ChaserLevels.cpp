#include "dmx/engine/ChaserLevels.h"

#include "dmx/engine/FadeSteps.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace stagora {

namespace {

// The start row of a fade in from nothing.
const std::array<Integer, kMaxChannels + 1> kDarkRow{};

// The longest fade the byte pass below can step exactly.
constexpr long kMaxByteFadeSteps = 65535;

// Step k of n (0 <= k <= n <= kMaxByteFadeSteps) of channels 1..count, in
// 16-bit integers the compiler takes eight channels at a time. Exact only
// while every level of both rows is a byte: false when one is not, and then
// what was written is to be replaced.
//
// With d = b - a and u = |d|, the level is a + d k / n rounded, halves to
// even. Let 2k = I n + R (R < n) and M = ceil(R 2^24 / n) < 2^24. Then
// P = u M = floor(u R / n) 2^24 + f, where f < 256 when u R / n is whole and
// 2^24 / n <= f < 2^24 otherwise (u <= 255 and n < 65793 keep it so). So
// H = floor(2 u k / n) = u I + P >> 24, and 2 u k / n is whole exactly when
// f < 256. An odd whole H is a half: it goes to the even neighbour.
bool FadeByteLevels(Long* out, const Integer* from, const Integer* to, long count, long k, long n)
{
    const std::uint16_t whole = std::uint16_t(2 * k / n);
    const std::uint64_t rest = std::uint64_t(2 * k - whole * n);
    const std::uint32_t m = std::uint32_t(((rest << 24) + std::uint64_t(n) - 1) / std::uint64_t(n));
    const std::uint16_t mHigh = std::uint16_t(m >> 16), mLow = std::uint16_t(m);
    std::uint16_t levels = 0;
    for (long ch = 1; ch <= count; ++ch) {
        const std::uint16_t a = std::uint16_t(from[ch]), b = std::uint16_t(to[ch]);
        levels |= a | b;
        const std::uint16_t d = std::uint16_t(b - a);
        const std::uint16_t sign = std::uint16_t(std::int16_t(d) >> 15);
        const std::uint16_t u = std::uint16_t((d ^ sign) - sign);
        // P in two halves: W = P >> 16 (below 2^16), low = P mod 2^16.
        const std::uint16_t low = std::uint16_t(u * mLow);
        const std::uint16_t w = std::uint16_t(u * mHigh + ((std::uint32_t(u) * mLow) >> 16));
        const std::uint16_t h = std::uint16_t(u * whole + (w >> 8));
        const std::uint16_t exact = ((w & 0xFF) | (low >> 8)) == 0;
        std::uint16_t q = std::uint16_t((h + 1) >> 1);
        q = std::uint16_t(q - (exact & h & (a + q) & 1));
        out[ch] = Long(std::uint16_t(a + ((q ^ sign) - sign)));
    }
    return levels <= 255;
}

} // namespace

void WriteChaserFade(const ShowMemory& mem, LevelLayer& layer, const Integer* from, const Integer* to, long k,
                     long n)
{
    if (!to)
        return;
    if (n <= 0)
        k = n = 1;
    const long count = mem.ChannelCount;
    auto a = [&](long ch) -> std::int64_t { return from ? from[ch] : 0; };
    // A step between the two ends (always, from the engines) of byte levels
    // gives every channel first as a linear one, many channels at a time.
    const long plain = std::min(count, kMaxChannels);
    const bool bytePass = k >= 0 && k <= n && n <= kMaxByteFadeSteps &&
                          FadeByteLevels(layer.data(), from ? from : kDarkRow.data(), to, plain, k, n);
    // Then snap channels and 16-bit pairs (and every channel the byte pass
    // could not take) in channel order: a pair's second channel is not
    // treated again.
    std::array<std::uint8_t, kMaxChannels + 1> marks;
    if (bytePass)
        MarkPairsAndSnaps(mem.DimmerType.data(), marks.data(), plain);
    for (long ch = 1; ch <= count; ++ch) {
        if (bytePass && ch + 7 <= plain && !AnyMarkedInEight(marks.data() + ch)) {
            ch += 7; // eight channels the byte pass has done
            continue;
        }
        const Long type = mem.DimmerType[ch] % 10;
        const std::int64_t b = to[ch];
        if (type == 4) {
            layer[ch] = Long(b);
        } else if (type == 2 && ch < count) {
            // In 64 bits: a long fade's step times the 16-bit difference
            // overflows 32 bits.
            const std::int64_t start = a(ch) * 256 + a(ch + 1);
            const std::int64_t target = b * 256 + to[ch + 1];
            const long long v = RoundFadeLevel(double((target - start) * k) / double(n) + double(start));
            layer[ch] = Long(v / 256);
            layer[ch + 1] = Long(v % 256);
            ++ch;
        } else if (!bytePass) {
            layer[ch] = Long(RoundFadeLevel(double((b - a(ch)) * k) / double(n) + double(a(ch))));
        }
    }
}

} // namespace stagora
