// Cues asked for by number while a fade runs, and GO after CLR, in the
// started console with the lines coming through its inbox, under the
// window-thread engine and the step-timer engine: what the lists, the
// presets and the status bar name is what goes out.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/PlaybackStep.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/shell/CommandInbox.h"
#include "StartedConsole.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stagora::test {
namespace {

constexpr long kChannels = 24; // the demo show's cues use channels 1-16

// The demo show with a sixth cue after the blackout.
std::string SixCueShow(const TempFolder& dir)
{
    std::string show;
    ReadWholeFile(std::string(STAGORA_DATA) + "/demo.asc", show);
    const std::string mark = "! CHASER1";
    const auto at = show.find(mark);
    show.insert(at, "CUE 6\r\nTEXT Finale\r\nUP 2\r\nDOWN 1\r\nCHAN  1@HFF 17@H80 18@HC0\r\n\r\n");
    const std::string count = "$$CUES  5";
    show.replace(show.find(count), count.size(), "$$CUES  6");
    dir.write("six.asc", show);
    return dir.file("six.asc");
}

// The started console under engine 0 or 1. Under engine 1 the step timer's
// thread fades in real time, so the fade times are scaled down to keep the
// test short; under engine 0 the console's clock alone runs the fade. With
// stepsByHand the test makes engine 1's ticks itself, on the console's
// clock, after the pulses: every 50 ms, a late wake giving one tick for all.
struct Stage : StartedConsole {
    const int engine;
    const bool stepsByHand;
    const double scale;

    explicit Stage(int engineType, bool byHand = false)
        : engine(engineType), stepsByHand(byHand && engineType == 1), scale(engineType == 1 && !byHand ? 0.25 : 1.0)
    {
        console().OpenShowFile(SixCueShow(dir));
        mem().Messages[45] = "Cue on stage:"; // the shipped English message file's lines
        mem().Messages[407] = "Next cue:";
        for (int k = 1; k <= mem().CueCount; ++k)
            for (int t : {1, 2})
                mem().CueTimes(t, k) *= scale;
        if (engine == 1) {
            mem().MmTimerEngine = 1;
            if (!stepsByHand)
                console().crossfade().StartStepTimer();
            nextStep_ = rig->clock.monotonicSeconds() + kStepPeriod;
        }
    }
    ~Stage()
    {
        if (engine == 1 && !stepsByHand)
            console().crossfade().StopStepTimer();
    }

    // A line as another program puts it into the console's inbox.
    void line(const std::string& text) { console().inbox().SetText(text, CommandOrigin::LocalProcess); }
    CueStore& cues() { return console().cues(); }
    // What the interface was last sent on channel ch (the patch is 1 to 1).
    int sent(long ch)
    {
        std::lock_guard lock(mem().OutputLock);
        return mem().ExternalMap[kOutputBlock + ch - 1];
    }
    long output(long ch)
    {
        std::lock_guard lock(mem().OutputLock);
        return mem().OutputLayer[ch];
    }
    bool fading() { return mem().CrossfadeState >= 0; }
    bool idle() { return !fading() && console().desk().goCaption == "Cross&fade"; }
    int cueLevel(long ch, int cue) { return mem().CueLevels(ch, cue); }

    // Seconds of the fade times as the show was written.
    double at(double seconds) const { return seconds * scale; }
    // The console's timers over this much time of the show, woken early
    // and late by turns; each is called after every pulse.
    void play(double seconds, const std::function<void()>& each = {})
    {
        static const double kWakes[] = {0.004, 0.001, 0.031, 0.0, 0.072, 0.009, 0.017, 0.05};
        const double end = rig->clock.monotonicSeconds() + at(seconds);
        while (rig->clock.monotonicSeconds() < end) {
            const double wake = kWakes[wakeIndex_++ % std::size(kWakes)];
            rig->clock.advance(wake);
            if (engine == 1 && !stepsByHand)
                std::this_thread::sleep_for(std::chrono::microseconds(long(wake * 1e6)));
            console().Pulse();
            if (each)
                each();
            if (stepsByHand && stepTick() && each)
                each();
        }
    }
    // The step timer's tick when one is due on the console's clock.
    bool stepTick()
    {
        const double now = rig->clock.monotonicSeconds();
        if (now < nextStep_)
            return false;
        if (now - nextStep_ >= kStepPeriod)
            nextStep_ = now;
        console().playbackStep().PlaybackStep();
        nextStep_ += kStepPeriod;
        return true;
    }
    // Plays on until the fade under way has ended (a bound against a hang).
    void playUntilIdle(double bound)
    {
        play(0.05); // the inbox's timer takes the line
        const double end = rig->clock.monotonicSeconds() + at(bound);
        while (!idle() && rig->clock.monotonicSeconds() < end)
            play(0.05);
        play(0.2); // and the sends it leaves
    }

    // What the console shows against the stage at this moment: empty when
    // they agree, else the first thing that differs.
    std::string disagreement()
    {
        const int cue = mem().CurrentCue;
        const std::string text = StrForm(mem().CueNumbers[cue]) + "  " + mem().CueTexts[cue];
        auto level = [](const char* what, long ch, long is, long cueHas) {
            return std::string(what) + ", channel " + std::to_string(ch) + ": " + std::to_string(is) +
                   ", cue has " + std::to_string(cueHas);
        };
        if (fading()) {
            // The fade's target is the cue named on the status bar and the next-cue list.
            if (console().status().text(1) != "Crossfade with Cue No. " + text)
                return "status bar: " + console().status().text(1) + " while cue " + text + " fades in";
            if (cues().Combo2().selected != cue - 1)
                return "next-cue list names entry " + std::to_string(cues().Combo2().selected);
            for (long ch = 1; ch <= kChannels; ++ch) {
                if (mem().PresetB[ch] != cueLevel(ch, cue))
                    return level("Preset B", ch, mem().PresetB[ch], cueLevel(ch, cue));
                if (mem().CueLevels(ch, kCrossfadeTargetRow) != cueLevel(ch, cue))
                    return level("fade target", ch, mem().CueLevels(ch, kCrossfadeTargetRow), cueLevel(ch, cue));
            }
            return {};
        }
        if (!idle() || cue < 1)
            return {}; // a GO waits for its cue's command, or no cue has played yet
        if (console().status().text(1) != "Cue on stage: " + TrimBlanks(text))
            return "status bar: " + console().status().text(1) + " with cue " + text + " on stage";
        if (cues().Combo1().selected != cue - 1)
            return "Preset A's list names entry " + std::to_string(cues().Combo1().selected);
        for (long ch = 1; ch <= kChannels; ++ch) {
            if (mem().PresetA[ch] != cueLevel(ch, cue))
                return level("Preset A", ch, mem().PresetA[ch], cueLevel(ch, cue));
            if (output(ch) != cueLevel(ch, cue))
                return level("on stage", ch, output(ch), cueLevel(ch, cue));
        }
        return {};
    }
    // Called after every pulse: keeps the first disagreement seen.
    void watch(const std::string& when)
    {
        if (!firstDisagreement.empty())
            return;
        const std::string d = disagreement();
        if (!d.empty())
            firstDisagreement = when + ": " + d;
    }
    std::string firstDisagreement;

    // At the end: the cue is on stage, sent, shown and named everywhere.
    void expectOnStage(int cue)
    {
        ASSERT_TRUE(idle());
        EXPECT_EQ(mem().CurrentCue, cue);
        EXPECT_EQ(cues().Combo1().selected, cue - 1) << "Preset A's list";
        EXPECT_EQ(console().status().text(1),
                  "Cue on stage: " + PlainForm(mem().CueNumbers[cue]) + "  " + mem().CueTexts[cue]);
        for (long ch = 1; ch <= kChannels; ++ch) {
            EXPECT_EQ(sent(ch), cueLevel(ch, cue)) << "sent, channel " << ch;
            EXPECT_EQ(mem().PresetA[ch], cueLevel(ch, cue)) << "Preset A, channel " << ch;
        }
    }
    // The channels part way through the fade under way, read with what can be
    // told of the fade at that moment whatever the load. Under the step
    // timer the fade steps in real time on its own thread while play() may
    // take far longer than the show time it plays: only the steps counted
    // tell how far it went. The in part (channels going up, in the in time) or the out part of a
    // fade: each ends at its own step, the shorter before the fade does.
    enum class Part { In, Out };
    struct PartWay {
        std::vector<int> levels; // as sent, channel 1 first
        bool moved = false;      // a step had gone out before the levels were read
        bool unfinished = false; // the part's last step had not come when they were read
        double realSeconds = 0;  // since the GO
        long stepsAfter = 0;     // the fade's steps gone out once the levels were read
        long partSteps = 0;      // the part's steps in all
        // A channel fading from `from` still shows at least a whole level
        // step when the levels were read (however late the read came).
        bool stillAbove(long from) const { return unfinished && from * (partSteps - stepsAfter) >= 2 * partSteps; }
    };
    static std::chrono::steady_clock::time_point realNow() { return std::chrono::steady_clock::now(); }
    PartWay partWay(std::chrono::steady_clock::time_point go, Part part)
    {
        PartWay p;
        // A tick never starts a step before the previous one has gone out.
        const long stepsBefore = mem().CrossfadeStep;
        p.levels = sentLevels();
        p.realSeconds = std::chrono::duration<double>(realNow() - go).count();
        const long stepsAfter = mem().CrossfadeStep;
        p.stepsAfter = stepsAfter;
        p.partSteps = part == Part::In ? mem().CrossfadeInSteps : mem().CrossfadeOutSteps;
        if (engine != 1 || stepsByHand) {
            // The console's clock alone runs the fade: the moment is the one played.
            p.moved = p.unfinished = true;
            return p;
        }
        p.moved = stepsBefore >= 2;
        // The fade ends on this thread (its end resets the step count), so a
        // fade still under way here has not ended since the levels were read;
        // the step thread may have made up late ticks in a burst, so the real
        // time passed tells nothing of the steps.
        p.unfinished = fading() && stepsAfter < p.partSteps;
        return p;
    }
    std::vector<int> sentLevels()
    {
        std::vector<int> levels;
        for (long ch = 1; ch <= kChannels; ++ch)
            levels.push_back(sent(ch));
        return levels;
    }

private:
    static constexpr double kStepPeriod = 0.05;
    std::size_t wakeIndex_ = 0;
    double nextStep_ = 0;
};

class CueRequests : public ::testing::TestWithParam<int> {};

// "CUE 4" (8 s in), then "CUE 5" (the blackout, 3 s out) a second later:
// the fade to cue 4 ends where it stands and the stage fades from there to
// cue 5 in cue 5's own time; every moment the console names what is faded.
// Asking for cue 4 again on the way lets its fade go on.
TEST_P(CueRequests, ACueAskedForDuringAFadeFadesOnFromTheStage)
{
    Stage s(GetParam());
    s.line("CUE 4");
    s.play(0.5, [&] { s.watch("cue 4 fading"); });
    ASSERT_TRUE(s.fading());
    const double started = s.mem().CrossfadeStartTime;
    s.line("CUE 4");
    s.play(0.5, [&] { s.watch("cue 4 asked for again"); });
    EXPECT_EQ(s.mem().CrossfadeStartTime, started) << "the fade goes on, no new one starts";
    ASSERT_TRUE(s.fading());
    const std::vector<int> before = s.sentLevels();
    ASSERT_GT(before[0], 0) << "cue 4 is under way";
    ASSERT_LT(before[0], 255);

    const auto go = Stage::realNow();
    s.line("CUE 5");
    s.play(0.2, [&] { s.watch("cue 5 asked for"); });
    EXPECT_EQ(s.mem().CurrentCue, 5);
    const Stage::PartWay cut = s.partWay(go, Stage::Part::Out);
    for (std::size_t i = 0; i < cut.levels.size(); ++i) {
        EXPECT_LE(cut.levels[i], before[i] + 10) << "channel " << i + 1 << " goes no further up";
        if (cut.stillAbove(before[i])) {
            EXPECT_GT(cut.levels[i], 0) << "channel " << i + 1 << " fades out, no cut";
        }
    }
    if (cut.unfinished) {
        ASSERT_TRUE(s.fading());
    }
    const int from = s.mem().CueLevels(1, kCrossfadeStartRow); // where the fade to cue 5 set out
    // Cue 5's out time is 3 s: half way the stage is half down, not at cue 4.
    s.play(1.3, [&] { s.watch("cue 5 fading"); });
    const Stage::PartWay half = s.partWay(go, Stage::Part::Out);
    if (half.moved && cut.unfinished) {
        EXPECT_LT(half.levels[0], from) << "fading to the blackout";
    }
    if (half.stillAbove(from)) {
        EXPECT_GT(half.levels[0], 0) << "half way down, " << half.realSeconds << " s after the cue was asked for";
    }
    s.play(1.8, [&] { s.watch("cue 5 fading"); });
    s.playUntilIdle(1);
    s.expectOnStage(5);
    EXPECT_EQ(s.firstDisagreement, "");
}

// A burst of cue lines over many ticks, some within one, some a tick or a
// few apart: the last one is on stage and the console names it all along.
TEST_P(CueRequests, TheLastCueOfABurstIsOnStage)
{
    Stage s(GetParam());
    const struct {
        const char* line;
        double after;
    } burst[] = {{"CUE 2", 0.0},  {"CUE 4", 0.0},  {"CUE 1", 0.02}, {"CUE 3", 0.06}, {"CUE 4", 0.3},
                 {"CUE 2", 0.05}, {"CUE 6", 0.12}, {"CUE 4", 0.7},  {"CUE 3", 0.0},  {"CUE 2", 0.4}};
    for (const auto& b : burst) {
        s.line(b.line);
        s.play(b.after, [&] { s.watch(std::string("after ") + b.line); });
    }
    s.playUntilIdle(8);
    s.expectOnStage(2);
    EXPECT_EQ(s.firstDisagreement, "");
}

// A GO that waits for its cue's command (a DELAY) gives way to a cue asked
// for meanwhile: the fade it would start never comes.
TEST_P(CueRequests, AGoWaitingForItsCommandGivesWayToTheCueAskedFor)
{
    Stage s(GetParam());
    s.mem().CueStrings(1, 4) = "DELAY " + PlainForm(s.at(2));
    s.line("CUE 4");
    s.play(0.5);
    ASSERT_FALSE(s.fading()) << "cue 4 waits for its command";
    s.line("CUE 3");
    bool cue4Seen = false;
    s.play(6, [&] { cue4Seen = cue4Seen || s.sent(5) > 0 || s.mem().CurrentCue == 4; });
    s.playUntilIdle(1);
    EXPECT_FALSE(cue4Seen);
    s.expectOnStage(3);
}

// After CLR a GO fades to the cue the next-cue list names, with its levels
// and times; when the fade ends Preset A holds what is on stage, so that a
// line about another channel changes that channel only.
TEST_P(CueRequests, GoAfterClearFadesToTheNamedCue)
{
    const struct {
        const char* first;
        const char* go;
        int cue;        // the cue the GO plays
        double inTime;  // its in time
    } cases[] = {
        {"CUE 2", "CFD", 3, 2},
        {"CUE 2", "CUE 3", 3, 2},
        {"CUE 5", "CUE 6", 6, 2},
        {"CUE 5", "CFD", 6, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ", CLR, " + c.go);
        Stage s(GetParam());
        s.line(c.first);
        s.playUntilIdle(8);
        ASSERT_EQ(s.cues().Combo2().selected, c.cue - 1) << "the next-cue list names the cue";
        s.line("CLR");
        s.play(0.1);
        for (long ch = 1; ch <= kChannels; ++ch)
            ASSERT_EQ(s.sent(ch), 0) << "CLR darkens channel " << ch;
        const auto go = Stage::realNow();
        s.line(c.go);
        s.play(c.inTime / 2);
        EXPECT_EQ(s.mem().CurrentCue, c.cue);
        const Stage::PartWay half = s.partWay(go, Stage::Part::In);
        if (half.moved) {
            EXPECT_GT(half.levels[0], 0) << "half way up";
        }
        if (half.unfinished) {
            EXPECT_TRUE(s.fading());
            EXPECT_LT(half.levels[0], s.cueLevel(1, c.cue)) << "half way up, " << half.realSeconds << " s after the GO";
        }
        s.playUntilIdle(8);
        s.expectOnStage(c.cue);

        const std::vector<int> before = s.sentLevels();
        s.line("CNL 21 10");
        s.play(0.5);
        std::vector<int> after = s.sentLevels();
        EXPECT_EQ(after[20], 26) << "channel 21 at 10 %";
        after[20] = before[20];
        EXPECT_EQ(after, before) << "no other channel moves";
    }
}

// A level set by hand on Preset B before GO is what the fade reaches; at its
// end Preset A holds it too, so the next line snaps nothing back.
TEST_P(CueRequests, AtTheEndOfAFadePresetAHoldsWhatIsOnStage)
{
    Stage s(GetParam());
    s.line("CUE 2");
    s.playUntilIdle(8);
    s.console().desk().VScroll1[33 + 7].setValue(255 - 90); // Preset B, channel 8: cue 3 leaves it dark
    ASSERT_EQ(s.mem().PresetB[8], 90);
    s.line("CFD");
    s.playUntilIdle(8);
    ASSERT_EQ(s.mem().CurrentCue, 3);
    EXPECT_EQ(s.sent(8), 90);
    for (long ch = 1; ch <= kChannels; ++ch)
        EXPECT_EQ(s.mem().PresetA[ch], s.sent(ch)) << "Preset A, channel " << ch;
    const std::vector<int> before = s.sentLevels();
    s.line("CNL 21 10");
    s.play(0.5);
    std::vector<int> after = s.sentLevels();
    after[20] = before[20];
    EXPECT_EQ(after, before);
}

// "FRZ 1", then a fade, a chaser and a channel line: nothing reaches the
// stage until "FRZ 0", which puts the live look on stage at once.
TEST_P(CueRequests, FrozenTheStageKeepsItsFrameWhateverRuns)
{
    Stage s(GetParam());
    s.line("CUE 2");
    s.playUntilIdle(8);
    const std::vector<int> frame = s.sentLevels();
    s.line("FRZ 1");
    s.play(0.1);
    ASSERT_GT(s.mem().FreezeOutput, 0);
    s.mem().ChaserInterval[1] = "0.5";
    s.line("CHASER1 ON");
    s.mem().CueTimes(1, 4) = s.at(2);
    s.line("CUE 4");
    s.line("CNL 21 100");
    int movedAt = 0, pulses = 0;
    s.play(3, [&] {
        ++pulses;
        if (movedAt == 0 && s.sentLevels() != frame)
            movedAt = pulses;
    });
    EXPECT_EQ(movedAt, 0) << "the stage moved at pulse " << movedAt << " while frozen";
    ASSERT_EQ(s.mem().ChaserRunning[1], -1);
    ASSERT_EQ(s.output(16), 255) << "cue 4 has faded in behind the freeze";

    s.line("FRZ 0");
    s.play(0.4);
    EXPECT_EQ(s.sent(21), 255) << "the channel line, at once";
    EXPECT_EQ(s.sent(16), 255) << "cue 4, at once";
}

// CLR while "CUE 4" fades in: the fade ends and the stage stays dark for the
// rest of its time; nothing names a cue on stage (status bar, Preset A's
// list, the status reply); GO then plays the cue the next-cue list names.
// With no fade running, CLR names nothing either, and BAK goes back one cue
// from the cue played last.
TEST_P(CueRequests, ClearEndsTheFadeAndNamesNoCueOnTheDarkStage)
{
    const auto namesNoCue = [](Stage& s) {
        EXPECT_EQ(TrimBlanks(s.console().status().text(1)), "") << "status bar";
        EXPECT_EQ(s.cues().Combo1().selected, -1) << "Preset A's list";
        EXPECT_EQ(s.console().inbox().ConsoleStatus().substr(0, 24), std::string(24, '0')) << "status reply";
    };
    {
        SCOPED_TRACE("CLR during a fade");
        Stage s(GetParam());
        s.line("CUE 4");
        s.play(1);
        ASSERT_TRUE(s.fading());
        ASSERT_GT(s.sent(1), 0);
        s.line("CLR");
        s.play(0.1);
        EXPECT_FALSE(s.fading());
        int lit = 0;
        s.play(3, [&] {
            for (long ch = 1; ch <= kChannels; ++ch)
                lit += s.sent(ch) > 0 ? 1 : 0;
        });
        EXPECT_EQ(lit, 0) << "the fade came back";
        ASSERT_TRUE(s.idle());
        namesNoCue(s);
        const int next = s.cues().Combo2().selected + 1;
        ASSERT_GE(next, 1);
        // The fade's progress is gone with it: the status bar names the cue
        // GO plays, the one CLR cut off.
        ASSERT_EQ(next, 4);
        EXPECT_EQ(s.console().status().text(2),
                  s.mem().Messages[407] + " " + PlainForm(s.mem().CueNumbers[4]) + "  " + s.mem().CueTexts[4]);
        s.mem().CueTimes(1, next) = s.at(1);
        s.line("CFD");
        s.playUntilIdle(4);
        s.expectOnStage(next);
    }
    {
        SCOPED_TRACE("CLR on a still stage, then BAK");
        Stage s(GetParam());
        s.line("CUE 2");
        s.playUntilIdle(8);
        s.line("CLR");
        s.play(0.1);
        EXPECT_EQ(s.sentLevels(), std::vector<int>(kChannels, 0));
        namesNoCue(s);
        s.line("BAK");
        s.play(0.2);
        s.expectOnStage(1);
    }
    {
        SCOPED_TRACE("CLR during a fade, a chaser running");
        Stage s(GetParam());
        s.mem().ChaserInterval[1] = "0.5";
        s.line("CHASER1 ON");
        s.line("CUE 4");
        s.play(1);
        s.line("CLR");
        bool chaserBack = false, fadeBack = false;
        // The chaser steps every 0.5 s of the clock (cue 5 a blackout).
        s.play(1.3 / s.scale, [&] {
            for (long ch = 1; ch <= kChannels; ++ch)
                chaserBack = chaserBack || s.sent(ch) > 0;
            fadeBack = fadeBack || s.output(16) > 0;
        });
        EXPECT_EQ(s.mem().ChaserRunning[1], -1);
        EXPECT_TRUE(chaserBack) << "the chaser fills its layer again";
        EXPECT_FALSE(fadeBack);
        EXPECT_FALSE(s.fading());
    }
}

// Cue 2 changes no light ("NOLIGHT sound"). After a fade broken off by ESC,
// or by a nudge of the hand crossfader, GO plays it once: the lists move on
// and its follow-on applies, so the next GO, or the follow-on, plays cue 3,
// and cue 2 is never played again.
TEST_P(CueRequests, ANoLightCueMovesTheListsOnAfterABrokenFade)
{
    const struct {
        const char* name;
        std::function<void(Stage&)> breakOff;
    } roads[] = {
        {"ESC during cue 1's fade",
         [](Stage& s) {
             s.line("CUE 1");
             s.play(1);
             ASSERT_TRUE(s.fading());
             s.line("ESC");
             s.play(0.1);
             ASSERT_FALSE(s.fading());
         }},
        {"the crossfader nudged by hand after cue 1",
         [](Stage& s) {
             s.line("CUE 1");
             s.playUntilIdle(8);
             s.console().desk().Slider4.setValue(5);
             s.console().desk().Slider4.setValue(0);
             s.play(0.1);
         }},
    };
    for (const auto& road : roads) {
        for (bool followOn : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (followOn ? ", cue 2 followed on" : ""));
            Stage s(GetParam());
            s.mem().CueTexts[2] = "NOLIGHT sound";
            if (followOn)
                s.mem().CueFollowOn[2] = s.at(0.5);
            s.console().cues().RefreshCueLists();
            road.breakOff(s);
            if (HasFatalFailure())
                return;
            ASSERT_EQ(s.mem().CurrentCue, 1);
            ASSERT_EQ(s.cues().Combo2().selected + 1, 2);
            // Each follow-on wait begun is one more play of cue 2 (its command too).
            int waits = 0;
            bool waiting = false;
            const auto countWaits = [&] {
                if (s.mem().FollowOnStart > 0 && !waiting)
                    ++waits;
                waiting = s.mem().FollowOnStart > 0;
            };
            s.line("CFD");
            s.play(0.2, countWaits);
            if (followOn) {
                s.play(0.5, countWaits);
                s.playUntilIdle(8);
                s.play(2, countWaits);
                EXPECT_EQ(waits, 1) << "cue 2 played again and again";
            } else {
                EXPECT_EQ(s.mem().CurrentCue, 2);
                EXPECT_EQ(s.cues().Combo2().selected + 1, 3) << "the next-cue list moved on";
                EXPECT_EQ(s.console().status().text(2), s.mem().Messages[407] + " " +
                                                            PlainForm(s.mem().CueNumbers[3]) + "  " +
                                                            s.mem().CueTexts[3]);
                s.line("CFD");
                s.playUntilIdle(8);
            }
            s.expectOnStage(3);
        }
    }
}

// "CUE n" and "CFD" close behind it: when n is a cut (0 s) or its fade has
// made its last step, the GO plays the cue after n.
TEST_P(CueRequests, AGoRightAfterACueLinePlaysTheCueAfterIt)
{
    const struct {
        const char* name;
        double in, out; // cue 3's times
        bool waitForLastStep;
    } cases[] = {
        {"cut, both lines at once", 0, 0, false},
        {"cut, the GO one pulse later", 0, 0, true},
        {"short fade, the GO after its last step", 0.3, 0.3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s(GetParam());
        s.mem().CueTimes(1, 4) = s.mem().CueTimes(2, 4) = s.at(1);
        s.mem().CueTimes(1, 3) = c.in;
        s.mem().CueTimes(2, 3) = c.out;
        s.line("CUE 3");
        if (c.waitForLastStep) {
            // The inbox's timer alone, so that Timer1 cannot end the cue.
            s.console().inbox().TimerTick();
            const double end = s.rig->clock.monotonicSeconds() + 5;
            while (!(s.fading() && s.mem().CrossfadeStep > 0 &&
                     s.mem().CrossfadeStep == s.mem().CrossfadeTotalSteps) &&
                   s.rig->clock.monotonicSeconds() < end) {
                s.rig->clock.advance(0.001);
                if (s.engine == 1 && !s.stepsByHand)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                s.console().inbox().TimerTick();
                s.console().crossfade().InternalEngineTick();
            }
            ASSERT_TRUE(s.fading()) << "Timer1 has not ended it yet";
        }
        s.line("CFD");
        s.play(0.2);
        EXPECT_EQ(s.mem().CurrentCue, 4) << "the GO plays cue 4";
        s.playUntilIdle(3);
        s.expectOnStage(4);
    }
}

// Channel lines on channels no cue uses, sent at every moment of a follow-on
// loop with a chaser running (cues 1-4, 0.4 s fades, cue 3 a cut, each
// followed at once by the next, cue 4 linked back to 1): each level reaches
// the stage, also one sent just before a fade starts or a cut is made.
TEST_P(CueRequests, ChannelLinesLandAcrossFadeStartsAndEnds)
{
    Stage s(GetParam(), true);
    for (int k = 1; k <= 4; ++k) {
        s.mem().CueTimes(1, k) = k == 3 ? 0 : 0.4;
        s.mem().CueTimes(2, k) = k == 3 ? 0 : 0.4;
        s.mem().CueFollowOn[k] = 0;
    }
    s.mem().CueStrings(2, 4) = "1";
    s.line("CHASER1 ON");
    s.line("CUE 1");
    s.play(0.2);
    constexpr long kFirst = 101, kLast = 300; // no cue nor the chaser uses them
    std::vector<bool> landed(kLast + 1, false);
    const auto look = [&] {
        std::lock_guard lock(s.mem().OutputLock);
        for (long ch = kFirst; ch <= kLast; ++ch)
            landed[ch] = landed[ch] || s.mem().ExternalMap[kOutputBlock + ch - 1] == 255;
    };
    // A line every 13 ms of the console's clock: every phase of the loop.
    for (long ch = kFirst; ch <= kLast; ++ch) {
        s.line("CNL " + std::to_string(ch) + " 100");
        look();
        s.play(0.013, look);
    }
    s.play(0.5, look);
    ASSERT_EQ(s.mem().ChaserRunning[1], -1);
    ASSERT_GT(s.mem().CurrentCue, 0);
    std::string lost;
    for (long ch = kFirst; ch <= kLast; ++ch)
        if (!landed[ch])
            lost += " " + std::to_string(ch);
    EXPECT_EQ(lost, "") << "channel lines that never reached the stage";
}

INSTANTIATE_TEST_SUITE_P(Engines, CueRequests, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "WindowThread" : "StepTimer"; });

} // namespace
} // namespace stagora::test
