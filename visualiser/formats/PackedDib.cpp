// Bitmaps kept in packed files: the whole BMP file image behind the "QVI" header.

#include "visualiser/formats/Dib.h"
#include "visualiser/formats/LzwCodec.h"

#include <cstring>

namespace stagora::vis {

// Loads and saves a CDib as a packed file by way of a memory block that holds a complete BMP file
// image. Loading unpacks the block, parses it with ReadMemory and ends in PrepareLoaded; a failure
// before that frees the data. Saving builds the image from a file header and the locked bitmap,
// then packs it. LoadAny picks the loader by the file's first bytes.
int CDib::LoadPacked(const QString& path)
{
    Clear();
    CGlobalBlock block;
    if (!ReadPacked(block, path) || !block.address() || !ReadMemory(block.address(), size_t(block.size()))) {
        FreeData();
        return 0;
    }
    return PrepareLoaded();
}

int CDib::SavePacked(const QString& path)
{
    BitmapFileHeader fileHeader;
    uint32_t dataBytes = 0;
    if (!MakeFileHeader(fileHeader, dataBytes))
        return 0;
    const uint8_t* h = Lock(0);
    // The header's count is capped by what is held, so the copy cannot read past it.
    const size_t count = std::min<size_t>(dataBytes, HeldBytes());
    CGlobalBlock block;
    int result = 0;
    if (block.Allocate(uint64_t(count) + kFileHeaderBytes)) {
        const QByteArray head = fileHeader.bytes();
        std::memcpy(block.address(), head.constData(), kFileHeaderBytes);
        std::memcpy(block.address() + kFileHeaderBytes, h, count);
        result = WritePacked(block, path);
    }
    Unlock(false);
    return result;
}

int CDib::LoadAny(const QString& path)
{
    return IsPackedDibFile(path) ? LoadPacked(path) : LoadFile(path);
}

} // namespace stagora::vis
