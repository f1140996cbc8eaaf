/*
 * Copies the picture a drawing context hands out into a new memory context of the rectangle's
 * size, or of the context's own size without one.
 */
#include "visualiser/ui/DrawingSnapshot.h"

#include <QImage>
#include <QPainter>

namespace stagora::vis {

std::unique_ptr<vis::CMemoryDC> Snapshot(CDDDC& context, QPainter* dc, const QRect* rect, std::int32_t fromBack,
                                           std::int32_t backgroundMode)
{
    const int width = rect ? rect->width() : context.Width;
    const int height = rect ? rect->height() : context.Height;
    if (width < 1 || height < 1)
        return nullptr;
    std::optional<SnapshotPicture> picture = context.Picture(width, height, fromBack, backgroundMode);
    if (!picture)
        return nullptr;
    auto memory = std::make_unique<vis::CMemoryDC>(dc, width, height);
    // An unfilled picture still gives a memory context, with no image drawn into it; null is kept
    // for an empty size or no picture.
    if (!picture->filled)
        return memory;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red sits in the low byte: 0x0000FF becomes qRgb(255, 0, 0).
            const std::uint32_t c = picture->colours[std::size_t(y) * width + x];
            image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    memory->dc().drawImage(0, 0, image);
    return memory;
}

} // namespace stagora::vis
