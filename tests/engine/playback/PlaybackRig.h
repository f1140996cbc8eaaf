/*
 * Joins the cue store and the chaser, step, crossfade and command engines to one shared
 * ShowMemory, so a test writes its setup into `mem`, runs an engine and reads the result back from
 * `mem`. What the engines send outwards lands in the recording classes, which count or keep the
 * calls and in places offer a hook the test can fill. The crossfade engine gives its step callback
 * to ManualStepTimer, so on this timer a step comes when the test calls `tick`.
 */
#pragma once
// A whole playback engine on fakes: fake clock and random source, an output
// that counts (and can look at the layers at each send), recorded commands,
// views and first-instance texts, and a step timer the test ticks by hand.

#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/EngineCommands.h"
#include "dmx/engine/MemoryRun.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/PlaybackStep.h"
#include "dmx/engine/PlaybackStepTimer.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "support/Fakes.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stagora::test {

// The two send routes are counted apart so that a test can tell which one a step took. Each
// counter goes up before the hook runs, so `onSend` sees a count that includes the current send.
class RecordingOutput : public StepOutput {
public:
    void SendOutput() override
    {
        ++sends;
        if (onSend)
            onSend();
    }
    void SendAllUniverses() override
    {
        ++stepSends;
        if (onSend)
            onSend();
    }
    int sends = 0;
    int stepSends = 0;
    std::function<void()> onSend;
};

class RecordingRunner : public CommandRunner {
public:
    void RunCommand(const std::string& line, CommandOrigin) override
    {
        // Stored before the hook runs, so `onCommand` finds the current command at the end of
        // `lines`. The origin is not kept.
        lines.push_back(line);
        if (onCommand)
            onCommand(line);
    }
    // The condition is stored and not waited for, so the caller goes on at once; a test calls the
    // stored function itself to learn whether the wait would be over.
    void HoldUntil(std::function<bool()> done) override { holds.push_back(std::move(done)); }
    std::vector<std::string> lines;
    std::vector<std::function<bool()>> holds; // what commands asked the work after them to wait for
    std::function<void(const std::string&)> onCommand;
};

class RecordingViews : public ConsoleViews {
public:
    // The idle mix with the manual crossfader at 0: the output shows Preset A.
    void manda() override
    {
        ++mandas;
        // A negative CrossfadeState means no crossfade is running. During one the step engine
        // writes OutputLayer, and copying Preset A then would overwrite the faded levels. Without
        // a `mix` the call is only counted.
        if (mix && mix->CrossfadeState < 0)
            for (long ch = 1; ch <= mix->ChannelCount; ++ch)
                mix->OutputLayer[ch] = mix->PresetA[ch];
    }
    ShowMemory* mix = nullptr;
    void livellogr() override { ++presetARedraws; }
    void livellogrB() override { ++presetBRedraws; }
    // The mask keeps the index within the 16 entries, so 17 would land on entry 1. An entry is 1
    // for running, -1 for stopped and 0 if it was never reported.
    void ShowChaserRunning(int n, bool running) override { chaserShown[std::size_t(n & 15)] = running ? 1 : -1; }
    void RefreshChaserForm() override { ++chaserFormRefreshes; }
    void WarnAndRefreshCaption() override { ++cancellations; }
    void WriteConfig() override { ++configWrites; }
    void RefreshGroupPanel() override { ++groupPanelRefreshes; }
    void ShowMovementGenerator(const MovementSettings& s) override { movement = s; ++movementLoads; }
    void PresetActivation(const std::string& text, int& number) override { presets.emplace_back(text, number); }
    void ShowBlackout(bool blackedOut) override { blackoutShown = blackedOut; }
    void ShowManualCrossfader(bool enabled, int) override { crossfaderEnabled = enabled; }
    int ManualCrossfaderPosition() const override { return crossfader; }
    int crossfader = 0;
    void ShowCrossfadeControls(bool visible) override { crossfadeControlsShown = visible; }
    void SetAudioFromLastChannels() override { ++audioFromLastChannels; }
    int mandas = 0, presetARedraws = 0, presetBRedraws = 0, chaserFormRefreshes = 0, cancellations = 0;
    int configWrites = 0, groupPanelRefreshes = 0, movementLoads = 0, audioFromLastChannels = 0;
    int chaserShown[16] = {};
    bool blackoutShown = false;
    bool crossfaderEnabled = true, crossfadeControlsShown = false;
    MovementSettings movement;
    std::vector<std::pair<std::string, int>> presets;
};

class ManualStepTimer : public StepTimer {
public:
    // Each tick by hand counts as one whole period.
    long Start(int periodMs, std::function<void(long)> t) override
    {
        ++starts;
        period = periodMs;
        tick = [t = std::move(t), periodMs] { t(periodMs); };
        // A fixed positive id, since a running timer is recognised by an id above 0. Two starts
        // give the same id, so count `starts` to tell them apart.
        return 7;
    }
    void Stop(long id) override
    {
        // Stopping with an id of 0 or less is not counted, but the callback is dropped all the
        // same.
        if (id > 0)
            ++stops;
        tick = nullptr;
    }
    int starts = 0, stops = 0, period = 0;
    // Empty before Start and after Stop; calling it then throws std::bad_function_call.
    std::function<void()> tick;
};

class RecordingLink : public FirstInstanceLink {
public:
    void SendText(long window, const std::string& text) override { texts.emplace_back(window, text); }
    std::vector<std::pair<long, std::string>> texts;
};

// Members are initialised in the order they are declared, and the engines take references to those
// above them, so each engine must stay below everything it is given.
struct PlaybackRig {
    std::unique_ptr<ShowMemory> memory = std::make_unique<ShowMemory>();
    ShowMemory& mem = *memory;
    FakeClock clock;
    FakeRng rng;
    FakePrompts prompts;
    CountingPump pump;
    RecordingOutput output;
    RecordingRunner runner;
    RecordingViews views;
    StatusTexts status;
    ManualStepTimer timer;
    RecordingLink link;
    CueStore cues{mem, prompts, status, views};
    ChaserEngine chasers{mem, clock, rng, output, runner, prompts, views};
    PlaybackStepEngine step{mem, output, chasers};
    CrossfadeEngine crossfade{mem, clock, output, runner, prompts, status, views, cues, step, timer, &link};
    EngineCommands commands{mem, clock, output, runner, views, cues, crossfade, &link};
    MemoryRun memoryRun{mem, clock, output, runner};

    PlaybackRig() { views.mix = &mem; }

    // Appends a cue with the given (channel, level) pairs; no follow-on.
    int addCue(double number, std::initializer_list<std::pair<long, int>> levels, double in = 0, double out = 0,
               const std::string& text = {})
    {
        // Slots count from 1, and the slot is returned, not the cue number: a first cue numbered
        // 10 gives 1. Channels not listed keep the levels the slot already had. The cue lists are
        // not refreshed here.
        const int k = ++mem.CueCount;
        mem.CueNumbers[k] = number;
        mem.CueTimes(1, k) = in;
        mem.CueTimes(2, k) = out;
        mem.CueFollowOn[k] = -1;
        mem.CueTexts[k] = text;
        for (auto [ch, level] : levels)
            mem.CueLevels(ch, k) = Integer(level);
        return k;
    }
};

} // namespace stagora::test
