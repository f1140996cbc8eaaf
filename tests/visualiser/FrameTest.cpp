// The visualiser's frame: scenery fill and shading, spot bases and their
// screen rectangles, highlight outlines, the body and beam line lists, the
// incremental frame, and golden pictures of the built-in scene.
#include "DeviceTestSupport.h"

#include "visualiser/ColourArithmetic.h"
#include "visualiser/ColourLibrary.h"
#include "visualiser/LampRow.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/SceneRenderer.h"
#include "visualiser/UserSettings.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace stagora::vis::test {
namespace {

// Drives the scene renderer stage by stage on a small in-memory picture and reads the results back
// as pixels, rectangles and line lists. The base fixture fixes the pixel format, size and camera,
// and the derived fixtures add a beam outline with a wall, or two spots with a first frame already
// drawn. Scenery goes to the background surface, spots are turned into rectangles and body and
// beam lines, and RenderFrame puts the changed area on the back surface and presents it. Pixel
// format, display colours, view flags, settings and frame clock are shared outside the fixture, so
// tests set what they depend on first. Colours are written 0xBBGGRR throughout, so 0x0000FF is
// red.
constexpr std::int32_t kW = 64, kH = 48;

// Works on a locked or an unlocked surface: Bits is null while unlocked, and only a lock taken
// here is released again. The pixel goes back through PixelToColour, so callers compare 0xBBGGRR
// colours whatever the device format is, and the top byte is masked off.
std::uint32_t ColourAt(CPixelImage& surface, std::int32_t x, std::int32_t y)
{
    const bool locked = surface.Bits != nullptr;
    if (!locked)
        surface.Lock(0);
    const std::uint32_t c =
        PixelToColour(ReadPixel(surface.Bits + std::size_t(x) * surface.BytesPerPixel + std::size_t(y) * surface.Pitch)) &
        0x00FFFFFF;
    if (!locked)
        surface.Unlock();
    return c;
}

// Makes a mesh of one four-cornered face. Edge k runs from corner k to the next one, and bit k of
// flag hides it. PlaneD is taken from corner 0 alone, so the corners must lie in one plane and
// normal must belong to it.
CSceneMesh Quad(const CVector3 (&corners)[4], const CVector3& normal, std::uint32_t colour, std::uint8_t flag = 0)
{
    CSceneMesh mesh;
    mesh.Vertices.assign(std::begin(corners), std::end(corners));
    CMeshFace face;
    face.Indices = {0, 1, 2, 3};
    face.Normal = normal;
    face.FaceColour = colour;
    face.FaceFlag = flag;
    // Chosen so that normal · p + PlaneD is 0 for a point p on the face; a wall at z = -10 with
    // normal (0, 0, 1) gets PlaneD 10.
    face.PlaneD = -(normal.x * corners[0].x + normal.y * corners[0].y + normal.z * corners[0].z);
    mesh.Faces.push_back(face);
    return mesh;
}

// A wall across the view at depth z, facing the camera.
CSceneMesh Wall(double z, double half, std::uint32_t colour)
{
    return Quad({{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}}, {0, 0, 1}, colour);
}

// A spot with a cross for its fixed base and one moving edge per entry of
// moving, all small, hanging at position.
std::unique_ptr<CSpot> CrossSpot(const CVector3& position, int movingEdges = 1)
{
    // The moving edges are copies of one and the same edge, so lines built from them can differ
    // only by the matrix each was put through.
    auto spot = std::make_unique<CSpot>();
    spot->Position = position;
    spot->FixedVertices = {{-0.2, 0, 0}, {0.2, 0, 0}, {0, -0.2, 0}, {0, 0.2, 0}};
    spot->FixedEdges = {{0, 1}, {2, 3}};
    spot->MovingVertices = {{0, 0, 0}, {0, -0.1, 0}};
    for (int k = 0; k < movingEdges; ++k)
        spot->MovingEdges.push_back({0, 1});
    return spot;
}

// Base of the tests here: a camera at the origin looking along -z, with 2 to 30 as its range, and
// a 64 x 48 picture without depth cueing. Scenery meant to be seen therefore has a negative z.
class FrameTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(SetPixelFormat(32, 0xFF0000, 0x00FF00, 0x0000FF), 1);
        // The display colours keep a ready device pixel beside each colour, so they are converted
        // again after the pixel format has been set; before that they would hold values of another
        // format.
        for (int k = 0; k < kDisplayColourCount; ++k)
            DisplayColours()[k].Pixel = ColourToPixel(DisplayColours()[k].Colour);
        savedFlags = ViewFlags();
        ViewFlags() &= std::uint16_t(~1u); // holding: spots keep their state
        // Settings and view flags outlive the test, so both are copied here and put back in
        // TearDown.
        saved = UserSettings();
        Size(kW, kH);
        renderer.SetPosition({0, 0, 0});
        renderer.SetFocus({0, 0, -10});
        renderer.SetRange(2, 30);
    }
    void TearDown() override
    {
        ViewFlags() = savedFlags;
        UserSettings() = saved;
        DeviceTest::TearDown();
    }
    // Resizes the surfaces and the renderer's viewport together, since projection and drawing must
    // agree on the size. It also puts both depth intensities back to 1, so a test that wants depth
    // cueing sets them after this call.
    void Size(std::int32_t w, std::int32_t h)
    {
        ASSERT_EQ(context.Resize(w, h), 1);
        context.ZBuffer.FrontIntensity = context.ZBuffer.BackIntensity = 1.0; // no depth cueing
        renderer.SetViewportSize(w, h);
    }
    // Expected positions come from the renderer's own projection, so the tests check what is drawn
    // at a point and not the projection formula itself.
    ScreenPoint Screen(const CVector3& p) const { return CSceneRenderer::ToScreen(context, renderer.ToClip(p)); }
    void Fill(const CSceneMesh& mesh)
    {
        // FillMesh writes straight into the surface's memory, which is there only between Lock and
        // Unlock.
        context.BackgroundSurface->Lock(0);
        renderer.FillMesh(mesh, context);
        context.BackgroundSurface->Unlock();
    }
    std::uint32_t Background(std::int32_t x, std::int32_t y) { return ColourAt(*context.BackgroundSurface, x, y); }
    std::uint32_t Back(std::int32_t x, std::int32_t y) { return ColourAt(*context.BackSurface, x, y); }

    std::uint16_t savedFlags = 0;
    UserSettingsRecord saved;
    CDDDC context;
    CSceneRenderer renderer;
    CfollowDoc document;
    stagora::test::FakeClock clock;
};

// --- Scenery fill -----------------------------------------------------------------

TEST_F(FrameTest, FacesAreShadedByTheirAngleToTheViewingDirection)
{
    constexpr std::uint32_t grey = 0xC8C8C8; // 200 in every channel
    // Head-on, from behind and a floor seen edge-on (its normal across the view).
    Fill(Wall(-10, 1, grey));
    EXPECT_EQ(Background(kW / 2, kH / 2), grey);
    context.ClearAll();
    // The same wall with the corners in the opposite order and the normal turned away from the
    // camera.
    Fill(Quad({{-1, 1, -10}, {1, 1, -10}, {1, -1, -10}, {-1, -1, -10}}, {0, 0, -1}, grey));
    EXPECT_EQ(Background(kW / 2, kH / 2), grey) << "a back face is shaded like a front face";
    context.ClearAll();
    // The floor's normal is at right angles to the viewing direction, which gives the darkest
    // shade: 200 x 130 / 256 = 101.56, cut to 101, or 0x65 in each channel.
    Fill(Quad({{-10, -2, -3}, {10, -2, -3}, {10, -2, -25}, {-10, -2, -25}}, {0, 1, 0}, grey));
    // Level 128: each channel x (128 + 2) / 256.
    EXPECT_EQ(Background(kW / 2, kH - 2), 0x656565u);
    EXPECT_EQ(Background(kW / 2, 2), 0u) << "nothing above the floor";
}

TEST_F(FrameTest, HiddenEdgesCutEdgesAndFacesOutside)
{
    context.ZBuffer.EdgeMode = 2; // black outlines
    constexpr std::uint32_t green = 0x00C000;
    // Bit 2: the edge from vertex 2 to vertex 3 (the top) is hidden.
    Fill(Quad({{-1, -1, -10}, {1, -1, -10}, {1, 1, -10}, {-1, 1, -10}}, {0, 0, 1}, green, 0x04));
    // Screen rows count downwards, so low, the bottom left corner, has the larger y and high, the
    // top right corner, the smaller one.
    const ScreenPoint low = Screen({-1, -1, -10}), high = Screen({1, 1, -10});
    // Edges are sampled at their middles, because a corner pixel also belongs to the neighbouring
    // edge and could be black although the tested edge is hidden.
    const std::int32_t midX = (low.x + high.x) / 2, midY = (low.y + high.y) / 2;
    EXPECT_EQ(Background(midX, high.y), green) << "top edge hidden";
    EXPECT_EQ(Background(midX, low.y), 0u) << "bottom edge outlined";
    EXPECT_EQ(Background(low.x, midY), 0u) << "left edge outlined";
    EXPECT_EQ(Background(high.x, midY), 0u) << "right edge outlined";
    EXPECT_EQ(Background(midX, midY), green);

    // Cut by the left side of the picture: filled to the border, no outline there.
    context.ClearAll();
    // The cleared background is 0, the same value as a black outline, so only a white one can be
    // told from an unfilled pixel.
    context.ZBuffer.EdgeMode = 3; // white
    // Only the left corners have moved, out to x = -50. The bottom edge and the height are as
    // before, so midX, midY and low.y still point at the right places.
    Fill(Quad({{-50, -1, -10}, {1, -1, -10}, {1, 1, -10}, {-50, 1, -10}}, {0, 0, 1}, green));
    EXPECT_EQ(Background(0, midY), green);
    EXPECT_EQ(Background(midX, low.y), 0xFFFFFFu);

    // Behind the camera: nothing at all, depth untouched.
    context.ClearAll();
    // The camera looks along -z, so a wall at z = 10 lies wholly behind it. 0xFFFF is the depth of
    // a cleared pixel.
    Fill(Wall(10, 1, green));
    for (std::int32_t y = 0; y < kH; ++y)
        for (std::int32_t x = 0; x < kW; ++x) {
            ASSERT_EQ(Background(x, y), 0u);
            ASSERT_EQ(context.ZBuffer.DepthAt(x, y), 0xFFFF);
        }
}

// --- Spot bases, rectangles and outlines --------------------------------------------

TEST_F(FrameTest, ScreenRectHoldsTheVisibleEdgesWithAPixelMore)
{
    Size(640, 480);
    auto spot = CrossSpot({0, 0, -10});
    // A base edge right across the picture on the axis; everything else behind.
    spot->FixedVertices = {{-100, 0, 0}, {100, 0, 0}, {0, 0, 20}, {0, 1, 20}};
    // With the spot at z = -10, a local z of 20 ends up at z = 10, behind the camera. The second
    // fixed edge and the moving edge therefore drop out, and the long edge alone decides the
    // rectangle.
    spot->MovingVertices = {{0, 0, 20}, {1, 0, 20}};
    renderer.ComputeScreenRect(*spot, context);
    // x from -1 to 1: pixels 0 and 639; y 0: row trunc(0.5 x 479.9) = 239.
    EXPECT_EQ(spot->ScreenRect, (SpotRect {-1, 238, 640, 240}));
    // ComputeScreenRect also stores the distance from the camera at the origin to the spot at z =
    // -10.
    EXPECT_DOUBLE_EQ(spot->CameraDistance, 10.0);
}

TEST_F(FrameTest, ASpotWhollyOutOfViewHasNoRectangleAndIsNeverFound)
{
    // An empty rectangle is what keeps such a spot out of reach: picking and rectangle selection
    // both pass it over.
    document.Spots.push_back(CrossSpot({0, 0, 10})); // behind the camera
    CSpot& spot = *document.Spots[0];
    renderer.ComputeScreenRect(spot, context);
    EXPECT_TRUE(RectEmpty(spot.ScreenRect));
    document.PickAt(kW / 2, kH / 2);
    EXPECT_EQ(document.PickList.Picked, nullptr);
    document.PickAt(0, 0);
    EXPECT_EQ(document.PickList.Picked, nullptr);
    // The selection rectangle reaches 10 pixels past the window on each side, so a spot with any
    // usable rectangle in the picture would be caught.
    EXPECT_EQ(document.SelectSpotsInRect({-10, -10, kW + 10, kH + 10}, false), 0);
    EXPECT_EQ(document.SelectionSet.Count(), 0);
}

TEST_F(FrameTest, SpotBaseDrawsGreyWithDepthAndOutlinesTakeTheirColours)
{
    auto spot = CrossSpot({0, 0, -10});
    context.BackgroundSurface->Lock(0);
    // Besides drawing into the background and its depth buffer, this call leaves the spot's
    // ScreenRect filled in; the test makes no separate call to ComputeScreenRect.
    renderer.DrawSpotBase(*spot, context);
    context.BackgroundSurface->Unlock();
    // The two fixed edges cross at the spot's position, so this pixel belongs to the base.
    const ScreenPoint centre = Screen({0, 0, -10});
    EXPECT_EQ(Background(centre.x, centre.y), 0xC0C0C0u);
    EXPECT_LT(context.ZBuffer.DepthAt(centre.x, centre.y), 0xFFFF);
    EXPECT_TRUE(RectContains(spot->ScreenRect, centre.x, centre.y));

    renderer.BuildPickOutline(spot.get(), context);
    // One line for each of the two fixed edges; the moving edge adds none. Tag -1 marks a line
    // that belongs to no beam outline.
    ASSERT_EQ(renderer.SelectionLines.Count, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(renderer.SelectionLines.Items[k].Colour.Colour, 0x0000FFu);
        EXPECT_EQ(renderer.SelectionLines.Items[k].Tag, -1);
    }
    // A null spot means that nothing is picked and empties the list, so an old highlight does not
    // linger.
    renderer.BuildPickOutline(nullptr, context);
    EXPECT_EQ(renderer.SelectionLines.Count, 0);

    // The document takes the spot over and the local pointer is null from here on. The selection
    // refers to the spot by its index, 0.
    document.Spots.push_back(std::move(spot));
    CSpotOutlineRef* reference = document.AddSpotByIndex(0);
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(renderer.BuildSelectionOutline(*reference, document, context));
    ASSERT_EQ(reference->Outline.Count, 2);
    EXPECT_EQ(reference->Outline.Items[0].Colour.Colour, 0x00FF00u);
    // The document has one spot, so index 5 names none: the call reports false and the outline
    // stays empty.
    CSpotOutlineRef stale(5);
    EXPECT_FALSE(renderer.BuildSelectionOutline(stale, document, context));
    EXPECT_EQ(stale.Outline.Count, 0);
}

// --- Body and beam lines ---------------------------------------------------------------

TEST_F(FrameTest, AMovingHeadsYokeTakesTwoEdgesAndAMirrorsStayInPlace)
{
    auto spot = CrossSpot({0, 0, -10}, 3);
    // Element (0, 3) is the shift along x. The yoke moves its edges 1.5 to the left and the head
    // 1.5 to the right, so the side of the picture a line lands on tells which matrix it went
    // through.
    spot->YokeMatrix.At(0, 3) = -1.5;
    spot->HeadMatrix.At(0, 3) = 1.5;
    const std::int32_t middle = Screen({0, 0, -10}).x;
    spot->Type = 1;
    renderer.BuildBodyLines(*spot, context);
    ASSERT_EQ(spot->BodyLines.Count, 3);
    // With Type 1 the first two moving edges follow the yoke and the third follows the head.
    EXPECT_LT(spot->BodyLines.Items[0].From.x, middle);
    EXPECT_LT(spot->BodyLines.Items[1].From.x, middle);
    EXPECT_GT(spot->BodyLines.Items[2].From.x, middle);
    EXPECT_EQ(spot->BodyLines.Items[2].Colour.Colour, 0xC0C0C0u);
    EXPECT_EQ(spot->BodyLines.Items[2].Tag, -1);

    // With Type 0 neither shift shows: the three lines start at the spot's own column, although
    // both matrices are still set.
    spot->Type = 0;
    renderer.BuildBodyLines(*spot, context);
    ASSERT_EQ(spot->BodyLines.Count, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(spot->BodyLines.Items[k].From.x, middle);
}

// Adds a lamp at z = -5 that shines along -z onto a wall at z = -20, with three outlines of four,
// two and one points. A beam line's Tag is the index of its outline's first point, hence 0, 4 and
// 6.
class BeamTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Outline 0: four points, green, rays to all; outline 4: two points,
        // red, a ray to the first; outline 6: one point, blue, its ray.
        const struct {
            double x, y;
            std::uint32_t code;
        } points[] = {
            {-0.1, -0.1, kOutlineStart | kOutlineColour | kOutlineRay | 0x00FF00},
            {0.1, -0.1, kOutlineRay},
            {0.1, 0.1, kOutlineRay},
            {-0.1, 0.1, kOutlineRay},
            {0.2, 0.0, kOutlineStart | kOutlineColour | kOutlineRay | 0x0000FF},
            {0.2, 0.1, 0},
            {0.0, 0.2, kOutlineStart | kOutlineColour | kOutlineRay | 0xFF0000},
        };
        // The points lie one unit in front of the lamp, so each is also the direction of its ray.
        // Over the 15 units to the wall, x = 0.1 grows to about 1.5.
        for (const auto& p : points)
            outline.AddPoint({p.x, p.y, -1.0, p.code, 0});
        spot = CrossSpot({0, 0, -5});
        // The spot only points at the outline, which must live as long as the spot is in use.
        spot->ActiveOutline = &outline;
        spot->ConeMatrix.SetIdentity();
        document.SceneMeshes.push_back(Wall(-20, 50, 0x808080));
        // Follows each change these tests make to SceneMeshes, before beams are built against the
        // new scenery.
        document.SortMeshesByLayer();
    }
    // Counts up to BeamLines.Count, which says how many entries of Items are in use.
    std::int32_t CountTagged(std::int32_t tag) const
    {
        std::int32_t n = 0;
        for (std::int32_t k = 0; k < spot->BeamLines.Count; ++k)
            n += spot->BeamLines.Items[k].Tag == tag;
        return n;
    }

    COutline outline;
    std::unique_ptr<CSpot> spot;
};

TEST_F(BeamTest, OutlinesCloseFromThreePointsAndRaysComeWithTheSetting)
{
    const struct {
        std::int32_t drawBeamLines, outline0, outline4, outline6;
    } cases[] = {
        {0, 4, 1, 0}, // outlines only: a closed square, one segment, nothing
        {1, 8, 2, 1}, // and a ray to every point flagged for one
    };
    for (const auto& c : cases) {
        UserSettings().DrawBeamLines = c.drawBeamLines;
        spot->GeometryDirty = spot->ColourDirty = 1;
        renderer.BuildSpotLines(*spot, context, document);
        EXPECT_EQ(CountTagged(0), c.outline0) << c.drawBeamLines;
        EXPECT_EQ(CountTagged(4), c.outline4) << c.drawBeamLines;
        EXPECT_EQ(CountTagged(6), c.outline6) << c.drawBeamLines;
        // 5 lines with the setting off and 11 with it on. The sum equals the whole list, so no
        // line carries another tag.
        EXPECT_EQ(spot->BeamLines.Count, c.outline0 + c.outline4 + c.outline6);
        EXPECT_EQ(spot->GeometryDirty, 0);
        EXPECT_EQ(spot->ColourDirty, 0);
    }
    // Every line of an outline in its colour (times the lamp's white).
    for (std::int32_t k = 0; k < spot->BeamLines.Count; ++k) {
        // These are the lines of the last case, rays included. Only the first point of an outline
        // carries a colour, yet the lines from its later points must have it too.
        const LineSegment& s = spot->BeamLines.Items[k];
        EXPECT_EQ(s.Colour.Colour, s.Tag == 0 ? 0x00FF00u : s.Tag == 4 ? 0x0000FFu : 0xFF0000u);
        EXPECT_TRUE(RectContains(spot->NewRect, s.From.x, s.From.y));
        EXPECT_TRUE(RectContains(spot->NewRect, s.To.x, s.To.y));
    }
    // The hits lie on the wall, around the picture's centre.
    const ScreenPoint wall = Screen({0, 0, -19.975});
    // A To end carries the depth of the hit, which lies 0.025 short of the wall at z = -20; 64
    // depth steps are allowed for the difference between this point and the centre.
    EXPECT_NEAR(spot->BeamLines.Items[0].To.depth, wall.depth, 64);
}

TEST_F(BeamTest, AColourChangeRecoloursByTagWithoutRebuilding)
{
    UserSettings().DrawBeamLines = 1;
    renderer.BuildSpotLines(*spot, context, document);
    const std::int32_t count = spot->BeamLines.Count;
    // Kept by value, because the list itself is worked on again below.
    const ScreenPoint from = spot->BeamLines.Items[0].From;
    // Half grey scales each channel of the outline colours: 0xFF becomes 0x80, so green 0x00FF00
    // turns into 0x008000.
    spot->Colour = 0x808080;
    spot->ColourDirty = 1;
    // BuildSpotLines has cleared GeometryDirty, so RenderSpot finds only ColourDirty set. It keeps
    // the end points and looks up each line's new colour through its Tag.
    renderer.RenderSpot(*spot, context, document); // geometry clean: colour only
    EXPECT_EQ(spot->BeamLines.Count, count);
    EXPECT_EQ(spot->BeamLines.Items[0].From.x, from.x);
    for (std::int32_t k = 0; k < count; ++k) {
        const LineSegment& s = spot->BeamLines.Items[k];
        EXPECT_EQ(s.Colour.Colour, s.Tag == 0 ? 0x008000u : s.Tag == 4 ? 0x000080u : 0x800000u);
    }
    // The body keeps its grey; the lamp's colour reaches the beam lines only.
    EXPECT_EQ(spot->BodyLines.Items[0].Colour.Colour, 0xC0C0C0u);
}

TEST_F(BeamTest, BeamsBehindTheCameraOrMeetingNothingGiveNoLinesOrCollapse)
{
    UserSettings().DrawBeamLines = 1;
    // Lamp and wall behind the camera: only the body widens the rectangle.
    spot->Position = {0, 0, 5};
    // Turns the beam's z round: the outline's -1 becomes +1, so the rays run from z = 5 to the
    // wall at z = 20, all of it behind the camera.
    spot->ConeMatrix.At(2, 2) = -1; // the beam turns to +z
    document.SceneMeshes = {Wall(20, 50, 0x808080)};
    document.SortMeshesByLayer();
    renderer.ComputeScreenRect(*spot, context);
    // Emptied by hand, so that what it holds afterwards comes from BuildSpotLines alone.
    spot->NewRect = {};
    renderer.BuildSpotLines(*spot, context, document);
    EXPECT_EQ(spot->BeamLines.Count, 0);
    EXPECT_EQ(spot->NewRect, spot->ScreenRect);

    // No scenery and no open-beam length: every hit is the lamp.
    document.SceneMeshes.clear();
    document.SortMeshesByLayer();
    // A ray that meets nothing ends at the open-beam length. With 0 that is the lamp itself, and
    // the lines stay in the list with both ends on one pixel.
    UserSettings().OpenBeamLength = 0.0;
    spot->Position = {0, 0, -5};
    renderer.BuildSpotLines(*spot, context, document);
    const ScreenPoint lamp = Screen({0, 0, -5});
    ASSERT_GT(spot->BeamLines.Count, 0);
    for (std::int32_t k = 0; k < spot->BeamLines.Count; ++k) {
        const LineSegment& s = spot->BeamLines.Items[k];
        EXPECT_EQ(s.From.x, lamp.x);
        EXPECT_EQ(s.From.y, lamp.y);
        EXPECT_EQ(s.To.x, lamp.x);
        EXPECT_EQ(s.To.y, lamp.y);
    }
}

// --- The frame ------------------------------------------------------------------------

class RenderFrameTest : public FrameTest {
protected:
    // Builds the background first and then draws a full frame, so each test starts from a finished
    // picture. Presents is set back to 0 at the end and counts only what the test itself causes.
    void SetUp() override
    {
        FrameTest::SetUp();
        document.SceneMeshes.push_back(Wall(-20, 50, 0x404040));
        document.SortMeshesByLayer();
        document.Spots.push_back(CrossSpot({-1.5, 0, -10}));
        document.Spots.push_back(CrossSpot({1.5, 0, -10}));
        target = std::make_unique<CImagePresentTarget>(nullptr);
        clock.advance(10);
        renderer.BuildBackground(context, document, *target);
        renderer.RenderFrame(context, document, *target, 1, clock);
        target->Presents = 0;
    }
    std::unique_ptr<CImagePresentTarget> target;
};

TEST_F(RenderFrameTest, HoldingWithNothingChangedDrawsAndPresentsNothing)
{
    // A mark on the back surface that any restore would wipe.
    context.BackSurface->Lock(0);
    // Bits points at the pixel in the top left corner, away from both spots.
    WritePixel(context.BackSurface->Bits, ColourToPixel(0x123456));
    context.BackSurface->Unlock();
    for (int frame = 0; frame < 3; ++frame) {
        // Time moves on between the frames, so the passing of time alone must not cause a redraw
        // while holding.
        clock.advance(0.02);
        renderer.RenderFrame(context, document, *target, 0, clock);
    }
    EXPECT_EQ(target->Presents, 0);
    EXPECT_EQ(Back(0, 0), 0x123456u);

    renderer.Dirty = 1; // what a click sets
    renderer.RenderFrame(context, document, *target, 0, clock);
    EXPECT_EQ(target->Presents, 1);
}

TEST_F(RenderFrameTest, APickRedrawsTheOldAndNewHighlightsOnly)
{
    // Copies, since the second spot's rectangle is overwritten further down.
    const SpotRect left = document.Spots[0]->ScreenRect, right = document.Spots[1]->ScreenRect;
    ASSERT_FALSE(RectEmpty(left));
    const ScreenPoint centre = Screen({-1.5, 0, -10});
    document.PickAt(centre.x, centre.y);
    ASSERT_NE(document.PickList.Picked, nullptr);
    // RenderFrame draws the outline it is given, so the caller builds it for the picked spot
    // beforehand.
    renderer.BuildPickOutline(document.Spots[0].get(), context);
    renderer.RenderFrame(context, document, *target, 0, clock);
    EXPECT_EQ(target->Presents, 1);
    EXPECT_EQ(target->LastArea, left);
    EXPECT_EQ(Back(centre.x, centre.y), 0x0000FFu) << "picked in red";

    const ScreenPoint other = Screen({1.5, 0, -10});
    document.PickAt(other.x, other.y);
    renderer.RenderFrame(context, document, *target, 0, clock);
    // The old highlight has to be wiped and the new one drawn, so the presented area covers both
    // rectangles.
    EXPECT_EQ(target->LastArea, RectUnion(left, right));

    // A highlight reaching past the window is cut to it.
    document.Spots[1]->ScreenRect = {-5, -6, kW + 7, kH + 9};
    renderer.RenderFrame(context, document, *target, 0, clock);
    EXPECT_EQ(target->LastArea, (SpotRect {0, 0, kW, kH}));
}

TEST_F(RenderFrameTest, ASpotWithItsLampOffDrawsItsBodyOnly)
{
    CSpot& spot = *document.Spots[0];
    // A stale beam line across the spot's area, in blue.
    const ScreenPoint centre = Screen({-1.5, 0, -10});
    const ColourPixel blue {0xFF0000, ColourToPixel(0xFF0000)};
    // Only the count is reset, so the stale line added next is the sole one in the list.
    spot.BeamLines.Count = 0;
    // Three rows above the spot's centre and at depth 0, the nearest there is, so nothing already
    // drawn can hide it.
    spot.BeamLines.Add({centre.x - 3, centre.y - 3, 0}, {centre.x + 3, centre.y - 3, 0}, &blue, 0);
    spot.LampOn = 0;
    // The whole window counts as dirty, so a missing line cannot be due to clipping.
    renderer.DirtyRect = {0, 0, kW, kH};
    context.BackSurface->Lock(0);
    renderer.DrawSpotInRect(spot, context);
    context.BackSurface->Unlock();
    EXPECT_NE(Back(centre.x, centre.y - 3), 0xFF0000u);
    // The same call with the lamp on shows the line, which proves that LampOn alone held it back.
    spot.LampOn = 1;
    context.BackSurface->Lock(0);
    renderer.DrawSpotInRect(spot, context);
    context.BackSurface->Unlock();
    EXPECT_EQ(Back(centre.x, centre.y - 3), 0xFF0000u);
}

TEST_F(RenderFrameTest, TheFirstIntervalIsTheWholeTickCount)
{
    // A new frame clock has no earlier tick to measure from, so the first interval runs from zero.
    FrameClock() = CFrameClock {};
    stagora::test::FakeClock fresh;
    // Moves the clock to exactly 123.456 s whatever it starts at; in milliseconds that is 123456.
    fresh.advance(123.456 - fresh.monotonicSeconds());
    renderer.RenderFrame(context, document, *target, 0, fresh);
    EXPECT_EQ(FrameClock().FrameInterval, 123456u);
    EXPECT_EQ(FrameClock().FrameTime, 123456u);
    fresh.advance(0.02);
    renderer.RenderFrame(context, document, *target, 0, fresh);
    EXPECT_EQ(FrameClock().FrameInterval, 20u);
}

TEST_F(RenderFrameTest, TheFirstFrameOfANewRendererRedraws)
{
    CSceneRenderer fresh;
    fresh.SetPosition({0, 0, 0});
    fresh.SetFocus({0, 0, -10});
    fresh.SetRange(2, 30);
    fresh.SetViewportSize(kW, kH);
    // With no pick and no highlight area left, the redraw can come only from the new renderer's
    // own Dirty flag, which the frame then clears.
    document.PickList.RemoveAll();
    document.HighlightRect = {};
    fresh.RenderFrame(context, document, *target, 0, clock);
    EXPECT_EQ(target->Presents, 1);
    EXPECT_EQ(fresh.Dirty, 0);
    fresh.RenderFrame(context, document, *target, 0, clock);
    EXPECT_EQ(target->Presents, 1);
}

// --- Golden pictures of the built-in scene ----------------------------------------------

class GoldenFrameTest : public FrameTest {};

// Copies a surface into a Qt image. The colour's low byte is red and qRgb takes red first, so the
// bytes are taken from the low end up.
QImage PictureOf(CPixelImage& surface)
{
    QImage image(surface.Width, surface.Height, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < surface.Height; ++y)
        for (std::int32_t x = 0; x < surface.Width; ++x) {
            const std::uint32_t c = ColourAt(surface, x, y);
            image.setPixel(x, y, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        }
    return image;
}

// Equal to the stored picture; on a difference the actual picture and a diff
// (differing pixels white) are written beside the test's temporary files.
void ExpectGolden(const QImage& actual, const QString& name)
{
    const QString golden = QStringLiteral(STAGORA_FIXTURES "/visualiser/") + name + ".png";
    // With this variable set the picture is stored as the new reference and nothing is compared.
    if (std::getenv("STAGORA_WRITE_GOLDEN")) {
        ASSERT_TRUE(actual.save(golden));
        return;
    }
    // A PNG may load in another format, so it is brought to the format of the actual picture
    // before pixels are compared.
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << golden.toStdString();
    // With different sizes the pixel loop is skipped, since reading past the smaller picture would
    // be invalid; the test still fails.
    bool same = expected.size() == actual.size();
    QImage diff(actual.size(), QImage::Format_RGB32);
    diff.fill(Qt::black);
    for (int y = 0; same && y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (expected.pixel(x, y) != actual.pixel(x, y)) {
                diff.setPixel(x, y, qRgb(255, 255, 255));
                same = false;
            }
    if (!same) {
        const QString folder = QString::fromStdString(::testing::TempDir());
        actual.save(QDir(folder).filePath(name + "-actual.png"));
        diff.save(QDir(folder).filePath(name + "-diff.png"));
        ADD_FAILURE() << name.toStdString() << " differs; actual and diff written to " << folder.toStdString();
    }
}

TEST_F(GoldenFrameTest, TheDemoSceneDrawsAsStored)
{
    // Goes back to the default settings before the open gobo is built from them, as its points
    // depend on two of the values.
    UserSettings() = UserSettingsRecord {};
    RebuildOpenGobo(UserSettings().BeamLineCount, UserSettings().BeamSubdivisions); // as at start-up
    // A fixed console output: every channel at half.
    for (int c = 1; c <= 512; ++c)
        Set(c, 128);
    // The first interval is the whole tick count, so a new frame clock and a clock fixed at 1000 s
    // give the same times on each run.
    FrameClock() = CFrameClock {};
    // Sets the bit that the base fixture cleared: here the spots follow the console output instead
    // of holding.
    ViewFlags() |= 1;

    CfollowDoc demo;
    demo.LoadDemoScene();
    ASSERT_FALSE(demo.Spots.empty());
    Size(320, 200);
    // Has to come after Size, which sets both intensities to 1.
    context.ZBuffer.FrontIntensity = 0.9;
    context.ZBuffer.BackIntensity = 0.6;
    CSceneRenderer view;
    view.SetViewportSize(320, 200);
    if (const CCamera* camera = demo.Cameras.CurrentCamera())
        view.CopyFrom(*camera);
    else
        view.FitCameraToScene(demo);
    // Runs after the camera has been placed, since the range is fitted to the scene as seen from
    // it.
    view.FitRangeToScene(demo);
    CImagePresentTarget target(nullptr);
    view.BuildBackground(context, demo, target);
    ExpectGolden(PictureOf(*context.BackgroundSurface), "demo-background");

    stagora::test::FakeClock fixed;
    fixed.advance(1000);
    // Marks the lines of each spot as out of date, so the frame builds the beams anew.
    for (const auto& spot : demo.Spots)
        spot->GeometryDirty = 1;
    view.RenderFrame(context, demo, target, 1, fixed);
    ExpectGolden(PictureOf(*context.BackSurface), "demo-frame");
}

} // namespace
} // namespace stagora::vis::test
