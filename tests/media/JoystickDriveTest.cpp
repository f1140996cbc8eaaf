// The relative pan/tilt drive: zones and speeds, reversed axes, 8- and
// 16-bit layouts, the poll interval, the buttons by mode, the level wheel
// and the pad's redraw.

#include "JoystickRig.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

using test::JoyRig;

struct Move {
    const char* name;
    long panMode;
    int x, y;
    long pan, tilt; // after one step from 100 (8-bit) or 25600 (16-bit)
};

TEST(JoystickDrive, EightBitSteps)
{
    const std::vector<Move> moves = {
        {"slow up on both", 11, 80, 80, 101, 101},
        {"both reversed", 12, 80, 80, 99, 99},
        {"pan reversed only", 13, 80, 80, 99, 101},
        {"tilt reversed only", 14, 80, 80, 101, 99},
        {"top-left arrow, left button: one slow step down", 11, 30, 30, 99, 99},
        {"top-left arrow, other button: one fast step down", 11, 0, 0, 96, 96},
        {"fast up", 11, 91, 130, 104, 104},
        {"zone edges", 11, 10, 11, 96, 99},
        {"at rest", 11, 31, 69, 100, 100},
        {"beyond the travel", 11, -11, 131, 100, 100},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        JoyRig rig;
        rig.showFixture(m.panMode, 1, 2);
        rig.slider(1, 100);
        rig.slider(2, 100);
        rig.joy.joyrel(m.x, m.y, 0);
        EXPECT_EQ(rig.sliders[1]->value(), m.pan);
        EXPECT_EQ(rig.sliders[2]->value(), m.tilt);
    }
}

TEST(JoystickDrive, SixteenBitSteps)
{
    // 16-bit pan on sliders 1, 2 and tilt on 3, 4: one speed factor, y's
    // when y moves, else x's.
    const std::vector<Move> moves = {
        {"slow down", 1, 30, 30, 25600 - 35, 25600 - 35},
        {"fast down", 1, 0, 0, 25600 - 320, 25600 - 320},
        {"fast pan alone", 1, 100, 50, 25600 + 320, 25600},
        {"fast pan, slow tilt", 1, 100, 80, 25600 + 140, 25600 + 35},
        {"slow pan, fast tilt", 1, 80, 100, 25600 + 80, 25600 + 320},
        {"both reversed", 2, 80, 80, 25600 - 35, 25600 - 35},
        {"pan reversed", 3, 80, 80, 25600 - 35, 25600 + 35},
        {"tilt reversed", 4, 80, 80, 25600 + 35, 25600 - 35},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        JoyRig rig;
        rig.showFixture(m.panMode, 1, 3);
        rig.slider(1, 100);
        rig.slider(2, 0);
        rig.slider(3, 100);
        rig.slider(4, 0);
        rig.joy.joyrel(m.x, m.y, 0);
        EXPECT_EQ(rig.sliders[1]->value() * 256 + rig.sliders[2]->value(), m.pan);
        EXPECT_EQ(rig.sliders[3]->value() * 256 + rig.sliders[4]->value(), m.tilt);
    }
}

TEST(JoystickDrive, HeldAtTheEndsOfTheTravel)
{
    // A 16-bit pan at 65500 stepped fast stops at 65535.
    JoyRig sixteen;
    sixteen.showFixture(1, 1, 3);
    sixteen.slider(1, 255);
    sixteen.slider(2, 220);
    sixteen.slider(3, 0);
    sixteen.slider(4, 0);
    sixteen.joy.joyrel(120, 50, 0);
    EXPECT_EQ(sixteen.sliders[1]->value(), 255);
    EXPECT_EQ(sixteen.sliders[2]->value(), 255);
    // An 8-bit tilt at 2 stepped fast down stops at 0.
    JoyRig eight;
    eight.showFixture(11, 1, 2);
    eight.slider(1, 254);
    eight.slider(2, 2);
    eight.joy.joyrel(120, -10, 0);
    EXPECT_EQ(eight.sliders[1]->value(), 255);
    EXPECT_EQ(eight.sliders[2]->value(), 0);
}

TEST(JoystickDrive, IntervalRestAndRedraw)
{
    struct Case {
        int x, y, interval;
    };
    for (const Case& c : {Case{50, 50, 0}, Case{0, 50, 30}, Case{80, 50, 50}, Case{0, 80, 50}, Case{80, 0, 30}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        JoyRig rig;
        rig.showFixture(11, 1, 2);
        rig.slider(1, 100);
        rig.slider(2, 100);
        rig.joy.joyrel(c.x, c.y, 0);
        EXPECT_EQ(rig.timer2.Interval, c.interval);
        EXPECT_EQ(rig.redraws, 1);
        if (c.interval == 0) {
            EXPECT_EQ(rig.sliderWrites, 0);
        }
    }
    // With the arrow images shown the pad is not redrawn.
    JoyRig arrows;
    arrows.showFixture(11, 1, 2);
    arrows.arrowsShown = true;
    arrows.joy.joyrel(50, 50, 0);
    EXPECT_EQ(arrows.redraws, 0);
    // A fixture without pan ends the drive: no move, no redraw.
    JoyRig noPan;
    noPan.showFixture(11, 0, 2);
    noPan.slider(1, 100);
    noPan.slider(2, 100);
    noPan.joy.joyrel(0, 0, 0);
    EXPECT_EQ(noPan.sliderWrites, 0);
    EXPECT_EQ(noPan.redraws, 0);
}

TEST(JoystickDrive, ButtonsByMode)
{
    using Actions = std::vector<std::string>;
    // Mode 4 with a fixture: no GO from the buttons.
    JoyRig shown(4);
    shown.showFixture(11, 1, 2);
    shown.joy.JoystickGoArmed = 1;
    shown.joy.joyrel(50, 50, 1);
    EXPECT_EQ(shown.take(), Actions{});
    EXPECT_EQ(shown.joy.JoystickGoArmed, 0);
    shown.joy.joyrel(50, 50, 4);
    EXPECT_EQ(shown.joy.JoystickGoArmed, 1);

    // Mode 4 without a fixture: any button is GO, once per press.
    JoyRig none(4);
    none.joy.joyrel(50, 50, 1);
    EXPECT_EQ(none.take(), Actions{});
    none.joy.joyrel(50, 50, 0);
    none.joy.joyrel(50, 50, 1);
    EXPECT_EQ(none.take(), Actions{"GO"});
    none.joy.joyrel(50, 50, 1);
    EXPECT_EQ(none.take(), Actions{});
    EXPECT_EQ(none.timer2.Interval, 50);

    // Mode 5 with a fixture: buttons 1 and 2 bring up the Moving Light Window, no GO.
    JoyRig five(5);
    five.showFixture(11, 1, 2);
    five.joy.joyrel(50, 50, 0);
    five.joy.joyrel(50, 50, 1);
    EXPECT_EQ(five.windowShows, 1);
    five.joy.joyrel(50, 50, 1);
    EXPECT_EQ(five.windowShows, 1);
    five.joy.joyrel(50, 50, 2);
    EXPECT_EQ(five.windowShows, 2);
    EXPECT_EQ(five.take(), Actions{});

    // Mode 2: an arrow click moves nothing and only arms the GO button.
    JoyRig two(2);
    two.showFixture(11, 1, 2);
    two.slider(1, 100);
    two.slider(2, 100);
    two.joy.joyrel(30, 30, 0);
    EXPECT_EQ(two.sliderWrites, 0);
    EXPECT_EQ(two.joy.JoystickGoArmed, 1);
    two.joy.joyrel(30, 30, 2);
    EXPECT_EQ(two.take(), Actions{"GO"});
}

TEST(JoystickDrive, TheLevelWheelWithoutAFixture)
{
    JoyRig rig(4);
    rig.wheel = std::make_unique<SliderControl>(-255, 255, 0);
    rig.slider(1, 100);
    rig.joy.joyrel(50, 30, 0);
    EXPECT_EQ(rig.wheel->value(), -3);
    rig.joy.joyrel(50, 100, 0);
    EXPECT_EQ(rig.wheel->value(), 7);
    rig.wheel->setValue(250);
    rig.joy.joyrel(50, 100, 0);
    EXPECT_EQ(rig.wheel->value(), 250);
    EXPECT_EQ(rig.sliderWrites, 0);
    // Mode 3 leaves the wheel alone.
    rig.mem->JoystickMode = 3;
    rig.joy.joyrel(50, 0, 0);
    EXPECT_EQ(rig.wheel->value(), 250);
}

TEST(JoystickDrive, ThePollDrivesJoystick1OverItsWholeTravel)
{
    // Mode 5: joystick 1 steps the light, joystick 2 is GO, crossfader and master.
    JoyRig rig(5);
    rig.showFixture(11, 1, 2);
    rig.slider(1, 100);
    rig.slider(2, 100);
    rig.stick(0).x = 65535; // 100 %: fast up
    rig.stick(0).y = 1500;  // 0 %: fast down
    rig.stick(1).x = 1500;
    rig.poll(0, 0);
    EXPECT_EQ(rig.sliders[1]->value(), 104);
    EXPECT_EQ(rig.sliders[2]->value(), 96);
    EXPECT_EQ(rig.joy.JoystickCalibration[0], 65535);
    EXPECT_EQ(rig.desk.crossfader.value(), 0);
    EXPECT_EQ(rig.timer2.Interval, 30);
    // At the centre of its travel the stick rests.
    rig.stick(0).x = rig.stick(0).y = test::kCentre;
    rig.sliderWrites = 0;
    rig.poll(0, 0);
    EXPECT_EQ(rig.sliderWrites, 0);
}

} // namespace
} // namespace stagora
