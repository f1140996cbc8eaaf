#pragma once
// The device-independent bitmap every picture of the visualiser is held in:
// header, colour table and rows in one block (memory or a read-only resource),
// loaded from BMP files, streams, memory and resources, written back as BMP,
// decoded and coded with RLE8/RLE4, and drawn through QPainter.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;

namespace stagora {
class Prompts;
}

namespace stagora::vis {

// The 40-byte header every bitmap is normalised to.
struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 2835;
    int32_t yPelsPerMeter = 2835;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

struct BitmapFileHeader {
    char type[2] = {'B', 'M'};
    uint32_t fileSize = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t offBits = 0;
    // The 14 bytes as a file holds them.
    QByteArray bytes() const;
};

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr int kFileHeaderBytes = 14;

// Header rules shared by every operation on a stored header.
uint16_t ColorCount(const uint8_t* header);
uint16_t PaletteBytes(const uint8_t* header);
uint32_t RowBytes(int64_t width, int bitCount);

// The colour table made into the palette the bitmap is drawn with.
struct CDibPalette {
    std::vector<uint32_t> entries;   // 0x00BBGGRR
};

// Process-wide switch for the imaging library's message boxes.
bool DibErrorReports();
void SetDibErrorReports(bool on);
// Turns reports off (or on) for a scope, as the probing callers need.
class DibErrorReportsScope {
public:
    explicit DibErrorReportsScope(bool on = false) : saved_(DibErrorReports()) { SetDibErrorReports(on); }
    ~DibErrorReportsScope() { SetDibErrorReports(saved_); }
    DibErrorReportsScope(const DibErrorReportsScope&) = delete;
    DibErrorReportsScope& operator=(const DibErrorReportsScope&) = delete;

private:
    bool saved_;
};
// Where the library's boxes go; without one they are written to standard error.
void SetDibPrompts(stagora::Prompts* prompts);
// Shows a box whatever the switch says (the streams' own reports).
void ShowImagingBox(const std::string& text, const std::string& title, bool warning = true);
// Shows a box when reports are on; `application` picks the application's caption.
void ReportDibMessage(const std::string& text, bool application = false);

class CDib {
public:
    enum Storage : uint8_t { Memory = 0, ResourceWithFileHeader = 1, BitmapResource = 2, NoStorage = 255 };

    CDib();
    virtual ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Storage and locking.
    const uint8_t* Lock(int level = 0);
    int Unlock(bool force = false);
    int FreeData();
    void Clear();
    void RefreshHeader();
    // The header while locked (null otherwise).
    const uint8_t* HeaderAddress() const { return header_; }
    // Writable header of a memory bitmap while it is locked; null for resources.
    uint8_t* MutableHeader();

    int Width() const;
    int Height() const;
    int BitsPerPixel() const;
    const uint8_t* BitsAddress(const uint8_t* header) const;

    // Loading: 1 on success, 0 on failure.
    int ReadStream(QIODevice& file);
    int ReadMemory(const uint8_t* image, size_t length);
    int AttachResource(const QByteArray& resource);
    int LoadResourceHandle(const QByteArray& resource);
    // A Qt resource ":/TYPE/NAME"; the type "BITMAP" holds bare bitmaps.
    int LoadFromResource(const QString& name, const QString& type);
    int LoadStream(QIODevice& file);
    int LoadFile(const QString& path);
    // A packed file (by its signature) or a BMP file.
    int LoadAny(const QString& path);
    int LoadPacked(const QString& path);
    int SavePacked(const QString& path);
    int Prepare();
    int MakePalette();

    // Saving.
    int MakeFileHeader(BitmapFileHeader& fileHeader, uint32_t& dataBytes);
    // 1 written, 0 nothing to write, -1 the file failed.
    int WriteStream(QIODevice& file);
    int SaveStream(QIODevice& file);
    int SaveFile(const QString& path, int mode);
    int SaveWithMode(QIODevice& file, int mode);

    // Creation and copying.
    int CreateBlank(int width, int height);
    int CopyFrom(CDib& source);

    // Colour table.
    int GetColorCount();
    uint32_t GetPaletteColor(int index);
    int SetPaletteColor(int index, uint32_t colour);

    // Run-length codecs.
    int Expand();
    int ExpandRle8();
    int ExpandRle4();
    int Compress();
    int CompressRle8();

    // Drawing: non-zero on success.
    int Paint(QPainter& dc, const QRect& dest, const QRect& source, const CDibPalette* palette);
    int Draw(QPainter& dc, const QRect& dest, bool usePalette = false);
    int DrawPart(QPainter& dc, const QRect& dest, const QRect& source, bool usePalette = false);
    int Tile(QPainter& dc, const QRect& area, int offsetX, int offsetY);
    // The picture as it is drawn (coded rows decoded, the stored ones unchanged).
    QImage ToImage();

    int lockCount() const { return lockCount_; }
    Storage storage() const { return storage_; }
    uint8_t flags() const { return flags_; }
    uint32_t dataSize() const { return dataSize_; }
    bool hasData() const { return !block_.isEmpty(); }
    const CDibPalette* palette() const { return palette_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    int bitCount() const { return bitCount_; }
    int headerOffset() const { return headerOffset_; }
    bool hasInfoHeader() const { return hasInfoHeader_; }
    const BitmapInfoHeader& headerCopy() const { return headerCopy_; }
    // Bytes held from the header on.
    size_t HeldBytes() const;

private:
    friend class DibCodec;
    void InstallBlock(QByteArray block);
    int PrepareLoaded();
    bool CheckLayout(bool& tooBig) const;
    bool HeaderReadable() const;
    void Touch() { ++generation_; }

    int lockCount_ = 0;
    Storage storage_ = Memory;
    uint8_t flags_ = 0;
    uint32_t dataSize_ = 0;
    // Memory bitmaps own a detached block; resources share Qt's read-only data.
    QByteArray block_;
    const uint8_t* header_ = nullptr;
    std::unique_ptr<CDibPalette> palette_;
    int width_ = 1;
    int height_ = 1;
    int headerOffset_ = 0;
    uint16_t bitCount_ = 0;
    bool hasInfoHeader_ = true;
    BitmapInfoHeader headerCopy_;

    QImage ImagePart(const QRect& part);

    uint64_t generation_ = 0;
    uint64_t imageGeneration_ = ~uint64_t(0);
    QImage image_;
    uint64_t decodedGeneration_ = ~uint64_t(0);
    std::vector<uint8_t> decoded_;
};

// Factories: null when loading fails (`NewFromStream` keeps an empty bitmap).
std::unique_ptr<CDib> NewFromFile(const QString& path);
std::unique_ptr<CDib> NewFromAnyFile(const QString& path);
std::unique_ptr<CDib> NewFromStream(QIODevice& file);
std::unique_ptr<CDib> Duplicate(CDib& source);
bool IsDibFile(const QString& path);

// Encodes one 8-bit row as RLE8 into `output` (room for limit + 2 bytes).
int EncodeRle8Line(const uint8_t* row, int width, uint8_t* output, int limit);
// The size of one row written as absolute runs only.
int AbsoluteRowLimit(int width);

} // namespace stagora::vis
