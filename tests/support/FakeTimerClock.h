#pragma once
// A clock for the multimedia timers that moves only when the test says so.
// The timer thread looks again every millisecond of real time: each look is
// a wake before the deadline (an early wake), and a move of many periods at
// once is a wake long after it (a stall).

#include "platform/mmtimer/MmTimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace stagora::test {

class FakeTimerClock final : public TimerClock {
public:
    time_point now() const override { return base_ + std::chrono::nanoseconds(offset_.load()); }
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, time_point) override
    {
        {
            std::lock_guard<std::mutex> counted(waitsMutex_);
            ++waits_;
        }
        waited_.notify_all();
        cv.wait_for(lock, std::chrono::milliseconds(1));
    }
    void advance(std::chrono::nanoseconds d) { offset_ += d.count(); }
    time_point base() const { return base_; }
    double seconds() const { return double(offset_.load()) / 1e9; }

    // With one timer on this clock: waits until its thread has read the
    // clock as it is now and gone back to waiting, so that whatever was due
    // by now has been called. The second wait from here on is the first one
    // sure to follow a reading made after this call. False when the thread
    // does not wait again within `limit` (it ended, or hangs in a callback).
    bool waitForTheTimerToSettle(std::chrono::seconds limit = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(waitsMutex_);
        const std::uint64_t target = waits_ + 2;
        return waited_.wait_for(lock, limit, [&] { return waits_ >= target; });
    }

private:
    time_point base_ = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> offset_{0};
    std::mutex waitsMutex_;
    std::condition_variable waited_;
    std::uint64_t waits_ = 0;
};

} // namespace stagora::test
