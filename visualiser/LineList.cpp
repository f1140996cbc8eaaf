/*
 * Appends line segments to an array that grows in small steps and survives a failed allocation
 * unchanged.
 */
#include "visualiser/LineList.h"

#include <algorithm>
#include <new>

namespace stagora::vis {

void CLineList::Add(const ScreenPoint& from, const ScreenPoint& to, const ColourPixel* colour, std::int32_t tag)
{
    if (Count >= Capacity)
        Grow(Count + 10);
    // Tested again because Grow may have failed; the segment is then dropped and the earlier ones
    // stay.
    if (Count >= Capacity)
        return;
    LineSegment& segment = Items[std::size_t(Count)];
    segment.From = from;
    segment.To = to;
    // Without a colour the slot keeps the one it holds, which is the default in newly grown
    // storage.
    if (colour)
        segment.Colour = *colour;
    segment.Tag = tag;
    ++Count;
}

std::int32_t CLineList::Grow(std::int32_t n)
{
    if (Capacity >= n)
        return 1;
    std::unique_ptr<LineSegment[]> grown(new (std::nothrow) LineSegment[std::size_t(n)]);
    if (!grown)
        return 0;
    if (Items)
        std::copy(Items.get(), Items.get() + Capacity, grown.get());
    Items = std::move(grown);
    Capacity = n;
    return 1;
}

void CLineList::Clear()
{
    Items.reset();
    Capacity = 0;
    Count = 0;
}

} // namespace stagora::vis
