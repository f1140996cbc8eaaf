#include "dmx/engine/ChaserLevels.h"

#include "dmx/engine/TextUtil.h"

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
    for (long ch = 1; ch <= count; ++ch) {
        const Long type = mem.DimmerType[ch] % 10;
        const std::int64_t b = to[ch];
        if (type == 4) {
            layer[ch] = Long(b);
        } else if (type == 2 && ch < count) {
            // In 64 bits: a long fade's step times the 16-bit difference
            // overflows 32 bits.
            const std::int64_t start = a(ch) * 256 + a(ch + 1);
            const std::int64_t target = b * 256 + to[ch + 1];
            const long long v = RoundHalfEven(double((target - start) * k) / double(n) + double(start));
            layer[ch] = Long(v / 256);
            layer[ch + 1] = Long(v % 256);
            ++ch;
        } else {
            layer[ch] = Long(RoundHalfEven(double((b - a(ch)) * k) / double(n) + double(a(ch))));
        }
    }
}

} // namespace stagora
