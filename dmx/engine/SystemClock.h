#pragma once
#include "dmx/engine/Ports.h"

namespace stagora {

// The real clock: local time of day, steady clock for waits.
class SystemClock final : public Clock {
public:
    double secondsSinceMidnight() const override;
    double monotonicSeconds() const override;
    CivilDateTime now() const override;
    void sleepFor(double seconds) override;
    bool daylightSaving() const override;
    int standardUtcOffsetMinutes() const override;
};

// Random numbers from a seeded standard engine.
class SystemRng final : public Rng {
public:
    SystemRng();
    double next() override;

private:
    unsigned long long state_;
};

} // namespace stagora
