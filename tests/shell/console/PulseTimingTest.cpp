// The console's window thread sleeps until the model's next due timer
// instead of pulsing every 2 ms: the same duties run at the same times.

#include "dmx/desk/GroupPanelModel.h"
#include "dmx/shell/CommandInbox.h"
#include "StartedConsole.h"
#include "WindowRig.h"

#include <QEventLoop>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace stagora::test {
namespace {

// The demo show's first cue starts by itself: let its fade run out.
void SettleDemo(StartedConsole& c)
{
    for (int i = 0; i < 2000 && c.mem().CrossfadeState >= 0; ++i)
        c.runFor(0.005);
    ASSERT_LT(c.mem().CrossfadeState, 0);
}

// What the program's timer does: sleeps the whole milliseconds the model asks for, then pulses.
void SleepingRunTo(StartedConsole& c, double until)
{
    FakeClock& clock = c.rig->clock;
    while (clock.monotonicSeconds() < until) {
        const double ms = std::max(1.0, std::ceil(c.console().SecondsToNextPulse() * 1000));
        const double wake = clock.monotonicSeconds() + ms / 1000;
        if (wake > until) {
            clock.advance(until - clock.monotonicSeconds());
            return;
        }
        clock.advance(wake - clock.monotonicSeconds());
        c.console().Pulse();
    }
}

// The old timer: a pulse every 2 ms.
void PollingRunTo(StartedConsole& c, double until)
{
    FakeClock& clock = c.rig->clock;
    while (clock.monotonicSeconds() + 0.002 <= until) {
        clock.advance(0.002);
        c.console().Pulse();
    }
    clock.advance(until - clock.monotonicSeconds());
}

// A chaser run from the inbox on the demo show keeps its tempo with a timer
// that wakes as a loaded machine's does: each wake 3.5 ms early to 3.5 ms
// late, and every 17th 25 ms late. The window thread wakes for the chaser's
// steps, so no step waits for the next 50 ms tick: each falls within a late
// wake of its place on the schedule, and the count follows from the interval.
TEST(PulseTiming, AChaserKeepsItsTempoWhenTheTimerWakesEarlyAndLate)
{
    struct Case {
        const char* interval;
        double seconds;
        int steps;
        int tolerance;
    };
    for (const Case& t : {Case{"0.1", 10, 100, 5}, Case{"1.5", 60, 40, 1}}) {
        SCOPED_TRACE(t.interval);
        StartedConsole c;
        SettleDemo(c);
        c.console().inbox().SetText(std::string("CHASER1 INT ") + t.interval);
        c.console().inbox().SetText("CHASER1 ON");
        ASSERT_EQ(c.mem().ChaserRunning[1], -1);
        FakeClock& clock = c.rig->clock;
        const double from = clock.monotonicSeconds() + 0.5;
        std::vector<double> steps;
        int cue = c.mem().ChaserCurrentCue[1];
        unsigned seed = 11;
        for (int wake = 1; clock.monotonicSeconds() < from + t.seconds; ++wake) {
            seed = seed * 1103515245u + 12345u;
            const double jitter = ((seed >> 16) % 7001) / 1e6 - 0.0035 + (wake % 17 == 0 ? 0.025 : 0.0);
            const double ms = std::max(1.0, std::ceil(c.console().SecondsToNextPulse() * 1000));
            clock.advance(std::max(0.0, ms / 1000 + jitter));
            c.console().Pulse();
            if (c.mem().ChaserCurrentCue[1] != cue) {
                cue = c.mem().ChaserCurrentCue[1];
                if (clock.monotonicSeconds() >= from && clock.monotonicSeconds() < from + t.seconds)
                    steps.push_back(clock.monotonicSeconds());
            }
        }
        EXPECT_NEAR(double(steps.size()), t.steps, t.tolerance);
        ASSERT_FALSE(steps.empty());
        const double interval = std::stod(t.interval);
        double worst = 0;
        for (std::size_t k = 0; k < steps.size(); ++k)
            worst = std::max(worst, std::abs(steps[k] - steps[0] - k * interval));
        EXPECT_LT(worst, 0.04) << "a step waited for a tick, or the steps drift";
    }
}

TEST(PulseTiming, AnIdleConsoleSleepsUntilItsNextTimerAndWorkAnEventStartsIsDueAtOnce)
{
    StartedConsole c;
    SettleDemo(c);
    c.runFor(0.2);
    // Off the timers' grid, so that none is due this very moment.
    c.rig->clock.advance(0.0005);
    c.console().Pulse();
    // Nothing fades: the chaser tick (Timer3, 50 ms) comes round at the latest.
    const double idle = c.console().SecondsToNextPulse();
    EXPECT_GT(idle, Console::kPollSeconds);
    EXPECT_LE(idle, 0.050);

    // A deferred line in the inbox runs at the next pulse.
    c.console().inbox().SetText("CUE 2");
    EXPECT_LE(c.console().SecondsToNextPulse(), Console::kPollSeconds);
    c.console().Pulse();
    EXPECT_FALSE(c.console().inbox().TimerEnabled());

    // A group's timed fade steps without a fixed period: it is polled while it runs.
    c.console().groupPanel().TimedFade(1);
    ASSERT_TRUE(c.console().groupPanel().Fading(1));
    EXPECT_LE(c.console().SecondsToNextPulse(), Console::kPollSeconds);
}

// Two consoles play the same evening, one pulsed every 2 ms and one only when
// its model asks. The fades start between the 50 ms timers' ticks, so their
// steps fall between them too; 5 ms after each tick and step (the old pulse
// ran them up to 2 ms late) both show the same levels.
TEST(PulseTiming, SleepingBetweenTimersPlaysTheSameShowAsPolling)
{
    StartedConsole polled, slept;
    struct Act {
        double at;
        std::function<void(StartedConsole&)> run;
    };
    const Act acts[] = {
        {0.0, [](StartedConsole&) {}},
        {6.025, [](StartedConsole& c) { c.console().GoButtonPressed(); }},
        {12.0, [](StartedConsole& c) { c.console().inbox().SetText("CHASER1 ON"); }},
        {12.5, [](StartedConsole& c) { c.console().groupPanel().TimedFade(2); }},
        {16.025, [](StartedConsole& c) { c.console().GoButtonPressed(); }},
    };
    const double end = 20.0;
    // Both clocks start at the same reading; the acts' times count from it.
    const double zero = polled.rig->clock.monotonicSeconds();
    ASSERT_EQ(slept.rig->clock.monotonicSeconds(), zero);
    int compared = 0;
    for (std::size_t a = 0; a < std::size(acts); ++a) {
        acts[a].run(polled);
        acts[a].run(slept);
        const double until = a + 1 < std::size(acts) ? acts[a + 1].at : end;
        for (double t = acts[a].at + 0.005; t < until; t += 0.025) {
            PollingRunTo(polled, zero + t);
            SleepingRunTo(slept, zero + t);
            const ShowMemory& p = polled.mem();
            const ShowMemory& s = slept.mem();
            ASSERT_EQ(s.CrossfadeState, p.CrossfadeState) << "at " << t << " s";
            ASSERT_EQ(s.CurrentCue, p.CurrentCue) << "at " << t << " s";
            for (long ch = 1; ch <= p.ChannelCount; ++ch)
                ASSERT_EQ(s.OutputLayer[ch], p.OutputLayer[ch]) << "channel " << ch << " at " << t << " s";
            ++compared;

        }
        PollingRunTo(polled, zero + until);
        SleepingRunTo(slept, zero + until);
    }
    EXPECT_GT(compared, 0);
}

// A window thread held up past a timer's period (a dialog, a long load)
// skips the missed ticks but keeps every timer on its grid: the 50 ms timers
// (Timer1, the chaser tick) and Timer5 (100 ms) go on sharing their wakes.
TEST(PulseTiming, TimersKeepSharingWakesAfterTheThreadWasHeldUp)
{
    StartedConsole c;
    SettleDemo(c);
    auto wakesInASecond = [&] {
        FakeClock& clock = c.rig->clock;
        const double until = clock.monotonicSeconds() + 1.0;
        int wakes = 0;
        while (true) {
            const double wake = clock.monotonicSeconds() + std::max(1.0, std::ceil(c.console().SecondsToNextPulse() * 1000)) / 1000;
            if (wake > until)
                return wakes;
            clock.advance(wake - clock.monotonicSeconds());
            c.console().Pulse();
            ++wakes;
        }
    };
    c.runFor(0.2);
    const int before = wakesInASecond();
    EXPECT_LE(before, 21);
    for (double held : {0.130, 0.070, 0.260}) {
        c.rig->clock.advance(held);
        c.console().Pulse();
        EXPECT_EQ(wakesInASecond(), before) << "after " << held << " s held up";
    }
}

// The window's pulse is one single-shot timer armed to the model's next due
// timer: an idle window has no timer of 2 ms or less.
TEST(PulseTimingWindow, TheIdleWindowHasNoFineGrainedPoll)
{
    WindowRig w;
    w.showDemo();
    for (int i = 0; i < 2000 && w.rig.console.mem().CrossfadeState >= 0; ++i)
        w.rig.run(0.005);
    QEventLoop loop;
    QTimer::singleShot(150, &loop, &QEventLoop::quit);
    loop.exec();
    int pulses = 0;
    for (QTimer* t : w.window.findChildren<QTimer*>()) {
        if (!t->isActive())
            continue;
        pulses += t->timerType() == Qt::PreciseTimer && t->isSingleShot();
        EXPECT_TRUE(t->isSingleShot() || t->interval() > 2) << "a timer repeats every " << t->interval() << " ms";
    }
    EXPECT_EQ(pulses, 1) << "the engine's pulse is armed";
}

// The status bar follows the model's panels before the thread sleeps, with
// no timer of its own: the engine's pulse is the window's only timer.
TEST(PulseTimingWindow, TheStatusBarFollowsTheModelWithoutATimerOfItsOwn)
{
    WindowRig w;
    w.showDemo();
    for (int i = 0; i < 2000 && w.rig.console.mem().CrossfadeState >= 0; ++i)
        w.rig.run(0.005);
    auto shown = [&] {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        bool found = false;
        for (QStatusBar* bar : w.window.findChildren<QStatusBar*>())
            found |= bar->currentMessage().contains("Next cue 7");
        return found;
    };
    w.rig.console.status().setText(2, "Next cue 7");
    EXPECT_TRUE(shown());
    // A status tip that cleared the bar gives way to the panels again.
    for (QStatusBar* bar : w.window.findChildren<QStatusBar*>())
        bar->clearMessage();
    EXPECT_TRUE(shown());
    for (QTimer* t : w.window.findChildren<QTimer*>())
        EXPECT_FALSE(t->isActive() && !t->isSingleShot()) << "a timer repeats every " << t->interval() << " ms";
}

} // namespace
} // namespace stagora::test
