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

namespace stagora::vis {

class CfollowDoc;
class CSceneMesh;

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

} // namespace stagora::vis
