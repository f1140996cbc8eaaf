// Fixture devices over the console's output: beam movement under its speed
// limit, colour mixing and scrollers in a chain, ramps, gobo wheels, their
// records, and the copies spots and dialogs make of them.
#include "DeviceTestSupport.h"

#include "visualiser/BeamDevice.h"
#include "visualiser/ColourDevices.h"
#include "visualiser/GoboDevice.h"
#include "visualiser/MultiRampDevice.h"

#include <cmath>
#include <numbers>

namespace stagora::vis::test {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(FrameClock, IntervalsSurviveTheWrapOfTheTickCount)
{
    // A new clock stands at 0, so the first Advance(1000) is itself an interval of 1000 ms.
    CFrameClock clock;
    clock.Advance(1000);
    EXPECT_EQ(clock.FrameInterval, 1000u);
    clock.Advance(0xFFFFFFF6u);
    // Unsigned subtraction carries the interval over the wrap. 0xFFFFFFF6 lies 10 ms before zero,
    // so reaching 10 makes 20 ms. Since works the same way: 0xFFFFFFFB lies 5 ms before zero,
    // which gives 15.
    clock.Advance(10);
    EXPECT_EQ(clock.FrameTime, 10u);
    EXPECT_EQ(clock.FrameInterval, 20u);
    EXPECT_EQ(clock.Since(0xFFFFFFFBu), 15u);
    // 24.8 days after boot: still a forward interval.
    CFrameClock late;
    // The top bit is set, so this interval would turn negative in a signed 32-bit number.
    late.Advance(0x80000010u);
    EXPECT_EQ(late.FrameInterval, 0x80000010u);
}

// --- Beam -----------------------------------------------------------------

class BeamTest : public DeviceTest {
protected:
    // Pan on channels 101 (fine) and 102 (coarse), tilt on 103 and 104.
    static CBeamDevice Beam(std::int32_t kind)
    {
        // The channels are first given as offsets 1 to 4, and SetAddress then adds the base, which
        // makes them 101 to 104. It has to come last: offsets assigned after it would stand as
        // plain channel numbers.
        CBeamDevice beam;
        beam.Kind = kind;
        beam.Speed = CBeamDevice::kOldRecordSpeed;
        beam.Pan.FirstChannel = 1;
        beam.Pan.SecondChannel = 2;
        beam.Tilt.FirstChannel = 3;
        beam.Tilt.SecondChannel = 4;
        beam.SetAddress(100);
        return beam;
    }
    // Advance takes an absolute time and not a step, so the step is added to the time the shared
    // clock already shows.
    static void Frame(std::uint32_t ms) { FrameClock().Advance(FrameClock().FrameTime + ms); }
    // The DMX value nearest angle 0 of the default -pi..pi span.
    static constexpr std::uint16_t kCentre = 32768;
};

TEST_F(BeamTest, DefaultsAndTheSpanOfItsChannels)
{
    CBeamDevice beam;
    EXPECT_STREQ(beam.Name(), "Default Beam device (mirror)");
    EXPECT_EQ(beam.Pan.Mode, 7);
    double low = 0, high = 0;
    beam.Tilt.GetScaledRange(low, high);
    EXPECT_DOUBLE_EQ(low, -kPi);
    EXPECT_DOUBLE_EQ(high, kPi);
}

TEST_F(BeamTest, AtRestItReportsNoChangeAndKeepsItsMatrices)
{
    CBeamDevice beam = Beam(1);
    // No 16-bit value gives exactly angle 0, because the middle of 0 to 65535 is 32767.5. The
    // value 32768 lies half a step above it, at about 0.00005 rad.
    Set16(101, 102, kCentre);
    Set16(103, 104, kCentre);
    CMatrix4 b, y;
    Frame(20);
    std::int32_t changed = 0;
    // The first frame settles the beam on its target and reports that. Had it still been
    // travelling, the frames in the loop below would report changes too.
    beam.UpdateBeam(changed, b, y);
    EXPECT_EQ(changed, 1);

    // The marks at m[5] and m[9] stand for matrices a caller kept from an earlier frame. Without a
    // change UpdateBeam writes to neither matrix, so a caller must hold on to the last ones it was
    // given.
    CMatrix4 keptB, keptY;
    keptB.m[5] = 7;
    keptY.m[9] = 8;
    b = keptB;
    y = keptY;
    for (int i = 0; i < 3; ++i) {
        Frame(20);
        // Cleared before each call, so that the value checked comes from this frame and not from
        // an earlier one.
        changed = 0;
        beam.UpdateBeam(changed, b, y);
        EXPECT_EQ(changed, 0);
    }
    EXPECT_EQ(std::memcmp(b.m, keptB.m, sizeof b.m), 0);
    EXPECT_EQ(std::memcmp(y.m, keptY.m, sizeof y.m), 0);
}

TEST_F(BeamTest, PanOneRadianAwayArrivesOnTheTenthTwentyMillisecondFrame)
{
    for (std::int32_t kind : {0, 2}) {
        SCOPED_TRACE(kind);
        CBeamDevice beam = Beam(kind);
        Set16(101, 102, kCentre);
        Set16(103, 104, kCentre);
        CMatrix4 b, y;
        std::int32_t changed = 0;
        // Settles the beam at the centre, so that the ten frames below start from a known angle.
        Frame(20);
        beam.UpdateBeam(changed, b, y);

        // 10430 steps of 2 pi / 65535: 0.99998 rad.
        Set16(101, 102, kCentre + 10430);
        // The default span lays 0 to 65535 over -pi to pi, so the target is the low end plus the
        // value times 2 pi / 65535.
        const double target = -kPi + (kCentre + 10430) * (2 * kPi / 65535);
        for (int frame = 1; frame <= 10; ++frame) {
            const double before = beam.PanAngle;
            Frame(20);
            changed = 0;
            beam.UpdateBeam(changed, b, y);
            EXPECT_EQ(changed, 1) << frame;
            // Nine full steps cover 0.9425 of the 0.99998 rad, which leaves 0.0575 for the tenth.
            // That shorter step is left out here and checked by the exact target after the loop:
            // the speed caps a step but never carries the beam past its target.
            if (frame < 10) {
                // Speed counts radians per millisecond: 0.005235987755982 x 20 ms =
                // 0.10471975511964 rad.
                EXPECT_NEAR(beam.PanAngle - before, 0.10471975511964, 1e-12) << frame;
                EXPECT_LT(beam.PanAngle, target) << frame;
            }
        }
        EXPECT_DOUBLE_EQ(beam.PanAngle, target);
        Frame(20);
        changed = 0;
        beam.UpdateBeam(changed, b, y);
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(BeamTest, MirrorTurnsOnlyTheBeamAndAHeadTurnsItsYoke)
{
    auto rotation = [](int axis, double angle) {
        CMatrix4 r;
        r.SetAxisRotation(axis, angle);
        return r;
    };
    auto product = [](std::initializer_list<CMatrix4> ms) {
        // The product is passed both as an operand and as the target, so Multiply has to cope with
        // writing over one of its own inputs.
        CMatrix4 out;
        out.SetIdentity();
        for (const auto& m : ms)
            out.Multiply(m, out);
        return out;
    };
    Set16(101, 102, 49152); // pan pi/2
    Set16(103, 104, 40960); // tilt pi/4
    for (std::int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        CBeamDevice beam = Beam(kind);
        // One radian per millisecond allows 20 rad in this frame, which puts pan and tilt on their
        // targets at once.
        beam.Speed = 1.0;
        CMatrix4 b, y;
        // A mark to show whether the yoke matrix gets written; kind 0 must leave it alone.
        y.m[0] = 42;
        std::int32_t changed = 0;
        Frame(20);
        beam.UpdateBeam(changed, b, y);
        // The 16-bit steps miss pi / 2 and pi / 4 by up to 0.00007 rad. The expected matrices are
        // built from the angles the beam really reached, so that they can be compared to within
        // 1e-12.
        const double pan = beam.PanAngle, tilt = beam.TiltAngle;
        EXPECT_NEAR(pan, kPi / 2, 1e-4);
        EXPECT_NEAR(tilt, kPi / 4, 1e-4);
        // In kind 0 the pan enters twice, about axis 1 before the tilt and about axis 2 after it,
        // behind a fixed quarter turn about axis 0. Kind 1 has pan and tilt alone, and its yoke
        // takes just the pan.
        const CMatrix4 expectB = kind == 0
            ? product({rotation(0, -1.5707963267946), rotation(1, pan), rotation(0, tilt), rotation(2, pan)})
            : product({rotation(1, pan), rotation(0, tilt)});
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(b.m[i], expectB.m[i], 1e-12) << i;
        if (kind == 0) {
            EXPECT_EQ(y.m[0], 42);
        } else {
            const CMatrix4 expectY = rotation(1, pan);
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(y.m[i], expectY.m[i], 1e-12) << i;
        }
    }
}

TEST_F(BeamTest, FirstFrameAfterLongUptimeStepsForwardWithEitherLimit)
{
    // With the interval taken as a signed number, 24.8 days of uptime made
    // the first frame's limit negative and the beam moved away from its target.
    for (bool speedChannel : {false, true}) {
        SCOPED_TRACE(speedChannel);
        // Each pass needs a clock that stands at 0. Advance takes an absolute time, so on the old
        // clock the second pass would see an interval of 0 and the beam could not move.
        FrameClock() = CFrameClock {};
        CBeamDevice beam = Beam(0);
        if (speedChannel) {
            beam.HasSpeedChannel = 1;
            // With a single breakpoint and nothing added along its segment, the ramp gives 2 rad/s
            // whatever byte its channel carries.
            beam.SpeedRamp.SetTable({10}, {{2.0, 0.0}});
            beam.SpeedRamp.FirstChannel = 50;
            beam.SpeedRamp.ForceChange();
        }
        // 65535 is the end of the span, pi. The interval of about 2.1 million seconds lets either
        // limit pass that distance many times over, so the beam arrives in this one frame.
        Set16(101, 102, 65535);
        FrameClock().Advance(0x80000010u);
        CMatrix4 b, y;
        std::int32_t changed = 0;
        beam.UpdateBeam(changed, b, y);
        EXPECT_DOUBLE_EQ(beam.PanAngle, kPi);
    }
}

TEST_F(BeamTest, SpeedChannelLimitsBySecondsSinceItsLastStep)
{
    CBeamDevice beam;
    beam.Pan.FirstChannel = 1;
    beam.Pan.SecondChannel = 2;
    beam.HasSpeedChannel = 1;
    beam.SpeedRamp.SetTable({10, 200}, {{1.0, 0.0}, {3.0, 0.0}});
    beam.SpeedRamp.FirstChannel = 5;
    beam.SetAddress(100); // the ramp moves with pan and tilt
    EXPECT_EQ(beam.SpeedRamp.FirstChannel, 105);
    Set(105, 200); // 3 rad/s
    Set16(101, 102, kCentre);
    // The clock wraps between the two steps: 40 ms pass.
    FrameClock().Advance(0xFFFFFFECu);
    CMatrix4 b, y;
    std::int32_t changed = 0;
    beam.UpdateBeam(changed, b, y);
    EXPECT_EQ(beam.LastTime, 0xFFFFFFECu);
    // The new target lies about pi away, much farther than one step, so the distance measured
    // below is the limit and not an early arrival.
    Set16(101, 102, 65535);
    const double start = beam.PanAngle;
    FrameClock().Advance(20);
    beam.UpdateBeam(changed, b, y);
    // The ramp gives radians per second, where Speed counts per millisecond, so the 40 ms enter as
    // 0.040 s and the step is 0.12 rad.
    EXPECT_NEAR(beam.PanAngle - start, 0.040 * 3.0, 1e-12);
    EXPECT_EQ(beam.LastTime, 20u);
    // A frame the beam was not asked about (holding) counts as well.
    FrameClock().Advance(40);
    // The clock's own interval is now just 20 ms, from 40 to 60. The beam counts from its LastTime
    // of 20 and still moves for 40 ms.
    FrameClock().Advance(60);
    const double before = beam.PanAngle;
    beam.UpdateBeam(changed, b, y);
    EXPECT_NEAR(beam.PanAngle - before, 0.040 * 3.0, 1e-12);
}

TEST_F(BeamTest, RecordsOfOldLayoutsTakeTheFixedSpeed)
{
    // These layouts store no speed, so it follows from version and kind: kind 1 in layout 1 gets a
    // quarter of the fixed speed, about 0.0013 rad per millisecond, and kind 2 gets all of it.
    const struct {
        std::uint16_t version;
        std::int32_t kind;
        double speed;
    } cases[] = {{0, 0, 0.005235987755982}, {1, 1, 0.005235987755982 / 4.0}, {1, 2, 0.005235987755982}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.kind);
        CArchiveWriter out;
        char name[40] = "Old beam";
        out.WriteBytes(name, 40);
        for (int channel = 0; channel < 2; ++channel) {
            out.WriteU16(0);
            out.WriteU16(0);
            out.WriteI32(7);
            // The second channel is stored before the first: the pan writes 2 and then 1, and
            // reads back with FirstChannel 1.
            out.WriteI16(std::int16_t(2 + 2 * channel));
            out.WriteI16(std::int16_t(1 + 2 * channel));
            out.WriteF64(0.5);
            out.WriteF64(-1.0);
        }
        out.WriteI32(c.kind);
        FakeScene scene(c.version);
        CArchiveReader in(out.Bytes());
        // The record carries no version of its own. The reader learns the layout from its
        // document, so the scene must be attached before Serialize.
        in.SetDocument(&scene);
        CBeamDevice beam;
        // Set beforehand to show that reading an old layout clears the flag rather than leaving
        // what the object held.
        beam.HasSpeedChannel = 1;
        ASSERT_TRUE(beam.Serialize(in));
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_STREQ(beam.Name(), "Old beam");
        EXPECT_EQ(beam.Pan.FirstChannel, 1);
        EXPECT_EQ(beam.Tilt.FirstChannel, 3);
        EXPECT_EQ(beam.Kind, c.kind);
        EXPECT_EQ(beam.Speed, c.speed);
        EXPECT_EQ(beam.HasSpeedChannel, 0);
    }
}

TEST_F(BeamTest, CurrentRecordsCarryTheSpeedRampAndReadBack)
{
    CBeamDevice beam;
    beam.SetName("Head");
    beam.Kind = 1;
    beam.Speed = 0.002;
    beam.HasSpeedChannel = 1;
    beam.SpeedRamp.SetTable({20, 120}, {{0.5, 1.0}, {2.0, 0.0}});
    FakeScene scene(2);
    CArchiveWriter out;
    out.SetDocument(&scene);
    // The sum comes to 204 bytes. A channel takes 28, and the 16 bytes after the ramp's name are
    // its channel words (12) and the breakpoint count (4).
    beam.Serialize(out);
    // name, two channels, ramp (name, table of two, two segments), kind, speed, flag
    EXPECT_EQ(out.Bytes().size(), 40u + 56u + (40u + 16u + 4u + 32u) + 4u + 8u + 4u);
    CArchiveReader in(out.Bytes());
    in.SetDocument(&scene);
    CBeamDevice back;
    ASSERT_TRUE(back.Serialize(in));
    EXPECT_EQ(back.Kind, 1);
    EXPECT_EQ(back.Speed, 0.002);
    EXPECT_EQ(back.HasSpeedChannel, 1);
    ASSERT_EQ(back.SpeedRamp.BreakpointCount(), 2);
    EXPECT_EQ((*back.SpeedRamp.Segments)[1].Base, 2.0);
}

// --- Colour ----------------------------------------------------------------

class ColourTest : public DeviceTest {
protected:
    // Red, green and blue on channels base, base + 1, base + 2.
    static CTriChromaDevice Mixer(std::uint16_t base)
    {
        CTriChromaDevice mixer;
        mixer.Red.FirstChannel = 0;
        mixer.Green.FirstChannel = 1;
        mixer.Blue.FirstChannel = 2;
        // A second channel of -1 stands for none, so each colour is read from a single byte.
        for (CScaledDmxChannel* c : {&mixer.Red, &mixer.Green, &mixer.Blue})
            c->SecondChannel = -1;
        mixer.SetAddress(base);
        return mixer;
    }
    static CScrollerDevice RedGreenBlue(std::uint16_t channel)
    {
        CScrollerDevice scroller;
        CColourFrame red, green, blue;
        Name(red.Name, "Red");
        // Colours keep red in the low byte and blue in the third, so 0x0000FF is red and 0xFF0000
        // is blue.
        red.Colour = 0x0000FF;
        green.Colour = 0x00FF00;
        blue.Colour = 0xFF0000;
        scroller.SetTable({10, 100, 200}, {red, green, blue});
        scroller.FirstChannel = std::int16_t(channel);
        // Without this, a channel that already carries its byte could pass for unchanged on the
        // first read, and the scroller would answer with a LastColour it never worked out.
        scroller.ForceChange();
        return scroller;
    }
};

TEST_F(ColourTest, MixerBytesBecomeAColourByTheFractionPath)
{
    const struct {
        std::uint8_t r, g, b;
        std::uint32_t colour;
    } cases[] = {
        {255, 128, 0, 0x0080FF},
        {0, 0, 255, 0xFF0000},
        {33, 0, 0, 32}, // 33 / 255 x 255 falls just short of 33
        {0, 0, 0, 0},
    };
    CTriChromaDevice mixer = Mixer(10);
    EXPECT_STREQ(mixer.Name(), "Default TriChroma Device");
    for (const auto& c : cases) {
        Set(10, c.r);
        Set(11, c.g);
        Set(12, c.b);
        std::int32_t changed = 0;
        EXPECT_EQ(mixer.GetColour(changed), c.colour) << int(c.r) << " " << int(c.g) << " " << int(c.b);
    }
    // A record's scale can put a fraction beyond any integer: that byte is 0.
    mixer.Red.Scale = 1e12;
    // Converting such a double, or a NaN, straight to an integer is undefined in C++, so the range
    // has to be tested before the cast.
    mixer.Green.Scale = -1e12;
    mixer.Blue.Scale = std::nan("");
    Set(10, 255);
    Set(11, 255);
    Set(12, 255);
    std::int32_t changed = 0;
    EXPECT_EQ(mixer.GetColour(changed), 0u);
}

TEST_F(ColourTest, AWhiteDeviceBehindLeavesTheColourAndOthersMultiply)
{
    CTriChromaDevice head = Mixer(10);
    CTriChromaDevice behind = Mixer(20);
    head.NextColour = &behind;
    Set(10, 255);
    Set(11, 128);
    Set(20, 255);
    Set(21, 255);
    Set(22, 255);
    std::int32_t changed = 0;
    // White is neutral because two bytes combine as ((a + 1) x (b + 1) - 1) / 256. Green 128 in
    // front of 255 gives 33023 / 256, which is cut to 128.
    EXPECT_EQ(head.GetColour(changed), 0x0080FFu);

    // Half red behind: ((255 + 1) x (128 + 1) - 1) / 256 = 128 of red.
    Set(20, 128);
    changed = 0;
    EXPECT_EQ(head.GetColour(changed), 0x008080u);
    EXPECT_EQ(changed, 1);
    // A change behind the head is a change of the chain.
    changed = 0;
    // No channel has moved since the last read, so the chain stays quiet. The lines after it move
    // a channel that belongs to the device behind alone.
    head.GetColour(changed);
    EXPECT_EQ(changed, 0);
    Set(21, 0);
    head.GetColour(changed);
    EXPECT_EQ(changed, 1);
}

TEST_F(ColourTest, ScrollerShowsFramesWholeNearTheirBreakpointsAndBlendsBetween)
{
    // A position counts breakpoints from 1 and adds the way to the next: byte 30 is 1 + 20 / 90 =
    // 1.222. The blend weighs the frames by that same fraction, not rescaled to the zone between
    // the fifths, so the colour jumps at its edge: 27 is still pure red, while 30 has already
    // dropped to 198.
    const struct {
        std::uint8_t dmx;
        std::uint32_t colour;
    } cases[] = {
        {0, 0x0000FF},   {10, 0x0000FF},  {27, 0x0000FF}, // 1.19: within a fifth of red
        {30, 0x0038C6},                                   // 1.222: 198 of red, 56 of green
        {55, 0x007F7F},                                   // 1.5: an even blend, truncated
        {91, 0x00FF00},                                   // 1.9
        {100, 0x00FF00}, {150, 0x7F7F00}, {200, 0xFF0000}, {255, 0xFF0000},
    };
    CScrollerDevice scroller = RedGreenBlue(5);
    EXPECT_STREQ(scroller.Name(), "Default Scroller Device");
    for (const auto& c : cases) {
        Set(5, c.dmx);
        std::int32_t changed = 0;
        EXPECT_EQ(scroller.GetColour(changed), c.colour) << int(c.dmx);
        // An unchanged read answers from LastColour, so it must hold the blend that was just
        // returned.
        EXPECT_EQ(scroller.LastColour, c.colour);
    }
}

TEST_F(ColourTest, ScrollerWithoutFramesIsWhiteAndUnchangedKeepsItsColour)
{
    // White leaves the product of a chain as it is, so a scroller without frames does not darken
    // the devices it is linked with.
    CScrollerDevice empty;
    empty.FirstChannel = 5;
    empty.ForceChange();
    std::int32_t changed = 0;
    EXPECT_EQ(empty.GetColour(changed), 0xFFFFFFu);

    CScrollerDevice scroller = RedGreenBlue(5);
    Set(5, 100);
    changed = 0;
    EXPECT_EQ(scroller.GetColour(changed), 0x00FF00u);
    changed = 0;
    EXPECT_EQ(scroller.GetColour(changed), 0x00FF00u);
    EXPECT_EQ(changed, 0);
}

TEST_F(ColourTest, RecordsReadFramesOfFortyFourBytes)
{
    // After the name come the channel words, with the second channel (-1) before the first (3),
    // then the count, then both breakpoints together, and the frames last. A frame is 40 bytes of
    // name and 4 of colour.
    CArchiveWriter out;
    char name[40] = "Wheel";
    out.WriteBytes(name, 40);
    out.WriteU16(0);
    out.WriteU16(0);
    out.WriteI32(2);
    out.WriteI16(-1);
    out.WriteI16(3);
    out.WriteI32(2);
    out.WriteU16(50);
    out.WriteU16(150);
    char frame[40] = "Amber";
    out.WriteBytes(frame, 40);
    out.WriteU32(0x0080FF);
    char frame2[40] = "Cyan";
    out.WriteBytes(frame2, 40);
    out.WriteU32(0xFFFF00);
    CArchiveReader in(out.Bytes());
    CScrollerDevice scroller;
    ASSERT_TRUE(scroller.Serialize(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_STREQ(scroller.Name(), "Wheel");
    ASSERT_EQ(scroller.BreakpointCount(), 2);
    EXPECT_STREQ((*scroller.Frames)[0].Name, "Amber");
    EXPECT_EQ((*scroller.Frames)[1].Colour, 0xFFFF00u);
    // 150 is the second breakpoint, so its frame shows whole, without a blend.
    Set(3, 150);
    std::int32_t changed = 0;
    EXPECT_EQ(scroller.GetColour(changed), 0xFFFF00u);

    // A frame cut short leaves no table.
    std::vector<std::uint8_t> cut(out.Bytes().begin(), out.Bytes().end() - 2);
    CArchiveReader shortIn(cut);
    CScrollerDevice damaged;
    // The cut falls in the last frame's colour, after the breakpoints and the first frame were
    // read whole. Those are dropped as well, so that the breakpoint count never promises frames
    // the table does not have.
    EXPECT_FALSE(damaged.Serialize(shortIn));
    EXPECT_EQ(damaged.BreakpointCount(), 0);
    EXPECT_FALSE(damaged.Frames);
}

// --- Ramps -----------------------------------------------------------------

TEST_F(DeviceTest, RampRunsAlongItsSegments)
{
    CMultiRampDevice ramp;
    EXPECT_STREQ(ramp.Name(), "Default Multi Ramp Device");
    EXPECT_EQ(ramp.Mode, 2);
    // A segment is a base and the amount added on the way to the next breakpoint: 55 lies halfway
    // from 10 to 100, so 1.0 + 0.5 x 2.0 = 2.0. Neighbours need not meet: the first segment runs
    // towards 3.0 and the second starts at 5.0. Below the first breakpoint the first base holds.
    ramp.SetTable({10, 100, 200}, {{1.0, 2.0}, {5.0, -1.0}, {7.0, 0.0}});
    ramp.FirstChannel = 8;
    ramp.ForceChange();
    const struct {
        std::uint8_t dmx;
        double value;
    } cases[] = {{5, 1.0}, {10, 1.0}, {55, 2.0}, {150, 4.5}, {200, 7.0}, {255, 7.0}};
    for (const auto& c : cases) {
        Set(8, c.dmx);
        double value = -1;
        std::int32_t changed = 0;
        ramp.GetValue(value, changed);
        EXPECT_DOUBLE_EQ(value, c.value) << int(c.dmx);
    }
    CMultiRampDevice empty;
    empty.ForceChange();
    double value = -1;
    std::int32_t changed = 0;
    // An empty ramp writes 0 and does not leave the caller's -1 in place.
    empty.GetValue(value, changed);
    EXPECT_EQ(value, 0.0);
}

// --- Gobo wheels -----------------------------------------------------------

class GoboWheelTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The colour is worked out from the number of gobos added so far, so the three differ. The
        // tests below tell by colour which gobo was drawn.
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            scene.AddGobo(name, Triangle(name, 0x000100u * std::uint32_t(scene.Added)));
    }
    // Without a name the slot is an open hole: Present is 0 and there is no gobo. Otherwise it
    // points to a gobo held by scene, so the slot must not be used after the scene is gone.
    CGoboSlot Slot(const char* gobo, std::uint32_t flags = 0)
    {
        CGoboSlot slot;
        slot.Flags = flags;
        slot.Present = gobo ? 1 : 0;
        slot.Gobo = gobo ? scene.FindGoboByName(gobo) : nullptr;
        return slot;
    }
    // Slots at breakpoints 10, 100, 200 on channel `channel`.
    CGoboDevice Wheel(int channel, std::vector<CGoboSlot> slots)
    {
        CGoboDevice wheel;
        std::vector<std::uint16_t> points {10, 100, 200};
        // Keeps one breakpoint for each slot. It is meant for up to three slots; a fourth would
        // get breakpoint 0, out of order behind 200.
        points.resize(slots.size());
        wheel.SetTable(points, std::move(slots));
        wheel.FirstChannel = std::int16_t(channel);
        wheel.ForceChange();
        return wheel;
    }
    // Code holds more than the colour, so the other bits are masked off. The outline must have a
    // point 0; callers check it for null or for its count first.
    static std::uint32_t ColourOf(const COutline* outline) { return outline->PointAt(0).Code & kOutlineColourBits; }

    FakeScene scene;
};

TEST_F(GoboWheelTest, SlotsByPosition)
{
    CGoboDevice wheel = Wheel(1, {Slot("Alpha"), Slot("Beta"), Slot("Gamma")});
    // Positions count from 1: the whole part less one is the slot, held between 0 and the last. So
    // 1.99 is still slot 0 and 2.0 is slot 1, while 0.0 and 4.0 fall back on the two ends.
    const struct {
        double position;
        std::int32_t slot;
    } cases[] = {{0.0, 0}, {0.99, 0}, {1.0, 0}, {1.99, 0}, {2.0, 1}, {3.0, 2}, {3.5, 2}, {4.0, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(wheel.SlotAt(c.position), c.slot) << c.position;

    // A wheel switches exactly at the breakpoint and does not blend: byte 199 still shows Beta,
    // where a scroller with the same breakpoints would already show its third frame.
    const struct {
        std::uint8_t dmx;
        const char* gobo;
    } shown[] = {{0, "Alpha"}, {9, "Alpha"}, {100, "Beta"}, {199, "Beta"}, {200, "Gamma"}, {255, "Gamma"}};
    for (const auto& s : shown) {
        Set(1, s.dmx);
        std::int32_t changed = 0;
        const COutline* outline = wheel.GetGoboOutline(changed);
        ASSERT_NE(outline, nullptr) << int(s.dmx);
        ASSERT_EQ(outline->GetCount(), 3);
        const std::uint32_t expected = scene.FindGoboByName(s.gobo)->Faces[0].FaceColour;
        EXPECT_EQ(ColourOf(outline), expected) << int(s.dmx);
    }
}

TEST_F(GoboWheelTest, ChangesAreReportedOnlyForAnotherGobo)
{
    CGoboDevice wheel = Wheel(1, {Slot(nullptr), Slot("Beta"), Slot("Gamma")});
    Set(1, 100);
    std::int32_t changed = 0;
    ASSERT_NE(wheel.GetGoboOutline(changed), nullptr);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(wheel.CurrentSlot, 1);

    // Another byte in the same slot: no change.
    Set(1, 150);
    changed = 0;
    EXPECT_NE(wheel.GetGoboOutline(changed), nullptr);
    EXPECT_EQ(changed, 0);

    // The open hole: none, then none again without a change.
    Set(1, 5);
    changed = 0;
    EXPECT_EQ(wheel.GetGoboOutline(changed), nullptr);
    EXPECT_EQ(changed, 1);
    // -1 means that no gobo is in the light, even though the wheel stands at slot 0. The position
    // alone can be had from SlotAt.
    EXPECT_EQ(wheel.CurrentSlot, -1);
    changed = 0;
    EXPECT_EQ(wheel.GetGoboOutline(changed), nullptr);
    EXPECT_EQ(changed, 0);

    // Back to a gobo; once shown, an unchanged wheel still answers with it.
    Set(1, 220);
    changed = 0;
    EXPECT_NE(wheel.GetGoboOutline(changed), nullptr);
    EXPECT_EQ(changed, 1);
    changed = 0;
    EXPECT_NE(wheel.GetGoboOutline(changed), nullptr);
    EXPECT_EQ(changed, 0);
}

TEST_F(GoboWheelTest, AnOpenSlotShowsTheSecondWheelsGobo)
{
    CGoboDevice first = Wheel(1, {Slot(nullptr), Slot("Alpha")});
    CGoboDevice second = Wheel(2, {Slot("Gamma"), Slot(nullptr)});
    first.NextWheel = &second;
    std::int32_t changed = 0;
    const COutline* outline = first.GetGoboOutline(changed);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(changed, 1);
    // The whole chain draws into the outline of its head, even when the gobo comes from the second
    // wheel. The pointer therefore belongs to first, and a later read of first may redraw what it
    // shows.
    EXPECT_EQ(outline, &first.Outline);
    ASSERT_EQ(outline->GetCount(), 3);
    EXPECT_EQ(ColourOf(outline), scene.FindGoboByName("Gamma")->Faces[0].FaceColour);

    // Both wheels show a gobo: the second draws first, into the same outline.
    Set(1, 100);
    changed = 0;
    outline = first.GetGoboOutline(changed);
    ASSERT_NE(outline, nullptr);
    // Points 0 to 2 are Gamma from the second wheel and points 3 to 5 are Alpha, which is why the
    // next check looks at point 3.
    ASSERT_EQ(outline->GetCount(), 6);
    EXPECT_EQ(outline->PointAt(3).Code & kOutlineColourBits, scene.FindGoboByName("Alpha")->Faces[0].FaceColour);

    // Only the second wheel moves to its open hole: still a change.
    Set(2, 100);
    changed = 0;
    outline = first.GetGoboOutline(changed);
    EXPECT_EQ(changed, 1);
    ASSERT_NE(outline, nullptr);
    // The outline is built anew on a change and not added to: of the six points, Alpha's three
    // remain.
    EXPECT_EQ(outline->GetCount(), 3);
}

TEST_F(GoboWheelTest, WheelWithoutSlotsShowsNoGobo)
{
    CGoboDevice wheel;
    wheel.FirstChannel = 1;
    wheel.ForceChange();
    EXPECT_EQ(wheel.SlotAt(0.0), -1);
    // Never a change, so the spot keeps its open outline; nothing is drawn.
    for (std::uint8_t dmx : {0, 255}) {
        Set(1, dmx);
        std::int32_t changed = 0;
        const COutline* outline = wheel.GetGoboOutline(changed);
        EXPECT_EQ(changed, 0);
        // Both answers are allowed, so a caller has to treat a null outline and an empty one
        // alike.
        EXPECT_TRUE(outline == nullptr || outline->GetCount() == 0);
        EXPECT_EQ(wheel.CurrentSlot, -1);
    }
}

TEST_F(GoboWheelTest, IndexedGobosTurnByTheIndexAndRotatingOnesByTheirSpeed)
{
    // The wheel gets an index channel and a rotation ramp below, and the flags of the slot in the
    // light decide which of them turns the gobo.
    CGoboDevice wheel = Wheel(1, {Slot("Alpha", kGoboIndexed), Slot("Beta", kGoboRotates), Slot("Gamma")});
    CScaledChannelDevice index;
    index.FirstChannel = 2;
    // Lays bytes 0 to 255 over angles 0 to pi, so 255 is the half turn used below.
    index.SetLinear(0.0, 0, kPi, 255);
    index.ForceChange();
    CMultiRampDevice speed;
    speed.SetTable({10}, {{0.5, 0.0}}); // half a radian per second
    speed.FirstChannel = 3;
    speed.ForceChange();
    wheel.IndexChannel = &index;
    wheel.RotationRamp = &speed;
    Set(3, 10);
    FrameClock().Advance(1000);

    // Slot 0, indexed by half a turn: the first point (0, -1) turns to (0, 1).
    Set(2, 255);
    std::int32_t changed = 0;
    const COutline* outline = wheel.GetGoboOutline(changed);
    ASSERT_NE(outline, nullptr);
    EXPECT_NEAR(outline->PointAt(0).X, 0.0, 1e-12);
    EXPECT_NEAR(outline->PointAt(0).Y, 1.0, 1e-12);
    // A new index is a change; an unchanged one is not, and the speed does
    // not turn an indexed gobo.
    changed = 0;
    EXPECT_FALSE(wheel.IsGoboChanged());
    Set(2, 0);
    // The index angle is worked into the points of the outline, so moving that channel alone is a
    // change although slot 0 stays in the light.
    EXPECT_TRUE(wheel.IsGoboChanged());

    // Slot 1 rotates: 2 s after the clock's start it has turned by 1 rad, and
    // every frame with time passing is a change.
    Set(1, 100);
    FrameClock().Advance(2000);
    changed = 0;
    outline = wheel.GetGoboOutline(changed);
    ASSERT_NE(outline, nullptr);
    EXPECT_DOUBLE_EQ(wheel.RotationAngle, 1.0);
    // Turning the point (0, -1) by an angle a gives (sin a, -cos a).
    EXPECT_NEAR(outline->PointAt(0).X, std::sin(1.0), 1e-12);
    EXPECT_NEAR(outline->PointAt(0).Y, -std::cos(1.0), 1e-12);
    EXPECT_FALSE(wheel.IsGoboChanged()); // no time has passed
    FrameClock().Advance(2500);
    changed = 0;
    wheel.GetGoboOutline(changed);
    EXPECT_EQ(changed, 1);
    // The 500 ms since the last drawing add 0.5 s x 0.5 rad/s = 0.25 to the 1.0 reached before.
    EXPECT_DOUBLE_EQ(wheel.RotationAngle, 1.25);

    // Slot 2 neither indexes nor rotates.
    Set(1, 200);
    wheel.GetGoboOutline(changed);
    FrameClock().Advance(4000);
    // Time has passed and the ramp is still attached, but a slot without the rotating flag takes
    // no notice of either.
    EXPECT_FALSE(wheel.IsGoboChanged());
}

TEST_F(GoboWheelTest, RecordsFindLibraryGobosByNameOrBringTheirOwn)
{
    // Writes the opening that both layouts share: name, channel words, slot count and breakpoints
    // at 10, 60 and 110. The slots that follow are where the layouts differ.
    auto head = [](CArchiveWriter& out, std::int32_t count) {
        char name[40] = "Wheel";
        out.WriteBytes(name, 40);
        out.WriteU16(0);
        out.WriteU16(0);
        out.WriteI32(2);
        out.WriteI16(-1);
        out.WriteI16(7);
        out.WriteI32(count);
        for (std::int32_t i = 0; i < count; ++i)
            out.WriteU16(std::uint16_t(10 + 50 * i));
    };
    {
        // Layout 1: flags, slot name, present word, gobo name.
        CArchiveWriter out;
        head(out, 3);
        const struct {
            std::uint32_t flags;
            const char* gobo;
        } slots[] = {{3, "beta"}, {1, "Missing"}, {0, ""}};
        // The present word is 1 for each slot, so it does not settle whether there is a gobo;
        // finding the name in the library does. Case does not count in that search: "beta" finds
        // "Beta".
        for (const auto& s : slots) {
            out.WriteU32(s.flags);
            char slotName[40] = "slot";
            out.WriteBytes(slotName, 40);
            out.WriteI32(1);
            out.WriteString(s.gobo);
        }
        FakeScene v1(1);
        v1.AddGobo("Beta", Triangle("Beta"));
        CArchiveReader in(out.Bytes());
        // The scene supplies both the layout version and the library that names are looked up in,
        // so it has to be attached before the wheel is read.
        in.SetDocument(&v1);
        CGoboDevice wheel;
        ASSERT_TRUE(wheel.Serialize(in));
        EXPECT_EQ(in.Remaining(), 0u);
        ASSERT_EQ(wheel.BreakpointCount(), 3);
        const auto& table = *wheel.Slots;
        EXPECT_EQ(table[0].Flags, 3u);
        EXPECT_EQ(table[0].Gobo, v1.FindGoboByName("Beta"));
        EXPECT_EQ(table[1].Gobo, nullptr);
        EXPECT_FALSE(table[1].HasGobo());
        EXPECT_EQ(table[2].Gobo, nullptr);
    }
    {
        // Layout 0: slot name, present word, the gobo itself; no flags.
        CArchiveWriter out;
        head(out, 3);
        const char* gobos[] = {"Star", "Alpha", "Star"};
        for (const char* g : gobos) {
            char slotName[40] = "slot";
            out.WriteBytes(slotName, 40);
            out.WriteI32(1);
            Triangle(g, 0x123456).Serialize(out);
        }
        FakeScene v0(0);
        v0.AddGobo("Alpha", Triangle("Alpha"));
        // Adding Alpha by hand raised the counter. Starting again from 0 makes it count just the
        // gobos that reading the record brings in.
        v0.Added = 0;
        CArchiveReader in(out.Bytes());
        in.SetDocument(&v0);
        CGoboDevice wheel;
        ASSERT_TRUE(wheel.Serialize(in));
        EXPECT_EQ(in.Remaining(), 0u);
        const auto& table = *wheel.Slots;
        EXPECT_EQ(v0.Added, 1); // Star joined once, Alpha was there
        EXPECT_EQ(v0.Library.Count(), 2);
        EXPECT_EQ(table[0].Gobo, v0.FindGoboByName("Star"));
        // The second Star in the record resolves to the gobo the first one brought in, so both
        // slots share one pointer.
        EXPECT_EQ(table[2].Gobo, table[0].Gobo);
        EXPECT_EQ(table[1].Gobo, v0.FindGoboByName("Alpha"));
        for (const auto& slot : table)
            EXPECT_EQ(slot.Flags, 0u);
        EXPECT_EQ(table[0].Gobo->Faces[0].FaceColour, 0x123456u);
    }
}

// --- Copies ----------------------------------------------------------------

TEST_F(ColourTest, MixerCopyOfAChainHeadKeepsTheLinkAndItsOwnChannels)
{
    CTriChromaDevice head = Mixer(10);
    CTriChromaDevice second = Mixer(20);
    head.NextColour = &second;
    // The link is a plain pointer, so copy and head have the same device behind them and second
    // must outlive both. The channels are held by value, which is why moving the copy's red leaves
    // the head on channel 10.
    CTriChromaDevice copy(head);
    EXPECT_EQ(copy.NextColour, &second);
    copy.Red.SetAddress(300, 0);
    EXPECT_EQ(copy.Red.FirstChannel, 300);
    EXPECT_EQ(head.Red.FirstChannel, 10);
    Set(300, 255);
    Set(22, 255); // blue behind, so red times blue is black
    std::int32_t changed = 0;
    // Red is 255 in front and 0 behind: (256 x 1 - 1) / 256 = 0. Blue is the other way round and
    // comes to 0 as well.
    EXPECT_EQ(copy.GetColour(changed), 0u);
    Set(20, 255);
    changed = 0;
    EXPECT_EQ(copy.GetColour(changed), 0x0000FFu);
    changed = 0;
    // The same second device now lets red through, but the head reads channel 10, which is still
    // 0.
    EXPECT_EQ(head.GetColour(changed), 0u);
}

TEST_F(DeviceTest, DestroyingABeamCopyLeavesTheSpeedTablesWhole)
{
    CBeamDevice beam;
    beam.HasSpeedChannel = 1;
    beam.SpeedRamp.SetTable({10, 100}, {{1.0, 0.0}, {2.0, 0.0}});
    // These two pointers hold a reference of their own, so the tables can still be compared and
    // counted after the copy has gone. The count taken below already includes them.
    const auto points = beam.SpeedRamp.Breakpoints;
    const auto segments = beam.SpeedRamp.Segments;
    const long before = segments.use_count();
    {
        CBeamDevice copy(beam);
        // Copying a ramp shares its tables and does not duplicate them; the copy adds one
        // reference and gives it back when it is destroyed.
        EXPECT_EQ(copy.SpeedRamp.Segments.get(), segments.get());
        EXPECT_EQ(copy.SpeedRamp.Breakpoints.get(), points.get());
        EXPECT_EQ(segments.use_count(), before + 1);
    }
    EXPECT_EQ(segments.use_count(), before);
    EXPECT_EQ(points.use_count(), before);
    ASSERT_EQ(beam.SpeedRamp.BreakpointCount(), 2);
    EXPECT_EQ((*beam.SpeedRamp.Segments)[1].Base, 2.0);
}

TEST_F(GoboWheelTest, CopiesReportAChangeOnTheirFirstReadAfterBeingPlaced)
{
    // Every kind, read to rest before it is copied and the copy placed at 0.
    Set(1, 77);
    // The channels carry the same byte, so a change reported by a copy is owed to its being placed
    // and not to a different level on another channel.
    Set(2, 77);
    Set(3, 77);
    Set(4, 77);
    CBeamDevice beam;
    beam.Pan.FirstChannel = 1;
    beam.Pan.SecondChannel = 2;
    beam.Tilt.FirstChannel = 3;
    beam.Tilt.SecondChannel = 4;
    CTriChromaDevice mixer;
    mixer.Red.FirstChannel = 1;
    mixer.Green.FirstChannel = 2;
    mixer.Blue.FirstChannel = 3;
    CScrollerDevice scroller;
    scroller.SetTable({10}, {CColourFrame {}});
    scroller.FirstChannel = 1;
    CMultiRampDevice ramp;
    ramp.SetTable({10}, {{1.0, 0.0}});
    ramp.FirstChannel = 1;
    CGoboDevice wheel = Wheel(1, {Slot("Alpha")});
    CScaledChannelDevice zoom;
    zoom.FirstChannel = 1;

    // Reads the source twice (the second read must find nothing new), then
    // copies and places the copy: what its first read reports.
    auto restThenCopy = [](const char* kind, auto& source, auto read, auto place) {
        SCOPED_TRACE(kind);
        read(source);
        // A failing ASSERT returns from this lambda alone. The remaining kinds still run, and
        // SCOPED_TRACE names the one that failed.
        ASSERT_EQ(read(source), 0);
        // The copy is taken once the source is at rest, so it could inherit a state that says
        // nothing is new. Placing it has to clear that, or a spot would never get its first value
        // from the copy.
        auto copy(source);
        place(copy);
        EXPECT_EQ(read(copy), 1);
    };
    auto colour = [](auto& d) {
        std::int32_t f = 0;
        d.GetColour(f);
        return f;
    };
    // Devices with a single channel take a second argument here, while the beam and the mixer take
    // just a base for their several channels.
    auto placeAt0 = [](auto& d) { d.SetAddress(0, 1); };
    auto placeDevice = [](auto& d) { d.SetAddress(0); };
    restThenCopy("beam", beam,
                 [](CBeamDevice& d) {
                     std::int32_t f = 0;
                     CMatrix4 b, y;
                     d.UpdateBeam(f, b, y);
                     return f;
                 },
                 placeDevice);
    restThenCopy("mixer", mixer, colour, placeDevice);
    restThenCopy("scroller", scroller, colour, placeAt0);
    restThenCopy("ramp", ramp,
                 [](CMultiRampDevice& d) {
                     std::int32_t f = 0;
                     double v;
                     d.GetValue(v, f);
                     return f;
                 },
                 placeAt0);
    restThenCopy("gobo wheel", wheel,
                 [](CGoboDevice& d) {
                     std::int32_t f = 0;
                     d.GetGoboOutline(f);
                     return f;
                 },
                 placeAt0);
    restThenCopy("zoom", zoom,
                 [](CScaledChannelDevice& d) {
                     std::int32_t f = 0;
                     d.ReadScaled(f);
                     return f;
                 },
                 placeAt0);
}

TEST_F(GoboWheelTest, WheelCopiesTakeTheChannelAndSlotsOnly)
{
    CGoboDevice wheel = Wheel(1, {Slot("Alpha", kGoboRotates)});
    CGoboDevice second;
    CMultiRampDevice ramp;
    CScaledChannelDevice index;
    // The links and the mode are set away from their defaults, so that the checks below can tell
    // what was copied from what was started afresh.
    wheel.NextWheel = &second;
    wheel.RotationRamp = &ramp;
    wheel.IndexChannel = &index;
    wheel.Mode = 3;
    FrameClock().Advance(500);
    std::int32_t changed = 0;
    wheel.GetGoboOutline(changed);
    // The source must have drawn something, otherwise the empty outline of the copy would prove
    // nothing.
    ASSERT_GT(wheel.Outline.GetCount(), 0);
    wheel.OpenShown = 1;

    // Slots and breakpoints are shared with the source, but the next wheel, the ramp and the index
    // channel are not carried over. Whoever copies a wheel has to link these again, or the copy
    // shows its own gobos unturned.
    CGoboDevice copy(wheel);
    EXPECT_STREQ(copy.Name(), "");
    EXPECT_EQ(copy.Mode, 3);
    EXPECT_EQ(copy.FirstChannel, 1);
    EXPECT_EQ(copy.Slots.get(), wheel.Slots.get());
    EXPECT_EQ(copy.Breakpoints.get(), wheel.Breakpoints.get());
    EXPECT_EQ(copy.Outline.GetCount(), 0);
    EXPECT_EQ(copy.RotationAngle, 0.0);
    EXPECT_EQ(copy.LastTime, 0u);
    EXPECT_EQ(copy.NextWheel, nullptr);
    EXPECT_EQ(copy.RotationRamp, nullptr);
    EXPECT_EQ(copy.IndexChannel, nullptr);
    EXPECT_EQ(copy.OpenShown, 0);
    // With no current slot and an empty outline the copy has shown nothing yet, so its first read
    // must draw for itself.
    EXPECT_EQ(copy.CurrentSlot, -1);

    CScrollerDevice scroller;
    CScrollerDevice next;
    scroller.NextColour = &next;
    scroller.SetName("Scroll");
    scroller.LastColour = 0x123456;
    CScrollerDevice scrollerCopy(scroller);
    EXPECT_STREQ(scrollerCopy.Name(), "Scroll");
    // A scroller differs from a wheel here: its copy keeps the name and the link to the next
    // colour device. The remembered colour is dropped, so it has to be worked out anew.
    EXPECT_EQ(scrollerCopy.NextColour, &next);
    EXPECT_EQ(scrollerCopy.LastColour, 0u);
}

} // namespace
} // namespace stagora::vis::test
