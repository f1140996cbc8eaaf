/*
 * Draws lines and filled polygons into a pixel image against a 16-bit depth buffer in which
 * smaller is nearer. FillPolygon projects the points and draws the outline with DrawEdge, which
 * also notes the top and bottom of each column it touches; FillColumn then fills between the two.
 * Edges and fills are shaded by depth, while lines write the pixel value they are given. Depths
 * are stored column by column but the image row by row, so the two are addressed differently.
 * Until Allocate has succeeded, the drawing methods return without effect.
 */
#include "visualiser/ZBuffer.h"

#include "visualiser/ColourLibrary.h"
#include "visualiser/Matrix.h"
#include "visualiser/PixelImage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

namespace stagora::vis {

namespace {
// 15 is the most that fits 32 signed bits: 65535 << 15 is 2147450880, just under the limit of
// 2147483647.
constexpr int kFixed = 15; // depths run in 2^15 fixed point

std::int32_t Sign(std::int32_t v) { return (v > 0) - (v < 0); }
} // namespace

std::int32_t CZBuffer::Allocate(std::int32_t width, std::int32_t height)
{
    Free();
    if (width < 1 || height < 1)
        return 0;
    // Multiplied in 64 bits so that a huge size is refused instead of overflowing.
    const std::int64_t count = std::int64_t(width) * height;
    if (count > INT32_MAX)
        return 0;
    Depth.reset(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(count)]);
    if (!Depth)
        return 0;
    Count = static_cast<std::int32_t>(count);
    DepthCursor = Depth.get();
    Width = width;
    Height = height;
    Columns.reset(new (std::nothrow) ZColumn[static_cast<std::size_t>(width)]);
    if (!Columns) {
        // Polygons cannot be filled without the column records, so the depths are given up too and
        // the buffer is back to unallocated.
        Free();
        return 0;
    }
    Clear();
    return 1;
}

std::int32_t CZBuffer::Free()
{
    const bool had = Depth != nullptr;
    Depth.reset();
    Columns.reset();
    Width = Height = Count = 0;
    DepthCursor = nullptr;
    return had ? 1 : 0;
}

void CZBuffer::ResetColumns()
{
    // Resetting the flag is enough, as Record overwrites the other fields on a column's first
    // point.
    for (std::int32_t x = 0; x < Width; ++x)
        Columns[x].Empty = 1;
}

void CZBuffer::Clear()
{
    // 0xFFFF is the farthest depth. Edges and fills need a strictly smaller one to show, while
    // lines also pass on an equal one.
    if (Depth)
        std::fill(Depth.get(), Depth.get() + Count, std::uint16_t(0xFFFF));
}

std::uint32_t CZBuffer::Shade(std::uint32_t colour, std::uint16_t z) const
{
    const double t = z / 65535.0;
    // Turns perspective depth back into the fraction of the way from near to far: with distances 1
    // and 9, t = 0.5 gives 0.5 / (0.5 + 4.5) = 0.1. The intensity k then runs evenly from front to
    // back.
    const double d = NearDistance * t / (NearDistance * t + FarDistance * (1 - t));
    const double k = FrontIntensity * (1 - d) + BackIntensity * d;
    std::uint32_t shaded = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        shaded |= (static_cast<std::uint32_t>(k * ((colour >> shift) & 0xFF)) & 0xFF) << shift;
    return shaded;
}

// The common guard of the drawing methods; Walk relies on it and checks nothing itself.
bool CZBuffer::Ready(const ColourPixel* colour, const CPixelImage* surface) const
{
    return colour && surface && Depth && surface->Drawable(Width, Height);
}

// Moves a point to the nearest valid place, so a line reaching outside changes its slope rather
// than being cut. The index arithmetic and the fixed-point depths depend on these ranges.
void CZBuffer::Clamp(std::int32_t& x, std::int32_t& y, std::int32_t& z) const
{
    x = std::clamp(x, 0, Width - 1);
    y = std::clamp(y, 0, Height - 1);
    z = std::clamp(z, 0, 0xFFFF);
}

void CZBuffer::Ends(std::int32_t& x0, std::int32_t& y0, std::int32_t& z0, std::int32_t& x1, std::int32_t& y1,
                    std::int32_t& z1, bool byX) const
{
    Clamp(x0, y0, z0);
    Clamp(x1, y1, z1);
    // Without byX a segment is walked the same way whichever end is given first, so it covers the
    // same pixels. With byX the order is left to right, so y may still fall and a vertical line
    // keeps its given direction.
    if ((byX || y0 == y1) ? x0 > x1 : y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        std::swap(z0, z1);
    }
}

void CZBuffer::Record(std::int32_t x, std::int32_t y, std::uint16_t z)
{
    // A point on the present top or bottom row leaves the depth noted there first.
    ZColumn& c = Columns[x];
    if (c.Empty) {
        c.Top = c.Bottom = y;
        c.TopDepth = c.BottomDepth = z;
        c.Empty = 0;
    } else if (y < c.Top) {
        c.Top = y;
        c.TopDepth = z;
    } else if (y > c.Bottom) {
        c.Bottom = y;
        c.BottomDepth = z;
    }
}

// One line from (x0, y0) to (x1, y1), end points already ordered and inside.
template <CZBuffer::Kind kind>
void CZBuffer::Walk(std::int32_t x0, std::int32_t y0, std::int32_t z0, std::int32_t x1, std::int32_t y1,
                    std::int32_t z1, const ColourPixel& colour, CPixelImage& surface)
{
    const std::int32_t bpp = surface.BytesPerPixel;
    const std::int32_t pitch = surface.Pitch;
    auto plot = [&](std::int32_t x, std::int32_t y, std::uint16_t z) {
        // Noted before the depth test, so that a hidden edge point still bounds its column for the
        // fill.
        if constexpr (kind == Kind::Edge)
            Record(x, y, z);
        std::uint16_t* depth = Depth.get() + std::size_t(x) * Height + y;
        std::uint8_t* address = surface.Bits + std::size_t(x) * bpp + std::size_t(y) * pitch;
        surface.Cursor = address;
        if constexpr (kind == Kind::Edge) {
            if (z >= *depth)
                return;
            *depth = z;
            WritePixel(address, ColourToPixel(Shade(colour.Colour, z)));
        } else {
            // Equal depth passes here, unlike for edges, so an outline drawn after its polygon
            // shows on top of it. Only depth lines store their depth; plain lines leave the buffer
            // as it was.
            if (z > *depth)
                return;
            if constexpr (kind == Kind::DepthLine)
                *depth = z;
            WritePixel(address, colour.Pixel);
        }
    };

    const std::int32_t dx = x1 - x0, dy = y1 - y0;
    const std::int32_t adx = std::abs(dx), ady = std::abs(dy);
    // A single point takes the nearer depth, and returning here keeps the divisions below from
    // dividing by zero.
    if (adx == 0 && ady == 0) {
        plot(x0, y0, static_cast<std::uint16_t>(std::min(z0, z1)));
        return;
    }
    const std::int32_t sx = Sign(dx), sy = Sign(dy);
    std::int32_t zf = z0 << kFixed;
    std::int32_t x = x0, y = y0;
    if (adx >= ady) {
        const std::int32_t step = ((z1 - z0) << kFixed) / adx;
        // The error starts at minus half the length, which centres the steps in y: for 4 across
        // and 2 down the rows are 0, 1, 1, 2, 2.
        std::int32_t error = -(adx / 2);
        for (std::int32_t i = 0;; ++i) {
            plot(x, y, static_cast<std::uint16_t>(zf >> kFixed));
            if (i == adx)
                break;
            zf += step;
            x += sx;
            error += ady;
            if (error >= 0) {
                y += sy;
                error -= adx;
            }
        }
        return;
    }
    // The same walk with x and y exchanged, as each row now gets one pixel.
    const std::int32_t step = ((z1 - z0) << kFixed) / ady;
    // Upward steep depth lines round their error start the other way.
    std::int32_t error = (kind == Kind::DepthLine && dy < 0) ? (dy >> 1) : -(ady / 2);
    for (std::int32_t i = 0;; ++i) {
        plot(x, y, static_cast<std::uint16_t>(zf >> kFixed));
        if (i == ady)
            break;
        zf += step;
        y += sy;
        error += adx;
        if (error >= 0) {
            x += sx;
            error -= ady;
        }
    }
}

void CZBuffer::DrawEdge(std::int32_t x0, std::int32_t y0, std::int32_t z0, std::int32_t x1, std::int32_t y1,
                        std::int32_t z1, const ColourPixel* colour, CPixelImage* surface)
{
    if (!Ready(colour, surface))
        return;
    Ends(x0, y0, z0, x1, y1, z1, false);
    if (x0 == x1 && y0 < y1) {
        // A vertical edge: both ends into the column's record, then its rows but the last.
        Record(x0, y0, static_cast<std::uint16_t>(z0));
        Record(x0, y1, static_cast<std::uint16_t>(z1));
        const std::int32_t n = y1 - y0;
        const std::int32_t step = ((z1 - z0) << kFixed) / n;
        std::int32_t zf = z0 << kFixed;
        std::uint16_t* depth = Depth.get() + std::size_t(x0) * Height;
        // The last row is left to FillColumn, which includes the bottom row noted above.
        for (std::int32_t y = y0; y < y1; ++y, zf += step) {
            const auto z = static_cast<std::uint16_t>(zf >> kFixed);
            std::uint8_t* address = surface->Bits + std::size_t(x0) * surface->BytesPerPixel + std::size_t(y) * surface->Pitch;
            surface->Cursor = address;
            if (z < depth[y]) {
                depth[y] = z;
                WritePixel(address, ColourToPixel(Shade(colour->Colour, z)));
            }
        }
        return;
    }
    Walk<Kind::Edge>(x0, y0, z0, x1, y1, z1, *colour, *surface);
}

void CZBuffer::FillColumn(std::int32_t x, std::int32_t y0, std::int32_t z0, std::int32_t y1, std::int32_t z1,
                          const ColourPixel* colour, CPixelImage* surface)
{
    if (!Ready(colour, surface))
        return;
    std::int32_t x1 = x;
    Clamp(x, y0, z0);
    Clamp(x1, y1, z1);
    if (y0 > y1) {
        std::swap(y0, y1);
        std::swap(z0, z1);
    }
    const std::int32_t n = y1 - y0;
    // A column of one row has no slope to divide out; it takes the nearer of its two depths.
    const std::int32_t step = n ? ((z1 - z0) << kFixed) / n : 0;
    // Wide: the step past the last row may leave 32 bits on a steep column.
    std::int64_t zf = std::int64_t(n ? z0 : std::min(z0, z1)) << kFixed;
    std::uint16_t* depth = Depth.get() + std::size_t(x) * Height + y0;
    std::uint8_t* address = surface->Bits + std::size_t(x) * surface->BytesPerPixel + std::size_t(y0) * surface->Pitch;
    for (std::int32_t y = y0; y <= y1; ++y, ++depth, zf += step) {
        const auto z = static_cast<std::uint16_t>(zf >> kFixed);
        surface->Cursor = address;
        // Strictly nearer, so pixels the outline has already set at the same depth are not written
        // again.
        if (z < *depth) {
            *depth = z;
            WritePixel(address, ColourToPixel(Shade(colour->Colour, z)));
        }
        address += surface->Pitch;
    }
}

void CZBuffer::DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t z0, std::int32_t x1, std::int32_t y1,
                        std::int32_t z1, const ColourPixel* colour, CPixelImage* surface)
{
    if (!Ready(colour, surface))
        return;
    Ends(x0, y0, z0, x1, y1, z1, false);
    Walk<Kind::Line>(x0, y0, z0, x1, y1, z1, *colour, *surface);
}

void CZBuffer::DrawDepthLine(std::int32_t x0, std::int32_t y0, std::int32_t z0, std::int32_t x1, std::int32_t y1,
                             std::int32_t z1, const ColourPixel* colour, CPixelImage* surface)
{
    if (!Ready(colour, surface))
        return;
    Ends(x0, y0, z0, x1, y1, z1, true);
    Walk<Kind::DepthLine>(x0, y0, z0, x1, y1, z1, *colour, *surface);
}

// Each column keeps a single top and bottom, so the outline should be convex: a gap within a
// column would be filled in. Points must arrive already divided by w, since x, y and z are used as
// they are.
void CZBuffer::FillPolygon(const CPointList& polygon, std::int32_t n, const ColourPixel* colour, CPixelImage* surface)
{
    n = std::min(n, polygon.Count());
    if (n < 1 || !Ready(colour, surface))
        return;
    ResetColumns();
    struct Point {
        std::int32_t x, y, z;
    };
    auto screen = [&](std::int32_t i) {
        const CPoint4& v = polygon.Point(i);
        // Maps -1..1 to pixels with y turned over, so y = 1 is row 0. The 0.1 keeps x = 1 inside:
        // at width 640 it gives 639.9, column 639. A z of 1 becomes 65534, still nearer than a
        // cleared 0xFFFF.
        Point p{static_cast<std::int32_t>((0.5 * v.x + 0.5) * (Width - 0.1)),
                static_cast<std::int32_t>((0.5 - 0.5 * v.y) * (Height - 0.1)),
                static_cast<std::int32_t>(v.z * 65534.9)};
        Clamp(p.x, p.y, p.z);
        return p;
    };
    // Starts as an empty range that the first edge sets; i % n below leads the last edge back to
    // point 0.
    std::int32_t left = Width, right = -1;
    Point from = screen(0);
    for (std::int32_t i = 1; i <= n; ++i) {
        const Point to = screen(i % n);
        DrawEdge(from.x, from.y, from.z, to.x, to.y, to.z, colour, surface);
        left = std::min({left, from.x, to.x});
        right = std::max({right, from.x, to.x});
        from = to;
    }
    for (std::int32_t x = left; x <= right; ++x) {
        const ZColumn& c = Columns[x];
        if (!c.Empty)
            FillColumn(x, c.Top, c.TopDepth, c.Bottom, c.BottomDepth, colour, surface);
    }
    if (EdgeMode == 0)
        return;
    ColourPixel edge;
    // Modes other than 2 and 3 use the polygon's own colour without depth shading, which stands
    // out against the shaded fill.
    edge.Colour = EdgeMode == 2 ? 0u : EdgeMode == 3 ? 0x00FFFFFFu : colour->Colour;
    edge.Pixel = ColourToPixel(edge.Colour);
    from = screen(0);
    for (std::int32_t i = 1; i <= n; ++i) {
        const Point to = screen(i % n);
        // The tag of point i - 1 belongs to the edge leaving it; a nonzero tag leaves that edge
        // undrawn.
        if (polygon.Tag(i - 1) == 0)
            DrawLine(from.x, from.y, from.z, to.x, to.y, to.z, &edge, surface);
        from = to;
    }
}

} // namespace stagora::vis
