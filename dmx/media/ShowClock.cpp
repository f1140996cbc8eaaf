#include "dmx/media/ShowClock.h"

#include "dmx/media/PositionCodes.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/media/SunClock.h"
#include "dmx/media/SyncModes.h"
#include "dmx/showfile/ShowFileFormat.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace stagora {

namespace {

constexpr double kBesideAnotherType = 8888000000.0;

// A cue number as its decimal text; whole numbers without going through
// the general form, since every clock run writes many of them.
std::string CodeText(double n)
{
    if (std::fabs(n) < 1e15 && n == std::floor(n))
        return std::to_string(static_cast<long long>(n));
    return PlainForm(n);
}

// The text, blanks trimmed and upper-cased, begins with the phrase.
bool BeginsWithPhrase(const std::string& text, const char* phrase)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::size_t n = std::strlen(phrase);
    if (text.size() - i < n)
        return false;
    for (std::size_t k = 0; k < n; ++k)
        if (std::toupper(static_cast<unsigned char>(text[i + k])) != phrase[k])
            return false;
    return true;
}

struct CountDownUnit {
    long divisor;
    const char* text;
};
constexpr CountDownUnit kUnits[] = {{1, " seconds to Count Down Event: "},
                                    {60, " minutes to Count Down Event: "},
                                    {3600, " hours to Count Down Event: "},
                                    {86400, " days to Count Down Event: "}};

} // namespace

bool RepeatCodeMatches(const std::string& code, const std::string& minutes, const std::string& seconds)
{
    const auto begins = [&](const char* p) { return code.rfind(p, 0) == 0; };
    const bool ends99 = code.size() >= 2 && code.compare(code.size() - 2, 2, "99") == 0;
    // The code's characters from pos; nothing that can match past its end.
    const auto at = [&](std::size_t pos, std::size_t n) {
        return pos + n <= code.size() ? code.substr(pos, n) : std::string("-");
    };
    const std::string m2 = minutes.substr(1, 1), s2 = seconds.substr(1, 1);
    if (begins("99999") && at(5, 1) == s2)
        return true;
    if (begins("9999") && at(4, 2) == seconds)
        return true;
    if (begins("999") && ends99 && at(3, 1) == m2)
        return true;
    if (begins("999") && at(3, 3) == m2 + seconds)
        return true;
    if (begins("99") && ends99 && at(2, 2) == minutes)
        return true;
    return begins("99") && at(2, 4) == minutes + seconds;
}

ShowClock::ShowClock(ShowMemory& mem, const Clock& clock, StatusPanels& status, SyncModes& sync, SunClock& sun)
    : mem_(mem), clock_(clock), status_(status), sync_(sync), sun_(sun)
{
}

void ShowClock::RearmClockTriggers()
{
    SunriseFired = SunsetFired = HourBeforeSunriseFired = HourBeforeSunsetFired = 0;
    MidnightDone = -1;
}

void ShowClock::ShowClockTick()
{
    // One reading of the clock serves the once-a-second test and the time
    // code alike, so a second is never handled twice. The second is the one
    // the clock shows (its fraction dropped, not rounded): a cue named for
    // 14:30:05 must not start at 14:30:04.5.
    const long second = long(std::floor(clock_.secondsSinceMidnight())) % 86400;
    if (second == LastClockSecond)
        return;
    LastClockSecond = second;
    if (mem_.CrossfadeState >= 0)
        return;
    const int type = mem_.SyncType;
    if (type == 1 || type == 11 || type > 100)
        clockJob(second);
    else if (type == 14)
        countDownJob(second);
    else if (type == 15)
        counterJob();
}

void ShowClock::clockJob(long second)
{
    const long long hhmmss = second / 3600 * 10000LL + second % 3600 / 60 * 100 + second % 60;
    const int type = mem_.SyncType;
    if (hhmmss < 5900 && MidnightDone != -1) {
        sun_.ComputeSunTimes();
        SunriseFired = SunsetFired = HourBeforeSunriseFired = HourBeforeSunsetFired = 0;
        MidnightDone = -1;
        if (type % 100 == 11 && mem_.SkipDayFileAtMidnight != 1 && OpenTodaysDayFile)
            OpenTodaysDayFile();
    }
    if (hhmmss > 5900 && MidnightDone == -1)
        MidnightDone = 0;
    const double code = double(hhmmss) + (type > 100 ? kBesideAnotherType : 0);

    const bool timeCue = sync_.MatchCueToCode(code, type == 111);

    struct SunCue {
        double trigger;
        int& fired;
        const char* phrase;
    };
    const SunCue sunCues[] = {
        {sun_.SunriseTrigger, SunriseFired, "START AT SUNRISE"},
        {sun_.HourBeforeSunriseTrigger, HourBeforeSunriseFired, "START ONE HOUR BEFORE SUNRISE"},
        {sun_.SunsetTrigger, SunsetFired, "START AT SUNSET"},
        {sun_.HourBeforeSunsetTrigger, HourBeforeSunsetFired, "START ONE HOUR BEFORE SUNSET"},
    };
    for (const SunCue& c : sunCues) {
        if (c.trigger <= 0)
            continue;
        const bool onTime = c.trigger == code;
        const bool late = !onTime && c.fired != -1 && code >= c.trigger && mem_.CrossfadeState < 0;
        if (!onTime && !late)
            continue;
        if (const int k = findSunCue(c.phrase)) {
            c.fired = -1;
            sync_.FireSyncCue(k);
        }
        if (onTime)
            return;
    }

    status_.setText(type > 100 ? 2 : 1, kInternalClockStatus + StrForm(code));
    if (timeCue)
        return;
    fireRepeatCode(hhmmss);
}

int ShowClock::findSunCue(const char* phrase) const
{
    for (int i = 1; i <= mem_.CueCount; ++i)
        if (BeginsWithPhrase(mem_.CueTexts[i], phrase))
            return i;
    return 0;
}

bool ShowClock::fireRepeatCode(long long hhmmss)
{
    const std::string minutes = LastTwoDigits(hhmmss / 100 % 100), seconds = LastTwoDigits(hhmmss % 100);
    const bool beside = mem_.SyncType > 100;
    for (int i = mem_.CueCount; i >= 1; --i) {
        const double n = mem_.CueNumbers[i] - (beside ? kBesideAnotherType : 0);
        if (n < 990000)
            break;
        if (!beside && n >= 1000000)
            continue;
        const std::string code = CodeText(n);
        if (beside && code.rfind("99", 0) != 0)
            continue;
        if (RepeatCodeMatches(code, minutes, seconds)) {
            sync_.FireSyncCue(i);
            return true;
        }
    }
    return false;
}

void ShowClock::countDownJob(long second)
{
    CivilDateTime now = clock_.now();
    now.hour = int(second / 3600);
    now.minute = int(second % 3600 / 60);
    now.second = int(second % 60);
    ClockSecondOfYear = SecondOfYear(mem_, now);
    CountDownRemaining =
        long(mem_.CountDownDate.year - now.year) * 31536000L + mem_.CountDownSecondOfYear - ClockSecondOfYear;
    const long unit = mem_.CounterEventInMinutes;
    if (unit >= 0 && unit <= 3) {
        const long q = CountDownRemaining / kUnits[unit].divisor;
        if (ShowNumberWithCues)
            ShowNumberWithCues(std::to_string(q));
        status_.setText(1, StrForm(double(q)) + kUnits[unit].text + CountDownDateText(mem_.CountDownDate));
    }
    // The event fires once, at the first run that finds it reached after
    // one that found it ahead: a second spent in a fade does not lose it.
    if (CountDownRemaining > 0) {
        countDownAhead_ = true;
        return;
    }
    if (!countDownAhead_)
        return;
    countDownAhead_ = false;
    mem_.SyncType = 0;
    if (mem_.CueCount > 0)
        sync_.FireSyncCue(mem_.CueCount);
}

void ShowClock::counterJob()
{
    status_.setText(1, "Crossfade has been clicked " + StrForm(double(mem_.CrossfadeCounter)) + " times");
}

} // namespace stagora
