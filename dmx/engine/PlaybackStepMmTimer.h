#pragma once
// The step timer on the process's multimedia timers (platform/mmtimer). Header
// only, so that the engine library itself does not depend on the timer's
// library; the program that includes this links stagora_mmtimer.

#include "dmx/engine/PlaybackStepTimer.h"
#include "platform/mmtimer/MmTimer.h"

namespace stagora {

class MmStepTimer final : public StepTimer {
public:
    explicit MmStepTimer(MmTimerService& service = mmTimers()) : service_(service) {}

    long Start(int periodMs, std::function<void()> tick) override
    {
        if (periodMs <= 0 || !tick)
            return 0;
        return long(service_.startPeriodic(std::uint32_t(periodMs),
                                           [tick = std::move(tick)](const MmTimerTick&) { tick(); }));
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
