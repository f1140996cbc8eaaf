#include "dmx/engine/PlaybackStepMmTimer.h"
#include "dmx/engine/TextUtil.h"
#include "engine/playback/PlaybackRig.h"
#include "support/FakeTimerClock.h"
#include "support/LetTicksPass.h"
#include "support/WaitUntil.h"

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
    rig.cues.PutListedCuesOnStage();
    crossfade.StartStepTimer();
    ASSERT_GT(rig.mem.StepTimerId, 0);
    crossfade.GoCrossfade();
    test::WaitUntil([&] { return rig.mem.CrossfadeStep >= 25; }, 60);
    crossfade.StopStepTimer();
    EXPECT_EQ(service.activeCount(), 0u);
    EXPECT_EQ(rig.mem.CrossfadeState, -1) << "stopping during a crossfade breaks it at the target";
    EXPECT_EQ(rig.mem.PresetA[1], 250);
    const int sends = rig.output.stepSends;
    EXPECT_GE(sends, 25);
    test::LetTicksPass(40, 3);
    EXPECT_EQ(rig.output.stepSends, sends);
}

// A snap chaser (cues 1-4, one a step) held up for a while, as a process
// stopped and continued is: the step that came due meanwhile comes once,
// and the chaser goes on at its interval; no two steps ever come closer
// than the interval less one tick, also for a chaser of two ticks. Under
// the multimedia engine the step timer runs on a clock the test moves, so
// the step thread sees the stall as the timer does; the clock wakes the
// timer early (every millisecond of real time) and late (moves of 28 to 72
// ms, and stalls off the timer's grid). The form engine ticks on the test's
// thread, as unevenly.
TEST(MmStepTimer, AfterAStallNoTwoStepsComeCloserThanTheIntervalLessOneTick)
{
    struct Case {
        const char* name;
        int engine;
        double interval, stall; // seconds
    };
    const Case cases[] = {
        {"multimedia, 0.1 s, held 0.93 s", 1, 0.1, 0.93},
        {"multimedia, 0.1 s, held 1.049 s", 1, 0.1, 1.049},
        {"multimedia, 0.12 s, held 0.77 s", 1, 0.12, 0.77},
        {"multimedia, 0.13 s, held 0.41 s", 1, 0.13, 0.41},
        {"multimedia, 0.5 s, held 0.9 s", 1, 0.5, 0.9},
        {"multimedia, 0.5 s, held 3.01 s", 1, 0.5, 3.01},
        {"multimedia, 2 s, held 1.5 s", 1, 2.0, 1.5},
        {"form, 0.1 s, held 0.93 s", 0, 0.1, 0.93},
        {"form, 0.12 s, held 0.37 s", 0, 0.12, 0.37},
        {"form, 2 s, held 1.5 s", 0, 2.0, 1.5},
        {"form, 0.5 s, held 3 s", 0, 0.5, 3.0},
    };
    // The clock's moves between two looks, in milliseconds: early, late, on time.
    const int kMoves[] = {50, 72, 28, 50, 61, 39, 50, 44, 56, 50};
    constexpr double kTick = 0.05;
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
        const auto formTick = [&](double seconds) {
            rig.clock.advance(seconds);
            formTime += seconds;
            rig.chasers.ChaserEngineTick();
            note(formTime);
        };
        // The ticks the timer owes after the clock reached `ms`, by its rule:
        // a tick per deadline passed, one for all when a period behind.
        long owed = 0;
        long long nextDeadline = 50;
        const auto timerMoves = [&](long long toMs) {
            while (nextDeadline <= toMs) {
                if (toMs - nextDeadline >= 50)
                    nextDeadline = toMs / 50 * 50;
                ++owed;
                nextDeadline += 50;
            }
        };
        long long clockMs = 0;
        std::size_t move = 0;
        const auto advance = [&](long long ms) {
            if (k.engine == 0) {
                formTick(double(ms) / 1000);
                return;
            }
            clockMs += ms;
            timerMoves(clockMs);
            timerClock.advance(std::chrono::milliseconds(ms));
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (ticks < owed && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            ASSERT_EQ(ticks.load(), owed);
        };
        const auto run = [&](double seconds) {
            for (long long done = 0; done < std::llround(seconds * 1000);) {
                const int ms = kMoves[move++ % std::size(kMoves)];
                advance(ms);
                done += ms;
            }
        };

        long id = 0;
        if (k.engine == 1) {
            id = timer.Start(50, [&](long tickMs) {
                rig.step.PlaybackStep(tickMs);
                note(timerClock.seconds());
                ++ticks;
            });
            ASSERT_GT(id, 0);
        }
        rig.chasers.ToggleChaser(1);
        // Held up part way through a period, after a few steps; three times,
        // so that the stalls meet the chaser at several points of its period.
        std::size_t beforeStall = 0;
        for (double stall : {k.stall * 1.37, k.stall * 0.61, k.stall}) {
            run(std::max(2.5 * k.interval, 0.6));
            beforeStall = changes.size();
            advance(std::llround(stall * 1000));
        }
        run(std::max(6 * k.interval, 1.2));
        if (k.engine == 1)
            timer.Stop(id);

        std::lock_guard lock(mutex);
        ASSERT_GE(changes.size(), beforeStall + 4);
        for (std::size_t i = 1; i < changes.size(); ++i)
            EXPECT_GE(changes[i] - changes[i - 1], k.interval - kTick - 1e-9) << "steps " << i - 1 << " and " << i;
        // After the stall's first step the chaser keeps its tempo: no gap of
        // two intervals, and the steps as many as the time allows.
        const std::size_t first = beforeStall + 1;
        for (std::size_t i = first; i < changes.size(); ++i)
            EXPECT_LT(changes[i] - changes[i - 1], 2 * k.interval) << "steps " << i - 1 << " and " << i;
        const double span = changes.back() - changes[first - 1];
        EXPECT_NEAR(span / double(changes.size() - first), k.interval, 2 * kTick);
    }
}

// A snap chaser whose interval is a whole number of the step's ticks steps
// on every so many ticks, however early or late the ticks wake: 0.1 s on a
// 50 ms tick every second tick, 0.12 s and 0.2 s on a 40 ms tick every third
// and fifth. The clock reaches each deadline up to 3 ms late, or exactly on
// it; the timer thread also looks every millisecond before (early wakes).
TEST(MmStepTimer, AWaitOfWholeTicksStepsOnTheSameTickWhateverTheWakeUps)
{
    struct Case {
        const char* name;
        int period; // ms
        double interval; // seconds
        long ticksPerStep;
    };
    const Case cases[] = {
        {"0.1 s on 50 ms", 50, 0.1, 2},
        {"0.12 s on 40 ms", 40, 0.12, 3},
        {"0.2 s on 40 ms", 40, 0.2, 5},
        {"0.5 s on 50 ms", 50, 0.5, 10},
    };
    // How late the clock reaches each deadline, in milliseconds; the first
    // tick latest, so that later ones come sooner after it than a period.
    const int kLate[] = {3, 0, 2, 0, 1, 3, 0, 2, 3, 0, 1, 2};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::PlaybackRig rig;
        rig.mem.ChannelCount = 512;
        rig.mem.MmTimerEngine = 1;
        rig.mem.EngineTimerInterval = k.period;
        rig.mem.CrossfadeStepsPerSecond = 1000 / k.period;
        for (int cue = 1; cue <= 4; ++cue)
            rig.addCue(cue, {{1, cue * 10}}, 1, 1);
        rig.mem.ChaserFromCue[1] = "1";
        rig.mem.ChaserInterval[1] = PlainForm(k.interval);

        // The ticks (1 for the first) at which the chaser's layer showed another cue.
        std::mutex mutex;
        std::vector<long> changes;
        Long shown = 0;
        std::atomic<long> ticks{0};
        test::FakeTimerClock timerClock;
        MmTimerService service(timerClock);
        MmStepTimer timer(service);
        const long id = timer.Start(k.period, [&](long tickMs) {
            rig.step.PlaybackStep(tickMs);
            std::lock_guard lock(mutex);
            const long n = ++ticks;
            if (rig.mem.ChaserLayers[1][1] != shown)
                changes.push_back(n);
            shown = rig.mem.ChaserLayers[1][1];
        });
        ASSERT_GT(id, 0);
        rig.chasers.ToggleChaser(1);
        long long clockMs = 0;
        const long total = 8 * k.ticksPerStep + 1;
        for (long n = 1; n <= total; ++n) {
            const long long at = n * k.period + kLate[std::size_t(n - 1) % std::size(kLate)];
            timerClock.advance(std::chrono::milliseconds(at - clockMs));
            clockMs = at;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (ticks < n && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            ASSERT_EQ(ticks.load(), n);
        }
        timer.Stop(id);

        // The start counts on from the interval: the first tick steps.
        std::lock_guard lock(mutex);
        std::vector<long> expected;
        for (long n = 1; n <= total; n += k.ticksPerStep)
            expected.push_back(n);
        EXPECT_EQ(changes, expected);
    }
}

} // namespace
} // namespace stagora
