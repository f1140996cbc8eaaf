#pragma once
// Helpers of the fade loops, which run over every channel at every step.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <cmath>
#include <cstdint>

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

// Whether any of the eight dimmer types from `types` is a 16-bit pair or a
// snap channel (type % 10 of 2 or 4), which the fades treat one by one. A
// negative type has a negative remainder, so it is neither.
inline bool AnyPairOrSnapInEight(const Long* types)
{
    bool any = false;
    for (int j = 0; j < 8; ++j) {
        const std::uint32_t r = std::uint32_t(types[j]) % 10u;
        any |= types[j] >= 0 && (r == 2 || r == 4);
    }
    return any;
}

} // namespace stagora
