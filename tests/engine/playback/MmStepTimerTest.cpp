#include "dmx/engine/PlaybackStepMmTimer.h"
#include "dmx/engine/TextUtil.h"
#include "engine/playback/PlaybackRig.h"
#include "support/FakeTimerClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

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

// A snap chaser (cues 1-4, one a step) held up for a while, as a process
// stopped and continued is: the step that came due meanwhile comes once,
// and the chaser goes on at its interval. Under the multimedia engine the
// step timer runs on a clock the test moves, so the step thread sees the
// stall as the timer does; the form engine ticks on the test's thread.
TEST(MmStepTimer, AfterAStallTheNextStepComesOnceAndTheTempoResumes)
{
    struct Case {
        const char* name;
        int engine;
        double interval, stall; // seconds
    };
    const Case cases[] = {
        {"multimedia, 0.5 s, held 0.9 s", 1, 0.5, 0.9},
        {"multimedia, 0.5 s, held 1 s", 1, 0.5, 1.0},
        {"multimedia, 0.5 s, held 3 s", 1, 0.5, 3.0},
        {"multimedia, 2 s, held 1.5 s", 1, 2.0, 1.5},
        {"form, 2 s, held 1.5 s", 0, 2.0, 1.5},
        {"form, 0.5 s, held 0.3 s", 0, 0.5, 0.3},
        {"form, 0.5 s, held 3 s", 0, 0.5, 3.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::PlaybackRig rig;
        rig.mem.ChannelCount = 512;
        rig.mem.MmTimerEngine = k.engine;
        for (int cue = 1; cue <= 4; ++cue)
            rig.addCue(cue, {{1, cue * 10}}, 1, 1);
        rig.mem.ChaserFromCue[1] = "1";
        rig.mem.ChaserInterval[1] = PlainForm(k.interval);
        rig.chasers.Timer3Enabled = k.engine == 0;
        rig.clock.advance(100); // long after any step: the first tick steps

        // The times at which the chaser's layer showed another cue, as the
        // stepping thread saw its clock.
        std::mutex mutex;
        std::vector<double> changes;
        Long shown = 0;
        const auto note = [&](double at) {
            std::lock_guard lock(mutex);
            if (rig.mem.ChaserLayers[1][1] != shown)
                changes.push_back(at);
            shown = rig.mem.ChaserLayers[1][1];
        };
        test::FakeTimerClock timerClock;
        MmTimerService service(timerClock);
        MmStepTimer timer(service);
        std::atomic<long> ticks{0};
        double formTime = 0;
        // Ticks of the form engine every 1/16 s, exact on the clock.
        const auto formTick = [&](double seconds) {
            rig.clock.advance(seconds);
            formTime += seconds;
            rig.chasers.ChaserEngineTick();
            note(formTime);
        };
        // The multimedia clock moved on: waits for the ticks that brings, and
        // gives a burst, if the timer made one, the time to show itself.
        const auto timerMoves = [&](std::chrono::milliseconds d) {
            const long before = ticks;
            timerClock.advance(d);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (ticks == before && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            ASSERT_GT(ticks.load(), before);
            if (d > std::chrono::milliseconds(50))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        };
        const auto run = [&](double seconds) {
            if (k.engine == 0)
                for (int i = 0; i < int(std::lround(seconds * 16)); ++i)
                    formTick(0.0625);
            else
                for (int i = 0; i < int(std::lround(seconds * 20)); ++i)
                    timerMoves(std::chrono::milliseconds(50));
        };
        const auto stall = [&] {
            if (k.engine == 0)
                formTick(k.stall);
            else
                timerMoves(std::chrono::milliseconds(std::lround(k.stall * 1000)));
        };

        long id = 0;
        if (k.engine == 1) {
            id = timer.Start(50, [&] {
                rig.step.PlaybackStep();
                note(timerClock.seconds());
                ++ticks;
            });
            ASSERT_GT(id, 0);
        }
        rig.chasers.ToggleChaser(1);
        // Held up half way through a period, after two steps.
        run(2.5 * k.interval);
        const std::size_t beforeStall = changes.size();
        stall();
        run(4 * k.interval);
        if (k.engine == 1)
            timer.Stop(id);

        std::lock_guard lock(mutex);
        ASSERT_GE(changes.size(), beforeStall + 4);
        // No two steps closer than the interval, less the two ticks a step
        // may wait for (the tick after its due time, itself late).
        for (std::size_t i = 1; i < changes.size(); ++i)
            EXPECT_GE(changes[i] - changes[i - 1], k.interval - 0.1 - 1e-9) << "steps " << i - 1 << " and " << i;
        // After the stall's first step, the interval again.
        for (std::size_t i = beforeStall + 1; i < changes.size(); ++i)
            EXPECT_NEAR(changes[i] - changes[i - 1], k.interval, 1e-6) << "steps " << i - 1 << " and " << i;
    }
}

} // namespace
} // namespace stagora
