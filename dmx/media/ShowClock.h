#pragma once
// The show clock: the fader screen's Timer4 turns the time of day into GOs.
// At most once a second, and never while a fade runs, it fires the cue
// numbered with the time (HHMMSS, 8888HHMMSS beside another type), the cues
// marked for sunrise and sunset, and repeat codes within every hour; or
// counts down to the count-down event; or shows the crossfade counter.

#include "dmx/engine/Ports.h"

#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class StatusPanels;
class SunClock;
class SyncModes;

// A repeat code's text (99 m1 m2 s1 s2, a 9 matching any digit in the
// places the rules allow) against the time's minute and second digits.
bool RepeatCodeMatches(const std::string& code, const std::string& minutes, const std::string& seconds);

class ShowClock {
public:
    ShowClock(ShowMemory& mem, const Clock& clock, StatusPanels& status, SyncModes& sync, SunClock& sun);
    ShowClock(const ShowClock&) = delete;
    ShowClock& operator=(const ShowClock&) = delete;

    // The timer's event.
    void ShowClockTick();
    // CAL: the day's sun cues may fire again and the midnight work counts as done.
    void RearmClockTriggers();

    // Today's calendar show file; the count-down shown as light.
    std::function<void()> OpenTodaysDayFile;
    std::function<void(const std::string& digits)> ShowNumberWithCues;

    // The second last handled (-1: none yet) and the day's trigger words.
    long LastClockSecond = -1;
    int SunriseFired = 0, SunsetFired = 0, HourBeforeSunriseFired = 0, HourBeforeSunsetFired = 0;
    int MidnightDone = 0;
    long ClockSecondOfYear = 0;
    long CountDownRemaining = 0;

private:
    void clockJob(long second);
    void countDownJob(long second);
    void counterJob();
    // Index of the first cue whose text begins with the phrase, 0 for none.
    int findSunCue(const char* phrase) const;
    // A repeat code that holds now fires its cue; true when one did.
    bool fireRepeatCode(long long hhmmss);

    ShowMemory& mem_;
    const Clock& clock_;
    StatusPanels& status_;
    SyncModes& sync_;
    SunClock& sun_;
    bool countDownAhead_ = false; // a run has seen the event still ahead
};

} // namespace stagora
