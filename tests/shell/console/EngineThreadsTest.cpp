// The console under the multimedia-timer engine: the step thread fades,
// chases and sends while the window thread runs the lines a busy remote
// session sends. Its point is the thread sanitizer build (README), which
// reports any layer, master or chaser field touched by both threads outside
// the send lock; a plain build checks that the output ends where the lines
// put it.
#include "StartedConsole.h"

#include "dmx/engine/CrossfadeEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace stagora::test {
namespace {

int SentLevel(ShowMemory& mem, long slot)
{
    std::lock_guard lock(mem.OutputLock);
    return mem.ExternalMap[2 * kExternalBlockSize + slot - 1];
}

TEST(ConsoleEngineThreads, WindowLinesMeetTheStepThreadWhileChasersAndAFadeRun)
{
    StartedConsole c;
    // As the configuration panel switches engines.
    c.mem().MmTimerEngine = 1;
    c.console().crossfade().StartStepTimer();
    ASSERT_GT(c.mem().StepTimerId, 0);
    // The step thread ends before the console does, however the test ends.
    struct StopSteps {
        CrossfadeEngine& engine;
        ~StopSteps() { engine.StopStepTimer(); }
    } stopSteps{c.console().crossfade()};
    for (const char* line : {"Chaser1 INT 0.2", "Chaser2 CUE 1", "Chaser2 INT 0.1", "Chaser1 ON", "Chaser2 ON"})
        c.run(line);
    ASSERT_EQ(c.mem().ChaserRunning[1], -1);
    ASSERT_EQ(c.mem().ChaserRunning[2], -1);

    const auto pulse = [&] {
        c.rig->clock.advance(0.01);
        c.console().Pulse();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    };
    // The first half with the chasers alone, the second with a crossfade too
    // (GO, then pause and resume).
    for (int i = 0; i < 400; ++i) {
        c.run("CNL " + std::to_string(20 + i % 8) + " " + std::to_string(i % 101));
        c.run("Group1 " + std::to_string(i % 2 ? 100 : 0));
        c.run("BOU");
        if (i >= 200 && i % 50 == 0)
            c.run("CFD");
        if (i % 40 == 20)
            c.run("Chaser3 TOG");
        pulse();
    }
    ASSERT_EQ(c.mem().GrandMaster, 100); // an even number of blackouts

    // With the fade broken off at its target ("»") and the chasers stopped,
    // a channel line reaches the interface.
    c.run("Chaser0 OFF");
    c.console().crossfade().ControlCrossfade(4);
    pulse();
    ASSERT_LT(c.mem().CrossfadeState, 0);
    c.run("CNL 23 100");
    int sent = -1;
    for (int i = 0; i < 400 && sent != 255; ++i) {
        pulse();
        sent = SentLevel(c.mem(), 23);
    }
    EXPECT_EQ(sent, 255);
}

} // namespace
} // namespace stagora::test
