#include "engine/playback/PlaybackRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace stagora {
namespace {

using test::PlaybackRig;

// Cue 1 on stage (ch 2 at 200), cue 2 next: ch 1 rises to 200, ch 2 falls to 0.
struct CrossfadeRig : PlaybackRig {
    CrossfadeRig(double in = 2, double out = 3)
    {
        mem.ChannelCount = 512;
        addCue(1, {{2, 200}});
        addCue(2, {{1, 200}}, in, out);
        addCue(3, {{3, 50}}, 0, 0);
        mem.CurrentCue = 1;
        cues.RefreshCueLists(); // Preset A = cue 1, Preset B = cue 2
    }
    // Internal engine: the step timer of the window thread runs at time t after GO.
    void runUntil(double t)
    {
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
    rig.runUntil(0.99); // steps 1..20 are due (step k once (k - 1) periods have passed)
    EXPECT_EQ(rig.mem.CrossfadeStep, 20);
    EXPECT_EQ(rig.output.sends - sendsAtGo, 20) << "a late tick catches up step by step";
    EXPECT_EQ(rig.mem.OutputLayer[1], 100);
    EXPECT_EQ(rig.mem.OutputLayer[2], 133);
    rig.runUntil(1.99);
    EXPECT_EQ(rig.mem.CrossfadeStep, 40);
    EXPECT_EQ(rig.mem.OutputLayer[1], 200);
    rig.runUntil(2.99);
    EXPECT_EQ(rig.mem.CrossfadeStep, 60);
    EXPECT_EQ(rig.mem.OutputLayer[2], 0);
    EXPECT_FALSE(rig.crossfade.InternalEngineRunning());
    EXPECT_TRUE(rig.crossfade.Timer1Enabled());

    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.mem.CrossfadeState, -1);
    EXPECT_EQ(rig.mem.PresetA[1], 200);
    EXPECT_EQ(rig.mem.CurrentCue, 2);
    EXPECT_EQ(rig.cues.Combo1().selected, 1);
    EXPECT_EQ(rig.cues.Combo2().selected, 2);
    EXPECT_EQ(rig.mem.PresetB[3], 50) << "Preset B receives the next cue";
    EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Crossfade);
}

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
    rig.mem.PresetB[1] = 100;
    rig.crossfade.GoCrossfade();
    EXPECT_EQ(rig.mem.CrossfadeStep, 0);
    rig.runUntil(0.04);
    EXPECT_EQ(rig.mem.CrossfadeStep, 1);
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
    rig.clock.advance(5);
    rig.crossfade.InternalEngineTick();
    EXPECT_EQ(rig.mem.CrossfadeStep, 10);
    rig.crossfade.GoCrossfade(); // resume
    EXPECT_EQ(rig.crossfade.goCaption(), GoCaption::Pause);
    rig.crossfade.InternalEngineTick();
    EXPECT_EQ(rig.mem.CrossfadeStep, 10) << "the pause does not count as fade time";
    rig.clock.advance(0.2);
    rig.crossfade.InternalEngineTick();
    EXPECT_EQ(rig.mem.CrossfadeStep, 14);
    rig.crossfade.GoCrossfade(); // caption "&Pause": a new crossfade
    EXPECT_EQ(rig.mem.CrossfadeStep, 0);
}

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
    rig.mem.PresetB[4] = 1;
    rig.mem.PresetB[5] = 2;
    rig.crossfade.GoCrossfade();
    rig.runUntil(0.99);
    ASSERT_EQ(rig.mem.CrossfadeStep, 20);
    ASSERT_EQ(rig.mem.OutputLayer[1], 100);
    std::vector<Long> sent;
    rig.output.onSend = [&] { sent = {rig.mem.OutputLayer[1], rig.mem.OutputLayer[2], rig.mem.OutputLayer[4],
                                      rig.mem.OutputLayer[5]}; };
    rig.crossfade.CrossfadeControl(4);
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
    const Case cases[] = {
        {"slave console", [](CrossfadeRig& r) { r.mem.SlaveMode = 1; }, [](CrossfadeRig& r) { r.mem.SlaveMode = 0; }},
        {"no next cue selected", [](CrossfadeRig& r) { r.cues.SelectNextCueEntry(-1); }, [](CrossfadeRig&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrossfadeRig rig;
        c.noFade(rig);
        rig.crossfade.GoCrossfade();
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
    rig.mem.CueStrings(2, 9) = "5L3";
    rig.cues.RefreshCueLists();
    std::vector<int> after;
    for (int pass = 0; pass < 4; ++pass) {
        rig.cues.SelectNextCueEntry(8); // cue 9
        rig.crossfade.GoCrossfade();
        rig.crossfade.Timer1Tick();
        after.push_back(rig.cues.Combo2().selected + 1);
    }
    EXPECT_EQ(after, (std::vector<int>{5, 5, 10, 5}));
}

TEST(Crossfade, LinkWithoutRepeatAlwaysFollowsAndAMissingTargetIsIgnored)
{
    PlaybackRig rig;
    for (int n = 1; n <= 4; ++n)
        rig.addCue(n, {});
    rig.mem.CueStrings(2, 3) = "1";
    rig.mem.CueStrings(2, 2) = "7l";
    rig.cues.RefreshCueLists();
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

TEST(Crossfade, GoTellsTheFirstInstanceAndRunsTheCueCommand)
{
    CrossfadeRig rig;
    rig.mem.FirstInstanceWindow = 77;
    rig.mem.CueStrings(1, 2) = "CHA Chaser1 ON";
    rig.mem.CueNumbers[2] = 2.5;
    rig.cues.RefreshCueLists();
    rig.crossfade.GoCrossfade();
    ASSERT_EQ(rig.link.texts.size(), 1u);
    EXPECT_EQ(rig.link.texts[0].first, 77);
    EXPECT_EQ(rig.link.texts[0].second, "Cue  2.5");
    EXPECT_EQ(rig.runner.lines, (std::vector<std::string>{"CHA Chaser1 ON"}));
    EXPECT_EQ(rig.status.text(1), "Crossfade with Cue No.  2.5  ");
}

TEST(Crossfade, GoWithoutNextCueSelectsTheFirst)
{
    PlaybackRig rig;
    rig.addCue(1, {{1, 9}});
    rig.cues.RefreshCueLists();
    rig.cues.SelectNextCueEntry(-1);
    rig.crossfade.GoCrossfade();
    EXPECT_EQ(rig.mem.CrossfadeState, -1);
    EXPECT_EQ(rig.cues.Combo2().selected, 0);
    EXPECT_EQ(rig.mem.PresetB[1], 9);
}

TEST(Crossfade, NoLightCueChangesNoLevelButMovesTheListsOn)
{
    CrossfadeRig rig;
    rig.mem.CueTexts[2] = " nolight scene";
    rig.mem.CueStrings(1, 2) = "BOU";
    rig.cues.RefreshCueLists();
    rig.crossfade.GoCrossfade();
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
    ASSERT_GT(rig.mem.FollowOnStart, 0);
    rig.clock.advance(1.5);
    rig.crossfade.Timer1Tick();
    EXPECT_EQ(rig.status.text(1), "Waiting 0.5 seconds to Follow-On with Cue No. 3");
    EXPECT_EQ(rig.mem.CurrentCue, 2);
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
    rig.crossfade.CrossfadeControl(1);
    EXPECT_EQ(rig.mem.CrossfadeStep, 20);
    rig.crossfade.InternalEngineTick();
    EXPECT_EQ(rig.mem.CrossfadeStep, 20) << "the start time moved with the steps";
    rig.crossfade.CrossfadeControl(2);
    EXPECT_EQ(rig.mem.CrossfadeStep, 16);
    rig.crossfade.CrossfadeControl(3); // break at this level
    EXPECT_EQ(rig.mem.CrossfadeState, -1);
    EXPECT_EQ(rig.mem.PresetA[1], rig.mem.OutputLayer[1]);
    EXPECT_EQ(rig.cues.Combo2().selected, 1) << "a break does not move the lists on";
    rig.crossfade.InternalEngineTick();
    EXPECT_FALSE(rig.crossfade.InternalEngineRunning());
}

} // namespace
} // namespace stagora
