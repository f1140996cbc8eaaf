#pragma once
// The step timer on the process's multimedia timers (platform/mmtimer). Header
// only, so that the engine library itself does not depend on the timer's
// library; the program that includes this links stagora_mmtimer.

#include "dmx/engine/PlaybackStepTimer.h"
#include "platform/mmtimer/MmTimer.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace stagora {

// The step must keep its deadline on a busy machine, as the multimedia timer
// does at its time-critical priority: the calling thread asks for a modest
// real-time priority, else for a higher nice level; without the right to
// either it runs on as it is.
inline void RaiseStepThreadPriority()
{
    sched_param param{};
    param.sched_priority = 10;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
        return;
    setpriority(PRIO_PROCESS, id_t(gettid()), -10);
}

class MmStepTimer final : public StepTimer {
public:
    explicit MmStepTimer(MmTimerService& service = mmTimers()) : service_(service) {}

    long Start(int periodMs, std::function<void(long tickMs)> tick) override
    {
        if (periodMs <= 0 || !tick)
            return 0;
        // Whole milliseconds on the timer's grid of deadlines since a point one
        // period before the first tick: a tick woken a little early or late
        // counts its period, so a wait of whole ticks steps on the same tick
        // every time; after a stall the tick counts every period missed.
        struct Count {
            std::chrono::steady_clock::time_point origin;
            long long ms = 0;
        };
        const auto period = std::chrono::milliseconds(periodMs);
        return long(service_.startPeriodic(
            std::uint32_t(periodMs), [tick = std::move(tick), period, count = Count{}](const MmTimerTick& t) mutable {
                if (count.ms == 0) {
                    RaiseStepThreadPriority();
                    count.origin = t.deadline - period;
                }
                const long long now =
                    std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - count.origin).count();
                const long long passed = std::max<long long>(now - count.ms, 1);
                count.ms = now;
                tick(long(std::min<long long>(passed, 0x7fffffff)));
            }));
    }
    void Stop(long id) override
    {
        if (id > 0)
            service_.stop(MmTimerId(id));
    }

private:
    MmTimerService& service_;
};

} // namespace stagora
