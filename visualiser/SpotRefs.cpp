/*
 * Supplies the half-open rectangle arithmetic for spots on screen, and the ordering, clearing and
 * search of the reference lists.
 */
#include "visualiser/SpotRefs.h"

#include <algorithm>

namespace stagora::vis {

bool RectEmpty(const SpotRect& r) { return r.right <= r.left || r.bottom <= r.top; }

bool RectContains(const SpotRect& r, std::int32_t x, std::int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

SpotRect RectUnion(const SpotRect& a, const SpotRect& b)
{
    // An empty rectangle must not reach the min and max: all zeros joined with 100-120 would
    // stretch the result to 0-120.
    if (RectEmpty(a))
        return RectEmpty(b) ? SpotRect {} : b;
    if (RectEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

SpotRect RectIntersection(const SpotRect& a, const SpotRect& b)
{
    // Rectangles apart give crossed bounds, which RectEmpty catches: 0-10 and 20-30 give left 20
    // and right 10.
    const SpotRect r {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return RectEmpty(r) ? SpotRect {} : r;
}

int CSpotRef::Compare(const CListElement& other) const
{
    // The cast is unchecked, so the elements compared must both be CSpotRef.
    const auto& ref = static_cast<const CSpotRef&>(other);
    return Index > ref.Index ? 1 : 0;
}

int CSpotDepthRef::Compare(const CListElement& other) const
{
    const auto& ref = static_cast<const CSpotDepthRef&>(other);
    return CameraDistance > ref.CameraDistance ? 1 : 0;
}

int CPickList::RemoveAll()
{
    // Reset with the list, so that it does not go on naming a removed reference.
    Picked = nullptr;
    return CObjectList::RemoveAll();
}

int CSelectionSet::RemoveAll()
{
    SelectionRect = {};
    return CObjectList::RemoveAll();
}

CSpotOutlineRef* CSelectionSet::FindIndex(std::int32_t index) const
{
    // A linear search; the first match wins if an index occurs twice.
    for (CListElement* e = Head(); e; e = e->Next()) {
        auto* ref = static_cast<CSpotOutlineRef*>(e);
        if (ref->Index == index)
            return ref;
    }
    return nullptr;
}

} // namespace stagora::vis
