/*
 * Builds one show memory and wires the store, desk, cue store and panel to it by reference, with
 * fakes at the edges. A test sets up content and faders, acts on the store or panel, then reads
 * the results from the shared memory or from what the fakes recorded. Timed fades progress only
 * through run(), which moves the clock and ticks the panel.
 */
#pragma once
// The group store and the group panel on fake ports: sends are counted,
// commands and holds recorded, the clock moves only when told.

#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/GroupPanelModel.h"
#include "dmx/desk/GroupStore.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "support/CountingOutput.h"
#include "support/Fakes.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stagora::test {

class GroupViews : public ConsoleViews {
public:
    void AppendShowSection(int index, const std::string& kind) override { journal.emplace_back(index, kind); }
    void WarnAndRefreshCaption() override { ++cancellations; }
    void ShowMovementGenerator(const MovementSettings& s) override { generator.push_back(s); }
    int cancellations = 0;
    std::vector<std::pair<int, std::string>> journal;
    std::vector<MovementSettings> generator;
};

class RecordingRunner : public CommandRunner {
public:
    void RunCommand(const std::string& line, CommandOrigin) override { lines.push_back(line); }
    // Keeps the condition without calling it, so a test can ask at chosen moments whether the hold
    // is over.
    void HoldUntil(std::function<bool()> done) override { holds.push_back(std::move(done)); }
    std::vector<std::string> lines;
    std::vector<std::function<bool()>> holds;
};

struct GroupRig {
    GroupRig()
    {
        BuildLevelLabels(mem);
        // Tests compare whole prompt texts joined from these pieces, so blanks matter: 64 ends in
        // one because the group number follows directly.
        mem.Messages[2] = "Replace?";
        mem.Messages[15] = "is not empty, replace it?";
        mem.Messages[28] = "Warning";
        mem.Messages[63] = "Group number";
        mem.Messages[64] = "Store in group ";
        mem.Messages[122] = "Name of the group";
    }
    // Group g holds level on channel ch.
    void content(int g, long ch, int level) { mem.GroupLevels(ch, g) = Integer(level); }
    // The scale is inverted: 0 is full and 255 is zero, so 100 gives level 155. A changed value
    // merges and sends at once.
    void fader(int g, int value) { store.VScroll1[std::size_t(g)].setValue(value); }
    // A moving light's channel merged by last change.
    void makeLtp(long ch)
    {
        mem.ChannelBeams[ch] = "  scan 5/3";
        // 20 is the lowest type the tests accept as LTP; 19 is not.
        mem.DimmerType[ch] = 20;
    }
    // Runs the fade timer for this long in 5 ms pulses.
    void run(double seconds, const std::function<void()>& each = {})
    {
        const double end = clock.monotonicSeconds() + seconds;
        // The margin absorbs rounding in the summed 0.005 steps, which could otherwise add a
        // pulse: 0.3 s is 60 pulses.
        while (clock.monotonicSeconds() < end - 1e-9) {
            clock.advance(0.005);
            panel.Tick();
            if (each)
                each();
        }
    }

    // Members initialise in declaration order, so each must stay below those its initialiser uses.
    std::unique_ptr<ShowMemory> memory = std::make_unique<ShowMemory>();
    ShowMemory& mem = *memory;
    CountingOutput out;
    FakePrompts prompts;
    StatusTexts status;
    GroupViews views;
    CueStore cues{mem, prompts, status, views};
    FaderDesk desk{mem, out, &status};
    GroupStore store{mem, out, prompts, views, cues, desk};
    FakeClock clock;
    RecordingRunner runner;
    gruppi panel{mem, store, desk, clock, runner, views};
};

} // namespace stagora::test
