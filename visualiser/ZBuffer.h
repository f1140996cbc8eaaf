#pragma once
// The depth buffer and the software rasteriser: shaded polygon edges and
// column spans with depth cueing, overlay lines and depth lines, and the
// convex polygon fill built from them. Depths are 16-bit (0 nearest, 0xFFFF
// nothing drawn), stored column by column so a span walks consecutive values;
// the inner loops use integers only.

#include <cstdint>
#include <memory>

namespace stagora::vis {

class CPixelImage;
class CPointList;

// A colour 0x00BBGGRR (the fourth byte survives shading) and the same colour
// as a device pixel.
struct ColourPixel {
    std::uint32_t Colour = 0;
    std::uint32_t Pixel = 0;
};

struct ZColumn {
    std::int32_t Empty = 1;
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
    std::uint16_t TopDepth = 0;
    std::uint16_t BottomDepth = 0;
};

class CZBuffer {
public:
    CZBuffer() = default;
    ~CZBuffer() { Free(); }
    CZBuffer(const CZBuffer&) = delete;
    CZBuffer& operator=(const CZBuffer&) = delete;

    std::int32_t Allocate(std::int32_t width, std::int32_t height);
    std::int32_t Free();
    void ResetColumns();
    // Every depth back to 0xFFFF.
    void Clear();

    std::uint16_t DepthAt(std::int32_t x, std::int32_t y) const { return Depth[std::size_t(x) * Height + y]; }
    // The depth-cued colour of a pixel at depth z.
    std::uint32_t Shade(std::uint32_t colour, std::uint16_t z) const;

    // A convex polygon in normalised device coordinates; a point's tag set
    // means the edge from it is not outlined.
    void FillPolygon(const CPointList& polygon, std::int32_t n, const ColourPixel* colour, CPixelImage* surface);
    void DrawEdge(std::int32_t x0, std::int32_t y0, std::int32_t z0, std::int32_t x1, std::int32_t y1, std::int32_t z1,
                  const ColourPixel* colour, CPixelImage* surface);
    void FillColumn(std::int32_t x, std::int32_t y0, std::int32_t z0, std::int32_t y1, std::int32_t z1,
                    const ColourPixel* colour, CPixelImage* surface);
    void DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t z0, std::int32_t x1, std::int32_t y1, std::int32_t z1,
                  const ColourPixel* colour, CPixelImage* surface);
    void DrawDepthLine(std::int32_t x0, std::int32_t y0, std::int32_t z0, std::int32_t x1, std::int32_t y1,
                       std::int32_t z1, const ColourPixel* colour, CPixelImage* surface);

    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Count = 0;
    std::unique_ptr<std::uint16_t[]> Depth;
    std::uint16_t* DepthCursor = nullptr;
    std::unique_ptr<ZColumn[]> Columns;
    double FrontIntensity = 0.8;
    double BackIntensity = 0.2;
    std::int32_t EdgeMode = 0;
    // Set by the renderer before every frame.
    double NearDistance = 1.0;
    double FarDistance = 1.0;

private:
    enum class Kind { Edge, Line, DepthLine };
    template <Kind kind>
    void Walk(std::int32_t x0, std::int32_t y0, std::int32_t z0, std::int32_t x1, std::int32_t y1, std::int32_t z1,
              const ColourPixel& colour, CPixelImage& surface);
    bool Ready(const ColourPixel* colour, const CPixelImage* surface) const;
    void Clamp(std::int32_t& x, std::int32_t& y, std::int32_t& z) const;
    // Clamps both ends into the buffer and orders them by x (byX, or a
    // horizontal line) or else by y; depths travel with their ends.
    void Ends(std::int32_t& x0, std::int32_t& y0, std::int32_t& z0, std::int32_t& x1, std::int32_t& y1,
              std::int32_t& z1, bool byX) const;
    void Record(std::int32_t x, std::int32_t y, std::uint16_t z);
};

} // namespace stagora::vis
