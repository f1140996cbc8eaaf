// The fixture selection window's model: the selection step, the seven
// buttons, group recall, store and double click, and the FGR command.

#include "dmx/engine/ShowMemory.h"
#include "dmx/mltools/FixtureSelection.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "support/Fakes.h"
#include "support/FixtureDefinitions.h"
#include "support/Mutation.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>

namespace stagora {
namespace {

using Selection = std::set<long>;

// The rig of these tests: they drive sel by ticks, buttons, label clicks and command lines, then
// read the outcome from the show memory m and the Moving Light Window's model ml.
class FixtureSelectionTest : public ::testing::Test {
protected:
    // n fixtures of four channels, the fourth the intensity channel.
    void fixtures(int n)
    {
        // Fixture k + 1 takes channels 1 + 4k to 4 + 4k: the second has 5..8, with its intensity
        // on 8.
        for (int k = 0; k < n; ++k) {
            test::DefineFixture(m, 1 + 4 * k, 4);
            m.ChannelTexts[4 + 4 * k] = "DIMMER";
        }
        list.aggiornacomboscanners();
    }
    Selection selected() const
    {
        // Collects fixture numbers, which count from 1. setTick and the rows of
        // FixtureGroupMembers count from 0, hence the f - 1 throughout these tests.
        Selection s;
        for (long f = 1; f <= m.FixtureCount; ++f)
            if (m.Fixtures[f].Selected != 0)
                s.insert(f);
        return s;
    }
    void group(int g, const Selection& members)
    {
        for (long f : members)
            m.FixtureGroupMembers(f - 1, g) = 1;
    }
    void fgr(const std::string& line)
    {
        // The command takes its text from the show memory, so the line has to be there before the
        // call.
        m.CommandLine = line;
        sel.RunFixtureGroupCommand();
    }

    // The order of these members matters: m refers to *mem, and ml, list and sel are constructed
    // from the ones above them.
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    test::FakePrompts prompts;
    Vozad ml{m, prompts};
    ToolbarFixtureSelector list{m, &ml};
    FixtureSelection sel{m, prompts, ml};
};

// A plain recall toggles. With fixture 1 ticked, recalling {1, 3} turns 1 off and 3 on, leaving
// {3}; the second recall turns both round again and leaves {1}.
TEST_F(FixtureSelectionTest, ARecallReversesEachMember)
{
    fixtures(4);
    group(5, {1, 3});
    sel.Load();
    sel.setTick(0, true);
    // The second argument is the mouse button: 1 recalls the group, 2 stores into it.
    sel.FixtureGroupMouseDown(5, 1);
    EXPECT_EQ(selected(), (Selection{3}));
    EXPECT_EQ(sel.groupColour(5), FixtureSelection::kGroupGreen) << "the member at the highest position was ticked";
    EXPECT_EQ(m.CurrentFixture, 3) << "the Moving Light Window on the first selected";
    EXPECT_TRUE(ml.Check1.value());
    sel.FixtureGroupMouseDown(5, 1);
    EXPECT_EQ(selected(), (Selection{1}));
    // Fixture 1 is ticked now, yet the label is cyan, because the colour follows the member at the
    // highest position, fixture 3, which has just been unticked.
    EXPECT_EQ(sel.groupColour(5), FixtureSelection::kGroupCyan);
    EXPECT_EQ(m.CurrentFixture, 1);
}

// Unlike a plain recall these replace the selection. Starting from {1, 2}, toggling group {1, 3}
// would leave {2, 3}; the double click must give {1, 3}.
TEST_F(FixtureSelectionTest, DoubleClickAndFgrSelectExactlyTheMembers)
{
    fixtures(8);
    group(3, {1, 3});
    group(12, {5, 7});
    struct Case {
        const char* how;
        Selection before;
        int group;
        Selection after;
    };
    for (const Case& c : {Case{"double click", {1, 2}, 3, {1, 3}}, Case{"FGR 3", {3, 4}, 3, {1, 3}},
                          Case{"FGR3", {1}, 3, {1, 3}}, Case{"FGR 12", {2, 5}, 12, {5, 7}}}) {
        sel.Load();
        for (long f : c.before)
            sel.setTick(int(f - 1), true);
        if (std::string(c.how) == "double click")
            sel.GroupDoubleClick(c.group);
        else
            fgr(c.how);
        EXPECT_EQ(selected(), c.after) << c.how;
        // A std::set is sorted, so begin() is the lowest selected fixture, the one the Moving
        // Light Window goes to.
        EXPECT_EQ(m.CurrentFixture, *c.after.begin()) << c.how;
        // The ticks would otherwise carry over into the next case.
        sel.FixtureSelectionButtonClick(FixtureSelection::UnselectAll);
    }
    // The number read leniently, halves to even; no number, or one outside
    // the groups, still unselects every fixture and recalls nothing.
    group(2, {2});
    // Groups 2, 3 and 4 have different members, so the rounding shows: 2.5 must give {2}, where
    // rounding up would give group 3's {1, 3}, and 3.5 must give {4}.
    group(4, {4});
    struct Line {
        const char* text;
        Selection after;
    };
    // 4294967299 is 2^32 + 3, which would select group 3 if it were cut to 32 bits. 65 is one past
    // the last group, and in the last line the reading stops at the x, giving 12.
    for (const Line& l : {Line{"FGR", {}}, Line{"FGR abc", {}}, Line{"FGR -3", {}}, Line{"FGR 65", {}},
                          Line{"FGR 4294967299", {}}, Line{"FGR 1e99", {}}, Line{"FGR 2.5", {2}},
                          Line{"FGR 3.5", {4}}, Line{"fgr  12x", {5, 7}}}) {
        // Ticks a fixture first, so that an empty result proves the line unselected it.
        sel.setTick(0, true);
        fgr(l.text);
        EXPECT_EQ(selected(), l.after) << l.text;
    }
}

// FGR lines come from cues, macros and remote panels: whatever they hold,
// the selection ends as exactly one group's members, or none.
TEST_F(FixtureSelectionTest, MutatedFgrLinesSelectOneGroupOrNone)
{
    fixtures(6);
    // Gives each of the 64 groups exactly one member, for example fixture 5 for group 17, as 16 %
    // 6 is row 4. Two ticked fixtures would then mean that an old selection survived or that two
    // groups were mixed.
    for (int g = 1; g <= 64; ++g)
        m.FixtureGroupMembers((g - 1) % 6, g) = 1;
    // The fixed seed starts the generator from the same state in each run, so a failure can be
    // repeated.
    std::mt19937 rng(34);
    for (int i = 0; i < 3000; ++i) {
        const std::string line = test::MutateBytes("FGR 17", rng);
        fgr(line);
        EXPECT_LE(selected().size(), 1u) << line;
    }
}

// The members are still selected, but the Moving Light Window stays as it was: no current fixture
// and Check1 off, where the recall test above ends with both set.
TEST_F(FixtureSelectionTest, WithTheCopyWizardOpenARecallSwitchesNothing)
{
    fixtures(4);
    group(2, {2, 4});
    m.CopyWizardActive = 1;
    fgr("FGR 2");
    EXPECT_EQ(selected(), (Selection{2, 4}));
    EXPECT_EQ(m.CurrentFixture, 0);
    EXPECT_FALSE(ml.Check1.value());
}

TEST_F(FixtureSelectionTest, StoreAsksAndTakesTheTicks)
{
    fixtures(3);
    sel.Load();
    // Position 1 is fixture 2, so the store has to show up in row 1 of the group.
    sel.setTick(1, true);
    prompts.answers = {MsgResult::No};
    sel.FixtureGroupMouseDown(9, 2);
    EXPECT_EQ(m.FixtureGroupMembers(1, 9), 0);
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].text, "Do you want to store this fixture selection in Group No.  9");
    EXPECT_EQ(prompts.log[0].title, "Fixtrure Group selection");

    // Yes, then an empty name: stored without a name.
    prompts.answers = {MsgResult::Yes};
    prompts.inputs = {std::string()};
    sel.FixtureGroupMouseDown(9, 2);
    EXPECT_EQ(prompts.log.back().title, "Fixture Group selection");
    EXPECT_EQ(prompts.log.back().text, "Do you want tho give a name for this selection");
    // The label takes the empty name at once; the default caption comes back on the next Load.
    EXPECT_EQ(sel.groupCaption(9), "");
    EXPECT_EQ(m.FixtureGroupTexts[9], "");
    EXPECT_EQ(m.FixtureGroupMembers(0, 9), 0);
    EXPECT_EQ(m.FixtureGroupMembers(1, 9), 1);
    // Loaded again, the label shows its default caption.
    sel.Unload();
    sel.Load();
    EXPECT_EQ(sel.groupCaption(9), "Fix. Group 9");
    EXPECT_EQ(sel.groupCaption(1), "Fix. Group 1 ");
    EXPECT_EQ(sel.groupCaption(10), "Fix. Gr. 10");

    prompts.answers = {MsgResult::Yes};
    prompts.inputs = {"Front wash"};
    sel.FixtureGroupMouseDown(10, 2);
    EXPECT_EQ(m.FixtureGroupTexts[10], "Front wash");
    // Loading again makes the caption come from the stored text and not from what the label last
    // showed.
    sel.Unload();
    sel.Load();
    EXPECT_EQ(sel.groupCaption(10), "Front wash");
}

// Fixture k joins group k and gives it the name "Fix #k". 70 fixtures against 64 groups leave the
// last six without a group.
TEST_F(FixtureSelectionTest, FixturesToGroups)
{
    fixtures(70);
    // Group 3 already holds fixture 9, in row 8, to show that the button adds members without
    // clearing the group.
    group(3, {9});
    sel.Load();
    sel.setTick(4, true);
    prompts.answers = {MsgResult::Yes};
    sel.FixtureSelectionButtonClick(FixtureSelection::FixturesToGroups);
    for (int k : {1, 3, 64})
        EXPECT_EQ(m.FixtureGroupMembers(k - 1, k), 1) << k;
    EXPECT_EQ(m.FixtureGroupMembers(8, 3), 1) << "older members stay";
    EXPECT_EQ(m.FixtureGroupTexts[1], "Fix #1");
    EXPECT_EQ(m.FixtureGroupTexts[64], "Fix #64");
    EXPECT_EQ(sel.groupCaption(7), "Fix #7");
    // Column 0 is checked as well, so a fixture past 64 that landed outside the groups 1..64 would
    // be noticed.
    for (int k = 65; k <= 70; ++k)
        for (int g = 0; g <= 64; ++g)
            EXPECT_EQ(m.FixtureGroupMembers(k - 1, g), 0) << k << " in group " << g;
    EXPECT_TRUE(selected().empty());
}

TEST_F(FixtureSelectionTest, SelectActiveOnPresetsAndInvert)
{
    fixtures(3);
    sel.Load();
    // Fixture 2 is ticked beforehand and its intensity on A is 0, so the result {1} shows that the
    // button replaces the earlier selection.
    sel.setTick(1, true);
    // The intensity is the fourth channel of each fixture: 4, 8 and 12. A level of 1 already
    // counts as active.
    m.PresetA[4] = 1;  // fixture 1's intensity
    m.PresetA[8] = 0;  // fixture 2's
    m.PresetB[12] = 9; // fixture 3's, on B only
    sel.FixtureSelectionButtonClick(FixtureSelection::ActiveOnA);
    EXPECT_EQ(selected(), (Selection{1}));
    EXPECT_EQ(m.CurrentFixture, 0) << "no Moving Light Window";
    sel.FixtureSelectionButtonClick(FixtureSelection::ActiveOnB);
    EXPECT_EQ(selected(), (Selection{3}));

    sel.FixtureSelectionButtonClick(FixtureSelection::UnselectAll);
    sel.FixtureSelectionButtonClick(FixtureSelection::Invert);
    EXPECT_EQ(selected(), (Selection{1, 2, 3}));
    // Inverting does move the Moving Light Window, to the first selected fixture, with one row for
    // each of its four channels.
    EXPECT_EQ(m.CurrentFixture, 1);
    EXPECT_EQ(ml.rowCount(), 4);
}

TEST_F(FixtureSelectionTest, UnselectAllTurnsEveryLabelCyanEvenWithoutFixtures)
{
    std::vector<int> buttons;
    // Records each label reported as cyan; reports of other colours are ignored.
    sel.onFixGrColour = [&](int g, Rgb c) {
        if (c == FixtureSelection::kGroupCyan)
            buttons.push_back(g);
    };
    fixtures(2);
    group(4, {1});
    fgr("FGR 4");
    EXPECT_EQ(sel.groupColour(4), FixtureSelection::kGroupGreen);
    list.aggiornacomboscanners();
    // With a count of 0 a loop over the fixtures does nothing, so the labels must be repainted
    // independently of it.
    m.FixtureCount = 0;
    sel.Unload();
    // Drops what was reported before the click, so that the 64 counted below come from the button
    // alone.
    buttons.clear();
    sel.FixtureSelectionButtonClick(FixtureSelection::UnselectAll);
    EXPECT_EQ(buttons.size(), 64u);
    for (int g = 1; g <= 64; ++g)
        EXPECT_EQ(sel.groupColour(g), FixtureSelection::kGroupCyan) << g;
}

// A ticked fixture's channels get mark 2, and unticking leaves 1, while channels never touched
// stay at 0. Unticking also clears the external layer, but on this fixture just for the channels
// of types 60 and 61.
TEST_F(FixtureSelectionTest, TheSelectionStepMarksChannels)
{
    fixtures(2);
    // Fixture 2 has channels 5..8. The types sit on either side of the limit at 60, and channel 8
    // keeps its initial type.
    m.DimmerType[5] = 60;
    m.DimmerType[6] = 59;
    m.DimmerType[7] = 61;
    for (long c = 5; c <= 8; ++c)
        m.ExternalLayer[c] = 100;
    m.SelectedChannels[0] = 0;
    int added = 0;
    sel.AddRangeToSelection = [&] { ++added; };
    sel.Load();
    sel.setTick(1, true);
    for (long c = 5; c <= 8; ++c) {
        EXPECT_EQ(m.ChannelMarks[c], 2) << c;
        // Ticking leaves the external layer alone whatever the type; the clearing belongs to the
        // untick.
        EXPECT_EQ(m.ExternalLayer[c], 100) << c;
    }
    EXPECT_EQ(added, 0) << "only while the plan is shown";
    sel.setTick(1, false);
    EXPECT_EQ(m.ChannelMarks[5], 1);
    EXPECT_EQ(m.ExternalLayer[5], 0) << "type 60";
    EXPECT_EQ(m.ExternalLayer[6], 100) << "type 59";
    EXPECT_EQ(m.ExternalLayer[7], 0) << "type 61";
    EXPECT_EQ(m.ExternalLayer[8], 100);
    EXPECT_EQ(m.ChannelMarks[1], 0) << "fixture 1 untouched";

    // With the plan shown a tick also calls AddRangeToSelection, once, with both edit channels on
    // 5, the fixture's first channel.
    m.PlanShown = 1;
    sel.setTick(1, true);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(m.EditChannel[0], 5);
    EXPECT_EQ(m.EditChannel[1], 5);
}

// Check1 goes on although nothing is selected, but there is no fixture to show, so the window
// stays hidden and the current fixture stays 0.
TEST_F(FixtureSelectionTest, LightWindowWithNoneSelectedOnlyTicksAllSelected)
{
    fixtures(3);
    sel.FixtureSelectionButtonClick(FixtureSelection::LightWindow);
    EXPECT_TRUE(ml.Check1.value());
    EXPECT_EQ(m.CurrentFixture, 0);
    EXPECT_FALSE(ml.Visible());
}

} // namespace
} // namespace stagora
