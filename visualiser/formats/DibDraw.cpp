// Drawing a bitmap: its rows become a QImage (coded rows decoded for the
// picture only), drawn stretched, in part or tiled through QPainter.

#include "visualiser/formats/Dib.h"
#include "visualiser/formats/DibBytes.h"
#include "visualiser/formats/DibRle.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace stagora::vis {

namespace {

// Repeats the top three bits at the bottom so the full range is reached: 31 gives 248 | 7 = 255
// and 16 gives 128 | 4 = 132.
uint8_t Widen5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }

} // namespace

namespace {

// The largest part converted at once: a 64-megapixel picture is 256 MiB drawn.
constexpr int64_t kMaxDrawnPixels = int64_t(64) * 1024 * 1024;
// Pictures up to this size keep their converted image between paints.
constexpr int64_t kMaxCachedPixels = int64_t(4) * 1024 * 1024;

} // namespace

// Gives a null image for a picture above kMaxDrawnPixels, such as 10000 x 10000, though Paint can
// still show a smaller part of it.
QImage CDib::ToImage()
{
    return ImagePart(QRect(0, 0, width_, height_));
}

QImage CDib::ImagePart(const QRect& wanted)
{
    // A picture of 2000 x 2000 is converted whole and kept; one of 3000 x 2000 is converted part
    // by part at each call.
    const bool cacheable = int64_t(width_) * height_ <= kMaxCachedPixels;
    // The kept image is used only while its stamp equals generation_, so code that changes the
    // stored rows or colours must call Touch() or old pixels are drawn.
    if (cacheable && imageGeneration_ == generation_)
        return wanted == image_.rect() ? image_ : image_.copy(wanted);
    bool tooBig = false;
    if (block_.isEmpty() || !CheckLayout(tooBig))
        return QImage();
    const uint8_t* h = Lock(0);
    // A size other than 40 is read as the older core header: 16-bit width and height at 4 and 6,
    // depth at 10, no compression field.
    const bool info = GetU32(h) == 40;
    const int w = info ? int32_t(GetU32(h + 4)) : GetU16(h + 4);
    const int ht = info ? int32_t(GetU32(h + 8)) : GetU16(h + 6);
    const int bits = info ? GetU16(h + 14) : GetU16(h + 10);
    const uint32_t compression = info ? GetU32(h + 16) : kRgb;
    const bool known = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const QRect part = cacheable ? QRect(0, 0, w, ht) : wanted.intersected(QRect(0, 0, w, ht));
    if (part.isEmpty() || int64_t(part.width()) * part.height() > kMaxDrawnPixels || !known
        || (compression != kRgb && compression != kBitFields && compression != kRle8 && compression != kRle4)) {
        // From Lock on, each way out has to unlock, this refusal included.
        Unlock(false);
        return QImage();
    }
    const uint32_t rowBytes = RowBytes(w, bits);
    const uint8_t* rows = BitsAddress(h);
    if (compression == kRle8 || compression == kRle4) {
        if (decodedGeneration_ != generation_) {
            // Decoded quietly: a picture is drawn many times, its faults reported once at expansion.
            DibErrorReportsScope quiet(false);
            // Cleared first, so pixels the codes leave unwritten hold index 0.
            decoded_.assign(size_t(rowBytes) * size_t(ht), 0);
            // HeldBytes() counts from the header, so what lies before the rows is taken off to
            // give the length the decoder may read.
            const size_t head = size_t(rows - h);
            DecodeRle(rows, HeldBytes() - head, compression == kRle4, w, ht, rowBytes, decoded_.data(),
                      decoded_.size());
            decodedGeneration_ = generation_;
        }
        rows = decoded_.data();
    }
    const int entryBytes = info ? 4 : 3;
    const int entries = std::min<int>(ColorCount(h), PaletteBytes(h) / entryBytes);
    // All 256 places exist and start black, so an 8-bit index beyond the stored colours still
    // lands inside the table.
    std::vector<QRgb> table(256, qRgb(0, 0, 0));
    for (int i = 0; i < std::min(entries, 256); ++i) {
        const uint8_t* e = h + GetU32(h) + i * entryBytes;
        table[size_t(i)] = qRgb(e[2], e[1], e[0]);
    }
    QImage image(part.size(), QImage::Format_RGB32);
    const int x0 = part.x(), x1 = part.x() + part.width();
    for (int y = 0; y < part.height(); ++y) {
        const uint8_t* src = rows + size_t(ht - 1 - (part.y() + y)) * rowBytes;   // stored bottom-up
        // Moved back by x0 so that the loops can use the picture's column on both sides: with x0 =
        // 100, dst[100] is the first pixel of the line.
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y)) - x0;
        switch (bits) {
        case 1:
            for (int x = x0; x < x1; ++x)
                dst[x] = table[(src[x / 8] >> (7 - x % 8)) & 1];
            break;
        case 4:
            for (int x = x0; x < x1; ++x)
                dst[x] = table[(x % 2 == 0) ? src[x / 2] >> 4 : src[x / 2] & 0x0F];
            break;
        case 8:
            for (int x = x0; x < x1; ++x)
                dst[x] = table[src[x]];
            break;
        case 16:
            for (int x = x0; x < x1; ++x) {
                const uint32_t v = GetU16(src + 2 * x);
                dst[x] = qRgb(Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
            }
            break;
        case 24:
            for (int x = x0; x < x1; ++x)
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
        default:
            for (int x = x0; x < x1; ++x)
                dst[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
            break;
        }
    }
    Unlock(false);
    if (!cacheable)
        return image;
    image_ = image;
    imageGeneration_ = generation_;
    return wanted == image_.rect() ? image_ : image_.copy(wanted);
}

int CDib::Paint(QPainter& dc, const QRect& dest, const QRect& source, const CDibPalette* /*palette*/)
{
    // True-colour painting: the palette only mattered on palette displays.
    if (block_.isEmpty())
        return 0;
    if (width_ <= 0 || height_ <= 0)
        return 0;
    // Only the part shown is converted, so a large picture never needs its whole image.
    const QRect part = source.normalized().intersected(QRect(0, 0, width_, height_));
    const QImage image = ImagePart(part);
    if (image.isNull())
        return 0;
    // The image begins at the corner of part, so the source is moved by the same amount: a source
    // at x = 100 is read from x = 0.
    const QRectF from = QRectF(source).translated(-part.topLeft());
    dc.drawImage(QRectF(dest), image, from);
    return 1;
}

int CDib::Draw(QPainter& dc, const QRect& dest, bool usePalette)
{
    return Paint(dc, dest, QRect(0, 0, width_, height_), usePalette ? palette_.get() : nullptr);
}

int CDib::DrawPart(QPainter& dc, const QRect& dest, const QRect& source, bool usePalette)
{
    return Paint(dc, dest, source, usePalette ? palette_.get() : nullptr);
}

int CDib::Tile(QPainter& dc, const QRect& area, int offsetX, int offsetY)
{
    if (width_ <= 0 || height_ <= 0)
        return 0;
    // The remainder keeps its sign in C++, so the width is added and the remainder taken again:
    // -30 in a width of 100 gives 70.
    const int ox = ((offsetX % width_) + width_) % width_;
    const int oy = ((offsetY % height_) + height_) % height_;
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    // Only the first row and column of tiles start inside the picture; the step uses sy before it
    // is set to 0. For width 100, ox = 70 and an area 250 wide, the pieces are 30, 100, 100 and
    // 20.
    for (int y = area.y(), sy = oy; y < bottom; y += height_ - sy, sy = 0) {
        const int th = std::min(height_ - sy, bottom - y);
        for (int x = area.x(), sx = ox; x < right; x += width_ - sx, sx = 0) {
            const int tw = std::min(width_ - sx, right - x);
            if (!DrawPart(dc, QRect(x, y, tw, th), QRect(sx, sy, tw, th), false))
                return 0;
        }
    }
    return 1;
}

} // namespace stagora::vis
