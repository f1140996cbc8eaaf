#include "visualiser/ColourLibrary.h"

#include "dmx/engine/Ports.h"

#include <bit>

namespace stagora::vis {

ConversionTable ConversionRoutines;
std::uint8_t PixelBits = 0;

namespace detail {
PixelFormat ActiveFormat;

// A component of w bits widened to 8 by repeating its bits, so a full field
// gives 255 and white stays white.
std::uint32_t WidenTo8(std::uint32_t field, int width)
{
    if (width >= 8)
        return (field >> (width - 8)) & 0xFF;
    std::uint32_t value = 0;
    for (int pos = 8 - width; pos > -width; pos -= width)
        value |= pos >= 0 ? field << pos : field >> -pos;
    return value & 0xFF;
}
} // namespace detail

namespace {

using detail::ActiveFormat;
using detail::PixelField;
using detail::PixelFormat;

// An 8-bit component narrowed (or widened by repetition) to a field of w bits.
std::uint32_t FitFrom8(std::uint32_t value, int width)
{
    if (width <= 8)
        return value >> (8 - width);
    std::uint64_t field = 0;
    for (int pos = width - 8; pos > -8; pos -= 8)
        field |= pos >= 0 ? std::uint64_t(value) << pos : value >> -pos;
    return std::uint32_t(field & ((std::uint64_t(1) << width) - 1));
}

bool MakeField(std::uint32_t mask, int bits, PixelField& field)
{
    if (mask == 0 || (bits < 32 && (mask >> bits) != 0))
        return false;
    field.mask = mask;
    field.shift = std::countr_zero(mask);
    field.width = std::popcount(mask);
    // One run of bits, no holes.
    return (std::uint64_t(mask) >> field.shift) == (std::uint64_t(1) << field.width) - 1;
}

// The table's entries are the inline routines themselves.
std::uint32_t ColourToPixelEntry(std::uint32_t colour) { return ColourToPixel(colour); }
std::uint32_t PixelToColourEntry(std::uint32_t pixel) { return PixelToColour(pixel); }
void ReadPixelEntry(const void* address, std::uint32_t* pixel) { *pixel = ReadPixel(address); }
void WritePixelEntry(void* address, std::uint32_t pixel) { WritePixel(address, pixel); }

void EmptyTable()
{
    ConversionRoutines = {};
    ActiveFormat = PixelFormat{};
}

bool AcceptFormat(int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    if (bits == 8) {
        // Palette displays report no masks; their pixels are read as 3-3-2.
        red = 0xE0;
        green = 0x1C;
        blue = 0x03;
    } else if (bits != 16 && bits != 24 && bits != 32) {
        return false;
    }
    PixelFormat accepted;
    const std::uint32_t masks[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i)
        if (!MakeField(masks[i], bits, accepted.fields[i]))
            return false;
    if ((red & green) || (red & blue) || (green & blue))
        return false;
    for (int i = 0; i < 3; ++i)
        for (std::uint32_t v = 0; v < 256; ++v)
            accepted.toPixel[i][v] = FitFrom8(v, accepted.fields[i].width) << accepted.fields[i].shift;
    accepted.bytes = bits / 8;
    ActiveFormat = accepted;
    ConversionRoutines = {ColourToPixelEntry, PixelToColourEntry, ReadPixelEntry, WritePixelEntry};
    return true;
}

} // namespace

int LoadColourLibrary()
{
    EmptyTable();
    SetPixelFormat(0, 0, 0, 0);
    return 1;
}

int SetPixelFormat(std::uint32_t bits, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                   Prompts* prompts)
{
    PixelBits = std::uint8_t(bits & 0xFF);
    if (AcceptFormat(PixelBits, redMask, greenMask, blueMask))
        return 1;
    EmptyTable();
    // All zeros is what start-up passes before the display is known.
    const bool noFormatYet = PixelBits == 0 && redMask == 0 && greenMask == 0 && blueMask == 0;
    if (prompts && !noFormatYet)
        prompts->messageBox("Unknown Pixel Format.", "RurAruv");
    PixelBits = 0;
    return 0;
}

void UnloadColourLibrary()
{
    EmptyTable();
}

} // namespace stagora::vis
