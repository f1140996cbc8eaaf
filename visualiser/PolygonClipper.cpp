/*
 * Cuts a polygon by passing its transformed vertices through a chain of six plane stages, each
 * remembering just its first and previous vertex. PushVertex tests a vertex against one plane, and
 * Emit hands kept vertices and crossings to the next stage or, after the last, to the output.
 * CloseStage must follow the last vertex: it handles the closing edge and readies the stages for
 * the next polygon.
 */
#include "visualiser/PolygonClipper.h"

#include <algorithm>
#include <cmath>

namespace stagora::vis {

CPolygonClipper::CPolygonClipper()
{
    // Near, left, right, top, bottom, far.
    const double planes[kStageCount][4] = {{0, 0, 1, 0},  {1, 0, 0, 1}, {-1, 0, 0, 1},
                                           {0, -1, 0, 1}, {0, 1, 0, 1}, {0, 0, -1, 1}};
    for (int k = 0; k < kStageCount; ++k) {
        std::copy(std::begin(planes[k]), std::end(planes[k]), stages_[k].plane);
        stages_[k].next = k + 1 < kStageCount ? &stages_[k + 1] : nullptr;
    }
}

std::int32_t CPolygonClipper::ClipPolygon(const CPointList& input, CPointList& output, const CMatrix4& matrix)
{
    output.Empty();
    // A point that is not a number is inside every plane by its comparisons:
    // such a polygon is refused before any of it reaches the stages.
    for (std::int32_t k = 0; k < input.Count(); ++k)
        if (!IsFinite(Transform(matrix, input.Point(k))))
            return 0;
    output_ = &output;
    for (std::int32_t k = 0; k < input.Count(); ++k)
        PushVertex(*firstStage_, Transform(matrix, input.Point(k)), input.Tag(k));
    CloseStage(*firstStage_);
    output_ = nullptr;
    return output.Count();
}

void CPolygonClipper::PushVertex(ClipStage& stage, const CPoint4& v, std::int32_t flag)
{
    const std::int32_t inside = stage.Value(v) >= 0.0 ? 1 : 0;
    if (!stage.hasFirst) {
        stage.first = v;
        stage.firstInside = inside;
        stage.hasFirst = 1;
    } else if (stage.previousInside != inside) {
        // Going out, the new point starts an edge along the plane, so its flag is 1. Coming in, it
        // starts the rest of the old edge and keeps that edge's flag.
        Emit(stage, Intersect(stage, stage.previous, v), stage.previousInside || stage.previousFlag ? 1 : 0);
    }
    if (inside)
        Emit(stage, v, flag);
    stage.previous = v;
    stage.previousInside = inside;
    stage.previousFlag = flag;
}

void CPolygonClipper::CloseStage(ClipStage& stage)
{
    if (!stage.hasFirst)
        return;
    if (stage.previousInside != stage.firstInside)
        Emit(stage, Intersect(stage, stage.previous, stage.first),
             stage.previousInside || stage.previousFlag ? 1 : 0);
    // The crossing above feeds the next stage, so that stage may close only now.
    if (stage.next)
        CloseStage(*stage.next);
    stage.hasFirst = 0;
}

void CPolygonClipper::Emit(ClipStage& stage, const CPoint4& v, std::int32_t flag)
{
    if (stage.next)
        PushVertex(*stage.next, v, flag);
    else if (output_)
        output_->Add(v, flag);
}

CPoint4 CPolygonClipper::Intersect(const ClipStage& stage, const CPoint4& p, const CPoint4& q)
{
    const CPoint4 e {p.x - q.x, p.y - q.y, p.z - q.z, p.w - q.w};
    // With plane values 3 at p and -1 at q, den is 4 and t is 0.25: a quarter of the way from q to
    // p, where the value is 0.
    const double den = stage.Value(e);
    double t = std::fabs(den) > 1e-10 ? -stage.Value(q) / den : 1.0;
    t = std::clamp(t, 0.0, 1.0);
    return {q.x + t * e.x, q.y + t * e.y, q.z + t * e.z, q.w + t * e.w};
}

} // namespace stagora::vis
