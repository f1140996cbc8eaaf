#pragma once
// Builds BMP files byte by byte, so each test states exactly what it loads.

#include <cstdint>
#include <string>
#include <vector>

namespace stagora::vis::test {

struct Bmp {
    int32_t width = 4;
    int32_t height = 2;
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> palette;   // 0x00RRGGBB
    std::string rows;                // bottom-up, as stored
    int64_t offBits = -1;            // -1: the true offset

    static void put16(std::string& s, uint16_t v) { s += char(v & 0xFF); s += char(v >> 8); }
    static void put32(std::string& s, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    }

    std::string dib() const
    {
        std::string s;
        put32(s, headerSize);
        put32(s, uint32_t(width));
        put32(s, uint32_t(height));
        put16(s, 1);
        put16(s, bitCount);
        put32(s, compression);
        put32(s, uint32_t(rows.size()));
        put32(s, 2835);
        put32(s, 2835);
        put32(s, clrUsed);
        put32(s, 0);
        s.resize(headerSize, '\0');
        for (uint32_t c : palette) {
            s += char(c & 0xFF);
            s += char((c >> 8) & 0xFF);
            s += char((c >> 16) & 0xFF);
            s += '\0';
        }
        return s + rows;
    }

    std::string file() const
    {
        const std::string body = dib();
        std::string s = "BM";
        put32(s, uint32_t(body.size() + 14));
        put32(s, 0);
        put32(s, offBits >= 0 ? uint32_t(offBits) : uint32_t(14 + headerSize + 4 * palette.size()));
        return s + body;
    }
};

// A grey ramp of 256 entries, so index i draws as grey i.
inline std::vector<uint32_t> GreyPalette()
{
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < 256; ++i)
        p.push_back(i << 16 | i << 8 | i);
    return p;
}

} // namespace stagora::vis::test
