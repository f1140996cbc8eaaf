#pragma once
// Fixed character positions of the engine's command lines, and whole
// numbers from values that come from command lines and show files.

#include "dmx/engine/TextUtil.h"

#include <cmath>
#include <string>

namespace stagora {

// Characters start1.. (counted from 1) of s, at most length of them; empty
// past the end, as the commands read missing positions.
inline std::string MidText(const std::string& s, std::size_t start1, std::size_t length = std::string::npos)
{
    if (start1 < 1 || start1 > s.size())
        return {};
    return s.substr(start1 - 1, length);
}

// Nearest whole number (halves to even) held to lo..hi: a value from outside
// may be any size and must not overflow the conversion. NaN gives 0.
inline long long RoundToRange(double v, long long lo, long long hi)
{
    if (std::isnan(v))
        return 0;
    if (v <= double(lo))
        return lo;
    if (v >= double(hi))
        return hi;
    return RoundHalfEven(v);
}

} // namespace stagora
