#pragma once
// The multimedia timer: periodic callbacks for the playback engine's step and
// one-shot delayed calls (the delayed key send).
//
// Each timer has its own thread. A periodic timer's deadlines stay on a fixed
// grid, deadline k = start + k x period, so lateness never accumulates: a
// callback a little late is followed by the next one at its own deadline,
// at once when that is due too. A tick found a whole period or more behind
// (a stopped process, a suspended machine, a callback that ran long) stands
// for every tick missed: it is called once, on the latest grid point passed,
// and the ticks missed are dropped rather than fired in a burst, which the
// engine's step would take for time passing (a chaser stepping twice in a
// millisecond). Callbacks of one timer never overlap, and none is ever
// called before its deadline.
//
// One-shot timers run on threads of their own: two that are both overdue
// (a stalled process) may be called in either order. A caller that needs
// the order of their deadlines keeps it itself.
//
// stop(id) returns only when no callback of that timer runs any more and none
// will. Called from inside the timer's own callback it does not wait (that
// callback is the one running) and no further callback follows it.
//
// Nothing throws out of these calls; an exception thrown by a callback is
// dropped and the timer goes on.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace stagora {

using MmTimerId = std::uint32_t;  // 0 = no timer

// What a callback learns about its tick; the engine may ignore it.
struct MmTimerTick {
    MmTimerId id = 0;
    std::uint64_t index = 0;  // 1 for the first tick
    std::chrono::steady_clock::time_point deadline;
    // When the tick was called: after a stall the deadline lies well before it.
    std::chrono::steady_clock::time_point at;
};

using MmTimerCallback = std::function<void(const MmTimerTick&)>;

// The time source of the timers; tests put a clock of their own in.
class TimerClock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~TimerClock() = default;
    virtual time_point now() const = 0;
    // Waits on cv (lock held, as for condition_variable::wait_until) until
    // `deadline`, a notification or a spurious wake-up; callers check again.
    virtual void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           time_point deadline) = 0;
};

// The steady clock of the machine.
TimerClock& steadyTimerClock();

class MmTimerService {
public:
    explicit MmTimerService(TimerClock& clock = steadyTimerClock());
    ~MmTimerService();  // stops every timer still running
    MmTimerService(const MmTimerService&) = delete;
    MmTimerService& operator=(const MmTimerService&) = delete;

    // Calls `callback` every `periodMs` milliseconds from now on, on the
    // timer's thread. Returns the timer's id, or 0 when the period is 0, the
    // callback is empty or no thread could be started.
    MmTimerId startPeriodic(std::uint32_t periodMs, MmTimerCallback callback);

    // Calls `callback` once, `delayMs` milliseconds from now, on a thread of
    // its own. Returns the id (which stop() cancels), or 0 as above.
    MmTimerId startOnce(std::uint32_t delayMs, MmTimerCallback callback);

    // Stops the timer; false for an unknown id, one already stopped, or a
    // one-shot timer already forgotten after firing. See the note above on
    // what a return guarantees.
    bool stop(MmTimerId id);

    // Timers started and neither stopped nor (one-shot) fired.
    std::size_t activeCount() const;

    // The clock the deadlines are on.
    TimerClock& clock() const { return clock_; }

private:
    struct Timer;
    struct Entry {
        std::shared_ptr<Timer> timer;
        std::thread thread;
    };

    MmTimerId start(std::uint32_t periodMs, bool periodic, MmTimerCallback callback);
    void run(const std::shared_ptr<Timer>& timer);
    void forgetFiredOnce(MmTimerId id);

    TimerClock& clock_;
    mutable std::mutex mutex_;
    std::map<MmTimerId, Entry> timers_;
    MmTimerId nextId_ = 1;
};

// The process's own timers on the steady clock (the console's engine and key
// sender use these).
MmTimerService& mmTimers();

}  // namespace stagora
