/*
 * Keeps both surfaces and the depth buffer at one common size and turns either surface into an
 * array of colours. Resize ends with all three allocated or with everything released, so its
 * callers are not left with a partial set. Picture reads from a private copy of the chosen surface
 * and consults the depth buffer to tell drawn pixels from untouched ones.
 */
#include "visualiser/DrawingContext.h"

#include "visualiser/ColourArithmetic.h"
#include "visualiser/ColourLibrary.h"

#include <algorithm>
#include <new>

namespace stagora::vis {

std::int32_t CDDDC::Resize(std::int32_t width, std::int32_t height)
{
    if (width < 1 || height < 1) {
        Release();
        return 0;
    }
    // An unchanged size reuses the memory and only wipes it. Testing BackSurface alone is enough,
    // because a failed allocation below releases everything.
    if (width == Width && height == Height && BackSurface) {
        ClearAll();
        return 1;
    }
    Release();
    Width = width;
    Height = height;
    BackSurface = CDDSurface::CreateSurface(width, height, BeamBack);
    if (BackSurface)
        BackgroundSurface = CDDSurface::CreateSurface(width, height, BeamBack);
    // If the back surface failed, BackgroundSurface is still empty from Release, so this one test
    // covers all three allocations.
    if (!BackgroundSurface || !ZBuffer.Allocate(width, height)) {
        Release();
        return 0;
    }
    return 1;
}

void CDDDC::ClearAll()
{
    if (BackSurface)
        BackSurface->Clear();
    if (BackgroundSurface)
        BackgroundSurface->Clear();
    ZBuffer.Clear();
}

void CDDDC::Release()
{
    BackgroundSurface.reset();
    BackSurface.reset();
    ZBuffer.Free();
    Width = Height = 0;
}

void CDDDC::Destroy()
{
    Release();
    ZBuffer.Free();
}

std::optional<SnapshotPicture> CDDDC::Picture(std::int32_t width, std::int32_t height, std::int32_t fromBack,
                                              std::int32_t backgroundMode)
{
    CDDSurface* source = fromBack ? BackSurface.get() : BackgroundSurface.get();
    if (!source || Width < 1 || Height < 1)
        return std::nullopt;
    // One missing dimension replaces both: a request for 200 x 0 gives the context's full size.
    if (width <= 0 || height <= 0) {
        width = Width;
        height = Height;
    }
    std::unique_ptr<CPixelImage> copy = CPixelImage::CreateMemoryImage(Width, Height, -1);
    if (!copy || !copy->Valid || !copy->CopyRect(0, 0, Width, Height, source, 0, 0))
        return std::nullopt;

    SnapshotPicture picture;
    picture.width = width;
    picture.height = height;
    auto colourAt = [&](std::int32_t x, std::int32_t y) {
        return PixelToColour(ReadPixel(copy->Bits + std::size_t(x) * copy->BytesPerPixel +
                                       std::size_t(y) * copy->Pitch)) & 0x00FFFFFF;
    };
    // A depth of 0xFFFF counts as undrawn; a mode other than 1 or 2 keeps the surface's own
    // colour.
    auto background = [&](std::uint32_t colour, std::int32_t x, std::int32_t y) {
        if (ZBuffer.Depth && ZBuffer.DepthAt(x, y) == 0xFFFF) {
            if (backgroundMode == 1)
                return 0u;
            if (backgroundMode == 2)
                return 0x00FFFFFFu;
        }
        return colour;
    };
    try {
        picture.colours.resize(std::size_t(width) * height);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (width == Width && height == Height) {
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                picture.colours[std::size_t(y) * width + x] = background(colourAt(x, y), x, y);
        picture.filled = true;
        return picture;
    }
    std::vector<std::uint32_t> upper, lower, mixed;
    try {
        upper.resize(Width);
        lower.resize(Width);
        mixed.resize(Width);
    } catch (const std::bad_alloc&) {
        // The caller gets a picture rather than nullopt here, with colours at full size but all
        // zero.
        return picture;
    }
    // A picture one pixel wide or high samples the first column or row.
    auto scale = [](std::int32_t at, std::int32_t to, std::int32_t from) {
        // Ends map to ends: for 3 rows out of 4, row 1 gives 1 / 2 * 3 = 1.5, so source rows 1 and
        // 2 are mixed by 0.5.
        return to > 1 ? double(at) / (to - 1) * (from - 1) : 0.0;
    };
    std::int32_t loaded = -1;
    for (std::int32_t y = 0; y < height; ++y) {
        const double sy = scale(y, height, Height);
        const std::int32_t i = static_cast<std::int32_t>(sy);
        const double fy = sy - i;
        // When enlarging, neighbouring output rows often fall between the same two source rows, so
        // these are read again only when i changes.
        if (i != loaded) {
            // The last output row lands on Height - 1, which has no row below it and is mixed with
            // itself.
            const std::int32_t below = std::min(i + 1, Height - 1);
            for (std::int32_t x = 0; x < Width; ++x) {
                upper[x] = colourAt(x, i);
                lower[x] = colourAt(x, below);
            }
            loaded = i;
        }
        for (std::int32_t x = 0; x < Width; ++x)
            mixed[x] = MixColours(upper[x], lower[x], fy);
        for (std::int32_t x = 0; x < width; ++x) {
            const double sx = scale(x, width, Width);
            const std::int32_t j = static_cast<std::int32_t>(sx);
            const double fx = sx - j;
            const std::uint32_t colour = MixColours(mixed[j], mixed[std::min(j + 1, Width - 1)], fx);
            // Depths are not interpolated: the source pixel at (j, i) alone decides whether the
            // blended colour counts as drawn.
            picture.colours[std::size_t(y) * width + x] = background(colour, j, i);
        }
    }
    picture.filled = true;
    return picture;
}

} // namespace stagora::vis
