// The frame: the static layer built once per view rebuild, and per frame the
// spots' updates, the restore of the dirty area from the static layer, the
// spots' lines and highlights drawn over it, and the present.
#include "visualiser/SceneRenderer.h"

#include "dmx/engine/Ports.h"
#include "visualiser/FrameClock.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/UserSettings.h"

#include <algorithm>
#include <cmath>

namespace stagora::vis {

namespace {

// Last to first, each in its own colour unless one is given.
void DrawLines(const CLineList& list, CDDDC& context, const ColourPixel* colour)
{
    // Counting down puts item 0 on the surface last; an empty list starts at -1 and draws nothing.
    for (std::int32_t k = list.Count - 1; k >= 0; --k) {
        const LineSegment& s = list.Items[std::size_t(k)];
        context.ZBuffer.DrawLine(s.From.x, s.From.y, s.From.depth, s.To.x, s.To.y, s.To.depth,
                                 colour ? colour : &s.Colour, context.BackSurface.get());
    }
}

bool RectsMeet(const SpotRect& a, const SpotRect& b) { return !RectEmpty(RectIntersection(a, b)); }

SpotRect WholeSurface(const CDDDC& context) { return {0, 0, context.Width, context.Height}; }

// Milliseconds of the monotonic clock, wrapping as a 32-bit tick count does.
std::uint32_t TickCount(const Clock& clock)
{
    // Whole milliseconds modulo 2^32: 4294968.296 seconds give 4294968296 ms and so a count of
    // 1000. The finite test matters because fmod of infinity is not a number and could not be
    // converted.
    const double ms = std::floor(clock.monotonicSeconds() * 1000.0);
    return ms > 0.0 && std::isfinite(ms) ? std::uint32_t(std::fmod(ms, 4294967296.0)) : 0u;
}

} // namespace

void CImagePresentTarget::Present(CDDSurface& surface, const SpotRect& area)
{
    // Calls are counted and their area recorded even when there is no image or nothing to copy.
    ++Presents;
    LastArea = area;
    if (!Image || RectEmpty(area))
        return;
    surface.CopyTo(OriginX + area.left, OriginY + area.top, area.right - area.left, area.bottom - area.top, Image,
                   area.left, area.top);
}

// Draws the meshes of the layers in the mask and then the spot bases into the background surface,
// and starts the back surface as its copy. Nothing is cleared here, so the new scene is added to
// whatever colours and depths the context already holds.
void CSceneRenderer::BuildBackground(CDDDC& context, CfollowDoc& document, CPresentTarget& target)
{
    CDDSurface* background = context.BackgroundSurface.get();
    if (!background || !context.BackSurface)
        return;
    // Near and Far may be set in either order; the depth buffer gets the smaller as its near
    // distance.
    context.ZBuffer.NearDistance = std::min(Near, Far);
    context.ZBuffer.FarDistance = std::max(Near, Far);
    target.Present(*background, WholeSurface(context));

    const std::int32_t mask = document.LayerNamesB.Mask(0);
    for (const CSceneMesh& mesh : document.SceneMeshes) {
        if ((mesh.Layer & mask) == 0)
            continue;
        // Locked for one mesh at a time, so that the surface is unlocked whenever it is presented
        // and the view can show the scene growing.
        if (background->Lock(0)) {
            FillMesh(mesh, context);
            background->Unlock();
        }
        target.Present(*background, WholeSurface(context));
    }
    if (background->Lock(0)) {
        for (const auto& spot : document.Spots)
            DrawSpotBase(*spot, context);
        background->Unlock();
    }
    // From here on RenderFrame has to restore only the areas that change.
    context.BackSurface->CopyFrom(background);
}

// Unchanged geometry only needs new beam colours. Changed geometry rebuilds the lines, and a spot
// with its lamp off takes the shorter path for the body alone.
void CSceneRenderer::RenderSpot(CSpot& spot, CDDDC& context, const CfollowDoc& document)
{
    if (!spot.GeometryDirty)
        spot.RecolourBeam();
    else if (spot.LampOn)
        BuildSpotLines(spot, context, document);
    else
        BuildBodyLines(spot, context);
}

void CSceneRenderer::DrawLineList(const CLineList& list, CDDDC& context) { DrawLines(list, context, nullptr); }

void CSceneRenderer::DrawLineListInColour(const CLineList& list, CDDDC& context, const ColourPixel& colour)
{
    DrawLines(list, context, &colour);
}

// Spots that did not change are drawn too when they meet the dirty area, because restoring the
// background has wiped their lines there.
void CSceneRenderer::DrawSpotInRect(const CSpot& spot, CDDDC& context) const
{
    if (!RectsMeet(spot.NewRect, DirtyRect))
        return;
    DrawLineList(spot.BodyLines, context);
    if (spot.Enabled && spot.LampOn)
        DrawLineList(spot.BeamLines, context);
}

void CSceneRenderer::DrawPickHighlight(const CSpot& spot, CDDDC& context) const
{
    DrawLineList(SelectionLines, context);
    DrawLineListInColour(spot.BodyLines, context, DisplayColours()[1]);
}

void CSceneRenderer::DrawSelection(const CfollowDoc& document, CDDDC& context)
{
    for (CListElement* e = document.SelectionSet.Head(); e; e = e->Next()) {
        // The cast relies on the selection set holding nothing but CSpotOutlineRef elements.
        const auto* reference = static_cast<const CSpotOutlineRef*>(e);
        const CSpot* spot = reference->GetSpot(document);
        // A reference whose spot is not found is skipped together with its outline.
        if (!spot)
            continue;
        DrawLineList(reference->Outline, context);
        DrawLineListInColour(spot->BodyLines, context, DisplayColours()[2]);
    }
}

// Updates the spots and gathers the dirty area, restores that area from the background, draws
// lines and highlights over it and presents it. The back surface stays locked only while lines are
// drawn.
void CSceneRenderer::RenderFrame(CDDDC& context, CfollowDoc& document, CPresentTarget& target, std::int32_t force,
                                 const Clock& clock)
{
    bool redraw = Dirty != 0;
    Dirty = 0;
    DirtyRect = {};
    // Advanced before the spots update, so that all of them see the same frame time.
    FrameClock().Advance(TickCount(clock));
    if (force)
        redraw = true;

    for (const auto& spot : document.Spots) {
        // The update stands first in the condition so that it also runs in a forced frame.
        if (spot->UpdateSceneObject() || force) {
            RenderSpot(*spot, context, document);
            redraw = true;
            // The old rectangle is needed to erase the spot where it was, the new one to draw it
            // where it is now.
            DirtyRect = RectUnion(RectUnion(DirtyRect, spot->OldRect), spot->NewRect);
        }
    }

    SpotRect highlight = document.SelectionSet.SelectionRect;
    const CSpot* picked = document.PickList.Picked ? document.PickList.Picked->GetSpot(document) : nullptr;
    if (picked)
        highlight = RectEmpty(highlight) ? picked->ScreenRect : RectUnion(highlight, picked->ScreenRect);
    const SpotRect old = document.HighlightRect;
    document.HighlightRect = highlight;
    // A changed highlight is enough for a redraw even when no spot has changed.
    if (!redraw && old == highlight)
        return;

    // The previous highlight is included so that it gets erased; clipping keeps the copy below
    // within the surfaces.
    DirtyRect = RectIntersection(RectUnion(RectUnion(DirtyRect, old), highlight), WholeSurface(context));

    CDDSurface* back = context.BackSurface.get();
    if (!back)
        return;
    if (!RectEmpty(DirtyRect))
        back->CopyRectFrom(DirtyRect.left, DirtyRect.top, DirtyRect.right - DirtyRect.left,
                           DirtyRect.bottom - DirtyRect.top, context.BackgroundSurface.get(), DirtyRect.left,
                           DirtyRect.top);
    if (back->Lock(0)) {
        for (const auto& spot : document.Spots)
            DrawSpotInRect(*spot, context);
        // The picked spot comes after the selection, so its highlight is drawn later when a spot
        // is both.
        DrawSelection(document, context);
        if (picked)
            DrawPickHighlight(*picked, context);
        back->Unlock();
    }
    target.Present(*back, DirtyRect);
}

} // namespace stagora::vis
