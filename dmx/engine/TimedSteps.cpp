/*
 * Runs queued steps in order, holding back the next by each step's wait, counted from that step's
 * end.
 */
#include "dmx/engine/TimedSteps.h"

#include "dmx/engine/Ports.h"

namespace stagora {

double TimedSteps::now() const { return clock_ ? clock_->monotonicSeconds() : resumeAt_; }

void TimedSteps::start()
{
    resumeAt_ = now();
    Tick();
}

void TimedSteps::Tick()
{
    while (!steps_.empty() && now() >= resumeAt_) {
        // Off the queue before it runs, so a nested Tick cannot run it twice.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.run)
            step.run();
        resumeAt_ = clock_ ? now() + step.waitAfter : resumeAt_;
    }
}

} // namespace stagora
