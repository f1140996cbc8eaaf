/*
 * Loads, checks, edits and writes Windows bitmaps held as one block of header, colour table and
 * pixel rows, either in memory or as a resource that may still carry its file header. The loaders
 * fill block_ and dataSize_ and then run Prepare, which drops a block whose layout doesn't fit and
 * otherwise caches its dimensions and palette. Header pointers are taken between Lock and Unlock,
 * which nest by count. headerCopy_ is a decoded copy of the header and has to be refreshed when
 * the block is replaced.
 */
#include "visualiser/formats/Dib.h"

#include "visualiser/formats/DibBytes.h"

#include <QFile>
#include <QIODevice>
#include <QResource>

#include <algorithm>
#include <cstring>

namespace stagora::vis {

namespace {

constexpr int64_t kMaxSide = 32768;
// Limits the bytes of all rows together, not of one row. A picture of 8192 by 8192 at 32 bits
// comes to exactly this and still passes.
constexpr int64_t kMaxRowBytes = int64_t(256) * 1024 * 1024;
// A file larger than the largest bitmap we accept plus its header and table.
constexpr int64_t kMaxFileBytes = kMaxRowBytes + 64 * 1024;

// The length of coded rows can't be worked out from width and height, so CheckLayout doesn't hold
// them to the computed row size.
bool IsCoded(uint32_t compression) { return compression != kRgb && compression != kBitFields; }

} // namespace

// Puts each field at its fixed offset in the file, so padding inside the struct can't reach the
// disk.
QByteArray BitmapFileHeader::bytes() const
{
    QByteArray out(kFileHeaderBytes, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    p[0] = uint8_t(type[0]);
    p[1] = uint8_t(type[1]);
    PutU32(p + 2, fileSize);
    PutU16(p + 6, reserved1);
    PutU16(p + 8, reserved2);
    PutU32(p + 10, offBits);
    return out;
}

// Tells the two header forms apart by their size field: 40 bytes, or the older short form with its
// bit count at offset 10. A colour count stored in the long form wins over the bit depth; 8 bits
// with a stored 0 gives 256. The caller must have made sure that the header bytes are there.
uint16_t ColorCount(const uint8_t* header)
{
    const bool info = GetU32(header) == 40;
    if (info && GetU32(header + 32) != 0)
        return uint16_t(GetU32(header + 32));
    switch (info ? GetU16(header + 14) : GetU16(header + 10)) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Long-form entries take 4 bytes and short-form ones 3, so 256 colours need 1024 or 768. The
// result is cut to 16 bits: 20000 colours make 80000 bytes, which comes back as 14464.
uint16_t PaletteBytes(const uint8_t* header)
{
    return uint16_t(ColorCount(header) * (GetU32(header) == 40 ? 4 : 3));
}

// Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
// gives 3 rounded from 4.7 to 4 words, so 16 bytes.
uint32_t RowBytes(int64_t width, int bitCount)
{
    return uint32_t(((width * bitCount + 31) / 32) * 4);
}

CDib::CDib() { RefreshHeader(); }

CDib::~CDib() { Clear(); }

// Counts the usable bytes from the bitmap header on. dataSize_ caps it because ReadStream and
// ReadMemory leave a tail of padding in the block, and headerOffset_ takes off a file header kept
// in front.
size_t CDib::HeldBytes() const
{
    if (block_.isEmpty())
        return 0;
    const size_t held = std::min<size_t>(dataSize_, size_t(block_.size()));
    return held > size_t(headerOffset_) ? held - size_t(headerOffset_) : 0;
}

// Tests in widening steps, so that no field is read before its bytes are known to be held: the
// size field, then the fixed header, then the colour table.
bool CDib::HeaderReadable() const
{
    const size_t held = HeldBytes();
    if (held < 4)
        return false;
    const uint8_t* h = reinterpret_cast<const uint8_t*>(block_.constData()) + headerOffset_;
    const uint32_t size = GetU32(h);
    return held >= (size == 40 ? 40u : 12u) && size + uint64_t(PaletteBytes(h)) <= held;
}

// Level 0 adds one to the count, while another level sets the count outright, as InstallBlock
// needs. An empty block gives null but is still counted, so the caller has to unlock after a null
// result too.
const uint8_t* CDib::Lock(int level)
{
    if (storage_ > BitmapResource) {
        header_ = nullptr;
        lockCount_ = 0;
        return nullptr;
    }
    if (lockCount_ == 0)
        header_ = block_.isEmpty() ? nullptr
                                   : reinterpret_cast<const uint8_t*>(block_.constData()) + headerOffset_;
    lockCount_ = level != 0 ? level : lockCount_ + 1;
    return header_;
}

// Returns the count that remains after this call, so 3 locks give 2. The header pointer is dropped
// with the last lock, or at once when forced.
int CDib::Unlock(bool force)
{
    const int previous = lockCount_ - 1;
    if (storage_ > BitmapResource || lockCount_ == 1 || force) {
        lockCount_ = 0;
        header_ = nullptr;
    } else {
        --lockCount_;
    }
    return previous;
}

// Gives a writable header for memory storage under a lock, and null otherwise, which keeps
// resources read-only.
uint8_t* CDib::MutableHeader()
{
    if (storage_ != Memory || lockCount_ == 0 || block_.isEmpty())
        return nullptr;
    Touch();
    // data() detaches a QByteArray that shares its bytes, so the address can change and header_
    // must follow it.
    auto* p = reinterpret_cast<uint8_t*>(block_.data());
    header_ = p + headerOffset_;
    return p + headerOffset_;
}

// Ends all locks and returns how many there were, so that InstallBlock can restore the same count
// on a new block.
int CDib::FreeData()
{
    const int outstanding = lockCount_;
    if (lockCount_ != 0)
        Unlock(true);
    block_.clear();
    header_ = nullptr;
    Touch();
    RefreshHeader();
    return outstanding;
}

void CDib::Clear()
{
    palette_.reset();
    width_ = 1;
    height_ = 1;
    bitCount_ = 0;
    FreeData();
    dataSize_ = 0;
}

// Starts from defaults, so an empty or truncated block leaves no values of the previous bitmap
// behind.
void CDib::RefreshHeader()
{
    headerCopy_ = BitmapInfoHeader{};
    hasInfoHeader_ = true;
    if (block_.isEmpty() || HeldBytes() < 4)
        return;
    const uint8_t* h = Lock(0);
    if (!h)
        return;
    const size_t held = HeldBytes();
    hasInfoHeader_ = GetU32(h) == 40;
    if (hasInfoHeader_ && held >= 40) {
        headerCopy_.size = 40;
        headerCopy_.width = int32_t(GetU32(h + 4));
        headerCopy_.height = int32_t(GetU32(h + 8));
        headerCopy_.planes = GetU16(h + 12);
        headerCopy_.bitCount = GetU16(h + 14);
        headerCopy_.compression = GetU32(h + 16);
        headerCopy_.sizeImage = GetU32(h + 20);
        headerCopy_.xPelsPerMeter = int32_t(GetU32(h + 24));
        headerCopy_.yPelsPerMeter = int32_t(GetU32(h + 28));
        headerCopy_.clrUsed = GetU32(h + 32);
        headerCopy_.clrImportant = GetU32(h + 36);
    } else if (!hasInfoHeader_ && held >= 12) {
        headerCopy_.width = GetU16(h + 4);
        headerCopy_.height = GetU16(h + 6);
        headerCopy_.planes = GetU16(h + 8);
        headerCopy_.bitCount = GetU16(h + 10);
        // The short header has no field for the image size, so it is computed from the padded
        // rows.
        headerCopy_.sizeImage = RowBytes(headerCopy_.width, headerCopy_.bitCount) * uint32_t(headerCopy_.height);
    }
    Unlock(false);
}

// Reads the locked block rather than width_, and gives 0 without a lock. The short form stores its
// sides as unsigned 16-bit values.
int CDib::Width() const
{
    if (!header_ || lockCount_ == 0)
        return 0;
    return GetU32(header_) == 40 ? int32_t(GetU32(header_ + 4)) : GetU16(header_ + 4);
}

int CDib::Height() const
{
    if (!header_ || lockCount_ == 0)
        return 0;
    return GetU32(header_) == 40 ? int32_t(GetU32(header_ + 8)) : GetU16(header_ + 6);
}

int CDib::BitsPerPixel() const
{
    if (!header_ || lockCount_ == 0)
        return 0;
    return GetU32(header_) == 40 ? GetU16(header_ + 14) : GetU16(header_ + 10);
}

// The rows follow the colour table directly. Nothing is checked here, so the header must already
// have passed CheckLayout.
const uint8_t* CDib::BitsAddress(const uint8_t* header) const
{
    return header + GetU32(header) + PaletteBytes(header);
}

// Everything the header promises must lie inside the bytes held; the sizes
// are computed in 64 bits so that no header can make them wrap.
bool CDib::CheckLayout(bool& tooBig) const
{
    tooBig = false;
    const size_t held = HeldBytes();
    if (held < 4)
        return false;
    const uint8_t* h = reinterpret_cast<const uint8_t*>(block_.constData()) + headerOffset_;
    const uint64_t headerSize = GetU32(h);
    if (held < (headerSize == 40 ? 40u : 12u) || headerSize > held)
        return false;
    if (headerSize + PaletteBytes(h) > held)
        return false;
    const bool info = headerSize == 40;
    const int64_t w = info ? int32_t(GetU32(h + 4)) : GetU16(h + 4);
    const int64_t ht = info ? int32_t(GetU32(h + 8)) : GetU16(h + 6);
    const int bits = info ? GetU16(h + 14) : GetU16(h + 10);
    // Negative sides are refused along with large ones, so a top-down bitmap, which stores a
    // negative height, is reported as too big.
    if (w < 0 || ht < 0 || w > kMaxSide || ht > kMaxSide) {
        tooBig = true;
        return false;
    }
    const uint64_t rows = uint64_t(RowBytes(w, bits)) * uint64_t(ht);
    if (int64_t(rows) > kMaxRowBytes) {
        tooBig = true;
        return false;
    }
    const uint32_t compression = info ? GetU32(h + 16) : kRgb;
    if (!IsCoded(compression) && headerSize + PaletteBytes(h) + rows > held)
        return false;
    return true;
}

// The old bitmap is gone even when the read fails. The device must know its size and be able to
// seek, because the file is read from its start whatever the current position.
int CDib::ReadStream(QIODevice& file)
{
    FreeData();
    dataSize_ = 0;
    const qint64 length = file.size();
    if (length < kFileHeaderBytes || length > kMaxFileBytes)
        return 0;
    file.seek(0);
    char fileHeader[kFileHeaderBytes];
    if (file.read(fileHeader, kFileHeaderBytes) != kFileHeaderBytes)
        return 0;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return 0;
    // The block is as long as the whole file but receives all except the file header, so zeros
    // remain at its end. dataSize_ leaves them out.
    QByteArray block(qsizetype(length), '\0');
    const qint64 wanted = length - kFileHeaderBytes;
    if (file.read(block.data(), wanted) != wanted)
        return 0;
    storage_ = Memory;
    headerOffset_ = 0;
    block_ = block;
    dataSize_ = uint32_t(wanted);
    Touch();
    RefreshHeader();
    return 1;
}

int CDib::ReadMemory(const uint8_t* image, size_t length)
{
    FreeData();
    if (!image || length < size_t(kFileHeaderBytes) || image[0] != 'B' || image[1] != 'M'
        || length > size_t(kMaxFileBytes))
        return 0;
    QByteArray block(qsizetype(length), Qt::Uninitialized);
    std::memcpy(block.data(), image + kFileHeaderBytes, length - kFileHeaderBytes);
    // The block was allocated uninitialised, so the tail behind the copied bytes is cleared by
    // hand.
    std::memset(block.data() + (length - kFileHeaderBytes), 0, kFileHeaderBytes);
    storage_ = Memory;
    headerOffset_ = 0;
    block_ = block;
    dataSize_ = uint32_t(length - kFileHeaderBytes);
    Touch();
    RefreshHeader();
    return 1;
}

// Keeps the file header in the block and steps over it with headerOffset_. The caller sets
// storage_ and dataSize_ first: one selects the form expected here, the other limits what
// RefreshHeader may read.
int CDib::AttachResource(const QByteArray& resource)
{
    if (storage_ == ResourceWithFileHeader) {
        if (resource.size() < kFileHeaderBytes || resource[0] != 'B' || resource[1] != 'M') {
            headerOffset_ = 0;
            return 0;
        }
        headerOffset_ = kFileHeaderBytes;
    } else {
        headerOffset_ = 0;
    }
    block_ = resource;
    Touch();
    RefreshHeader();
    return 1;
}

int CDib::LoadResourceHandle(const QByteArray& resource)
{
    Clear();
    storage_ = ResourceWithFileHeader;
    dataSize_ = uint32_t(resource.size());
    // The result can be ignored: a refused resource leaves the block empty, and PrepareLoaded
    // reports that.
    AttachResource(resource);
    return PrepareLoaded();
}

int CDib::LoadFromResource(const QString& name, const QString& type)
{
    Clear();
    // A resource of type BITMAP begins at the bitmap header; other types must begin with a file
    // header marked BM.
    storage_ = type.compare(QLatin1String("BITMAP"), Qt::CaseInsensitive) == 0 ? BitmapResource
                                                                                : ResourceWithFileHeader;
    QResource resource(QStringLiteral(":/%1/%2").arg(type, name));
    if (!resource.isValid())
        return 0;
    const QByteArray bytes = resource.uncompressedData();
    if (bytes.isEmpty())
        return 0;
    dataSize_ = uint32_t(bytes.size());
    AttachResource(bytes);
    return PrepareLoaded();
}

int CDib::LoadStream(QIODevice& file)
{
    Clear();
    storage_ = Memory;
    auto* device = qobject_cast<QFileDevice*>(&file);
    // Just a device error ends quietly. A file that is no bitmap, or has an unsuitable length,
    // goes on to PrepareLoaded and gets its message.
    if (!ReadStream(file) && device && device->error() != QFileDevice::NoError) {
        // The device failed under the read: given up quietly.
        FreeData();
        return 0;
    }
    return PrepareLoaded();
}

int CDib::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const int result = LoadStream(file);
    file.close();
    return result;
}

// The loaders end alike: prepared, or reported as not loaded.
int CDib::PrepareLoaded()
{
    // Prepare empties the block when it refuses the layout, so the test below covers both
    // failures. An oversized bitmap therefore shows two messages.
    Prepare();
    if (block_.isEmpty()) {
        ReportDibMessage("Cannot load DIB");
        return 0;
    }
    return 1;
}

// Accepts or drops the block in block_. Width() and its companions answer only under a lock, hence
// the Lock around the three cached values.
int CDib::Prepare()
{
    palette_.reset();
    Touch();
    if (block_.isEmpty())
        return 0;
    bool tooBig = false;
    if (!CheckLayout(tooBig)) {
        FreeData();
        if (tooBig)
            ReportDibMessage("DIB too big");
        return 0;
    }
    Lock(0);
    width_ = Width();
    height_ = Height();
    bitCount_ = uint16_t(BitsPerPixel());
    Unlock(false);
    // MakePalette fills an existing object, so it is created first and dropped again when the
    // bitmap has no colour table, as with 24 bits.
    palette_ = std::make_unique<CDibPalette>();
    if (!MakePalette())
        palette_.reset();
    return 1;
}

int CDib::MakePalette()
{
    if (!HeaderReadable() || !palette_)
        return 0;
    const uint8_t* h = Lock(0);
    const int count = ColorCount(h);
    const int entryBytes = GetU32(h) == 40 ? 4 : 3;
    // A colour count whose table size wrapped reads only the entries held.
    const int entries = std::min(count, PaletteBytes(h) / entryBytes);
    if (count == 0) {
        Unlock(false);
        return 0;
    }
    const uint8_t* table = h + GetU32(h);
    palette_->entries.clear();
    for (int i = 0; i < entries; ++i) {
        const uint8_t* e = table + i * entryBytes;
        // The table stores blue, green, red, while the result has red in the lowest byte: the
        // bytes 00 80 FF become 0x000080FF.
        palette_->entries.push_back(uint32_t(e[2]) | uint32_t(e[1]) << 8 | uint32_t(e[0]) << 16);
    }
    Unlock(false);
    return 1;
}

// Works for the long header form alone. A 5 by 2 bitmap at 24 bits has 2 rows of 16 bytes, so
// dataBytes is 40 + 32 = 72, the file size 86 and the pixel offset 54.
int CDib::MakeFileHeader(BitmapFileHeader& fileHeader, uint32_t& dataBytes)
{
    if (block_.isEmpty() || headerCopy_.size != 40 || !hasInfoHeader_)
        return 0;
    const uint8_t* h = Lock(0);
    if (!h || HeldBytes() < 40) {
        Unlock(false);
        return 0;
    }
    uint32_t image = 0;
    if (headerCopy_.compression == kRle8 || headerCopy_.compression == kRle4) {
        // The length of run-length coded data is known just from the header, so it is taken as
        // stored; other formats get it computed.
        image = headerCopy_.sizeImage;
    } else {
        image = RowBytes(headerCopy_.width, headerCopy_.bitCount) * uint32_t(std::max(headerCopy_.height, 0));
        headerCopy_.sizeImage = image;
    }
    const uint32_t table = PaletteBytes(h);
    dataBytes = GetU32(h) + table + image;
    // A resource gives null here and keeps its bytes; its new size is then held in headerCopy_ and
    // the file header alone.
    if (uint8_t* w = MutableHeader())
        PutU32(w + 20, image);
    fileHeader = BitmapFileHeader{};
    fileHeader.fileSize = dataBytes + kFileHeaderBytes;
    fileHeader.offBits = GetU32(h) + table + kFileHeaderBytes;
    Unlock(false);
    return 1;
}

// Returns 1 when written, 0 when there is no bitmap that can be written, and -1 when the device
// took too little. SaveStream shows a message for 0 but turns both failures into 0.
int CDib::WriteStream(QIODevice& file)
{
    BitmapFileHeader fileHeader;
    uint32_t dataBytes = 0;
    if (!MakeFileHeader(fileHeader, dataBytes))
        return 0;
    // Locked anew, because MakeFileHeader may have moved the block while storing the image size.
    const uint8_t* h = Lock(0);
    // Never write past what is held, whatever the header says.
    const qint64 count = qint64(std::min<size_t>(dataBytes, HeldBytes()));
    const QByteArray head = fileHeader.bytes();
    const bool ok = file.write(head) == head.size()
                    && file.write(reinterpret_cast<const char*>(h), count) == count;
    Unlock(false);
    return ok ? 1 : -1;
}

int CDib::SaveStream(QIODevice& file)
{
    const int result = WriteStream(file);
    if (result == 0)
        ReportDibMessage("Cannot save DIB");
    return result == 1 ? 1 : 0;
}

int CDib::CreateBlank(int width, int height)
{
    Clear();
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        return 0;
    BitmapInfoHeader h;
    h.width = width;
    h.height = height;
    // At the largest sides this is 98304 * 32768 = 3221225472, which still fits in 32 bits.
    const uint32_t rows = RowBytes(width, 24) * uint32_t(height);
    QByteArray block(qsizetype(rows) + 140, '\0');
    WriteInfoHeader(reinterpret_cast<uint8_t*>(block.data()), h);
    storage_ = Memory;
    headerOffset_ = 0;
    block_ = block;
    dataSize_ = uint32_t(block.size());
    width_ = width;
    height_ = height;
    bitCount_ = 24;
    Touch();
    RefreshHeader();
    // Set after RefreshHeader, which would otherwise overwrite it with the value from the block.
    headerCopy_.sizeImage = rows;
    return 1;
}

// Makes an independent copy in memory storage, so the copy of a resource can be edited. The source
// must be another object, since this one is cleared first.
int CDib::CopyFrom(CDib& source)
{
    Clear();
    const uint8_t* h = source.Lock(0);
    if (!h) {
        source.Unlock(false);
        return 0;
    }
    // A resource with a file header: copy what follows the header, no more.
    const size_t count = source.HeldBytes();
    QByteArray block(reinterpret_cast<const char*>(h), qsizetype(count));
    source.Unlock(false);
    storage_ = Memory;
    headerOffset_ = 0;
    block_ = block;
    dataSize_ = uint32_t(count);
    Touch();
    RefreshHeader();
    Prepare();
    return hasData() ? 1 : 0;
}

int CDib::GetColorCount()
{
    const uint8_t* h = Lock(0);
    const int count = h && HeaderReadable() ? ColorCount(h) : 0;
    Unlock(false);
    return count;
}

// Reads the block's own table. An index outside it gives 0, which is also the value of black.
uint32_t CDib::GetPaletteColor(int index)
{
    if (!HeaderReadable() || !palette_)
        return 0;
    const uint8_t* h = Lock(0);
    const int count = std::min<int>({ColorCount(h), 256, PaletteBytes(h) / (GetU32(h) == 40 ? 4 : 3)});
    uint32_t colour = 0;
    if (index >= 0 && index < count) {
        const int entryBytes = GetU32(h) == 40 ? 4 : 3;
        const uint8_t* e = h + GetU32(h) + index * entryBytes;
        colour = uint32_t(e[2]) | uint32_t(e[1]) << 8 | uint32_t(e[0]) << 16;
    }
    Unlock(false);
    return colour;
}

// Writes the three colour bytes back in the table's order and leaves the fourth byte of a
// long-form entry alone. A resource gives 0, because its header isn't writable.
int CDib::SetPaletteColor(int index, uint32_t colour)
{
    if (!HeaderReadable() || !palette_)
        return 0;
    Lock(0);
    uint8_t* h = MutableHeader();
    int result = 0;
    if (h) {
        const int entryBytes = GetU32(h) == 40 ? 4 : 3;
        const int count = std::min<int>({ColorCount(h), 256, PaletteBytes(h) / entryBytes});
        if (index >= 0 && index < count) {
            uint8_t* e = h + GetU32(h) + index * entryBytes;
            e[0] = uint8_t(colour >> 16);
            e[1] = uint8_t(colour >> 8);
            e[2] = uint8_t(colour);
            result = 1;
        }
    }
    Unlock(false);
    return result;
}

// Replaces the block but not the cached dimensions or palette, which stay as they were until they
// are set anew. Pointers from an earlier Lock are no longer valid afterwards, though the lock
// count is kept.
void CDib::InstallBlock(QByteArray block)
{
    const int count = FreeData();
    storage_ = Memory;
    headerOffset_ = 0;
    // The size is taken before the move empties the argument.
    dataSize_ = uint32_t(block.size());
    block_ = std::move(block);
    Touch();
    // Whoever held the old block holds the new one at the same level.
    if (count != 0)
        Lock(count);
    RefreshHeader();
}

std::unique_ptr<CDib> NewFromFile(const QString& path)
{
    auto dib = std::make_unique<CDib>();
    return dib->LoadFile(path) ? std::move(dib) : nullptr;
}

std::unique_ptr<CDib> NewFromAnyFile(const QString& path)
{
    auto dib = std::make_unique<CDib>();
    return dib->LoadAny(path) ? std::move(dib) : nullptr;
}

// Unlike the other makers, this returns the object even when loading failed, so the caller has to
// check whether it holds data.
std::unique_ptr<CDib> NewFromStream(QIODevice& file)
{
    auto dib = std::make_unique<CDib>();
    dib->LoadStream(file);
    return dib;
}

std::unique_ptr<CDib> Duplicate(CDib& source)
{
    auto dib = std::make_unique<CDib>();
    return dib->CopyFrom(source) ? std::move(dib) : nullptr;
}

// A quick test of the mark and length, not of the layout. At least 40 bytes must follow the
// 14-byte file header, so a file of 53 bytes is refused and one of 54 accepted.
bool IsDibFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kFileHeaderBytes);
    return head.size() == kFileHeaderBytes && head[0] == 'B' && head[1] == 'M'
           && file.size() - kFileHeaderBytes > 39;
}

} // namespace stagora::vis
