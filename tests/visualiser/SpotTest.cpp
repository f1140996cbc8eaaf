// Spots and fixture types: binding a spot to its type, the per-frame update
// from the console's output, the beam's end, and the line lists spots are
// drawn with.
#include "DeviceTestSupport.h"

#include "visualiser/ColourArithmetic.h"
#include "visualiser/LampRow.h"
#include "visualiser/LineList.h"
#include "visualiser/Spot.h"
#include "visualiser/SpotPatch.h"
#include "visualiser/UserSettings.h"

#include "support/Mutation.h"

#include <cmath>
#include <numbers>

namespace stagora::vis::test {
namespace {

// --- Line lists ----------------------------------------------------------------

TEST(LineListTest, AddOnAFullListGrowsByTenAndStoresAtTheEnd)
{
    CLineList list;
    const LineSegment fresh;
    EXPECT_EQ(fresh.From.depth, 0xFFFF);
    EXPECT_EQ(fresh.To.depth, 0xFFFF);
    EXPECT_EQ(fresh.Colour.Colour, 0x00FFFFFFu);
    EXPECT_EQ(fresh.Colour.Pixel, 0xFF00u);
    EXPECT_EQ(fresh.Tag, 0);

    // Room for exactly ten segments, so the ten calls to Add below fill the list without growing
    // it.
    ASSERT_EQ(list.Grow(10), 1);
    const ColourPixel red {0x0000FF, 7};
    for (int k = 0; k < 10; ++k)
        list.Add({k, k, 1}, {k + 1, k, 2}, &red, k);
    ASSERT_EQ(list.Count, 10);
    ASSERT_EQ(list.Capacity, 10);

    // Count equals Capacity here, so this call has to grow the list from 10 to 20 before it can
    // store the segment at index 10.
    list.Add({50, 60, 3}, {70, 80, 4}, &red, 99);
    EXPECT_EQ(list.Capacity, 20);
    EXPECT_EQ(list.Count, 11);
    EXPECT_EQ(list.Items[10].From.x, 50);
    EXPECT_EQ(list.Items[10].To.y, 80);
    EXPECT_EQ(list.Items[10].Tag, 99);
    EXPECT_EQ(list.Items[9].Tag, 9); // the old segments moved along
    EXPECT_EQ(list.Items[12].Colour.Pixel, 0xFF00u); // room past Count holds defaults

    EXPECT_EQ(list.Grow(5), 1); // never shrinks
    EXPECT_EQ(list.Capacity, 20);
    // Clear gives up the storage as well as the segments: Capacity falls to 0 and Items becomes
    // null, so no pointer into Items may be kept across it.
    list.Clear();
    EXPECT_EQ(list.Capacity, 0);
    EXPECT_EQ(list.Count, 0);
    EXPECT_EQ(list.Items, nullptr);
}

// --- Spots -----------------------------------------------------------------------

class SpotTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The view flags are global, so they are saved here and put back in TearDown. Bit 0 lets
        // UpdateSceneObject read the channels; with it clear the spot holds its state.
        savedFlags = ViewFlags();
        ViewFlags() |= 1;
        UserSettings().OpenBeamLength = 0.0;
        RebuildOpenGobo(6, 3);
    }
    void TearDown() override
    {
        ViewFlags() = savedFlags;
        DeviceTest::TearDown();
    }

    // A whole-number channel (Scale 1) on one channel.
    static std::unique_ptr<CScaledChannelDevice> Channel(int channel, double scale = 1.0)
    {
        // The device's value is the channel byte times Scale. With scale 1.0 / 255.0 a byte of 51
        // gives 0.2 and a byte of 255 gives 1.0. SecondChannel -1 leaves the device on a single
        // channel.
        auto device = std::make_unique<CScaledChannelDevice>();
        device->FirstChannel = std::int16_t(channel);
        device->SecondChannel = -1;
        device->Mode = 2;
        device->Scale = scale;
        return device;
    }
    // Pan on channels 1-2, tilt on 3-4 (16 bits, -pi..pi), fast enough to
    // arrive within one frame.
    static std::unique_ptr<CBeamDevice> Beam(std::int32_t kind)
    {
        auto beam = std::make_unique<CBeamDevice>();
        beam->Kind = kind;
        beam->Pan.FirstChannel = 1;
        beam->Pan.SecondChannel = 2;
        beam->Tilt.FirstChannel = 3;
        beam->Tilt.SecondChannel = 4;
        beam->Speed = 10.0;
        // Makes the first update count as a change even when the pan and tilt bytes are still at
        // their starting values. Tests rely on this when they expect the first UpdateSceneObject
        // to return 1.
        beam->Pan.ForceChange();
        return beam;
    }
    // A wheel on channel 7 whose one slot holds a green triangle.
    std::unique_ptr<CGoboDevice> StarWheel()
    {
        // The scene keeps its gobos for the whole test, so the star is added only if an earlier
        // call has not done so already.
        if (!scene.FindGoboByName("Star"))
            scene.AddGobo("Star", Triangle("Star", 0x00FF00));
        auto wheel = std::make_unique<CGoboDevice>();
        CGoboSlot slot;
        slot.Present = 1;
        slot.Gobo = scene.FindGoboByName("Star");
        // The single slot starts at 0, so the wheel shows the star without a test having to set
        // channel 7.
        wheel->SetTable({0}, {slot});
        wheel->FirstChannel = 7;
        wheel->SecondChannel = -1;
        wheel->ForceChange();
        return wheel;
    }
    // The beam moves at a limited speed, so time must pass between updates before it can travel.
    // Each call moves the clock 20 past the current frame time.
    static void NextFrame() { FrameClock().Advance(FrameClock().FrameTime + 20); }
    // Rotation keeps the length of a column, so this length is the scale the matrix applies along
    // that axis, whichever way the beam points. In the cone matrix, columns 0 and 1 carry the
    // spread.
    static double ColumnLength(const CMatrix4& m, int c)
    {
        return std::sqrt(m.At(0, c) * m.At(0, c) + m.At(1, c) * m.At(1, c) + m.At(2, c) * m.At(2, c));
    }
    // Compares exactly, without a tolerance, so a matrix that was computed and merely came out
    // close to identity does not pass.
    static bool IsIdentity(const CMatrix4& m)
    {
        CMatrix4 one;
        one.SetIdentity();
        return std::equal(std::begin(m.m), std::end(m.m), std::begin(one.m));
    }

    std::uint16_t savedFlags = 0;
    // The test framework builds a new fixture object for each test, so gobos, patches and meshes
    // added here do not reach the next one.
    FakeScene scene;
};

TEST_F(SpotTest, ConstructionGivesTheDefaultsAndTheOpenOutline)
{
    OpenOutline().Truncate(0); // the first spot fills it from the open gobo
    CSpot spot;
    EXPECT_EQ(spot.Type, 0);
    EXPECT_EQ(spot.ModelName, "Unknown");
    EXPECT_EQ(spot.Label, "");
    EXPECT_EQ(spot.GeometryDirty, 1);
    EXPECT_EQ(spot.LampOn, 1);
    EXPECT_EQ(spot.Enabled, 1);
    EXPECT_EQ(spot.BeamAngle, 30.0);
    EXPECT_EQ(spot.Colour, 0xFFFFFFu);
    EXPECT_EQ(spot.CameraDistance, 1e20);
    EXPECT_EQ(spot.ScreenRect, (SpotRect {-2, -2, -1, -1}));
    EXPECT_EQ(spot.NewRect, SpotRect {});
    EXPECT_TRUE(IsIdentity(spot.BaseMatrix));
    EXPECT_TRUE(IsIdentity(spot.HeadMatrix));
    EXPECT_GT(OpenOutline().GetCount(), 0);
    // The addresses are compared, not the points: a new spot borrows the shared open outline for
    // both pointers and does not copy it.
    EXPECT_EQ(spot.GoboOutline, &OpenOutline());
    EXPECT_EQ(spot.ActiveOutline, &OpenOutline());
    EXPECT_EQ(spot.ColourChain(), nullptr);
}

TEST_F(SpotTest, HoldingReturnsZeroAndReadsNoChannel)
{
    CSpot spot;
    spot.IntensityChannel = Channel(5);
    Set(5, 200);
    // Clears bit 0 to hold the display. Channel 5 already carries 200, so an update that still
    // read it would show up in the cached byte below.
    ViewFlags() &= std::uint16_t(~1u);
    for (int k = 0; k < 3; ++k) {
        NextFrame();
        EXPECT_EQ(spot.UpdateSceneObject(), 0);
    }
    // The channel never looked at the map: its cache still holds the old byte.
    EXPECT_EQ(spot.IntensityChannel->CachedFirst, 0);
    EXPECT_EQ(spot.IntensityChannel->Value, 0);

    // The byte 200 still differs from the cached 0, so the first update after the hold reports the
    // change. That read refreshes the cache, and the second update finds nothing to do.
    ViewFlags() |= 1;
    EXPECT_EQ(spot.UpdateSceneObject(), 1);
    EXPECT_EQ(spot.UpdateSceneObject(), 0); // nothing new
}

TEST_F(SpotTest, IntensitySwitchesTheLampAndScalesTheColour)
{
    // The lamp comes on at 3, not at 1. Each product is truncated by itself: for byte 3 the
    // channels 128, 64 and 32 times 5/256 give 2.5, 1.25 and 0.625, hence 2, 1 and 0.
    const struct {
        std::uint8_t dmx;
        std::int32_t lampOn;
        std::uint32_t colour; // of OwnColour 0x804020, each x (v + 2) / 256
    } cases[] = {
        {2, 0, 0},
        {3, 1, 0x020100},   // 5/256 of 0x80, 0x40, 0x20
        {126, 1, 0x402010}, // (126 + 2) / 256: half
        {254, 1, 0x804020}, // 256 / 256: unchanged
        {255, 1, 0x804020}, // 257 / 256 still truncates to the colour
    };
    CSpot spot;
    spot.OwnColour = 0x804020;
    spot.IntensityChannel = Channel(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.dmx));
        Set(9, c.dmx);
        // Wipes the previous result. Bytes 254 and 255 lead to the same colour, so without this
        // the last case would pass even if the colour were not written.
        spot.Colour = 0;
        EXPECT_EQ(spot.UpdateSceneObject(), 1);
        EXPECT_EQ(spot.LampOn, c.lampOn);
        if (c.lampOn) {
            EXPECT_EQ(spot.Colour, c.colour);
            EXPECT_EQ(spot.ColourDirty, 1);
        }
    }
}

TEST_F(SpotTest, WithoutZoomTheSpreadIsHalfTheBeamAngle)
{
    CSpot spot;
    spot.Beam = Beam(0);
    NextFrame();
    EXPECT_EQ(spot.UpdateSceneObject(), 1); // the beam's first read
    // Half of the default 30 degrees is 15 degrees, or 0.2618 radians. The column holds the angle
    // itself and not its tangent, which would be 0.2679 and outside the tolerance.
    EXPECT_NEAR(ColumnLength(spot.ConeMatrix, 0), 0.2618, 1e-4);
    EXPECT_NEAR(ColumnLength(spot.ConeMatrix, 1), 0.2618, 1e-4);
    EXPECT_NEAR(ColumnLength(spot.ConeMatrix, 2), 1.0, 1e-12);
    EXPECT_EQ(spot.GeometryDirty, 1);

    // A zoom channel gives the half-angle itself.
    spot.ZoomChannel = Channel(10, 0.5 / 255.0);
    // Byte 255 times 0.5 / 255 gives 0.5, which becomes the spread without being halved again.
    // GeometryDirty is cleared first so that the 1 checked below can only come from this update.
    Set(10, 255);
    spot.GeometryDirty = 0;
    EXPECT_EQ(spot.UpdateSceneObject(), 1);
    EXPECT_NEAR(ColumnLength(spot.ConeMatrix, 0), 0.5, 1e-12);
    EXPECT_EQ(spot.GeometryDirty, 1);
}

TEST_F(SpotTest, AnIrisWithNothingToCutOnlyNarrowsTheBeam)
{
    CSpot spot;
    spot.Beam = Beam(0);
    spot.IrisChannel = Channel(6, 1.0 / 255.0);
    // This first update takes in the beam's forced change, so the results in the loop come from
    // the iris alone.
    NextFrame();
    spot.UpdateSceneObject();
    // Each byte must differ from the one before it, since the update is expected to return 1 every
    // time. Zero comes last because the iris cache starts at 0, and a leading zero would not be a
    // change.
    for (std::uint8_t dmx : {51, 128, 255, 0}) {
        SCOPED_TRACE(int(dmx));
        Set(6, dmx);
        EXPECT_EQ(spot.UpdateSceneObject(), 1);
        EXPECT_EQ(spot.Masked, 0);
        EXPECT_EQ(spot.ActiveOutline, spot.GoboOutline);
        // The iris value scales the half-angle of pi / 12. Byte 51 gives 0.2 of it, about 0.0524
        // radians, and byte 0 closes the beam to no width at all.
        EXPECT_NEAR(ColumnLength(spot.ConeMatrix, 0), std::numbers::pi / 12 * dmx / 255.0, 1e-12);
    }
}

TEST_F(SpotTest, AnOpenIrisLeavesTheGoboOutlineAClosingOneMasksIt)
{
    CSpot spot;
    spot.GoboWheel = StarWheel();
    spot.IrisChannel = Channel(6, 1.0 / 255.0);

    // Only 255, which scales to a full 1.0, counts as open; 254 is already enough to mask. Going
    // back to 255 after 100 checks that the mask is also taken off again.
    const struct {
        std::uint8_t iris;
        std::int32_t masked;
    } cases[] = {{255, 0}, {100, 1}, {255, 0}, {254, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.iris));
        Set(6, c.iris);
        spot.UpdateSceneObject();
        EXPECT_EQ(spot.GoboOutline, &spot.GoboWheel->Outline);
        EXPECT_EQ(spot.Masked, c.masked);
        if (c.masked) {
            // While masked, the spot draws its own composed outline. GoboOutline keeps pointing at
            // the wheel's uncut one, so the cut can be made afresh for each new iris value.
            EXPECT_EQ(spot.ActiveOutline, &spot.ComposedOutline);
            EXPECT_GT(spot.ComposedOutline.GetCount(), 0);
        } else {
            EXPECT_EQ(spot.ActiveOutline, spot.GoboOutline);
        }
    }
}

TEST_F(SpotTest, ANewWheelLeavesNoOutlineOnTheOneItReplaced)
{
    CSpot spot;
    spot.GoboWheel = StarWheel();
    spot.IrisChannel = Channel(6, 1.0 / 255.0);
    Set(6, 100);
    spot.UpdateSceneObject();
    // Both conditions matter for what follows: the spot points into the wheel about to be
    // replaced, and its composed outline was cut from that wheel's shape.
    ASSERT_EQ(spot.GoboOutline, &spot.GoboWheel->Outline);
    ASSERT_EQ(spot.Masked, 1);

    CSpotPatch patch;
    patch.DeviceMask = kGoboWheelDevice;
    patch.MakeDefault(kGoboWheelDevice);
    // This replaces the wheel and destroys the old one together with its outline. The spot's
    // pointers therefore have to be back on the open outline as soon as the call returns, before
    // another update runs.
    patch.ApplyToSpot(spot, 0);
    EXPECT_EQ(spot.GoboOutline, &OpenOutline());
    EXPECT_EQ(spot.ActiveOutline, &OpenOutline());
    EXPECT_EQ(spot.Masked, 0);
    spot.UpdateSceneObject(); // the iris masks again, cutting the open outline
    EXPECT_EQ(spot.Masked, 1);
    EXPECT_GT(spot.ComposedOutline.GetCount(), 0);
}

TEST_F(SpotTest, OnlyAMovingHeadTurnsItsHeadAndYoke)
{
    CMatrix4 base;
    base.SetIdentity();
    // Column 3 of the matrix holds the position, so this value is what the yoke and cone checks
    // below look for.
    base.At(0, 3) = 5.0; // placed 5 along x
    for (std::uint8_t type : {2, 1}) {
        SCOPED_TRACE(int(type));
        CSpot spot;
        spot.Type = type;
        spot.BaseMatrix = base;
        spot.Beam = Beam(type == 1 ? 1 : 0);
        // On a range of -pi to pi, 40000 is about 0.69 radians and 30000 about -0.27. Both lie off
        // centre, so the beam matrix cannot come out as identity.
        Set16(1, 2, 40000);
        Set16(3, 4, 30000);
        NextFrame();
        EXPECT_EQ(spot.UpdateSceneObject(), 1);
        EXPECT_FALSE(IsIdentity(spot.BeamMatrix));
        if (type == 1) {
            CMatrix4 head;
            // The order matters: the beam's turn applies within the spot's own placement. The
            // exact comparison holds only if the spot multiplies the same two matrices in the same
            // order.
            base.Multiply(spot.BeamMatrix, head);
            EXPECT_TRUE(std::equal(std::begin(head.m), std::end(head.m), std::begin(spot.HeadMatrix.m)));
            EXPECT_EQ(spot.YokeMatrix.At(0, 3), 5.0);
        } else {
            EXPECT_TRUE(IsIdentity(spot.HeadMatrix));
            EXPECT_TRUE(IsIdentity(spot.YokeMatrix));
        }
        // The cone follows the beam from the spot's place.
        EXPECT_EQ(spot.ConeMatrix.At(0, 3), 5.0);
    }
}

TEST_F(SpotTest, TheBeamEndsOnTheNearestMeshOrAtItsStart)
{
    CSpot spot;
    const CVector3 start {1, 2, 3};
    const CVector3 down {0, 0, -1};
    // The scene has no meshes yet, so nothing is hit and the end is the start point itself.
    CVector3 end = spot.FindBeamEnd(start, down, &scene);
    EXPECT_EQ(end.x, 1);
    EXPECT_EQ(end.y, 2);
    EXPECT_EQ(end.z, 3);

    // Two floors below the spot: the beam stops 0.025 short of the nearer one.
    auto floor = [](double z) {
        // Builds one square facing upwards at height z. The plane satisfies normal times point
        // plus PlaneD equals 0, so a floor at -4 needs PlaneD 4.
        CSceneMesh mesh;
        mesh.Vertices = {{-10, -10, z}, {10, -10, z}, {10, 10, z}, {-10, 10, z}};
        CMeshFace face;
        face.Indices = {0, 1, 2, 3};
        face.Normal = {0, 0, 1};
        face.PlaneD = -z;
        mesh.Faces = {face};
        return mesh;
    };
    // The nearer floor is placed second, so a search that stopped at the first mesh it hit would
    // return the floor at -20.
    scene.Meshes = {floor(-20), floor(-4)};
    spot.HitMesh = 7; // beyond the meshes: starts again at 0
    end = spot.FindBeamEnd(start, down, &scene);
    EXPECT_NEAR(end.z, -4 + 0.025, 1e-9);
    EXPECT_EQ(spot.HitMesh, 1);
    EXPECT_EQ(spot.HitFace, 0);
    // The cached mesh first: still the nearer floor.
    end = spot.FindBeamEnd(start, down, &scene);
    EXPECT_NEAR(end.z, -4 + 0.025, 1e-9);
    EXPECT_EQ(spot.HitMesh, 1);
}

TEST_F(SpotTest, RecolouringMultipliesEachPointColourByTheSpotColour)
{
    CSpot spot;
    COutline outline;
    COutlinePoint white, green;
    // Code carries flag bits next to the colour. The start flag on the white point checks that
    // only the colour bits enter the multiplication.
    white.Code = 0xFFFFFF | kOutlineStart;
    green.Code = 0x00FF00;
    outline.AddPoint(white);
    outline.AddPoint(green);
    spot.ActiveOutline = &outline;
    spot.Colour = 0x204080;
    // A line's tag is the index of the outline point whose colour it takes: two lines follow the
    // white point and one the green.
    for (int tag : {0, 0, 1})
        spot.BeamLines.Add({}, {}, nullptr, tag);

    // With the lamp off the call must leave the lines as they are. ColourDirty is not set again
    // before the second call, so the pending recolour has to survive until the lamp is back on.
    spot.LampOn = 0;
    spot.ColourDirty = 1;
    spot.RecolourBeam();
    EXPECT_EQ(spot.BeamLines.Items[0].Colour.Colour, 0xFFFFFFu); // dark lamp: left alone
    spot.LampOn = 1;
    spot.RecolourBeam();
    EXPECT_EQ(spot.ColourDirty, 0);
    EXPECT_EQ(spot.BeamLines.Items[0].Colour.Colour, 0x204080u); // white times c is c
    EXPECT_EQ(spot.BeamLines.Items[1].Colour.Colour, 0x204080u);
    // Full green keeps only the middle byte of 0x204080, so 0x40 remains and the other two
    // channels drop to zero.
    EXPECT_EQ(spot.BeamLines.Items[2].Colour.Colour, 0x004000u);
}

TEST_F(SpotTest, NewRectGrowsToHoldEachPoint)
{
    CSpot spot;
    spot.NewRect = {10, 10, 20, 20};
    // The rectangle is left, top, right, bottom, with the last two exclusive. The cases build on
    // each other: point (5, 25) pulls left to 5 and pushes bottom to 26, while right keeps the 21
    // set by the case before.
    const struct {
        ScreenPoint point;
        SpotRect after;
    } cases[] = {
        {{15, 15, 0}, {10, 10, 20, 20}}, // inside
        {{20, 19, 0}, {10, 10, 21, 20}}, // on the right edge: one past it
        {{5, 25, 0}, {5, 10, 21, 26}},
        {{7, 3, 0}, {5, 3, 21, 26}},
    };
    for (const auto& c : cases) {
        spot.GrowNewRect(c.point);
        EXPECT_EQ(spot.NewRect, c.after) << c.point.x << "," << c.point.y;
    }
    // From no rectangle (a body out of view) the first point is the rectangle.
    spot.NewRect = {};
    spot.GrowNewRect({30, 40, 0});
    EXPECT_EQ(spot.NewRect, (SpotRect {30, 40, 31, 41}));
}

// --- Fixture types ------------------------------------------------------------------

class RecordingRows : public CParameterRows {
public:
    void AddParameterRow(std::int32_t number, const void*, std::int32_t relative, std::int32_t channel) override
    {
        Numbers.push_back(number);
        // Despite its name the list holds channel minus offset, which is the base address the
        // patch was listed at. It must come out the same for each row, whatever the device.
        Channels.push_back(channel - relative);
    }
    std::vector<std::int32_t> Numbers;
    std::vector<std::int32_t> Channels;
};

TEST_F(SpotTest, PatchParametersListInTheirNumberedOrder)
{
    // Scrollers are numbered by how many are present, not by slot: the second and third alone take
    // 11 and 12, and all three take 11 to 13. A one-channel pan or tilt omits its second number, 5
    // or 7. The second gobo wheel, 18, comes straight after the first, 14.
    const struct {
        const char* name;
        std::uint32_t mask;
        std::int32_t panMode, tiltMode;
        std::vector<std::int32_t> numbers;
    } cases[] = {
        {"mixer and two scrollers", kMixerDevice | kScroller2Device | kScroller3Device, 7, 7, {8, 9, 10, 11, 12}},
        {"three scrollers", kScrollerDevice | kScroller2Device | kScroller3Device, 7, 7, {11, 12, 13}},
        {"pan and tilt of one channel", kBeamDevice, 5, 2, {4, 6}},
        {"pan and tilt of two", kBeamDevice, 6, 7, {4, 5, 6, 7}},
        {"everything else", kZoomDevice | kIrisDevice | kIntensityDevice | kGoboWheelDevice | kGoboWheel2Device |
                                kRotationDevice | kIndexingDevice | kShutterDevice,
         7, 7, {1, 2, 3, 14, 18, 15, 16, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSpotPatch patch;
        for (std::uint32_t bit : kPatchRecordOrder)
            if (c.mask & bit)
                patch.MakeDefault(bit);
        // Only the beam cases create this device, so the modes in the other rows go unused.
        if (patch.Beam) {
            patch.Beam->Pan.Mode = c.panMode;
            patch.Beam->Tilt.Mode = c.tiltMode;
        }
        RecordingRows rows;
        patch.ListPatchParameters(rows, 100);
        EXPECT_EQ(rows.Numbers, c.numbers);
        for (std::int32_t offset : rows.Channels)
            EXPECT_EQ(offset, 100);
    }
}

TEST_F(SpotTest, APatchOfNoDevicesGivesOnlyItsNameAndTypeAndClearsItsBits)
{
    CSpotPatch empty;
    empty.Name = "Bare";
    empty.Type = 1;
    CSpot spot;
    spot.DeviceMask = kZoomDevice | kIntensityDevice;
    // The type's mask is empty, so no bit is taken from the spot and no device is copied; only the
    // name and the type number pass over.
    empty.ApplyToSpot(spot, 10);
    EXPECT_EQ(spot.ModelName, "Bare");
    EXPECT_EQ(spot.Type, 1);
    EXPECT_EQ(spot.DeviceMask, kZoomDevice | kIntensityDevice);
    EXPECT_EQ(spot.Beam, nullptr);
    EXPECT_EQ(spot.ColourChain(), nullptr);
    EXPECT_EQ(spot.GoboWheel, nullptr);

    CSpotPatch dimmer;
    dimmer.DeviceMask = kIntensityDevice | kIrisDevice;
    dimmer.MakeDefault(kIntensityDevice);
    dimmer.MakeDefault(kIrisDevice);
    dimmer.IntensityChannel->FirstChannel = 2;
    // The bits in the type's mask are removed from the spot's, which leaves only zoom. The spot
    // gets its own copy of the channel, moved from 2 to 2 + 10 = 12, and the type's channel stays
    // at 2 for the next spot.
    dimmer.ApplyToSpot(spot, 10);
    EXPECT_EQ(spot.DeviceMask, kZoomDevice); // the spot's own intensity bit goes too
    ASSERT_NE(spot.IntensityChannel, nullptr);
    EXPECT_NE(spot.IntensityChannel.get(), dimmer.IntensityChannel.get());
    EXPECT_EQ(spot.IntensityChannel->FirstChannel, 12);
    EXPECT_EQ(dimmer.IntensityChannel->FirstChannel, 2);
}

// A patch record with a moving head's devices, written and read back as the
// scene reads it.
CSpotPatch& ReadPatch(FakeScene& scene, const char* name, std::uint32_t mask)
{
    CSpotPatch source;
    source.Name = name;
    source.Type = 1;
    source.DeviceMask = mask;
    for (std::uint32_t bit : kPatchRecordOrder)
        if (mask & bit)
            source.MakeDefault(bit);
    // Scale 1 on one channel makes the dimmer's value equal its byte, so callers can test the lamp
    // threshold directly. The fixed offsets 1 and 3 let them work out the address, for example 100
    // + 3 = 103.
    if (source.IntensityChannel) {
        source.IntensityChannel->FirstChannel = 1;
        source.IntensityChannel->SecondChannel = -1;
        source.IntensityChannel->Mode = 2;
        source.IntensityChannel->Scale = 1.0;
    }
    if (source.GoboWheel)
        source.GoboWheel->FirstChannel = 3;
    CArchiveWriter out;
    source.Serialize(out);
    CArchiveReader in(out.Bytes());
    // Reads into the entry the scene keeps under this name. A spot record read later finds its
    // type by that name, so this has to run before the spot is read.
    CSpotPatch* patch = scene.FindOrAddSpotPatch(name);
    EXPECT_TRUE(patch->Serialize(in));
    // Nothing may remain, otherwise writer and reader disagree about the layout. The helper
    // returns a reference, so it uses the EXPECT forms; a failing ASSERT would need a void
    // function.
    EXPECT_EQ(in.Remaining(), 0u);
    return *patch;
}

// Builds the bytes of one spot record. Only the bits in ownMask get devices of their own; the type
// goes in by name alone, so its devices come from the scene on reading.
std::vector<std::uint8_t> SpotRecord(const char* model, std::int32_t address, std::uint32_t ownMask,
                                     const char* goboName)
{
    CSpot spot;
    spot.ModelName = model;
    spot.Label = "Left";
    spot.DmxAddress = address;
    spot.OwnColour = 0x00FFFF;
    spot.BeamAngle = 17.0;
    spot.DeviceMask = ownMask;
    for (std::uint32_t bit : kSpotRecordOrder)
        if (ownMask & bit)
            spot.MakeDefault(bit);
    spot.GoboName = goboName;
    CArchiveWriter out;
    spot.SerializeSpot(out);
    return out.Bytes();
}

TEST_F(SpotTest, AReadSpotIsBoundToItsTypeBeforeItsOwnDevicesAreRead)
{
    CSpotPatch& patch = ReadPatch(scene, "Head", kIntensityDevice | kGoboWheelDevice | kRotationDevice |
                                                     kMixerDevice | kScroller2Device | kGoboWheel2Device);
    const auto bytes = SpotRecord("Head", 100, 0, "");
    CArchiveReader in(bytes);
    // Must come before the read: through the document the spot looks up its type and its gobo by
    // name.
    in.SetDocument(&scene);
    CSpot spot;
    ASSERT_TRUE(spot.SerializeSpot(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(spot.Patch, &patch);
    EXPECT_EQ(spot.Type, 1);
    EXPECT_EQ(spot.Label, "Left");
    EXPECT_EQ(spot.BeamAngle, 17.0);
    EXPECT_EQ(spot.DmxAddress, 100);
    ASSERT_NE(spot.IntensityChannel, nullptr);
    EXPECT_EQ(spot.IntensityChannel->FirstChannel, 101);
    EXPECT_EQ(spot.GoboWheel->FirstChannel, 103);
    // Links among the spot's own copies, never to the patch's devices.
    EXPECT_EQ(spot.GoboWheel->RotationRamp, spot.GoboRotation.get());
    EXPECT_EQ(spot.GoboWheel->NextWheel, spot.SecondWheel.get());
    EXPECT_EQ(spot.ColourChain()->NextColour, spot.Colours[1].get());
    EXPECT_EQ(spot.Colours[1]->NextColour, nullptr);
    // Binding copies the devices and links the copies to one another. The type's own links must
    // still point within the type, since further spots are bound to it.
    EXPECT_EQ(patch.GoboWheel->RotationRamp, patch.GoboRotation.get());

    // The copies read the console's output at the spot's address.
    Set(101, 3);
    spot.UpdateSceneObject();
    EXPECT_EQ(spot.LampOn, 1);
    Set(101, 2);
    spot.UpdateSceneObject();
    EXPECT_EQ(spot.LampOn, 0);
}

TEST_F(SpotTest, OwnDevicesReplaceThePatchCopiesAndTheLinksFollow)
{
    ReadPatch(scene, "Head", kMixerDevice | kScroller2Device | kGoboWheelDevice | kGoboWheel2Device |
                                 kRotationDevice | kIndexingDevice);
    // Each row gives the record's own bits and the links expected after reading. An own first
    // scroller takes the head of the chain, so the type's mixer and the scroller behind it both
    // go. For rotation and indexing the columns name the one wheel that holds the link; the other
    // wheel's must be null.
    const struct {
        const char* name;
        std::uint32_t own;
        bool mixerHead;
        bool secondScroller;
        int rotationWheel; // 0: none
        int indexWheel;
    } cases[] = {
        {"nothing own", 0, true, true, 1, 1},
        {"a first scroller drops the whole chain", kScrollerDevice, false, false, 1, 1},
        {"a second scroller behind the patch's mixer", kScroller2Device, true, true, 1, 1},
        {"rotation of both wheels: wheel 2 keeps it", kRotationDevice | kRotation2Device, true, true, 2, 1},
        {"indexing of both wheels: wheel 2 keeps it", kIndexingDevice | kIndexing2Device, true, true, 1, 2},
        {"a new first wheel", kGoboWheelDevice, true, true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = SpotRecord("Head", 20, c.own, "");
        CArchiveReader in(bytes);
        in.SetDocument(&scene);
        CSpot spot;
        ASSERT_TRUE(spot.SerializeSpot(in));
        EXPECT_EQ(in.Remaining(), 0u);
        // The mask names only the spot's own devices. Copies received from the type are present as
        // objects but have no bit in it.
        EXPECT_EQ(spot.DeviceMask, c.own);
        CColourDevice* head = spot.ColourChain();
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(dynamic_cast<CTriChromaDevice*>(head) != nullptr, c.mixerHead);
        EXPECT_EQ(spot.Colours[1] != nullptr, c.secondScroller);
        // Covers both outcomes: if the second scroller was dropped, the head's link must be null
        // too and not point at the destroyed device.
        EXPECT_EQ(head->NextColour, spot.Colours[1].get());

        CGoboDevice* wheels[2] = {spot.GoboWheel.get(), spot.SecondWheel.get()};
        ASSERT_NE(wheels[0], nullptr);
        ASSERT_NE(wheels[1], nullptr);
        EXPECT_EQ(wheels[0]->NextWheel, wheels[1]);
        for (int w = 0; w < 2; ++w) {
            EXPECT_EQ(wheels[w]->RotationRamp, c.rotationWheel == w + 1 ? spot.GoboRotation.get() : nullptr) << w;
            EXPECT_EQ(wheels[w]->IndexChannel, c.indexWheel == w + 1 ? spot.GoboIndexing.get() : nullptr) << w;
        }
        // Every frame runs through the links without touching a destroyed device.
        for (int k = 0; k < 3; ++k) {
            // The type's wheel sits at offset 3, so at address 20 it reads channel 23. The bytes
            // 0, 80 and 160 change from frame to frame, which makes the updates do work and follow
            // the links.
            Set(23, std::uint8_t(80 * k));
            NextFrame();
            spot.UpdateSceneObject();
        }
    }
}

TEST_F(SpotTest, UnknownNamesGiveAnEmptyTypeAndTheOpenOutline)
{
    scene.AddGobo("Star", Triangle("Star", 0x0000FF));
    const struct {
        const char* gobo;
        bool own;
    } cases[] = {{"Nowhere", false}, {"", false}, {"star", true}};
    // The gobo was stored as "Star" and the last case asks for "star", so the lookup ignores case.
    // An unknown type name is not an error: the read succeeds and leaves an empty type under that
    // name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gobo);
        const auto bytes = SpotRecord("Never heard of", 1, kZoomDevice, c.gobo);
        CArchiveReader in(bytes);
        in.SetDocument(&scene);
        CSpot spot;
        ASSERT_TRUE(spot.SerializeSpot(in));
        ASSERT_NE(spot.Patch, nullptr);
        EXPECT_EQ(spot.Patch->Name, "Never heard of");
        EXPECT_EQ(spot.Patch->DeviceMask, 0u);
        EXPECT_NE(spot.ZoomChannel, nullptr); // its own device stays
        EXPECT_EQ(spot.Beam, nullptr);
        if (c.own) {
            ASSERT_NE(spot.OwnGoboOutline, nullptr);
            EXPECT_EQ(spot.GoboOutline, spot.OwnGoboOutline.get());
            // The first point may also carry flags such as the outline start, so they are masked
            // off before the colour is compared.
            EXPECT_EQ(spot.OwnGoboOutline->PointAt(0).Code & kOutlineColourBits, 0x0000FFu);
        } else {
            EXPECT_EQ(spot.OwnGoboOutline, nullptr);
            EXPECT_EQ(spot.GoboOutline, &OpenOutline());
        }
    }
}

TEST_F(SpotTest, MutatedSpotAndPatchRecordsNeverReadPastTheirBytes)
{
    // The seed is fixed, so a failing round comes back with the same bytes on the next run.
    std::mt19937 rng(77);
    scene.AddGobo("Star", Triangle("Star"));
    ReadPatch(scene, "Head", 0x17FB);
    const auto spotBytes = SpotRecord("Head", 30, 0x7FF7, "Star");
    CArchiveWriter patchOut;
    scene.Patches[0]->Serialize(patchOut);
    // These pointers refer to spotBytes and to the writer's own buffer, so both must stay alive
    // and unchanged for the whole loop.
    const std::vector<std::uint8_t>* sources[] = {&spotBytes, &patchOut.Bytes()};
    for (int round = 0; round < 400; ++round) {
        const bool isSpot = round % 2 == 0;
        const auto& source = *sources[isSpot ? 0 : 1];
        std::string text = stagora::test::MutateBytes(std::string(source.begin(), source.end()), rng);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        CArchiveReader in(bytes);
        in.SetDocument(&scene);
        if (isSpot) {
            CSpot spot;
            // A mutated record may still be accepted with odd channels or tables. Random bytes on
            // channels 1 to 64 over three frames then drive the loaded devices, so bad indices
            // show up in use as well as in reading.
            if (spot.SerializeSpot(in))
                for (int k = 0; k < 3; ++k) {
                    for (int c = 1; c <= 64; ++c)
                        Set(c, std::uint8_t(rng()));
                    NextFrame();
                    spot.UpdateSceneObject();
                    spot.FindBeamEnd({}, {0, 0, -1}, &scene);
                }
        } else {
            // A local patch keeps the damaged devices out of the "Head" entry that the spot rounds
            // bind to.
            CSpotPatch patch;
            if (patch.Serialize(in)) {
                CSpot spot;
                patch.ApplyToSpot(spot, 7);
                spot.UpdateSceneObject();
            }
        }
        // Holds for rejected records too: a failed read must also stop within the bytes it was
        // given.
        EXPECT_LE(in.Position(), bytes.size());
    }
}

} // namespace
} // namespace stagora::vis::test
