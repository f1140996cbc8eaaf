#pragma once
// Clips filled polygons in homogeneous clip space against the six planes
// that bound segments, one vertex at a time through six stages. A vertex's
// tag is its edge flag: 1 when the edge to the next vertex is not outlined.
// Edges the clipper makes along a plane are not outlined, so a cut polygon
// shows no outline on the border of the picture.

#include "visualiser/Matrix.h"

#include <cstdint>

namespace stagora::vis {

class CPolygonClipper {
public:
    static constexpr int kStageCount = 6;

    CPolygonClipper();
    CPolygonClipper(const CPolygonClipper&) = delete;
    CPolygonClipper& operator=(const CPolygonClipper&) = delete;

    // Clips matrix x every input vertex into output (emptied first); the
    // count of the output. A polygon with a point that is not finite gives 0.
    std::int32_t ClipPolygon(const CPointList& input, CPointList& output, const CMatrix4& matrix);

private:
    struct ClipStage {
        ClipStage* next = nullptr;
        double plane[4] = {};
        CPoint4 first {0, 0, 0, 1};
        std::int32_t firstInside = 0;
        std::int32_t hasFirst = 0;
        CPoint4 previous {0, 0, 0, 1};
        std::int32_t previousInside = 0;
        std::int32_t previousFlag = 0;

        double Value(const CPoint4& v) const { return plane[0] * v.x + plane[1] * v.y + plane[2] * v.z + plane[3] * v.w; }
    };

    void PushVertex(ClipStage& stage, const CPoint4& v, std::int32_t flag);
    void CloseStage(ClipStage& stage);
    void Emit(ClipStage& stage, const CPoint4& v, std::int32_t flag);
    // The crossing of P to Q with the stage's plane, measured from Q.
    static CPoint4 Intersect(const ClipStage& stage, const CPoint4& p, const CPoint4& q);

    ClipStage stages_[kStageCount];
    ClipStage* firstStage_ = &stages_[0];
    CPointList* output_ = nullptr;
};

} // namespace stagora::vis
