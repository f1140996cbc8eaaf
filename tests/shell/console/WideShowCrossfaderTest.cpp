// The hand crossfader on a show of four universes (2048 channels on the two
// simulated cards the load bench runs, STAGORA_IOPORT=sim2) under the step
// thread's engine: with "Auto Seq." the cue Preset A holds off stage at B
// plays back at A as stored, on the last universe too.

#include "BenchConsole.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ExternalMap.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace stagora::test {
namespace {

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

} // namespace
} // namespace stagora::test
