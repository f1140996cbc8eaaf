// The Mode menu's switches thrown while the console runs, as an operator
// throws them: full duplex on and off (the DUPLEX line, or Mode > "&Full
// Duplex" and "&Master") and the external merge ticked and unticked. Each
// leaves the stage to the desk: the frames that follow are the desk's levels
// and a GO plays the cue the status bar names, under either engine.
#include "StartedConsole.h"

#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/OutputModes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace stagora::test {
namespace {

// What the interface last put out on a slot: the patched send stores each
// byte it sends in the output block of the console's map.
int Sent(ShowMemory& mem, long slot)
{
    std::lock_guard lock(mem.OutputLock);
    return mem.ExternalMap[2 * kExternalBlockSize + slot - 1];
}

bool Fading(StartedConsole& c) { return c.mem().CrossfadeState >= 0; }

// Under the multimedia engine the step thread owns the send: a frame the
// window asks for, and the last frame of a fade, go out at its next tick,
// which may come after the fade has ended. Waits until every slot shows its
// level (each as slot, level).
bool StageShows(StartedConsole& c, const std::vector<std::pair<long, int>>& levels)
{
    return PulseUntil(c, [&] {
        for (const auto& [slot, level] : levels)
            if (Sent(c.mem(), slot) != level)
                return false;
        return true;
    });
}

// Started as master: a channel line, full duplex on, more lines, full duplex
// off, CUE 3. Full duplex sends as a master, so every line reaches the stage,
// and cue 3 is what the stage shows once its fade has ended.
TEST(ModeSwitch, FullDuplexOnAndOffLeavesTheOutputTheDesks)
{
    struct Case {
        const char* name;
        int engine;
        bool menu; // Mode > "&Full Duplex" / "&Master", else the DUPLEX line
    };
    const Case cases[] = {
        {"DUPLEX line, internal engine", 0, false},
        {"DUPLEX line, multimedia engine", 1, false},
        {"Mode menu, internal engine", 0, true},
        {"Mode menu, multimedia engine", 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartedConsole c;
        if (k.engine == 1) {
            ASSERT_TRUE(c.useStepTimer());
        }
        ShowMemory& m = c.mem();
        OutputModes& modes = c.console().outputModes();
        const auto duplex = [&](bool on) {
            if (k.menu)
                modes.ApplyModeMenuItem(on ? kModeFullDuplex : kModeMaster);
            else
                c.run(on ? "DUPLEX 1" : "DUPLEX 0");
        };
        ASSERT_EQ(m.SlaveMode, 0);
        c.run("CNL 13 40");
        ASSERT_EQ(Sent(m, 13), 102);

        duplex(true);
        ASSERT_EQ(m.FullDuplexActive, 1);
        ASSERT_TRUE(modes.Timer2Fires());
        c.runFor(0.3); // the remote control reads the input every 50 ms
        c.run("CNL 1 10");
        EXPECT_EQ(Sent(m, 1), 26) << "full duplex sends as a master";
        c.runFor(0.3);
        c.run("CNL 21 100");
        EXPECT_EQ(Sent(m, 21), 255) << "and goes on sending";

        duplex(false);
        ASSERT_EQ(m.FullDuplexActive, 0);
        ASSERT_FALSE(modes.Timer2Fires());
        c.run("CUE 3");
        ASSERT_TRUE(PulseUntil(c, [&] { return !Fading(c); }));
        EXPECT_EQ(c.console().status().text(1).rfind(m.Messages[45] + " 3", 0), 0u) << c.console().status().text(1);
        EXPECT_TRUE(StageShows(c, {{9, 255}, {1, 0x3C}, {13, 0}}));
        EXPECT_EQ(Sent(m, 9), 255) << "cue 3 on stage";
        EXPECT_EQ(Sent(m, 1), 0x3C);
        EXPECT_EQ(Sent(m, 13), 0);
    }
}

// A fresh console, Mode > "M&erge External Memory-In to DMX-Out" ticked and,
// once the merge has run, unticked; a channel line, then GO: cue 1 plays, as
// it does without the merge. Also when the crossfade engine was switched
// between the two clicks, which moves the merge to the form timer.
TEST(ModeSwitch, TheMergeOnAndOffLeavesTheNextGoItsCue)
{
    struct Case {
        const char* name;
        int engineOn, engineOff; // the engine when the merge is ticked, and unticked
    };
    const Case cases[] = {
        {"internal engine", 0, 0},
        {"multimedia engine", 1, 1},
        {"multimedia engine, then internal", 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartedConsole c;
        if (k.engineOn == 1) {
            ASSERT_TRUE(c.useStepTimer());
        }
        ShowMemory& m = c.mem();
        OutputModes& modes = c.console().outputModes();
        modes.ApplyModeMenuItem(kModeMergeExternal);
        ASSERT_TRUE(modes.ItemChecked(kModeMergeExternal));
        // Nothing writes the shared block: the merge takes zeros in.
        ASSERT_TRUE(PulseUntil(c, [&] {
            std::lock_guard lock(m.OutputLock);
            return m.PresetB[1] == 0;
        })) << "the merge never ran";
        if (k.engineOff != k.engineOn) {
            // As the configuration panel's engine box does.
            c.console().crossfade().StopStepTimer();
            m.MmTimerEngine = 0;
            c.console().crossfade().StartFormTimers();
            c.runFor(0.2);
        }
        modes.ApplyModeMenuItem(kModeMergeExternal);
        ASSERT_FALSE(modes.ItemChecked(kModeMergeExternal));

        c.run("CNL 1 40");
        EXPECT_TRUE(StageShows(c, {{1, 102}}));
        EXPECT_EQ(Sent(m, 1), 102) << "the channel line on stage";
        c.console().GoButtonPressed();
        ASSERT_TRUE(PulseUntil(c, [&] { return !Fading(c); }));
        EXPECT_EQ(m.CurrentCue, 1);
        std::vector<std::pair<long, int>> cue1;
        for (long ch = 1; ch <= 9; ++ch)
            cue1.emplace_back(ch, ch <= 8 ? 128 : 0);
        EXPECT_TRUE(StageShows(c, cue1));
        for (long ch = 1; ch <= 8; ++ch)
            EXPECT_EQ(Sent(m, ch), 128) << "channel " << ch << " of cue 1";
        EXPECT_EQ(Sent(m, 9), 0);
    }
}

} // namespace
} // namespace stagora::test
