// The joystick in the running console: JOY and the configuration panel
// start and stop the fader screen's poll, the console's timers run it, its
// GO plays the next cue, and the Moving Light Window's arrows step the light.

#include "StartedConsole.h"
#include "support/ScriptedSticks.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/media/JoystickInput.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/showfile/ConfigPanel.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

struct JoystickConsole : test::StartedConsole {
    test::ScriptedSticks sticks;
    JoystickConsole()
    {
        sticks.plug(2);
        console().SetJoysticks(sticks);
    }
    TimerControl& timer2() { return console().desk().Timer2; }
};

TEST(Joystick, JoyStartsThePollAndItsGoPlaysTheNextCue)
{
    JoystickConsole c;
    EXPECT_FALSE(c.timer2().Enabled);
    c.run("JOY 1");
    EXPECT_TRUE(c.timer2().Enabled);
    EXPECT_EQ(c.timer2().Interval, 50);
    // Held when the poll starts: no GO until released and pressed again.
    c.sticks.stick(0).buttons = 1;
    c.runFor(0.2);
    EXPECT_LT(c.mem().CrossfadeState, 0);
    c.sticks.stick(0).buttons = 0;
    c.runFor(0.1);
    c.sticks.stick(0).buttons = 1;
    c.runFor(0.1);
    EXPECT_EQ(c.mem().CurrentCue, 1);
    EXPECT_GE(c.mem().CrossfadeState, 0);
    c.run("JOY 0");
    EXPECT_FALSE(c.timer2().Enabled);
}

TEST(Joystick, ActivationAndTheConfigurationPanelStartThePoll)
{
    JoystickConsole c;
    c.mem().JoystickMode = 3;
    c.console().FaderScreenActivate();
    EXPECT_TRUE(c.timer2().Enabled);
    EXPECT_EQ(c.timer2().Interval, 50);

    // The panel's accepted mode checks for joystick 1 first.
    c.sticks.devices.clear();
    c.console().configPanel().hooks.SetJoystickTimer(50);
    EXPECT_EQ(c.console().joystick().JoystickMissing, -1);
    EXPECT_TRUE(c.timer2().Enabled);
    c.sticks.plug(1);
    c.console().configPanel().hooks.SetJoystickTimer(50);
    EXPECT_EQ(c.console().joystick().JoystickMissing, 0);
    c.console().configPanel().hooks.SetJoystickTimer(0);
    EXPECT_FALSE(c.timer2().Enabled);
}

TEST(Joystick, ArrowImagesStepTheLightShown)
{
    // The demo show's first fixture: pan on channel 33, tilt on 34, 8-bit.
    JoystickConsole c;
    c.mem().CurrentFixture = 1;
    Vozad& window = c.console().lightWindow();
    window.ShowWindowOnCurrentFixture();
    ASSERT_NE(window.row(2), nullptr);
    window.row(1)->HScroll1.setValue(100);
    window.row(2)->HScroll1.setValue(100);
    window.frecce(1, 1); // top left, left button: one slow step down
    EXPECT_EQ(c.mem().PresetA[33], 99);
    EXPECT_EQ(c.mem().PresetA[34], 99);
    window.frecce(9, 2); // bottom right, other button: one fast step up
    EXPECT_EQ(c.mem().PresetA[33], 103);
    EXPECT_EQ(c.mem().PresetA[34], 103);
    EXPECT_EQ(c.mem().OutputLayer[33], 103);
}

} // namespace
} // namespace stagora
