// The multimedia step on a thread of its own while the window thread plays
// cues, breaks them and sends with the shared map: every tick sees one whole
// crossfade, and the stage never shows a mix of two. Run it in the
// ThreadSanitizer build too (see the README).
#include "EngineOverSend.h"
#include "OutputFixture.h"
#include "engine/input/InputFakes.h"
#include "support/ThreadSleeps.h"
#include "support/WaitUntil.h"

#include "dmx/engine/OutputModes.h"
#include "dmx/engine/StatusPanels.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace stagora::test {
namespace {

constexpr long kChannels = 512;

// The first channel whose level differs from channel 1's, 0 when none does.
template <typename Level>
long FirstOddChannel(Level level)
{
    for (long ch = 2; ch <= kChannels; ++ch)
        if (level(ch) != level(1))
            return ch;
    return 0;
}

// The step's ticks that must fall among the window thread's rounds.
constexpr long kTicksBeside = 50;

// Window-thread rounds beside a step thread that counts its ticks in
// `ticks`: at least kRounds of them, and on until the step has ticked
// kTicksBeside times meanwhile, so that the two threads did meet however
// the machine schedules them. The ticks the step made during the rounds.
template <typename Round>
long RoundsBesideTheStep(const std::atomic<long>& ticks, Round round)
{
    constexpr int kRounds = 2000;
    const long before = ticks.load();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int n = 0; n < kRounds || (ticks.load() - before < kTicksBeside && std::chrono::steady_clock::now() < until); ++n)
        round(n);
    return ticks.load() - before;
}

class EngineThreadsTest : public OutputFixture {
protected:
    EngineThreadsTest()
    {
        twoCards();
        mem->ChannelCount = kChannels;
        mem->MmTimerEngine = 1;
        mem->MacroRunning = -1; // every GO starts a new crossfade, also during one
        mem->MapExternalMemory = 1;
        mem->NoPatchToExternalMemory = 1;
        for (long ch = 1; ch <= kChannels; ++ch)
            mem->UnpatchMap[ch] = ch;
        map.CreateSharedMemory(testMapName("threads"), kExternalMapSize);
        addFlatCue(1, 30, 0.2);
        addFlatCue(2, 220, 0.3);
        addFlatCue(3, 90, 0);
        mem->CurrentCue = 1;
        cues.RefreshCueLists();
        cues.PutListedCuesOnStage();
    }

    // Every channel of a cue at one level, so that any step of a fade between
    // two such cues is one level on every channel.
    void addFlatCue(double number, int level, double seconds)
    {
        engine.addCue(number, {}, seconds, seconds);
        for (long ch = 1; ch <= kChannels; ++ch)
            mem->CueLevels(ch, mem->CueCount) = Integer(level);
    }

    EngineOverSend engine{*mem, prompts, send};
    CueStore& cues = engine.cues;
    PlaybackStepEngine& step = engine.step;
    CrossfadeEngine& crossfade = engine.crossfade;
};

TEST_F(EngineThreadsTest, EveryTickSeesOneWholeCrossfade)
{
    std::atomic<bool> done{false};
    std::atomic<long> ticks{0}, mixedSteps{0}, mixedSends{0};
    std::thread stepThread([&] {
        while (!done) {
            step.PlaybackStep();
            ++ticks;
            {
                std::lock_guard lock(mem->OutputLock);
                if (FirstOddChannel([&](long ch) { return mem->OutputLayer[ch]; }) != 0)
                    ++mixedSteps;
                if (FirstOddChannel([&](long ch) { return cardOut(kCard1, 1, int(ch)); }) != 0)
                    ++mixedSends;
            }
            std::this_thread::yield();
        }
    });

    // The window thread: GO after GO, a break now and then, a send after
    // each, and the crossfade monitor.
    const long ticksMeanwhile = RoundsBesideTheStep(ticks, [&](int round) {
        cues.SelectNextCueEntry(round % 3);
        crossfade.GoCrossfade();
        send.SendOutput();
        if (round % 7 == 3)
            crossfade.ControlCrossfade(4);
        crossfade.Timer1Tick();
        send.SendOutput();
    });
    done = true;
    stepThread.join();
    EXPECT_GE(ticksMeanwhile, kTicksBeside) << "the step thread hardly ran beside the window thread";
    EXPECT_EQ(mixedSteps.load(), 0);
    EXPECT_EQ(mixedSends.load(), 0);
}

// The Mode menu's switches on the window thread while the step merges the
// shared map's output block into the external layer and Preset B at every
// tick: a tick merges whole before the merge goes off, or not at all, so
// the external layer the menu clears stays clear.
TEST_F(EngineThreadsTest, TheModeMenuSwitchesWhileTheStepMerges)
{
    StatusTexts status;
    FakeDesk desk;
    FakeInputServices services{*mem};
    OutputModes modes{*mem, send, status, desk, services};
    mem->MapExternalMemory = 0;
    // The stage at cue 2's 220 on every channel: the output block the merge
    // takes back in is never empty.
    cues.SelectNextCueEntry(1);
    crossfade.GoCrossfade();
    crossfade.ControlCrossfade(4);
    send.SendOutput();

    std::atomic<bool> done{false};
    std::atomic<long> ticks{0};
    std::thread stepThread([&] {
        while (!done) {
            step.PlaybackStep();
            ++ticks;
            std::this_thread::yield();
        }
    });

    long leftOver = 0;
    const int items[] = {kModeMapExternal, kModeNoPatchExternal, kModeFreeze, kModeMapExternal};
    const long ticksMeanwhile = RoundsBesideTheStep(ticks, [&](int round) {
        modes.ApplyModeMenuItem(kModeMergeExternal);
        modes.ApplyModeMenuItem(items[round % 4]);
        send.SendOutput();
        if (modes.ItemChecked(kModeMergeExternal))
            return;
        std::lock_guard lock(mem->OutputLock);
        for (long ch = 1; ch <= kChannels; ++ch)
            if (mem->ExternalLayer[ch] != 0) {
                ++leftOver;
                break;
            }
    });
    done = true;
    stepThread.join();
    EXPECT_GE(ticksMeanwhile, kTicksBeside) << "the step thread hardly ran beside the window thread";
    EXPECT_EQ(leftOver, 0) << "a tick merged into the external layer after the merge went off";
}

// "Free&ze DMX Output" (and FRZ 1) while the step is in the middle of sending
// a frame: that frame is out before the freeze returns, and no tick after it
// reaches the interface.
TEST_F(EngineThreadsTest, NoFrameLeavesAfterTheFreezeReturns)
{
    using namespace std::chrono_literals;
    StatusTexts status;
    FakeDesk desk;
    FakeInputServices services{*mem};
    OutputModes modes{*mem, send, status, desk, services};
    mem->OutputLayer[1] = 40;

    std::mutex m;
    std::condition_variable cv;
    bool inDriver = false, letGo = false;
    std::atomic<bool> freezeReturned{false};
    std::atomic<int> sends{0}, sendsAfterFreeze{0};
    sim.recorder->onPatchedSend = [&] {
        std::unique_lock lock(m);
        inDriver = true;
        cv.notify_all();
        cv.wait_for(lock, 60s, [&] { return letGo; });
        ++sends;
        if (freezeReturned)
            ++sendsAfterFreeze;
    };

    mem->StepSendPending = 1; // a window-side change the next tick sends
    std::thread stepThread([&] { step.PlaybackStep(); });
    {
        std::unique_lock lock(m);
        EXPECT_TRUE(cv.wait_for(lock, 60s, [&] { return inDriver; }));
    }
    std::atomic<pid_t> windowTid{0};
    std::thread windowThread([&] {
        windowTid = ::gettid();
        modes.ApplyModeMenuItem(kModeFreeze);
        freezeReturned = true;
    });
    // The frame goes on only once the freeze has returned (it did not wait)
    // or waits: its thread asleep, on the send lock.
    EXPECT_TRUE(WaitUntil([&] { return freezeReturned || (windowTid != 0 && ThreadSleeps(windowTid)); }, 60, 1ms));
    {
        std::lock_guard lock(m);
        letGo = true;
    }
    cv.notify_all();
    stepThread.join();
    windowThread.join();
    sim.recorder->onPatchedSend = nullptr;
    EXPECT_GT(sends.load(), 0);
    EXPECT_EQ(sendsAfterFreeze.load(), 0) << "a frame went out after the freeze returned";
    EXPECT_EQ(cardOut(kCard1, 1, 1), 40);

    // Frozen, a later tick with a change to send leaves the stage as it was.
    {
        std::lock_guard lock(mem->OutputLock);
        mem->OutputLayer[1] = 200;
    }
    sim.recorder->calls.clear();
    mem->StepSendPending = 1;
    step.PlaybackStep();
    EXPECT_TRUE(sim.recorder->only("DMXPTCHSD").empty());
    EXPECT_EQ(cardOut(kCard1, 1, 1), 40);
}

} // namespace
} // namespace stagora::test
