// The show clock on a fake clock: time cues once a second and never during
// a fade, the 8888 codes beside another type, the priorities under 111, the
// sun cues on time and late, the repeat codes, midnight, the count-down and
// the crossfade counter.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/ShowClock.h"
#include "dmx/media/SunClock.h"
#include "dmx/media/SyncModes.h"
#include "support/CountingOutput.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace stagora;

namespace {

double At(int h, int m, double s) { return h * 3600.0 + m * 60 + s; }

struct ClockRig {
    ClockRig()
    {
        mem->BuildMonthTable();
        clock.date = {2026, 12, 13, 0, 0, 0, 1};
        // GO makes the selected cue current and starts a fade.
        sync.hooks.crossfade = [this] {
            mem->CurrentCue += 1;
            mem->CrossfadeState = 0;
            fired.push_back(mem->CueNumbers[mem->CurrentCue]);
        };
        show.ShowNumberWithCues = [this](const std::string& d) { shown.push_back(d); };
        show.OpenTodaysDayFile = [this] { ++dayFiles; };
        // Past the midnight work unless a test starts before 00:59.
        show.MidnightDone = 0;
    }
    void cues(std::initializer_list<double> numbers, int current = 0)
    {
        int k = 0;
        for (double n : numbers)
            mem->CueNumbers[++k] = n;
        mem->CueCount = k;
        mem->CurrentCue = current;
    }
    // One timer event at a time of day; the fade of an earlier GO has ended.
    void tickAt(double secondsSinceMidnight, bool endFade = true)
    {
        if (endFade)
            mem->CrossfadeState = -1;
        clock.setTimeOfDay(secondsSinceMidnight);
        show.ShowClockTick();
    }

    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakeClock clock;
    test::FakePrompts prompts;
    test::CountingOutput output;
    StatusTexts status;
    TimerControl timer4, timer9;
    LabelControl button;
    SyncModes sync{*mem, output, status, {timer4, timer9, button}, 0};
    SunClock sun{*mem, clock, prompts, "Console"};
    ShowClock show{*mem, clock, status, sync, sun};
    std::vector<double> fired;
    std::vector<std::string> shown;
    int dayFiles = 0;
};

TEST(ShowClock, TimeCuesFireOnceInTheirSecond)
{
    ClockRig r;
    r.mem->SyncType = 1;
    r.cues({100000, 143005, 143005, 150000}, 1);
    r.tickAt(At(14, 30, 4.6));
    r.tickAt(At(14, 30, 4.9));
    EXPECT_TRUE(r.fired.empty()) << "14:30:04.9 is still second 4";
    r.tickAt(At(14, 30, 5.2), false);
    r.tickAt(At(14, 30, 5.8), false); // the same second: nothing more
    EXPECT_EQ(r.fired, (std::vector<double>{143005}));
    EXPECT_EQ(r.mem->CurrentCue, 2) << "the lower index after the current cue";
    EXPECT_EQ(r.status.text(1), "Sync. with Internal Clock:  143005");
    // A time cue before the current one fires by the wrap search.
    r.mem->CurrentCue = 4;
    r.tickAt(At(10, 0, 0));
    EXPECT_EQ(r.fired.back(), 100000);
}

TEST(ShowClock, TheClocksTimeGoesFromTheStatusBarWithTheClock)
{
    const struct {
        int type, panel;
    } cases[] = {{1, 1}, {101, 2}};
    for (const auto& c : cases) {
        ClockRig r;
        r.mem->SyncType = c.type;
        r.cues({143005});
        r.tickAt(At(14, 30, 5));
        ASSERT_EQ(r.status.text(c.panel).rfind("Sync. with Internal Clock: ", 0), 0u) << c.type;
        // Another type that keeps the clock leaves the time; SYNC 0 takes it away.
        r.mem->SyncType = 11;
        r.sync.ApplySyncMode();
        EXPECT_EQ(r.status.text(c.panel).rfind("Sync. with Internal Clock: ", 0), 0u) << c.type;
        r.mem->SyncType = 0;
        r.sync.ApplySyncMode();
        EXPECT_EQ(r.status.text(c.panel).find("Internal Clock"), std::string::npos) << c.type;
    }
    // What another part wrote since is left standing.
    ClockRig r;
    r.mem->SyncType = 1;
    r.cues({143005});
    r.tickAt(At(14, 30, 5));
    r.status.setText(1, "Cue 1 done");
    r.mem->SyncType = 0;
    r.sync.ApplySyncMode();
    EXPECT_EQ(r.status.text(1), "Cue 1 done");
}

// GO starts a fade of its own length; the 300 ms timer runs on a clock that
// wakes early and late, and a fade ends at the first run past its end.
struct FadingClockRig : ClockRig {
    FadingClockRig()
    {
        sync.hooks.crossfade = [this] {
            mem->CurrentCue += 1;
            mem->CrossfadeState = 0;
            fired.push_back(mem->CueNumbers[mem->CurrentCue]);
            firedAt.push_back(clock.secondsSinceMidnight());
            fadeEnds = clock.secondsSinceMidnight() + fadeSeconds;
        };
    }
    // GO by hand to cue k at a time of day.
    void goAt(int k, double at)
    {
        clock.setTimeOfDay(at);
        mem->CurrentCue = k - 1;
        sync.hooks.crossfade();
    }
    void runClock(double from, double to)
    {
        const double jitter[] = {0.0, 0.13, -0.11, 0.27, -0.02, 0.19};
        int k = 0;
        for (double t = from; t < to; t += 0.3, ++k) {
            const double at = t + jitter[k % 6];
            if (mem->CrossfadeState >= 0 && at >= fadeEnds) {
                mem->CrossfadeState = -1;
                endSeen.push_back(at);
            }
            clock.setTimeOfDay(at);
            show.ShowClockTick();
        }
    }
    // The second of the day (from 14:30:00) at which the n-th GO started.
    long secondOf(std::size_t n) const { return long(std::floor(firedAt.at(n) - At(14, 30, 0))); }
    double fadeSeconds = 8, fadeEnds = 0;
    std::vector<double> firedAt;
    std::vector<double> endSeen; // the timer's first run after each fade's end
};

TEST(ShowClock, ATimeCueWhoseSecondCameDuringAFadeRunsWhenItEnds)
{
    // Cue 2 with an 8 s fade started 3 s before a time cue: the time cue runs
    // once the fade has ended, and the next one still at its own time.
    const struct {
        int type, priority;
        double prefix;
        bool caughtUp;
    } cases[] = {
        {1, 0, 0, true},
        {11, 0, 0, true},
        {101, 0, 8888000000, true},
        {111, 1, 8888000000, true},  // the priority lets a passed time through
        {111, 0, 8888000000, false}, // "Time priority (Low)": only the exact second fires
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " priority " + std::to_string(c.priority));
        FadingClockRig r;
        r.mem->SyncType = c.type;
        r.mem->SyncPriority = c.priority;
        r.cues({1, 2, c.prefix + 143005, c.prefix + 143020}, 1);
        r.goAt(2, At(14, 30, 2.4));
        r.runClock(At(14, 30, 2.7), At(14, 30, 30));
        if (!c.caughtUp) {
            EXPECT_EQ(r.fired, (std::vector<double>{2, c.prefix + 143020}));
            continue;
        }
        ASSERT_EQ(r.fired, (std::vector<double>{2, c.prefix + 143005, c.prefix + 143020}));
        ASSERT_FALSE(r.endSeen.empty());
        EXPECT_GE(r.firedAt[1], At(14, 30, 10.4)) << "not before the fade of cue 2 has ended";
        if (c.type != 111) {
            EXPECT_EQ(r.firedAt[1], r.endSeen[0]) << "at the timer's first run after the fade";
        }
        EXPECT_EQ(r.secondOf(2), 20);
    }
}

TEST(ShowClock, OfTheTimeCuesAFadeHidOnlyTheLatestRuns)
{
    // Two time cues inside one fade, both before the current cue, beside
    // numbers that name no second inside it: the stage takes the look of the
    // latest time, once, as the fade ends.
    FadingClockRig r;
    r.mem->SyncType = 1;
    r.cues({143003, 143006, 143007.5, 143060, 143100});
    r.goAt(3, At(14, 30, 1.2)); // cue 3 (143007.5) by hand
    r.runClock(At(14, 30, 1.5), At(14, 30, 12));
    ASSERT_EQ(r.fired, (std::vector<double>{143007.5, 143006}));
    ASSERT_FALSE(r.endSeen.empty());
    EXPECT_EQ(r.firedAt[1], r.endSeen[0]);

    // The time cue of the second in which the fade ends is that second's own;
    // one hidden before it does not come after it.
    FadingClockRig o;
    o.mem->SyncType = 1;
    o.fadeSeconds = 4;
    o.cues({1, 143003, 143004});
    o.goAt(1, At(14, 30, 0.5));
    o.runClock(At(14, 30, 0.8), At(14, 30, 12));
    EXPECT_EQ(o.fired, (std::vector<double>{1, 143004}));
}

TEST(ShowClock, ATimeCueHiddenByAFadeAcrossMidnight)
{
    ClockRig r;
    r.mem->SyncType = 1;
    r.cues({2.5, 500, 235959}, 1);
    r.mem->CrossfadeState = 0;
    for (double t : {At(23, 59, 58.1), At(23, 59, 59.2), At(0, 0, 0.1), At(0, 0, 1.3)})
        r.tickAt(t, false);
    EXPECT_TRUE(r.fired.empty());
    r.tickAt(At(0, 0, 1.8));
    EXPECT_EQ(r.fired, (std::vector<double>{235959}));
}

TEST(ShowClock, BesideAnotherTypeTheCodeCarries8888)
{
    ClockRig r;
    r.mem->SyncType = 101;
    r.cues({143005, 8888143005});
    r.tickAt(At(14, 30, 5));
    EXPECT_EQ(r.fired, (std::vector<double>{8888143005}));
    EXPECT_EQ(r.status.text(2), "Sync. with Internal Clock:  8888143005");
}

TEST(ShowClock, PriorityUnderType111)
{
    const struct {
        int priority;
        std::vector<double> fires;
    } cases[] = {{1, {8888080000, 8888090000, 8888100000}}, {2, {8888100000}}, {0, {}}};
    for (const auto& c : cases) {
        ClockRig r;
        r.mem->SyncType = 111;
        r.mem->SyncPriority = c.priority;
        r.cues({8888070000, 8888080000, 8888090000, 8888100000}, 1);
        for (int s = 0; s < 6; ++s)
            r.tickAt(At(10, 5, s));
        EXPECT_EQ(r.fired, c.fires) << "priority " << c.priority;
    }
    // Under 101 the priority does not apply.
    ClockRig r;
    r.mem->SyncType = 101;
    r.mem->SyncPriority = 1;
    r.cues({8888070000, 8888080000}, 1);
    r.tickAt(At(10, 5, 0));
    EXPECT_TRUE(r.fired.empty());
}

TEST(ShowClock, SunCuesOnTimeAndLate)
{
    ClockRig r;
    r.mem->SyncType = 1;
    r.cues({994200, 995000});
    r.mem->CueTexts[2] = "  start at sunrise, house lights";
    r.sun.SunriseTrigger = 64200;
    // The trigger second inside a fade: the cue starts once, after it.
    r.mem->CrossfadeState = 0;
    r.tickAt(At(6, 42, 0), false);
    EXPECT_TRUE(r.fired.empty());
    r.tickAt(At(6, 42, 3));
    r.tickAt(At(6, 42, 4));
    EXPECT_EQ(r.fired, (std::vector<double>{995000}));
    EXPECT_EQ(r.show.SunriseFired, -1);
    // On time the cue fires whatever the fired word says, and the run ends
    // before the repeat code 994200 of that second.
    r.fired.clear();
    r.tickAt(At(7, 42, 0));
    EXPECT_EQ(r.fired, (std::vector<double>{994200})) << "the repeat code at hh:42:00";
    r.fired.clear();
    r.sun.SunriseTrigger = 84200;
    r.tickAt(At(8, 42, 0));
    EXPECT_EQ(r.fired, (std::vector<double>{995000}));

    // With no sunrise cue the trigger second writes no status and tries no repeat code.
    ClockRig n;
    n.mem->SyncType = 1;
    n.cues({994200});
    n.sun.SunriseTrigger = 64200;
    n.status.setText(1, "before");
    n.tickAt(At(6, 42, 0));
    EXPECT_TRUE(n.fired.empty());
    EXPECT_EQ(n.status.text(1), "before");
}

// Four sun cues in the order an operator lists them, on a December day
// with sunrise at 06:42 and sunset at 17:05.
struct SunDayRig : FadingClockRig {
    SunDayRig()
    {
        mem->SyncType = 1;
        fadeSeconds = 3;
        cues({1, 2, 3, 4});
        mem->CueTexts[1] = "Start at sunrise";
        mem->CueTexts[2] = "Start one hour before sunrise";
        mem->CueTexts[3] = "Start at sunset";
        mem->CueTexts[4] = "Start one hour before sunset";
        sun.SunriseTrigger = 64200;
        sun.HourBeforeSunriseTrigger = 54200;
        sun.SunsetTrigger = 170500;
        sun.HourBeforeSunsetTrigger = 160500;
    }
};

TEST(ShowClock, AtAStartOnlyTheLatestSunEventPassedRunsOnce)
{
    const struct {
        double start;
        std::vector<double> fires;
    } cases[] = {
        {At(20, 0, 0), {3}}, {At(8, 0, 0), {1}}, {At(16, 30, 0), {4}}, {At(6, 0, 0), {2}}, {At(5, 0, 0), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        SunDayRig r;
        r.runClock(c.start, c.start + 10);
        EXPECT_EQ(r.fired, c.fires);
    }
    // Started after sunrise: the later events still come at their time.
    SunDayRig r;
    r.runClock(At(8, 0, 0), At(8, 0, 10));
    r.runClock(At(16, 4, 58), At(16, 5, 5));
    r.runClock(At(17, 4, 58), At(17, 5, 5));
    r.runClock(At(17, 30, 0), At(17, 30, 10));
    EXPECT_EQ(r.fired, (std::vector<double>{1, 4, 3}));

    // A show opened in the evening: its latest passed event runs, once.
    SunDayRig o;
    o.runClock(At(20, 0, 0), At(20, 0, 10));
    o.show.ForgetShow();
    o.runClock(At(20, 5, 0), At(20, 5, 10));
    EXPECT_EQ(o.fired, (std::vector<double>{3, 3}));

    // Without a cue for the latest event, the latest one that has a cue runs.
    SunDayRig n;
    n.mem->CueTexts[3] = "house lights";
    n.mem->CueTexts[4] = "";
    n.runClock(At(20, 0, 0), At(20, 0, 10));
    EXPECT_EQ(n.fired, (std::vector<double>{1}));
}

TEST(ShowClock, RepeatCodeRules)
{
    const struct {
        const char* code;
        const char* mm;
        const char* ss;
        bool fires;
    } cases[] = {
        {"999995", "12", "05", true},  {"999995", "12", "55", true},  {"999995", "12", "06", false},
        {"995930", "59", "30", true},  {"995930", "58", "30", false}, {"999000", "10", "00", true},
        {"999000", "40", "00", true},  {"999000", "10", "01", false}, {"993099", "30", "00", true},
        {"993099", "30", "59", true},  {"993099", "31", "00", false}, {"999999", "12", "09", true},
        {"999999", "19", "00", true},  {"999999", "12", "08", false}, {"999959", "07", "59", true},
        {"991234", "12", "34", true},  {"991234", "12", "35", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RepeatCodeMatches(c.code, c.mm, c.ss), c.fires) << c.code << " at " << c.mm << ":" << c.ss;
}

TEST(ShowClock, RepeatCodesFromTheLastCueDown)
{
    ClockRig r;
    r.mem->SyncType = 1;
    r.cues({5, 999995, 999999, 1000000});
    r.tickAt(At(11, 12, 5));
    r.tickAt(At(11, 12, 6));
    r.tickAt(At(11, 12, 9));
    EXPECT_EQ(r.fired, (std::vector<double>{999995, 999999}));

    ClockRig b;
    b.mem->SyncType = 101;
    b.cues({8888999995});
    b.tickAt(At(11, 12, 15));
    EXPECT_EQ(b.fired, (std::vector<double>{8888999995}));
}

TEST(ShowClock, ClockCuesFireWithinTheSecondTheyNameNeverBefore)
{
    // The 300 ms timer on a clock that wakes early and late: every cue
    // starts inside the second its number names.
    ClockRig r;
    r.mem->SyncType = 1;
    r.cues({143012, 999990, 999995});
    std::vector<double> at;
    r.sync.hooks.crossfade = [&] {
        r.mem->CurrentCue += 1;
        r.mem->CrossfadeState = 0;
        r.fired.push_back(r.mem->CueNumbers[r.mem->CurrentCue]);
        at.push_back(r.clock.secondsSinceMidnight());
    };
    const double jitter[] = {0.0, 0.13, -0.11, 0.27, -0.02, 0.19};
    int k = 0;
    for (double t = At(14, 29, 58); t < At(14, 30, 21); t += 0.3, ++k) {
        r.mem->CurrentCue = 0; // each cue may fire again
        r.tickAt(t + jitter[k % 6]);
    }
    ASSERT_EQ(r.fired, (std::vector<double>{999990, 999995, 999990, 143012, 999995, 999990}));
    const int named[] = {0, 5, 10, 12, 15, 20}; // seconds after 14:30:00
    for (std::size_t i = 0; i < at.size(); ++i)
        EXPECT_EQ(std::floor(at[i] - At(14, 30, 0)), named[i]) << r.fired[i] << " started at " << at[i];
}

TEST(ShowClock, MidnightWorkAndTheSecondOfACueAtZero)
{
    ClockRig r;
    r.mem->SyncType = 11;
    r.show.MidnightDone = 0;
    r.cues({0, 1});
    r.tickAt(At(0, 0, 0) + 0.1);
    EXPECT_EQ(r.fired, (std::vector<double>{0}));
    EXPECT_EQ(r.show.MidnightDone, -1);
    EXPECT_EQ(r.dayFiles, 1);
    EXPECT_TRUE(r.sun.loaded()) << "the sun times were computed";
    // 00:00:00.6 is still second 0: handled already.
    r.mem->CurrentCue = 0;
    r.tickAt(At(0, 0, 0) + 0.6);
    EXPECT_EQ(r.fired, (std::vector<double>{0}));
    r.tickAt(At(0, 0, 1) + 0.2);
    EXPECT_EQ(r.fired, (std::vector<double>{0, 1}));
    r.tickAt(At(0, 59, 1));
    EXPECT_EQ(r.show.MidnightDone, 0);

    ClockRig skip;
    skip.mem->SyncType = 11;
    skip.mem->SkipDayFileAtMidnight = 1;
    skip.tickAt(At(0, 10, 0));
    EXPECT_EQ(skip.dayFiles, 0);
}

TEST(ShowClock, CountDown)
{
    ClockRig r;
    r.mem->SyncType = 14;
    r.mem->CounterEventInMinutes = 1;
    r.cues({1, 2, 3});
    r.mem->CountDownDate = {2026, 12, 13, 15, 10, 0, 1};
    r.mem->CountDownSecondOfYear = (r.mem->MonthStartDays[12] + 12) * 86400L + 15 * 3600L + 10 * 60L;
    r.tickAt(At(12, 0, 0));
    EXPECT_EQ(r.status.text(1), " 190 minutes to Count Down Event: 13/12/2026 15.10.00");
    EXPECT_EQ(r.shown, (std::vector<std::string>{"190"}));
    r.tickAt(At(15, 9, 59));
    EXPECT_TRUE(r.fired.empty());
    // The event's second falls in a fade: it fires at the first run after it, once.
    r.mem->CrossfadeState = 0;
    r.tickAt(At(15, 10, 0), false);
    r.tickAt(At(15, 10, 2));
    EXPECT_EQ(r.fired, (std::vector<double>{3}));
    EXPECT_EQ(r.mem->SyncType, 0);
    r.mem->SyncType = 14;
    r.tickAt(At(15, 10, 3));
    EXPECT_EQ(r.fired.size(), 1u);
}

TEST(ShowClock, CrossfadeCounter)
{
    ClockRig r;
    r.mem->SyncType = 15;
    r.mem->CrossfadeCounter = 5;
    r.tickAt(At(9, 0, 0));
    EXPECT_EQ(r.status.text(1), "Crossfade has been clicked  5 times");
}

} // namespace
