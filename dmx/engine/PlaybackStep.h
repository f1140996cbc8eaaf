#pragma once
// One step of the playback engine. Under the internal engine the crossfade
// loop calls it once per step on the window thread (crossfade levels and a
// send). Under the multimedia engine the step timer calls it on its own
// thread and it is the whole engine tick: the crossfade step, the chasers,
// and its own send of every universe (with the shared map and the external
// merge), which also carries any send the window thread left to it.

#include "dmx/engine/ShowMemory.h"

#include <atomic>

namespace stagora {

class StepOutput;
class ChaserEngine;

// Output levels of crossfade step s (fractions already set): channels move
// from the start slot towards the target slot, 16-bit pairs as one value.
void CrossfadeStepLevels(ShowMemory& mem);

class PlaybackStepEngine {
public:
    PlaybackStepEngine(ShowMemory& mem, StepOutput& output, ChaserEngine& chasers);
    PlaybackStepEngine(const PlaybackStepEngine&) = delete;
    PlaybackStepEngine& operator=(const PlaybackStepEngine&) = delete;

    // tickMs: the time since the step timer's previous tick (0: one engine
    // interval, as the window thread's calls count).
    void PlaybackStep(long tickMs = 0);
    // A send the window thread left to the next tick goes out now, before
    // the window thread changes the levels it was asked for with (a GO
    // taking Preset A as its start): no level set just before is skipped.
    void SendPendingNow();

    ChaserEngine& chasers() { return chasers_; }

private:
    // The crossfade's step, if one is due; true when it moved.
    bool crossfadeStep();

    ShowMemory& mem_;
    StepOutput& output_;
    ChaserEngine& chasers_;
    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
};

} // namespace stagora
