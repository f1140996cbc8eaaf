#pragma once
// References to the scene's spots held in its two lists: the pick list (the
// spots under the last click, nearest first, and the picked one) and the
// selection set (the spots selected for highlighting, with the union of their
// screen rectangles). A reference is an index: it gives its spot only while
// the index is in range of the scene it is asked of.

#include "visualiser/LineList.h"
#include "visualiser/ObjectList.h"
#include "visualiser/Spot.h"

#include <cstdint>

namespace stagora::vis {

// Rectangles with left and top inside, right and bottom outside.
bool RectEmpty(const SpotRect& r);
bool RectContains(const SpotRect& r, std::int32_t x, std::int32_t y);
// The smallest rectangle holding both (an empty one adds nothing).
SpotRect RectUnion(const SpotRect& a, const SpotRect& b);
// The common part; all zeros when there is none.
SpotRect RectIntersection(const SpotRect& a, const SpotRect& b);

// What a reference needs of the scene.
class CSpotSource {
public:
    virtual ~CSpotSource() = default;
    virtual CSpot* SpotAt(std::int32_t index) const = 0;
    virtual std::int32_t GetSpotCount() const = 0;
};

class CSpotRef : public CListElement {
public:
    explicit CSpotRef(std::int32_t index) : Index(index) {}
    // By index.
    int Compare(const CListElement& other) const override;
    // None when the index is out of the scene's range.
    CSpot* GetSpot(const CSpotSource& scene) const { return scene.SpotAt(Index); }

    std::int32_t Index;
};

class CSpotDepthRef : public CSpotRef {
public:
    CSpotDepthRef(std::int32_t index, double distance) : CSpotRef(index), CameraDistance(distance) {}
    // Nearer first.
    int Compare(const CListElement& other) const override;

    double CameraDistance;
};

class CSpotOutlineRef : public CSpotRef {
public:
    using CSpotRef::CSpotRef;
    // The spot's highlight outline, drawn by the renderer.
    CLineList Outline;
};

class CPickList : public CObjectList {
public:
    int RemoveAll() override;
    CSpotDepthRef* Picked = nullptr;
};

class CSelectionSet : public CObjectList {
public:
    int RemoveAll() override;
    CSpotOutlineRef* FindIndex(std::int32_t index) const;
    SpotRect SelectionRect {};
};

} // namespace stagora::vis
