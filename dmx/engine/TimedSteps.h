#pragma once
// A command that holds levels for a while runs as a queue of steps, each
// with the wait that follows it. The console's timer calls Tick, which runs
// the steps whose wait is over, so a hold never stops the other timers.

#include <deque>
#include <functional>

namespace stagora {

class Clock;

class TimedSteps {
public:
    // Without a clock the waits take no time.
    explicit TimedSteps(Clock* clock) : clock_(clock) {}

    void add(std::function<void()> run, double waitAfter = 0) { steps_.push_back({std::move(run), waitAfter}); }
    // Steps are still to run, or the last one's wait is not over.
    bool Running() const { return !steps_.empty() || now() < resumeAt_; }
    // Starts the steps added to an idle queue: those due now run at once.
    void start();
    // The console's timer: the steps whose wait is over.
    void Tick();

private:
    struct Step {
        std::function<void()> run;
        double waitAfter = 0;
    };
    double now() const;

    Clock* clock_;
    std::deque<Step> steps_;
    double resumeAt_ = 0;
};

} // namespace stagora
