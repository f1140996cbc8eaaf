#pragma once
// One step of the playback engine. Under the internal engine the crossfade
// loop calls it once per step on the window thread (crossfade levels and a
// send). Under the multimedia engine the step timer calls it on its own
// thread and it is the whole engine tick: the crossfade step, the chasers,
// the external merge and its own send of every universe.

#include "dmx/engine/ShowMemory.h"

#include <atomic>
#include <cstddef>

namespace stagora {

class Output;
class ChaserEngine;

// The shared external map (6144 bytes) as the step reads and publishes it.
class ExternalMapAccess {
public:
    virtual ~ExternalMapAccess() = default;
    virtual bool GetExternalMap(Byte* buffer, std::size_t size) = 0;
    virtual void SetExternalMap(const Byte* buffer, std::size_t size) = 0;
};

// Output levels of crossfade step s (fractions already set): channels move
// from the start slot towards the target slot, 16-bit pairs as one value.
void CrossfadeStepLevels(ShowMemory& mem);

class PlaybackStepEngine {
public:
    PlaybackStepEngine(ShowMemory& mem, Output& output, ChaserEngine& chasers, ExternalMapAccess* externalMap = nullptr);
    PlaybackStepEngine(const PlaybackStepEngine&) = delete;
    PlaybackStepEngine& operator=(const PlaybackStepEngine&) = delete;

    void PlaybackStep();

    ChaserEngine& chasers() { return chasers_; }

private:
    void sendStep();

    ShowMemory& mem_;
    Output& output_;
    ChaserEngine& chasers_;
    ExternalMapAccess* externalMap_;
    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
};

} // namespace stagora
