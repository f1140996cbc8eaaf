/*
 * Converts text between Windows-1252 and UTF-8, one character at a time, by way of Unicode code
 * points. The same 32-entry table serves both directions: it is indexed by byte on the way to
 * UTF-8 and searched by value on the way back. Both functions towards Windows-1252 share one
 * decoder that counts the characters it could not map; one ignores that count, the other refuses
 * the text because of it. A Windows-1252 text taken to UTF-8 and back comes out byte for byte the
 * same.
 */
#include "dmx/engine/Encoding.h"

#include <cstdint>

namespace stagora {

namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t ByteToCodePoint(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return kHigh[b - 0x80] ? kHigh[b - 0x80] : char32_t(b);
    return b;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are the longest form needed, as the largest code point from the table is
        // 0x2122. The euro sign, 0x20AC, becomes E2 82 AC.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
} // namespace

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char b : text)
        AppendUtf8(out, ByteToCodePoint(b));
    return out;
}

namespace {
// Counts the characters that had no Windows-1252 form.
std::string ToCp1252(std::string_view text, std::size_t& unmapped)
{
    std::string out;
    // The result never outgrows the input, since each step uses up at least one byte and adds
    // exactly one.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp;
        std::size_t len;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            len = 4;
        } else {
            // A byte that cannot start a sequence (0x80..0xBF, 0xF8 and up) costs one "?" and the
            // scan resumes at the next byte.
            out += '?';
            ++unmapped;
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives a single "?" for all its remaining
        // bytes.
        if (i + len > text.size()) {
            out += '?';
            ++unmapped;
            break;
        }
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += char(cp);
            continue;
        }
        // The five unassigned bytes come back as themselves, as they were read.
        if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) {
            out += char(cp);
            continue;
        }
        char mapped = '?';
        // The zero entries cannot match here, because code points below 0x80 have already been
        // written out above.
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] == cp)
                mapped = char(0x80 + k);
        if (mapped == '?')
            ++unmapped;
        out += mapped;
    }
    return out;
}
} // namespace

std::string Utf8ToCp1252(std::string_view text)
{
    std::size_t unmapped = 0;
    return ToCp1252(text, unmapped);
}

bool Utf8ToCp1252Exact(std::string_view text, std::string& out)
{
    std::size_t unmapped = 0;
    std::string converted = ToCp1252(text, unmapped);
    if (unmapped != 0)
        return false;
    out = std::move(converted);
    return true;
}

} // namespace stagora
