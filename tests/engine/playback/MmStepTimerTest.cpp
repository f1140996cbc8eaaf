#include "dmx/engine/PlaybackStepMmTimer.h"
#include "engine/playback/PlaybackRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace stagora {
namespace {

// The multimedia engine on the real step timer: the crossfade advances on
// the timer's thread while this thread watches, and stopping ends the ticks.
TEST(MmStepTimer, DrivesTheStepOnItsOwnThread)
{
    MmTimerService service;
    MmStepTimer timer(service);
    test::PlaybackRig rig;
    CrossfadeEngine crossfade(rig.mem, rig.clock, rig.output, rig.runner, rig.prompts, rig.status, rig.views,
                              rig.cues, rig.step, timer);
    rig.mem.ChannelCount = 512;
    rig.mem.MmTimerEngine = 1;
    rig.mem.CrossfadeStepsPerSecond = 25;
    rig.addCue(1, {{1, 250}}, 1, 1);
    rig.cues.RefreshCueLists();
    crossfade.StartStepTimer();
    ASSERT_GT(rig.mem.StepTimerId, 0);
    crossfade.GoCrossfade();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (rig.mem.CrossfadeStep < 25 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    crossfade.StopStepTimer();
    EXPECT_EQ(service.activeCount(), 0u);
    EXPECT_EQ(rig.mem.CrossfadeState, -1) << "stopping during a crossfade breaks it at the target";
    EXPECT_EQ(rig.mem.PresetA[1], 250);
    const int sends = rig.output.stepSends;
    EXPECT_GE(sends, 25);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(rig.output.stepSends, sends);
}

} // namespace
} // namespace stagora
