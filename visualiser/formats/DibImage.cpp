/*
 * Gives pixel access, counted from the top left, to a CDib that the image object owns. An indexed
 * image takes its colours in BeginColors, and LockBits finds the rows through LockRows; reads and
 * writes work from then until UnlockBits, and otherwise return 0. Indexed writes take the index
 * from the blue byte of a triple, while 24-bit pixels are copied as they are. The factories choose
 * the class by bit depth, and CaptureToFile runs the whole sequence on a new 24-bit image before
 * saving it.
 */
#include "visualiser/formats/DibImage.h"

#include "visualiser/formats/DibBytes.h"

#include <algorithm>
#include <cstring>

namespace stagora::vis {

namespace {

const ColorTriple kPureRed{0, 0, 255};

} // namespace

void SetRgb(ColorTriple& triple, int red, int green, int blue)
{
    triple.red = uint8_t(red);
    triple.green = uint8_t(green);
    triple.blue = uint8_t(blue);
}

void CopyTriple(ColorTriple& destination, const ColorTriple& source) { destination = source; }

void SetFromColor(ColorTriple& triple, uint32_t colour)
{
    if ((colour >> 24) != 1) {
        SetRgb(triple, int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        return;
    }
    const int n = int(colour & 0xFF);
    // Runs from 0 to 252 in steps of 4 in each quarter of the scale: 32 gives red, green, blue (0,
    // 128, 255), 64 gives (0, 255, 255) and 255 gives (255, 3, 0).
    const int a = (n * 4) % 256;
    if (n < 64)
        SetRgb(triple, 0, a, 255);
    else if (n < 128)
        SetRgb(triple, 0, 255, 255 - a);
    else if (n < 192)
        SetRgb(triple, a, 255, 0);
    else
        SetRgb(triple, 255, 255 - a, 0);
}

void SetFromEntry(ColorTriple& triple, uint32_t entry)
{
    SetRgb(triple, int(entry & 0xFF), int((entry >> 8) & 0xFF), int((entry >> 16) & 0xFF));
}

CColorTable::CColorTable(const CDibPalette* palette)
{
    if (!palette)
        return;
    // Capped to the size of colors; places from count on stay black.
    count = int(std::min<size_t>(palette->entries.size(), 256));
    for (int i = 0; i < count; ++i)
        SetFromEntry(colors[i], palette->entries[size_t(i)]);
}

CDibImage::~CDibImage() = default;

// Without a bitmap both sizes become 0, so Inside refuses every pixel. Call it while the rows are
// unlocked, as bits_ is not touched here.
void CDibImage::SetDib(std::unique_ptr<CDib> bitmap)
{
    dib_ = std::move(bitmap);
    width_ = dib_ ? dib_->width() : 0;
    height_ = dib_ ? dib_->height() : 0;
}

uint8_t* CDibImage::RowAddress(int, int& length)
{
    length = 0;
    return nullptr;
}

int CDibImage::ReadPixel(int, int, ColorTriple& triple, bool)
{
    triple = kPureRed;
    return 0;
}

int CDibImage::WritePixel(int, int, const ColorTriple&) { return 0; }

// Fills the caller's whole buffer although the read failed, so no triple is left unset; the result
// 0 tells it from real red.
int CDibImage::ReadPixels(int, int, int count, ColorTriple* triples, bool)
{
    for (int i = 0; i < count; ++i)
        triples[i] = kPureRed;
    return 0;
}

int CDibImage::WritePixels(int, int, int, const ColorTriple*) { return 0; }

int CDibImage::Save(const QString& path, int mode)
{
    if (!dib_ || !dib_->SaveFile(path, mode))
        return 0;
    name_ = path;
    return 1;
}

// Once the lock is taken, a refusal gives it back, while success keeps it until UnlockBits.
int CDibImageBits::LockRows(bool expand, int bitCount)
{
    if (!dib_ || !dib_->Lock(0))
        return 0;
    if (expand)
        dib_->Expand();
    // Read after Expand, so address, size and row offset are those of the expanded bitmap, not of
    // the coded one.
    const uint8_t* h = dib_->HeaderAddress();
    width_ = dib_->width();
    height_ = dib_->height();
    rowBytes_ = RowBytes(width_, bitCount);
    rowPixels_ = bitCount == 24 ? 3 : 1;
    // The rows follow the header and colour table; rows the data does not hold are refused.
    const size_t offset = size_t(dib_->BitsAddress(h) - h);
    // Coded rows have no fixed length, so row(y) could not address them; if they are still coded
    // here, the lock is refused.
    const bool plain = dib_->headerCopy().compression == kRgb || dib_->headerCopy().compression == kBitFields;
    if (!h || !plain || width_ < 0 || height_ < 0 || dib_->headerCopy().bitCount != bitCount
        || offset + uint64_t(rowBytes_) * uint64_t(height_) > dib_->HeldBytes()) {
        dib_->Unlock(false);
        return 0;
    }
    bits_ = h + offset;
    // MutableHeader gives null for a resource: writable_ is then null, reads still work and writes
    // return 0.
    uint8_t* w = dib_->MutableHeader();
    writable_ = w ? w + offset : nullptr;
    if (w)
        bits_ = writable_;
    return 1;
}

void CDibImageBits::UnlockBits()
{
    // A repeated call must not release a lock that another user of the bitmap still holds.
    if (!bits_)
        return;
    bits_ = nullptr;
    writable_ = nullptr;
    dib_->Unlock(false);
}

uint8_t* CDibImageBits::RowAddress(int y, int& length)
{
    length = 0;
    if (!writable_ || y < 0 || y >= height_)
        return nullptr;
    length = width_ * rowPixels_;
    return writableRow(y);
}

int CDibImageIndexed::BeginColors()
{
    hasTable_ = dib_ && dib_->palette();
    // This is a copy, so call BeginColors again after the bitmap's palette changes. Without a
    // palette the lookups give black.
    table_ = CColorTable(hasTable_ ? dib_->palette() : nullptr);
    return hasTable_ ? 1 : 0;
}

int CDibImageIndexed::Index(int x, int y) const
{
    const uint8_t* r = row(y);
    switch (bitCount_) {
    case 1: return (r[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 == 0 ? r[x / 2] >> 4 : r[x / 2] & 0x0F;
    default: return r[x];
    }
}

ColorTriple CDibImageIndexed::Colour(int index, bool usePalette) const
{
    // The bare index goes where WritePixel looks for it, so a pixel read without the palette can
    // be written back unchanged.
    if (!usePalette)
        return ColorTriple{uint8_t(index), 0, 0};
    const int masked = index & ((1 << bitCount_) - 1);
    return hasTable_ ? table_.colors[masked] : ColorTriple{};
}

int CDibImageIndexed::ReadPixel(int x, int y, ColorTriple& triple, bool usePalette)
{
    if (!bits_ || !Inside(x, y))
        return CDibImage::ReadPixel(x, y, triple, usePalette);
    triple = Colour(Index(x, y), usePalette);
    return 1;
}

int CDibImageIndexed::ReadPixels(int x, int y, int count, ColorTriple* triples, bool usePalette)
{
    if (!bits_ || !Inside(x, y, count))
        return CDibImage::ReadPixels(x, y, count, triples, usePalette);
    for (int i = 0; i < count; ++i)
        triples[i] = Colour(Index(x + i, y), usePalette);
    return 1;
}

int CDibImageIndexed::WritePixel(int x, int y, const ColorTriple& triple)
{
    uint8_t* r = bits_ && Inside(x, y) ? writableRow(y) : nullptr;
    if (!r)
        return 0;
    // No nearest colour is searched for: a triple read through the palette holds a real blue here,
    // not an index.
    const int v = triple.blue;
    switch (bitCount_) {
    case 1: {
        // Column 10 is bit 5 of byte 1, so the mask is 0x20; the other seven pixels of the byte
        // are kept.
        const uint8_t bit = uint8_t(1 << (7 - x % 8));
        r[x / 8] = (v & 1) ? uint8_t(r[x / 8] | bit) : uint8_t(r[x / 8] & ~bit);
        break;
    }
    case 4:
        r[x / 2] = x % 2 == 0 ? uint8_t((r[x / 2] & 0x0F) | (v & 0x0F) << 4) : uint8_t((r[x / 2] & 0xF0) | (v & 0x0F));
        break;
    default: r[x] = uint8_t(v); break;
    }
    return 1;
}

// Among the indexed classes only this one writes runs; at 1 and 4 bits the base version returns 0.
int CDibImage8::WritePixels(int x, int y, int count, const ColorTriple* triples)
{
    uint8_t* r = bits_ && Inside(x, y, count) ? writableRow(y) : nullptr;
    if (!r)
        return 0;
    for (int i = 0; i < count; ++i)
        r[x + i] = triples[i].blue;
    return 1;
}

int CDibImage8::ReadIndices(int x, int y, int count, uint8_t* destination)
{
    if (!bits_ || !Inside(x, y, count))
        return 0;
    std::memcpy(destination, row(y) + x, size_t(count));
    return 1;
}

CDibImage24::CDibImage24(int width, int height)
{
    auto dib = std::make_unique<CDib>();
    // If CreateBlank fails no bitmap is set, and LockBits then returns 0.
    if (dib->CreateBlank(width, height))
        SetDib(std::move(dib));
}

int CDibImage24::ReadPixel(int x, int y, ColorTriple& triple, bool usePalette)
{
    if (!bits_ || !Inside(x, y))
        return CDibImage::ReadPixel(x, y, triple, usePalette);
    // Works because ColorTriple is three bytes in the order of the stored pixel; another field or
    // order would break the copies in this class.
    std::memcpy(&triple, row(y) + 3 * x, 3);
    return 1;
}

int CDibImage24::ReadPixels(int x, int y, int count, ColorTriple* triples, bool usePalette)
{
    if (!bits_ || !Inside(x, y, count))
        return CDibImage::ReadPixels(x, y, count, triples, usePalette);
    std::memcpy(triples, row(y) + 3 * x, size_t(count) * 3);
    return 1;
}

int CDibImage24::WritePixel(int x, int y, const ColorTriple& triple)
{
    uint8_t* r = bits_ && Inside(x, y) ? writableRow(y) : nullptr;
    if (!r)
        return 0;
    std::memcpy(r + 3 * x, &triple, 3);
    return 1;
}

int CDibImage24::WritePixels(int x, int y, int count, const ColorTriple* triples)
{
    uint8_t* r = bits_ && Inside(x, y, count) ? writableRow(y) : nullptr;
    if (!r)
        return 0;
    std::memcpy(r + 3 * x, triples, size_t(count) * 3);
    return 1;
}

std::unique_ptr<CDibImage> NewImageFor(std::unique_ptr<CDib> bitmap)
{
    if (!bitmap)
        return nullptr;
    std::unique_ptr<CDibImage> image;
    switch (bitmap->headerCopy().bitCount) {
    case 1: image = std::make_unique<CDibImage1>(); break;
    case 4: image = std::make_unique<CDibImage4>(); break;
    case 8: image = std::make_unique<CDibImage8>(); break;
    case 24: image = std::make_unique<CDibImage24>(); break;
    // Depths such as 16 and 32 have no class; the bitmap is destroyed with the parameter and the
    // caller gets null.
    default: return nullptr;
    }
    image->SetDib(std::move(bitmap));
    return image;
}

namespace {

std::unique_ptr<CDibImage> Named(std::unique_ptr<CDib> bitmap, const QString& name)
{
    auto image = NewImageFor(std::move(bitmap));
    if (image)
        image->setName(name);
    return image;
}

} // namespace

std::unique_ptr<CDibImage> NewImageFromStream(QIODevice& file) { return Named(NewFromStream(file), QString()); }
std::unique_ptr<CDibImage> NewImageFromFile(const QString& path) { return Named(NewFromFile(path), path); }
std::unique_ptr<CDibImage> NewImageFromAnyFile(const QString& path) { return Named(NewFromAnyFile(path), path); }

int CaptureToFile(const QImage& picture, const QRect& rect, const QString& path, int mode)
{
    const QRect r = rect.normalized();
    if (r.width() <= 0 || r.height() <= 0)
        return 0;
    CDibImage24 image(r.width(), r.height());
    if (!image.BeginColors() || !image.LockBits())
        return 0;
    // One line is gathered and written at once; y counts from the top, and WritePixels finds the
    // matching bottom-up row.
    std::vector<ColorTriple> line(size_t(r.width()));
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            const QPoint at(r.x() + x, r.y() + y);
            // A point off the picture reads as the device would answer it: nothing there, black.
            const QRgb c = picture.valid(at) ? picture.pixel(at) : 0;
            SetRgb(line[size_t(x)], qRed(c), qGreen(c), qBlue(c));
        }
        image.WritePixels(0, y, r.width(), line.data());
    }
    image.UnlockBits();
    return image.Save(path, mode);
}

} // namespace stagora::vis
