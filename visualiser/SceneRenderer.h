#pragma once
// The camera the view shows: the camera's values and the matrices that take
// a world point to clip space (view, scale by the opening angle, perspective
// between the near and far distances), segment clipping against the six clip
// planes, and the mapping to pixels with a 16-bit depth. Every setter keeps
// the matrices in step with the values.

#include "visualiser/Camera.h"
#include "visualiser/DrawingContext.h"
#include "visualiser/LineList.h"
#include "visualiser/PolygonClipper.h"
#include "visualiser/Spot.h"

#include <cstdint>

namespace stagora {
class Clock;
}

namespace stagora::vis {

class CfollowDoc;
class CSceneMesh;
class CSelectionSet;
class CSpotOutlineRef;

// Where a frame is shown: the view's screen, or an image in tests and tools.
class CPresentTarget {
public:
    virtual ~CPresentTarget() = default;
    // Shows area (in the view's client pixels, possibly empty) of surface.
    virtual void Present(CDDSurface& surface, const SpotRect& area) = 0;
};

// A present target that copies into an image of the display's pixel format,
// the client area's top left landing at (OriginX, OriginY).
class CImagePresentTarget : public CPresentTarget {
public:
    explicit CImagePresentTarget(CPixelImage* image, std::int32_t originX = 0, std::int32_t originY = 0)
        : Image(image), OriginX(originX), OriginY(originY)
    {
    }
    void Present(CDDSurface& surface, const SpotRect& area) override;

    CPixelImage* Image;
    std::int32_t OriginX;
    std::int32_t OriginY;
    std::int32_t Presents = 0;
    SpotRect LastArea {};
};

class CSceneRenderer : public CCamera {
public:
    CSceneRenderer();
    ~CSceneRenderer() override;

    void SetAngle(double angle) override;
    void SetRotation(double rotation) override;
    void SetPosition(const CVector3& position) override;
    void SetFocus(const CVector3& focus) override;
    void SetRange(double a, double b) override;

    // Sizes below 1 count as 1.
    void SetViewportSize(std::int32_t width, std::int32_t height);
    void BuildViewMatrix();
    void BuildScaleMatrix();
    void BuildPerspective();
    void CombineMatrices();

    // ClipMatrix x (p, 1).
    CPoint4 ToClip(const CVector3& p) const;
    // Trims the segment to the inside of the six planes; false when nothing
    // of it is inside, or a coordinate is not finite.
    bool ClipSegment(CPoint4& a, CPoint4& b) const;
    // x, y and z over w (z held to 0..1), w 1; false and p unchanged when w is 0.
    static bool PerspectiveDivide(CPoint4& p);
    // Pixels of the context's depth buffer, depth 0..65534; (0, 0, 0) for w 0.
    static ScreenPoint ToScreen(const CDDDC& context, const CPoint4& p);

    // Near and far just around the depths of the scene's meshes and spot bodies.
    void FitRangeToScene(const CfollowDoc& document);
    // Aims at the centre of the scene's box and backs off until every corner
    // lies in the cone of the opening angle (held to 30..90); unchanged when
    // the scene is empty or no place is found.
    void FitCameraToScene(const CfollowDoc& document);

    // The static layer: the scenery filled and every spot's fixed part, into
    // the background surface; then copied to the back surface. Presents the
    // background as it grows.
    void BuildBackground(CDDDC& context, CfollowDoc& document, CPresentTarget& target);
    // One frame: advances the frame clock from clock's tick count, updates
    // every spot, restores and redraws the dirty area and presents it. With
    // force 0 nothing is drawn or presented when nothing changed.
    void RenderFrame(CDDDC& context, CfollowDoc& document, CPresentTarget& target, std::int32_t force,
                     const Clock& clock);
    // Brings a spot's line lists up to date (recolours only, body and beam,
    // or the body alone while its lamp is off).
    void RenderSpot(CSpot& spot, CDDDC& context, const CfollowDoc& document);
    void DrawSpotInRect(const CSpot& spot, CDDDC& context) const;
    // Every segment, last to first, depth-tested without writing depth.
    static void DrawLineList(const CLineList& list, CDDDC& context);
    static void DrawLineListInColour(const CLineList& list, CDDDC& context, const ColourPixel& colour);
    void DrawPickHighlight(const CSpot& spot, CDDDC& context) const;
    static void DrawSelection(const CfollowDoc& document, CDDDC& context);

    // Flat-shaded by the angle to the viewing direction, clipped and filled
    // with depth into the background surface (locked by the caller).
    void FillMesh(const CSceneMesh& mesh, CDDDC& context);
    // The fixed edges with depth into the background surface (locked by the
    // caller), then ComputeScreenRect.
    void DrawSpotBase(CSpot& spot, CDDDC& context) const;
    // The spot's distance from the camera and its static screen rectangle;
    // empty when no edge of the body is in view.
    void ComputeScreenRect(CSpot& spot, const CDDDC& context) const;
    // SelectionLines: the spot's fixed edges in red, or nothing.
    void BuildPickOutline(const CSpot* spot, const CDDDC& context);
    // The reference's outline in green; false when its spot does not exist.
    bool BuildSelectionOutline(CSpotOutlineRef& reference, const CfollowDoc& document, const CDDDC& context) const;
    void BuildSelectionOutlines(CfollowDoc& document, const CDDDC& context) const;

    // The moving edges (a moving head's first two on the yoke, the rest on
    // the head; a mirror's on its base), restarting the spot's rectangles.
    void BuildBodyLines(CSpot& spot, const CDDDC& context) const;
    // The body, then the beam: the active outline cast onto the scenery,
    // closed from three points on, with rays from the lamp when asked.
    void BuildSpotLines(CSpot& spot, const CDDDC& context, const CfollowDoc& document) const;

    CLineList SelectionLines;
    double AspectX = 0.8;
    double AspectY = 0.6;
    CVector3 UpVector {0.0, 1.0, 0.0};
    CMatrix4 ViewMatrix;
    CMatrix4 ScaleMatrix;
    CMatrix4 PerspectiveMatrix;
    CMatrix4 ClipMatrix;
    CPolygonClipper Clipper;
    std::int32_t Dirty = 1;
    SpotRect DirtyRect {};
};

// Widen low and high by every vertex of a mesh, or of a spot's body placed
// in the world. While first is set the next vertex sets both corners and
// clears it, so a box is never widened from corners no vertex gave.
void MeshBounds(const CSceneMesh& mesh, CVector3& low, CVector3& high, bool& first);
void SpotBounds(const CSpot& spot, CVector3& low, CVector3& high, bool& first);
// A body vertex in the world: the first three rows of m applied to (v, 1),
// plus the spot's position.
CVector3 SpotWorldPoint(const CSpot& spot, const CMatrix4& m, const CVector3& v);

} // namespace stagora::vis
