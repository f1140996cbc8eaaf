// The Media Player's transport and the cues placed on its position frames,
// on the fakes of the Media Player tests: the strings sent are the ones kept.

#include "MediaPlayerRig.h"

#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

TEST(MediaTransport, CdButtonsStepTracksRewindAndCarryTheForwardSecond)
{
    PlayerRig r;
    r.disc(12);
    r.player.InitPlayer();
    // The blank at the end belongs to the command string; the scripted reply is found only under
    // the exact text.
    r.mci.script["Status CDAudio current track "] = {0, "3"};
    // The position is in track 3, so stepping back one track plays from the start of track 2.
    r.mem->MediaPositionText = " 301050";
    r.player.MediaTransportClick(4);
    EXPECT_EQ(r.mci.sent.back(), "Play CDAudio from 02:00:00:00");
    // Track 1 has no track before it: the model still asks where it is, then sends no Play.
    r.mci.script["Status CDAudio current track "] = {0, "1"};
    const std::size_t before = r.mci.sent.size();
    r.player.MediaTransportClick(4);
    EXPECT_EQ(r.mci.sent.size(), before + 1); // only the question
    // Fast Rewind after a release (step 1).
    r.mci.script["Status CDAudio track 1 length"] = {0, "04:32:10"};
    struct Case {
        const char* at;
        const char* sent;
    };
    // The second and third cases go back into the minute before, whose number is sent without a
    // leading zero. The last one stands at the start of track 2, so it goes back into track 1 and
    // uses that track's length, 04:32, as the point to play from.
    const Case cases[] = {{"02:03:15:40", "Play  CDAudio from 02:03:14:00"},
                          {"02:03:01:00", "Play  CDAudio from 02:2:00:00"},
                          {"02:01:01:00", "Play  CDAudio from 02:0:59:00"},
                          {"02:00:01:00", "Play  CDAudio from 1:04:32:00"}};
    for (const Case& c : cases) {
        r.player.currentposition3 = c.at;
        // Reset for each case, as after a release, so that a step grown in one case cannot
        // lengthen the jump in the next.
        r.player.IncrTips = 1;
        r.player.MediaTransportClick(5);
        EXPECT_EQ(r.mci.sent.back(), c.sent) << c.at;
    }
    // The end of track 1, found through its length 04:32:10, is kept as a CD code: 1 04 32 0.
    EXPECT_EQ(r.mem->CueStrings(1, 0), " 104320");
    // Fast Forward: one second on, carried into the next minute.
    r.mem->MediaPositionText = " 102594";
    // One second after 1:02:59 is 1:03:00, and the frame digit 4 is kept. The code becomes 103004
    // and the string gets that digit back as frame 40.
    r.player.MediaTransportClick(6);
    EXPECT_EQ(r.player.FromPosi, " 103004");
    EXPECT_EQ(r.mci.sent.back(), "Play CDAudio from 01:03:00:40");
    r.player.MediaTransportClick(12); // Pause
    const std::size_t paused = r.mci.sent.size();
    r.player.MediaTransportClick(6);
    EXPECT_EQ(r.mci.sent.size(), paused); // paused: the position moves, nothing plays
    // The slider released on track 4.
    r.player.SliderMouseDown();
    r.player.SliderMouseUp(4);
    EXPECT_EQ(r.mci.sent.back(), "Play CDAudio from 04:00:00:00");
    EXPECT_EQ(r.player.SliderDown, 0);
    // "Play From the beginning  " keeps the position shown before the jump.
    r.mem->MediaPositionText = " 205120";
    r.player.MediaTransportClick(10);
    EXPECT_EQ(r.mci.sent.back(), "Play CDAudio from 01:00:00:00");
    EXPECT_EQ(r.player.Combo1.back(), " 205120");
}

TEST(MediaTransport, WaveButtonsPlayInMillisecondsWithinTheFile)
{
    PlayerRig r;
    r.openWave("500000"); // 5000 tenths
    const std::string dev = r.wave;
    r.mem->MediaPositionText = "1234";
    // Button 7 jumps 100 tenths, which is ten seconds: 1234 becomes 1334, sent as 133400 ms.
    r.player.MediaTransportClick(7);
    EXPECT_EQ(r.mci.sent.back(), "Play " + dev + " from  133400 ");
    // 4950 + 100 = 5050 lies past the 5000 tenths of the file, so nothing is sent at all, rather
    // than a Play cut to the end.
    r.mem->MediaPositionText = "4950";
    const std::size_t before = r.mci.sent.size();
    r.player.MediaTransportClick(7);
    EXPECT_EQ(r.mci.sent.size(), before);
    // So near the start the rewind is held at 1 tenth, sent as 100 ms.
    r.mem->MediaPositionText = "3";
    r.player.MediaTransportClick(5);
    EXPECT_EQ(r.mci.sent.back(), "Play " + dev + " from 100 ");
    // Spans inside the file only.
    struct Span {
        const char* to;
        std::string sent;
    };
    // The start is 100 tenths. An end of 200 is inside the file and is sent; 90 lies before the
    // start and 6000 past the length of 5000, so both are dropped and the play is left open-ended.
    for (const Span& s : {Span{"200", "Play " + dev + " from 10000 to 20000 "}, Span{"90", "Play " + dev + " from 10000 "},
                          Span{"6000", "Play " + dev + " from 10000 "}}) {
        r.player.FromPosi = "100";
        r.player.ToPosi = s.to;
        r.player.playunit();
        EXPECT_EQ(r.mci.sent.back(), s.sent) << s.to;
    }
    // An open-ended play that succeeded stops before the next one.
    r.player.playunit();
    // The last span of the loop was open-ended, so this call sends Stop first; the Play it then
    // sends is the last entry, which puts the Stop one before it.
    EXPECT_EQ(r.mci.sent[r.mci.sent.size() - 2], "Stop " + dev + " wait");
}

TEST(MediaTransport, WithoutAPlayerOrAReadyControlTheButtonsDoNothing)
{
    PlayerRig r;
    r.mem->MediaSyncKind = 18; // no player window
    // A marker: any button that worked out a new start would overwrite the 7.
    r.player.FromPosi = "7";
    for (int b = 1; b <= 12; ++b)
        r.player.MediaTransportClick(b);
    EXPECT_TRUE(r.mci.sent.empty());
    EXPECT_EQ(r.player.FromPosi, "7");
    EXPECT_TRUE(r.player.Combo1.empty());

    r.mem->MediaSyncKind = 22; // the control holds no medium
    r.mem->MediaPositionText = "780010123";
    for (int k = 0; k <= 5; ++k)
        r.player.PositionPageClick(k);
    EXPECT_TRUE(r.mci.sent.empty());
    EXPECT_EQ(r.player.FromPosi, "7");
}

TEST(MediaTransport, PositionEditTakesOnlyTheNumberAndCancelChangesNothing)
{
    PlayerRig r;
    r.openWave("500000");
    r.mem->MediaPositionText = "1234";
    r.player.FromPosi = "1234";
    const std::size_t before = r.mci.sent.size();
    r.prompts.inputs = {std::nullopt};
    r.player.PositionEditClick();
    EXPECT_EQ(r.player.FromPosi, "1234");
    EXPECT_EQ(r.mci.sent.size(), before);
    // Only the leading 77 may be used. The position is pasted into a command string, where "to 99
    // notify" would otherwise act as further parameters of Play.
    r.prompts.inputs = {"77 to 99 notify"};
    r.player.PositionEditClick();
    EXPECT_EQ(r.mem->MediaPositionText, "77");
    EXPECT_EQ(r.mci.sent.back(), "Play " + r.wave + " from 7700 ");

    // The control's edit offers tenths beyond 16 bits.
    PlayerRig c;
    MediaPlayerControl& mp1 = c.controlWith("/long.wav", 5000000);
    // 4000 seconds are 40000 tenths, more than the 32767 a signed 16-bit number can hold. The
    // 41000 typed in comes back as 4100 seconds.
    mp1.SetProperty(mp1::Position, 4000);
    c.prompts.inputs = {"41000"};
    c.player.PositionEditClick();
    EXPECT_EQ(c.prompts.initials.back(), "40000");
    EXPECT_DOUBLE_EQ(mp1.Property(mp1::Position), 4100);
}

TEST(MediaTransport, StopSynchronizationSwitchesThePositionTimer)
{
    PlayerRig r;
    r.timer9.Enabled = true;
    // The box says stop, so its sense is reversed: checked turns the timer off, unchecked turns it
    // on.
    r.player.Check1Click(true);
    EXPECT_FALSE(r.timer9.Enabled);
    r.player.Check1Click(false);
    EXPECT_TRUE(r.timer9.Enabled);
}

TEST(PositionFrames, LeftClickAuditionsFromTheFrameAndReturns)
{
    PlayerRig r;
    r.openWave("500000");
    r.waveAt("12345");
    r.player.MediaPlayerTick();
    const std::size_t before = r.mci.sent.size();
    // The frames run from 118 to 129 and an audition ends at the last one, so a click on frame 12
    // would have no length and sends nothing.
    r.player.PositionFrameMouseDown(12, 1);
    EXPECT_EQ(r.mci.sent.size(), before);
    r.player.PositionFrameMouseDown(1, 1);
    // Both strings carry "wait", so each finishes before the next is sent; without it the seek
    // would cut the audition short. The seek goes back to 123, the code before the click.
    EXPECT_EQ(r.mci.sent[r.mci.sent.size() - 2], "Play " + r.wave + " from 11800 to 12900 wait");
    EXPECT_EQ(r.mci.sent.back(), "Seek " + r.wave + " to 12300 wait");

    // The control plays 1.0 s from frame 3, then goes back.
    PlayerRig c;
    MediaPlayerControl& mp1 = c.controlWith("/show.wav", 60000);
    mp1.SetProperty(mp1::Position, 12.3);
    c.player.MediaPlayerTick();
    std::vector<double> waits;
    // Replaces the real pause, so the test does not sleep, and notes where the control stands in
    // the middle of the audition.
    c.player.WaitSeconds = [&](double s) {
        waits.push_back(s);
        c.media.log.push_back("position " + PlainForm(mp1.Property(mp1::Position)));
    };
    c.player.PositionFrameMouseDown(3, 1);
    EXPECT_EQ(waits, std::vector<double>{1.0});
    // Frame 6 holds 123, so frame 3 holds 120 tenths: the control had moved to 12 seconds by the
    // time the wait began.
    EXPECT_NE(std::find(c.media.log.begin(), c.media.log.end(), "position 12"), c.media.log.end());
    EXPECT_DOUBLE_EQ(mp1.Property(mp1::Position), 12.3);
}

// Cues in a real store; the questions come from the prompts.
struct PlacementRig : PlayerRig {
    PlacementRig() : cues(*mem, prompts, status, views)
    {
        mem->MaxCues = 2999;
        // The player is joined to the real cue store for renumbering, while list refreshes and
        // recordings are only noted down for the checks.
        player.RenumberCue = [this](const std::string& n, int i, int keep) { return cues.RenumberCue(n, i, keep); };
        player.RefreshCueLists = [this] { refreshes++; };
        player.PositionTimerApplied = [this] { return timer9.Interval > 0; };
        player.RecordSyncPositionCue = [this](double v) { recorded.push_back(v); };
        openWave("500000");
        waveAt("15400"); // frames 149 to 160
    }
    void cue(double number, const std::string& text)
    {
        // The slot comes first: its index says where the number and text belong, and the order of
        // the numbers then shows where later moves and copies land.
        const int k = cues.InsertCueSlot(number);
        mem->CueNumbers[k] = number;
        mem->CueTexts[k] = text;
    }
    std::vector<double> numbers() const
    {
        std::vector<double> n;
        for (int k = 1; k <= mem->CueCount; ++k)
            n.push_back(mem->CueNumbers[k]);
        return n;
    }
    // Declared before the cue store, which takes it in its constructor; members are built in this
    // order.
    ConsoleViews views;
    CueStore cues;
    int refreshes = 0;
    std::vector<double> recorded;
};

TEST(PositionFrames, RightClickRecordsOnlyWhileAPositionTypeIsApplied)
{
    PlacementRig r;
    r.player.MediaPlayerTick();
    // No type has been applied yet, so the timer has no interval and a right click records
    // nothing.
    EXPECT_FALSE(r.player.PositionFrameMouseDown(4, 2));
    EXPECT_TRUE(r.recorded.empty());
    r.apply(7);
    EXPECT_FALSE(r.player.PositionFrameMouseDown(4, 2));
    // The frames start at 149, so frame 4 stands for 152. The press returns false because it
    // records a cue and starts no drag.
    EXPECT_EQ(r.recorded, std::vector<double>{152});
    // The recording hook only collects the value, so the cue is put into the store by hand before
    // the colour is checked.
    r.cue(152, "new");
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.player.Label5[4].color(), kYellow);
}

TEST(PositionFrames, DraggingMovesOrCopiesACueToTheFramesCode)
{
    PlacementRig r;
    r.cue(150, "A");
    r.cue(200, "B");
    r.cue(300, "C");
    r.player.MediaPlayerTick();
    ASSERT_EQ(r.player.Label5[2].color(), kYellow);
    // Frame 2 is code 150, which already has a cue. A right press there records nothing; it
    // returns true and starts a drag, remembering the cue's index.
    ASSERT_TRUE(r.player.PositionFrameMouseDown(2, 2));
    EXPECT_EQ(r.mem->DragSource, 21);
    EXPECT_EQ(r.player.OldArrayNumber, 1);
    // Frame 9 is 149 + 8 = 157, so the dragged cue changes its number from 150 to 157 and stays
    // first.
    r.player.PositionFrameDrop(9);
    EXPECT_EQ(r.numbers(), (std::vector<double>{157, 200, 300}));
    EXPECT_EQ(r.refreshes, 1);
    r.player.MediaPlayerTick();
    EXPECT_EQ(r.player.Label5[2].color(), kCyan);
    EXPECT_EQ(r.player.Label5[9].color(), kYellow);

    // Onto a frame whose code another cue has: only after the question.
    r.cue(150, "D");
    r.player.MediaPlayerTick();
    ASSERT_TRUE(r.player.PositionFrameMouseDown(2, 2));
    // Frame 9 now carries cue 157. The answer No must leave both cues as they were, the dragged
    // one included.
    r.prompts.answers = {MsgResult::No};
    r.player.PositionFrameDrop(9);
    EXPECT_EQ(r.prompts.log.back().text, "Do you really want delete Cue num.  157");
    EXPECT_EQ(r.numbers(), (std::vector<double>{150, 157, 200, 300}));

    // Line 3 of "Recorded Cues" (cue index 3, numbered 200) copied onto frame 5 (code 153).
    r.player.aggiornadelete();
    r.player.Combo10Click(2);
    EXPECT_EQ(r.mem->DragSource, 22);
    r.player.PositionFrameDrop(5);
    EXPECT_EQ(r.numbers(), (std::vector<double>{150, 153, 157, 200, 300}));
    // The copy at 153 lands in slot 2 and carries the text of cue 200, which itself stays in the
    // list.
    EXPECT_EQ(r.mem->CueTexts[2], "B");

    // Drags of other windows are ignored.
    r.mem->DragSource = 3;
    r.player.PositionFrameDrop(6);
    EXPECT_EQ(r.mem->CueCount, 5);
}

TEST(PositionFrames, RecordedCueLinesCarryNumberTextAndTimes)
{
    PlayerRig r;
    for (int k = 1; k <= 3; ++k)
        r.mem->CueNumbers[k] = k;
    r.mem->CueNumbers[3] = 12;
    r.mem->CueTexts[3] = "Intro";
    r.mem->CueTimes(1, 3) = 2;
    r.mem->CueTimes(2, 3) = 3;
    r.mem->CueFollowOn[3] = -1;
    r.mem->CueNumbers[4] = 12.3456789012345;
    r.mem->CueFollowOn[4] = -1;
    r.mem->CueCount = 4;
    r.player.aggiornadelete();
    ASSERT_EQ(r.player.Combo10.size(), 4u);
    EXPECT_EQ(r.player.Combo10[2], " 12  Intro In 2 Out 3");
    // Only the first 13 characters are compared, a blank and twelve of the number, so the check
    // does not depend on how its last digits are rounded.
    EXPECT_EQ(r.player.Combo10[3].substr(0, 13), " 12.345678901");
    EXPECT_EQ(r.player.Combo10Text, "Recorded Cues (to Drag&Drop on a position frame) ");
}

} // namespace
} // namespace stagora
