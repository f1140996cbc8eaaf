// Run-length decoding (RLE8, RLE4) and the RLE8 encoder of the bitmap object.

#include "visualiser/formats/Dib.h"
#include "visualiser/formats/DibBytes.h"
#include "visualiser/formats/DibRle.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <string>

namespace stagora::vis {

namespace {

// Writes only inside the rows: a run or delta that passes the last row is cut there.
struct RowSink {
    uint8_t* rows;
    size_t size;
    uint32_t rowBytes;

    // x is not held to the row's width: a run past the row's end goes on into the bytes of the
    // next row, and the buffer's end is the one hard stop.
    void put8(int64_t y, int64_t x, uint8_t v) const
    {
        const int64_t at = y * int64_t(rowBytes) + x;
        if (at >= 0 && uint64_t(at) < size)
            rows[at] = v;
    }
    // Two pixels share a byte, the even one in the high half, and the other half is kept. At y 0,
    // x 5 changes the low half of byte 2.
    void put4(int64_t y, int64_t x, uint8_t v) const
    {
        const int64_t at = y * int64_t(rowBytes) + x / 2;
        if (at < 0 || uint64_t(at) >= size)
            return;
        rows[at] = (x % 2 == 0) ? uint8_t((rows[at] & 0x0F) | (v << 4)) : uint8_t((rows[at] & 0xF0) | (v & 0x0F));
    }
};

std::string RunReport(int count, int value)
{
    return "RLE [" + std::to_string(count) + "][" + std::to_string(value) + "] pas end of line !";
}

} // namespace

// Reads byte pairs. A first byte above 0 repeats the second; after a 0 the second means end of
// line (0), end of bitmap (1), a move by the next two bytes (2), or that many literal pixels (3
// and up). Pixels the stream skips are not written, so the caller must clear the rows first.
void DecodeRle(const uint8_t* src, size_t srcLen, bool rle4, int width, int height, uint32_t rowBytes,
               uint8_t* rows, size_t rowsLen)
{
    const RowSink sink{rows, rowsLen, rowBytes};
    const bool reports = DibErrorReports();
    int64_t x = 0, y = 0;
    size_t s = 0;
    while (y < height && s + 2 <= srcLen) {
        const int count = src[s];
        const int value = src[s + 1];
        if (count > 0) {
            int written = count;
            if (width - x < count)
                ReportDibMessage(RunReport(count, value), true);
            if (!rle4) {
                for (int i = 0; i < count; ++i)
                    sink.put8(y, x + i, uint8_t(value));
            } else {
                if (reports && width - x < count)
                    written = int(std::max<int64_t>(0, width - x));
                // The two halves alternate from the start of the run, whatever x is: count 3 with
                // value 0xA7 gives A, 7, A.
                for (int i = 0; i < written; ++i)
                    sink.put4(y, x + i, uint8_t(i % 2 == 0 ? value >> 4 : value & 0x0F));
            }
            x += written;
            s += 2;
        } else if (value == 0) {
            ++y;
            x = 0;
            s += 2;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // A move is four bytes long, and the loop has checked just two of them.
            if (s + 4 > srcLen)
                break;
            x += src[s + 2];
            y += src[s + 3];
            s += 4;
        } else {
            const int n = value;
            // Literal pixels that do not fit the row end the decoding, while an overlong repeat is
            // reported and decoding continues.
            if (width - x < n) {
                ReportDibMessage(RunReport(0, n), true);
                break;
            }
            if (!rle4) {
                if (s + 2 + size_t(n) > srcLen)
                    break;
                for (int i = 0; i < n; ++i)
                    sink.put8(y, x + i, src[s + 2 + i]);
                // Literal data is padded to an even length: n = 3 takes 2 + 3 + 1 = 6 bytes.
                s += size_t(n) + 2 + (n % 2);
            } else {
                if (s + 2 + size_t(n + 1) / 2 > srcLen)
                    break;
                for (int i = 0; i < n; ++i) {
                    const uint8_t b = src[s + 2 + i / 2];
                    sink.put4(y, x + i, uint8_t(i % 2 == 0 ? b >> 4 : b & 0x0F));
                }
                // Code pair, packed halves and padding together: n = 5 takes 2 + 3 + 1 = 6 bytes,
                // and n = 4 takes 2 + 2 = 4.
                s += size_t((n + 7) / 4) * 2;
            }
            x += n;
        }
    }
}

// Both functions build a complete new block beside the old one and install it last, so a return of
// 0 leaves the bitmap as it was.
class DibCodec {
public:
    static int ExpandInto(CDib& dib, bool rle4)
    {
        const uint8_t* h = dib.header_;
        if (!h || !dib.HeaderReadable())
            return 0;
        const BitmapInfoHeader& hc = dib.headerCopy_;
        // Rows stored top-down have a negative height and are refused. The upper bounds hold the
        // expanded rows to 32768 * 32768 bytes, 1 GiB, at 8 bits.
        if (hc.width < 0 || hc.height < 0 || hc.width > 32768 || hc.height > 32768)
            return 0;
        const size_t head = size_t(GetU32(h)) + PaletteBytes(h);
        const uint32_t rowBytes = RowBytes(hc.width, rle4 ? 4 : 8);
        const size_t rowsLen = size_t(rowBytes) * size_t(hc.height);
        // Zero-filled because DecodeRle leaves skipped pixels alone; they come out as index 0.
        QByteArray block(qsizetype(head + rowsLen + 100), '\0');
        auto* out = reinterpret_cast<uint8_t*>(block.data());
        std::memcpy(out, h, head);
        if (GetU32(out) == 40)
            PutU32(out + 16, kRgb);
        // Source pointer and length belong to the old block, so decoding has to finish before
        // InstallBlock replaces it.
        const size_t held = dib.HeldBytes();
        DecodeRle(h + head, held > head ? held - head : 0, rle4, hc.width, hc.height, rowBytes, out + head,
                  rowsLen);
        dib.InstallBlock(std::move(block));
        dib.headerCopy_.sizeImage = uint32_t(rowsLen);
        // Remembers that the rows came from a coded form; CompressInto clears the bit and mode 2
        // of SaveWithMode tests it.
        dib.flags_ |= 1;
        return 1;
    }

    static int CompressInto(CDib& dib)
    {
        const uint8_t* h = dib.header_;
        const BitmapInfoHeader& hc = dib.headerCopy_;
        // Rows narrower than three pixels stay uncompressed, and that counts as success. It also
        // spares EncodeRle8Line widths for which its literal fallback would write a control code.
        if (hc.width < 3)
            return 1;
        if (!h || !dib.HeaderReadable() || hc.height < 0 || hc.width > 32768 || hc.height > 32768)
            return 0;
        const size_t head = size_t(GetU32(h)) + PaletteBytes(h);
        const uint32_t rowBytes = RowBytes(hc.width, 8);
        // The encoder reads full rows without checks of its own, so all of them must lie within
        // the held bytes.
        if (head + size_t(rowBytes) * size_t(hc.height) > dib.HeldBytes())
            return 0;
        const int limit = AbsoluteRowLimit(hc.width);
        // A coded row takes at most limit + 2 bytes, its end of line included; the end-of-bitmap
        // pair comes out of the extra 18.
        QByteArray block(qsizetype(head + size_t(limit + 2) * size_t(hc.height) + 18), '\0');
        auto* out = reinterpret_cast<uint8_t*>(block.data());
        std::memcpy(out, h, head);
        PutU32(out + 16, kRle8);
        size_t coded = 0;
        const uint8_t* rows = h + head;
        // Coded rows follow one another without gaps, and the padding of the source rows is not
        // encoded.
        for (int y = 0; y < hc.height; ++y)
            coded += size_t(EncodeRle8Line(rows + size_t(y) * rowBytes, hc.width, out + head + coded, limit));
        out[head + coded] = 0;
        out[head + coded + 1] = 1;
        coded += 2;
        dib.flags_ &= uint8_t(~1u);
        dib.InstallBlock(std::move(block));
        dib.headerCopy_.sizeImage = uint32_t(coded);
        return 1;
    }
};

// Returns 1 when the rows are already uncompressed. An empty block_ gives 0 before anything is
// locked.
int CDib::Expand()
{
    if (block_.isEmpty())
        return 0;
    Lock(0);
    int result = 0;
    switch (headerCopy_.compression) {
    case kRgb:
    case kBitFields: result = 1; break;
    case kRle8: result = ExpandRle8(); break;
    case kRle4: result = ExpandRle4(); break;
    default: result = 0; break;
    }
    Unlock(false);
    return result;
}

int CDib::ExpandRle8()
{
    Lock(0);
    const int result = DibCodec::ExpandInto(*this, false);
    Unlock(false);
    return result;
}

int CDib::ExpandRle4()
{
    Lock(0);
    const int result = DibCodec::ExpandInto(*this, true);
    Unlock(false);
    return result;
}

int CDib::Compress()
{
    if (block_.isEmpty())
        return 0;
    const uint8_t* h = Lock(0);
    int result = 0;
    // CompressInto writes the compression field at offset 16 without looking at the header's size,
    // so the 40-byte form is required here.
    if (h && HeaderReadable() && GetU32(h) == 40 && headerCopy_.compression == kRgb && headerCopy_.bitCount == 8)
        result = CompressRle8();
    Unlock(false);
    return result;
}

int CDib::CompressRle8()
{
    Lock(0);
    const int result = DibCodec::CompressInto(*this);
    Unlock(false);
    return result;
}

// Size of a row written purely as literal runs, without its end of line. For width 300: 254 pixels
// take 256 bytes and the other 46 take 48, so 304.
int AbsoluteRowLimit(int width)
{
    int w = width, limit = 0;
    while (w > 255) {
        // Taking 254 of 256 would leave 2, and a literal count of 2 means a move; taking 252
        // leaves 4.
        if (w == 256) {
            limit += 254;
            w -= 252;
        } else {
            limit += 256;
            w -= 254;
        }
    }
    return limit + ((w + 3) / 2) * 2;
}

namespace {

// The row's output; a write that would reach the limit marks the row as
// overflowing instead, so nothing is ever written past limit + 2.
class RowWriter {
public:
    RowWriter(uint8_t* out, int limit) : out_(out), limit_(limit) {}
    bool room(int length)
    {
        // Reaching the limit exactly counts as overflow, since the literal fallback is then no
        // longer. Once set, the mark refuses all later writes.
        if (size_ + length >= limit_)
            overflow_ = true;
        return !overflow_;
    }
    void pair(uint8_t a, uint8_t b)
    {
        if (!room(2))
            return;
        out_[size_++] = a;
        out_[size_++] = b;
    }
    // Needs n from 3 to 255, because smaller counts after a 0 are control codes.
    void absolute(const uint8_t* bytes, int n)
    {
        const int length = 2 + n + (n % 2);
        if (!room(length))
            return;
        out_[size_++] = 0;
        out_[size_++] = uint8_t(n);
        std::memcpy(out_ + size_, bytes, size_t(n));
        size_ += n;
        if (n % 2)
            out_[size_++] = 0;
    }
    bool overflow() const { return overflow_; }
    int size() const { return size_; }

private:
    uint8_t* out_;
    int limit_;
    int size_ = 0;
    bool overflow_ = false;
};

// Stops at 255, the largest count a byte can hold; from must lie inside the row.
int RunLength(const uint8_t* row, int from, int width)
{
    int m = 1;
    while (m < 255 && from + m < width && row[from + m] == row[from])
        ++m;
    return m;
}

} // namespace

// Walks the row, coding repeats as pairs and gathering differing bytes into literal runs. Short
// repeats inside a literal stretch stay in it when leaving it would not pay. If the outcome would
// reach limit, the row is written afresh as literals. The output needs limit + 2 bytes, with limit
// taken from AbsoluteRowLimit for the same width.
int EncodeRle8Line(const uint8_t* row, int width, uint8_t* output, int limit)
{
    RowWriter w(output, limit);
    int pos = 0;
    // A byte past the row's end never matches.
    auto differs = [&](int i) { return i + 1 >= width || row[i] != row[i + 1]; };
    while (pos < width && !w.overflow()) {
        if (pos == width - 1) {
            w.pair(1, row[pos]);
            pos += 1;
        } else if (row[pos] == row[pos + 1]) {
            const int n = RunLength(row, pos, width);
            w.pair(uint8_t(n), row[pos]);
            pos += n;
        } else {
            int length = 0;
            for (bool done = false; !done;) {
                if (differs(pos + length)) {
                    length += 1;
                    if (pos + 1 + length >= width) {
                        length += 1;
                        done = true;
                    }
                } else if (length == 1) {
                    done = true;
                } else {
                    // Weighs leaving the literal run for the repeats ahead: 2 bytes to open
                    // another one, padding if length is odd, and 2 - m for a repeat of m bytes.
                    // After two literals, four equal bytes and then a single one give 2 - 2 + 1 =
                    // 1, so they are absorbed; five equal bytes give 0 and are coded as a repeat.
                    int cost = 2 + (length % 2), k = 0, m = 0;
                    do {
                        m = RunLength(row, pos + length + k, width);
                        cost += 2 - m;
                        k += m;
                    } while (m >= 2 && pos + length + k < width);
                    if (pos + length + k >= width) {
                        // Nothing follows at the row's end, so no new literal run has to be
                        // opened.
                        cost -= 2;
                        done = true;
                    }
                    if (cost > 0)
                        length += k;
                    else
                        done = true;
                }
            }
            // If absorbed repeats stop just before the last byte, the two increments above count
            // one byte too many.
            length = std::min(length, width - pos);
            while (length > 255 && !w.overflow()) {
                const int c = length == 256 ? 252 : 254;
                w.absolute(row + pos, c);
                pos += c;
                length -= c;
            }
            if (w.overflow())
                break;
            // One or two bytes cannot be literal, as 0 1 ends the bitmap and 0 2 is a move, so
            // they become repeats of one.
            if (length == 1) {
                w.pair(1, row[pos]);
            } else if (length == 2) {
                w.pair(1, row[pos]);
                w.pair(1, row[pos + 1]);
            } else if (length >= 3) {
                w.absolute(row + pos, length);
            }
            pos += length;
        }
    }
    if (!w.overflow()) {
        // The end of line always fits: every write above stayed below the limit.
        output[w.size()] = 0;
        output[w.size() + 1] = 0;
        return w.size() + 2;
    }
    // Written again as absolute runs only: exactly the limit, then the end of line.
    int at = 0, rest = width, from = 0;
    // Must split exactly as AbsoluteRowLimit does, because the returned size is taken from limit
    // and not from at.
    while (rest > 255) {
        const int c = rest == 256 ? 252 : 254;
        output[at++] = 0;
        output[at++] = uint8_t(c);
        std::memcpy(output + at, row + from, size_t(c));
        at += c;
        from += c;
        rest -= c;
    }
    output[at++] = 0;
    output[at++] = uint8_t(rest);
    std::memcpy(output + at, row + from, size_t(rest));
    at += rest;
    if (rest % 2)
        output[at++] = 0;
    output[at++] = 0;
    output[at++] = 0;
    return limit + 2;
}

// Mode 0 saves uncompressed, mode 1 compressed, and mode 2 compresses again what had been expanded
// from a coded form; otherwise the rows are saved as they stand. The opposite conversion follows
// the save to bring the bitmap back. The result is that of SaveStream alone.
int CDib::SaveWithMode(QIODevice& file, int mode)
{
    const bool coded = headerCopy_.compression != kRgb && headerCopy_.compression != kBitFields;
    int result = 0;
    if (mode == 0 && coded) {
        Expand();
        result = SaveStream(file);
        Compress();
    } else if ((mode == 1 && !coded) || (mode == 2 && !coded && (flags_ & 1))) {
        // A bitmap Compress does not take, such as a 24-bit one, is written uncompressed.
        Compress();
        result = SaveStream(file);
        Expand();
    } else {
        result = SaveStream(file);
    }
    return result;
}

int CDib::SaveFile(const QString& path, int mode)
{
    QFile file(path);
    // Opening empties an existing file, so its old content is gone even if the save then fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    const int result = SaveWithMode(file, mode);
    file.close();
    return result;
}

} // namespace stagora::vis
