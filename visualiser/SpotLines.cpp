// A spot's per-frame line lists: the moving parts of its body and its beam,
// cast from the lamp onto the scenery through every point of its outline.
#include "visualiser/SceneRenderer.h"

#include "visualiser/ColourArithmetic.h"
#include "visualiser/ColourLibrary.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/UserSettings.h"

namespace stagora::vis {

namespace {

// Clips a copy of the segment and, when any of it is in view, adds it and
// widens the spot's rectangle by both ends.
void AddSegment(const CSceneRenderer& renderer, CSpot& spot, const CDDDC& context, CPoint4 a, CPoint4 b,
                const ColourPixel& colour, std::int32_t tag, CLineList& list)
{
    // Clipping shortens a and b in place, so the projection and the rectangle below deal with the
    // visible part alone.
    if (!renderer.ClipSegment(a, b))
        return;
    const ScreenPoint p = CSceneRenderer::ToScreen(context, a);
    const ScreenPoint q = CSceneRenderer::ToScreen(context, b);
    list.Add(p, q, &colour, tag);
    spot.GrowNewRect(p);
    spot.GrowNewRect(q);
}

} // namespace

void CSceneRenderer::BuildBodyLines(CSpot& spot, const CDDDC& context) const
{
    // OldRect takes over the extent of the previous build before NewRect is restarted from
    // ScreenRect; in the other order that extent would be lost.
    spot.OldRect = spot.NewRect;
    spot.NewRect = spot.ScreenRect;
    spot.BodyLines.Count = 0;
    const ColourPixel colour = DisplayColours()[0];
    const auto count = std::int32_t(spot.MovingVertices.size());
    for (std::size_t k = 0; k < spot.MovingEdges.size(); ++k) {
        const CWireframeBody::Edge& edge = spot.MovingEdges[k];
        // An edge that names a vertex outside the list is skipped, and the rest of the body is
        // still drawn.
        if (edge.from < 0 || edge.from >= count || edge.to < 0 || edge.to >= count)
            continue;
        // A moving head's yoke turns with pan alone: its first two edges.
        const CMatrix4& m = spot.Type == 1 ? (k < 2 ? spot.YokeMatrix : spot.HeadMatrix) : spot.BaseMatrix;
        // Tag -1 sets body lines apart from beam lines, which carry the index of their contour's
        // start point, 0 or more.
        AddSegment(*this, spot, context, ToClip(SpotWorldPoint(spot, m, spot.MovingVertices[std::size_t(edge.from)])),
                   ToClip(SpotWorldPoint(spot, m, spot.MovingVertices[std::size_t(edge.to)])), colour, -1,
                   spot.BodyLines);
    }
}

void CSceneRenderer::BuildSpotLines(CSpot& spot, const CDDDC& context, const CfollowDoc& document) const
{
    // This has to come first: it restarts NewRect, which the beam segments below then widen
    // further.
    BuildBodyLines(spot, context);
    spot.BeamLines.Count = 0;
    const CPoint4 lamp = ToClip(spot.Position);
    const bool rays = UserSettings().DrawBeamLines != 0;
    const COutline* outline = spot.ActiveOutline;
    // Without an active outline n is 0, so the beam list stays empty and the dirty flags are still
    // cleared.
    const std::int32_t n = outline ? outline->GetCount() : 0;
    const CMatrix4& cone = spot.ConeMatrix;
    // Puts outline point j through the cone matrix, offset column included, and returns the
    // clip-space point where FindBeamEnd ends the beam from the lamp that way.
    auto hit = [&](std::int32_t j) {
        const COutlinePoint& point = outline->PointAt(j);
        const CVector3 d {
            cone.At(0, 0) * point.X + cone.At(0, 1) * point.Y + cone.At(0, 2) * point.Z + cone.At(0, 3),
            cone.At(1, 0) * point.X + cone.At(1, 1) * point.Y + cone.At(1, 2) * point.Z + cone.At(1, 3),
            cone.At(2, 0) * point.X + cone.At(2, 1) * point.Y + cone.At(2, 2) * point.Z + cone.At(2, 3)};
        return ToClip(spot.FindBeamEnd(spot.Position, d, &document));
    };
    auto flagged = [&](std::int32_t j, std::uint32_t flag) { return (outline->PointAt(j).Code & flag) != 0; };

    ColourPixel colour;
    std::int32_t i = 0;
    // The outline is a row of contours, each opened by a point flagged kOutlineStart. The inner
    // loop stops at the next such point or at n, so i always stands on a start here, except when
    // the very first point lacks the flag; then no beam is drawn.
    while (i < n && flagged(i, kOutlineStart)) {
        const std::int32_t s = i;
        std::int32_t count = 1;
        // A contour whose start has no colour flag keeps the colour of the one before it, which is
        // why colour is declared outside the loop.
        if (flagged(s, kOutlineColour)) {
            colour.Colour = MultiplyColours(outline->PointAt(s).Code & kOutlineColourBits, spot.Colour);
            colour.Pixel = ColourToPixel(colour.Colour);
        }
        const CPoint4 first = hit(s);
        CPoint4 last = first;
        if (rays && flagged(s, kOutlineRay))
            AddSegment(*this, spot, context, lamp, first, colour, s, spot.BeamLines);
        for (++i; i < n && !flagged(i, kOutlineStart); ++i, ++count) {
            const CPoint4 next = hit(i);
            AddSegment(*this, spot, context, last, next, colour, s, spot.BeamLines);
            if (rays && flagged(i, kOutlineRay))
                AddSegment(*this, spot, context, lamp, next, colour, s, spot.BeamLines);
            last = next;
        }
        // Closes the contour. Three points give 0-1, 1-2 and then 2-0; with two points the closing
        // segment would only retrace the first.
        if (count > 2)
            AddSegment(*this, spot, context, last, first, colour, s, spot.BeamLines);
    }
    spot.GeometryDirty = 0;
    spot.ColourDirty = 0;
}

} // namespace stagora::vis
