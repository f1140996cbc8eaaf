/*
 * Reads and writes 16- and 32-bit header fields one byte at a time, so neither the host's byte
 * order nor the alignment of the address matters.
 */
#pragma once
// Little-endian fields of the bitmap headers, read and written in place.

#include "visualiser/formats/Dib.h"

#include <cstdint>

namespace stagora::vis {

inline uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Fills exactly 40 bytes whatever h.size holds, so p needs that much room; a negative width or
// height is stored as two's complement.
inline void WriteInfoHeader(uint8_t* p, const BitmapInfoHeader& h)
{
    PutU32(p, h.size);
    PutU32(p + 4, uint32_t(h.width));
    PutU32(p + 8, uint32_t(h.height));
    PutU16(p + 12, h.planes);
    PutU16(p + 14, h.bitCount);
    PutU32(p + 16, h.compression);
    PutU32(p + 20, h.sizeImage);
    PutU32(p + 24, uint32_t(h.xPelsPerMeter));
    PutU32(p + 28, uint32_t(h.yPelsPerMeter));
    PutU32(p + 32, h.clrUsed);
    PutU32(p + 36, h.clrImportant);
}

} // namespace stagora::vis
