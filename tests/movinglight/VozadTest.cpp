// The Moving Light Window's model: building and removing parameter rows,
// slider moves alone and on all selected fixtures, labels, the window's
// life and sizes, the fixture buttons and steps, and the preset combo.

#include "VozadFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stagora {
namespace {

// Drives the window's model without a screen and checks show memory, sent frames, slider rows and
// the calls recorded for other windows. The usual path is define, rebuild, then show: rebuilding
// turns the channel definitions into numbered fixtures, and showing one builds a slider row per
// channel up to a limit. Slider moves write levels and send them, while a reload carries levels
// from memory back to the sliders. Fixture number 0 means that none is shown, and several tests
// rely on that state.
TEST_F(VozadTest, NoFixtureShownDoesNothing)
{
    define(1, 6);
    rebuild();
    views.calls.clear();
    ml.Attivazione();
    ml.Deattivazione();
    EXPECT_EQ(ml.rowCount(), 0);
    EXPECT_TRUE(views.calls.empty());
}

TEST_F(VozadTest, RowsStandInTwoColumnsByTheTable)
{
    define(100, 20);
    rebuild();
    show(1);
    ASSERT_EQ(ml.rowCount(), 20);
    struct Case {
        int row;
        long sliderLeft, sliderTop, labelLeft, labelTop, valueLeft, valueTop;
    };
    // Row r of a column has its slider at 350 * r - 345, so row 2 gives 355 and row 16 gives 5255.
    // Row 17 starts again at 5 in the second column. Labels sit 180 below the slider, and values
    // 1050 to the right of the label.
    for (const Case& c : {Case{1, 420, 5, 420, 185, 1470, 185}, Case{2, 420, 355, 420, 535, 1470, 535},
                          Case{16, 420, 5255, 420, 5435, 1470, 5435}, Case{17, 1880, 5, 1880, 185, 2930, 185},
                          Case{20, 1880, 1055, 1880, 1235, 2930, 1235}}) {
        const ParameterRow* r = ml.row(c.row);
        ASSERT_NE(r, nullptr) << c.row;
        EXPECT_EQ(r->sliderLeft, c.sliderLeft) << c.row;
        EXPECT_EQ(r->sliderTop, c.sliderTop) << c.row;
        EXPECT_EQ(r->labelLeft, c.labelLeft) << c.row;
        EXPECT_EQ(r->labelTop, c.labelTop) << c.row;
        EXPECT_EQ(r->valueLeft, c.valueLeft) << c.row;
        EXPECT_EQ(r->valueTop, c.valueTop) << c.row;
    }
    EXPECT_EQ(ml.row(17)->Label2, "P17");
    // The second column is not wrapped again.
    EXPECT_EQ(PlaceOfRow(50).sliderLeft, 1880);
    // Row 50 is the 34th of the second column, as 16 rows stand in the first.
    EXPECT_EQ(PlaceOfRow(50).sliderTop, 350 * 34 - 345);
}

TEST_F(VozadTest, SixtyChannelsGiveFiftyRowsYetColourForEveryChannel)
{
    // This fixture takes number 1, so the one with 60 channels becomes number 2.
    define(1, 16);
    define(200, 60);
    // The first and the last channel, the latter without a row, mix the colour.
    m.ChannelTexts[200] = "BLUE";
    m.ChannelTexts[259] = "RED";
    m.PresetA[200] = 33;
    m.PresetA[259] = 77;
    rebuild();
    // A value outside the shown fixture makes it visible if the walk over its channels leaves the
    // current channel changed.
    m.EditChannel[0] = 7;
    show(2);
    EXPECT_EQ(ml.rowCount(), 50);
    EXPECT_EQ(ml.row(51), nullptr);
    // Red comes from channel 259, the 60th, which has no row: the colour is mixed from the
    // channels and not from the sliders.
    EXPECT_EQ(ml.padColor, (Rgb{77, 0, 33}));
    EXPECT_EQ(m.EditChannel[0], 7) << "the current channel comes back";
    EXPECT_EQ(ml.Caption(), m.Fixtures[2].Name);

    ml.Load();
    ml.Unload();
    EXPECT_EQ(ml.rowCount(), 0);
    EXPECT_EQ(m.CurrentFixture, 0);
    EXPECT_EQ(views.count("HideColourPicker"), 1);
    EXPECT_EQ(views.count("UnloadFramesWindow"), 1);
}

TEST_F(VozadTest, BuildingRowsWritesAndSendsNothing)
{
    // The fixture stands on the fader page shown, with the window visible,
    // so the fader screen's refresh reaches its sliders while they are built.
    define(1, {"DIMMER", "PAN", "TILT", "GOBO"});
    rebuild();
    m.PresetA[1] = 200;
    m.PresetA[2] = 17;
    m.PresetA[4] = 0;
    // With type 60 a slider moved to 0 stores 1. Setting the new slider to 0 while building must
    // not count as such a move.
    m.DimmerType[4] = 60;
    ml.SetVisible(true);
    desk.livellogr();
    // Counted after the refresh above, so any send beyond this number comes from showing the
    // fixture.
    const int sendsBefore = output.sends;
    show(1);
    EXPECT_EQ(output.sends, sendsBefore);
    EXPECT_EQ(m.PresetA[1], 200);
    EXPECT_EQ(m.PresetA[2], 17);
    EXPECT_EQ(m.PresetA[4], 0) << "a last-non-zero channel at 0 is not lifted by building";
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 200);
    EXPECT_EQ(ml.row(1)->Label4, m.LevelLabels[200]);
    EXPECT_EQ(ml.row(2)->Label2, "PAN");
}

TEST_F(VozadTest, RefreshWithAllSelectedPassesChangedSlidersOn)
{
    define(1, {"DIMMER", "PAN"});
    define(3, {"DIMMER", "PAN"});
    define(5, {"DIMMER", "PAN"});
    rebuild();
    for (long c = 3; c <= 6; ++c)
        m.ChannelMarks[c] = 2;
    show(1);
    ml.Check1.setValue(true);
    EXPECT_EQ(views.count("ShowSelectionWindowOnTop"), 1);
    // A cue step changed the shown fixture's dimmer; the refresh passes it on.
    m.PresetA[1] = 90;
    const int sendsBefore = output.sends;
    ml.Attivazione();
    EXPECT_EQ(m.PresetA[3], 90);
    EXPECT_EQ(m.PresetA[5], 90);
    EXPECT_EQ(m.PresetA[4], 0) << "unchanged sliders pass nothing";
    EXPECT_GT(output.sends, sendsBefore);
}

TEST_F(VozadTest, AllSelectedWritesOnlyLikeNamedChannelsOfSelectedFixtures)
{
    // Two labels that differ only in case check that names are compared exactly when a level is
    // passed on.
    define(1, {"PAN", "Pan"});
    define(3, {"PAN", "Pan"});
    rebuild();
    m.ChannelMarks[3] = 2;
    m.ChannelMarks[4] = 2;
    // A selected channel with the same text outside any fixture.
    m.ChannelTexts[10] = "PAN";
    m.ChannelMarks[10] = 2;
    m.ChannelBeams[10] = "DIMMER";
    m.PresetA[1] = 33;
    show(1);
    ml.Check1.setValue(true);
    // With the box ticked the move goes to the selection alone: channel 3 takes 120, while channel
    // 1 of the unselected shown fixture keeps 33.
    move(1, 120);
    EXPECT_EQ(m.PresetA[3], 120) << "like-named channel of a selected fixture";
    EXPECT_EQ(m.PresetA[4], 0) << "\"Pan\" is not \"PAN\"";
    EXPECT_EQ(m.PresetA[10], 0) << "no fixture definition, never written";
    EXPECT_EQ(m.PresetA[1], 33) << "the shown fixture is not selected";

    ml.Check1.setValue(false);
    EXPECT_EQ(views.count("HideSelectionWindow"), 1);
    // Unticked, the same slider writes its own channel again and leaves the selected fixture at
    // 120.
    move(1, 50);
    EXPECT_EQ(m.PresetA[1], 50);
    EXPECT_EQ(m.PresetA[3], 120);
}

TEST_F(VozadTest, SliderAtZeroOnLastNonZeroChannelsStoresOne)
{
    define(100, {"DIMMER"});
    rebuild();
    struct Case {
        long type;
        long stored;
    };
    // Types 60 and 61 hold the channel at 1, whereas 59 and 0 let it reach 0.
    for (const Case& c : {Case{60, 1}, Case{61, 1}, Case{59, 0}, Case{0, 0}}) {
        m.DimmerType[100] = c.type;
        // Starting from 80 makes the move to 0 a real change of the slider.
        m.PresetA[100] = 80;
        show(1);
        const int sendsBefore = output.sends;
        move(1, 0);
        EXPECT_EQ(m.PresetA[100], c.stored) << "type " << c.type;
        EXPECT_EQ(ml.row(1)->HScroll1.value(), 0) << "the slider stays at 0";
        EXPECT_EQ(ml.row(1)->Label4, "");
        EXPECT_EQ(output.sends, sendsBefore + 1);
        EXPECT_EQ(sent(100), c.stored);
        // Removing the rows lets the next case build its slider afresh under the new type.
        ml.Deattivazione();
    }
}

TEST_F(VozadTest, TheFaderScreenRefreshSetsTheShownFixturesSliders)
{
    define(1, {"DIMMER", "PAN"});
    rebuild();
    show(1);
    ml.SetVisible(true);
    // The desk's faders run upside down: position 115 means level 140.
    desk.VScroll1[2].setValue(255 - 140);
    EXPECT_EQ(ml.row(2)->HScroll1.value(), 140);
    EXPECT_EQ(ml.row(2)->Label4, m.LevelLabels[140]);
    // Not during an automatic crossfade, nor while the window is hidden.
    m.CrossfadeState = 0;
    m.PresetA[1] = 77;
    desk.livellogr();
    // The slider keeps the 0 it was built with although memory already holds 77. It catches up at
    // the last refresh, once the window is visible and no crossfade runs.
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 0);
    m.CrossfadeState = -1;
    ml.SetVisible(false);
    desk.livellogr();
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 0);
    ml.SetVisible(true);
    desk.livellogr();
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 77);
}

TEST_F(VozadTest, ASwapBoxNestsARefreshWithoutLosingRows)
{
    define(1, {"PANI", "TILT", "DIMMER"});
    rebuild();
    int nested = 0;
    // The swap box's own click rewrites the text and reloads the window.
    ml.Check2.onClick = [&] {
        ++nested;
        m.ChannelTexts[1] = ml.Check2.value() ? "PANI" : "PAN";
        ml.Attivazione();
    };
    show(1);
    // The inner reload finds the box already ticked and does not click it again; otherwise the
    // calls would nest without end.
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(ml.Check2.value());
    EXPECT_FALSE(ml.Check3.value());
    EXPECT_TRUE(ml.Check2.visible());
    EXPECT_EQ(ml.rowCount(), 3);
    EXPECT_EQ(ml.row(1)->Label2, "PANI");

    // No pan channel: both boxes hidden, their state kept.
    define(10, {"DIMMER"});
    rebuild();
    show(2);
    EXPECT_FALSE(ml.Check2.visible());
    EXPECT_TRUE(ml.Check2.value());
}

TEST_F(VozadTest, PressingAParameterLabel)
{
    define(40, {"DIMMER", "PAN"});
    rebuild();
    show(1);
    int topmostCleared = 0;
    ml.ClearTopmost = [&] { ++topmostCleared; };
    // Right button on row 2: the channel is 40 + 2 - 1 = 41, and its options open. The left button
    // below returns true and marks a drag source instead.
    EXPECT_FALSE(ml.ParameterLabelMouseDown(2, 2));
    EXPECT_EQ(m.EditChannel[0], 41);
    EXPECT_EQ(views.count("ReopenChannelOptions"), 1);
    EXPECT_TRUE(ml.ParameterLabelMouseDown(1, 1));
    EXPECT_EQ(m.DragSource, 10);
    EXPECT_EQ(m.EditChannel[0], 40);
    EXPECT_EQ(topmostCleared, 2);
}

TEST_F(VozadTest, SizesAndPlaceOfTheWindow)
{
    // Twelve fixtures fill channels 1 to 72, so the one at 200 is number 13 and lies beyond the
    // first twelve.
    for (int k = 0; k < 12; ++k)
        define(1 + 6 * k, 6);
    define(200, {"FRAME 1", "PAN"});
    rebuild();
    ASSERT_EQ(m.FixtureCount, 13);
    m.MovingLightWindowLeft = 600;
    m.MovingLightWindowTop = 900;
    ml.Load();
    EXPECT_EQ(ml.Height(), 8700);
    EXPECT_EQ(ml.comboText, "Click on a Tab to select");

    ASSERT_EQ(ml.Command4.caption(), "-");
    ml.CompactButtonClick();
    EXPECT_EQ(ml.Width(), 4600) << "3300 raised by the resize";
    EXPECT_EQ(ml.Command4.caption(), "+");
    EXPECT_EQ(ml.CompactWindow, 1);
    EXPECT_TRUE(ml.Toolbar2[23].pressed);
    EXPECT_FALSE(ml.Toolbar2[22].pressed);
    ml.CompactButtonClick();
    EXPECT_EQ(ml.Width(), 9650);
    EXPECT_EQ(ml.Command4.caption(), "-");
    EXPECT_EQ(ml.CompactWindow, 0);

    // The user moves and shrinks it: it stays where moved, at least as large
    // as designed.
    ml.Moved(3000, 4000);
    // Both sizes are below the minimum, so 2000 becomes 4600 and 5000 becomes 8700. The pad then
    // gets 8700 - 800 = 7900 and the buttons follow at its lower edge.
    ml.Resized(2000, 5000);
    EXPECT_EQ(ml.Left(), 3000);
    EXPECT_EQ(ml.Top(), 4000);
    EXPECT_EQ(ml.Width(), 4600);
    EXPECT_EQ(ml.Height(), 8700);
    EXPECT_EQ(ml.padHeight, 7900);
    EXPECT_EQ(ml.Command3[2].top(), 7900);
    EXPECT_EQ(ml.Combo1.top(), 8700 - 780);
    // Buttons 0 and 1 step, so a fixture's own button has its number plus one as index.
    EXPECT_TRUE(ml.Command3[14].enabled()) << "fixture 13";
    EXPECT_FALSE(ml.Command3[15].enabled()) << "fixture 14 does not exist";

    // Closing remembers the place.
    ml.Moved(1200, 1300);
    ml.Unload();
    EXPECT_EQ(m.MovingLightWindowLeft, 1200);
    EXPECT_EQ(m.MovingLightWindowTop, 1300);

    // Frames buttons.
    show(1);
    EXPECT_FALSE(ml.Toolbar2[35].visible);
    EXPECT_TRUE(ml.Toolbar2[9].visible) << "full range view";
    EXPECT_TRUE(ml.Toolbar2[1].pressed);
    ml.Deattivazione();
    // Fixture 13 has a "FRAME 1" channel, which brings up the two frames buttons that stayed
    // hidden for fixture 1.
    show(13);
    EXPECT_TRUE(ml.Toolbar2[35].visible);
    EXPECT_TRUE(ml.Toolbar2[36].visible);
    EXPECT_FALSE(ml.Toolbar2[36].pressed);
    EXPECT_EQ(ml.Width(), 10200) << "the expanded layout";
}

TEST_F(VozadTest, AResizeLeavesTheWindowWhereTheOperatorMovedIt)
{
    define(1, 4);
    define(5, 4);
    rebuild();
    m.MovingLightWindowLeft = 300;
    ml.Load();
    EXPECT_EQ(ml.Left(), 300) << "opened where last closed";
    show(1);
    ml.Moved(2000, 2500);
    // The step and the compact button both lead to a new layout, and neither may put the window
    // back at the 300 it was opened with.
    ml.FixtureButtonClick(0);
    ml.CompactButtonClick();
    EXPECT_EQ(ml.Left(), 2000);
    EXPECT_EQ(ml.Top(), 2500);
    ml.Unload();
    EXPECT_EQ(m.MovingLightWindowLeft, 2000);
    EXPECT_EQ(m.MovingLightWindowTop, 2500);
}

TEST_F(VozadTest, NextAndPreviousWrapRound)
{
    for (int k = 0; k < 12; ++k)
        define(1 + 4 * k, 4);
    rebuild();
    struct Case {
        long shown;
        int index;
        long expected;
    };
    // From fixture 0 a step forward starts at the first and a step back at the last; the other
    // cases cover both wraps and two plain steps.
    for (const Case& c : {Case{12, 0, 1}, Case{1, 1, 12}, Case{0, 0, 1}, Case{0, 1, 12}, Case{5, 0, 6},
                          Case{5, 1, 4}}) {
        show(c.shown);
        ml.FixtureButtonClick(c.index);
        EXPECT_EQ(m.CurrentFixture, c.expected) << c.shown << " step " << c.index;
        EXPECT_EQ(ml.row(1)->Label2, "P1");
        EXPECT_EQ(m.ChannelFixture[m.Fixtures[c.expected].FirstChan], c.expected);
        EXPECT_EQ(ml.rowCount(), 4);
        ml.Deattivazione();
    }

    // An open Immediate Window goes with a plain step and stays on a wrap.
    m.GridMode = 10;
    views.calls.clear();
    show(12);
    // This step wraps from 12 to 1 and leaves the Immediate Window open; the next, from 1 to 2,
    // hides it.
    ml.FixtureButtonClick(0);
    EXPECT_EQ(views.count("HideListViewWindow"), 0);
    ml.FixtureButtonClick(0);
    EXPECT_EQ(views.count("HideListViewWindow"), 1);
}

TEST_F(VozadTest, NoFixturesNoSteps)
{
    // With a count of 0 neither direction has a fixture to wrap to, so the number must stay 0.
    ml.FixtureButtonClick(0);
    ml.FixtureButtonClick(1);
    EXPECT_EQ(m.CurrentFixture, 0);
    EXPECT_EQ(ml.rowCount(), 0);
}

TEST_F(VozadTest, FixtureButtonFive)
{
    for (int k = 0; k < 4; ++k)
        define(1 + 4 * k, 4);
    rebuild();
    show(2);
    ml.Check1.setValue(true);
    // Index 6 stands for fixture 5, which does not exist yet: the click must change neither the
    // fixture nor the tick for all selected.
    ml.FixtureButtonClick(6);
    EXPECT_EQ(m.CurrentFixture, 2) << "&5 with four fixtures";
    EXPECT_TRUE(ml.Check1.value());
    EXPECT_EQ(ml.Command3[6].caption(), "&5");
    EXPECT_EQ(ml.Command3[11].caption(), "10");

    define(17, 4);
    rebuild();
    show(2);
    views.calls.clear();
    ml.FixtureButtonClick(6);
    EXPECT_EQ(m.CurrentFixture, 5);
    // A successful jump also ends work on the whole selection, so the next slider move reaches
    // just the new fixture.
    EXPECT_FALSE(ml.Check1.value());
    EXPECT_EQ(views.count("HideSelectionWindow"), 1);
    EXPECT_EQ(views.count("UnloadFramesWindow"), 2) << "the rows' removal and the button";
    EXPECT_EQ(ml.row(1)->Label2, "P1");

    ml.Resize();
    ml.FixtureButtonMouseMove(6);
    EXPECT_EQ(ml.fixtureButtonTips[6], m.Fixtures[5].Name);
    ml.FixtureButtonMouseMove(7);
    EXPECT_EQ(ml.fixtureButtonTips[7], "") << "disabled: no tooltip";
}

TEST_F(VozadTest, ToolButtonsReachTheirWindows)
{
    define(1, 4);
    rebuild();
    show(1);
    // Calls made while the fixture was shown are dropped, so the list below holds just the four
    // clicks in their order.
    views.calls.clear();
    for (int i = 0; i <= 2; ++i)
        ml.ToolWindowButtonClick(i);
    ml.MacroButtonClick();
    EXPECT_EQ(views.calls, (Strings{"ShowColourPicker", "ShowFilterLibrary", "ShowImmediateWindow", "ShowMacroWindow"}));
    EXPECT_NE(m.Fixtures[1].Selected, 0);

    ml.MovingLightToolbarClick(17);
    EXPECT_EQ(m.CurrentFixture, 1) << "one fixture: next wraps to itself";
    ml.MovingLightToolbarClick(23);
    EXPECT_EQ(ml.Width(), 4600);
    EXPECT_EQ(ml.Command4.caption(), "+");
    ml.MovingLightToolbarClick(22);
    EXPECT_EQ(ml.Width(), 10200);
    // The arrows' view is stored as zoom 3 in the fixture, and the view buttons act as a group in
    // which button 1 comes up as 4 goes down.
    ml.MovingLightToolbarClick(4);
    EXPECT_EQ(m.Fixtures[1].Zoom, 3);
    EXPECT_TRUE(ml.arrowsShown);
    EXPECT_TRUE(ml.Toolbar2[4].pressed);
    EXPECT_FALSE(ml.Toolbar2[1].pressed);
}

TEST_F(VozadTest, EveryKeyInTheEmptyPresetComboWarnsOnce)
{
    for (int key = 0; key < 3; ++key)
        ml.PresetComboKeyDown();
    ASSERT_EQ(prompts.log.size(), 3u);
    EXPECT_EQ(prompts.log[0].title, "Preset Position Cue not defined");
    EXPECT_NE(prompts.log[0].text.find("PP1 Center Stage, PP2 Drums."), std::string::npos);
    // One entry is enough to silence the warning, whatever cues exist in show memory.
    ml.Combo1.addItem("PP1 Center");
    ml.PresetComboKeyDown();
    EXPECT_EQ(prompts.log.size(), 3u);
}

TEST_F(VozadTest, PickingAPresetRecallsAndReloads)
{
    define(1, {"DIMMER"});
    rebuild();
    show(1);
    m.CueCount = 2;
    m.CueTexts[1] = "AP1 Center";
    m.CueTexts[2] = "AP2 Drums";
    m.CueLevels(1, 1) = 10;
    m.CueLevels(1, 2) = 20;
    ml.PresetTabClick(5);
    // Index 1 is the second entry, AP2, so the level comes from cue 2: 20 and not 10. The slider
    // follows because the recall reloads the window.
    ml.Combo1.setListIndex(1);
    EXPECT_EQ(m.PresetA[1], 20);
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 20) << "the sliders show the recalled level";
}

} // namespace
} // namespace stagora
