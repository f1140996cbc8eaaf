#pragma once
// Helpers of the fade loops, which run over every channel at every step.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace stagora {

// The nearest integer, halves to even, of any |v| below 2^51: in the default
// rounding mode adding and taking away 1.5 * 2^52 leaves it. Free of calls and
// branches, so loops over channels stay vectorised.
inline double NearestEvenBelow2To51(double v)
{
    constexpr double kShift = 6755399441055744.0; // 1.5 * 2^52
    return (v + kShift) - kShift;
}

// RoundHalfEven without the library call for the values fades give.
inline long long RoundFadeLevel(double v)
{
    if (!(std::fabs(v) < 2251799813685248.0)) // 2^51; false for NaN too
        return RoundHalfEven(v);
    return static_cast<long long>(NearestEvenBelow2To51(v));
}

// Marks (non-zero) the channels 1..count a fade treats one by one: snap
// channels and 16-bit pairs (type % 10 of 4 or 2). Types beyond 16 bits and
// negative ones are marked too, and taken one by one by the exact rule. In
// 16 bits, x / 10 = x * 52429 >> 19, so the loop takes many channels at a time.
inline void MarkPairsAndSnaps(const Long* types, std::uint8_t* marks, long count)
{
    for (long ch = 1; ch <= count; ++ch) {
        const std::uint32_t t = std::uint32_t(types[ch]);
        const std::uint16_t x = std::uint16_t(t);
        const std::uint16_t r = std::uint16_t(x - ((std::uint32_t(x) * 52429u) >> 19) * 10);
        marks[ch] = std::uint8_t((t >> 16 != 0) | (r == 2) | (r == 4));
    }
}

// Whether any of the eight marks from `marks` is set.
inline bool AnyMarkedInEight(const std::uint8_t* marks)
{
    std::uint64_t eight;
    std::memcpy(&eight, marks, sizeof eight);
    return eight != 0;
}

} // namespace stagora
