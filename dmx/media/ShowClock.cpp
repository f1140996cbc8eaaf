#include "dmx/media/ShowClock.h"

#include "dmx/media/PositionCodes.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/media/SunClock.h"
#include "dmx/media/SyncModes.h"
#include "dmx/showfile/ShowFileFormat.h"

#include <algorithm>
#include <cctype>
#include <iterator>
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

void ShowClock::rearmSunCues() { SunriseFired = SunsetFired = HourBeforeSunriseFired = HourBeforeSunsetFired = 0; }

void ShowClock::RearmClockTriggers()
{
    rearmSunCues();
    MidnightDone = -1;
}

void ShowClock::ForgetShow()
{
    rearmSunCues();
    missedFrom_ = missedTo_ = -1;
}

void ShowClock::ShowClockTick()
{
    // One reading of the clock serves the once-a-second test and the time
    // code alike, so a second is never handled twice. The second is the one
    // the clock shows (its fraction dropped, not rounded): a cue named for
    // 14:30:05 must not start at 14:30:04.5.
    const long second = long(std::floor(clock_.secondsSinceMidnight())) % 86400;
    // A second spent in a fade is handled once the fade has ended within it,
    // so that what the fade hid starts as the fade ends.
    const bool fadeEndedWithin = second == missedTo_ && mem_.CrossfadeState < 0;
    if (second == LastClockSecond && !fadeEndedWithin)
        return;
    LastClockSecond = second;
    if (mem_.CrossfadeState >= 0) {
        noteSecondInFade(second);
        return;
    }
    const int type = mem_.SyncType;
    if (type == 1 || type == 11 || type > 100)
        clockJob(second);
    else if (type == 14)
        countDownJob(second);
    else if (type == 15)
        counterJob();
    missedFrom_ = missedTo_ = -1;
}

void ShowClock::noteSecondInFade(long second)
{
    // Under 111 the priority decides what a passed time fires; elsewhere
    // only the exact second would, and a fade over it would lose the cue.
    const int type = mem_.SyncType;
    if (!(type == 1 || type == 11 || type > 100) || type == 111)
        return;
    if (missedFrom_ < 0)
        missedFrom_ = second;
    missedTo_ = second;
}

bool ShowClock::fireTimeCueMissedInFade(int type)
{
    if (missedFrom_ < 0)
        return false;
    // Places counted from the first missed second, across midnight too.
    const long span = (missedTo_ - missedFrom_ + 86400) % 86400;
    const double offset = type > 100 ? kBesideAnotherType : 0;
    int best = 0;
    long bestPlace = -1;
    const auto consider = [&](int i) {
        const double n = mem_.CueNumbers[i] - offset;
        if (n < 0 || n > 235959 || n != std::floor(n))
            return;
        const long v = long(n), minutes = v / 100 % 100, seconds = v % 100;
        if (minutes > 59 || seconds > 59)
            return;
        const long place = (v / 10000 * 3600 + minutes * 60 + seconds - missedFrom_ + 86400) % 86400;
        if (place <= span && place > bestPlace) {
            bestPlace = place;
            best = i;
        }
    };
    // The order of the time cues' own search: after the current cue first.
    for (int i = mem_.CurrentCue + 1; i <= mem_.CueCount; ++i)
        consider(i);
    for (int i = 1; i <= mem_.CurrentCue && i <= mem_.CueCount; ++i)
        consider(i);
    if (best == 0)
        return false;
    sync_.FireSyncCue(best);
    return true;
}

void ShowClock::clockJob(long second)
{
    const long long hhmmss = second / 3600 * 10000LL + second % 3600 / 60 * 100 + second % 60;
    const int type = mem_.SyncType;
    if (hhmmss < 5900 && MidnightDone != -1) {
        sun_.ComputeSunTimes();
        rearmSunCues();
        MidnightDone = -1;
        if (type % 100 == 11 && mem_.SkipDayFileAtMidnight != 1 && OpenTodaysDayFile)
            OpenTodaysDayFile();
    }
    if (hhmmss > 5900 && MidnightDone == -1)
        MidnightDone = 0;
    const double code = double(hhmmss) + (type > 100 ? kBesideAnotherType : 0);

    // The time cue of this second; failing that, the one a fade hid.
    const bool timeCue = sync_.MatchCueToCode(code, type == 111) || fireTimeCueMissedInFade(type);

    if (!fireSunCues(code))
        return;

    status_.setText(ClockPanel(type), kInternalClockStatus + StrForm(code));
    if (timeCue)
        return;
    fireRepeatCode(hhmmss);
}

bool ShowClock::fireSunCues(double code)
{
    struct SunCue {
        double trigger;
        int& fired;
        const char* phrase;
    };
    // In the order of the day: an hour before sunrise, sunrise, an hour
    // before sunset, sunset.
    const SunCue sunCues[] = {
        {sun_.HourBeforeSunriseTrigger, HourBeforeSunriseFired, "START ONE HOUR BEFORE SUNRISE"},
        {sun_.SunriseTrigger, SunriseFired, "START AT SUNRISE"},
        {sun_.HourBeforeSunsetTrigger, HourBeforeSunsetFired, "START ONE HOUR BEFORE SUNSET"},
        {sun_.SunsetTrigger, SunsetFired, "START AT SUNSET"},
    };
    const auto passed = [code](const SunCue& c) { return c.trigger > 0 && code >= c.trigger; };
    // The look of the latest event stands: the events before it are done
    // for the day and never come back over it.
    const auto donePassed = [&] {
        for (const SunCue& c : sunCues)
            if (passed(c))
                c.fired = -1;
    };
    for (const SunCue& c : sunCues) {
        if (c.trigger <= 0 || c.trigger != code)
            continue;
        // On time the cue fires whatever its word says; found or not, the run ends.
        if (const int k = findSunCue(c.phrase)) {
            donePassed();
            sync_.FireSyncCue(k);
        }
        return false;
    }
    // Late (a start, a show opened, a fade over the event): only the
    // latest event passed that has a cue, and only if it has not fired.
    if (mem_.CrossfadeState >= 0 ||
        std::none_of(std::begin(sunCues), std::end(sunCues), [&](const SunCue& c) { return passed(c) && c.fired != -1; }))
        return true;
    const SunCue* latest = nullptr;
    int k = 0;
    for (const SunCue& c : sunCues) {
        if (!passed(c) || (latest && c.trigger < latest->trigger))
            continue;
        if (const int found = findSunCue(c.phrase)) {
            latest = &c;
            k = found;
        }
    }
    if (latest == nullptr)
        return true;
    const bool due = latest->fired != -1;
    donePassed();
    if (due)
        sync_.FireSyncCue(k);
    return true;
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
