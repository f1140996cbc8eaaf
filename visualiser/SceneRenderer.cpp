/*
 * Turns camera values into matrices and takes world points through them to pixels. Each setter
 * stores its value in the base camera, rebuilds the matrices that depend on it, then calls
 * CombineMatrices; a build method called alone leaves ClipMatrix out of date. A segment's ends
 * pass through ToClip, then ClipSegment, and then the division by w. The two fitting methods scan
 * the scene's vertices and apply their result through the same setters, so the matrices follow.
 */
#include "visualiser/SceneRenderer.h"

#include "visualiser/SceneDocument.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stagora::vis {

namespace {

constexpr double kDegrees = 0.01745329251994;
constexpr double kHalfDegrees = 0.008726646259970001;
constexpr double kParallel = 1e-10;
constexpr double kRangeMargin = 0.05;
// Each step backs off by one unit, so the search covers at most 10000 units.
constexpr int kFitSteps = 10000;

double Dot(const CVector3& a, const CVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const CVector3& v) { return std::sqrt(Dot(v, v)); }

// Normalised; a zero vector is left as it is.
CVector3 Unit(const CVector3& v)
{
    const double length = Length(v);
    return length > 0.0 ? CVector3 {v.x / length, v.y / length, v.z / length} : v;
}

CVector3 Minus(const CVector3& a, const CVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The fraction dropped toward zero; nothing a pixel cannot be is converted.
std::int32_t Truncate(double v)
{
    // Both range tests are negated so that a value that is not a number lands here and gives 0.
    // Converting a double outside the integer's range is undefined, hence the limits; -3.7 gives
    // -3.
    if (!(v > -2147483648.0))
        return v != v ? 0 : std::numeric_limits<std::int32_t>::min();
    if (!(v < 2147483647.0))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(v);
}

void Widen(const CVector3& v, CVector3& low, CVector3& high, bool& first)
{
    if (first) {
        low = high = v;
        first = false;
        return;
    }
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
}

// Moving vertices are placed with BaseMatrix as well, so the bounds use the same placement for the
// whole body.
CVector3 Placed(const CSpot& spot, const CVector3& v) { return SpotWorldPoint(spot, spot.BaseMatrix, v); }

template <class Visit>
void ForEachVertex(const CSceneMesh& mesh, Visit visit)
{
    for (std::int32_t k = 0; k < mesh.VertexCount(); ++k) {
        CVector3 v;
        if (mesh.GetVertex(v, k))
            visit(v);
    }
}

template <class Visit>
void ForEachVertex(const CSpot& spot, Visit visit)
{
    for (const CVector3& v : spot.FixedVertices)
        visit(Placed(spot, v));
    for (const CVector3& v : spot.MovingVertices)
        visit(Placed(spot, v));
}

// Every mesh vertex, then every spot's body in the world.
template <class Visit>
void ForEachSceneVertex(const CfollowDoc& document, Visit visit)
{
    for (const CSceneMesh& mesh : document.SceneMeshes)
        ForEachVertex(mesh, visit);
    for (const auto& spot : document.Spots)
        ForEachVertex(*spot, visit);
}

} // namespace

// The fourth row of m is ignored, so m has to be a plain rotation, scale or shift without
// perspective.
CVector3 SpotWorldPoint(const CSpot& spot, const CMatrix4& m, const CVector3& v)
{
    return {m.At(0, 0) * v.x + m.At(0, 1) * v.y + m.At(0, 2) * v.z + m.At(0, 3) + spot.Position.x,
            m.At(1, 0) * v.x + m.At(1, 1) * v.y + m.At(1, 2) * v.z + m.At(1, 3) + spot.Position.y,
            m.At(2, 0) * v.x + m.At(2, 1) * v.y + m.At(2, 2) * v.z + m.At(2, 3) + spot.Position.z};
}

void MeshBounds(const CSceneMesh& mesh, CVector3& low, CVector3& high, bool& first)
{
    ForEachVertex(mesh, [&](const CVector3& v) { Widen(v, low, high, first); });
}

void SpotBounds(const CSpot& spot, CVector3& low, CVector3& high, bool& first)
{
    ForEachVertex(spot, [&](const CVector3& v) { Widen(v, low, high, first); });
}

CSceneRenderer::CSceneRenderer()
{
    ViewMatrix.SetIdentity();
    ScaleMatrix.SetIdentity();
    PerspectiveMatrix.SetIdentity();
    ClipMatrix.SetIdentity();
    BuildViewMatrix();
    BuildScaleMatrix();
    BuildPerspective();
    // Replaces the aspect defaults with 0.7071 each and combines the matrices, so ClipMatrix is
    // usable before the first real size arrives.
    SetViewportSize(1, 1);
}

CSceneRenderer::~CSceneRenderer()
{
    SelectionLines.Count = 0;
}

void CSceneRenderer::SetAngle(double angle)
{
    CCamera::SetAngle(angle);
    BuildScaleMatrix();
    CombineMatrices();
}

void CSceneRenderer::SetRotation(double rotation)
{
    CCamera::SetRotation(rotation);
    BuildViewMatrix();
    CombineMatrices();
}

void CSceneRenderer::SetPosition(const CVector3& position)
{
    CCamera::SetPosition(position);
    BuildViewMatrix();
    CombineMatrices();
}

void CSceneRenderer::SetFocus(const CVector3& focus)
{
    CCamera::SetFocus(focus);
    BuildViewMatrix();
    CombineMatrices();
}

// The near distance enters the scale as well as the perspective, so both are rebuilt.
void CSceneRenderer::SetRange(double a, double b)
{
    CCamera::SetRange(a, b);
    BuildPerspective();
    BuildScaleMatrix();
    CombineMatrices();
}

void CSceneRenderer::SetViewportSize(std::int32_t width, std::int32_t height)
{
    const double w = std::max(width, 1);
    const double h = std::max(height, 1);
    // Dividing by the diagonal makes the opening angle span the viewport from corner to corner.
    // 800 by 600 gives r = 1000 and aspects 0.8 and 0.6.
    const double r = std::sqrt(w * w + h * h);
    AspectX = w / r;
    AspectY = h / r;
    BuildScaleMatrix();
    CombineMatrices();
}

void CSceneRenderer::BuildViewMatrix()
{
    CVector3 d = Direction;
    // A direction too short to normalise is replaced by -z, and the result is stored back so
    // Direction has unit length from here on.
    d = Length(d) < kParallel ? CVector3 {0.0, 0.0, -1.0} : Unit(d);
    Direction = d;

    CVector3 u {0.0, 1.0, 0.0};
    // Looking straight up or down, the y axis is parallel to the view and cannot serve as up; -z
    // takes its place.
    if (std::fabs(std::fabs(Dot(d, u)) - 1.0) < kParallel)
        u = {0.0, 0.0, -1.0};
    // Removes the part of u along d, leaving an up vector at right angles to the view.
    const double du = Dot(d, u);
    u = Unit(CVector3 {u.x - du * d.x, u.y - du * d.y, u.z - du * d.z});
    UpVector = u;
    const CVector3 s {d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x};

    CMatrix4 b;
    // Side, up and view direction become the camera's x, y and z axes, so z measures depth in
    // front of the camera.
    const CVector3 columns[3] = {s, u, d};
    for (int c = 0; c < 3; ++c) {
        b.At(0, c) = columns[c].x;
        b.At(1, c) = columns[c].y;
        b.At(2, c) = columns[c].z;
    }
    b.At(3, 3) = 1.0;
    CMatrix4 roll;
    roll.SetAxisRotation(2, Rotation * kDegrees);
    b.Multiply(roll, b);
    b.At(0, 3) = Location.x;
    b.At(1, 3) = Location.y;
    b.At(2, 3) = Location.z;
    // Up to here the matrix takes camera space to the world; the inverse goes the other way. With
    // the camera at (0, 0, 10) looking along -z, the point (0, 0, 4) gets depth 6.
    b.Invert();
    ViewMatrix = b;
}

// Scales x and y so that the edges of the view land on -w and w. With angle 90, near 1 and AspectX
// 0.8, x is scaled by 1.25: at depth 10 the edge at x = 8 becomes 10, equal to w there.
void CSceneRenderer::BuildScaleMatrix()
{
    const double t = std::tan(Angle * kDegrees * 0.5);
    const double n = Near;
    ScaleMatrix.SetIdentity();
    ScaleMatrix.At(0, 0) = 1.0 / (AspectX * n * t);
    ScaleMatrix.At(1, 1) = 1.0 / (n * t * AspectY);
}

// Makes w = z / n and maps near to depth 0 and far to 1 after the division. For near 1 and far 5,
// k is 0.8: z = 5 gives 6.25 - 1.25 = 5 over w = 5. Near must not be 0 or equal to far.
void CSceneRenderer::BuildPerspective()
{
    const double n = Near;
    const double f = Far;
    const double k = 1.0 - n / f;
    PerspectiveMatrix.SetIdentity();
    PerspectiveMatrix.At(2, 2) = 1.0 / (n * k);
    PerspectiveMatrix.At(2, 3) = -1.0 / k;
    PerspectiveMatrix.At(3, 2) = 1.0 / n;
    PerspectiveMatrix.At(3, 3) = 0.0;
}

void CSceneRenderer::CombineMatrices()
{
    // The view applies to a point first, then the scale, then the perspective.
    ScaleMatrix.Multiply(ViewMatrix, ClipMatrix);
    ClipMatrix.PreMultiply(PerspectiveMatrix);
}

CPoint4 CSceneRenderer::ToClip(const CVector3& p) const
{
    return Transform(ClipMatrix, {p.x, p.y, p.z, 1.0});
}

// Works before the division by w, so an end behind the camera is cut off and not mirrored into the
// picture.
bool CSceneRenderer::ClipSegment(CPoint4& a, CPoint4& b) const
{
    // A value that is not a number fails every "below 0" test and would pass
    // as inside.
    if (!IsFinite(a) || !IsFinite(b))
        return false;
    // Signed distances to the six planes, negative outside, with one bit set for each plane the
    // point is outside of.
    const auto planes = [](const CPoint4& p, double (&v)[6]) {
        v[0] = p.w + p.x;
        v[1] = p.w - p.x;
        v[2] = p.w + p.y;
        v[3] = p.w - p.y;
        v[4] = p.z;
        v[5] = p.w - p.z;
        int code = 0;
        for (int i = 0; i < 6; ++i)
            if (v[i] < 0.0)
                code |= 1 << i;
        return code;
    };
    double va[6], vb[6];
    const int codeA = planes(a, va);
    const int codeB = planes(b, vb);
    // Both ends lie beyond the same plane, so nothing between them can be inside.
    if (codeA & codeB)
        return false;
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 6; ++i) {
        // Past this test exactly one end is outside the plane, so the two distances differ in sign
        // and the divisor below is not 0.
        if (!((codeA | codeB) & (1 << i)))
            continue;
        // With va -1 and vb 3 the crossing is at t = 0.25. If a is outside, the segment enters
        // there and t0 rises; otherwise it leaves and t1 falls.
        const double t = va[i] / (va[i] - vb[i]);
        if (va[i] < 0.0) {
            if (t > t0)
                t0 = t;
        } else if (t < t1) {
            t1 = t;
        }
    }
    // The segment leaves by one plane before it enters by another, passing the volume at a corner.
    if (t1 < t0)
        return false;
    // Both cuts are measured from the original a and the full difference, so these are saved
    // before either end changes. An end already inside keeps its exact values.
    const CPoint4 a0 = a;
    const CPoint4 e {b.x - a0.x, b.y - a0.y, b.z - a0.z, b.w - a0.w};
    if (t1 != 1.0)
        b = {a0.x + t1 * e.x, a0.y + t1 * e.y, a0.z + t1 * e.z, a0.w + t1 * e.w};
    if (t0 != 0.0)
        a = {a0.x + t0 * e.x, a0.y + t0 * e.y, a0.z + t0 * e.z, a0.w + t0 * e.w};
    return true;
}

bool CSceneRenderer::PerspectiveDivide(CPoint4& p)
{
    if (p.w == 0.0)
        return false;
    p.x /= p.w;
    p.y /= p.w;
    p.z = std::clamp(p.z / p.w, 0.0, 1.0);
    p.w = 1.0;
    return true;
}

ScreenPoint CSceneRenderer::ToScreen(const CDDDC& context, const CPoint4& p)
{
    if (p.w == 0.0)
        return {0, 0, 0};
    const double x = p.x / p.w;
    const double y = p.y / p.w;
    double z = p.z / p.w;
    z = z < 0.0 ? 0.0 : z > 1.0 ? 1.0 : z;
    const double w = context.ZBuffer.Width;
    const double h = context.ZBuffer.Height;
    // The 0.1 taken off keeps the far edge on the last pixel: for width 640, x = 1 gives 639.9 and
    // so 639. y is flipped because rows count downward.
    return {Truncate((0.5 * x + 0.5) * (w - 0.1)), Truncate((0.5 - 0.5 * y) * (h - 0.1)), Truncate(z * 65534.9)};
}

void CSceneRenderer::FitRangeToScene(const CfollowDoc& document)
{
    bool first = true;
    double nearest = 0.0, farthest = 0.0;
    ForEachSceneVertex(document, [&](const CVector3& v) {
        // The third row of ViewMatrix gives the distance along the viewing direction, so the view
        // has to be built before this is called. Depths from 4 to 20 give the range 3.95 to 20.05,
        // which keeps the outermost vertices off the clip planes.
        const double depth = ViewMatrix.At(2, 0) * v.x + ViewMatrix.At(2, 1) * v.y + ViewMatrix.At(2, 2) * v.z +
                             ViewMatrix.At(2, 3);
        if (first) {
            nearest = farthest = depth;
            first = false;
        }
        nearest = std::min(nearest, depth);
        farthest = std::max(farthest, depth);
    });
    // No vertex: no depth to fit to.
    if (!first)
        SetRange(nearest - kRangeMargin, farthest + kRangeMargin);
}

void CSceneRenderer::FitCameraToScene(const CfollowDoc& document)
{
    bool first = true;
    CVector3 low, high;
    for (const CSceneMesh& mesh : document.SceneMeshes)
        MeshBounds(mesh, low, high, first);
    for (const auto& spot : document.Spots)
        SpotBounds(*spot, low, high, first);
    // No vertex at all: no box to fit.
    if (first)
        return;

    const CVector3 q {(low.x + high.x) / 2.0, (low.y + high.y) / 2.0, (low.z + high.z) / 2.0};
    CVector3 p = Location;
    const double a = std::clamp(Angle, 30.0, 90.0);
    // Comparing cosines saves an acos per corner: for an angle of 60 the limit is cos 30, about
    // 0.866, and larger values lie within the cone.
    const double c = std::cos(a * kHalfDegrees);
    bool fits = false;
    // The search moves a local position along the line from the box's centre through the camera;
    // the camera itself is set only on success.
    for (int step = 0; step < kFitSteps && !fits; ++step) {
        const CVector3 d = Unit(Minus(q, p));
        fits = true;
        for (int k = 0; k < 8 && fits; ++k) {
            // The three bits of k choose the corner: 5 takes high x, low y and high z.
            const CVector3 corner {k & 4 ? high.x : low.x, k & 2 ? high.y : low.y, k & 1 ? high.z : low.z};
            fits = Dot(d, Unit(Minus(corner, p))) >= c;
        }
        if (!fits)
            p = Minus(p, d);
    }
    if (!fits)
        return;
    SetPosition(p);
    SetFocus(q);
    SetAngle(a);
}

} // namespace stagora::vis
