// libFuzzer entry: any bytes as a bitmap file, loaded, expanded, coded and drawn.

#include "visualiser/formats/Dib.h"
#include "visualiser/formats/LzwCodec.h"

#include <QTemporaryFile>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stagora::vis::SetDibErrorReports(false);
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    stagora::vis::CDib dib;
    if (size > 3 && std::memcmp(data, "QVI", 3) == 0) {
        // Packed input goes the way a file opened by name does.
        QTemporaryFile file;
        if (!file.open())
            return 0;
        file.write(bytes);
        file.close();
        dib.LoadAny(file.fileName());
        return 0;
    }
    if (!dib.LoadStream(buffer))
        return 0;
    QImage target(8, 8, QImage::Format_RGB32);
    {
        QPainter painter(&target);
        dib.Tile(painter, QRect(0, 0, 8, 8), -1, -1);
    }
    dib.Expand();
    dib.Compress();
    stagora::vis::CDib copy;
    copy.CopyFrom(dib);
    return 0;
}
