/*
 * Multiplies, scales and blends packed colours one component at a time, shifting each result back
 * into its place. Only the three low bytes are visited, so whatever the top byte of an input holds
 * is dropped.
 */
#include "visualiser/ColourArithmetic.h"

#include <cmath>

namespace stagora::vis {

namespace {
std::uint32_t Component(std::uint32_t colour, int i) { return (colour >> (8 * i)) & 0xFF; }
} // namespace

std::uint32_t MultiplyColours(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t result = 0;
    // No mask is needed, as 256 x 256 - 1 shifted gives 255 at most; 127 times 127 gives 63.
    for (int i = 0; i < 3; ++i)
        result |= (((Component(a, i) + 1) * (Component(b, i) + 1) - 1) >> 8) << (8 * i);
    return result;
}

std::uint32_t ScaleColour(std::uint32_t colour, std::uint32_t factor)
{
    // 255 also leaves a component unchanged, while 0 still turns 255 into 1.
    const std::uint32_t k = (factor & 0xFF) + 2;
    std::uint32_t result = 0;
    for (int i = 0; i < 3; ++i)
        result |= (((k * Component(colour, i)) >> 8) & 0xFF) << (8 * i);
    return result;
}

std::uint32_t MixColours(std::uint32_t a, std::uint32_t b, double t)
{
    // NaN is tested first because it would pass both comparisons and reach the integer conversion.
    const double w = std::isnan(t) ? 0.0 : t < 0 ? 0.0 : t > 1 ? 1.0 : t;
    std::uint32_t result = 0;
    for (int i = 0; i < 3; ++i) {
        const double mixed = Component(a, i) * (1 - w) + Component(b, i) * w;
        result |= (std::uint32_t(mixed) & 0xFF) << (8 * i);
    }
    return result;
}

} // namespace stagora::vis
