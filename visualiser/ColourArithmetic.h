#pragma once
// Integer arithmetic on packed colours 0x00BBGGRR (red in the low byte); the
// top byte of every result is 0.

#include <cstdint>

namespace stagora::vis {

// Per component ((a + 1) x (b + 1) - 1) >> 8: white times c gives c.
std::uint32_t MultiplyColours(std::uint32_t a, std::uint32_t b);
// Per component ((low byte of factor + 2) x c) >> 8: 254 leaves c unchanged.
std::uint32_t ScaleColour(std::uint32_t colour, std::uint32_t factor);
// a x (1 - w) + b x w with w = t held to 0..1 (NaN counts as 0), truncated.
std::uint32_t MixColours(std::uint32_t a, std::uint32_t b, double t);

} // namespace stagora::vis
