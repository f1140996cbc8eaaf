// The hand crossfader on a show of four universes (2048 channels on the two
// simulated cards the load bench runs, STAGORA_IOPORT=sim2) under the step
// thread's engine: with "Auto Seq." the cue Preset A holds off stage at B
// plays back at A as stored, on the last universe too.

#include "BenchConsole.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/shell/CommandInbox.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace stagora::test {
namespace {

// The level last sent on output slot (dimmer) slot.
int SentSlot(ShowMemory& m, long slot)
{
    std::lock_guard lock(m.OutputLock);
    return int(m.ExternalMap[kOutputBlock + slot - 1]);
}

TEST(WideShowCrossfader, AutoSequenceBackAtAPlaysTheEditedCueOnTheStepThread)
{
    TempFolder dir;
    ConsoleRig rig(dir.path());
    Console& console = rig.console;
    StartOnBenchShow(dir, console, 1);
    ShowMemory& m = console.mem();
    ASSERT_EQ(m.ChannelCount, 2048);
    ASSERT_EQ(m.MmTimerEngine, 1);
    ASSERT_GT(m.StepTimerId, 0);
    auto sent = [&](long slot) {
        std::lock_guard lock(m.OutputLock);
        return int(m.ExternalMap[kOutputBlock + slot - 1]);
    };

    // Nothing on stage yet, cue 1 (all full) next. At B with "Auto Seq."
    // Preset A holds cue 2 (all at 10), off stage.
    CueStore& cues = console.cues();
    ASSERT_EQ(m.CurrentCue, 0);
    ASSERT_EQ(cues.Combo2().selected, 0);
    FaderDesk& desk = console.desk();
    desk.AutoSeqClick(true);
    desk.Slider4.setValue(100);
    ASSERT_TRUE(WaitUntil([&] { return sent(1) == 255 && sent(2048) == 255; }, 5));
    ASSERT_EQ(cues.Combo1().selected + 1, 2);

    // Cue 2 stored with channels 1 and 2048 at 0, then the lists refreshed
    // as the cue editor's close does: the stage stays, and back at A the cue
    // plays as stored, on the last universe too.
    m.CueLevels(1, 2) = 0;
    m.CueLevels(2048, 2) = 0;
    cues.RefreshCueLists();
    EXPECT_EQ(sent(1), 255);
    desk.Slider4.setValue(0);
    EXPECT_TRUE(WaitUntil([&] { return sent(1) == 0 && sent(2048) == 0 && sent(2) == 10 && sent(2047) == 10; }, 5))
        << sent(1) << " " << sent(2048) << " " << sent(2);
    console.crossfade().StopStepTimer();
}

// Cue 1 on stage, REC 7 1 1 stores the stage as cue 7, the last and now
// current: Preset B holds no cue no list names. With "restart at last cue"
// it holds cue 1, as the end of a fade would leave it; without, nothing, so
// the drag to B plays no cue. On either engine.
TEST(WideShowCrossfader, RecordingTheLastCueLeavesPresetBTheCueItsListNames)
{
    for (int engine : {0, 1}) {
        for (int restart : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "engine " << engine << ", restart " << restart);
            TempFolder dir;
            ConsoleRig rig(dir.path());
            Console& console = rig.console;
            StartOnBenchShow(dir, console, engine);
            ShowMemory& m = console.mem();
            ASSERT_EQ(m.ChannelCount, 2048);
            m.RestartAtLastCue = restart;
            auto sent = [&](long slot) {
                std::lock_guard lock(m.OutputLock);
                return int(m.ExternalMap[kOutputBlock + slot - 1]);
            };
            CueStore& cues = console.cues();
            console.crossfade().GoCrossfade();
            console.crossfade().ControlCrossfade(4); // cue 1 (all full) on stage at once
            ASSERT_EQ(m.CurrentCue, 1);
            ASSERT_EQ(m.PresetB[1], 10) << "cue 2 next";

            console.inbox().SetText("REC 7 1 1");
            rig.run(0.1);
            ASSERT_EQ(m.CueCount, 3);
            ASSERT_EQ(m.CurrentCue, 3);
            EXPECT_EQ(cues.Combo2().selected, restart ? 0 : -1);
            EXPECT_EQ(console.status().text(2),
                      restart ? m.Messages[407] + " 1  All channels full" : m.Messages[127]);
            const int b = restart ? 255 : 0;
            EXPECT_EQ(m.PresetB[1], b);
            EXPECT_EQ(m.PresetB[2048], b);

            console.desk().Slider4.setValue(100);
            EXPECT_TRUE(WaitUntil([&] { return sent(1) == b && sent(2048) == b; }, 5))
                << sent(1) << " " << sent(2048);
        }
    }
}

// Cue 1 (all full) on stage, cue 2 (all at 10) next, the crossfader half
// way: every channel at 132 (255 half way to 10, halves to even). The fader
// screen activated again, and Black Out then Light On, keep it there on all
// four universes, on either engine.
TEST(WideShowCrossfader, TheSplitStaysThroughEveryResendOfTheDesk)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        TempFolder dir;
        ConsoleRig rig(dir.path());
        Console& console = rig.console;
        StartOnBenchShow(dir, console, engine);
        ShowMemory& m = console.mem();
        auto sent = [&](long slot) { return SentSlot(m, slot); };
        // What the step thread was left to send has gone out.
        auto splitEverywhere = [&] {
            if (m.StepSendPending != 0)
                return false;
            for (long slot : {1L, 512L, 513L, 1024L, 1025L, 1536L, 1537L, 2048L})
                if (sent(slot) != 132)
                    return false;
            return true;
        };
        console.crossfade().GoCrossfade();
        console.crossfade().ControlCrossfade(4);
        ASSERT_EQ(m.CurrentCue, 1);
        console.desk().Slider4.setValue(50);
        ASSERT_TRUE(WaitUntil(splitEverywhere, 5)) << sent(1) << " " << sent(2048);
        console.FaderScreenActivate();
        EXPECT_TRUE(WaitUntil(splitEverywhere, 5)) << "after the activation: " << sent(1) << " " << sent(2048);
        console.inbox().SetText("BOU");
        console.inbox().SetText("BOU");
        rig.run(0.1);
        EXPECT_TRUE(WaitUntil(splitEverywhere, 5)) << "after Light On: " << sent(1) << " " << sent(2048);
        if (engine == 1)
            console.crossfade().StopStepTimer();
    }
}

} // namespace
} // namespace stagora::test
