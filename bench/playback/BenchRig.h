/*
 * Wires the cue store, chasers, playback step and crossfade to one shared ShowMemory and fills it
 * with a patch and cues. The engines send through an output that counts its calls, while prompts
 * and commands are answered at once with nothing done. Time comes from a clock that can be set by
 * hand, and ticks from the caller or from a timer it passes in. Chasers stay off until they are
 * started, so a benchmark can change the step rates first.
 */
#pragma once
// A console's playback engine at 2048 channels for the benchmarks: four
// universes sent to the driver's compute-only port when the driver library
// is built, the real clock, and cues with fades on every channel.

#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/PlaybackStep.h"
#include "dmx/engine/PlaybackStepTimer.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/SystemClock.h"

#ifdef STAGORA_HAVE_DRIVER
#include "driver/stagora_driver.h"
#endif

#include <memory>
#include <mutex>

namespace bench {

using namespace stagora;

// The four patched sends of the step, to the compute-only port 256.
class DriverOutput : public StepOutput {
public:
    explicit DriverOutput(ShowMemory& mem) : mem_(mem) {}
    void SendOutput() override { sendAll(); }
    void SendAllUniverses() override { sendAll(); }
    // Counts whole sends, not universes: a step over 2048 channels adds 1, not 4. It also counts
    // when no driver is built.
    long sends = 0;

private:
    void sendAll()
    {
        // Keeps the universes of one send together if two threads send at once.
        std::lock_guard lock(mutex_);
        ++sends;
#ifdef STAGORA_HAVE_DRIVER
        const int32_t port = 256;
        // The driver takes this by address as an int32_t. One copy gives every universe of the
        // send the same master level.
        const int32_t gm = int32_t(mem_.GrandMaster);
        for (long u = 0; u * 512 < mem_.ChannelCount; ++u) {
            const long d = 1 + 512 * u;
            // The layers start at channel 1 for every universe, since a dimmer may be patched to
            // any channel; the patch arrays start at the universe's first dimmer. The external map
            // counts from 0, in blocks 2048 apart: for the second universe d is 513 and the
            // offsets are 512, 2560 and 4608.
            DMXPTCHSD(&port, &gm, mem_.OutputLayer.at(1), mem_.ChaserLayers[1].at(1), mem_.ChaserLayers[2].at(1),
                      mem_.ChaserLayers[3].at(1), mem_.ChaserLayers[4].at(1), mem_.ChaserLayers[5].at(1),
                      mem_.ChaserLayers[6].at(1), mem_.ChaserLayers[7].at(1), mem_.ChaserLayers[8].at(1),
                      mem_.ExternalLayer.at(1), mem_.GroupLayer.at(1), mem_.PatchChannel.at(d),
                      mem_.PatchLevel.at(d), mem_.DimmerType.at(d), mem_.CurveTable.at(0),
                      mem_.ExternalMap.at(int(d - 1)), mem_.ExternalMap.at(int(2048 + d - 1)),
                      mem_.ExternalMap.at(int(4096 + d - 1)));
        }
#endif
    }
    ShowMemory& mem_;
    std::mutex mutex_;
};

class NullPrompts : public Prompts {
public:
    MsgResult messageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override { return MsgResult::Ok; }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
};

class NullRunner : public CommandRunner {
public:
    void RunCommand(const std::string&, CommandOrigin) override {}
};

// Drops the callback, so nothing ticks unless the benchmark calls the tick itself.
class NoTimer : public StepTimer {
public:
    long Start(int, std::function<void(long)>) override { return 0; }
    void Stop(long) override {}
};

// The real clock, or one the benchmark moves by hand.
class BenchClock : public Clock {
public:
    double secondsSinceMidnight() const override { return manual ? manualTime : real.secondsSinceMidnight(); }
    double monotonicSeconds() const override { return manual ? manualTime : real.monotonicSeconds(); }
    CivilDateTime now() const override { return real.now(); }
    void sleepFor(double seconds) override { real.sleepFor(seconds); }
    // When set, both time readings return manualTime; now() and sleepFor() stay real, and a sleep
    // does not advance manualTime.
    bool manual = false;
    double manualTime = 1000;

private:
    SystemClock real;
};

struct Rig {
    // A timer passed in is only referred to and must outlive the rig.
    explicit Rig(StepTimer* timer = nullptr) : stepTimer(timer ? *timer : noTimer)
    {
        mem.ChannelCount = 2048;
        mem.CrossfadeStepsPerSecond = 25;
        mem.EngineTimerInterval = 40;
        // One step as seconds: 1 / 25 = 0.04, the same 40 ms as above. Change the three together.
        mem.CrossfadeStepPeriod = 0.04;
        for (long d = 1; d <= 2048; ++d) {
            mem.PatchChannel[d] = d;
            mem.PatchLevel[d] = 100;
        }
        // Eight cues with long fades touching every channel.
        for (int k = 1; k <= 8; ++k) {
            mem.CueNumbers[k] = k;
            mem.CueTimes(1, k) = 600;
            mem.CueTimes(2, k) = 600;
            mem.CueFollowOn[k] = -1;
            // Neighbouring cues differ by 31 (modulo 256) on every channel, so no channel stands
            // still in a fade. Channel 1 has 38 in cue 1 and 69 in cue 2.
            for (long ch = 1; ch <= 2048; ++ch)
                mem.CueLevels(ch, k) = Integer((ch * 7 + k * 31) % 256);
        }
        mem.CueCount = 8;
        // A few 16-bit pairs and snap channels, as moving lights have.
        for (long ch = 1; ch < 2048; ch += 64) {
            mem.DimmerType[ch] = 22;
            mem.DimmerType[ch + 2] = 24;
        }
        cues.RefreshCueLists();
        cues.PutListedCuesOnStage();
    }
    // Every chaser fading over the cues.
    void startChasers()
    {
        for (int n = 1; n <= 8; ++n) {
            // Chaser n starts from cue n, so the eight do not run in step over the same cue.
            mem.ChaserFromCue[n] = std::to_string(n);
            mem.ChaserInterval[n] = std::string("0");
            chasers.ToggleChaser(n);
        }
        chasers.RefreshStepCache();
    }

    // On the heap, so that a Rig can be a local variable despite the size of the show memory.
    // Members are built in the order declared: each engine below needs the ones it refers to above
    // it.
    std::unique_ptr<ShowMemory> memory = std::make_unique<ShowMemory>();
    ShowMemory& mem = *memory;
    BenchClock clock;
    SystemRng rng;
    NullPrompts prompts;
    NullRunner runner;
    ConsoleViews views;
    StatusTexts status;
    NoTimer noTimer;
    StepTimer& stepTimer;
    DriverOutput output{mem};
    CueStore cues{mem, prompts, status, views};
    ChaserEngine chasers{mem, clock, rng, output, runner, prompts, views};
    PlaybackStepEngine step{mem, output, chasers};
    CrossfadeEngine crossfade{mem, clock, output, runner, prompts, status, views, cues, step, stepTimer};
};

} // namespace bench
