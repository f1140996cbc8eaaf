// The multimedia engine's step as the stage sees it: the send routine and the
// step over the driver core on a simulated card, ticked by hand.
#include "EngineOverSend.h"
#include "OutputFixture.h"

#include <functional>

namespace stagora::test {
namespace {

// Cue 1 (ch 2 at 200) on stage, cue 2 next with 2 s in and out (40 steps at
// 20 a second): ch 1 rises to 200, ch 2 falls to 0. Cue 3 is a cut to ch 1
// at 60. Chaser 1 runs cue 4 (ch 9 at 30), a snap every 10 s.
class StepOutputTest : public OutputFixture {
protected:
    StepOutputTest()
    {
        twoCards();
        mem->ChannelCount = 512;
        mem->MmTimerEngine = 1;
        engine.addCue(1, {{2, 200}}, 0, 0);
        engine.addCue(2, {{1, 200}}, 2, 2);
        engine.addCue(3, {{1, 60}}, 0, 0);
        engine.addCue(4, {{9, 30}}, 0, 0);
        mem->CurrentCue = 1;
        cues.RefreshCueLists();
        cues.PutListedCuesOnStage();
        mem->ChaserFromCue[1] = "4";
        mem->ChaserInterval[1] = "10";
        crossfade.StartStepTimer();
    }
    void startChaser()
    {
        chasers.ToggleChaser(1);
        timer.tick(); // its first step, then it waits 10 s
        ASSERT_EQ(slot(9), 30);
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            timer.tick();
    }
    Byte slot(int s) const { return cardOut(kCard1, 1, s); }

    EngineOverSend engine{*mem, prompts, send};
    CueStore& cues = engine.cues;
    ChaserEngine& chasers = engine.chasers;
    CrossfadeEngine& crossfade = engine.crossfade;
    ManualStepTimer& timer = engine.timer;
};

TEST_F(StepOutputTest, WindowSendsWhileAChaserRunsReachTheStageAtTheNextTick)
{
    startChaser();
    struct Case {
        const char* name;
        std::function<void()> change;
        int slot, level;
    };
    const Case cases[] = {
        {"a fader", [&] { mem->OutputLayer[7] = 200; }, 7, 200},
        {"the grand master", [&] { mem->GrandMaster = 50; }, 7, 100},
        {"a blackout", [&] { mem->GrandMaster = 0; }, 7, 0},
        {"a GO of a cut", [&] {
             mem->GrandMaster = 100;
             cues.SelectNextCueEntry(2);
             crossfade.GoCrossfade();
         }, 1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        send.SendOutput();
        timer.tick();
        EXPECT_EQ(slot(c.slot), c.level);
    }
}

TEST_F(StepOutputTest, BreakAtTheTargetReachesTheStage)
{
    struct Case {
        const char* name;
        std::function<void()> brk;
    };
    const Case cases[] = {
        {"the break button and a tick", [&] {
             crossfade.ControlCrossfade(4);
             timer.tick();
         }},
        {"the step timer stopped", [&] { crossfade.StopStepTimer(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mem->CurrentCue = 1;
        cues.RefreshCueLists();
        cues.PutListedCuesOnStage();
        crossfade.StartStepTimer();
        startChaser();
        crossfade.GoCrossfade();
        ticks(20);
        ASSERT_EQ(slot(1), 100) << "half way";
        ASSERT_EQ(slot(2), 100);
        c.brk();
        EXPECT_EQ(mem->CrossfadeState, -1);
        EXPECT_EQ(mem->OutputLayer[1], 200);
        EXPECT_EQ(slot(1), 200);
        EXPECT_EQ(slot(2), 0);
        chasers.ToggleChaser(1);
    }
}

TEST_F(StepOutputTest, MappingWithoutSharedBlockSendsNoStaleOverride)
{
    mem->MapExternalMemory = 1;
    mem->MergeInStepTimer = -1; // the tick reads the map and sends every time
    mem->ExternalMap[kOverrideFlagsBlock + 0] = 1;
    mem->ExternalMap[kOverrideLevelsBlock + 0] = 250;
    mem->OutputLayer[1] = 50;
    timer.tick();
    EXPECT_EQ(mem->ExternalMap[kOverrideFlagsBlock + 0], 0) << "the buffer without a block is zeros";
    EXPECT_EQ(slot(1), 50);
    EXPECT_TRUE(prompts.log.empty()) << "the step thread never opens a box";
}

} // namespace
} // namespace stagora::test
