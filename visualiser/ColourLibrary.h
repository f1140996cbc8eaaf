#pragma once
// Conversion between colours 0x00BBGGRR and the display's own pixels, and
// reading and writing one pixel in memory. The routines are built from the
// bit count and the red, green and blue masks of the display surface: 16, 24
// and 32 bits by their masks, 8 bits as 3-3-2 (red in the top bits).

#include <bit>
#include <cstdint>
#include <cstring>

namespace stagora {
class Prompts;
}

namespace stagora::vis {

struct ConversionTable {
    std::uint32_t (*ColourToPixel)(std::uint32_t colour) = nullptr;
    std::uint32_t (*PixelToColour)(std::uint32_t pixel) = nullptr;
    void (*ReadPixel)(const void* address, std::uint32_t* pixel) = nullptr;
    void (*WritePixel)(void* address, std::uint32_t pixel) = nullptr;
};

// Process-wide, as the display is: set once at start-up, empty until then.
extern ConversionTable ConversionRoutines;
// Bits per pixel of the format last accepted; 0 before any and after a refusal.
extern std::uint8_t PixelBits;

// Empties the table and sets "no format yet". Result 1.
int LoadColourLibrary();
// Accepts or refuses a display format and fills the table. A refusal shows
// "Unknown Pixel Format." (through prompts, when given) and leaves PixelBits 0;
// all zeros mean "no format yet" and are refused silently. Result 1 or 0.
int SetPixelFormat(std::uint32_t bits, std::uint32_t redMask, std::uint32_t greenMask,
                   std::uint32_t blueMask, Prompts* prompts = nullptr);
void UnloadColourLibrary();

namespace detail {
// The accepted format, read by the inline routines below so that drawing a
// pixel costs no call: per colour component (red, green, blue) its field in
// the pixel, and the pixel bits of every 8-bit component value.
struct PixelField {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;
};
struct PixelFormat {
    int bytes = 0; // 0 while the table is empty
    PixelField fields[3];
    std::uint32_t toPixel[3][256] = {};
};
extern PixelFormat ActiveFormat;
std::uint32_t WidenTo8(std::uint32_t field, int width);
} // namespace detail

// The routines of the table. While it is empty a colour gives pixel 0, a
// read gives 0 and a write does nothing.
inline std::uint32_t ColourToPixel(std::uint32_t colour)
{
    const detail::PixelFormat& f = detail::ActiveFormat;
    if (f.bytes == 0)
        return 0;
    return f.toPixel[0][colour & 0xFF] | f.toPixel[1][(colour >> 8) & 0xFF] | f.toPixel[2][(colour >> 16) & 0xFF];
}

inline std::uint32_t PixelToColour(std::uint32_t pixel)
{
    std::uint32_t colour = 0;
    for (int i = 0; i < 3; ++i) {
        const detail::PixelField& c = detail::ActiveFormat.fields[i];
        if (c.width)
            colour |= detail::WidenTo8((pixel & c.mask) >> c.shift, c.width) << (8 * i);
    }
    return colour;
}

// Pixels are stored little-endian in (bits + 7) / 8 bytes, at any address.
inline std::uint32_t ReadPixel(const void* address)
{
    const auto* b = static_cast<const unsigned char*>(address);
    std::uint32_t pixel = 0;
    for (int i = detail::ActiveFormat.bytes - 1; i >= 0; --i)
        pixel = pixel << 8 | b[i];
    return pixel;
}

inline void WritePixel(void* address, std::uint32_t pixel)
{
    auto* b = static_cast<unsigned char*>(address);
    if constexpr (std::endian::native == std::endian::little) {
        // Constant sizes, so each case is one or two plain stores.
        switch (detail::ActiveFormat.bytes) {
        case 4: std::memcpy(b, &pixel, 4); break;
        case 3: std::memcpy(b, &pixel, 2); b[2] = static_cast<unsigned char>(pixel >> 16); break;
        case 2: std::memcpy(b, &pixel, 2); break;
        case 1: b[0] = static_cast<unsigned char>(pixel); break;
        default: break;
        }
    } else {
        for (int i = 0; i < detail::ActiveFormat.bytes; ++i)
            b[i] = static_cast<unsigned char>(pixel >> (8 * i));
    }
}

inline int BytesPerPixel() { return (PixelBits + 7) / 8; }

} // namespace stagora::vis
