// The movement macro generator and its window's settings as a model: the
// tick's worked values, its limits and its send, the captions and the type
// change, the captures and restores, and the window's life.

#include "dmx/engine/ShowMemory.h"
#include "dmx/mltools/MovementMacro.h"
#include "support/CountingOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace stagora {
namespace {

// Drives the movement generator without a window or a running timer: a test places fixtures in the
// show memory, chooses a type, sets the sliders and calls the tick by hand. Each tick moves the
// angle counts on by the speed sliders, then writes pan and tilt levels to ExternalLayer around
// the centre held in PresetA, adds a preview point and sends. The later tests cover the settings
// around that tick: captions, captures, restores, loading and unloading. Member order matters,
// since gen is built on m and out and so must come after them. The primed list records the layers
// gen asks to have primed.
struct GenRig {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    test::CountingOutput out;
    Gener gen{m, out};
    std::vector<int> primed;

    GenRig()
    {
        gen.PrimeLayerWithLtp = [this](int layer) { primed.push_back(layer); };
    }
    // Fixture i with its pan and tilt channels, selected.
    void fixture(long i, long pan, long tilt, long mode, bool selected = true)
    {
        scanner& f = m.Fixtures[i];
        f.PanAdr = pan;
        f.TiltAdr = tilt;
        f.PanMode = mode;
        // Selected is a number in which -1 stands for true, so tests compare it with 0 or -1.
        f.Selected = selected ? -1 : 0;
        // The count follows the highest number given, so fixtures can be added in any order.
        m.FixtureCount = std::max(m.FixtureCount, i);
    }
    void sliders(int ap, int at, int speed, int tiltSpeed, int delay)
    {
        // Entry 0 is a filler that keeps the indexes equal to the slider numbers, which start at
        // 1.
        const int v[] = {0, ap, at, speed, tiltSpeed, delay};
        for (int n = 1; n <= 5; ++n)
            gen.HScroll1[std::size_t(n)].setValue(v[n]);
    }
};

// Speed 100 takes the count from 0 to 100, and count / 400 is the angle: 0.25 rad. The 8-bit pan
// is 128 + 100 cos 0.25 = 224.89, written as 225, and the tilt is 128 + 50 sin 0.25 = 140.37,
// written as 140.
TEST(MovementMacro, OneTickFromZeroGivesTheWorkedLevels)
{
    GenRig r;
    r.fixture(1, 10, 11, 11);  // 8-bit
    r.fixture(2, 20, 22, 1);   // 16-bit: fine channels 21 and 23
    r.m.PresetA[10] = r.m.PresetA[11] = 128;
    r.m.PresetA[20] = r.m.PresetA[22] = 128;
    r.m.CurrentFixture = 1;
    r.gen.Combo1.setListIndex(Gener::Ellipse);
    r.sliders(100, 50, 100, 0, 0);
    r.gen.MovementMacroTick();
    EXPECT_DOUBLE_EQ(r.gen.Ang, 100);
    EXPECT_EQ(r.m.ExternalLayer[10], 225);
    EXPECT_EQ(r.m.ExternalLayer[11], 140);
    // In 16 bits the centre is 128 * 256 = 32768 and the amplitude is multiplied by 127. Pan:
    // 32768 + 12700 cos 0.25 = 45073, which is 176 * 256 + 17. Tilt: 32768 + 6350 sin 0.25 =
    // 34339, which is 134 * 256 + 35.
    EXPECT_EQ(r.m.ExternalLayer[20], 176);
    EXPECT_EQ(r.m.ExternalLayer[21], 17);
    EXPECT_EQ(r.m.ExternalLayer[22], 134);
    EXPECT_EQ(r.m.ExternalLayer[23], 35);
    // The preview follows the fixture shown, and the white point sits on it.
    ASSERT_EQ(r.gen.preview.trail.size(), 1u);
    EXPECT_NEAR(r.gen.preview.trail[0].x, 224.89, 0.01);
    EXPECT_NEAR(r.gen.preview.trail[0].y, 140.37, 0.01);
    // The left edge lies 4 units before the trail's x of 224.89, which puts the middle of the
    // point on the trail.
    EXPECT_NEAR(r.gen.preview.shapeLeft, 220.89, 0.01);
    EXPECT_EQ(r.out.sends, 1);
    EXPECT_EQ(r.m.PresetA[10], 128) << "Preset A stays the centre";
}

TEST(MovementMacro, LevelsAreHeldInsideEachChannelsRange)
{
    const double pi = std::numbers::pi;
    // An expectFine of -1 marks an 8-bit case, where the fine channel is not checked.
    struct Case {
        const char* what;
        long mode;
        int coarse, fine, amplitude;
        double angle;
        int expectCoarse, expectFine;
    };
    // In the fifth case the centre is 255 * 256 + 220 = 65500 and the swing 127 * 127 = 16129. The
    // sum 81629 is 318 * 256 + 221, so the coarse level is held at 255 while the fine one keeps
    // the remainder, 221. Below zero both bytes become 0.
    const Case cases[] = {
        {"amplitude 0 writes the centre", 11, 90, 0, 0, 1.0, 90, -1},
        {"amplitude 0, 16-bit", 1, 90, 33, 0, 1.0, 90, 33},
        {"250 + 127 is held at 255", 11, 250, 0, 127, 0.0, 255, -1},
        {"10 - 127 is held at 0", 11, 10, 0, 127, pi, 0, -1},
        {"65500 + 16129: coarse 255, fine of the sum", 1, 255, 220, 127, 0.0, 255, 221},
        {"a negative sum gives 0 and 0", 1, 0, 0, 127, pi, 0, 0},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps levels written by the case before out of the checks.
        GenRig r;
        r.fixture(1, 100, 102, c.mode);
        r.m.PresetA[100] = c.coarse;
        r.m.PresetA[101] = c.fine;
        r.gen.Combo1.setListIndex(Gener::Ellipse);
        r.sliders(c.amplitude, 0, 0, 0, 0);
        // With the speed at 0 the tick adds nothing, so the count set here gives exactly the
        // case's angle: pi * 400 puts the cosine at -1, the far end of the pan.
        r.gen.Ang = c.angle * 400;
        r.gen.MovementMacroTick();
        EXPECT_EQ(r.m.ExternalLayer[100], c.expectCoarse) << c.what;
        if (c.expectFine >= 0) {
            EXPECT_EQ(r.m.ExternalLayer[101], c.expectFine) << c.what;
        }
    }
}

TEST(MovementMacro, FixturesWithoutPanAndTiltAreLeftAlone)
{
    GenRig r;
    r.fixture(1, 0, 0, 0);         // no pan: mode 0 counts as 16-bit
    r.fixture(2, 2048, 2047, 1);   // 16-bit whose fine pan channel would lie past 2048
    r.fixture(3, 5, 6, 11);
    r.m.PresetA[5] = 100;
    // A centre other than 0 makes an unwanted write to channel 2048 show up in the layer, which
    // starts at 0.
    r.m.PresetA[2048] = 100;
    r.gen.Combo1.setListIndex(Gener::Ellipse);
    r.sliders(50, 50, 0, 0, 0);
    r.gen.Ang = 200; // half a radian: pan and tilt both off centre
    r.gen.MovementMacroTick();
    EXPECT_EQ(r.m.ExternalLayer[0], 0);
    EXPECT_EQ(r.m.ExternalLayer[1], 0);
    // Tilt would fit here, with 2047 coarse and 2048 fine, yet it stays unwritten too: a pan that
    // does not fit leaves out the whole fixture.
    EXPECT_EQ(r.m.ExternalLayer[2047], 0);
    EXPECT_EQ(r.m.ExternalLayer[2048], 0);
    EXPECT_EQ(r.m.ExternalLayer[5], 144) << "the others still move: 100 + 50 cos 0.5";
}

TEST(MovementMacro, WithoutFixturesThePreviewMovesAndEveryTickSends)
{
    GenRig r;
    r.gen.Combo1.setListIndex(Gener::Ellipse);
    r.sliders(60, 60, 25, 0, 0);
    for (int t = 0; t < 5; ++t)
        r.gen.MovementMacroTick();
    EXPECT_EQ(r.out.sends, 5);
    ASSERT_EQ(r.gen.preview.trail.size(), 5u);
    EXPECT_NE(r.gen.preview.trail[0], r.gen.preview.trail[4]);
    // Nothing shown: the preview turns round the middle.
    EXPECT_NEAR(r.gen.preview.trail[3].x, 127 + 60 * std::cos(100 / 400.0), 1e-9);
}

// With no type chosen the tick still adds the speed, here 30, but stops short of the levels, the
// preview and the send.
TEST(MovementMacro, NoMacroOnlyAdvancesTheCount)
{
    GenRig r;
    r.fixture(1, 10, 11, 11);
    r.gen.HScroll1[3].setValue(30);
    r.gen.MovementMacroTick();
    EXPECT_DOUBLE_EQ(r.gen.Ang, 30);
    EXPECT_EQ(r.out.sends, 0);
    EXPECT_TRUE(r.gen.preview.trail.empty());
    EXPECT_EQ(r.m.ExternalLayer[10], 0);
}

TEST(MovementMacro, EllipseTwoIsCentredInTheMiddleWithItsOwnTiltCount)
{
    GenRig r;
    r.fixture(1, 10, 11, 11);
    // The centre of 30 is far from the middle, so the preview checks below can tell 127 from the
    // fixture's own position.
    r.m.PresetA[10] = r.m.PresetA[11] = 30;
    r.m.CurrentFixture = 1;
    ASSERT_EQ(r.gen.DisplayMacro, 0) << "\"Fixture\"";
    r.gen.Combo1.setListIndex(Gener::Ellipse2);
    r.sliders(40, 20, 100, 120, 0);
    r.gen.MovementMacroTick();
    // The tilt has a count of its own, fed by slider 4: 120 / 400 = 0.3 rad, while pan stands at
    // 100 / 400 = 0.25 rad.
    EXPECT_DOUBLE_EQ(r.gen.AngTilt, 120);
    ASSERT_EQ(r.gen.preview.trail.size(), 1u);
    EXPECT_NEAR(r.gen.preview.trail[0].x, 127 + 40 * std::cos(0.25), 1e-9);
    EXPECT_NEAR(r.gen.preview.trail[0].y, 127 + 20 * std::sin(0.3), 1e-9);
    EXPECT_EQ(r.m.ExternalLayer[11], 36) << "tilt at its own angle: 30 + 20 sin 0.3";
}

// The delay is multiplied by the fixture number, so fixture 1 is already shifted once. With the
// speed at 0 the tilts are 128 + 127 sin(i * 0.0086): 129.1, 130.2 and 131.3 for fixtures 1 to 3.
TEST(MovementMacro, TheDelayPutsEachFixtureALittleOverATurnAfterTheOneBefore)
{
    GenRig r;
    for (long i = 1; i <= 3; ++i) {
        r.fixture(i, 10 * i, 10 * i + 1, 11);
        r.m.PresetA[10 * i + 1] = 128;
    }
    r.gen.Combo1.setListIndex(Gener::Ellipse);
    r.sliders(0, 127, 0, 0, 127);
    r.gen.MovementMacroTick();
    // 127 units of 0.049542 rad: 6.2918 rad, 0.0086 rad past a turn per fixture number.
    EXPECT_EQ(r.m.ExternalLayer[11], 129);
    EXPECT_EQ(r.m.ExternalLayer[21], 130);
    EXPECT_EQ(r.m.ExternalLayer[31], 131);
}

TEST(MovementMacro, CountsRunDownUnderCcwAndRestartOnlyAtTheTop)
{
    GenRig r;
    r.gen.Combo1.setListIndex(Gener::Ellipse2);
    r.sliders(0, 0, 10, 20, 0);
    // Direction 1 is counter-clockwise: the speeds are subtracted, so three ticks of 10 and 20
    // give -30 and -60. The counts pass below zero without restarting.
    r.gen.DirectionClick(1);
    for (int t = 0; t < 3; ++t)
        r.gen.MovementMacroTick();
    EXPECT_DOUBLE_EQ(r.gen.Ang, -30);
    EXPECT_DOUBLE_EQ(r.gen.AngTilt, -60);
    EXPECT_TRUE(r.gen.Option1[1].value());
    EXPECT_FALSE(r.gen.Option1[0].value());

    r.gen.DirectionClick(0);
    // The two counts meet the limit of 2e14 separately. Adding 10 takes Ang to 2e14 + 5, past it,
    // so it restarts at 1; adding 20 takes AngTilt only to 2e14 - 5, so it goes on.
    r.gen.Ang = 2e14 - 5;
    r.gen.AngTilt = 2e14 - 25;
    r.gen.MovementMacroTick();
    EXPECT_DOUBLE_EQ(r.gen.Ang, 1);
    EXPECT_DOUBLE_EQ(r.gen.AngTilt, 2e14 - 5) << "not past the limit yet";
}

// With MmTimerEngine set the tick sends nothing itself. It leaves its request in StepSendCount,
// which stands at 4 after two ticks.
TEST(MovementMacro, UnderTheMultimediaEngineTheTickLeavesTheSendToTheStep)
{
    GenRig r;
    r.m.MmTimerEngine = 1;
    r.gen.Combo1.setListIndex(Gener::Ellipse);
    r.gen.MovementMacroTick();
    r.gen.MovementMacroTick();
    EXPECT_EQ(r.out.sends, 0);
    EXPECT_EQ(r.m.StepSendCount, 4);
}

TEST(MovementMacroWindow, TypesShowTheirSlidersAndCaptions)
{
    GenRig r;
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(r.gen.HScroll1Look[std::size_t(n)].visible()) << n;
    EXPECT_EQ(r.gen.Combo1.items(), (std::vector<std::string>{"No Macro", "Ellipse", "Ellipse 2"}));
    EXPECT_EQ(r.gen.Combo1.listIndex(), 0);

    r.gen.Combo1.setListIndex(Gener::Ellipse);
    // Indexed by slider number, with entry 0 unused. Ellipse has one speed for both axes, so
    // slider 4, the tilt speed, stays hidden.
    const bool shown[] = {false, true, true, true, false, true};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(r.gen.HScroll1Look[std::size_t(n)].visible(), shown[n]) << n;
        EXPECT_EQ(r.gen.Label1[std::size_t(n)].visible(), shown[n]) << n;
    }
    EXPECT_EQ(r.gen.Label1[1].caption(), "Pan Amplitude 0");
    EXPECT_EQ(r.gen.Label1[2].caption(), "Tilt Amplitude 0");
    EXPECT_EQ(r.gen.Label1[3].caption(), "Speed 0");
    EXPECT_EQ(r.gen.Label1[5].caption(), "Delay 0") << "every shown caption carries its value";
    r.gen.HScroll1[5].setValue(12);
    EXPECT_EQ(r.gen.Label1[5].caption(), "Delay 12");
    r.gen.HScroll1[3].setValue(64);
    EXPECT_EQ(r.gen.Label1[3].caption(), "Speed 64");

    r.gen.Combo1.setListIndex(Gener::Ellipse2);
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(r.gen.HScroll1Look[std::size_t(n)].visible()) << n;
    // Changing the type keeps the slider values and rewrites the captions: slider 3 still holds 64
    // but now drives pan alone.
    EXPECT_EQ(r.gen.Label1[3].caption(), "Pan Speed 64");
    EXPECT_EQ(r.gen.Label1[4].caption(), "Tilt Speed 0");
    EXPECT_EQ(r.gen.Label1[5].caption(), "Delay 12");
    EXPECT_TRUE(r.primed.empty());

    r.gen.Combo1.setListIndex(Gener::NoMacro);
    // Going back to "No Macro" primes layer 9 once. The change from one movement to another above
    // primed nothing.
    EXPECT_EQ(r.primed, std::vector<int>{9});
    for (int n = 1; n <= 5; ++n) {
        EXPECT_FALSE(r.gen.HScroll1Look[std::size_t(n)].visible()) << n;
        EXPECT_FALSE(r.gen.Label1[std::size_t(n)].visible()) << n;
    }
    // Choosing the type shown again runs nothing.
    const long clears = r.gen.preview.clears;
    r.gen.Combo1.setListIndex(Gener::NoMacro);
    EXPECT_EQ(r.primed.size(), 1u);
    EXPECT_EQ(r.gen.preview.clears, clears);
}

TEST(MovementMacroWindow, ClearingsStartTheTrailAgainWithTheCrossHair)
{
    GenRig r;
    r.gen.Combo1.setListIndex(Gener::Ellipse);
    r.gen.HScroll1[3].setValue(10);
    r.gen.MovementMacroTick();
    r.gen.MovementMacroTick();
    const long clears = r.gen.preview.clears;
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one list.
    for (auto clear : {+[](Gener& g) { g.ClearImageClick(); }, +[](Gener& g) { g.DisplayOptionClick(1); },
                       +[](Gener& g) { g.Activate(); }}) {
        // A tick before each clearing puts a point in the trail, so finding it empty afterwards
        // proves that the clearing worked.
        r.gen.MovementMacroTick();
        ASSERT_FALSE(r.gen.preview.trail.empty());
        clear(r.gen);
        EXPECT_TRUE(r.gen.preview.trail.empty());
        EXPECT_TRUE(r.gen.preview.crossHair);
    }
    EXPECT_EQ(r.gen.preview.clears, clears + 3);
    EXPECT_EQ(r.gen.DisplayMacro, 1);
    // A long run keeps a bounded tail and counts every point.
    for (std::size_t t = 0; t < MovementPreview::kTrailKept + 10; ++t)
        r.gen.MovementMacroTick();
    EXPECT_EQ(r.gen.preview.trail.size(), MovementPreview::kTrailKept);
    // The total restarts with each clearing: the five ticks made earlier in the test are not in
    // it.
    EXPECT_EQ(r.gen.preview.trailTotal, (long long)MovementPreview::kTrailKept + 10);
}

// A restore sets the sliders and the direction when the movement runs or has a type; otherwise it
// leaves them alone. The timer follows the run flag.
TEST(MovementMacroWindow, RestoresSetTheControlsAndTheTimer)
{
    struct Case {
        const char* what;
        int type;
        bool run;
        bool timer;
        int expectType;
    };
    const Case cases[] = {
        {"a movement with fixtures runs", 2, true, true, 2},
        {"a movement without fixtures stops, its type kept", 2, false, false, 1},
        {"no movement: stopped, \"No Macro\"", 0, false, false, 0},
    };
    for (const Case& c : cases) {
        GenRig r;
        // Starting from Ellipse, type 1, tells a kept type from a restored one: the stopped case
        // stays at 1 although type 2 was stored.
        r.gen.Combo1.setListIndex(Gener::Ellipse);
        r.gen.Timer1.Enabled = true;
        r.primed.clear();
        MovementSettings s;
        s.type = c.type;
        s.run = c.run;
        // The window has just directions 0 and 1; a stored 3 comes back as 1, with the second
        // option button on.
        s.direction = 3;
        for (int n = 1; n <= 5; ++n)
            s.sliders[std::size_t(n)] = 10 * n;
        r.gen.ShowMovementGenerator(s);
        EXPECT_EQ(r.gen.Timer1.Enabled, c.timer) << c.what;
        EXPECT_EQ(r.gen.Combo1.listIndex(), c.expectType) << c.what;
        const bool set = c.run || c.type > 0;
        EXPECT_EQ(r.gen.HScroll1[4].value(), set ? 40 : 0) << c.what;
        EXPECT_EQ(r.gen.Direction, set ? 1 : 0) << c.what;
        EXPECT_EQ(r.gen.Option1[1].value(), set) << c.what;
        // Layer 9 is primed just where the restore takes the list from Ellipse back to "No Macro".
        EXPECT_EQ(r.primed.size(), c.expectType == 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(r.m.Fixtures[0].Selected, 0) << c.what;
    }
    // A stored value outside a slider's range leaves the slider alone.
    GenRig r;
    r.gen.HScroll1[1].setValue(5);
    MovementSettings s;
    s.type = 1;
    s.run = true;
    // 300 is beyond the slider's range, so the slider keeps its 5, and the capture below reports
    // that 5 instead of the stored value.
    s.sliders[1] = 300;
    r.gen.ShowMovementGenerator(s);
    EXPECT_EQ(r.gen.HScroll1[1].value(), 5);
    const MovementSettings back = r.gen.Settings();
    EXPECT_EQ(back.type, 1);
    EXPECT_TRUE(back.run);
    EXPECT_EQ(back.sliders[1], 5);
}

TEST(MovementMacroWindow, OpeningLoadsAndClosingStopsTheMovement)
{
    GenRig r;
    r.m.CurrentFixture = 4;
    r.m.GroupMacroPending = 1;
    std::vector<bool> topmost;
    r.gen.SetTopmost = [&topmost](bool on) { topmost.push_back(on); };
    // Captures and restores do not load the window: nobody is selected.
    (void)r.gen.Settings();
    EXPECT_EQ(r.m.Fixtures[4].Selected, 0);

    // Set to 1 first, so that the 0 expected after loading shows that Load resets the direction.
    r.gen.DirectionClick(1);
    r.gen.Load();
    r.gen.Activate();
    EXPECT_TRUE(r.gen.Loaded());
    EXPECT_EQ(r.m.Fixtures[4].Selected, -1) << "the fixture shown";
    EXPECT_EQ(r.gen.Direction, 0) << "\"CW\" at load";
    // Load primes the layer although the list already stood at "No Macro", whereas choosing that
    // same entry by hand runs nothing.
    EXPECT_EQ(r.primed, std::vector<int>{9}) << "\"No Macro\" at load";
    EXPECT_TRUE(r.gen.Timer1.Enabled);
    EXPECT_EQ(r.m.GroupMacroPending, 0);
    EXPECT_EQ(topmost, std::vector<bool>{true});

    r.gen.Combo1.setListIndex(Gener::Ellipse);
    r.gen.HScroll1[1].setValue(50);
    r.gen.Moved(300, 600);
    r.gen.Unload();
    EXPECT_FALSE(r.gen.Timer1.Enabled);
    EXPECT_EQ(r.gen.Combo1.listIndex(), 0) << "a closed window holds no movement to record";
    EXPECT_EQ(r.gen.HScroll1[1].value(), 0);
    // Unload puts the type back to "No Macro" without priming: the one entry is still the one from
    // Load.
    EXPECT_EQ(r.primed.size(), 1u) << "the layer keeps its values";
    EXPECT_EQ(r.gen.Left(), 300);
    EXPECT_EQ(r.gen.Top(), 600);

    // A cue's movement started while the window was closed goes on when it opens.
    MovementSettings s;
    s.type = 2;
    s.run = true;
    s.sliders[3] = 9;
    r.gen.ShowMovementGenerator(s);
    // The first Load began with "No Macro", but here a movement is already running, so Load keeps
    // its type, sliders and timer.
    r.gen.Load();
    EXPECT_EQ(r.gen.Combo1.listIndex(), 2);
    EXPECT_EQ(r.gen.HScroll1[3].value(), 9);
    EXPECT_TRUE(r.gen.Timer1.Enabled);
}

} // namespace
} // namespace stagora
