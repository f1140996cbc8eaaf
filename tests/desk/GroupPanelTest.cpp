#include "GroupRig.h"

#include <gtest/gtest.h>

using namespace stagora;
using stagora::test::GroupRig;
using Button = gruppi::Button;

TEST(GroupPanel, LevelButtonsToggleAndFlash)
{
    struct Case {
        const char* name;
        int before;
        Button button;
        int pressed, released;
    } cases[] = {
        {"left at zero goes full", 255, Button::Left, 0, 0},
        {"left at full goes to zero", 0, Button::Left, 255, 255},
        {"left part way goes full", 100, Button::Left, 0, 0},
        {"right flashes while held", 200, Button::Right, 0, 255},
        {"other buttons do nothing", 100, Button::Other, 100, 100},
    };
    for (const Case& k : cases) {
        GroupRig r;
        r.fader(9, k.before);
        r.panel.GroupButtonPress(9, k.button, false);
        EXPECT_EQ(r.store.FaderValue(9), k.pressed) << k.name;
        r.panel.GroupButtonRelease(9, k.button);
        EXPECT_EQ(r.store.FaderValue(9), k.released) << k.name;
    }
}

// Radio: a group at full only turns off; any other first blacks out all
// groups, then goes full.
TEST(GroupPanel, RadioModeKeepsOneGroupUp)
{
    GroupRig r;
    r.panel.Check1.setValue(true);
    EXPECT_TRUE(r.panel.RadioMode());
    r.fader(1, 0);
    r.fader(2, 0);
    r.panel.GroupButtonPress(2, Button::Left, false);
    EXPECT_EQ(r.store.FaderValue(2), 255);
    EXPECT_EQ(r.store.FaderValue(1), 0) << "the others untouched";
    r.fader(3, 100);
    r.panel.GroupButtonPress(3, Button::Left, false);
    EXPECT_EQ(r.store.FaderValue(3), 0);
    EXPECT_EQ(r.store.FaderValue(1), 255) << "blacked out first";
    // Other buttons only black out.
    r.panel.GroupButtonPress(4, Button::Other, false);
    EXPECT_EQ(r.store.FaderValue(3), 255);
    EXPECT_EQ(r.store.FaderValue(4), 255);
}

// A right press with a shift key fades the group: from zero up in
// GroupFadeTime seconds (26 steps of 10 under 4 s, else 255 steps of 1),
// otherwise down from full. The fade follows the monotonic clock, so
// midnight on the way does not disturb it.
TEST(GroupPanel, TimedFadeStepsAndTiming)
{
    struct Case {
        int seconds;
        int before;
        int steps;
        int firstValue;
        double timeOfDay;
    } cases[] = {
        {1, 255, 26, 245, 43200}, {0, 255, 26, 245, 43200},   {5, 255, 255, 254, 43200},
        {10, 255, 255, 254, 43200}, {1, 128, 26, 10, 43200}, {1, 255, 26, 245, 86399.7},
    };
    for (const Case& k : cases) {
        GroupRig r;
        r.clock.setTimeOfDay(k.timeOfDay);
        r.content(4, 1, 255);
        r.fader(4, k.before);
        r.panel.SetFadeTime(k.seconds);
        const double T = k.seconds == 0 ? 1 : k.seconds;
        std::vector<int> values;
        r.store.VScroll1[4].onView = [&] { values.push_back(r.store.FaderValue(4)); };
        r.panel.GroupButtonPress(4, Button::Right, true);
        EXPECT_EQ(r.panel.GroupFadeTime, int(T)) << "0 counts as 1 s";
        r.run(T - 0.05);
        EXPECT_TRUE(r.panel.Fading(4)) << T;
        r.run(0.1);
        EXPECT_FALSE(r.panel.Fading(4)) << T;
        ASSERT_EQ(int(values.size()), k.steps) << T << " from " << k.before;
        EXPECT_EQ(values.front(), k.firstValue) << T << " from " << k.before;
        const bool up = k.before == 255;
        EXPECT_EQ(values.back(), up ? 0 : 255);
        EXPECT_EQ(r.mem.GroupLayer[1], up ? 255 : 0);
    }
}

// Releasing the right button during a fade sets zero once; the next step
// takes the fader back onto its course.
TEST(GroupPanel, ReleaseDuringAFadeSetsZeroOnce)
{
    GroupRig r;
    r.panel.SetFadeTime(1);
    r.panel.GroupButtonPress(6, Button::Right, true);
    r.run(0.3);
    const int before = r.store.FaderValue(6);
    EXPECT_LT(before, 200);
    r.panel.GroupButtonRelease(6, Button::Right);
    EXPECT_EQ(r.store.FaderValue(6), 255);
    r.run(0.045);
    EXPECT_LT(r.store.FaderValue(6), before) << "back on course, further up";
    r.run(1);
    EXPECT_EQ(r.store.FaderValue(6), 0);
}

// The GRO command's fade holds what follows until the fade is over.
TEST(GroupPanel, TheCommandsFadeHoldsUntilDone)
{
    GroupRig r;
    r.panel.SetFadeTime(1);
    r.panel.TimedFade(2);
    ASSERT_EQ(r.runner.holds.size(), 1u);
    r.run(0.5);
    EXPECT_FALSE(r.runner.holds[0]());
    r.run(0.6);
    EXPECT_TRUE(r.runner.holds[0]());
    EXPECT_EQ(r.store.FaderValue(2), 0);
}

// A number label press selects the group's channels (a right press instead
// of the selection), turns to the page of the last selected channel and
// starts a drag of the group.
TEST(GroupPanel, NumberPressSelectsTheGroupsChannels)
{
    GroupRig r;
    int escapes = 0;
    r.panel.EscapeAll = [&] {
        ++escapes;
        r.mem.SelectedChannels.clear();
        r.mem.CurrentGroup = 0;
    };
    r.content(3, 40, 1);
    r.content(3, 70, 255);
    r.content(3, 71, 0);
    r.mem.SelectedChannels[0] = 2;
    r.mem.SelectedChannels[1] = 70;
    r.mem.SelectedChannels[2] = 100;
    EXPECT_TRUE(r.panel.GroupNumberPress(3, Button::Left));
    EXPECT_EQ(r.mem.SelectedChannels[0], 3);
    EXPECT_EQ(r.mem.SelectedChannels[3], 40) << "added once, 70 was there";
    EXPECT_EQ(r.desk.selectedTab(), 2) << "the page of channel 40";
    EXPECT_EQ(r.mem.CurrentGroup, 3);
    EXPECT_EQ(r.mem.DragSource, 4);
    EXPECT_EQ(escapes, 0);

    r.panel.GroupNumberPress(3, Button::Right);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(r.mem.CurrentGroup, 3);
    EXPECT_EQ(r.mem.SelectedChannels[0], 2);
    EXPECT_EQ(r.mem.SelectedChannels[1], 40);
    EXPECT_EQ(r.mem.SelectedChannels[2], 70);
    EXPECT_EQ(r.desk.selectedTab(), 3) << "the page of channel 70";

    // Channels past the shown bank turn no tab.
    r.content(3, 600, 9);
    r.panel.GroupNumberPress(3, Button::Right);
    EXPECT_EQ(r.mem.SelectedChannels[3], 600);
    EXPECT_EQ(r.desk.selectedTab(), 3);
}

// The snapshot sends faders 1-8 as MIDI controllers 51-58, two hex digits
// of a level that stops at 7F; only in the MIDI sync mode 24.
TEST(GroupPanel, MidiSnapshotSendsTwoDigitsUpTo7F)
{
    GroupRig r;
    r.fader(1, 0);
    r.fader(3, 128);
    r.fader(4, 225); // level 30: 15 in hex, F
    r.panel.MidiSnapshot();
    EXPECT_TRUE(r.runner.lines.empty());
    r.mem.SyncType = 24;
    r.panel.MidiSnapshot();
    const std::vector<std::string> expected = {"MOUT0 B0517F", "MOUT0 B05200", "MOUT0 B05340", "MOUT0 B0540F",
                                               "MOUT0 B05500", "MOUT0 B05600", "MOUT0 B05700", "MOUT0 B05800"};
    EXPECT_EQ(r.runner.lines, expected);
}

TEST(GroupPanel, MacroActivationRestoresTheGroupsMovement)
{
    GroupRig r;
    r.panel.MacroGrActivate(5);
    EXPECT_TRUE(r.views.generator.empty()) << "no fixture in the macro";
    r.mem.Fixtures[2].Selected = -1;
    r.mem.GroupMacroParameters(7, 5) = 1;
    r.mem.GroupMacroParameters(203, 5) = 33;
    r.mem.GroupMacroParameters(219, 5) = 2;
    r.mem.GroupMacroParameters(220, 5) = 1;
    r.panel.MacroGrActivate(5);
    EXPECT_EQ(r.mem.GroupMacroPending, 1);
    EXPECT_EQ(r.mem.Fixtures[2].Selected, 0);
    EXPECT_NE(r.mem.Fixtures[7].Selected, 0);
    ASSERT_EQ(r.views.generator.size(), 1u);
    EXPECT_EQ(r.views.generator[0].sliders[3], 33);
    EXPECT_EQ(r.views.generator[0].type, 2);
    EXPECT_EQ(r.views.generator[0].direction, 1);
    EXPECT_TRUE(r.views.generator[0].run);
}

// Loading shows the include and LTP settings, places the panel and makes
// the vertical names; radio shows unticked after a reload but goes on.
TEST(GroupPanel, LoadAndUnload)
{
    GroupRig r;
    r.mem.IncludeGroupsInCues = 1;
    r.mem.GroupLtpMode = 1;
    r.mem.GroupTexts[2] = "Red";
    r.mem.GroupLevels(kGroupPercentColumn, -2) = 100;
    r.panel.Load(9000);
    EXPECT_TRUE(r.panel.Check2.value());
    EXPECT_TRUE(r.panel.Check4.value());
    EXPECT_EQ(r.panel.Top, 6500);
    EXPECT_FALSE(r.panel.Command7.visible());
    EXPECT_EQ(r.panel.Label1[2].caption(), "R\re\rd\r");
    EXPECT_EQ(r.panel.Label1[2].color(), kNumberEven);
    EXPECT_EQ(r.store.FaderValue(2), 0) << "the faders from their percentages";
    r.panel.Check4.setValue(false);
    EXPECT_EQ(r.mem.GroupLtpMode, 0);
    r.panel.Check1.setValue(true);
    r.panel.Unload(1200, 300);
    r.panel.Load(9000);
    EXPECT_EQ(r.panel.Top, 1200);
    EXPECT_EQ(r.panel.Left, 300);
    EXPECT_FALSE(r.panel.Check1.value());
    EXPECT_TRUE(r.panel.RadioMode());
    // "Labels" switches the height.
    r.panel.LabelsClick();
    EXPECT_EQ(r.panel.Height, 5000);
    r.panel.LabelsClick();
    EXPECT_EQ(r.panel.Height, 2350);
    // The name hint shows only a name.
    r.panel.GroupNameHint(2);
    EXPECT_TRUE(r.panel.Label5.visible());
    EXPECT_EQ(r.panel.Label5.caption(), "Red");
    r.panel.GroupNameHint(3);
    EXPECT_FALSE(r.panel.Label5.visible());
}

// The screen's top and left edges are places like any other: a panel closed
// there opens there again, however often.
TEST(GroupPanel, ClosedAtTheScreensEdgeReopensThere)
{
    const struct {
        long top, left;
    } places[] = {{0, 0}, {0, 1500}, {1200, 0}};
    for (const auto& at : places) {
        SCOPED_TRACE(std::to_string(at.top) + "," + std::to_string(at.left));
        GroupRig r;
        r.panel.Load(9000);
        for (int opening = 0; opening < 3; ++opening) {
            r.panel.Unload(at.top, at.left);
            r.panel.Load(9000);
            EXPECT_EQ(r.panel.Top, at.top);
            EXPECT_EQ(r.panel.Left, at.left);
        }
    }
}
