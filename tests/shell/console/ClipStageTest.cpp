// A recorded clip and a crossfade never write the stage by turns, on either
// engine: a cue whose command plays a clip plays it whole, then fades from
// the stage the clip left; a macro's line after a clip waits for its end; a
// clip that comes during a fade ends the fade where it stands, and a fade
// that comes during a clip ends the clip. Every frame sent to the interface
// is read. The window thread's pulses and the step timer's clock move by
// uneven stretches, so both wake early and late against the clip's frames.

#include "ConsoleRig.h"
#include "DriverFrameTap.h"

#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/shell/ClipPlayers.h"
#include "dmx/shell/CommandInterpreter.h"
#include "platform/mmtimer/MmTimer.h"
#include "support/FakeTimerClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stagora::test {
namespace {

using sent_frames::Frame;

// The clip: 512 channels, eleven frames 0.1 s apart; the first sets every
// channel, each later one moves channels 1, 9 and 13, so that every frame
// reads apart from the one before on channels 1..64.
struct Clip {
    std::string bytes;
    std::vector<Frame> frames; // channels 1..64 of each frame

    Clip()
    {
        std::vector<std::int32_t> levels(512), previous;
        for (std::size_t c = 0; c < levels.size(); ++c)
            levels[c] = std::int32_t((c * 37 + 11) % 256);
        WriteClipHeader(bytes, 512);
        for (int f = 0; f <= 10; ++f) {
            if (f == 0) {
                WriteFirstFrameRecord(bytes, levels, 0);
            } else {
                levels[0] = 20 * f;
                levels[8] = f % 2 ? 250 : 5;
                levels[12] = 255 - 9 * f;
                WriteFrameRecord(bytes, levels, previous, 0.1 * f);
            }
            previous = levels;
            frames.emplace_back(levels.begin(), levels.begin() + 64);
        }
    }
};

// The demo show on a console whose step timer runs on the test's clock.
struct ClipStage {
    TempFolder dir;
    FakeTimerClock timerClock;
    MmTimerService timers{timerClock};
    std::unique_ptr<ConsoleRig> rig;
    Clip clip;
    std::string clipPath;
    int engine;
    std::size_t move = 0;

    explicit ClipStage(int engineType) : engine(engineType)
    {
        const std::string show = ConsoleRig::CopyDemoShow(dir, "demo.asc");
        rig = std::make_unique<ConsoleRig>(dir.path(), winmsg::HubOptions{}, &timers);
        console().MainWindowLoad();
        console().FaderScreenLoad(show);
        console().FaderScreenActivate();
        dir.write("clip.qdz", clip.bytes);
        clipPath = dir.file("clip.qdz");
        if (engine == 1) {
            mem().MmTimerEngine = 1;
            console().crossfade().StopFormTimers();
            console().crossfade().StartStepTimer();
        }
    }
    Console& console() { return rig->console; }
    ShowMemory& mem() { return rig->console.mem(); }
    void run(const std::string& line) { console().interpreter().RunCommand(line, CommandOrigin::LocalUi); }
    std::string clipLine() const { return "QDZ  " + clipPath; }

    // Both clocks on by uneven stretches: the pulse and the step's timer
    // wake a little or much later than a frame or a step is due, or at once.
    void play(double seconds)
    {
        static const int kMovesMs[] = {5, 1, 23, 2, 61, 9, 3, 40, 14, 7};
        for (double t = 0; t < seconds;) {
            const int ms = kMovesMs[move++ % std::size(kMovesMs)];
            t += ms / 1000.0;
            rig->clock.advance(ms / 1000.0);
            if (engine == 1) {
                timerClock.advance(std::chrono::milliseconds(ms));
                EXPECT_TRUE(timerClock.waitForTheTimerToSettle());
            }
            console().Pulse();
        }
    }
    // Until the fade under way has ended.
    void playUntilFadeEnds()
    {
        for (int i = 0; i < 400 && mem().CrossfadeState >= 0; ++i)
            play(0.05);
        ASSERT_LT(mem().CrossfadeState, 0);
        play(0.1);
    }
    void startTap() { sent_frames::Start(mem().ExternalMap.at(kOutputBlock)); }
    // Channels 1..64 as last sent.
    Frame stage()
    {
        std::lock_guard lock(mem().OutputLock); // the step thread sends too
        const Byte* out = mem().ExternalMap.at(kOutputBlock);
        return Frame(out, out + 64);
    }
    Frame cue(int k)
    {
        Frame levels;
        for (long ch = 1; ch <= 64; ++ch)
            levels.push_back(mem().CueLevels(ch, k));
        return levels;
    }
};

void OnEachEngine(const std::function<void(ClipStage&)>& check)
{
    for (int engine : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        ClipStage s(engine);
        check(s);
    }
}

// Frames that repeat the one before are one frame on stage.
std::vector<Frame> Changes(const std::vector<Frame>& frames)
{
    std::vector<Frame> changes;
    for (const Frame& f : frames)
        if (changes.empty() || f != changes.back())
            changes.push_back(f);
    return changes;
}

std::string Levels(const Frame& f)
{
    return "channels 1, 9, 13 at " + std::to_string(f[0]) + ", " + std::to_string(f[8]) + ", " +
           std::to_string(f[12]);
}

// The frames open with the clip's, every one in its order and nothing
// between; `after` is left with what follows them. Frames that send the
// stage as it was before (`before`) may come first.
testing::AssertionResult ClipWhole(const std::vector<Frame>& frames, const Clip& clip, std::vector<Frame>& after,
                                   const Frame& before = {})
{
    std::vector<Frame> changes = Changes(frames);
    if (!changes.empty() && changes.front() == before)
        changes.erase(changes.begin());
    for (std::size_t f = 0; f < clip.frames.size(); ++f) {
        if (f >= changes.size())
            return testing::AssertionFailure() << "the clip stopped after " << f << " of its frames";
        if (changes[f] != clip.frames[f])
            return testing::AssertionFailure() << "stage change " << f << ": " << Levels(changes[f])
                                               << ", the clip's frame has " << Levels(clip.frames[f]);
    }
    after.assign(changes.begin() + long(clip.frames.size()), changes.end());
    return testing::AssertionSuccess();
}

// A fade from `from` to `to`: each channel only towards its level there,
// never back, and it ends on `to`. A 16-bit pair (the demo's pan and tilt)
// moves as one value.
testing::AssertionResult FadeFrom(const ShowMemory& mem, const Frame& from, const Frame& to,
                                  const std::vector<Frame>& frames)
{
    if (frames.empty() || frames.back() != to)
        return testing::AssertionFailure() << "the fade does not end on its cue: "
                                           << (frames.empty() ? std::string("no frame") : Levels(frames.back()));
    for (std::size_t ch = 0; ch < from.size(); ++ch) {
        const bool pair = mem.DimmerType[long(ch) + 1] % 10 == 2 && ch + 1 < from.size();
        const auto value = [&](const Frame& f) { return pair ? f[ch] * 256 + f[ch + 1] : f[ch]; };
        const int target = value(to);
        int was = value(from);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const int level = value(frames[f]);
            if ((target - was) * (level - was) < 0 || std::abs(level - was) > std::abs(target - was))
                return testing::AssertionFailure() << "channel " << ch + 1 << (pair ? " (a pair)" : "") << " in frame "
                                                   << f << ": " << was << " -> " << level << " on the way from "
                                                   << value(from) << " to " << target;
            was = level;
        }
        if (pair)
            ++ch;
    }
    return testing::AssertionSuccess();
}

// GO on a cue whose command plays the clip, with the hand crossfader at A,
// part way and at B: the clip plays whole and alone, then the cue fades in
// from the clip's last frame. The GO waits for the clip meanwhile.
TEST(ClipStage, ACuesClipPlaysWholeThenItsFadeFromTheClipsLastFrame)
{
    for (int position : {0, 50, 100}) {
        SCOPED_TRACE(testing::Message() << "crossfader at " << position);
        OnEachEngine([&](ClipStage& s) {
            s.run("CUE 1");
            s.playUntilFadeEnds();
            // Whichever cue GO plays from there, it plays the clip.
            for (int k = 1; k <= s.mem().CueCount; ++k)
                s.mem().CueStrings(1, k) = s.clipLine();
            s.console().desk().Slider4.setValue(position);
            s.play(0.1);
            const Frame before = s.stage();
            s.startTap();
            s.console().GoButtonPressed();
            s.play(0.55);
            EXPECT_TRUE(s.console().clips().Playing());
            EXPECT_LT(s.mem().CrossfadeState, 0) << "no fade while the clip plays";
            s.play(0.6);
            EXPECT_FALSE(s.console().clips().Playing());
            s.playUntilFadeEnds();
            std::vector<Frame> fade;
            ASSERT_TRUE(ClipWhole(sent_frames::Taken(), s.clip, fade, before));
            EXPECT_TRUE(FadeFrom(s.mem(), s.clip.frames.back(), s.cue(s.mem().CurrentCue), fade));
        });
    }
}

// A macro's clip, then CUE 3: the cue starts once the clip has ended, and
// fades from its last frame.
TEST(ClipStage, AMacrosNextLineWaitsForItsClip)
{
    OnEachEngine([](ClipStage& s) {
        s.run("CUE 1");
        s.playUntilFadeEnds();
        s.dir.write("clip.txt", s.clipLine() + "\r\nCUE 3\r\n");
        s.startTap();
        s.run("MACRO " + s.dir.file("clip.txt"));
        s.play(0.9);
        EXPECT_EQ(s.mem().CurrentCue, 1) << "CUE 3 waits for the clip";
        EXPECT_LT(s.mem().CrossfadeState, 0);
        s.play(0.3);
        EXPECT_EQ(s.mem().CurrentCue, 3);
        s.playUntilFadeEnds();
        std::vector<Frame> fade;
        ASSERT_TRUE(ClipWhole(sent_frames::Taken(), s.clip, fade));
        EXPECT_TRUE(FadeFrom(s.mem(), s.clip.frames.back(), s.cue(3), fade));
        EXPECT_EQ(s.mem().MacroRunning, 0);
    });
}

// A clip that comes during a fade ends the fade where it stands: no frame
// of the fade follows, and the stage keeps the clip's last frame, which
// Preset A takes.
TEST(ClipStage, AClipDuringAFadeEndsTheFade)
{
    OnEachEngine([](ClipStage& s) {
        s.console().GoButtonPressed(); // cue 1, 3 s
        s.play(1.0);
        ASSERT_GE(s.mem().CrossfadeState, 0);
        s.startTap();
        s.run(s.clipLine());
        EXPECT_LT(s.mem().CrossfadeState, 0);
        s.play(1.5);
        EXPECT_FALSE(s.console().clips().Playing());
        std::vector<Frame> after;
        ASSERT_TRUE(ClipWhole(sent_frames::Taken(), s.clip, after));
        EXPECT_TRUE(after.empty()) << after.size() << " frames after the clip, the first with "
                                   << Levels(after.front());
        for (long ch = 1; ch <= 64; ++ch)
            ASSERT_EQ(s.mem().PresetA[ch], s.clip.frames.back()[std::size_t(ch - 1)]) << "channel " << ch;
    });
}

// A GO during a clip a remote line started ends the clip: the cue fades in
// from the clip's frame on stage, and no frame of the clip follows.
TEST(ClipStage, AFadeDuringAClipEndsTheClip)
{
    OnEachEngine([](ClipStage& s) {
        s.startTap();
        s.run(s.clipLine());
        s.play(0.35);
        ASSERT_TRUE(s.console().clips().Playing());
        const Frame stage = sent_frames::Taken().back();
        s.startTap();
        s.console().GoButtonPressed();
        EXPECT_FALSE(s.console().clips().Playing());
        s.playUntilFadeEnds();
        EXPECT_TRUE(FadeFrom(s.mem(), stage, s.cue(s.mem().CurrentCue), Changes(sent_frames::Taken())));
    });
}

} // namespace
} // namespace stagora::test
