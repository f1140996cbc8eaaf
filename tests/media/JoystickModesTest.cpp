// The joystick poll: its modes, the once-per-press buttons, the faders it
// writes, the command JOY, the check and the start of the poll.

#include "JoystickRig.h"
#include "support/FuzzText.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

namespace stagora {
namespace {

using test::JoyRig;
using test::kCentre;
using Actions = std::vector<std::string>;

struct Step {
    std::uint32_t m1 = 0, m2 = 0;
    std::array<std::uint32_t, 4> axes{kCentre, kCentre, kCentre, kCentre}; // X1, Y1, X2, Y2
    Actions expected;
};
struct ModeCase {
    const char* name;
    int mode;
    std::vector<Step> steps;
    std::function<void(ShowMemory&)> setup = {};
};

// Buttons of joystick 1 (and 2), the sticks centred.
Step B(std::uint32_t m1, Actions expected = {}, std::uint32_t m2 = 0)
{
    Step s;
    s.m1 = m1;
    s.m2 = m2;
    s.expected = std::move(expected);
    return s;
}
// Axis a (0 X1, 1 Y1, 2 X2, 3 Y2) at v, the others centred.
Step X(int a, std::uint32_t v, Actions expected = {}, std::uint32_t m1 = 0, std::uint32_t m2 = 0)
{
    Step s = B(m1, std::move(expected), m2);
    s.axes[std::size_t(a)] = v;
    return s;
}

const std::string On1 = "CHASERCMD Chaser1 On";

TEST(JoystickModes, ButtonsAndAxesPerMode)
{
    const std::vector<ModeCase> cases = {
        {"GO held at the first poll fires only after a release; a second button released while GO is held "
         "gives a second GO",
         1,
         {B(1), B(1), B(0), B(1, {"GO"}), B(1), B(3),
          B(1, {"GO"})}},
        {"a GO button up at the first poll is armed by it", 1, {B(0), B(1, {"GO"})}},
        {"mode 5: GO on joystick 2", 5, {B(0, {}, 0), B(0, {"GO"}, 1), B(1, {}, 1)}},
        {"mode 6: 1, then 2 while 1 is held, fire both; releasing 2 alone clears nothing",
         6,
         {B(1, {"CUE 1"}), B(3, {"CUE 2"}), B(1), B(3), B(0),
          B(3, {"CUE 1", "CUE 2"}), B(0, {"CUE 3"}, 1),
          B(0, {"CUE 4"}, 2), B(0, {}, 4)}},
        {"mode 12: the panel's buttons 1..4", 12,
         {B(1, {"RUN PANEL 1"}), B(3, {"RUN PANEL 2"}),
          B(0, {"RUN PANEL 4"}, 2)}},
        {"mode 16: buttons as mode 6", 16, {B(2, {"CUE 2"}), B(3, {"CUE 1"})}},
        {"mode 7: an axis at exactly 10000 neither presses nor releases",
         7,
         {X(0, 9999, {"CUE 5"}), X(0, 10000), X(0, 9999),
          X(0, 10001), X(0, 9999, {"CUE 5"}),
          X(3, 0, {"CUE 8"})}},
        {"mode 13: axis buttons run the panel's buttons 5..8", 13, {X(2, 0, {"RUN PANEL 7"})}},
        {"mode 8: chasers on at every poll, mask 3 nothing",
         8,
         {B(1, {On1}), B(1, {On1}), B(3),
          B(0, {"CHASERCMD Chaser4 On"}, 2)}},
        {"mode 9: an axis below 10000 at every poll; 10000 is released",
         9,
         {X(0, 9999, {"CHASERCMD Chaser5 On"}),
          X(0, 9999, {"CHASERCMD Chaser5 On"}), X(0, 10000)}},
        {"mode 10: button 1 held sends Chaser1 On at every poll and stops chaser 2 once",
         10,
         {B(1, {"CHASERCMD Chaser2 Off", On1}), B(1, {On1}),
          B(0, {"CHASERCMD Chaser1 Off"}), B(0)},
         [](ShowMemory& m) { m.ChaserRunning[2] = -1; }},
        {"mode 11: an axis at 10000 counts as released",
         11,
         {X(0, 10000, {"CHASERCMD Chaser5 Off"}), X(0, 10000),
          X(0, 9999, {"CHASERCMD Chaser5 On"})},
         [](ShowMemory& m) { m.ChaserRunning[5] = -1; }},
        {"mode 15: mask 3 does nothing and keeps the arm",
         15,
         {B(0), B(3), B(1, {"GO"}), B(3), B(1), B(0),
          B(1, {"GO"})}},
        {"mode 17: a toggle once per press", 17,
         {B(1, {"CHASERCMD Chaser1 Tog"}), B(1), B(0),
          B(1, {"CHASERCMD Chaser1 Tog"}), B(0, {"CHASERCMD Chaser4 Tog"}, 2)}},
        {"mode 18: axis buttons toggle chasers 5..8", 18,
         {X(1, 0, {"CHASERCMD Chaser6 Tog"}), X(1, 0)}},
        {"mode 23: each mask starts its cue again after 0 or 64",
         23,
         {B(65, {"CUE 1"}), B(65), B(64), B(65, {"CUE 1"}),
          B(66, {"CUE 2"}), B(68, {"CUE 3"}), B(72, {"CUE 4"}),
          B(16, {"CUE 7"}), B(16), B(0), B(16, {"CUE 7"}),
          X(0, 0, {"CUE 5"})}},
        {"modes above 23 do nothing", 24, {X(0, 0, {}, 1, 1)}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        JoyRig rig(c.mode);
        if (c.setup)
            c.setup(*rig.mem);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            rig.stick(0).x = s.axes[0];
            rig.stick(0).y = s.axes[1];
            rig.stick(1).x = s.axes[2];
            rig.stick(1).y = s.axes[3];
            EXPECT_EQ(rig.poll(s.m1, s.m2), s.expected) << "step " << i;
        }
    }
}

// A joystick that does not answer reads nothing: no presses from its axes,
// no calibration, no fader from it.
TEST(JoystickModes, ASilentJoystickGivesNothing)
{
    JoyRig seven(7, 1);
    EXPECT_EQ(seven.poll(0), Actions{});
    EXPECT_EQ(seven.poll(0), Actions{});
    EXPECT_EQ(seven.joy.JoystickCalibration[6], JoystickInput::kLowerReset);
    EXPECT_EQ(seven.joy.JoystickCalibration[7], JoystickInput::kLowerReset);

    JoyRig one(1, 1);
    one.stick(0).x = 1500; // crossfader at 0
    one.poll(0);
    EXPECT_EQ(one.desk.groups[1]->value(), 255);
    EXPECT_EQ(one.desk.groups[2]->value(), 255);
    EXPECT_EQ(one.desk.crossfader.value(), 0);

    // Without joystick 1 the relative drive moves nothing.
    JoyRig drive(3, 0);
    drive.showFixture(11, 1, 2);
    drive.slider(1, 100);
    drive.poll();
    EXPECT_EQ(drive.sliderWrites, 0);
    EXPECT_EQ(drive.redraws, 0);
}

TEST(JoystickModes, FadersFollowTheCalibratedAxes)
{
    JoyRig rig(1);
    int crossfaderChanges = 0;
    rig.desk.crossfader.onChange = [&](int) { ++crossfaderChanges; };
    auto axes = [&](std::uint32_t x1, std::uint32_t y1, std::uint32_t x2, std::uint32_t y2) {
        rig.stick(0).x = x1;
        rig.stick(0).y = y1;
        rig.stick(1).x = x2;
        rig.stick(1).y = y2;
    };
    // Reset limits 1500..50000: the lower limit reads 0, the upper the full value.
    axes(1500, 50000, 50000, 1500);
    rig.poll(0, 0);
    EXPECT_EQ(rig.desk.crossfader.value(), 0);
    EXPECT_EQ(rig.desk.master.value(), 100);
    EXPECT_EQ(rig.desk.groups[1]->value(), 255);
    EXPECT_EQ(rig.desk.groups[2]->value(), 0);
    // Halfway (24250 of 48500) is 50 % and 127.5 of 255, cut to 127.
    axes(25750, 25750, 25750, 25750);
    rig.poll(0, 0);
    EXPECT_EQ(rig.desk.crossfader.value(), 50);
    EXPECT_EQ(rig.desk.groups[1]->value(), 127);
    // Above 55000 the upper limit follows 5000 below the largest value seen:
    // 60000 sets it to 55000, so 55000 reads full and 28249 just under half.
    axes(60000, 60000, 60000, 60000);
    rig.poll(0, 0);
    EXPECT_EQ(rig.joy.JoystickCalibration[0], 55000);
    EXPECT_EQ(rig.desk.crossfader.value(), 100);
    EXPECT_EQ(rig.desk.groups[1]->value(), 255);
    axes(28249, 55000, 28249, 28249);
    rig.poll(0, 0);
    EXPECT_EQ(rig.desk.crossfader.value(), 49);
    EXPECT_EQ(rig.desk.master.value(), 100);
    EXPECT_EQ(rig.desk.groups[1]->value(), 127);
    // A resting controller writes nothing.
    crossfaderChanges = 0;
    rig.poll(0, 0);
    EXPECT_EQ(crossfaderChanges, 0);
    // Joystick 2's button 1 holds group 1 at full whatever X2 reads.
    axes(28249, 55000, 55000, 28249);
    for (int i = 0; i < 2; ++i) {
        rig.poll(0, 1);
        EXPECT_EQ(rig.desk.groups[1]->value(), 0);
    }
    // While a crossfade runs the crossfader stays where the fade put it.
    rig.mem->CrossfadeState = 0;
    axes(1500, 1500, 1500, 1500);
    rig.poll(0, 0);
    EXPECT_EQ(rig.desk.crossfader.value(), 49);
    EXPECT_EQ(rig.desk.master.value(), 0);

    // Mode 16: group faders 1..4 follow X1, Y1, X2, Y2.
    JoyRig groups(16);
    groups.stick(0).x = 1500;
    groups.stick(0).y = 50000;
    groups.stick(1).x = 25750;
    groups.stick(1).y = 1500;
    groups.poll(0, 0);
    EXPECT_EQ(groups.desk.groups[1]->value(), 0);
    EXPECT_EQ(groups.desk.groups[2]->value(), 255);
    EXPECT_EQ(groups.desk.groups[3]->value(), 127);
    EXPECT_EQ(groups.desk.groups[4]->value(), 0);
}

TEST(JoystickModes, AllDevicesModes)
{
    // Mode 14: button 8 of the sixteenth device is cue 128, once per press.
    JoyRig keypods(14, 16);
    keypods.stick(15).buttons = 128;
    keypods.stick(0).buttons = 1;
    EXPECT_EQ(keypods.poll(), (Actions{"CUE 1", "CUE 128"}));
    EXPECT_EQ(keypods.poll(), Actions{});
    keypods.stick(15).buttons = 0;
    keypods.poll();
    keypods.stick(15).buttons = 128;
    EXPECT_EQ(keypods.poll(), Actions{"CUE 128"});
    // A device that does not answer ends the poll there.
    keypods.sticks.devices[1].reset();
    keypods.stick(2).buttons = 1;
    keypods.stick(0).buttons = 2;
    EXPECT_EQ(keypods.poll(), Actions{"CUE 2"});

    // Mode 21: every button of every device is GO, once per press.
    JoyRig go(21, 16);
    go.stick(15).buttons = 128;
    EXPECT_EQ(go.poll(), Actions{"GO"});
    EXPECT_EQ(go.poll(), Actions{});

    // Mode 19: buttons 1, 2 and the X, Y axes of device d are cues 4d+1..4d+4.
    JoyRig cables(19, 2);
    cables.stick(1).buttons = 2;
    cables.stick(1).y = 0;
    cables.stick(0).x = 10000;
    EXPECT_EQ(cables.poll(), (Actions{"CUE 6", "CUE 8"}));
    EXPECT_EQ(cables.poll(), Actions{});
    cables.stick(0).x = 9999;
    EXPECT_EQ(cables.poll(), Actions{"CUE 3"});
}

TEST(JoystickModes, Mode20SumsTheButtonsIntoACue)
{
    JoyRig rig(20, 2);
    rig.stick(0).buttons = 4;
    EXPECT_EQ(rig.poll(), Actions{"CUE 4"});
    EXPECT_EQ(rig.status.text(1), "Device N. 1, Button N. 3,  Cue:  4");
    rig.stick(0).buttons = 0;
    rig.stick(1).buttons = 3;
    EXPECT_EQ(rig.poll(), Actions{"CUE 203"});
    EXPECT_EQ(rig.poll(), Actions{});
    EXPECT_EQ(rig.mem->InputLastValues[1], 203);
    rig.stick(1).buttons = 0;
    EXPECT_EQ(rig.poll(), Actions{"CUE 0"});
    EXPECT_EQ(rig.poll(), Actions{});
    EXPECT_EQ(rig.status.text(1), "Button N. Cue:  0");
}

struct BackStepRig : JoyRig {
    explicit BackStepRig(int mode) : JoyRig(mode)
    {
        mem->ChannelCount = 512;
        mem->CueCount = 3;
        const char* texts[] = {"", "One", "NOLIGHT two", "Three"};
        for (int k = 1; k <= 3; ++k) {
            mem->CueNumbers[k] = k;
            mem->CueTexts[k] = texts[k];
            mem->CueLevels(1, k) = Long(10 * k);
        }
        cues.RefreshCueLists();
        cues.PutListedCuesOnStage();
        mem->CurrentCue = 3;
        mem->PresetA[1] = 99;
        desk.mixes = 0;
    }
};

TEST(JoystickModes, BackStepOncePerPress)
{
    // Mode 15: the back button; a NOLIGHT cue is stepped to without its light.
    BackStepRig rig(15);
    rig.poll(0);
    rig.poll(2);
    EXPECT_EQ(rig.mem->CurrentCue, 2);
    EXPECT_EQ(rig.mem->PresetA[1], 99);
    EXPECT_EQ(rig.desk.mixes, 0);
    EXPECT_EQ(rig.cues.Combo1().selected, 1);
    EXPECT_EQ(rig.cues.Combo2().selected, 2);
    rig.poll(2);
    EXPECT_EQ(rig.mem->CurrentCue, 2);
    rig.poll(0);
    rig.poll(2);
    EXPECT_EQ(rig.mem->CurrentCue, 1);
    EXPECT_EQ(rig.mem->PresetA[1], 10);
    EXPECT_EQ(rig.desk.mixes, 1);

    // Mode 2's back step loads even a NOLIGHT cue and never mixes; its arm is its own.
    BackStepRig two(2);
    two.poll(2);
    EXPECT_EQ(two.mem->CurrentCue, 3);
    two.poll(0);
    two.poll(2);
    EXPECT_EQ(two.mem->CurrentCue, 2);
    EXPECT_EQ(two.mem->PresetA[1], 20);
    EXPECT_EQ(two.desk.mixes, 0);

    // Mode 22: button 2 of any device steps back once per press, not at every poll.
    BackStepRig any(22);
    any.poll(0);
    any.poll(2);
    any.poll(2);
    any.poll(2);
    EXPECT_EQ(any.mem->CurrentCue, 2);
    any.poll(0);
    any.poll(2);
    EXPECT_EQ(any.mem->CurrentCue, 1);
    // Button 1 of the second device is GO once, though the first device is idle.
    EXPECT_EQ(any.poll(0, 1), Actions{});
    any.poll(0, 0);
    EXPECT_EQ(any.poll(0, 1), Actions{"GO"});
    EXPECT_EQ(any.poll(0, 1), Actions{});
}

TEST(JoystickModes, CommandCheckAndStart)
{
    JoyRig rig;
    struct Joy {
        const char* line;
        int mode;
        bool enabled;
    };
    for (const Joy& j : {Joy{"JOY 4", 4, true}, Joy{"JOY 0", 0, false}, Joy{"  joy 7.6 ", 8, true},
                         Joy{"JOY -3", -3, false}, Joy{"JOY", 0, false}, Joy{"JOY 25", 25, true}}) {
        SCOPED_TRACE(j.line);
        rig.mem->CommandLine = j.line;
        rig.joy.RunJoystickCommand();
        EXPECT_EQ(rig.mem->JoystickMode, j.mode);
        EXPECT_EQ(rig.timer2.Enabled, j.enabled);
        if (j.enabled) {
            EXPECT_EQ(rig.timer2.Interval, 50);
        }
    }
    // JOY 25 polls and calibrates with no effect.
    rig.stick(0).x = 65535;
    rig.stick(0).buttons = 1;
    EXPECT_EQ(rig.poll(), Actions{});
    EXPECT_EQ(rig.joy.JoystickCalibration[0], 60535);
    // JOY keeps the calibration; the check resets it.
    rig.mem->CommandLine = "JOY 1";
    rig.joy.RunJoystickCommand();
    EXPECT_EQ(rig.joy.JoystickCalibration[0], 60535);
    rig.timer2.Enabled = false;
    rig.joy.calibrasliders2();
    EXPECT_EQ(rig.joy.JoystickCalibration[0], 50000);
    EXPECT_EQ(rig.timer2.Interval, 50);
    EXPECT_FALSE(rig.timer2.Enabled);
    EXPECT_EQ(rig.joy.JoystickMissing, 0);
    // Mode 0 switches the poll off.
    rig.timer2.Enabled = true;
    rig.mem->JoystickMode = 0;
    rig.poll();
    EXPECT_FALSE(rig.timer2.Enabled);

    // No joystick 1: the poll does nothing at all.
    JoyRig none(1, 0);
    none.timer2.Enabled = true;
    none.joy.calibrasliders2();
    EXPECT_EQ(none.joy.JoystickMissing, -1);
    EXPECT_FALSE(none.timer2.Enabled);
    EXPECT_EQ(none.timer2.Interval, 0);
    none.sticks.devices.push_back(joystick::JoyReading{0, 0, 0, 1});
    none.joy.JoystickTick();
    EXPECT_EQ(none.joy.JoystickCalibration[4], JoystickInput::kLowerReset);

    // The fader screen's activation starts the poll once a mode is set.
    JoyRig start(3);
    start.joy.JoystickMissing = -1;
    start.joy.JoystickCalibration[0] = 60000;
    start.joy.StartAtActivation();
    EXPECT_TRUE(start.timer2.Enabled);
    EXPECT_EQ(start.timer2.Interval, 50);
    EXPECT_EQ(start.joy.JoystickMissing, 0);
    EXPECT_EQ(start.joy.JoystickCalibration[0], 50000);
    // Started once: a later activation leaves a stopped poll alone.
    start.timer2.Enabled = false;
    start.joy.StartAtActivation();
    EXPECT_FALSE(start.timer2.Enabled);
    JoyRig off(0);
    off.joy.StartAtActivation();
    EXPECT_FALSE(off.timer2.Enabled);
}

} // namespace
} // namespace stagora

namespace stagora {
namespace {

// Whatever the controllers report and whatever JOY line arrives, the poll
// keeps its tables and its limits only widen.
TEST(JoystickModes, RandomControllersAndJoyLines)
{
    std::mt19937 rng(5013);
    std::uniform_int_distribution<std::uint32_t> axis(0, 65535), mask(0, 0xffffffffu);
    std::uniform_int_distribution<int> mode(-2, 26), pick(0, 9), devices(0, 16);
    JoyRig rig(0, 16);
    rig.showFixture(1, 1, 3);
    for (int k = 1; k <= 4; ++k)
        rig.slider(k, 128);
    rig.wheel = std::make_unique<SliderControl>(-255, 255, 0);
    static const char* const kSeeds[] = {"JOY 4", "JOY 0", "JOY 25", "joy 2.5", "JOY 99999"};
    for (int round = 0; round < 4000; ++round) {
        if (round % 50 == 0) {
            rig.mem->CommandLine = round % 100 == 0 ? test::RandomText(rng, 12, "JOYjoy 0123456789.-+eE")
                                                    : test::Mutate(rng, kSeeds[round / 50 % 5], 3);
            rig.joy.RunJoystickCommand();
            ASSERT_GE(rig.mem->JoystickMode, -32768);
            ASSERT_LE(rig.mem->JoystickMode, 32767);
            rig.mem->JoystickMode = mode(rng);
            rig.mem->CurrentFixture = pick(rng) < 5 ? 1 : 0;
        }
        rig.sticks.devices.resize(std::size_t(devices(rng)));
        for (auto& d : rig.sticks.devices)
            d = pick(rng) == 0 ? std::nullopt
                               : std::optional(joystick::JoyReading{axis(rng), axis(rng), axis(rng), pick(rng) < 5 ? mask(rng) % 8 : mask(rng)});
        rig.joy.JoystickTick();
        rig.joy.joyrel(int(axis(rng) % 200) - 40, int(axis(rng) % 200) - 40, int(mask(rng) % 4));
        rig.take();
        for (int a = 0; a < 4; ++a) {
            ASSERT_GE(rig.joy.JoystickCalibration[std::size_t(a)], JoystickInput::kUpperReset);
            ASSERT_LE(rig.joy.JoystickCalibration[std::size_t(a + 4)], JoystickInput::kLowerReset);
        }
        ASSERT_TRUE(rig.timer2.Interval == 0 || rig.timer2.Interval == 30 || rig.timer2.Interval == 50);
    }
}

} // namespace
} // namespace stagora
