#include "dmx/engine/ChaserLevels.h"
#include "engine/playback/PlaybackRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace stagora {
namespace {

using test::FakeClock;
using test::PlaybackRig;

// Cues 1..4 with channel 1 at 10 x the cue number.
struct ChaserRig : PlaybackRig {
    explicit ChaserRig(int cueCount = 4)
    {
        mem.ChannelCount = 512;
        for (int k = 1; k <= cueCount; ++k)
            addCue(k, {{1, k * 10}}, 1, 1);
        chasers.Timer3Enabled = true;
    }
    void setUp(int n, const std::string& from, const std::string& interval)
    {
        mem.ChaserFromCue[n] = from;
        mem.ChaserInterval[n] = interval;
    }
    int shown(int n) { return mem.ChaserLayers[std::size_t(n)][1] / 10; }
    // Form engine ticks every 1/16 s (exact on the clock) for the given time;
    // the tick number (from 1) and the cue shown at each change.
    std::vector<std::pair<int, int>> run(int n, double seconds)
    {
        std::vector<std::pair<int, int>> changes;
        int last = shown(n);
        for (int tick = 1; tick <= int(seconds * 16); ++tick) {
            clock.advance(0.0625);
            chasers.ChaserEngineTick();
            if (shown(n) != last)
                changes.emplace_back(tick, last = shown(n));
        }
        return changes;
    }
};

TEST(Chaser, SnapChaserShowsEachCueForItsIntervalAndLoops)
{
    ChaserRig rig;
    rig.setUp(1, "1", "2");
    rig.clock.advance(100000); // long after any step: the first tick steps
    rig.chasers.ToggleChaser(1);
    rig.mem.ChaserLayers[1][1] = 0;
    const auto changes = rig.run(1, 8.5); // 2 s = 32 ticks
    const std::vector<std::pair<int, int>> expected{{1, 1}, {33, 2}, {65, 3}, {97, 4}, {129, 1}};
    EXPECT_EQ(changes, expected);
}

// A loaded window thread's 50 ms tick: a few ms early or late, and every
// 13th tick nearly a whole tick late. The same ticks for every run.
class JitteryTicks {
public:
    explicit JitteryTicks(FakeClock& clock) : clock_(clock), start_(clock.monotonicSeconds()) {}
    // Moves the clock to tick i (from 1) and returns the seconds since tick 0.
    double moveTo(int i)
    {
        seed_ = seed_ * 1103515245u + 12345u;
        const double jitter = ((seed_ >> 16) % 7001) / 1e6 - 0.0035;
        const double late = i % 13 == 0 ? 0.045 : 0.0;
        const double at = start_ + i * 0.05 + jitter + late;
        clock_.advance(std::max(0.0, at - clock_.monotonicSeconds()));
        return clock_.monotonicSeconds() - start_;
    }

private:
    FakeClock& clock_;
    double start_;
    unsigned seed_ = 7;
};

// A chaser keeps the tempo of its interval (snap) or of its cues' fade time
// (fade) under either engine: as many cues a minute as the period gives, and
// each change no further from its place on the schedule than the ticks'
// own lateness, however long it runs.
TEST(Chaser, KeepsItsTempoWithTicksThatComeEarlyAndLate)
{
    struct Case {
        const char* name;
        int engine;
        const char* interval;
        double fade;    // the cues' in time (fade mode)
        double seconds; // how long it runs
        double period;  // seconds per cue
        int tolerance;  // in cue changes
    };
    const Case cases[] = {
        {"snap 0.1 s, form engine", 0, "0.1", 0, 10, 0.1, 5},
        {"snap 1.5 s, form engine", 0, "1.5", 0, 60, 1.5, 1},
        {"snap 0.13 s, form engine", 0, "0.13", 0, 10, 0.13, 1},
        {"fade 1 s, form engine", 0, "0", 1, 60, 1, 1},
        {"fade 0.5 s, form engine", 0, "0", 0.5, 60, 0.5, 1},
        {"snap 0.1 s, multimedia engine", 1, "0.1", 0, 10, 0.1, 5},
        {"snap 1.5 s, multimedia engine", 1, "1.5", 0, 60, 1.5, 1},
        {"snap 0.13 s, multimedia engine", 1, "0.13", 0, 10, 0.13, 1},
        {"fade 1 s, multimedia engine", 1, "0", 1, 60, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChaserRig rig;
        rig.mem.MmTimerEngine = c.engine;
        for (int k = 1; k <= 4; ++k)
            rig.mem.CueTimes(1, k) = c.fade;
        rig.setUp(1, "1", c.interval);
        rig.clock.advance(100);
        rig.chasers.ToggleChaser(1);
        JitteryTicks ticks(rig.clock);
        std::vector<double> changes;
        int cue = rig.mem.ChaserCurrentCue[1];
        for (int i = 1; i <= int(std::lround(c.seconds / 0.05)); ++i) {
            double at = i * 0.05;
            if (c.engine == 0) {
                at = ticks.moveTo(i);
                rig.chasers.ChaserEngineTick();
            } else {
                rig.step.PlaybackStep(); // the multimedia timer keeps an exact grid
            }
            if (rig.mem.ChaserCurrentCue[1] != cue) {
                cue = rig.mem.ChaserCurrentCue[1];
                changes.push_back(at);
            }
        }
        const double expected = c.seconds / c.period;
        EXPECT_NEAR(double(changes.size()), expected, c.tolerance);
        ASSERT_FALSE(changes.empty());
        double worst = 0;
        for (std::size_t k = 0; k < changes.size(); ++k)
            worst = std::max(worst, std::abs(changes[k] - changes[0] - k * c.period));
        // A change waits at most for the tick after its due time: 50 ms, and
        // 49 ms more when that tick is late; never more as the run goes on.
        EXPECT_LT(worst, 0.11) << "the changes drift from the schedule";
    }
}

// A window thread held up for a second starts the chaser's count afresh:
// the steps it missed are not made up in a burst.
TEST(Chaser, AfterAStallTheStepsGoOnAtTheirIntervalWithoutABurst)
{
    ChaserRig rig;
    rig.setUp(1, "1", "0.1");
    rig.clock.advance(100);
    rig.chasers.ToggleChaser(1);
    auto stepsIn = [&](double seconds) {
        int steps = 0;
        int cue = rig.mem.ChaserCurrentCue[1];
        for (int i = 0; i < int(std::lround(seconds / 0.05)); ++i) {
            rig.clock.advance(0.05);
            rig.chasers.ChaserEngineTick();
            steps += rig.mem.ChaserCurrentCue[1] != cue;
            cue = rig.mem.ChaserCurrentCue[1];
        }
        return steps;
    };
    stepsIn(1);
    rig.clock.advance(1.0);
    EXPECT_NEAR(stepsIn(1), 10, 1) << "one step a tick would be 20";
}

TEST(Chaser, MultimediaEngineCountsTicksForTheInterval)
{
    ChaserRig rig;
    rig.mem.MmTimerEngine = 1;
    rig.setUp(1, "1", "2");
    rig.chasers.ToggleChaser(1);
    std::vector<std::pair<int, int>> changes;
    int last = 0;
    for (int tick = 1; tick <= 170; ++tick) {
        rig.step.PlaybackStep();
        if (rig.shown(1) != last)
            changes.emplace_back(tick, last = rig.shown(1));
    }
    const std::vector<std::pair<int, int>> expected{{1, 1}, {41, 2}, {81, 3}, {121, 4}, {161, 1}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(rig.output.stepSends, 5) << "ticks without a change send nothing";
    EXPECT_EQ(rig.mem.ChasersActive, -1);
}

TEST(Chaser, ChaserOnAHighChannelReachesTheOutputAtTheSameTick)
{
    ChaserRig rig;
    rig.mem.ChannelCount = 2048;
    rig.mem.MmTimerEngine = 1;
    rig.mem.CueLevels(1500, 1) = 99;
    int seen = -1;
    rig.output.onSend = [&] { seen = rig.mem.ChaserLayers[1][1500]; };
    rig.setUp(1, "1", "1");
    rig.chasers.ToggleChaser(1);
    rig.step.PlaybackStep();
    EXPECT_EQ(seen, 99);
}

// A fade the form engine ended gives no time to count from once the engine
// changed in between: the first fade after the way back starts at its start.
TEST(Chaser, AFadeAfterTheEngineChangedBackStartsAtItsFirstStep)
{
    ChaserRig rig;
    rig.setUp(1, "1", "0");
    rig.chasers.ToggleChaser(1);
    bool started = false;
    for (int i = 0; i < 200 && !(started && rig.mem.ChaserFadeStep[1] == 0); ++i) {
        rig.clock.advance(0.05);
        rig.chasers.ChaserEngineTick();
        started = started || rig.mem.ChaserFadeStep[1] > 0;
    }
    ASSERT_EQ(rig.mem.ChaserFadeStep[1], 0) << "the first fade ended on its own";
    rig.mem.MmTimerEngine = 1;
    rig.crossfade.StartStepTimer();
    rig.clock.advance(0.6);
    rig.crossfade.StopStepTimer();
    rig.mem.MmTimerEngine = 0;
    rig.clock.advance(0.05);
    rig.chasers.ChaserEngineTick();
    EXPECT_LE(rig.mem.ChaserFadeStep[1], 2) << "not part-way into the fade";
}

TEST(Chaser, OneSecondFadeTakesTwentySixStepsAndEndsOnTheTarget)
{
    ChaserRig rig;
    rig.mem.CueLevels(1, 2) = 255;
    rig.mem.DimmerType[3] = 2; // pair 3/4: 1/128 -> 2/128
    rig.mem.CueLevels(3, 1) = 1;
    rig.mem.CueLevels(4, 1) = 128;
    rig.mem.CueLevels(3, 2) = 2;
    rig.mem.CueLevels(4, 2) = 128;
    rig.setUp(1, "1", "0");
    rig.chasers.ToggleChaser(1);
    rig.chasers.ChaserEngineTick(); // the fade from cue 1 to cue 2 starts
    EXPECT_EQ(rig.mem.ChaserFadeSteps[1], 26);
    EXPECT_EQ(rig.mem.ChaserNextCue[1], 2);
    std::vector<int> levels;
    for (int i = 0; i < 26; ++i) {
        rig.clock.advance(1.0 / 26 + 1e-9);
        rig.chasers.ChaserEngineTick();
        levels.push_back(rig.mem.ChaserLayers[1][1]);
        if (i == 12) {
            EXPECT_EQ(rig.mem.ChaserLayers[1][3], 2);
            EXPECT_EQ(rig.mem.ChaserLayers[1][4], 0);
        }
    }
    EXPECT_EQ(levels.front(), 10 + int(std::lround(245.0 / 26)));
    EXPECT_EQ(levels.back(), 255);
    EXPECT_EQ(rig.mem.ChaserFadeStep[1], 0);
    EXPECT_EQ(rig.mem.ChaserCurrentCue[1], 2);
    for (std::size_t i = 1; i < levels.size(); ++i)
        EXPECT_GT(levels[i], levels[i - 1]) << "step " << i;
    EXPECT_EQ(rig.mem.ChaserLayers[1][3], 2);
    EXPECT_EQ(rig.mem.ChaserLayers[1][4], 128);
}

TEST(Chaser, LateTicksCatchUpOnTheClock)
{
    ChaserRig rig;
    rig.setUp(1, "1", "0");
    rig.chasers.ToggleChaser(1);
    rig.chasers.ChaserEngineTick();
    rig.clock.advance(0.5);
    rig.chasers.ChaserEngineTick();
    EXPECT_EQ(rig.mem.ChaserFadeStep[1], 14) << "13 steps due after half a second";
    rig.clock.advance(2);
    rig.chasers.ChaserEngineTick();
    EXPECT_EQ(rig.mem.ChaserLayers[1][1], 20);
    EXPECT_EQ(rig.mem.ChaserCurrentCue[1], 2);
}

TEST(Chaser, HoldOnFollowOnKeepsTheCueForIntervalPlusFollowOn)
{
    ChaserRig rig;
    rig.mem.ChaserHoldOnFollowOn = 1;
    rig.mem.CueFollowOn[2] = 3;
    rig.mem.CueStrings(1, 2) = "BOU";
    rig.mem.ChaserSendCommand = 1;
    rig.setUp(1, "1", "1");
    rig.clock.advance(100);
    rig.chasers.ToggleChaser(1);
    const auto changes = rig.run(1, 7.5);
    const std::vector<std::pair<int, int>> expected{{1, 1}, {17, 2}, {81, 3}, {97, 4}, {113, 1}};
    EXPECT_EQ(changes, expected);
    int bou = 0;
    for (const auto& line : rig.runner.lines)
        bou += line == "BOU";
    EXPECT_EQ(bou, 2) << "the held cue's command runs at both of its steps";
}

// Stepping runs on the monotonic clock: the time of day passing midnight
// changes nothing (a chaser timed by the time of day would stall there).
TEST(Chaser, MidnightDoesNotDisturbStepping)
{
    ChaserRig rig;
    rig.clock.setTimeOfDay(86400 - 3);
    rig.setUp(1, "1", "2");
    rig.chasers.ToggleChaser(1);
    const auto changes = rig.run(1, 6.5);
    const std::vector<std::pair<int, int>> expected{{1, 1}, {33, 2}, {65, 3}, {97, 4}};
    EXPECT_EQ(changes, expected);
}

TEST(Chaser, FadesWithoutTimeSnapAndServeTheChasersAfterThem)
{
    ChaserRig rig;
    for (int k = 1; k <= 4; ++k)
        rig.mem.CueTimes(1, k) = 0;
    rig.mem.CueTimes(1, 3) = 0.01; // below half a fade step
    rig.setUp(1, "1", "0");
    rig.setUp(2, "1", "0.5");
    rig.clock.advance(100);
    rig.chasers.ToggleChaser(1);
    rig.chasers.ToggleChaser(2);
    std::vector<int> first, second;
    for (int i = 0; i < 5; ++i) {
        rig.clock.advance(0.05);
        rig.chasers.ChaserEngineTick();
        first.push_back(rig.shown(1));
        second.push_back(rig.shown(2));
    }
    EXPECT_EQ(first, (std::vector<int>{2, 3, 4, 1, 2}));
    EXPECT_EQ(second[0], 1) << "the chaser after a snapping fade is not starved";
}

TEST(Chaser, LongFadeOfAPairStaysExact)
{
    ChaserRig rig;
    rig.mem.DimmerType[1] = 2; // pair 1/2: 0/0 -> 255/255 over 2000 s
    rig.mem.CueLevels(1, 1) = 0;
    rig.mem.CueLevels(1, 2) = 255;
    rig.mem.CueLevels(2, 2) = 255;
    const long steps = 52000;
    const long k = 40000; // 65535 x 40000 does not fit 32 bits
    WriteChaserFade(rig.mem, rig.mem.ChaserLayers[1], rig.mem.CueLevels.row(1), rig.mem.CueLevels.row(2), k, steps);
    const long v = std::lround(65535.0 * k / steps);
    EXPECT_EQ(rig.mem.ChaserLayers[1][1], v / 256);
    EXPECT_EQ(rig.mem.ChaserLayers[1][2], v % 256);

    rig.mem.DimmerType[512] = 2; // a pair code on the last channel fades alone
    rig.mem.CueLevels(512, 2) = 200;
    rig.mem.ChaserLayers[1][513] = 7;
    WriteChaserFade(rig.mem, rig.mem.ChaserLayers[1], rig.mem.CueLevels.row(1), rig.mem.CueLevels.row(2), 1, 2);
    EXPECT_EQ(rig.mem.ChaserLayers[1][512], 100);
    EXPECT_EQ(rig.mem.ChaserLayers[1][513], 7);
}

TEST(Chaser, RandomCueStaysBetweenStartAndLink)
{
    ChaserRig rig(6);
    rig.mem.CueStrings(2, 4) = "2";
    rig.mem.ChaserCueRandom[1] = 1;
    rig.rng.values = {0.0, 0.99, 0.5, 0.2};
    rig.setUp(1, "2", "1");
    rig.clock.advance(100);
    rig.chasers.ToggleChaser(1);
    std::vector<int> picks;
    for (int i = 0; i < 4; ++i) {
        rig.clock.advance(1);
        rig.chasers.ChaserEngineTick();
        picks.push_back(rig.shown(1));
    }
    EXPECT_EQ(picks, (std::vector<int>{2, 4, 3, 2}));
}

TEST(Chaser, TickSendsOnlyWhileAChaserRuns)
{
    ChaserRig rig;
    rig.chasers.ChaserEngineTick();
    EXPECT_EQ(rig.output.sends, 0);
    rig.setUp(3, "1", "5");
    rig.chasers.ToggleChaser(3);
    rig.chasers.ChaserEngineTick(); // first step: one at once, one at the end
    rig.clock.advance(0.05);
    rig.chasers.ChaserEngineTick(); // nothing due: still one send
    EXPECT_EQ(rig.output.sends, 3);
}

TEST(Chaser, CommandStoppingAChaserEndsTheTickWithoutTheFinalSend)
{
    ChaserRig rig;
    rig.mem.ChaserSendCommand = 1;
    rig.mem.CueStrings(1, 1) = "Chaser2 OFF";
    rig.runner.onCommand = [&](const std::string& line) { rig.chasers.RunCHA(line); };
    rig.setUp(1, "1", "1");
    rig.setUp(2, "1", "1");
    rig.clock.advance(100);
    rig.chasers.ToggleChaser(1);
    rig.chasers.ToggleChaser(2);
    rig.chasers.ChaserEngineTick();
    EXPECT_EQ(rig.mem.ChaserRunning[2], 0);
    EXPECT_EQ(rig.output.sends, 1) << "only the release of chaser 2";
    EXPECT_EQ(rig.shown(1), 0) << "the chaser that ran the command has not moved on";
}

TEST(Chaser, StartStopAndRelease)
{
    ChaserRig rig;
    rig.mem.DimmerType[1] = 27; // LTP: keeps its level when released
    rig.mem.DimmerType[2] = 60;
    rig.mem.OutputLayer[1] = 77;
    rig.mem.ChaserLayers[1][1] = 10;
    rig.mem.ChaserLayers[1][2] = 10;
    rig.chasers.ToggleChaser(1);
    EXPECT_EQ(rig.mem.ChaserRunning[1], 0) << "no start cue, no start";
    rig.setUp(1, "3", "2");
    rig.mem.ChaserHoldOnFollowOn = 1;
    rig.chasers.ToggleChaser(1);
    EXPECT_EQ(rig.mem.ChaserRunning[1], -1);
    EXPECT_EQ(rig.mem.ChaserCurrentCue[1], 3);
    EXPECT_EQ(rig.mem.ChaserFirstStep[1], -1);
    EXPECT_EQ(rig.mem.ChaserElapsedMs[1], 1950);
    EXPECT_EQ(rig.mem.CueHoldFlags[3], 1);
    EXPECT_EQ(rig.views.chaserShown[1], 1);
    rig.chasers.ToggleChaser(1);
    EXPECT_EQ(rig.mem.ChaserRunning[1], 0);
    EXPECT_EQ(rig.mem.ChaserLayers[1][1], 10) << "LTP: the layer keeps its level, so the channel stays";
    EXPECT_EQ(rig.mem.ChaserLayers[1][2], 0);
    EXPECT_EQ(rig.output.sends, 1);

    rig.chasers.RadioMode = true;
    rig.setUp(2, "1", "1");
    rig.chasers.ToggleChaser(1);
    rig.chasers.ToggleChaser(2);
    EXPECT_EQ(rig.mem.ChaserRunning[1], 0) << "radio mode: one chaser at a time";
    EXPECT_EQ(rig.mem.ChaserRunning[2], -1);
}

TEST(Chaser, ManualStepFollowsLinksAndWraps)
{
    ChaserRig rig;
    rig.mem.CueStrings(2, 2) = "4L";
    rig.setUp(1, "2", "1");
    rig.chasers.StepChaser(1);
    EXPECT_EQ(rig.output.sends, 1) << "a stopped chaser still sends";
    rig.chasers.ToggleChaser(1);
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        rig.chasers.StepChaser(1);
        shown.push_back(rig.shown(1));
    }
    EXPECT_EQ(shown, (std::vector<int>{4, 2, 4}));
}

} // namespace
} // namespace stagora
