// The renderer's camera: view, scale and perspective matrices, segment
// clipping and the mapping to pixels, fitting the range and the camera to the
// scene, and the polygon clipper.
#include "visualiser/SceneDocument.h"
#include "visualiser/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace stagora::vis::test {
namespace {

// A renderer at the origin looking down -z, with near 2 and far 30.
void LookDownMinusZ(CSceneRenderer& r)
{
    r.SetPosition({0, 0, 0});
    r.SetFocus({0, 0, -10});
    r.SetRange(2, 30);
}

// A drawing context of that size (the depth buffer's size is what counts).
std::unique_ptr<CDDDC> ContextOf(std::int32_t width, std::int32_t height)
{
    auto context = std::make_unique<CDDDC>();
    context->ZBuffer.Width = width;
    context->ZBuffer.Height = height;
    return context;
}

TEST(RendererTest, ConstructionSetsAUnitViewport)
{
    CSceneRenderer r;
    EXPECT_EQ(r.Dirty, 1);
    EXPECT_NEAR(r.AspectX, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(r.AspectY, std::sqrt(0.5), 1e-15);
    EXPECT_EQ(r.SelectionLines.Count, 0);
}

TEST(RendererTest, ViewSpaceLooksAlongTheDirectionWithYUp)
{
    CSceneRenderer r;
    r.SetPosition({0, 5, 40});
    r.SetFocus({0, 5, 0});
    auto view = [&](const CVector3& p) {
        const CMatrix4& m = r.ViewMatrix;
        return CVector3 {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3),
                         m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3),
                         m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3)};
    };
    const CVector3 focus = view({0, 5, 0});
    EXPECT_NEAR(focus.x, 0, 1e-12);
    EXPECT_NEAR(focus.y, 0, 1e-12);
    EXPECT_NEAR(focus.z, 40, 1e-12); // the distance in front
    const CVector3 right = view({1, 6, 0});
    EXPECT_NEAR(right.x, 1, 1e-12);
    EXPECT_NEAR(right.y, 1, 1e-12);

    r.SetRotation(90); // rolled a quarter turn
    const CVector3 rolled = view({1, 5, 0});
    EXPECT_NEAR(std::fabs(rolled.y), 1, 1e-12);
    EXPECT_NEAR(rolled.x, 0, 1e-12);
}

TEST(RendererTest, StraightUpOrDownTakesMinusZAsUpAndNoDirectionIsMinusZ)
{
    for (double focusY : {10.0, -10.0}) {
        CSceneRenderer r;
        r.SetPosition({1, 2, 3});
        r.SetFocus({1, focusY, 3});
        EXPECT_EQ(r.UpVector.x, 0.0);
        EXPECT_EQ(r.UpVector.y, 0.0);
        EXPECT_EQ(r.UpVector.z, -1.0);
        for (double v : r.ViewMatrix.m)
            EXPECT_TRUE(std::isfinite(v));
    }
    CSceneRenderer r;
    r.Direction = {0, 0, 0};
    r.BuildViewMatrix();
    EXPECT_EQ(r.Direction.x, 0.0);
    EXPECT_EQ(r.Direction.y, 0.0);
    EXPECT_EQ(r.Direction.z, -1.0);
}

TEST(RendererTest, ViewportAspectsAreOverTheDiagonal)
{
    const struct {
        std::int32_t w, h;
        double x, y;
    } cases[] = {{400, 300, 0.8, 0.6}, {0, 0, std::sqrt(0.5), std::sqrt(0.5)}, {-5, 1, std::sqrt(0.5), std::sqrt(0.5)},
                 {3, 0, 3 / std::sqrt(10.0), 1 / std::sqrt(10.0)}};
    for (const auto& c : cases) {
        CSceneRenderer r;
        r.SetViewportSize(c.w, c.h);
        EXPECT_NEAR(r.AspectX, c.x, 1e-15) << c.w << " x " << c.h;
        EXPECT_NEAR(r.AspectY, c.y, 1e-15) << c.w << " x " << c.h;
    }
}

TEST(RendererTest, DepthRunsFromNearToFar)
{
    CSceneRenderer r;
    LookDownMinusZ(r);
    r.SetViewportSize(640, 480);
    const auto contextOwner = ContextOf(640, 480);
    const CDDDC& context = *contextOwner;
    const struct {
        double z;
        std::int32_t depth;
    } cases[] = {{-2, 0}, {-30, 65534}, {-3, std::int32_t((1 - 2.0 / 3) / (1 - 2.0 / 30) * 65534.9)}};
    for (const auto& c : cases) {
        CPoint4 a = r.ToClip({0, 0, c.z}), b = a;
        ASSERT_TRUE(r.ClipSegment(a, b)) << c.z;
        const ScreenPoint s = CSceneRenderer::ToScreen(context, a);
        EXPECT_EQ(s.depth, c.depth) << c.z;
        EXPECT_EQ(s.x, 319); // the middle of 640 - 0.1
        EXPECT_EQ(s.y, 239);
    }
    CPoint4 beyond = r.ToClip({0, 0, -31}), also = beyond;
    EXPECT_LT(beyond.w - beyond.z, 0.0);
    EXPECT_FALSE(r.ClipSegment(beyond, also));

    // A segment into the far distance ends on the far plane.
    CPoint4 a = r.ToClip({0, 0, -10}), b = r.ToClip({0, 0, -60});
    ASSERT_TRUE(r.ClipSegment(a, b));
    EXPECT_NEAR(b.w - b.z, 0.0, 1e-12);
    EXPECT_EQ(CSceneRenderer::ToScreen(context, b).depth, 65534);
}

TEST(RendererTest, SegmentsAreCutAtThePlanesAndRejectedOutside)
{
    const CSceneRenderer r;
    // Both ends left of the picture: rejected and left as they were.
    CPoint4 a {-3, 0, 0.5, 1}, b {-2, 0.2, 0.5, 1};
    EXPECT_FALSE(r.ClipSegment(a, b));
    EXPECT_EQ(a.x, -3);
    EXPECT_EQ(b.x, -2);

    // Crossing the left edge: cut where w + x = 0.
    a = {-2, 0, 0.5, 1};
    b = {0, 0, 0.5, 1};
    ASSERT_TRUE(r.ClipSegment(a, b));
    EXPECT_DOUBLE_EQ(a.w + a.x, 0.0);
    EXPECT_DOUBLE_EQ(a.x, -1.0);
    EXPECT_EQ(b.x, 0.0);

    // Crossing two planes: both ends move.
    a = {-3, 0, 0.5, 1};
    b = {3, 0, 0.5, 1};
    ASSERT_TRUE(r.ClipSegment(a, b));
    EXPECT_DOUBLE_EQ(a.x, -1.0);
    EXPECT_DOUBLE_EQ(b.x, 1.0);

    // Outside two different planes, missing the inside: nothing is left.
    a = {-3, 0.5, 0.5, 1};
    b = {0.5, 3, 0.5, 1};
    EXPECT_FALSE(r.ClipSegment(a, b));

    // A coordinate that is not a number never passes as inside.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (CPoint4 bad : {CPoint4 {nan, 0, 0.5, 1}, CPoint4 {0, 0, 0.5, nan},
                        CPoint4 {0, std::numeric_limits<double>::infinity(), 0.5, 1}}) {
        CPoint4 good {0, 0, 0.5, 1};
        EXPECT_FALSE(r.ClipSegment(bad, good));
        EXPECT_FALSE(r.ClipSegment(good, bad));
    }
}

TEST(RendererTest, ScreenMappingAndDivision)
{
    const auto contextOwner = ContextOf(640, 480);
    const CDDDC& context = *contextOwner;
    const struct {
        CPoint4 p;
        ScreenPoint s;
    } cases[] = {
        {{1, 1, 1, 1}, {639, 0, 65534}},
        {{-1, -1, 0, 1}, {0, 479, 0}},
        {{2, -2, 2, 2}, {639, 479, 65534}}, // divided by w
        {{0, 0, -1, 1}, {319, 239, 0}},     // depth held to 0..1
        {{1, 1, 1, 0}, {0, 0, 0}},          // w 0
    };
    for (const auto& c : cases) {
        const ScreenPoint s = CSceneRenderer::ToScreen(context, c.p);
        EXPECT_EQ(s.x, c.s.x);
        EXPECT_EQ(s.y, c.s.y);
        EXPECT_EQ(s.depth, c.s.depth);
    }

    CPoint4 p {2, -4, 3, 2};
    ASSERT_TRUE(CSceneRenderer::PerspectiveDivide(p));
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, -2);
    EXPECT_EQ(p.z, 1); // 1.5 held to 1
    EXPECT_EQ(p.w, 1);
    CPoint4 q {2, -4, 3, 0};
    EXPECT_FALSE(CSceneRenderer::PerspectiveDivide(q));
    EXPECT_EQ(q.x, 2);
}

TEST(RendererTest, TheRangeFitsTheSceneDepths)
{
    CfollowDoc doc;
    CSceneMesh mesh;
    mesh.Vertices = {{0, 0, -2}, {1, 1, -12}};
    doc.SceneMeshes.push_back(mesh);
    // A spot body vertex turned over by its placement and moved by its
    // position: (0, 0, 10) lands at z = -30.
    doc.Spots.push_back(std::make_unique<CSpot>());
    doc.Spots[0]->BaseMatrix.SetAxisRotation(0, 3.14159265358979323846);
    doc.Spots[0]->Position = {0, 0, -20};
    doc.Spots[0]->FixedVertices = {{0, 0, 10}};

    CSceneRenderer r;
    LookDownMinusZ(r);
    r.FitRangeToScene(doc);
    EXPECT_NEAR(r.Near, 1.95, 1e-12);
    EXPECT_NEAR(r.Far, 30.05, 1e-9);

    doc.SceneMeshes[0].Vertices[0].z = -0.1; // nearer than the camera allows
    r.FitRangeToScene(doc);
    EXPECT_EQ(r.Near, 0.25);
    EXPECT_NEAR(r.Far, 30.05, 1e-9);

    CfollowDoc empty;
    r.FitRangeToScene(empty);
    EXPECT_EQ(r.Near, 0.25);
}

// The cube from (-1, -1, -1) to (1, 1, 1).
std::unique_ptr<CfollowDoc> Cube()
{
    auto doc = std::make_unique<CfollowDoc>();
    CSceneMesh mesh;
    for (int k = 0; k < 8; ++k)
        mesh.Vertices.push_back({k & 4 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 1 ? 1.0 : -1.0});
    doc->SceneMeshes.push_back(mesh);
    return doc;
}

TEST(RendererTest, FittingBacksOffUntilTheBoxIsInTheCone)
{
    const auto cubeDoc = Cube();
    const CfollowDoc& cube = *cubeDoc;
    // From (0, 0, 0.5) towards the centre, one unit a step, until the near
    // corners (+-1, +-1, 1) lie within half the angle: (z - 1)^2 >= 2
    // cos^2 / (1 - cos^2) of the half angle.
    const struct {
        double angle, start, z, angleAfter;
    } cases[] = {
        {60, 0.5, 3.5, 60},  // (z - 1)^2 >= 6
        {20, 0.5, 6.5, 30},  // fitted with 30: (z - 1)^2 >= 27.86
        {120, 0.5, 2.5, 90}, // fitted with 90: (z - 1)^2 >= 2
        {60, 100, 100, 60},  // far enough: stays
    };
    for (const auto& c : cases) {
        CSceneRenderer r;
        r.SetAngle(c.angle);
        r.SetPosition({0, 0, c.start});
        r.SetFocus({0, 3, c.start - 1});
        r.FitCameraToScene(cube);
        EXPECT_NEAR(r.Location.z, c.z, 1e-12) << c.angle << " from " << c.start;
        EXPECT_EQ(r.Location.x, 0.0);
        EXPECT_EQ(r.Focus.y, 0.0);
        EXPECT_EQ(r.Focus.z, 0.0);
        EXPECT_EQ(r.Angle, c.angleAfter);
    }
}

TEST(RendererTest, FittingFromTheCentreOrToNothingChangesNothing)
{
    const auto cubeDoc = Cube();
    const CfollowDoc& cube = *cubeDoc;
    const CfollowDoc empty;
    for (const CfollowDoc* doc : {&cube, &empty}) {
        CSceneRenderer r;
        r.SetAngle(20);
        r.SetPosition({0, 0, doc == &cube ? 0.0 : 7.0});
        r.SetFocus({0, 0, -4});
        const CVector3 location = r.Location;
        r.FitCameraToScene(*doc);
        EXPECT_EQ(r.Location.z, location.z);
        EXPECT_EQ(r.Focus.z, -4.0);
        EXPECT_EQ(r.Angle, 20.0);
    }
}

// --- Polygon clipper ------------------------------------------------------------------

struct Vertex {
    double x, y, z;
    std::int32_t flag;
};

std::unique_ptr<CPointList> Polygon(std::initializer_list<Vertex> vertices)
{
    auto list = std::make_unique<CPointList>();
    for (const Vertex& v : vertices)
        list->Add({v.x, v.y, v.z, 1.0}, v.flag);
    return list;
}

CMatrix4 Identity()
{
    CMatrix4 m;
    m.SetIdentity();
    return m;
}

TEST(PolygonClipperTest, InsideOutsideAndPlanesThemselves)
{
    CPolygonClipper clipper;
    CPointList out;

    const auto insideList = Polygon({{-0.5, -0.5, 0.5, 0}, {0.5, -0.5, 0.5, 1}, {0, 0.5, 0.5, 0}});
    const CPointList& inside = *insideList;
    ASSERT_EQ(clipper.ClipPolygon(inside, out, Identity()), 3);
    for (std::int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(out.Point(k).x, inside.Point(k).x);
        EXPECT_EQ(out.Point(k).y, inside.Point(k).y);
        EXPECT_EQ(out.Tag(k), inside.Tag(k));
    }

    // Wholly beyond each plane in turn.
    const std::unique_ptr<CPointList> beyond[] = {
        Polygon({{0, 0, -0.5, 0}, {0.5, 0, -0.2, 0}, {0, 0.5, -0.1, 0}}),
        Polygon({{-2, 0, 0.5, 0}, {-3, 0, 0.5, 0}, {-2, 0.5, 0.5, 0}}),
        Polygon({{2, 0, 0.5, 0}, {3, 0, 0.5, 0}, {2, 0.5, 0.5, 0}}),
        Polygon({{0, 2, 0.5, 0}, {0.5, 3, 0.5, 0}, {0, 2.5, 0.5, 0}}),
        Polygon({{0, -2, 0.5, 0}, {0.5, -3, 0.5, 0}, {0, -2.5, 0.5, 0}}),
        Polygon({{0, 0, 1.5, 0}, {0.5, 0, 1.2, 0}, {0, 0.5, 1.1, 0}}),
    };
    for (const auto& polygon : beyond)
        EXPECT_EQ(clipper.ClipPolygon(*polygon, out, Identity()), 0);

    // An edge lying in the left plane (w + x = 0 at both ends) is inside.
    const auto onPlane = Polygon({{-1, -0.5, 0.5, 0}, {-1, 0.5, 0.5, 0}, {0, 0, 0.5, 0}});
    EXPECT_EQ(clipper.ClipPolygon(*onPlane, out, Identity()), 3);

    // Not a number anywhere: refused whole.
    const auto bad = Polygon({{-0.5, -0.5, 0.5, 0}, {std::nan(""), -0.5, 0.5, 0}, {0, 0.5, 0.5, 0}});
    EXPECT_EQ(clipper.ClipPolygon(*bad, out, Identity()), 0);
    // The stages were left clean: the next polygon comes out whole.
    EXPECT_EQ(clipper.ClipPolygon(inside, out, Identity()), 3);
}

TEST(PolygonClipperTest, ACutCornerGivesAQuadrilateralWithoutAnOutlineAlongThePlane)
{
    CPolygonClipper clipper;
    CPointList out;
    // A beyond the left plane; the edges A-B and C-A are outlined.
    const auto triangle = Polygon({{-3, 0, 0.5, 0}, {0.5, -0.5, 0.5, 1}, {0.5, 0.5, 0.5, 0}});
    ASSERT_EQ(clipper.ClipPolygon(*triangle, out, Identity()), 4);
    // Entering from A: the crossing takes A's flag (0); B and C keep theirs;
    // leaving towards A: flag 1, so the edge along the plane back to the
    // first crossing is not outlined.
    const struct {
        double x;
        std::int32_t flag;
    } expected[] = {{-1, 0}, {0.5, 1}, {0.5, 0}, {-1, 1}};
    for (std::int32_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(out.Point(k).x, expected[k].x, 1e-12) << k;
        EXPECT_EQ(out.Tag(k), expected[k].flag) << k;
    }
    // Where the cut lines lie: on the edges A-B and C-A.
    EXPECT_NEAR(out.Point(0).y, -0.5 * 2.0 / 3.5, 1e-12);
    EXPECT_NEAR(out.Point(3).y, 0.5 * 2.0 / 3.5, 1e-12);
}

TEST(PolygonClipperTest, AnEdgeAlmostAlongAPlaneIsCutAtTheOlderVertex)
{
    CPolygonClipper clipper;
    CPointList out;
    // P just inside the near plane, Q just outside: their plane values differ
    // by 8e-11, below 1e-10, so the crossing is P itself rather than z = 0.
    const auto triangle = Polygon({{0, 0, 4e-11, 0}, {0.5, 0, -4e-11, 0}, {0, 0.5, 0.5, 0}});
    ASSERT_EQ(clipper.ClipPolygon(*triangle, out, Identity()), 4);
    EXPECT_EQ(out.Point(1).x, 0.0);
    EXPECT_EQ(out.Point(1).z, 4e-11);
    EXPECT_EQ(out.Tag(1), 1); // leaving
    EXPECT_NEAR(out.Point(2).z, 0.0, 1e-15); // the other crossing is measured normally
}

TEST(PolygonClipperTest, TheMatrixTakesWorldPointsToClipSpace)
{
    CSceneRenderer r;
    LookDownMinusZ(r);
    CPointList out;
    // A floor square in front of the camera reaching past the near distance.
    const auto square = Polygon({{-1, -1, -1, 0}, {1, -1, -1, 0}, {1, -1, -10, 0}, {-1, -1, -10, 0}});
    const std::int32_t n = r.Clipper.ClipPolygon(*square, out, r.ClipMatrix);
    ASSERT_GE(n, 4);
    for (std::int32_t k = 0; k < n; ++k) {
        const CPoint4& p = out.Point(k);
        EXPECT_GE(p.z, -1e-12);
        EXPECT_GE(p.w - p.z, -1e-12);
        EXPECT_GE(p.w + p.x, -1e-12);
        EXPECT_GE(p.w - p.x, -1e-12);
    }
}

} // namespace
} // namespace stagora::vis::test
