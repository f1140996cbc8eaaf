#pragma once
// External merge: while "M&erge External Memory-In to DMX-Out" is on, another
// program writes levels into block 3 of the shared external map and the
// console takes them, channel by channel, into the external layer and
// Preset B, and sends the output itself every 50 ms. While this tick carries
// the output the send routine gives way. Frozen, the tick still takes the
// levels in but sends nothing.

#include "dmx/engine/ShowMemory.h"

namespace stagora {

class InputDesk;

// Reads the shared external map (all 6144 bytes) without a word: the tick
// reads under the output lock. Without a mapping it gives zeros and false,
// and ReportRead, called after the lock, says so once.
class ExternalMapReader {
public:
    virtual ~ExternalMapReader() = default;
    virtual bool GetExternalMap(Byte* map) = 0;
    virtual void ReportRead(bool /*found*/) {}
};

// The patched send of every universe in use, as the send routine sends them
// (USB units or the driver library's patched sends), without the interface
// sense and without publishing the map; nothing while the output is frozen
// (SendRoutine.h: which carrier uses which send).
class UniverseSender {
public:
    virtual ~UniverseSender() = default;
    virtual void SendUniverses() = 0;
};

// Block 3 of the local map into the external layer and Preset B, channels
// 1..ChannelCount (byte c - 1 belongs to channel c). Shared with the engine
// step, which carries the merge under the multimedia-timer engine.
void TakeExternalBlock(ShowMemory& mem);

class ExternalMerge {
public:
    ExternalMerge(ShowMemory& mem, ExternalMapReader& map, UniverseSender& sender, InputDesk& desk);
    ExternalMerge(const ExternalMerge&) = delete;
    ExternalMerge& operator=(const ExternalMerge&) = delete;

    // The main window's Timer3 tick.
    void MergeExternalInput();

private:
    ShowMemory& mem_;
    ExternalMapReader& map_;
    UniverseSender& sender_;
    InputDesk& desk_;
};

} // namespace stagora
