// The console under the multimedia-timer engine: the step thread fades,
// chases and sends while the window thread runs the lines a busy remote
// session sends. Its point is the thread sanitizer build (README), which
// reports any layer, master or chaser field touched by both threads outside
// the send lock; a plain build checks that the output ends where the lines
// put it.
#include "StartedConsole.h"
#include "support/WaitUntil.h"

#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/shell/ClipPlayers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stagora::test {
namespace {

int SentLevel(ShowMemory& mem, long slot)
{
    std::lock_guard lock(mem.OutputLock);
    return mem.ExternalMap[2 * kExternalBlockSize + slot - 1];
}

// The multimedia engine, as the configuration panel switches to it; its
// step thread ends before the console does, however the test ends.
struct EngineOne {
    CrossfadeEngine& engine;
    explicit EngineOne(StartedConsole& c) : engine(c.console().crossfade())
    {
        c.mem().MmTimerEngine = 1;
        engine.StartStepTimer();
    }
    ~EngineOne() { engine.StopStepTimer(); }
};

void Pulse(StartedConsole& c)
{
    c.rig->clock.advance(0.01);
    c.console().Pulse();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
}

// Chasers 1 and 2 started by the lines given, as a remote session sends them.
void StartTwoChasers(StartedConsole& c, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        c.run(line);
    ASSERT_EQ(c.mem().ChaserRunning[1], -1);
    ASSERT_EQ(c.mem().ChaserRunning[2], -1);
}

// With the fade broken off at its target ("»") and the chasers stopped, a
// channel line reaches the interface.
void ExpectAChannelLineToReachTheInterface(StartedConsole& c)
{
    c.run("Chaser0 OFF");
    c.console().crossfade().ControlCrossfade(4);
    Pulse(c);
    ASSERT_LT(c.mem().CrossfadeState, 0);
    c.run("CNL 23 100");
    // However long the step thread waits for its turn.
    EXPECT_TRUE(WaitUntil(
        [&] {
            Pulse(c);
            return SentLevel(c.mem(), 23) == 255;
        },
        60, std::chrono::microseconds(0)))
        << SentLevel(c.mem(), 23);
}

TEST(ConsoleEngineThreads, WindowLinesMeetTheStepThreadWhileChasersAndAFadeRun)
{
    StartedConsole c;
    const EngineOne engine(c);
    ASSERT_GT(c.mem().StepTimerId, 0);
    StartTwoChasers(c, {"Chaser1 INT 0.2", "Chaser2 CUE 1", "Chaser2 INT 0.1", "Chaser1 ON", "Chaser2 ON"});

    const auto pulse = [&] { Pulse(c); };
    // The first half with the chasers alone, the second with a crossfade too
    // (GO, then pause and resume).
    for (int i = 0; i < 400; ++i) {
        c.run("CNL " + std::to_string(20 + i % 8) + " " + std::to_string(i % 101));
        c.run("Group1 " + std::to_string(i % 2 ? 100 : 0));
        c.run("BOU");
        if (i >= 200 && i % 50 == 0)
            c.run("CFD");
        if (i % 40 == 20)
            c.run("Chaser3 TOG");
        pulse();
    }
    ASSERT_EQ(c.mem().GrandMaster, 100); // an even number of blackouts

    ExpectAChannelLineToReachTheInterface(c);
}

// Recorded clips while two chasers run on the step thread: a cue whose
// command plays one, a clip line during a fade, and GO, CFD and CUE lines
// during a clip. The clip's frames, the channel count it takes, Preset A
// taking its stage and the fades that end it meet the step's sends.
TEST(ConsoleEngineThreads, ClipsAndFadesMeetTheStepThread)
{
    StartedConsole c;
    std::string clip;
    WriteClipHeader(clip, 512);
    std::vector<std::int32_t> levels(512, 40), previous;
    WriteFirstFrameRecord(clip, levels, 0);
    for (int f = 1; f <= 20; ++f) {
        previous = levels;
        levels[std::size_t(f)] = 10 * f;
        WriteFrameRecord(clip, levels, previous, 0.02 * f);
    }
    const std::string line = "QDZ  " + c.macro("clip.qdz", clip);
    c.mem().CueStrings(1, 2) = line;
    const EngineOne engine(c);
    ASSERT_GT(c.mem().StepTimerId, 0);
    StartTwoChasers(c, {"Chaser1 INT 0.1", "Chaser2 CUE 1", "Chaser2 INT 0", "Chaser1 ON", "Chaser2 ON"});

    const char* lines[] = {"CFD", nullptr, "CUE 2", nullptr, "CUE 1", nullptr, nullptr, "CFD"};
    for (int i = 0; i < 320; ++i) {
        if (i % 10 == 0 && lines[i / 10 % 8])
            c.run(lines[i / 10 % 8]);
        if (i % 10 == 5)
            c.run(line);
        c.run("CNL " + std::to_string(20 + i % 8) + " " + std::to_string(i % 101));
        Pulse(c);
    }
    // A GO that waited for its clip starts its fade at the next pulse.
    c.console().clips().EndAll();
    ASSERT_TRUE(PulseUntil(c, [&] { return !c.console().interpreter().Waiting(); }));
    ExpectAChannelLineToReachTheInterface(c);
}

// Show opens (the FIL line and the File menu's), REC, MEM and the chasers'
// random flags while three chasers and a crossfade run on the step thread.
TEST(ConsoleEngineThreads, ShowChangesMeetTheStepThreadWhileChasersAndAFadeRun)
{
    StartedConsole c;
    const std::string show = ConsoleRig::CopyDemoShow(c.dir, "again.asc");
    const EngineOne engine(c);
    ASSERT_GT(c.mem().StepTimerId, 0);
    const auto startChasers = [&] {
        for (const char* line : {"Chaser1 CUE 1", "Chaser1 INT 0.1", "Chaser2 CUE 1", "Chaser2 INT 0", "Chaser3 CUE 2",
                                 "Chaser3 INT 0.05", "Chaser0 ON"})
            c.run(line);
    };
    startChasers();
    ASSERT_EQ(c.mem().ChaserRunning[2], -1);

    for (int i = 0; i < 120; ++i) {
        if (i % 20 == 0)
            c.run("CFD");
        if (i % 20 == 5) {
            if (i % 40 == 5)
                c.run("FILEOPEN " + show);
            else
                c.console().OpenShowFile(show);
            startChasers();
        }
        if (i % 10 == 3)
            c.run("REC " + std::to_string(10 + i) + " 0.5 0.5");
        if (i % 20 == 8)
            c.run("MEM 3 0");
        if (i % 6 == 1)
            c.run(std::string("Chaser") + std::to_string(1 + i % 3) + (i % 4 < 2 ? " RTI " : " RCU ") +
                  std::to_string(i % 12 < 6 ? 1 : 0));
        c.run("CNL " + std::to_string(20 + i % 8) + " " + std::to_string(i % 101));
        Pulse(c);
    }
    // The last open left the file's cues, and the REC lines after it theirs.
    EXPECT_GE(c.mem().CueCount, 5);
    EXPECT_EQ(c.mem().ShowFileName, show);
}

// A channel at full in every cue of a show, chased through them all at
// every step of the engine: while the same show opens again and again, the
// interface never sees that channel below full (the step never meets a
// table the open has cleared and not yet read back).
TEST(ConsoleEngineThreads, AChasedChannelAtFullInEveryCueStaysAtFullWhileTheShowOpens)
{
    StartedConsole c;
    std::string text = "IDENT 3:0\nCLEAR ALL\nSET CHANNELS  512\nSET DIMMERS  512\nSET PATCH DEFAULT\n";
    for (int k = 1; k <= 400; ++k) {
        text += "CUE " + std::to_string(k) + "\nUP 0\nDOWN 0\nCHAN  40@HFF\n";
        for (int ch = 41; ch <= 200; ++ch)
            text += (ch % 40 == 1 ? "CHAN " : " ") + std::to_string(ch) + "@H" + (k % 2 ? "80" : "20") +
                    (ch % 40 == 0 ? "\n" : "");
        text += "\n";
    }
    text += "$Chaser1FromCue 1\n$Chaser1Interval 0.05\n";
    c.dir.write("full.asc", text);
    const std::string show = c.dir.file("full.asc");
    c.console().OpenShowFile(show);
    ASSERT_EQ(c.mem().CueCount, 400);

    const EngineOne engine(c);
    c.run("Chaser1 ON");
    ASSERT_EQ(c.mem().ChaserRunning[1], -1);
    // The engine's steps keep real time: a few of them.
    const auto stepsPass = [&](int pulses) {
        for (int i = 0; i < pulses; ++i) {
            Pulse(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            stepsPass(1);
            return SentLevel(c.mem(), 40) == 255;
        },
        60, std::chrono::microseconds(0)))
        << SentLevel(c.mem(), 40);

    // What the interface is sent, watched from a thread of its own.
    std::atomic<bool> opening{true};
    std::atomic<int> lowest{255};
    std::thread watch([&] {
        while (opening) {
            const int level = SentLevel(c.mem(), 40);
            if (level < lowest)
                lowest = level;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int i = 0; i < 18; ++i) {
        c.console().OpenShowFile(show);
        stepsPass(12);
    }
    opening = false;
    watch.join();
    EXPECT_EQ(lowest, 255);
}

// The Mode menu's items, one after the other, while the step thread chases,
// fades and, with "M&erge External Memory-In to DMX-Out" on, merges the
// shared map into the external layer and Preset B at every tick; meanwhile
// Preset B's faders move and redraw, the full-duplex input fills the
// external layer, the slave capture Preset B, and the status report reads
// the shared map.
TEST(ConsoleEngineThreads, TheModeMenuAndTheMergeMeetTheStepThread)
{
    StartedConsole c;
    const EngineOne engine(c);
    ASSERT_GT(c.mem().StepTimerId, 0);
    StartTwoChasers(c, {"Chaser1 INT 0.1", "Chaser2 CUE 1", "Chaser2 INT 0", "Chaser1 ON", "Chaser2 ON"});
    c.mem().FullDuplexMode = 2; // the input reaches the output as the external layer
    OutputModes& modes = c.console().outputModes();
    FaderDesk& desk = c.console().desk();
    modes.ApplyModeMenuItem(kModeMergeExternal);
    ASSERT_EQ(c.mem().MergeInStepTimer.load(), -1);

    const int items[] = {kModeMapExternal, kModeNoPatchExternal, kModeFreeze,    kModeSlave,
                         kModeMaster,      kModeFullDuplex,      kModeMapExternal, kModeMaster};
    for (int i = 0; i < 320; ++i) {
        modes.UpdateModeMenuChecks();
        modes.ApplyModeMenuItem(items[i % 8]);
        // The merge goes off and on again now and then.
        if (i % 40 == 17 || i % 40 == 18)
            modes.ApplyModeMenuItem(kModeMergeExternal);
        desk.VScroll1[std::size_t(33 + i % 32)].setValue(255 - i % 256);
        if (i % 20 == 5)
            c.run("WRI");
        if (i % 50 == 30)
            c.run("CFD");
        if (i % 30 == 11)
            c.run("CLR");
        c.run("CNL " + std::to_string(20 + i % 8) + " " + std::to_string(i % 101));
        Pulse(c);
    }

    // Back to a master without the merge, unfrozen: a channel line reaches
    // the interface again, straight from full duplex, which kept sending.
    modes.ApplyModeMenuItem(kModeFullDuplex);
    for (int t = 0; t < 10; ++t)
        Pulse(c); // the input is read every 50 ms
    modes.ApplyModeMenuItem(kModeMaster);
    if (modes.ItemChecked(kModeMergeExternal))
        modes.ApplyModeMenuItem(kModeMergeExternal);
    modes.UpdateModeMenuChecks();
    if (modes.ItemChecked(kModeFreeze))
        modes.ApplyModeMenuItem(kModeFreeze);
    EXPECT_EQ(c.mem().MergeInStepTimer.load(), 0);
    EXPECT_EQ(c.mem().FreezeOutput, 0);
    ExpectAChannelLineToReachTheInterface(c);
}

} // namespace
} // namespace stagora::test
