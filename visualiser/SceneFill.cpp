// The renderer's static drawing: scenery faces, the spots' fixed parts and
// their screen rectangles, and the highlight outlines of the picked and the
// selected spots.
#include "visualiser/SceneRenderer.h"

#include "visualiser/ColourArithmetic.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/UserSettings.h"

#include <algorithm>
#include <cmath>

namespace stagora::vis {

namespace {

// The polygon handed to the clipper and what comes back; kept for the whole
// run so their storage is reused face after face.
CPointList ClipInput;
CPointList ClipOutput;

constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kShadeSteps = 127.45;
// Only the first eight edges of a face have a hidden-edge bit.
constexpr std::int32_t kFlaggedEdges = 8;

// A spot's edges in the world by matrix m, clipped; visit gets the kept part.
template <class Visit>
void ForEachClippedEdge(const CSceneRenderer& renderer, const CSpot& spot, const std::vector<CWireframeBody::Edge>& edges,
                        const std::vector<CVector3>& vertices, const CMatrix4& m, Visit visit)
{
    // Edge indices are checked against the vertex count, and an edge that points outside is left
    // out while the rest of the body is still drawn.
    const auto count = std::int32_t(vertices.size());
    for (const CWireframeBody::Edge& edge : edges) {
        if (edge.from < 0 || edge.from >= count || edge.to < 0 || edge.to >= count)
            continue;
        CPoint4 a = renderer.ToClip(SpotWorldPoint(spot, m, vertices[std::size_t(edge.from)]));
        CPoint4 b = renderer.ToClip(SpotWorldPoint(spot, m, vertices[std::size_t(edge.to)]));
        // ClipSegment shortens a and b in place, so visit receives the visible part, still before
        // the perspective divide; an edge wholly out of view is not visited.
        if (renderer.ClipSegment(a, b))
            visit(a, b);
    }
}

void BuildOutline(const CSceneRenderer& renderer, const CSpot& spot, const CDDDC& context, const ColourPixel& colour,
                  CLineList& list)
{
    // Starting from zero makes the outline replace the previous one instead of adding to it.
    list.Count = 0;
    ForEachClippedEdge(renderer, spot, spot.FixedEdges, spot.FixedVertices, spot.BaseMatrix,
                       [&](const CPoint4& a, const CPoint4& b) {
                           list.Add(CSceneRenderer::ToScreen(context, a), CSceneRenderer::ToScreen(context, b),
                                    &colour, -1);
                       });
}

} // namespace

void CSceneRenderer::FillMesh(const CSceneMesh& mesh, CDDDC& context)
{
    // Without a depth buffer and both surfaces the context is not ready for drawing, and the mesh
    // is skipped.
    if (!context.ZBuffer.Depth || !context.BackSurface || !context.BackgroundSurface)
        return;
    CPointList& input = ClipInput;
    CPointList& output = ClipOutput;
    for (const CMeshFace& face : mesh.Faces) {
        input.Empty();
        const CVector3& n = face.Normal;
        // Rounding can carry a unit product past 1, where arccos has no value.
        const double k = std::min(std::fabs(n.x * Direction.x + n.y * Direction.y + n.z * Direction.z), 1.0);
        // The angle between normal and Direction is scaled to 0 to 1 and taken off full
        // brightness. Facing along Direction gives 255, 60 degrees gives 255 - 84 = 171, and a
        // right angle gives 255 - 127 = 128, so no face gets darker than about half. The absolute
        // value lights both sides of a face alike.
        const auto level = std::uint32_t(255 - std::int32_t(std::acos(k) * kTwoOverPi * kShadeSteps));
        const ColourPixel colour {ScaleColour(face.FaceColour, level), 0xFF00};
        for (std::int32_t i = 0; i < face.IndexCount(); ++i) {
            CVector3 v;
            if (!mesh.GetVertex(v, face.Indices[std::size_t(i)]))
                continue;
            // The bit is chosen by the place in the face, not in the clipper's input, so flags
            // stay with their own vertices when a bad index is skipped. A FaceFlag of 5 marks
            // edges 0 and 2.
            const std::int32_t hidden = i < kFlaggedEdges && (face.FaceFlag >> i) & 1 ? 1 : 0;
            input.Add({v.x, v.y, v.z, 1.0}, hidden);
        }
        // Clipping comes before the divide because a point level with or behind the eye can have a
        // w of zero or less, which dividing would throw to a meaningless place.
        const std::int32_t count = Clipper.ClipPolygon(input, output, ClipMatrix);
        if (count < 1)
            continue;
        for (std::int32_t i = 0; i < count; ++i)
            PerspectiveDivide(output.Point(i));
        context.ZBuffer.FillPolygon(output, count, &colour, context.BackgroundSurface.get());
    }
}

// Draws the fixed edges into the background surface, then refreshes the spot's rectangle and
// distance so that picking agrees with what was just drawn.
void CSceneRenderer::DrawSpotBase(CSpot& spot, CDDDC& context) const
{
    const ColourPixel colour = DisplayColours()[0];
    // The end points are taken by value because the divide changes them.
    ForEachClippedEdge(*this, spot, spot.FixedEdges, spot.FixedVertices, spot.BaseMatrix, [&](CPoint4 a, CPoint4 b) {
        PerspectiveDivide(a);
        PerspectiveDivide(b);
        const ScreenPoint p = ToScreen(context, a);
        const ScreenPoint q = ToScreen(context, b);
        context.ZBuffer.DrawDepthLine(p.x, p.y, p.depth, q.x, q.y, q.depth, &colour, context.BackgroundSurface.get());
    });
    ComputeScreenRect(spot, context);
}

// Stores the two values that PickAt and the selection rely on. It must run again whenever the spot
// or the view changes.
void CSceneRenderer::ComputeScreenRect(CSpot& spot, const CDDDC& context) const
{
    const CVector3 d {spot.Position.x - Location.x, spot.Position.y - Location.y, spot.Position.z - Location.z};
    // This is the straight-line distance from the viewpoint, not a depth along the view: offsets
    // of 3, 4 and 0 give 5. It is set even when the body is out of view.
    spot.CameraDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);

    bool seen = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto widen = [&](CPoint4 p) {
        PerspectiveDivide(p);
        // The first point sets both corners. Starting from the zeros instead would stretch each
        // rectangle to the centre of the picture: points at x 0.4 and 0.6 would span 0 to 0.6.
        if (!seen) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            seen = true;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    auto both = [&](const CPoint4& a, const CPoint4& b) {
        widen(a);
        widen(b);
    };
    ForEachClippedEdge(*this, spot, spot.FixedEdges, spot.FixedVertices, spot.BaseMatrix, both);
    // The moving part is placed by BaseMatrix as well, so the rectangle does not follow the head
    // as it turns.
    ForEachClippedEdge(*this, spot, spot.MovingEdges, spot.MovingVertices, spot.BaseMatrix, both);
    // Nothing of the body in view: no rectangle, so no click or band finds
    // the spot in the middle of the picture.
    if (!seen) {
        spot.ScreenRect = {};
        return;
    }
    // Height grows upwards before the conversion and downwards on the screen, so the largest y
    // gives the top edge. The points are already divided, hence a w of 1.
    const ScreenPoint topLeft = ToScreen(context, {minX, maxY, 0.0, 1.0});
    const ScreenPoint bottomRight = ToScreen(context, {maxX, minY, 0.0, 1.0});
    // The extra pixel on each side keeps a body seen as a single line from having an empty
    // rectangle: a column at x 10 spans 9 to 11.
    spot.ScreenRect = {topLeft.x - 1, topLeft.y - 1, bottomRight.x + 1, bottomRight.y + 1};
}

void CSceneRenderer::BuildPickOutline(const CSpot* spot, const CDDDC& context)
{
    // Emptied before the test, so a null spot removes the outline shown until now.
    SelectionLines.Count = 0;
    if (spot)
        BuildOutline(*this, *spot, context, DisplayColours()[1], SelectionLines);
}

bool CSceneRenderer::BuildSelectionOutline(CSpotOutlineRef& reference, const CfollowDoc& document,
                                           const CDDDC& context) const
{
    // Emptied ahead of the lookup, so a reference whose index no longer has a spot returns false
    // and keeps no stale lines.
    reference.Outline.Count = 0;
    const CSpot* spot = reference.GetSpot(document);
    if (!spot)
        return false;
    BuildOutline(*this, *spot, context, DisplayColours()[2], reference.Outline);
    return true;
}

// Outlines hold screen positions, so they have to be rebuilt after a change of view. References
// without a spot are simply left with an empty outline.
void CSceneRenderer::BuildSelectionOutlines(CfollowDoc& document, const CDDDC& context) const
{
    for (CListElement* e = document.SelectionSet.Head(); e; e = e->Next())
        BuildSelectionOutline(*static_cast<CSpotOutlineRef*>(e), document, context);
}

} // namespace stagora::vis
