#pragma once
// A clock for the multimedia timers that moves only when the test says so.
// The timer thread looks again every millisecond of real time: each look is
// a wake before the deadline (an early wake), and a move of many periods at
// once is a wake long after it (a stall).

#include "platform/mmtimer/MmTimer.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace stagora::test {

class FakeTimerClock final : public TimerClock {
public:
    time_point now() const override { return base_ + std::chrono::nanoseconds(offset_.load()); }
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, time_point) override
    {
        cv.wait_for(lock, std::chrono::milliseconds(1));
    }
    void advance(std::chrono::nanoseconds d) { offset_ += d.count(); }
    time_point base() const { return base_; }
    double seconds() const { return double(offset_.load()) / 1e9; }

private:
    time_point base_ = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> offset_{0};
};

} // namespace stagora::test
