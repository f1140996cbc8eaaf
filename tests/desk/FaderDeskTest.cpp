/*
 * Checks how the fader desk turns fader moves into preset levels, mixes the two presets into the
 * output layer and sends the result, and how its labels, pages and masters follow. Faders 1 to 32
 * belong to Preset A and 33 to 64 to Preset B, both showing the same 32 channels of the current
 * page. Fader values run downwards, so a level is 255 minus the value. A move to a new value runs
 * the desk's handler, which may send; tests therefore note the send count after their setup and
 * compare it later.
 */
#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "support/CountingOutput.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stagora;

// Gives each test fresh memory, output and status texts. The desk works on the other members, so
// it is declared last: it is built after them and destroyed before them.
class FaderDeskTest : public ::testing::Test {
protected:
    // The level labels are built before a test moves a fader, since the captions checked below
    // depend on them.
    FaderDeskTest() : mem(std::make_unique<ShowMemory>()), desk(*mem, out, &status) { BuildLevelLabels(*mem); }
    std::unique_ptr<ShowMemory> mem;
    test::CountingOutput out;
    StatusTexts status;
    FaderDesk desk;
};

TEST_F(FaderDeskTest, MovingAPresetAFaderSetsTheLevelLabelAndSendsOnce)
{
    // Value 55 is level 200, and 200 of 255 is 78.4 percent, which reads "78".
    desk.VScroll1[5].setValue(255 - 200);
    EXPECT_EQ(mem->PresetA[5], 200);
    EXPECT_EQ(mem->OutputLayer[5], 200);
    EXPECT_EQ(out.sends, 1);
    EXPECT_EQ(desk.level1[5].caption(), "78");
    EXPECT_EQ(desk.level1[5].color(), kYellow);
    // The same value again runs nothing.
    desk.VScroll1[5].setValue(55);
    EXPECT_EQ(out.sends, 1);
    // Level 1 reads "0": a Preset A label stays, black and blank.
    desk.VScroll1[5].setValue(254);
    EXPECT_EQ(desk.level1[5].caption(), "");
    EXPECT_EQ(desk.level1[5].color(), kBlack);
    EXPECT_TRUE(desk.level1[5].visible());
    // A Preset B label hides at level 1, shows "00" in hexadecimal.
    desk.VScroll1[37].setValue(254);
    EXPECT_FALSE(desk.level1[37].visible());
    mem->HexDisplay = 1;
    // Going from 254 to 255 is a real change, so the label is written again, now in hexadecimal;
    // value 255 is level 0.
    desk.VScroll1[37].setValue(255);
    EXPECT_TRUE(desk.level1[37].visible());
    EXPECT_EQ(desk.level1[37].caption(), "00");
}

// The desk's resend mixes as the crossfader does where it stands (linear,
// halves to even), so a split it put on stage stays there.
TEST_F(FaderDeskTest, MandaMixesAsTheCrossfaderAndStaysOutOfARunningCrossfade)
{
    mem->PresetA[1] = 255;
    mem->PresetB[1] = 255;
    mem->PresetA[2] = 100;
    mem->PresetB[2] = 200;
    mem->PresetA[3] = 77;
    mem->PresetB[3] = 3;
    // At 55, channel 2 gives 100 * 0.45 + 200 * 0.55 = 155, and channel 3 gives 77 * 0.45 + 3 *
    // 0.55 = 36.3, so 36. Channel 1 is full in both presets and must not dip anywhere.
    struct Case {
        int x;
        long out1, out2, out3;
    } cases[] = {{50, 255, 150, 40}, {55, 255, 155, 36}, {0, 255, 100, 77}, {100, 255, 200, 3}};
    for (const Case& c : cases) {
        desk.Slider4.setValue(c.x);
        desk.manda();
        EXPECT_EQ(mem->OutputLayer[1], c.out1) << c.x;
        EXPECT_EQ(mem->OutputLayer[2], c.out2) << c.x;
        EXPECT_EQ(mem->OutputLayer[3], c.out3) << c.x;
    }
    const int sends = out.sends;
    mem->CrossfadeState = 1;
    // Value 0 is level 255. Preset A takes it, but the output keeps the 200 of the last case,
    // because a running crossfade owns the mix.
    desk.VScroll1[2].setValue(0);
    EXPECT_EQ(mem->PresetA[2], 255);
    EXPECT_EQ(mem->OutputLayer[2], 200);
    EXPECT_EQ(out.sends, sends);
}

TEST_F(FaderDeskTest, RefreshWritesOnlyWhatChangedAndShowsHigherGroupLevels)
{
    mem->PresetA[3] = 128;
    // The group's 255 is above the preset's 10, so the label shows the group's level in magenta
    // while the fader stays at 255 - 10 = 245.
    mem->GroupLayer[4] = 255;
    mem->PresetA[4] = 10;
    desk.livellogr();
    EXPECT_EQ(desk.VScroll1[3].value(), 127);
    EXPECT_EQ(desk.level1[3].caption(), "50");
    EXPECT_EQ(desk.level1[4].color(), kMagenta);
    EXPECT_EQ(desk.level1[4].caption(), "FL");
    EXPECT_EQ(desk.VScroll1[4].value(), 245) << "the fader keeps showing the preset";
    // Noted after the first refresh, which itself moves faders and writes labels.
    const int sends = out.sends;
    const int writes = desk.level1[3].writes();
    desk.livellogr();
    EXPECT_EQ(out.sends, sends) << "an unchanged page moves no fader";
    EXPECT_EQ(desk.level1[3].writes(), writes);
}

// A channel at level 1 reads "0" on black; refreshing it again writes nothing.
TEST_F(FaderDeskTest, ARefreshOfAnUnchangedPageWritesNoLabel)
{
    // After a refresh level 1 reads "0", whereas a fader moved there leaves its Preset A label
    // blank.
    struct Case {
        long level;
        const char* caption;
        Rgb color;
    } cases[] = {{1, "0", kBlack}, {0, "", kBlack}, {128, "50", kYellow}, {255, "FL", kYellow}};
    for (const Case& c : cases) {
        mem->PresetA[6] = c.level;
        desk.livellogr();
        EXPECT_EQ(desk.level1[6].caption(), c.caption) << c.level;
        EXPECT_EQ(desk.level1[6].color(), c.color) << c.level;
        // Adds up the write counts of all 64 labels before the second refresh and subtracts those
        // after it, so a single extra write leaves the sum below zero.
        int writes = 0;
        for (int i = 1; i <= 64; ++i)
            writes += desk.level1[std::size_t(i)].writes();
        desk.livellogr();
        // The Preset B side is refreshed as well, so labels 33 to 64 are covered.
        desk.livellogrB();
        for (int i = 1; i <= 64; ++i)
            writes -= desk.level1[std::size_t(i)].writes();
        EXPECT_EQ(writes, 0) << c.level;
    }
}

TEST_F(FaderDeskTest, LevelButtonsToggleAndFlash)
{
    mem->DimmerType[7] = 60;
    // False means toggle: the first press goes from 0 to full, the second goes down again.
    desk.LevelButtonDown(7, false);
    EXPECT_EQ(mem->PresetA[7], 255);
    desk.LevelButtonDown(7, false);
    EXPECT_EQ(mem->PresetA[7], 1) << "last-non-zero dimmers stop at level 1";
    mem->Messages[45] = "Cue";
    desk.VScroll1[8].setValue(255 - 200);
    desk.LevelButtonDown(8, true);
    EXPECT_EQ(mem->PresetA[8], 255);
    EXPECT_EQ(status.text(1), "Flash for channel 8");
    // Releasing a flash sets level 0, not the 200 the fader had before the press.
    desk.LevelButtonUp(8, true);
    EXPECT_EQ(mem->PresetA[8], 0);
}

TEST_F(FaderDeskTest, PagesAndBanks)
{
    mem->ChannelCount = 2048;
    desk.UpdatePageButton();
    EXPECT_TRUE(desk.bankButtonVisible());
    EXPECT_EQ(desk.tabCaption(1), " 1 -> 32");
    EXPECT_EQ(desk.tabCaption(16), " 481 -> 512");
    // The caption names the bank the next click leads to, not the one on show. The first click
    // goes from bank 0 to bank 1 and offers 1025 to 1536; on the last bank the button offers the
    // first one again.
    const char* captions[] = {"1025 -> 1536", "1536 -> 2048", "0-> 512", "513 -> 1024"};
    for (const char* c : captions) {
        desk.BankButtonClick();
        EXPECT_EQ(desk.bankButtonCaption(), c);
    }
    desk.BankButtonClick();
    desk.BankButtonClick();
    desk.BankButtonClick();
    EXPECT_EQ(mem->PageBank, 3);
    // Bank 3 with tab 16 is page 3 * 16 + 15 = 63, whose channels run from 63 * 32 + 1 = 2017 to
    // 2048. Label 33 starts the same page again for Preset B.
    desk.SelectPageTab(16);
    EXPECT_EQ(mem->FaderPage, 63);
    EXPECT_EQ(desk.Numerofader1[32].caption(), "2048");
    EXPECT_EQ(desk.Numerofader1[33].caption(), "2017");

    mem->ChannelCount = 1024;
    desk.BankButtonClick(); // back to bank 0
    // With 1024 channels there are two banks, so on bank 1 the button already offers the first
    // bank.
    desk.BankButtonClick();
    EXPECT_EQ(desk.bankButtonCaption(), "1 -> 512");
    mem->ChannelCount = 512;
    // With 512 channels there is a single bank: the button goes away and the desk returns from
    // bank 1 to bank 0 and page 0.
    desk.UpdatePageButton();
    EXPECT_FALSE(desk.bankButtonVisible());
    EXPECT_EQ(mem->PageBank, 0);
    EXPECT_EQ(mem->FaderPage, 0);
}

TEST_F(FaderDeskTest, ManualCrossfaderMixesLinearlyAndRounds)
{
    mem->ChannelCount = 512;
    mem->PresetA[1] = 200;
    mem->PresetB[1] = 100;
    mem->PresetB[2] = 3;
    mem->PresetB[3] = 1;
    // Channel 1 goes from 200 to 100, so 30 gives 140 + 30 = 170. At 50, channel 2 stands at 1.5
    // and becomes 2, while channel 3 stands at 0.5 and becomes 0. Neighbouring cases differ in x,
    // so each one moves the slider and sends once.
    struct Case {
        int x;
        long out1, out2, out3;
    } cases[] = {{30, 170, 1, 0}, {25, 175, 1, 0}, {50, 150, 2, 0}, {5, 195, 0, 0}, {100, 100, 3, 1}, {0, 200, 0, 0}};
    for (const Case& c : cases) {
        const int sends = out.sends;
        desk.Slider4.setValue(c.x);
        EXPECT_EQ(mem->OutputLayer[1], c.out1) << c.x;
        EXPECT_EQ(mem->OutputLayer[2], c.out2) << c.x << ": halves go to the even level";
        EXPECT_EQ(mem->OutputLayer[3], c.out3) << c.x;
        EXPECT_EQ(out.sends, sends + 1) << c.x;
        EXPECT_EQ(desk.Gauge2, c.x);
        EXPECT_EQ(desk.Gauge1, 100 - c.x);
    }
    EXPECT_EQ(mem->CueLevels(1, kCrossfadeTargetRow), 100) << "the target slot holds Preset B";
    EXPECT_EQ(mem->CueLevels(1, kCrossfadeStartRow), 200) << "the start slot holds Preset A";
    // The delta is target minus start, 100 - 200.
    EXPECT_EQ(mem->CrossfaderDeltas[1], -100);
    // Both presets at full: the manual move gives full, and so does the next resend.
    mem->PresetA[4] = mem->PresetB[4] = 255;
    desk.Slider4.setValue(50);
    EXPECT_EQ(mem->OutputLayer[4], 255);
    desk.manda();
    EXPECT_EQ(mem->OutputLayer[4], 255);
}

TEST_F(FaderDeskTest, ManualMoveEndsTheAutomaticStateAndASlaveSendsNothing)
{
    int resets = 0;
    desk.GoControlsReset = [&] { ++resets; };
    // The Go button and the crossfade controls are put into their automatic state, so the test can
    // see the manual move put them back.
    desk.ShowGoButton("&Go", 380);
    desk.ShowCrossfadeControls(true);
    mem->CrossfadePaused = 1;
    mem->CrossfadeBreak = 0;
    mem->SlaveMode = 1;
    mem->PresetA[1] = 200;
    // Called directly, so the handler runs without the slider having to change its value.
    desk.ManualCrossfaderMoved();
    EXPECT_EQ(mem->CrossfadeState, -1);
    EXPECT_EQ(mem->CrossfadeBreak, -1);
    EXPECT_EQ(mem->CrossfadePaused, 0);
    EXPECT_EQ(desk.goCaption, "Cross&fade");
    EXPECT_EQ(desk.goHeight, 975);
    EXPECT_FALSE(desk.command8Visible);
    EXPECT_TRUE(desk.check1Visible);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(out.sends, 0) << "a slave console sends nothing";
    // A slave does not even mix: Preset A holds 200 while the output layer stays 0.
    EXPECT_EQ(mem->OutputLayer[1], 0);
    // While a crossfade runs, moving the crossfader from code shows progress only.
    mem->SlaveMode = 0;
    mem->CrossfadeState = 1;
    // The reset count below stays at 1, which shows that this move is not treated as a manual one.
    desk.Slider4.setValue(40);
    EXPECT_EQ(out.sends, 0);
    EXPECT_EQ(resets, 1);
}

TEST_F(FaderDeskTest, AutoSequenceLoadsTheNextCueIntoThePresetOffStage)
{
    test::FakePrompts prompts;
    ConsoleViews views;
    CueStore cues(*mem, prompts, status, views);
    // Without a cue store the desk has no lists to load the next cue from.
    desk.SetCueStore(&cues);
    mem->ChannelCount = 512;
    for (int k = 1; k <= 5; ++k) {
        mem->CueNumbers[k] = k;
        // Channel 1 is ten times the cue number, so a level tells which cue was loaded.
        mem->CueLevels(1, k) = Integer(k * 10);
        mem->CueFollowOn[k] = -1;
    }
    mem->CueCount = 5;
    // Normally the cue after the one on stage is loaded: 3 leads to 4, and 4 to 5. From the last
    // cue, 5, a restart leads to cue 1; without it Preset B keeps the cue 2 it was given before
    // the move.
    struct Case {
        int onStage, restart;
        int expectNext; // Preset B list entry + 1 after the move to 0
    } cases[] = {{3, 0, 4}, {5, 0, 2}, {5, 1, 1}, {4, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Preset A on cue " << c.onStage << ", restart " << c.restart);
        mem->RestartAtLastCue = c.restart;
        mem->CurrentCue = c.onStage;
        cues.RefreshCueLists();
        cues.PutListedCuesOnStage();
        cues.SelectNextCueEntry(1); // cue 2 in Preset B
        // The sequence is off for the move to 100, so that only the move back to 0 loads a cue.
        desk.AutoSeqClick(false);
        desk.Slider4.setValue(100);
        desk.AutoSeqClick(true);
        desk.Slider4.setValue(0);
        EXPECT_EQ(cues.Combo2().selected + 1, c.expectNext);
        EXPECT_EQ(mem->PresetB[1], c.expectNext * 10);
        EXPECT_EQ(mem->OutputLayer[1], c.onStage * 10) << "the mix takes the levels before the load";
    }
    // At full B the Preset A list takes the cue after B's.
    mem->CurrentCue = 2;
    cues.RefreshCueLists(); // A on cue 2, B on cue 3
    cues.PutListedCuesOnStage();
    // The sequence is still on and the slider stood at 0. Preset B is on stage with cue 3, hence
    // the output of 30, and Preset A moves on to cue 4.
    desk.Slider4.setValue(100);
    EXPECT_EQ(cues.Combo1().selected + 1, 4);
    EXPECT_EQ(mem->OutputLayer[1], 30);
}

TEST_F(FaderDeskTest, StoredMasterBelowFullStartsInBlackout)
{
    mem->GrandMaster = 80;
    // Reads the stored 80 for the fader and the caption, then sets the live master to 0. The fader
    // runs downwards here too, 100 - 80 = 20.
    desk.mastervalue();
    EXPECT_EQ(mem->GrandMaster, 0) << "the output is dark";
    EXPECT_EQ(desk.Slider1.value(), 20) << "the fader shows the stored master";
    EXPECT_EQ(desk.Frame2.caption(), "Master  80%");
    EXPECT_EQ(desk.Frame2.color(), kRed);
    EXPECT_EQ(desk.Command1.caption(), "Light On");
    EXPECT_EQ(desk.Command1.color(), kRed);
    // The fader to its top: full master, the frame back to the button face.
    const int sends = out.sends;
    desk.Slider1.setValue(0);
    EXPECT_EQ(mem->GrandMaster, 100);
    EXPECT_EQ(desk.Frame2.caption(), "Master  100%");
    EXPECT_EQ(desk.Frame2.color(), kButtonFace);
    EXPECT_EQ(out.sends, sends + 1);
    desk.Slider1.setValue(5);
    EXPECT_EQ(mem->GrandMaster, 95);
    // Red marks each of the masters below full tried here, 95 as much as 80.
    EXPECT_EQ(desk.Frame2.color(), kRed);
}

TEST_F(FaderDeskTest, NumberLabelsSelectOpenOptionsAndNameTheChannel)
{
    // The callbacks note the edit channels at the moment of the call, so the list shows both the
    // order and the range that was passed.
    std::vector<std::string> calls;
    desk.AddRangeToSelection = [&] {
        calls.push_back("add " + std::to_string(mem->EditChannel[0]) + "-" + std::to_string(mem->EditChannel[1]));
    };
    desk.RemoveFromSelection = [&] { calls.push_back("remove " + std::to_string(mem->EditChannel[0])); };
    desk.ShowSelection = [&] { calls.push_back("show"); };
    desk.ShowLevelWheel = [&] { calls.push_back("wheel"); };
    desk.OpenChannelOptions = [&] { calls.push_back("options " + std::to_string(mem->EditChannel[0])); };
    mem->ChannelCount = 512;
    desk.SelectPageTab(3); // page 2: channels 65..96
    // Choosing a page tab already calls ShowSelection, so the list is emptied before the real
    // checks.
    calls.clear();

    // Labels 40 and 8 stand for the same channel: 64 + (40 - 32) and 64 + 8 are both 72. The right
    // button opens the options and starts no drag.
    EXPECT_FALSE(desk.NumberLabelDown(40, FaderDesk::Button::Right));
    EXPECT_FALSE(desk.NumberLabelDown(8, FaderDesk::Button::Right));
    EXPECT_EQ(calls, (std::vector<std::string>{"options 72", "options 72"}));
    calls.clear();

    mem->RecordTarget = 0;
    // Label 7 is channel 71, which stays one end of the range while the mouse moves over other
    // labels.
    EXPECT_TRUE(desk.NumberLabelDown(7, FaderDesk::Button::Left)) << "a drag begins";
    EXPECT_EQ(mem->DragSource, 0);
    EXPECT_EQ(mem->RecordTarget, -1);
    desk.NumberLabelDragOver(3); // back across to channel 67: the ends swap
    desk.NumberLabelDragOver(40); // Preset B labels take no range
    EXPECT_EQ(calls, (std::vector<std::string>{"wheel", "add 67-71", "show"}));
    calls.clear();
    // The red colour of a number label is what marks its channel as selected; pressing it removes
    // channel 69 and starts no drag.
    desk.Numerofader1[5].setColor(kRed); // a selected channel
    EXPECT_FALSE(desk.NumberLabelDown(5, FaderDesk::Button::Left));
    EXPECT_FALSE(desk.NumberLabelDown(37, FaderDesk::Button::Left));
    EXPECT_EQ(calls, (std::vector<std::string>{"remove 69"}));
    mem->DragSource = 4; // a group is dragged, not a channel
    calls.clear();
    desk.NumberLabelDragOver(9);
    EXPECT_TRUE(calls.empty());

    mem->ChannelTexts[70] = "PAN";
    desk.NumberLabelMove(6);
    // The wheel target is the label's position from 1 to 64, not the channel, so the Preset B side
    // can be told apart.
    EXPECT_EQ(mem->WheelTarget, 6);
    EXPECT_EQ(desk.Label5.caption(), "PAN");
    EXPECT_TRUE(desk.Label5.visible());
    desk.NumberLabelMove(7); // no text: no hint
    EXPECT_FALSE(desk.Label5.visible());
    desk.NumberLabelMove(6);
    desk.NumberLabelMove(38); // Preset B: the wheel only
    EXPECT_EQ(mem->WheelTarget, 38);
    EXPECT_TRUE(desk.Label5.visible());
    // Focusing a fader moves the wheel target in the same way as pointing at a number.
    desk.FaderFocused(44);
    EXPECT_EQ(mem->WheelTarget, 44);
    desk.SelectPageTab(4);
    EXPECT_FALSE(desk.Label5.visible()) << "a page change hides the hint";
    EXPECT_EQ(calls.back(), "show") << "and highlights the selection on the new page";
}

TEST_F(FaderDeskTest, LabelToggleShowsChannelTextsDownwardsOverPresetB)
{
    mem->ChannelTexts[2] = "PAN";
    // Channel 34 is the second fader of page 1, so it takes the place of channel 2 after the page
    // change.
    mem->ChannelTexts[34] = "RED";
    EXPECT_EQ(desk.Command9.caption(), "&Lab");
    desk.LabelToggleClick();
    EXPECT_EQ(desk.Command9.caption(), "S&li");
    EXPECT_EQ(desk.Command9.color(), kLightGrey);
    EXPECT_TRUE(desk.Label1[2].visible());
    // Each letter is followed by a carriage return, the last one included, which makes the text
    // run downwards.
    EXPECT_EQ(desk.Label1[2].caption(), "P\rA\rN\r");
    EXPECT_EQ(desk.Label1[1].color(), kNumberOdd);
    EXPECT_EQ(desk.Label1[2].color(), kNumberEven);
    desk.SelectPageTab(2);
    EXPECT_EQ(desk.Label1[2].caption(), "R\rE\rD\r") << "a page change writes the new page's texts";
    desk.LabelToggleClick();
    EXPECT_EQ(desk.Command9.caption(), "&Lab");
    EXPECT_FALSE(desk.Label1[2].visible());
    EXPECT_EQ(desk.Command9.color(), kLightGrey) << "the colour stays grey";
}

TEST_F(FaderDeskTest, PresetAFadersFollowTheOutputOnlyWhereTheirLabelChanges)
{
    // Both faders are set to level 254 before the crossfade state, while moves still send; the
    // send count is noted afterwards.
    desk.VScroll1[1].setValue(255 - 254);
    desk.VScroll1[2].setValue(255 - 254);
    mem->CrossfadeState = 1;
    mem->OutputLayer[1] = 255; // reads "FL" as 254 does
    mem->OutputLayer[2] = 0;
    const int sends = out.sends;
    desk.ShowOutputOnPresetAFaders();
    EXPECT_EQ(mem->PresetA[1], 254) << "an unchanged label leaves the fader alone";
    // Here the label changes from "FL" to blank, so the fader moves to the output's level and
    // Preset A takes the 0 with it.
    EXPECT_EQ(mem->PresetA[2], 0);
    EXPECT_EQ(desk.level1[2].caption(), "");
    EXPECT_EQ(out.sends, sends) << "nothing is sent during a crossfade";
}
