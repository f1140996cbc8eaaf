/*
 * Drives DeskDrops through mouse drags that end on Preset A, Preset B or the trash, and checks the
 * questions asked and the show memory afterwards. A test sets the drag source, the item it refers
 * to and the queued answers, then calls one drop method, because the drop reads all three while it
 * runs. Preset B's cue is chosen by its zero-based list entry, so entry 3 is cue 4. Results are
 * read from the shared memory, the prompt log and callbacks that count or record calls.
 */
#include "GroupRig.h"

#include "dmx/desk/DeskDrops.h"
#include "dmx/engine/DragCodes.h"

#include <gtest/gtest.h>

using namespace stagora;

namespace {

struct DropRig : test::GroupRig {
    DropRig()
    {
        // The group test uses channel 600, which lies beyond a single block of 512.
        mem.ChannelCount = 1024;
        for (int k = 1; k <= 9; ++k) {
            // The first cue is numbered 0.5, so a question that prints cue numbers differs from
            // one that prints positions.
            mem.CueNumbers[k] = k == 1 ? 0.5 : k;
            mem.CueTexts[k] = "cue " + std::to_string(k);
        }
        // The count goes in with the cue data before the refresh, so that the lists are built from
        // a complete table.
        mem.CueCount = 9;
        cues.RefreshCueLists();
        cues.PutListedCuesOnStage();
        // The callback reads toolbarEntry when it is called, so a test may change the entry after
        // the rig is built.
        drops.ToolbarFixtureEntry = [this] { return toolbarEntry; };
    }
    // The answers to the next questions, in order.
    void answer(std::initializer_list<MsgResult> a) { prompts.answers.assign(a); }
    // Picks the message prompts out of the log, oldest first. The log grows for the whole life of
    // the rig, so tests take back() for the latest question and compare sizes to show that none
    // was added.
    std::vector<std::string> questions() const
    {
        std::vector<std::string> texts;
        for (const auto& p : prompts.log)
            if (p.kind == "message")
                texts.push_back(p.text);
        return texts;
    }
    DeskDrops drops{mem, prompts, desk, cues};
    // Index of the fixture chosen in the toolbar; 0 is the "All Scanners" entry.
    int toolbarEntry = 0;
};

constexpr MsgResult Yes = MsgResult::Yes, No = MsgResult::No;

// A group onto a preset: highest level wins on every channel, on the page
// or not; the frame of Preset A redraws without a send.
TEST(DeskDrops, AGroupRaisesThePresetToItsLevels)
{
    DropRig r;
    r.mem.DragSource = DragCode::Group;
    r.mem.CurrentGroup = 5;
    r.mem.GroupTexts[5] = "Blue";
    // The arguments are group, channel and level, here group 5 holding channel 600 at 200.
    r.content(5, 600, 200);
    // The frame redraws the page; a channel off the page reaches no output.
    r.answer({Yes});
    r.drops.DropOnPresetAFrame();
    EXPECT_EQ(r.questions().back(),
              "Do you want to add to preset A Group No.  5 Text: Blue at 100% as channels value (Yellow) ? ");
    EXPECT_EQ(r.prompts.log.back().title, "WARNING");
    EXPECT_EQ(r.mem.PresetA[600], 200);
    EXPECT_EQ(r.mem.OutputLayer[600], 0) << "the frame does not mix";

    r.content(5, 1, 100);
    r.content(5, 2, 100);
    // Channel 2 starts above the group's 100, so max(150, 100) keeps 150, while channel 1 rises
    // from 0 to 100.
    r.mem.PresetA[2] = 150;
    r.answer({Yes});
    r.drops.DragOnPresetA();
    EXPECT_EQ(r.questions().back(),
              "Do you want to add to preset A Group No.  5 Text: Blue\r at 100% as channels value (Yellow) ? ");
    EXPECT_EQ(r.mem.PresetA[1], 100);
    EXPECT_EQ(r.mem.PresetA[2], 150) << "higher already";
    // Channel 600 was raised by the earlier frame drop and reaches the output only now, because
    // this drop mixes the whole preset.
    EXPECT_EQ(r.mem.OutputLayer[600], 200) << "mixed and sent";

    // A declined question must leave Preset B as it was; the same drop is then accepted.
    r.answer({No});
    r.drops.DragOnPresetB();
    EXPECT_EQ(r.mem.PresetB[1], 0);
    r.answer({Yes});
    r.drops.DragOnPresetB();
    EXPECT_EQ(r.mem.PresetB[600], 200);
}

TEST(DeskDrops, ACueDragOntoThePresetsDoesNothing)
{
    DropRig r;
    r.drops.PresetBFrameMouseDown();
    EXPECT_EQ(r.mem.DragSource, DragCode::PresetBCue);
    // With a cue selected, the silence below comes from the kind of drag and not from a missing
    // selection.
    r.cues.SelectNextCueEntry(3);
    r.drops.DragOnPresetA();
    r.drops.DragOnPresetB();
    EXPECT_TRUE(r.questions().empty());
}

// Channels onto the cues from the current cue to Preset B's, either way.
TEST(DeskDrops, ChannelsGoIntoEveryCueOfTheRange)
{
    // The range runs from the lower to the higher of the two cues. Current 7 with entry 3 (cue 4)
    // gives 4 to 7, and current 4 with entry 6 (cue 7) gives the same. Current 5 with entry 4 is
    // the single cue 5, and without a current cue the range starts at 1.
    struct Case {
        int current, entry;
        int first, last;
    } cases[] = {{7, 3, 4, 7}, {4, 6, 4, 7}, {5, 4, 5, 5}, {0, 2, 1, 3}};
    for (const Case& k : cases) {
        DropRig r;
        r.mem.PresetA[12] = 222;
        r.mem.PresetA[13] = 111;
        // Element 0 holds the number of selected channels and the channels follow it, in no sorted
        // order.
        r.mem.SelectedChannels[0] = 2;
        r.mem.SelectedChannels[1] = 13;
        r.mem.SelectedChannels[2] = 12;
        r.mem.CurrentCue = k.current;
        r.cues.SelectNextCueEntry(k.entry);
        // Emptied after the selection, so the 111 expected in Preset B below can only come from
        // the drop.
        r.mem.PresetB.clear();
        r.mem.DragSource = DragCode::Channels;
        // Both the first question and the overwrite warning need a Yes before a cue is written.
        r.answer({Yes, Yes});
        r.drops.DragOnPresetB();
        // Starting at 0 also shows that row 0 stays untouched when there is no current cue.
        for (int cue = 0; cue <= 9; ++cue) {
            const bool in = cue >= k.first && cue <= k.last;
            EXPECT_EQ(r.mem.CueLevels(12, cue), in ? 222 : 0) << k.current << "/" << k.entry << " cue " << cue;
        }
        EXPECT_EQ(r.mem.CueLevels(12, kCrossfadeTargetRow), 0) << "the crossfade's slots stay";
        EXPECT_EQ(r.mem.PresetB[13], 111) << "Preset B reloads its cue";
    }
    // The questions, with the number text of cue 0.5.
    DropRig r;
    r.mem.SelectedChannels[0] = 1;
    r.mem.SelectedChannels[1] = 12;
    r.mem.CurrentCue = 1;
    r.cues.SelectNextCueEntry(2);
    r.mem.DragSource = DragCode::Channels;
    r.answer({Yes, No});
    r.drops.DragOnPresetB();
    // Current cue 1 is numbered 0.5 and prints as ".5" without a leading zero; entry 2 is cue 3.
    // The warning is asked only after the first Yes.
    const std::vector<std::string> expected = {
        "Do you want to put all the parameters of channel No.  12, \r on all Cues from No.  .5  Until cue No.  3 ",
        "ATTENTION: This action will overwrite all channel values for channel No.  12, \r on all Cues from No.  .5"
        "  Until cue No.  3 \r\rContinue Anyway?"};
    EXPECT_EQ(r.questions(), expected);
    r.mem.PresetA[12] = 5;
    EXPECT_EQ(r.mem.CueLevels(12, 2), 0) << "No at the second question";
}

// A fixture onto the Preset B cue: its channels with their Preset A levels,
// intensity channels at zero on Yes, and the Preset A cue's effects.
TEST(DeskDrops, AFixtureGoesIntoTheCueWithItsEffects)
{
    for (MsgResult intensity : {Yes, No}) {
        DropRig r;
        r.toolbarEntry = 2;
        r.mem.Fixtures[2].FirstChan = 21;
        r.mem.Fixtures[2].LastChan = 24;
        // The first two descriptions count as intensity, the leading blank in " dim"
        // notwithstanding; pan and tilt keep their levels on either answer.
        const char* texts[] = {" dim", "Intensity", "Pan", "TILT"};
        for (long c = 21; c <= 24; ++c) {
            r.mem.ChannelTexts[c] = texts[c - 21];
            // Each channel gets its own level, 121 to 124, so a shifted copy would show.
            r.mem.PresetA[c] = 100 + c;
        }
        r.mem.CueMacroParameters(7, 0) = 1; // no Preset A cue: index 0's
        r.cues.SelectNextCueEntry(4);
        r.mem.DragSource = DragCode::ToolbarFixture;
        // The first answer allows the drop. The second decides only about intensity, so a No there
        // still stores all four channels.
        r.answer({Yes, intensity});
        r.drops.DragOnPresetB();
        EXPECT_EQ(r.mem.CurrentFixture, 2);
        // The question names the fixture by its first channel, 21, and not by its toolbar index 2.
        EXPECT_EQ(r.questions()[0], "Do you want to put all the parameters of scanner No.  21\r On Cue No.  5 Text: cue 5 ");
        EXPECT_EQ(r.questions()[1], "Do you want to put Intensity at zero ? ");
        const bool zero = intensity == Yes;
        EXPECT_EQ(r.mem.CueLevels(21, 5), zero ? 0 : 121);
        EXPECT_EQ(r.mem.CueLevels(22, 5), zero ? 0 : 122);
        EXPECT_EQ(r.mem.CueLevels(23, 5), 123);
        EXPECT_EQ(r.mem.CueLevels(24, 5), 124);
        EXPECT_EQ(r.mem.CueMacroParameters(7, 5), 1);
    }
}

// The toolbar's "All Scanners" is no fixture: a range drop of it does nothing.
TEST(DeskDrops, AFixtureRangeDropNeedsAFixture)
{
    DropRig r;
    // Entry 0 gets a wide channel range on purpose: if it were taken for a fixture, channel 3's
    // level of 50 would land in cues 2 to 5.
    r.mem.Fixtures[0].FirstChan = 0;
    r.mem.Fixtures[0].LastChan = 512;
    r.mem.PresetA[3] = 50;
    r.mem.CurrentCue = 2;
    r.cues.SelectNextCueEntry(4);
    r.mem.DragSource = DragCode::ToolbarFixtureRange;
    r.answer({Yes, No});
    r.drops.DragOnPresetB();
    EXPECT_TRUE(r.questions().empty());
    EXPECT_EQ(r.mem.CueLevels(3, 3), 0);
    // A cue dragged from the chaser panel is likewise ignored by Preset B.
    r.mem.DragSource = DragCode::ChaserPanelCue;
    r.drops.DragOnPresetB();
    EXPECT_TRUE(r.questions().empty());
}

// The trash: a fixture's channels lose their types and descriptions only.
TEST(DeskDrops, TheTrashDeletesAFixture)
{
    DropRig r;
    int hidden = 0, rebuilt = 0;
    r.drops.HideMovingLightWindow = [&] { ++hidden; };
    r.drops.RebuildFixtureList = [&] { ++rebuilt; };
    r.toolbarEntry = 1;
    r.mem.Fixtures[1].FirstChan = 21;
    r.mem.Fixtures[1].LastChan = 36;
    // The loop takes one channel more on each side of 21 to 36, to show that the deletion includes
    // both ends and stops there.
    for (long c = 20; c <= 37; ++c) {
        r.mem.DimmerType[c] = 20;
        r.mem.ChannelTexts[c] = "PAN";
        r.mem.ChannelBeams[c] = "SCAN 21/16";
        r.mem.ChannelWatts[c] = 575;
        r.mem.PresetA[c] = 9;
    }
    // Spot 20 lies well inside the count of 25, so the deletion has to go through all the spots
    // the channel has.
    r.mem.ChannelSpotCounts[21] = 25;
    r.mem.PlanX(21, 20) = 4;
    r.mem.DragSource = DragCode::ToolbarFixture;
    r.answer({No});
    r.drops.DropOnTrash();
    EXPECT_EQ(hidden, 1) << "hidden before the question";
    EXPECT_EQ(r.mem.DimmerType[21], 20);
    r.answer({Yes});
    r.drops.DropOnTrash();
    EXPECT_EQ(r.questions().back(), "Do you want to delete all the parameters of scanner No.  21");
    for (long c = 21; c <= 36; ++c) {
        EXPECT_EQ(r.mem.DimmerType[c], 0) << c;
        EXPECT_EQ(r.mem.ChannelBeams[c], "") << c;
        EXPECT_EQ(r.mem.ChannelWatts[c], 0) << c;
        // Preset levels are no part of a fixture's description and survive its deletion.
        EXPECT_EQ(r.mem.PresetA[c], 9) << c;
    }
    for (long c : {20L, 37L}) {
        EXPECT_EQ(r.mem.DimmerType[c], 20) << c;
        EXPECT_EQ(r.mem.ChannelTexts[c], "PAN") << c;
    }
    EXPECT_EQ(r.mem.PlanX(21, 20), 0) << "spot 20 of a count of 25";
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(r.mem.CurrentFixture, 0);
    EXPECT_EQ(r.mem.Fixtures[1].LastChan, 0) << "the fixture objects are discarded";
}

TEST(DeskDrops, TheTrashDeletesChannelsGroupsPlanPositionsAndCues)
{
    DropRig r;
    // A channel: the one first pressed, its three spots and texts.
    r.mem.EditChannel[0] = 7;
    r.mem.ChannelTexts[7] = "Spot";
    r.mem.ChannelSpotCounts[7] = 3;
    // Four spots get a position although the count is 3; spot 4 must keep its value, as the
    // deletion stops at the count.
    for (int s = 1; s <= 4; ++s)
        r.mem.PlanX(7, s) = Integer(s);
    r.mem.DragSource = DragCode::PlanPositions;
    r.answer({Yes});
    r.drops.DropOnTrash();
    EXPECT_EQ(r.questions().back(), "Do you want to delete the 2D parameters of channel No.  7 Spot");
    EXPECT_EQ(r.mem.PlanX(7, 3), 0);
    EXPECT_EQ(r.mem.PlanX(7, 4), 4);
    EXPECT_EQ(r.mem.ChannelSpotCounts[7], 3) << "the plan deletion keeps the count";
    // The plan deletion has cleared spot 1, so it is set again to give the channel deletion
    // something to remove.
    r.mem.PlanX(7, 1) = 1;
    r.mem.DragSource = DragCode::Channels;
    r.answer({Yes});
    r.drops.DropOnTrash();
    EXPECT_EQ(r.questions().back(), "Do you want to delete all the parameters of channel No.  7 Spot");
    EXPECT_EQ(r.mem.PlanX(7, 1), 0);
    EXPECT_EQ(r.mem.ChannelSpotCounts[7], 0);
    EXPECT_EQ(r.mem.ChannelTexts[7], "");

    // A group: its rows and percentage, not the layer nor the output.
    r.content(5, 9, 200);
    // With the fader at value 0, the content of 200 stands in the group layer at its full level.
    r.fader(5, 0);
    r.mem.GroupTexts[5] = "Red";
    // Taken after the fader move, so that only sends made by the deletion would count.
    const int sends = r.out.sends;
    r.mem.CurrentGroup = 5;
    r.mem.DragSource = DragCode::Group;
    r.answer({Yes});
    r.drops.DropOnTrash();
    EXPECT_EQ(r.questions().back(), "Do you want to delete all the parameters of Group No.  5 Text: Red");
    EXPECT_EQ(r.mem.GroupLevels(9, 5), 0);
    // The group's levels are held under its number and under the negative of it, and both must be
    // cleared.
    EXPECT_EQ(r.mem.GroupLevels(9, -5), 0);
    EXPECT_EQ(r.mem.GroupLevels(kGroupPercentColumn, -5), 0);
    EXPECT_EQ(r.mem.GroupTexts[5], "");
    EXPECT_EQ(r.mem.GroupLayer[9], 200) << "until the next merge";
    EXPECT_EQ(r.out.sends, sends);

    // A cue answered No still saves; a drag without a selection deletes nothing.
    int saves = 0;
    r.drops.WriteConfig = [&] { ++saves; };
    // This message opens the question; the cue's number and text are appended to it.
    r.mem.Messages[76] = "Delete cue";
    r.cues.SelectNextCueEntry(2);
    r.mem.DragSource = DragCode::PresetBCue;
    r.answer({No});
    r.drops.DropOnTrash();
    EXPECT_EQ(r.questions().back(), "Delete cue  3 cue 3");
    EXPECT_EQ(r.mem.CueCount, 9);
    EXPECT_EQ(saves, 1);
    // Entry -1 clears the selection: the next drop asks nothing but still saves, which brings the
    // count to 2.
    r.cues.SelectNextCueEntry(-1);
    const size_t asked = r.questions().size();
    r.drops.DropOnTrash();
    EXPECT_EQ(r.questions().size(), asked);
    EXPECT_EQ(saves, 2);
    r.answer({Yes});
    // The drag source is still PresetBCue from above, so selecting a cue again is enough for
    // another drop.
    r.cues.SelectNextCueEntry(2);
    r.drops.DropOnTrash();
    EXPECT_EQ(r.mem.CueCount, 8);
}

TEST(DeskDrops, ButtonHoverTexts)
{
    DropRig r;
    r.mem.GroupTexts[7] = "Side";
    EXPECT_EQ(r.drops.GroupButtonTooltip(7), "Group 7  Side");
    r.mem.FixtureGroupTexts[3] = "Heads";
    EXPECT_EQ(r.drops.FixtureGroupTooltip(3), "Fix. Gr. 3 : Heads");
    // A double click leaves exactly the group selected.
    std::vector<std::string> calls;
    // The three callbacks write into one list, because the order between them is what the test
    // checks.
    r.drops.FixtureGroupMouseDown = [&](int n) { calls.push_back("group " + std::to_string(n)); };
    r.drops.FixtureSelectionButtonClick = [&](int b) { calls.push_back("button " + std::to_string(b)); };
    r.drops.MinimiseFixtureSelection = [&] { calls.push_back("minimise"); };
    r.drops.FixtureGroupClick(3);
    r.drops.FixtureGroupDoubleClick(3);
    // Button 1 comes before the last press of group 3, so whatever it changes cannot undo that
    // press.
    const std::vector<std::string> expected = {"group 3", "minimise", "button 1", "group 3"};
    EXPECT_EQ(calls, expected);
}

} // namespace
