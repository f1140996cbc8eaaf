#pragma once
// Lines the renderer collects for a spot (its body and its beam) and draws
// later, from the last segment to the first.

#include "visualiser/ZBuffer.h"

#include <cstdint>
#include <memory>

namespace stagora::vis {

// A screen pixel, (0, 0) at the top left, with its 16-bit depth.
struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t depth = 0xFFFF;
};

struct LineSegment {
    ScreenPoint From;
    ScreenPoint To;
    ColourPixel Colour {0x00FFFFFF, 0xFF00};
    std::int32_t Tag = 0;
};

class CLineList {
public:
    CLineList() = default;
    CLineList(const CLineList&) = delete;
    CLineList& operator=(const CLineList&) = delete;

    // Stored at index Count, growing by 10 when full; dropped when the list
    // cannot grow.
    void Add(const ScreenPoint& from, const ScreenPoint& to, const ColourPixel* colour, std::int32_t tag);
    // Room for n segments (never less than now); 0 when it cannot be had.
    std::int32_t Grow(std::int32_t n);
    void Clear();

    std::int32_t Capacity = 0;
    std::int32_t Count = 0;
    std::unique_ptr<LineSegment[]> Items;
};

} // namespace stagora::vis
