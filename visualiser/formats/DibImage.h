#pragma once
// Image objects over a bitmap: pixel access by depth (1, 4, 8, 24 bits),
// colour triples and tables, factories, saving and capturing a picture.

#include "visualiser/formats/Dib.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

namespace stagora::vis {

// Blue, green, red: the order of a 24-bit pixel.
struct ColorTriple {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    bool operator==(const ColorTriple&) const = default;
};

void SetRgb(ColorTriple& triple, int red, int green, int blue);
void CopyTriple(ColorTriple& destination, const ColorTriple& source);
// A COLORREF, or with a top byte of 1 a place on the blue-to-red scale.
void SetFromColor(ColorTriple& triple, uint32_t colour);
void SetFromEntry(ColorTriple& triple, uint32_t entry);

struct CColorTable {
    ColorTriple colors[256];
    int count = 0;
    CColorTable() = default;
    explicit CColorTable(const CDibPalette* palette);
};

class CDibImage {
public:
    CDibImage() = default;
    virtual ~CDibImage();
    CDibImage(const CDibImage&) = delete;
    CDibImage& operator=(const CDibImage&) = delete;

    virtual void SetDib(std::unique_ptr<CDib> bitmap);
    // Row y counted from the top; null outside the image or when not locked.
    virtual uint8_t* RowAddress(int row, int& length);
    virtual int BitsPerPixel() const { return 0; }
    virtual int BeginColors() { return 1; }
    virtual int LockBits() { return 0; }
    virtual void UnlockBits() {}
    virtual int ReadPixel(int x, int y, ColorTriple& triple, bool usePalette);
    virtual int WritePixel(int x, int y, const ColorTriple& triple);
    virtual int ReadPixels(int x, int y, int count, ColorTriple* triples, bool usePalette);
    virtual int WritePixels(int x, int y, int count, const ColorTriple* triples);

    int Save(const QString& path, int mode);
    // Hands the bitmap back to the caller; the image is left without one.
    std::unique_ptr<CDib> ReleaseDib()
    {
        width_ = height_ = 0;
        return std::move(dib_);
    }
    CDib* dib() const { return dib_.get(); }
    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    int width() const { return width_; }
    int height() const { return height_; }

protected:
    bool Inside(int x, int y, int count = 1) const
    {
        return x >= 0 && y >= 0 && y < height_ && count >= 0 && int64_t(x) + count <= width_;
    }

    std::unique_ptr<CDib> dib_;
    QString name_;
    int width_ = 0;
    int height_ = 0;
};

// The shared body of the bit-depth classes: the rows while locked.
class CDibImageBits : public CDibImage {
public:
    uint8_t* RowAddress(int row, int& length) override;
    void UnlockBits() override;

protected:
    int LockRows(bool expand, int bitCount);
    const uint8_t* row(int y) const { return bits_ + size_t(height_ - y - 1) * rowBytes_; }
    uint8_t* writableRow(int y) const
    {
        return writable_ ? writable_ + size_t(height_ - y - 1) * rowBytes_ : nullptr;
    }

    const uint8_t* bits_ = nullptr;
    uint8_t* writable_ = nullptr;   // null for a bitmap in a read-only resource
    uint32_t rowBytes_ = 0;
    int rowPixels_ = 1;             // bytes of RowAddress per pixel
};

// 1, 4 and 8 bits: an index per pixel and a colour table.
class CDibImageIndexed : public CDibImageBits {
public:
    explicit CDibImageIndexed(int bits) : bitCount_(bits) {}
    int BitsPerPixel() const override { return bitCount_; }
    int BeginColors() override;
    int LockBits() override { return LockRows(true, bitCount_); }
    int ReadPixel(int x, int y, ColorTriple& triple, bool usePalette) override;
    int WritePixel(int x, int y, const ColorTriple& triple) override;
    int ReadPixels(int x, int y, int count, ColorTriple* triples, bool usePalette) override;

protected:
    int Index(int x, int y) const;
    ColorTriple Colour(int index, bool usePalette) const;

    int bitCount_;
    CColorTable table_;
    bool hasTable_ = false;
};

class CDibImage1 : public CDibImageIndexed {
public:
    CDibImage1() : CDibImageIndexed(1) {}
};

class CDibImage4 : public CDibImageIndexed {
public:
    CDibImage4() : CDibImageIndexed(4) {}
};

class CDibImage8 : public CDibImageIndexed {
public:
    CDibImage8() : CDibImageIndexed(8) {}
    int WritePixels(int x, int y, int count, const ColorTriple* triples) override;
    virtual int ReadIndices(int x, int y, int count, uint8_t* destination);
};

class CDibImage24 : public CDibImageBits {
public:
    CDibImage24() = default;
    CDibImage24(int width, int height);
    int BitsPerPixel() const override { return 24; }
    int LockBits() override { return LockRows(false, 24); }
    int ReadPixel(int x, int y, ColorTriple& triple, bool usePalette) override;
    int WritePixel(int x, int y, const ColorTriple& triple) override;
    int ReadPixels(int x, int y, int count, ColorTriple* triples, bool usePalette) override;
    int WritePixels(int x, int y, int count, const ColorTriple* triples) override;
};

std::unique_ptr<CDibImage> NewImageFor(std::unique_ptr<CDib> bitmap);
std::unique_ptr<CDibImage> NewImageFromStream(QIODevice& file);
std::unique_ptr<CDibImage> NewImageFromFile(const QString& path);
std::unique_ptr<CDibImage> NewImageFromAnyFile(const QString& path);
// The rectangle of a picture saved as a 24-bit bitmap file.
int CaptureToFile(const QImage& picture, const QRect& rect, const QString& path, int mode);

} // namespace stagora::vis
