#pragma once
// The periodic timer that drives the multimedia engine's step on a thread of
// its own, with absolute deadlines. The engine sees only this interface; the
// console passes MmStepTimer (PlaybackStepMmTimer.h), tests a manual timer.

#include <functional>

namespace stagora {

class StepTimer {
public:
    virtual ~StepTimer() = default;
    // Calls tick every periodMs milliseconds; ticks never overlap. The tick
    // is given the milliseconds between its deadline and the previous
    // tick's (periodMs for the first), not the time between wake-ups. Returns the timer's id, 0 when no timer could be made.
    virtual long Start(int periodMs, std::function<void(long tickMs)> tick) = 0;
    // Returns once no tick of that timer runs any more.
    virtual void Stop(long id) = 0;
};

} // namespace stagora
