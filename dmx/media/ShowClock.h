#pragma once
// The show clock: the fader screen's Timer4 turns the time of day into GOs.
// At most once a second, and never while a fade runs, it fires the cue
// numbered with the time (HHMMSS, 8888HHMMSS beside another type), the cues
// marked for sunrise and sunset, and repeat codes within every hour; or
// counts down to the count-down event; or shows the crossfade counter.
// A time cue whose second came during a fade runs when the fade has ended,
// and of the sun events already passed only the latest runs, once.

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
    // Another show comes in: its sun cues may fire (the latest passed one
    // at once), and the seconds a fade of the old show hid are forgotten.
    void ForgetShow();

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
    void rearmSunCues();
    // A repeat code that holds now fires its cue; true when one did.
    bool fireRepeatCode(long long hhmmss);
    // The sun cues of this run; false when an on-time event ends the run.
    bool fireSunCues(double code);
    // A second the clock job would have handled went by in a fade.
    void noteSecondInFade(long second);
    // The time cue of the latest second that went by in the fade fires; true when one did.
    bool fireTimeCueMissedInFade(int type);

    ShowMemory& mem_;
    const Clock& clock_;
    StatusPanels& status_;
    SyncModes& sync_;
    SunClock& sun_;
    bool countDownAhead_ = false; // a run has seen the event still ahead
    // The first and last second of the day that went by in a fade (-1: none).
    long missedFrom_ = -1, missedTo_ = -1;
};

} // namespace stagora
