/*
 * Packs channel levels into clip records and unpacks them again, a record after the first holding
 * just the channels that changed. The writing functions append to the caller's string: the header,
 * a full first record, then difference records whose mask goes through EncodeChangeMask.
 * ReadFrameRecord undoes this one record at a time on top of the levels it is given, so records
 * must be read in order into the same buffer. ClipReader checks the file's header and hands its
 * stream to that decoder; IsClipFile runs a whole file through it.
 */
#include "dmx/QDR2000/ClipCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace stagora {

namespace {

constexpr std::size_t kLiteralMax = 127;
constexpr int kRepeatMax = 129;
// An over-long mask keeps this many bytes; the rest is dropped.
constexpr std::size_t kMaskKept = kClipMaxMaskBytes + 1;

void AppendTime(std::string& out, double time)
{
    const float single = static_cast<float>(time);
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(single);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((bits >> shift) & 0xFF));
}

double TimeFromBytes(const unsigned char* b)
{
    // Each byte is widened to unsigned before its shift; as an int, a top byte of 128 or more
    // would reach the sign bit.
    const std::uint32_t bits = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                               std::uint32_t(b[3]) << 24;
    const double time = std::bit_cast<float>(bits);
    return std::isfinite(time) ? time : 0.0;
}

void FlushLiteral(std::string& out, std::string& literal)
{
    if (literal.empty())
        return;
    // The literal holds 1 to 127 bytes here, so the count byte runs from 129 to 255; an empty one
    // would give 128, the end byte.
    out.push_back(char(128 + literal.size()));
    out += literal;
    literal.clear();
}

} // namespace

bool ValidClipChannels(long channels)
{
    return channels >= kClipMinChannels && channels <= kClipMaxChannels && channels % 8 == 0;
}

std::size_t EncodeChangeMask(std::span<const std::uint8_t> mask, std::string& out)
{
    const std::size_t start = out.size();
    const std::size_t m = mask.size();
    if (m == 1) {
        // The run coder below starts from the second byte: a one-byte mask
        // would lose its only byte.
        out.push_back(char(129));
        out.push_back(char(mask[0]));
    }
    if (m > 1) {
        // p reaches m when a run goes up to the last byte; the 0 given then is not coded, as the
        // loop ends.
        const auto at = [&](std::size_t p) { return p < m ? mask[p] : std::uint8_t(0); };
        std::string literal;
        std::uint8_t c = mask[0];
        std::size_t p = 1;
        while (p <= m - 1) {
            if (mask[p] == c) {
                FlushLiteral(out, literal);
                int r = 0;
                while (p < m && mask[p] == c) {
                    ++r;
                    ++p;
                }
                // r leaves out the run's first byte. A count byte of 1 decodes to 128 copies and
                // the closing 128 - r to r + 1, so 256 equal bytes give r = 255, one item of 128,
                // then r = 127 and a second item of 128.
                while (r > kRepeatMax - 1) {
                    out.push_back(char(1));
                    out.push_back(char(c));
                    r -= kRepeatMax - 1;
                }
                out.push_back(char(128 - r));
                out.push_back(char(c));
                // The loop needs a byte after c, so a lone last byte is put in the literal here: 5
                // 5 5 9 becomes 126 5, then 129 9.
                if (p == m - 1)
                    literal.push_back(char(mask[p]));
            } else {
                literal.push_back(char(c));
                if (literal.size() == kLiteralMax)
                    FlushLiteral(out, literal);
                if (p == m - 1)
                    literal.push_back(char(mask[p]));
            }
            c = at(p);
            ++p;
        }
        FlushLiteral(out, literal);
    }
    out.push_back(char(kMaskEnd));
    return out.size() - start;
}

void WriteClipHeader(std::string& out, int channels)
{
    out.push_back(char(channels & 0xFF));
    out.push_back(char((channels >> 8) & 0xFF));
}

void WriteFirstFrameRecord(std::string& out, std::span<const std::int32_t> levels, double time)
{
    // Each item 65, 255 stands for 64 mask bytes of 255: 512 channels.
    for (std::size_t k = 0; k < levels.size() / 512; ++k) {
        out.push_back(char(65));
        out.push_back(char(255));
    }
    out.push_back(char(kMaskEnd));
    for (const std::int32_t level : levels)
        out.push_back(char(level & 0xFF));
    AppendTime(out, time);
}

FrameRecordCounts WriteFrameRecord(std::string& out, std::span<const std::int32_t> current,
                                   std::span<const std::int32_t> previous, double time)
{
    FrameRecordCounts counts;
    const std::size_t m = std::min(current.size(), previous.size()) / 8;
    std::array<std::uint8_t, kClipMaxMaskBytes> mask{};
    std::array<char, kClipMaxChannels> values;
    // Capped at 256 mask bytes, so at most 2048 changed levels go into values.
    const std::size_t kept = std::min<std::size_t>(m, kClipMaxMaskBytes);
    for (std::size_t k = 0; k < kept; ++k) {
        std::uint8_t bits = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const std::size_t ch = 8 * k + i;
            const std::uint8_t now = std::uint8_t(current[ch] & 0xFF);
            // Only low bytes are compared: 256 after 0 is no change.
            if (now != std::uint8_t(previous[ch] & 0xFF)) {
                bits |= std::uint8_t(0x80 >> i);
                values[std::size_t(counts.changes++)] = char(now);
            }
        }
        mask[k] = bits;
    }
    // Without a change out stays as it was, with no time added either.
    if (counts.changes == 0)
        return counts;
    counts.maskBytes = int(EncodeChangeMask(std::span(mask.data(), kept), out));
    out.append(values.data(), std::size_t(counts.changes));
    AppendTime(out, time);
    return counts;
}

std::optional<double> ReadFrameRecord(std::istream& in, std::span<std::int32_t> levels, int maskBytes)
{
    const std::size_t m = std::size_t(std::clamp(maskBytes, 0, kClipMaxMaskBytes));
    std::array<std::uint8_t, kMaskKept> mask{};
    std::size_t have = 0;
    const auto keep = [&](std::uint8_t b, std::size_t times) {
        // Bytes beyond the mask's room are dropped after being read, which keeps the stream in
        // step with the record.
        const std::size_t n = std::min(times, kMaskKept - have);
        std::fill_n(mask.begin() + std::ptrdiff_t(have), n, b);
        have += n;
    };
    char buffer[kLiteralMax];
    while (true) {
        const int b = in.get();
        if (b == std::char_traits<char>::eof())
            return std::nullopt;
        const int c = b - 128;
        if (c == 0)
            break;
        if (c > 0) {
            if (!in.read(buffer, c))
                return std::nullopt;
            for (int i = 0; i < c; ++i)
                keep(std::uint8_t(buffer[i]), 1);
        } else {
            const int repeated = in.get();
            if (repeated == std::char_traits<char>::eof())
                return std::nullopt;
            // c is -1 to -128 here, which gives 2 to 129 copies: count byte 126 makes c = -2 and 3
            // copies.
            keep(std::uint8_t(repeated), std::size_t(1 - c));
        }
    }
    // The set bits tell how many level bytes follow; with m at most 256 they number at most 2048
    // and fit values.
    std::size_t carried = 0;
    for (std::size_t k = 0; k < m; ++k)
        carried += std::size_t(std::popcount(mask[k]));
    std::array<char, kClipMaxChannels> values;
    if (carried > 0 && !in.read(values.data(), std::streamsize(carried)))
        return std::nullopt;
    std::size_t next = 0;
    for (std::size_t k = 0; k < m; ++k) {
        for (std::size_t i = 0; i < 8; ++i) {
            if (!(mask[k] & (0x80 >> i)))
                continue;
            const std::size_t ch = 8 * k + i;
            // Taken through uint8_t, since a signed char would turn level 200 into -56.
            const std::uint8_t level = std::uint8_t(values[next++]);
            if (ch < levels.size())
                levels[ch] = level;
        }
    }
    unsigned char time[4];
    if (!in.read(reinterpret_cast<char*>(time), 4))
        return std::nullopt;
    return TimeFromBytes(time);
}

bool IsClipFile(const std::string& path)
{
    ClipReader reader;
    if (!reader.open(path))
        return false;
    std::array<std::int32_t, kClipMaxChannels> levels{};
    int records = 0;
    while (!reader.atEnd()) {
        if (!reader.next(levels))
            return false; // a record cut short, or bytes that are none
        ++records;
    }
    return records > 0;
}

bool ClipReader::open(const std::string& path)
{
    close();
    in_.open(path, std::ios::binary);
    if (!in_)
        return false;
    in_.seekg(0, std::ios::end);
    const std::streamoff length = in_.tellg();
    unsigned char header[2];
    unsigned char last[4];
    bool ok = length >= std::streamoff(kClipMinBytes);
    if (ok) {
        // The last time is read first; going back for the header then leaves the stream at the
        // first record, where next() starts.
        in_.seekg(length - 4);
        ok = bool(in_.read(reinterpret_cast<char*>(last), 4));
        in_.seekg(0);
        ok = ok && in_.read(reinterpret_cast<char*>(header), 2);
    }
    // The count is read as signed: bytes 0 and 2 give 512, while a high byte of 128 or more turns
    // negative and is refused.
    const long channels = ok ? long(std::int16_t(header[0] | header[1] << 8)) : 0;
    if (!ok || !ValidClipChannels(channels)) {
        close();
        return false;
    }
    channels_ = int(channels);
    duration_ = TimeFromBytes(last);
    return true;
}

void ClipReader::close()
{
    if (in_.is_open())
        in_.close();
    in_.clear();
    // Zero channels marks the reader as closed: next() then gives nothing and atEnd() is true,
    // whatever the stream's state.
    channels_ = 0;
    duration_ = 0;
}

std::optional<double> ClipReader::next(std::span<std::int32_t> levels)
{
    if (channels_ == 0)
        return std::nullopt;
    return ReadFrameRecord(in_, levels, maskBytes());
}

bool ClipReader::atEnd()
{
    return channels_ == 0 || in_.peek() == std::char_traits<char>::eof();
}

} // namespace stagora
