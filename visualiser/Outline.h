#pragma once
// Outlines: the closed polygons of gobos, irises and shutters in the unit
// gate, as the renderer draws them. Each point carries a colour and flags in
// its code; a point flagged kOutlineStart begins a polygon that runs to the
// next such point.

#include <cstdint>
#include <vector>

namespace stagora::vis {

constexpr std::uint32_t kOutlineStart = 0x01u << 24;  // starts a polygon
constexpr std::uint32_t kOutlineColour = 0x02u << 24; // carries its polygon's colour
constexpr std::uint32_t kOutlineRay = 0x04u << 24;    // a beam ray is drawn to it
constexpr std::uint32_t kOutlineColourBits = 0x00FFFFFFu;

struct COutlinePoint {
    double X = 0, Y = 0, Z = 0;
    std::uint32_t Code = 0;  // colour 0x00BBGGRR in bits 0-23, flags above
    std::uint32_t Pixel = 0; // the colour as a display pixel
};

class COutline {
public:
    static constexpr std::int32_t kGrowth = 32;

    virtual ~COutline() = default;

    // Index of the new point, or -1 when the list cannot grow.
    std::int32_t AddPoint(const COutlinePoint& point);
    const COutlinePoint& PointAt(std::int32_t index) const { return points_[std::size_t(index)]; }
    COutlinePoint& PointAt(std::int32_t index) { return points_[std::size_t(index)]; }
    std::int32_t GetCount() const { return std::int32_t(points_.size()); }
    std::int32_t GetCapacity() const { return std::int32_t(points_.capacity()); }
    // Keeps the first n points; Truncate(0) empties the list.
    virtual void Truncate(std::int32_t n);

private:
    std::vector<COutlinePoint> points_;
};

} // namespace stagora::vis
