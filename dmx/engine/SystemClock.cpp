/*
 * Reads the system's clocks and makes random numbers for the engine. Date and time of day both
 * come from localNow, while monotonicSeconds uses the steady clock, so setting the wall clock does
 * not shift a measured wait. SystemRng keeps one 64-bit state that each next() advances without a
 * lock.
 */
#include "dmx/engine/SystemClock.h"

#include <chrono>
#include <ctime>
#include <random>
#include <thread>

namespace stagora {

namespace {
std::tm localNow(double* fraction)
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    // Cut to whole seconds first, so the fraction and the calendar fields belong to the same
    // second.
    const auto secs = time_point_cast<seconds>(now);
    if (fraction)
        *fraction = duration<double>(now - secs).count();
    const std::time_t t = system_clock::to_time_t(secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
} // namespace

double SystemClock::secondsSinceMidnight() const
{
    double fraction = 0;
    const std::tm tm = localNow(&fraction);
    return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + fraction;
}

double SystemClock::monotonicSeconds() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

CivilDateTime SystemClock::now() const
{
    const std::tm tm = localNow(nullptr);
    // tm counts years from 1900 and months and weekdays from 0, so Sunday becomes 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday + 1};
}

void SystemClock::sleepFor(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool SystemClock::daylightSaving() const { return localNow(nullptr).tm_isdst > 0; }

int SystemClock::standardUtcOffsetMinutes() const
{
    // The zone's standard time, seconds west of UTC.
    tzset();
    // One hour east of UTC has timezone -3600 and gives 60.
    return int(-timezone / 60);
}

SystemRng::SystemRng() : state_(std::random_device{}()) {}

double SystemRng::next()
{
    // splitmix64: small, fast and good enough for random chaser steps.
    unsigned long long z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 53 bits scaled by 2^-53: from 0 to just below 1.
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace stagora
