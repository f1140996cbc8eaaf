#pragma once
// The playback engine over the console's own send routine: fakes for the
// clock, commands, views and status, and a step timer the test ticks by hand
// (or a thread of the test's own calls the step).

#include "engine/playback/PlaybackRig.h"

#include "dmx/engine/SendRoutine.h"
#include "dmx/engine/StatusPanels.h"

#include <initializer_list>
#include <utility>

namespace stagora::test {

struct EngineOverSend {
    EngineOverSend(ShowMemory& m, Prompts& prompts, SendRoutine& send)
        : mem(m), cues{mem, prompts, status, views}, chasers{mem, clock, rng, send, runner, prompts, views},
          step{mem, send, chasers}, crossfade{mem, clock, send, runner, prompts, status, views, cues, step, timer}
    {
    }

    // Appends a cue with the given (channel, level) pairs; no follow-on.
    void addCue(double number, std::initializer_list<std::pair<long, int>> levels, double in, double out)
    {
        const int k = ++mem.CueCount;
        mem.CueNumbers[k] = number;
        mem.CueTimes(1, k) = in;
        mem.CueTimes(2, k) = out;
        mem.CueFollowOn[k] = -1;
        for (auto [ch, level] : levels)
            mem.CueLevels(ch, k) = Integer(level);
    }

    ShowMemory& mem;
    FakeClock clock;
    FakeRng rng;
    RecordingRunner runner;
    RecordingViews views;
    StatusTexts status;
    ManualStepTimer timer;
    CueStore cues;
    ChaserEngine chasers;
    PlaybackStepEngine step;
    CrossfadeEngine crossfade;
};

} // namespace stagora::test
