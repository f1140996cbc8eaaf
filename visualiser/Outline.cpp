/*
 * Asks for room in steps of kGrowth as points arrive, shortens the list on request, and turns a
 * failed allocation into a result code.
 */
#include "visualiser/Outline.h"

#include <new>

namespace stagora::vis {

std::int32_t COutline::AddPoint(const COutlinePoint& point)
{
    try {
        if (points_.size() == points_.capacity())
            points_.reserve(points_.capacity() + kGrowth);
        points_.push_back(point);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return std::int32_t(points_.size()) - 1;
}

void COutline::Truncate(std::int32_t n)
{
    if (n >= 0 && std::size_t(n) < points_.size())
        points_.resize(std::size_t(n));
}

} // namespace stagora::vis
