#include "dmx/engine/ChaserLevels.h"

#include "dmx/engine/FadeSteps.h"

#include <algorithm>
#include <cstdint>

namespace stagora {

void WriteChaserFade(const ShowMemory& mem, LevelLayer& layer, const Integer* from, const Integer* to, long k,
                     long n)
{
    if (!to)
        return;
    if (n <= 0)
        k = n = 1;
    const long count = mem.ChannelCount;
    auto a = [&](long ch) -> std::int64_t { return from ? from[ch] : 0; };
    // A step between the two ends (always, from the engines) gives levels
    // between the two cues' levels: every channel is first taken as a linear
    // one in a loop the compiler takes many channels at a time. A difference
    // of levels (below 2^16) times a step (below 2^32) is exact in doubles.
    const bool between = k >= 0 && k <= n && n < (1L << 32);
    const double steps = double(n), step = double(k);
    const long plain = std::min(count, kMaxChannels);
    Long* out = layer.data();
    if (between && from) {
        for (long ch = 1; ch <= plain; ++ch)
            out[ch] = Long(NearestEvenBelow2To51(double(to[ch] - from[ch]) * step / steps + double(from[ch])));
    } else if (between) {
        for (long ch = 1; ch <= plain; ++ch)
            out[ch] = Long(NearestEvenBelow2To51(double(to[ch]) * step / steps));
    }
    // Then snap channels and 16-bit pairs (and any channel of a step beyond
    // the ends) in channel order: a pair's second channel is not treated again.
    const Long* types = mem.DimmerType.data();
    for (long ch = 1; ch <= count; ++ch) {
        if (between && ch + 7 <= plain && !AnyPairOrSnapInEight(types + ch)) {
            ch += 7; // eight channels the first loop has done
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
        } else if (!between) {
            layer[ch] = Long(RoundFadeLevel(double((b - a(ch)) * k) / double(n) + double(a(ch))));
        }
    }
}

} // namespace stagora
