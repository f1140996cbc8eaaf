/*
 * Holds rectangles of pixels in memory and copies between them. CPixelImage can own a buffer whose
 * address stays in Bits, while CDDSurface keeps its pixels in store_ and shows them through Bits
 * only between Lock and Unlock. Surface copies go through Blit, which checks the arguments and the
 * state in faults_ before CopyRect moves the rows. CopyTo, CopyFrom and CopyRectFrom turn its
 * result codes into reports, and CopyRectFrom also repeats a busy copy and restores a lost
 * surface.
 */
#include "visualiser/PixelImage.h"

#include "visualiser/ColourLibrary.h"
#include "visualiser/DrawReports.h"
#include "visualiser/ReportBox.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace stagora::vis {

namespace {
// Right and bottom lie just outside the rectangle. The edges have 64 bits so that a 32-bit
// position plus a 32-bit width cannot overflow.
struct Rect {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    std::int64_t Width() const { return right - left; }
    std::int64_t Height() const { return bottom - top; }
};

// Rectangles that do not meet give a right edge left of the left one, or a bottom above the top;
// Empty has to be asked before the sizes are used.
Rect Intersect(const Rect& a, const Rect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

Rect Bounds(const CPixelImage& image) { return {0, 0, image.Width, image.Height}; }

void Report(const char* text, std::int32_t code) { ReportMessage(__FILE__, __LINE__, text, code, kLevelWarning); }
} // namespace

CPixelImage::CPixelImage(std::int32_t width, std::int32_t height, std::int32_t beamBack, std::int32_t ownsBits)
    : Width(width), Height(height), BeamBack(beamBack), OwnsBits(ownsBits)
{
    // Rounds up to whole bytes: 15 bits take 2.
    BytesPerPixel = (PixelBits + 7) / 8;
    // In 64 bits: a large window must not wrap into a small allocation.
    const std::int64_t pitch = std::int64_t(BytesPerPixel) * width;
    const std::int64_t size = pitch * height;
    Pitch = pitch <= INT32_MAX ? static_cast<std::int32_t>(pitch) : 0;
    // A class that brings its own pixels passes 0 for ownsBits and sets Bits and Valid itself;
    // empty and negative sizes also end here, without an allocation or a report.
    if (!OwnsBits || size == 0 || width < 0 || height < 0)
        return;
    // A size beyond 32 bits is not even tried; it leaves memory_ null and so shares the report
    // with a failed allocation.
    if (size <= INT32_MAX)
        memory_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
    if (!memory_) {
        ReportBox(kReportError, "Memory", "Out of Memory;There was not enough memory to allocate %lld byte !",
                  static_cast<long long>(size));
        return;
    }
    Bits = Cursor = memory_.get();
    Valid = 1;
}

CPixelImage::~CPixelImage() = default;

std::int32_t CPixelImage::Lock(std::uint32_t) { return 1; }
std::int32_t CPixelImage::Unlock() { return 1; }
void CPixelImage::Clear() {}

std::unique_ptr<CPixelImage> CPixelImage::CreateMemoryImage(std::int32_t width, std::int32_t height,
                                                            std::int32_t beamBack)
{
    // Null means that the object itself could not be allocated. When only its pixels could not, an
    // object still comes back, so callers have to look at Valid too.
    return std::unique_ptr<CPixelImage>(new (std::nothrow) CPixelImage(width, height, beamBack, 1));
}

bool CPixelImage::Drawable(std::int32_t width, std::int32_t height) const
{
    // Because Bits is part of the test, a CDDSurface counts as drawable only while it is locked.
    return Valid && Bits && BytesPerPixel > 0 && Width >= width && Height >= height;
}

std::int32_t CPixelImage::CopyRect(std::int32_t dstX, std::int32_t dstY, std::int32_t width, std::int32_t height,
                                   CPixelImage* source, std::int32_t srcX, std::int32_t srcY)
{
    if (!source || source->BytesPerPixel != BytesPerPixel || !Valid || !source->Valid)
        return 0;
    Rect dst, src;
    // Equal sizes and equal positions clip alike on both sides, so one intersection serves for
    // both.
    if (source->Width == Width && source->Height == Height && srcX == dstX && srcY == dstY) {
        dst = Intersect({dstX, dstY, std::int64_t(dstX) + width, std::int64_t(dstY) + height}, Bounds(*this));
        if (dst.Empty())
            return 0;
        src = dst;
    } else {
        const Rect clippedDst =
            Intersect({dstX, dstY, std::int64_t(dstX) + width, std::int64_t(dstY) + height}, Bounds(*this));
        if (clippedDst.Empty())
            return 0;
        src = Intersect({srcX, srcY, std::int64_t(srcX) + width, std::int64_t(srcY) + height}, Bounds(*source));
        if (src.Empty())
            return 0;
        // The target takes its size from the clipped source and is then cut by its own bounds, so
        // the rows copied below stay within both images: with 10 columns asked for and 6 left in
        // the source, at most 6 are copied.
        dst = Intersect({dstX, dstY, dstX + src.Width(), dstY + src.Height()}, clippedDst);
        if (dst.Empty())
            return 0;
    }
    if (!Lock(kLockWriteOnly))
        return 0;
    // The destination is already locked at this point and has to be released before giving up.
    if (!source->Lock(kLockReadOnly)) {
        Unlock();
        return 0;
    }
    if (Bits && source->Bits) {
        // Rows advance by each image's own Pitch, since the two widths may differ. Within a row,
        // memmove allows for an image copied onto itself.
        const std::size_t bytes = static_cast<std::size_t>(dst.Width() * BytesPerPixel);
        for (std::int64_t r = 0; r < dst.Height(); ++r)
            std::memmove(Bits + BytesPerPixel * dst.left + (dst.top + r) * Pitch,
                         source->Bits + BytesPerPixel * src.left + (src.top + r) * source->Pitch, bytes);
    }
    source->Unlock();
    Unlock();
    return 1;
}

std::unique_ptr<CDDSurface> CDDSurface::CreateSurface(std::int32_t width, std::int32_t height, std::int32_t beamBack)
{
    const std::int32_t bytes = (PixelBits + 7) / 8;
    const std::int64_t size = std::int64_t(bytes) * width * height;
    std::vector<std::uint8_t> store;
    if (width < 1 || height < 1 || size > INT32_MAX) {
        Report("Create Surface failed.", kDrawInvalidParams);
        return nullptr;
    }
    // The resize also zero-fills the pixels. Its exception is caught here, so callers see a report
    // and a null pointer instead.
    try {
        store.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        Report("Create Surface failed.", kDrawOutOfVideoMemory);
        return nullptr;
    }
    return std::unique_ptr<CDDSurface>(new CDDSurface(width, height, beamBack, std::move(store), bytes));
}

CDDSurface::CDDSurface(std::int32_t width, std::int32_t height, std::int32_t beamBack,
                       std::vector<std::uint8_t> store, std::int32_t bytesPerPixel)
    : CPixelImage(width, height, beamBack, 0), store_(std::move(store))
{
    // The base class was told that it does not own its bits, so it allocated nothing and left
    // Valid for this constructor to set.
    Valid = 1;
    Cursor = nullptr;
    if (PixelBits < 8) {
        Report("Program needs at least 8-bit color (256 colors).", kDrawOk);
        Valid = 0;
    } else {
        BytesPerPixel = bytesPerPixel;
        Pitch = bytesPerPixel * width;
    }
    // Comes last because it needs Valid and BytesPerPixel; called from the constructor, it runs
    // this class's own version.
    Clear();
}

std::int32_t CDDSurface::Lock(std::uint32_t)
{
    if (store_.empty()) {
        Report("Lock failed.", kDrawGeneric);
        return 0;
    }
    // The mode is ignored and locks are not counted: a single Unlock takes Bits away, however many
    // calls came before it.
    Bits = store_.data();
    return 1;
}

std::int32_t CDDSurface::Unlock()
{
    Bits = nullptr;
    return 1;
}

void CDDSurface::Clear()
{
    if (!Valid || store_.empty())
        return;
    // A BeamBack of 1 gives a white background, any other value a black one.
    const std::uint32_t pixel = ColourToPixel(BeamBack == 1 ? 0x00FFFFFFu : 0u);
    for (std::size_t at = 0; at + BytesPerPixel <= store_.size(); at += BytesPerPixel)
        WritePixel(store_.data() + at, pixel);
}

std::int32_t CDDSurface::Blit(CPixelImage* destination, std::int32_t dstX, std::int32_t dstY, std::int32_t width,
                              std::int32_t height, CDDSurface* source, std::int32_t srcX, std::int32_t srcY)
{
    if (!destination || !source || !destination->Valid || !source->Valid ||
        destination->BytesPerPixel != source->BytesPerPixel)
        return kDrawInvalidParams;
    // The source is asked first, so a lost source is reported before the destination's state is
    // looked at.
    if (source->faults_) {
        ++source->faults_->copyAttempts;
        if (source->faults_->lost)
            return kDrawSurfaceLost;
    }
    if (auto* target = dynamic_cast<CDDSurface*>(destination); target && target->faults_) {
        SurfaceFaults& f = *target->faults_;
        // A surface copied onto itself was already counted as the source.
        if (target != source)
            ++f.copyAttempts;
        // Each refused copy uses up one count: with busyCopies at 2, two copies come back busy and
        // the third gets past this test.
        if (f.busyCopies > 0) {
            --f.busyCopies;
            return kDrawSurfaceBusy;
        }
        if (f.lost)
            return kDrawSurfaceLost;
    }
    // The display refuses rectangles outside either surface.
    const Rect dst{dstX, dstY, std::int64_t(dstX) + width, std::int64_t(dstY) + height};
    const Rect src{srcX, srcY, std::int64_t(srcX) + width, std::int64_t(srcY) + height};
    // CopyRect would clip silently, so any loss of size is refused here: 10 columns at x = 95 of a
    // 100 wide image intersect to 5.
    if (width < 0 || height < 0 || Intersect(dst, Bounds(*destination)).Width() != width ||
        Intersect(dst, Bounds(*destination)).Height() != height || Intersect(src, Bounds(*source)).Width() != width ||
        Intersect(src, Bounds(*source)).Height() != height)
        return kDrawInvalidParams;
    // An empty copy has to succeed here, as CopyRect returns 0 for it and that would turn into
    // kDrawGeneric.
    if (width == 0 || height == 0)
        return kDrawOk;
    return destination->CopyRect(dstX, dstY, width, height, source, srcX, srcY) ? kDrawOk : kDrawGeneric;
}

std::int32_t CDDSurface::Restore()
{
    if (!faults_)
        return kDrawOk;
    // Every attempt is counted, but the lost state ends only when the restore result is kDrawOk.
    ++faults_->restores;
    if (faults_->restoreResult == kDrawOk)
        faults_->lost = false;
    return faults_->restoreResult;
}

std::int32_t CDDSurface::CopyTo(std::int32_t dstX, std::int32_t dstY, std::int32_t width, std::int32_t height,
                                CPixelImage* destination, std::int32_t srcX, std::int32_t srcY)
{
    const std::int32_t result = Blit(destination, dstX, dstY, width, height, this, srcX, srcY);
    if (result != kDrawOk) {
        Report("Blt failed.", result);
        return 0;
    }
    return 1;
}

void CDDSurface::CopyFrom(CDDSurface* source)
{
    // The size is that of this surface, so a smaller source makes Blit refuse the whole copy.
    const std::int32_t result = Blit(this, 0, 0, Width, Height, source, 0, 0);
    if (result != kDrawOk)
        Report("Blt failed.", result);
}

void CDDSurface::CopyRectFrom(std::int32_t dstX, std::int32_t dstY, std::int32_t width, std::int32_t height,
                              CDDSurface* source, std::int32_t srcX, std::int32_t srcY)
{
    if (width <= 0 || height <= 0)
        return;
    std::int32_t result = kDrawOk;
    // Only a busy result is worth another try, and each failed try is reported. If the surface is
    // still busy after kBusyTries, the copy is given up below.
    for (int attempt = 0; attempt < kBusyTries; ++attempt) {
        result = Blit(this, dstX, dstY, width, height, source, srcX, srcY);
        if (result != kDrawOk)
            Report("Blt failed.", result);
        if (result != kDrawSurfaceBusy)
            break;
    }
    if (result != kDrawSurfaceLost)
        return;
    const std::int32_t restored = Restore();
    if (restored != kDrawOk) {
        Report("Restore failed.", restored);
        return;
    }
    // One more copy follows a successful restore; if it fails too, it is reported and not
    // repeated.
    result = Blit(this, dstX, dstY, width, height, source, srcX, srcY);
    if (result != kDrawOk)
        Report("Blt failed.", result);
}

} // namespace stagora::vis
