/*
 * Clips polygons against a chain of half planes, one stage per line, without building polygons in
 * between. CutOutline feeds points to the first stage; ClipPoint hands kept points and edge
 * crossings to Emit, which passes them to the next stage or, after the last, to the output.
 * CloseStage then treats each polygon's last edge and resets the stages. The output is reached
 * through output_, set only while CutOutline runs, so a composer cuts one outline at a time.
 */
#include "visualiser/OutlineComposer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stagora::vis {

std::unique_ptr<COutlineComposer::CClipStage> COutlineComposer::MakeStage(double ax, double ay, double bx,
                                                                          double by)
{
    auto stage = std::make_unique<CClipStage>();
    // The normal points to the right of the line: from (0,0) to (1,0) it is (0,-1) with Limit 0,
    // so a point at y = 1 gives -1 and is kept.
    stage->NormalX = by - ay;
    stage->NormalY = ax - bx;
    stage->Limit = stage->NormalX * ax + stage->NormalY * ay;
    return stage;
}

void COutlineComposer::Append(std::unique_ptr<CClipStage> stage)
{
    CClipStage* raw = stage.get();
    if (LastStage)
        LastStage->NextStage = std::move(stage);
    else
        FirstStage = std::move(stage);
    LastStage = raw;
}

void COutlineComposer::AddClipLine(const COutlinePoint& a, const COutlinePoint& b)
{
    Append(MakeStage(a.X, a.Y, b.X, b.Y));
}

void COutlineComposer::AddScaledOutline(const COutline& outline, double k)
{
    const std::int32_t total = outline.GetCount();
    if (total < 3)
        return;
    std::int32_t end = 1;
    while (end < total && !(outline.PointAt(end).Code & kOutlineStart))
        ++end;
    std::vector<std::unique_ptr<CClipStage>> lines;
    auto at = [&](std::int32_t i) { return outline.PointAt(i); };
    for (std::int32_t i = 0; i + 1 < end; ++i)
        lines.push_back(MakeStage(at(i).X * k, at(i).Y * k, at(i + 1).X * k, at(i + 1).Y * k));
    if (end >= 3)
        lines.push_back(MakeStage(at(end - 1).X * k, at(end - 1).Y * k, at(0).X * k, at(0).Y * k));
    // The lines are gathered first so that a rejected outline leaves the chain unchanged.
    if (lines.size() < 3)
        return;
    for (auto& line : lines)
        Append(std::move(line));
}

void COutlineComposer::Clear()
{
    // Unlinked one by one: a long chain must not recurse in its destructors.
    while (FirstStage)
        FirstStage = std::move(FirstStage->NextStage);
    LastStage = nullptr;
}

std::int32_t COutlineComposer::StageCount() const
{
    std::int32_t n = 0;
    for (const CClipStage* s = FirstStage.get(); s; s = s->NextStage.get())
        ++n;
    return n;
}

COutlinePoint COutlineComposer::Crossing(const CClipStage& stage, const COutlinePoint& a, const COutlinePoint& b)
{
    const double dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
    const double den = stage.NormalX * dx + stage.NormalY * dy;
    // An edge almost parallel to the line would divide by nearly zero, so its start point stands
    // in for the crossing.
    if (std::fabs(den) <= 1e-10)
        return a;
    // s runs from 0 at b to 1 at a. With normal (0,-1), Limit 0, a at y = 1 and b at y = -1, s is
    // 0.5 and the crossing lies at y = 0.
    const double s = std::clamp((stage.NormalX * b.X + stage.NormalY * b.Y - stage.Limit) / -den, 0.0, 1.0);
    COutlinePoint p = b;
    p.X = b.X + s * dx;
    p.Y = b.Y + s * dy;
    p.Z = b.Z + s * dz;
    p.Code = (b.Code & ~kOutlineRay) | ((a.Code | b.Code) & kOutlineRay);
    return p;
}

void COutlineComposer::Emit(CClipStage& stage, const COutlinePoint& p)
{
    if (stage.NextStage) {
        ClipPoint(*stage.NextStage, p);
        return;
    }
    COutlinePoint out = p;
    // Clipping may drop a polygon's first point, so CutOutline sets the start flag afresh on the
    // first point that came out.
    out.Code &= ~kOutlineStart;
    output_->AddPoint(out);
}

void COutlineComposer::ClipPoint(CClipStage& stage, const COutlinePoint& p)
{
    const std::int32_t inside = stage.NormalX * p.X + stage.NormalY * p.Y <= stage.Limit;
    if (!stage.Started) {
        stage.FirstPoint = p;
        stage.FirstInside = inside;
        stage.Started = 1;
    } else if (inside != stage.PreviousInside) {
        // The crossing goes out before the point itself, which keeps the points in order along the
        // edge.
        Emit(stage, Crossing(stage, stage.PreviousPoint, p));
    }
    if (inside)
        Emit(stage, p);
    stage.PreviousPoint = p;
    stage.PreviousInside = inside;
}

void COutlineComposer::CloseStage(CClipStage& stage)
{
    // Iterative along the chain: each stage closes after it has emitted its
    // closing crossing into the next one.
    for (CClipStage* s = &stage; s; s = s->NextStage.get()) {
        if (!s->Started)
            continue;
        if (s->PreviousInside != s->FirstInside)
            Emit(*s, Crossing(*s, s->PreviousPoint, s->FirstPoint));
        s->Started = 0;
    }
}

std::int32_t COutlineComposer::CutOutline(const COutline& input, COutline& output)
{
    output.Truncate(0);
    if (!FirstStage)
        return 0;
    output_ = &output;
    const std::int32_t total = input.GetCount();
    std::int32_t i = 0;
    while (i < total) {
        const std::int32_t before = output.GetCount();
        // The first point is taken without a look at its flag, so each round advances.
        do {
            ClipPoint(*FirstStage, input.PointAt(i));
            ++i;
        } while (i < total && !(input.PointAt(i).Code & kOutlineStart));
        CloseStage(*FirstStage);
        if (output.GetCount() > before)
            output.PointAt(before).Code |= kOutlineStart | kOutlineColour;
    }
    output_ = nullptr;
    return output.GetCount();
}

} // namespace stagora::vis
