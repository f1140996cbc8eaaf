#include "platform/mmtimer/MmTimer.h"
#include "support/FakeTimerClock.h"
#include "support/LetTicksPass.h"
#include "support/ThreadSleeps.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace stagora;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

using FakeClock = test::FakeTimerClock;

// Collects ticks with the clock's time at each call; waits for them with a
// generous real-time limit so a loaded machine only makes it slower.
struct Recorder {
    struct Call {
        MmTimerTick tick;
        TimerClock::time_point at;
    };
    explicit Recorder(const TimerClock& clock) : clock(clock) {}

    MmTimerCallback callback()
    {
        return [this](const MmTimerTick& tick) {
            std::lock_guard<std::mutex> lock(mutex);
            calls.push_back({tick, clock.now()});
            changed.notify_all();
        };
    }
    bool waitFor(std::size_t n, std::chrono::seconds limit = 30s)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, [&] { return calls.size() >= n; });
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls.size();
    }
    std::vector<Call> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    const TimerClock& clock;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Call> calls;
};

// Every tick is on the grid start + k x period, never before its deadline,
// with the indexes given.
void expectOnGrid(const std::vector<Recorder::Call>& calls, TimerClock::time_point start,
                  std::chrono::milliseconds period, const std::vector<std::uint64_t>& indexes)
{
    ASSERT_EQ(calls.size(), indexes.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto& [tick, at] = calls[i];
        EXPECT_EQ(tick.index, indexes[i]) << i;
        EXPECT_EQ(tick.deadline, start + period * static_cast<std::int64_t>(tick.index)) << i;
        EXPECT_GE(at, tick.deadline) << "early tick " << i;
    }
}

// Ticks on the real clock: each keeps its grid deadline, none is early and
// the indexes rise by at least `minStep` (a tick a loaded machine left a
// period or more late drops those it missed). Returns the grid's start.
TimerClock::time_point expectOnRealGrid(const std::vector<Recorder::Call>& calls, std::chrono::milliseconds period,
                                        std::uint64_t minStep)
{
    const auto start = calls.front().tick.deadline - period * static_cast<std::int64_t>(calls.front().tick.index);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].tick.deadline, start + period * static_cast<std::int64_t>(calls[i].tick.index)) << i;
        EXPECT_GE(calls[i].at, calls[i].tick.deadline) << "early tick " << i;
        if (i > 0) {
            EXPECT_GE(calls[i].tick.index, calls[i - 1].tick.index + minStep) << i;
        }
    }
    return start;
}

// Timers on a clock that only the test moves.
struct FakeTimeMmTimer : ::testing::Test {
    // No tick has come beyond the `n` seen so far, once the timer thread
    // has seen the clock as it stands.
    void expectStillAt(std::size_t n)
    {
        EXPECT_TRUE(clock.waitForTheTimerToSettle()) << "the timer thread never waited again";
        EXPECT_EQ(rec.count(), n) << "a tick came before its deadline";
    }

    FakeClock clock;
    MmTimerService timers{clock};
    Recorder rec{clock};
};

}  // namespace

// A stall of any length (a stopped process, a suspended machine) gives one
// tick, not a burst: the step would count each tick of a burst as time
// passed, and a chaser would step twice within a millisecond.
TEST_F(FakeTimeMmTimer, PeriodicTicksFollowTheGridAndAStallGivesOneTick)
{
    const auto id = timers.startPeriodic(40, rec.callback());
    ASSERT_NE(id, 0u);

    expectStillAt(0);
    clock.advance(40ms);
    ASSERT_TRUE(rec.waitFor(1));
    clock.advance(39ms);
    expectStillAt(1);
    clock.advance(1ms);
    ASSERT_TRUE(rec.waitFor(2));

    // Late by less than a period: the tick, and the next at its own deadline.
    clock.advance(79ms);
    ASSERT_TRUE(rec.waitFor(3));
    expectStillAt(3);
    clock.advance(1ms);
    ASSERT_TRUE(rec.waitFor(4));
    expectStillAt(4);

    // Late by a whole period or more (stalls of two, three and 125 periods
    // since the last tick): one tick each, on the latest grid point passed,
    // and the grid goes on from there.
    for (const auto stall : {80ms, 120ms, 5000ms}) {
        const std::size_t before = rec.count();
        clock.advance(stall);
        ASSERT_TRUE(rec.waitFor(before + 1));
        expectStillAt(before + 1);
    }
    clock.advance(40ms);
    ASSERT_TRUE(rec.waitFor(8));
    expectStillAt(8);
    EXPECT_TRUE(timers.stop(id));
    expectOnGrid(rec.snapshot(), clock.base(), 40ms, {1, 2, 3, 4, 6, 9, 134, 135});
    for (const auto& call : rec.snapshot())
        EXPECT_EQ(call.tick.id, id);
}

TEST_F(FakeTimeMmTimer, OneShotFiresOnceAtItsDelayThenIsForgotten)
{
    const auto id = timers.startOnce(200, rec.callback());
    ASSERT_NE(id, 0u);
    clock.advance(199ms);
    expectStillAt(0);
    clock.advance(1ms);
    ASSERT_TRUE(rec.waitFor(1));
    clock.advance(1000ms);
    // Its thread is done once the timer is forgotten: nothing can follow.
    EXPECT_TRUE(test::WaitUntil([&] { return timers.activeCount() == 0; }, 60));
    EXPECT_EQ(rec.count(), 1u);
    expectOnGrid(rec.snapshot(), clock.base(), 200ms, {1});
    EXPECT_FALSE(timers.stop(id));
}

TEST(MmTimer, RealClockTicksAreNeverEarlyAndStopIsFinal)
{
    MmTimerService& timers = mmTimers();
    Recorder rec(steadyTimerClock());
    std::atomic<bool> stopped{false};
    std::atomic<int> lateTicks{0};
    auto record = rec.callback();
    const auto before = Clock::now();
    const auto id = timers.startPeriodic(5, [&](const MmTimerTick& tick) {
        if (stopped)
            ++lateTicks;
        record(tick);
    });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(rec.waitFor(20));
    ASSERT_TRUE(timers.stop(id));
    stopped = true;
    test::LetTicksPass(5, 5);
    EXPECT_EQ(lateTicks.load(), 0) << "a tick ran after stop returned";

    const auto calls = rec.snapshot();
    EXPECT_GE(expectOnRealGrid(calls, 5ms, 1), before);
    EXPECT_FALSE(timers.stop(id));
}

TEST(MmTimer, SlowCallbacksNeverOverlapAndKeepTheGrid)
{
    MmTimerService timers;
    Recorder rec(steadyTimerClock());
    std::atomic<bool> inside{false};
    std::atomic<int> overlaps{0};
    auto record = rec.callback();
    const auto id = timers.startPeriodic(5, [&](const MmTimerTick& tick) {
        if (inside.exchange(true))
            ++overlaps;
        record(tick);
        std::this_thread::sleep_for(12ms);  // longer than the period
        inside = false;
    });
    ASSERT_TRUE(rec.waitFor(10));
    timers.stop(id);
    EXPECT_EQ(overlaps.load(), 0);
    // A callback longer than two periods leaves the next deadline more than
    // a period behind: the ticks it missed are dropped, not run back to back.
    expectOnRealGrid(rec.snapshot(), 5ms, 2);
}

TEST(MmTimer, StopWaitsForTheRunningCallback)
{
    MmTimerService timers;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<int> calls{0};
    const auto id = timers.startPeriodic(1, [&](const MmTimerTick&) {
        inside = true;
        ++calls;
        while (!release)
            std::this_thread::sleep_for(1ms);
        inside = false;
    });
    ASSERT_TRUE(test::WaitUntil([&] { return inside.load(); }, 60));
    // The callback is let go only once stop() sleeps (waiting for it) or
    // has returned, so a stop that does not wait returns while it runs.
    std::atomic<pid_t> stopper{0};
    std::atomic<bool> returned{false};
    std::atomic<bool> stoppedIt{false};
    std::atomic<bool> insideAtReturn{false};
    std::thread stopping([&] {
        stopper = ::gettid();
        stoppedIt = timers.stop(id);
        insideAtReturn = inside.load();
        returned = true;
    });
    EXPECT_TRUE(test::WaitUntil([&] { return returned || (stopper != 0 && test::ThreadSleeps(stopper)); }, 60));
    release = true;
    stopping.join();
    EXPECT_TRUE(stoppedIt.load());
    EXPECT_FALSE(insideAtReturn.load()) << "stop returned while the callback still ran";
    const int seen = calls;
    test::LetTicksPass(1, 5);
    EXPECT_EQ(calls.load(), seen);
}

TEST(MmTimer, StopFromInsideItsOwnCallback)
{
    MmTimerService timers;
    std::atomic<int> calls{0};
    std::atomic<int> stopResult{-1};
    timers.startPeriodic(1, [&](const MmTimerTick& tick) {
        if (++calls == 3)
            stopResult = timers.stop(tick.id) ? 1 : 0;
    });
    for (int i = 0; i < 30000 && stopResult < 0; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(stopResult.load(), 1);
    test::LetTicksPass(1, 5);
    EXPECT_EQ(calls.load(), 3);
    EXPECT_EQ(timers.activeCount(), 0u);

    // A one-shot timer may cancel itself too.
    std::atomic<int> onceResult{-1};
    timers.startOnce(0, [&](const MmTimerTick& tick) { onceResult = timers.stop(tick.id); });
    for (int i = 0; i < 30000 && onceResult < 0; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(onceResult.load(), 1);
}

TEST(MmTimer, PendingOneShotIsCancelledAtOnce)
{
    MmTimerService timers;
    std::atomic<int> calls{0};
    const auto id = timers.startOnce(60000, [&](const MmTimerTick&) { ++calls; });
    ASSERT_NE(id, 0u);
    const auto before = Clock::now();
    EXPECT_TRUE(timers.stop(id));
    EXPECT_LT(Clock::now() - before, 30s) << "stop waited for the delay";
    EXPECT_EQ(calls.load(), 0);
}

TEST(MmTimer, RefusedStartsAndUnknownIds)
{
    MmTimerService timers;
    EXPECT_EQ(timers.startPeriodic(0, [](const MmTimerTick&) {}), 0u);
    EXPECT_EQ(timers.startPeriodic(40, nullptr), 0u);
    EXPECT_EQ(timers.startOnce(10, nullptr), 0u);
    EXPECT_FALSE(timers.stop(0));
    EXPECT_FALSE(timers.stop(12345));

    const auto a = timers.startPeriodic(1000, [](const MmTimerTick&) {});
    const auto b = timers.startPeriodic(1000, [](const MmTimerTick&) {});
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(timers.activeCount(), 2u);
    EXPECT_TRUE(timers.stop(a));
    EXPECT_FALSE(timers.stop(a));
    EXPECT_EQ(timers.activeCount(), 1u);
}

TEST(MmTimer, ThrowingCallbackKeepsTheTimerGoing)
{
    MmTimerService timers;
    std::atomic<int> calls{0};
    const auto id = timers.startPeriodic(1, [&](const MmTimerTick&) {
        ++calls;
        throw std::runtime_error("tick failed");
    });
    for (int i = 0; i < 30000 && calls < 3; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_GE(calls.load(), 3);
    EXPECT_TRUE(timers.stop(id));
}

TEST(MmTimer, ServiceEndStopsItsTimers)
{
    std::atomic<int> calls{0};
    {
        MmTimerService timers;
        timers.startPeriodic(1, [&](const MmTimerTick&) { ++calls; });
        timers.startOnce(60000, [&](const MmTimerTick&) { calls += 1000; });
        for (int i = 0; i < 30000 && calls < 2; ++i)
            std::this_thread::sleep_for(1ms);
    }
    const int seen = calls;
    test::LetTicksPass(1, 5);
    EXPECT_EQ(calls.load(), seen);
    EXPECT_LT(seen, 1000);
}
