/*
 * Drives the crossfade engine through GO, pause, breaks, jumps and follow-on waits on a simulated
 * clock, and checks steps, levels, cue lists and status texts. A GO takes its target from Preset
 * B. The fade then advances either by elapsed clock time (internal engine) or by one step per
 * timer tick (multimedia engine). Timer1Tick runs separately: it ends a finished fade, moves the
 * cue lists on and handles follow-on waits, so a test calls it after the last step. Cue indexes
 * count from 1, while the list selections in Combo1 and Combo2 count from 0.
 */
#include "engine/playback/PlaybackRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace stagora {
namespace {

using test::PlaybackRig;

// Cue 1 on stage (ch 2 at 200), cue 2 next: ch 1 rises to 200, ch 2 falls to 0.
struct CrossfadeRig : PlaybackRig {
    // At 20 steps a second the default times give 40 in-steps and 60 out-steps, so the rising
    // channel finishes a second before the falling one.
    CrossfadeRig(double in = 2, double out = 3)
    {
        mem.ChannelCount = 512;
        addCue(1, {{2, 200}});
        addCue(2, {{1, 200}}, in, out);
        addCue(3, {{3, 50}}, 0, 0);
        // Must be set before the refresh, which picks the entries of both lists from it. The
        // levels reach the presets with PutListedCuesOnStage.
        mem.CurrentCue = 1;
        cues.RefreshCueLists(); // Preset A = cue 1, Preset B = cue 2
        cues.PutListedCuesOnStage();
    }
    // Internal engine: the step timer of the window thread runs at time t after GO.
    void runUntil(double t)
    {
        // Takes t as time since the start of the fade, not since the last call, so calls with 0.99
        // and then 1.99 advance one second in between. After a new GO or a resume the start time
        // differs, and t counts from there.
        clock.advance(t - (clock.monotonicSeconds() - mem.CrossfadeStartTime));
        crossfade.InternalEngineTick();
    }
};

TEST(Crossfade, InternalEngineStepsOnTheClockWithTwoTimes)
{
    CrossfadeRig rig;
    ASSERT_EQ(rig.mem.PresetA[2], 200);
    ASSERT_EQ(rig.mem.PresetB[1], 200);
    rig.crossfade.GoCrossfade();
    EXPECT_EQ(rig.mem.CrossfadeInSteps, 40);
    EXPECT_EQ(rig.mem.CrossfadeOutSteps, 60);
    EXPECT_EQ(rig.mem.CrossfadeTotalSteps, 60);
    EXPECT_EQ(rig.mem.CrossfadeSeconds, 3);
    EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Fading);
    EXPECT_FALSE(rig.crossfade.Timer1Enabled());

    const int sendsAtGo = rig.output.sends;
    // Stopping at 0.99 rather than 1.0 keeps clear of the step boundary: 0.99 / 0.05 = 19.8, so 19
    // full periods have passed and step 20 is the last one due. At 1.0 step 21 would be due as
    // well.
    rig.runUntil(0.99); // steps 1..20 are due (step k once (k - 1) periods have passed)
    EXPECT_EQ(rig.mem.CrossfadeStep, 20);
    EXPECT_EQ(rig.output.sends - sendsAtGo, 20) << "a late tick catches up step by step";
    EXPECT_EQ(rig.mem.OutputLayer[1], 100);
    // Each direction uses its own step count: channel 1 is at 200 * 20/40 = 100, channel 2 at 200
    // - 200 * 20/60 = 133.3, rounded to 133.
    EXPECT_EQ(rig.mem.OutputLayer[2], 133);
    rig.runUntil(1.99);
    EXPECT_EQ(rig.mem.CrossfadeStep, 40);
    EXPECT_EQ(rig.mem.OutputLayer[1], 200);
    rig.runUntil(2.99);
    EXPECT_EQ(rig.mem.CrossfadeStep, 60);
    EXPECT_EQ(rig.mem.OutputLayer[2], 0);
    EXPECT_FALSE(rig.crossfade.InternalEngineRunning());
    // Timer1 is off while the internal engine fades and comes back with the last step. The fade
    // still counts as under way until the next Timer1Tick closes it.
    EXPECT_TRUE(rig.crossfade.Timer1Enabled());

    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.mem.CrossfadeState, -1);
    EXPECT_EQ(rig.mem.PresetA[1], 200);
    EXPECT_EQ(rig.mem.CurrentCue, 2);
    // Entry 1 is cue 2, now on stage, and entry 2 is cue 3, the next one.
    EXPECT_EQ(rig.cues.Combo1().selected, 1);
    EXPECT_EQ(rig.cues.Combo2().selected, 2);
    EXPECT_EQ(rig.mem.PresetB[3], 50) << "Preset B receives the next cue";
    EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Crossfade);
}

// The clock is never advanced here: under this engine a tick alone is worth one step, and Timer1
// stays enabled during the fade.
TEST(Crossfade, MultimediaEngineStepsOnEveryTick)
{
    CrossfadeRig rig;
    rig.mem.MmTimerEngine = 1;
    rig.crossfade.StartStepTimer();
    rig.crossfade.GoCrossfade();
    EXPECT_TRUE(rig.crossfade.Timer1Enabled());
    for (int i = 0; i < 20; ++i)
        rig.timer.tick();
    EXPECT_EQ(rig.mem.OutputLayer[1], 100);
    EXPECT_EQ(rig.mem.OutputLayer[2], 133);
    EXPECT_EQ(rig.output.stepSends, 20);
    EXPECT_EQ(rig.mem.StepSendCount, 0);
    // Brings the total to 65 ticks, five more than the 60 steps of the fade, to prove that the
    // surplus neither steps nor sends.
    for (int i = 0; i < 45; ++i)
        rig.timer.tick();
    EXPECT_EQ(rig.mem.CrossfadeStep, 60) << "ticks past the last step leave the crossfade alone";
    EXPECT_EQ(rig.output.stepSends, 60);
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.mem.CrossfadeState, -1);
    EXPECT_EQ(rig.mem.PresetA[2], 0);
}

TEST(Crossfade, InTimeBelowHalfAStepGivesNoInSteps)
{
    // 0.025 s * 20 steps a second = 0.5, which rounds to the even 0. The rising side then has no
    // step count to divide by, so it needs its own handling, while the falling side still has 20
    // steps and drops by 10 a step.
    CrossfadeRig rig(0.025, 1);
    rig.crossfade.GoCrossfade();
    EXPECT_EQ(rig.mem.CrossfadeInSteps, 0);
    rig.runUntil(0.01);
    EXPECT_EQ(rig.mem.CrossfadeStep, 1);
    EXPECT_EQ(rig.mem.OutputLayer[1], 200) << "rising channels jump at the first step";
    EXPECT_EQ(rig.mem.OutputLayer[2], 190);
}

TEST(Crossfade, TimesThatRoundToNoStepsAreACut)
{
    // 0.02 s * 20 = 0.4 rounds to 0 steps on both sides. No engine step will ever come, so GO
    // itself must put out the final levels, and Timer1Tick must still be able to end the fade.
    CrossfadeRig rig(0.02, 0.02);
    rig.crossfade.GoCrossfade();
    EXPECT_EQ(rig.mem.OutputLayer[1], 200);
    EXPECT_EQ(rig.mem.OutputLayer[2], 0);
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.mem.CrossfadeState, -1) << "the crossfade must not stay under way for ever";
}

TEST(Crossfade, GoDuringAFadeStartsTheNewOneFromItsFirstStep)
{
    CrossfadeRig rig;
    rig.mem.MacroRunning = -1; // every GO starts a crossfade
    rig.crossfade.GoCrossfade();
    rig.runUntil(1.49);
    ASSERT_EQ(rig.mem.CrossfadeStep, 30);
    // Changes the target only in Preset B, so the second GO shows that it reads its target anew.
    rig.mem.PresetB[1] = 100;
    rig.crossfade.GoCrossfade();
    EXPECT_EQ(rig.mem.CrossfadeStep, 0);
    // GO has reset the start time, so this is 0.04 s into the new fade, where only step 1 is due.
    rig.runUntil(0.04);
    EXPECT_EQ(rig.mem.CrossfadeStep, 1);
    // The new fade begins from Preset A, which still holds 0 and 200, not from the levels reached
    // at step 30. 100/40 = 2.5 rounds to the even 2, and 200 - 200/60 = 196.7 rounds to 197.
    EXPECT_EQ(rig.mem.OutputLayer[1], 2) << "0 towards 100 by 1/40";
    EXPECT_EQ(rig.mem.OutputLayer[2], 197) << "200 towards 0 by 1/60";
}

TEST(Crossfade, PauseHoldsTheStepsAndResumeMovesTheStartOn)
{
    CrossfadeRig rig(1, 1);
    rig.mem.PauseOnDoubleGo = 1;
    rig.crossfade.GoCrossfade();
    rig.runUntil(0.49);
    ASSERT_EQ(rig.mem.CrossfadeStep, 10);
    rig.crossfade.GoCrossfade(); // pause
    EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Go);
    // Five seconds is far longer than the whole one-second fade, so a pause that failed to hold
    // would run to the last step.
    rig.clock.advance(5);
    rig.crossfade.InternalEngineTick();
    EXPECT_EQ(rig.mem.CrossfadeStep, 10);
    rig.crossfade.GoCrossfade(); // resume
    EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Pause);
    rig.crossfade.InternalEngineTick();
    EXPECT_EQ(rig.mem.CrossfadeStep, 10) << "the pause does not count as fade time";
    // Only 0.49 + 0.2 = 0.69 s of fade time count, which is 13.8 periods, so step 14 is due.
    rig.clock.advance(0.2);
    rig.crossfade.InternalEngineTick();
    EXPECT_EQ(rig.mem.CrossfadeStep, 14);
    // Cue 3 was added with times of 0, which would make the next GO a cut. An in time of 1 s gives
    // it steps to start from.
    rig.mem.CueTimes(1, 3) = 1;
    rig.crossfade.GoCrossfade(); // caption "&Pause": a new crossfade
    EXPECT_EQ(rig.mem.CrossfadeStep, 0);
    // It plays the next cue, 3, from where the resumed fade stood.
    EXPECT_EQ(rig.mem.CurrentCue, 3);
    EXPECT_EQ(rig.mem.CueLevels(1, kCrossfadeStartRow), 140) << "14 of 20 steps towards 200";
    // At step 0 nothing has moved yet, so the output must still equal the start row; a different
    // value would be a visible jump on stage.
    EXPECT_EQ(rig.mem.OutputLayer[1], 140);
    EXPECT_EQ(rig.mem.CueLevels(3, kCrossfadeTargetRow), 50);
}

// The step timer runs on with no fade under way, so its ticks must not cause any traffic. Its
// period of 50 ms matches 20 steps a second.
TEST(Crossfade, IdleTickSendsNothing)
{
    PlaybackRig rig;
    rig.mem.MmTimerEngine = 1;
    rig.crossfade.StartStepTimer();
    for (int i = 0; i < 10; ++i)
        rig.timer.tick();
    EXPECT_EQ(rig.output.sends + rig.output.stepSends, 0);
    EXPECT_EQ(rig.timer.period, 50);
    rig.crossfade.StartStepTimer();
    EXPECT_EQ(rig.timer.starts, 1) << "one timer only";
}

// Without its timer a multimedia fade would have nothing left to step it. Stopping therefore
// finishes the fade at the target, even though only one of 60 steps was done.
TEST(Crossfade, StopStepTimerDuringAFadeBreaksAtTheTarget)
{
    CrossfadeRig rig;
    rig.mem.MmTimerEngine = 1;
    rig.crossfade.StartStepTimer();
    rig.crossfade.GoCrossfade();
    rig.timer.tick();
    rig.crossfade.StopStepTimer();
    EXPECT_EQ(rig.timer.stops, 1);
    EXPECT_EQ(rig.mem.CrossfadeState, -1);
    EXPECT_EQ(rig.mem.PresetA[1], 200);
    EXPECT_EQ(rig.mem.CurrentCue, 2);
}

TEST(Crossfade, BreakAtTheTargetEndsTheOutputOnTheFinalLevels)
{
    CrossfadeRig rig;
    rig.mem.DimmerType[4] = 2; // a 16-bit pair 4/5 rising from 0/0 to 1/2
    rig.mem.CueLevels(4, 2) = 1;
    rig.mem.CueLevels(5, 2) = 2;
    // The rig loaded Preset B before these levels were stored, so they are set here too: the fade
    // reads its target from Preset B, while the break loads the cue from the store.
    rig.mem.PresetB[4] = 1;
    rig.mem.PresetB[5] = 2;
    rig.crossfade.GoCrossfade();
    rig.runUntil(0.99);
    ASSERT_EQ(rig.mem.CrossfadeStep, 20);
    ASSERT_EQ(rig.mem.OutputLayer[1], 100);
    std::vector<Long> sent;
    // Installed only after the steps have run, and it keeps just the first send. That proves that
    // the break's very first output is already the target, with no intermediate level before it;
    // later sends would hide such a glitch.
    rig.output.onSend = [&] {
        if (sent.empty())
            sent = {rig.mem.OutputLayer[1], rig.mem.OutputLayer[2], rig.mem.OutputLayer[4], rig.mem.OutputLayer[5]};
    };
    rig.crossfade.ControlCrossfade(4);
    const std::vector<Long> final{200, 0, 1, 2};
    EXPECT_EQ(sent, final) << "the break sends the target levels";
    EXPECT_EQ((std::vector<Long>{rig.mem.OutputLayer[1], rig.mem.OutputLayer[2], rig.mem.OutputLayer[4],
                                 rig.mem.OutputLayer[5]}),
              final);
    EXPECT_EQ(rig.mem.PresetA[1], 200);
    EXPECT_EQ(rig.mem.CrossfadeState, -1);
    EXPECT_EQ(rig.cues.Combo2().selected, 2) << "the lists move on";
}

TEST(Crossfade, GoThatStartsNoFadeLeavesTheControlsAsTheyWere)
{
    struct Case {
        const char* name;
        std::function<void(CrossfadeRig&)> noFade, restore;
    };
    // The second case needs no restore: a GO without a next cue selects the first cue, so the
    // following GO has one to play.
    const Case cases[] = {
        {"slave console", [](CrossfadeRig& r) { r.mem.SlaveMode = 1; }, [](CrossfadeRig& r) { r.mem.SlaveMode = 0; }},
        {"no next cue selected", [](CrossfadeRig& r) { r.cues.SelectNextCueEntry(-1); }, [](CrossfadeRig&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrossfadeRig rig;
        c.noFade(rig);
        rig.crossfade.GoCrossfade();
        // A refused GO must leave no trace. If it had already set the fade state or disabled the
        // crossfader, no fade would ever end to set them back.
        EXPECT_EQ(rig.mem.CrossfadeState, -1);
        EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Crossfade);
        EXPECT_FALSE(rig.views.crossfadeControlsShown);
        EXPECT_TRUE(rig.views.crossfaderEnabled) << "the manual crossfader stays usable";
        c.restore(rig);
        rig.crossfade.GoCrossfade();
        EXPECT_EQ(rig.mem.CrossfadeState, 1) << "GO works again";
        EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Fading);
    }
}

TEST(Crossfade, LinkWithRepeatCountGoesBackTwiceAndPassesOnTheThird)
{
    PlaybackRig rig;
    for (int n = 1; n <= 10; ++n)
        rig.addCue(n, {{1, n * 10}});
    // Row 2 of the cue strings holds the link: 5 is the cue to go to, and 3 makes each third pass
    // go on to cue 10 instead.
    rig.mem.CueStrings(2, 9) = "5L3";
    rig.cues.RefreshCueLists();
    rig.cues.PutListedCuesOnStage();
    std::vector<int> after;
    for (int pass = 0; pass < 4; ++pass) {
        rig.cues.SelectNextCueEntry(8); // cue 9
        rig.crossfade.GoCrossfade();
        // The cues have no fade times, so one tick ends each fade and follows the link.
        rig.crossfade.Timer1Tick();
        after.push_back(rig.cues.Combo2().selected + 1);
    }
    // The fourth pass links back to 5 again, so the count starts afresh after the pass that was
    // let through.
    EXPECT_EQ(after, (std::vector<int>{5, 5, 10, 5}));
}

TEST(Crossfade, LinkWithoutRepeatAlwaysFollowsAndAMissingTargetIsIgnored)
{
    PlaybackRig rig;
    for (int n = 1; n <= 4; ++n)
        rig.addCue(n, {});
    // A number without a repeat count is followed on each pass.
    rig.mem.CueStrings(2, 3) = "1";
    // The store has only four cues, so cue 7 cannot be found and the list moves on to cue 3 as if
    // there were no link.
    rig.mem.CueStrings(2, 2) = "7l";
    rig.cues.RefreshCueLists();
    rig.cues.PutListedCuesOnStage();
    for (int pass = 0; pass < 3; ++pass) {
        rig.cues.SelectNextCueEntry(2);
        rig.crossfade.GoCrossfade();
        rig.crossfade.Timer1Tick();
        EXPECT_EQ(rig.cues.Combo2().selected, 0);
    }
    rig.cues.SelectNextCueEntry(1);
    rig.crossfade.GoCrossfade();
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.cues.Combo2().selected, 2);
}

// Row 1 of the cue strings is the command run at GO, unlike row 2, which holds the link. The cue
// number is written with a leading space, hence the two blanks in the expected texts.
TEST(Crossfade, GoTellsTheFirstInstanceAndRunsTheCueCommand)
{
    CrossfadeRig rig;
    rig.mem.FirstInstanceWindow = 77;
    rig.mem.CueStrings(1, 2) = "CHA Chaser1 ON";
    rig.mem.CueNumbers[2] = 2.5;
    rig.cues.RefreshCueLists();
    rig.cues.PutListedCuesOnStage();
    rig.crossfade.GoCrossfade();
    ASSERT_EQ(rig.link.texts.size(), 1u);
    EXPECT_EQ(rig.link.texts[0].first, 77);
    EXPECT_EQ(rig.link.texts[0].second, "Cue  2.5");
    EXPECT_EQ(rig.runner.lines, (std::vector<std::string>{"CHA Chaser1 ON"}));
    EXPECT_EQ(rig.status.text(1), "Crossfade with Cue No.  2.5  ");
}

// This GO starts no fade. It only selects cue 1 and loads it into Preset B, ready for the next GO.
TEST(Crossfade, GoWithoutNextCueSelectsTheFirst)
{
    PlaybackRig rig;
    rig.addCue(1, {{1, 9}});
    rig.cues.RefreshCueLists();
    rig.cues.PutListedCuesOnStage();
    rig.cues.SelectNextCueEntry(-1);
    rig.crossfade.GoCrossfade();
    EXPECT_EQ(rig.mem.CrossfadeState, -1);
    EXPECT_EQ(rig.cues.Combo2().selected, 0);
    EXPECT_EQ(rig.mem.PresetB[1], 9);
}

TEST(Crossfade, NoLightCueChangesNoLevelButMovesTheListsOn)
{
    CrossfadeRig rig;
    // The leading space and lower case are deliberate: the no-light mark is still recognised.
    rig.mem.CueTexts[2] = " nolight scene";
    rig.mem.CueStrings(1, 2) = "BOU";
    rig.cues.RefreshCueLists();
    rig.cues.PutListedCuesOnStage();
    rig.crossfade.GoCrossfade();
    // GO completes such a cue by itself, with no Timer1Tick: the command runs and the lists
    // advance, while Preset A keeps cue 1's levels.
    EXPECT_EQ(rig.mem.CrossfadeState, -1);
    EXPECT_EQ(rig.mem.PresetA[2], 200);
    EXPECT_EQ(rig.mem.PresetA[1], 0);
    EXPECT_EQ(rig.runner.lines.size(), 1u);
    EXPECT_EQ(rig.mem.CurrentCue, 2);
    EXPECT_EQ(rig.cues.Combo2().selected, 2);
}

TEST(Crossfade, FollowOnStartsTheNextCueAfterItsWait)
{
    CrossfadeRig rig(0, 0);
    rig.mem.CueFollowOn[2] = 2;
    rig.crossfade.GoCrossfade();
    rig.crossfade.Timer1Tick(); // ends cue 2, the wait begins
    // A value above 0 marks a wait under way; it goes back to 0 when the next cue starts.
    ASSERT_GT(rig.mem.FollowOnStart, 0);
    rig.clock.advance(1.5);
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.status.text(1), "Waiting 0.5 seconds to Follow-On with Cue No.  3");
    EXPECT_EQ(rig.mem.CurrentCue, 2);
    // Completes the 2 s wait exactly (1.5 + 0.5), and the same tick that notices it starts cue 3.
    rig.clock.advance(0.5);
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.mem.FollowOnStart, 0);
    EXPECT_EQ(rig.mem.CurrentCue, 3);
}

TEST(Crossfade, ControlButtonsMoveTheStepsAndBreak)
{
    CrossfadeRig rig;
    rig.crossfade.GoCrossfade();
    rig.runUntil(0.49);
    // Button 1 skips half a second, 10 steps at this rate, so step 10 becomes 20. Button 2 goes
    // back 0.2 s, 4 steps, to 16.
    rig.crossfade.ControlCrossfade(1);
    EXPECT_EQ(rig.mem.CrossfadeStep, 20);
    rig.crossfade.InternalEngineTick();
    EXPECT_EQ(rig.mem.CrossfadeStep, 20) << "the start time moved with the steps";
    rig.crossfade.ControlCrossfade(2);
    EXPECT_EQ(rig.mem.CrossfadeStep, 16);
    rig.crossfade.ControlCrossfade(3); // break at this level
    EXPECT_EQ(rig.mem.CrossfadeState, -1);
    // Preset A takes over the level reached, 200 * 16/40 = 80, so the stage does not change at the
    // break.
    EXPECT_EQ(rig.mem.PresetA[1], rig.mem.OutputLayer[1]);
    EXPECT_EQ(rig.cues.Combo2().selected, 1) << "a break does not move the lists on";
    rig.crossfade.InternalEngineTick();
    EXPECT_FALSE(rig.crossfade.InternalEngineRunning());
}

// A move happens only if it lands inside the fade. Forward from 89 gives 99 of 100, but from 90 it
// would reach the last step and is refused; back from 5 gives 1, but from 4 it would reach 0.
TEST(CrossfadeControls, SpeedButtonsRoundTheNewStepAndKeepTheClockInStep)
{
    struct Case {
        int stepsPerSecond, button;
        long total, from, to;
        double startMoved; // seconds the start time moves (earlier is negative)
    } cases[] = {
        {25, 1, 100, 11, 24, -0.5}, // 23.5: halves to even
        {25, 1, 100, 10, 22, -0.5}, // 22.5
        {20, 1, 100, 89, 99, -0.5},
        {20, 1, 100, 90, 90, 0},    // ten steps left: no half second to skip
        {20, 2, 100, 16, 12, 0.2},
        {20, 2, 100, 5, 1, 0.2},
        {20, 2, 100, 4, 4, 0},      // nothing before the first step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stepsPerSecond << " steps/s, button " << c.button << " at " << c.from);
        PlaybackRig rig;
        rig.mem.CrossfadeStepsPerSecond = c.stepsPerSecond;
        // The period must match the rate, since the rate gives the steps and the period ties them
        // to the clock.
        rig.mem.CrossfadeStepPeriod = 1.0 / c.stepsPerSecond;
        rig.mem.CrossfadeState = 1;
        rig.mem.CrossfadeTotalSteps = c.total;
        rig.mem.CrossfadeStep = c.from;
        rig.mem.CrossfadeStartTime = 500;
        rig.crossfade.ControlCrossfade(c.button);
        EXPECT_EQ(rig.mem.CrossfadeStep, c.to);
        // The start time moves by the exact seconds, not by the rounded steps: from 11 to 24 is 13
        // steps or 0.52 s, yet the start moves 0.5 s.
        EXPECT_NEAR(rig.mem.CrossfadeStartTime, 500 + c.startMoved, 1e-9);
    }
}

// Five cues, channel 1 at 10 x the cue's number; cue 5 fades in 2 s.
struct FiveCues : PlaybackRig {
    explicit FiveCues(int engine)
    {
        mem.ChannelCount = 512;
        mem.MmTimerEngine = engine;
        mem.Messages[45] = "Current Cue";
        mem.Messages[127] = "Last Cue";
        mem.Messages[407] = "Next Cue";
        for (int n = 1; n <= 5; ++n)
            addCue(n, {{1, n * 10}}, 2, 2);
        // Cue 4 gets times unlike the others, so a fade to it lasts 9 s, the longer of the two,
        // and a test can tell whether its stored times were used or changed.
        mem.CueTimes(1, 4) = 7;
        mem.CueTimes(2, 4) = 9;
        mem.CurrentCue = 3;
        cues.RefreshCueLists();
        cues.PutListedCuesOnStage();
        if (engine == 1)
            crossfade.StartStepTimer();
    }
    // The engine's clock and steps over t seconds, Timer1 every 50 ms.
    void run(double t)
    {
        // The small margin absorbs the rounding error of adding 0.05 repeatedly, which could
        // otherwise add a pass; run(1) makes 20. Timer1 comes last in each pass, so it sees a
        // final step made just before it.
        for (double done = 0; done < t - 1e-9; done += 0.05) {
            clock.advance(0.05);
            if (mem.MmTimerEngine == 1 && timer.tick)
                timer.tick();
            crossfade.InternalEngineTick();
            crossfade.Timer1Tick();
        }
    }
    std::string progress()
    {
        // An extra tick with the clock standing still, only to bring the progress text up to date.
        crossfade.Timer1Tick();
        return status.text(2);
    }
};

TEST(CrossfadeControls, APauseKeepsTheRemainingTimeUnderBothEngines)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(engine == 0 ? "internal engine" : "multimedia engine");
        FiveCues rig(engine);
        rig.crossfade.GoCrossfade(); // cue 4, 9 s
        rig.run(1);
        // One of nine seconds has passed: 8 are left and 1/9 is 11 %. A second later 2/9 gives 22
        // %.
        EXPECT_EQ(rig.progress(), " 8 Sec. CROSSFADE  11 % Done");
        rig.crossfade.ControlCrossfade(5);
        EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Go);
        const long step = rig.mem.CrossfadeStep;
        // Longer than the whole 9 s fade, so a running clock could not go unnoticed.
        rig.run(10);
        EXPECT_EQ(rig.mem.CrossfadeStep, step) << "a paused fade holds";
        rig.crossfade.ControlCrossfade(5);
        EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Fading) << "Pause resumes to the running caption";
        EXPECT_EQ(rig.progress(), " 8 Sec. CROSSFADE  11 % Done") << "the pause took no fade time";
        rig.run(1);
        EXPECT_EQ(rig.progress(), " 7 Sec. CROSSFADE  22 % Done");
    }
}

TEST(CrossfadeControls, BackFadesToTheCueBeforeInThreeSecondsUnderBothEngines)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(engine == 0 ? "internal engine" : "multimedia engine");
        FiveCues rig(engine);
        rig.cues.SelectNextCueEntry(4);
        rig.crossfade.GoCrossfade(); // cue 3 (30) to cue 5 (50) in 2 s
        rig.run(0.5);
        ASSERT_EQ(rig.mem.CurrentCue, 5);
        const long reached = rig.mem.OutputLayer[1];
        // 10 of 40 steps from 30 towards 50 make 30 + 20 * 10/40 = 35.
        ASSERT_EQ(reached, 35);
        rig.crossfade.ControlCrossfade(6);
        // Back counts from the cue fading in, 5, and so goes to 4, not to cue 3 where the fade
        // began.
        EXPECT_EQ(rig.mem.CurrentCue, 4);
        EXPECT_EQ(rig.mem.CrossfadeState, 1);
        EXPECT_EQ(rig.mem.CrossfadeSeconds, 3);
        EXPECT_EQ(rig.mem.CrossfadeTotalSteps, 60);
        EXPECT_EQ(rig.mem.CueLevels(1, kCrossfadeStartRow), reached) << "the old fade ended where it was, then the new one began";
        EXPECT_EQ(rig.mem.PresetA[1], reached);
        EXPECT_EQ(rig.mem.CueTimes(1, 4), 7) << "the cue's own times are kept";
        EXPECT_EQ(rig.mem.CueTimes(2, 4), 9);
        rig.run(2.9);
        EXPECT_EQ(rig.mem.CrossfadeState, 1);
        // Together with the 2.9 s before, this passes the 3 s mark, so the fade must end between
        // the two checks.
        rig.run(0.2);
        EXPECT_EQ(rig.mem.CrossfadeState, -1);
        EXPECT_EQ(rig.mem.PresetA[1], 40);
        EXPECT_EQ(rig.cues.Combo1().selected, 3);
        EXPECT_EQ(rig.cues.Combo2().selected, 4);
    }
}

// There is no cue before the first, so button 6 has nowhere to go. It releases the pause and
// leaves the 40-step fade to cue 1 in place.
TEST(CrossfadeControls, BackAtTheFirstCueOnlyResumes)
{
    FiveCues rig(0);
    rig.cues.SelectNextCueEntry(0);
    rig.crossfade.GoCrossfade();
    rig.run(0.5);
    rig.crossfade.GoButtonPressed(); // pause
    ASSERT_EQ(rig.mem.CrossfadePaused, 1);
    rig.crossfade.ControlCrossfade(6);
    EXPECT_EQ(rig.mem.CrossfadePaused, 0);
    EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Fading);
    EXPECT_EQ(rig.mem.CurrentCue, 1);
    EXPECT_EQ(rig.mem.CrossfadeState, 1);
    EXPECT_EQ(rig.mem.CrossfadeTotalSteps, 40) << "the fade under way goes on";
}

TEST(CrossfadeControls, GotoNextBreaksAndFadesToTheCueAfterUnderBothEngines)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(engine == 0 ? "internal engine" : "multimedia engine");
        FiveCues rig(engine);
        rig.cues.SelectNextCueEntry(1);
        rig.crossfade.GoCrossfade(); // cue 1 (10) to cue 2 (20)
        rig.run(1);
        const long reached = rig.mem.OutputLayer[1];
        rig.crossfade.ControlCrossfade(7);
        EXPECT_EQ(rig.mem.CurrentCue, 3);
        // The new fade starts at the level the broken one had reached, so the change of direction
        // causes no jump.
        EXPECT_EQ(rig.mem.CueLevels(1, kCrossfadeStartRow), reached);
        EXPECT_EQ(rig.mem.CueLevels(1, kCrossfadeTargetRow), 30);
        rig.run(2.1);
        EXPECT_EQ(rig.mem.PresetA[1], 30);
        EXPECT_EQ(rig.cues.Combo2().selected, 3);

        // The same rig goes on to the other edge: from cue 5 the button finds no later cue and
        // must leave the running fade untouched.
        rig.cues.SelectNextCueEntry(4);
        rig.crossfade.GoCrossfade(); // the last cue
        rig.run(0.5);
        rig.crossfade.ControlCrossfade(7);
        EXPECT_EQ(rig.mem.CurrentCue, 5) << "nothing after the last cue";
        EXPECT_EQ(rig.mem.CrossfadeStep, engine == 0 ? 10 : 10);
    }
}

TEST(CrossfadeControls, GoButtonPausesAndResumesWhateverTheDoubleGoSetting)
{
    FiveCues rig(0);
    ASSERT_EQ(rig.mem.PauseOnDoubleGo, 0);
    rig.crossfade.GoButtonPressed();
    EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Fading);
    rig.crossfade.GoButtonPressed();
    EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Go);
    EXPECT_EQ(rig.mem.CrossfadePaused, 1);
    rig.crossfade.GoButtonPressed();
    EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Fading);
    EXPECT_EQ(rig.mem.CrossfadePaused, 0);
    // This call comes during a running fade, where GoButtonPressed would have paused.
    rig.crossfade.GoCrossfade();
    EXPECT_EQ(rig.mem.CrossfadePaused, 0) << "a GO from elsewhere pauses only with the setting";
}

TEST(CrossfadeControls, BreaksShowTheCueAndTheFinalBreakLoadsTheCueOnStage)
{
    FiveCues rig(0);
    rig.crossfade.GoCrossfade(); // cue 4
    rig.run(1);
    rig.mem.PresetA[1] = 99; // anything: the cue on stage is loaded again
    const int mandas = rig.views.mandas;
    // Button 4 reloads cue 4 from the store, replacing the 99, and moves the lists on, so panel 2
    // names cue 5. Button 3 further down keeps the reached levels and the list entry.
    rig.crossfade.ControlCrossfade(4);
    EXPECT_EQ(rig.status.text(1), "Current Cue 4  ");
    EXPECT_EQ(rig.status.text(2), "Next Cue 5  ");
    EXPECT_EQ(rig.mem.PresetA[1], 40);
    EXPECT_GT(rig.views.mandas, mandas) << "the loaded cue is mixed and sent";

    rig.crossfade.GoCrossfade(); // cue 5
    rig.run(1);
    rig.crossfade.ControlCrossfade(3);
    EXPECT_EQ(rig.status.text(2), "Last Cue");
    EXPECT_EQ(rig.cues.Combo2().selected, 4) << "a break at this level does not move the lists on";
}

TEST(CrossfadeMonitor, FollowOnOverMidnightAndItsCountdown)
{
    PlaybackRig rig;
    rig.mem.ChannelCount = 512;
    rig.addCue(12, {{1, 100}});
    rig.addCue(13, {{1, 200}});
    rig.mem.CueFollowOn[1] = 5;
    rig.cues.RefreshCueLists();
    rig.cues.PutListedCuesOnStage();
    // The wait begins at 23:59:58 and ends 5 s later, at 00:00:03. Measured by time of day alone,
    // the elapsed time would turn negative at midnight and the cue would not go.
    rig.clock.setTimeOfDay(23 * 3600 + 59 * 60 + 58);
    rig.crossfade.GoCrossfade();
    rig.crossfade.Timer1Tick(); // cue 12 ends, its wait begins
    rig.clock.advance(0.5);
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.status.text(1), "Waiting 4.5 seconds to Follow-On with Cue No.  13");
    EXPECT_EQ(rig.status.text(2), "Press ESC, or click this panel to exit");
    // Brings the wait to 4.99 s, just short of its end, so the current cue must still be index 1;
    // the next 0.01 s completes it.
    rig.clock.advance(4.49);
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.mem.CurrentCue, 1);
    rig.clock.advance(0.01);
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.mem.CurrentCue, 2);
    EXPECT_EQ(rig.clock.now().hour * 3600 + rig.clock.now().minute * 60 + rig.clock.now().second, 3)
        << "the next cue went at 00:00:03";
}

TEST(CrossfadeMonitor, PresetBFollowsTheStepsMergeAndTheAudioFollowsTheLastChannels)
{
    PlaybackRig rig;
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.views.presetBRedraws, 0);
    EXPECT_EQ(rig.views.audioFromLastChannels, 0);
    rig.mem.MergeInStepTimer = -1;
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.views.presetBRedraws, 1);
    // Switched off again so that the second redraw can come only from the chasers.
    rig.mem.MergeInStepTimer = 0;
    rig.mem.ChasersActive = -1;
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.views.presetBRedraws, 2);
    rig.mem.AudioMixerOnLastChannels = 1;
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.views.audioFromLastChannels, 0) << "only under the multimedia engine";
    // The audio needs both the setting and this engine, so the same tick that did nothing before
    // now passes the levels on.
    rig.mem.MmTimerEngine = 1;
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.views.audioFromLastChannels, 1);
}

} // namespace
} // namespace stagora
