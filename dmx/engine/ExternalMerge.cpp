/*
 * Takes another program's levels from the local map into the external layer and Preset B, then
 * sends the universes. Reading the map and copying it share one lock; reporting, refreshing and
 * sending follow after its release.
 */
#include "dmx/engine/ExternalMerge.h"

#include "dmx/engine/InputCommands.h"

#include <mutex>

namespace stagora {

void TakeExternalBlock(ShowMemory& mem)
{
    for (long c = 1; c <= mem.ChannelCount; ++c) {
        // Block 3 starts at byte 4096, which belongs to channel 1.
        mem.ExternalLayer[c] = mem.ExternalMap[2 * kExternalBlockSize + c - 1];
        mem.PresetB[c] = mem.ExternalLayer[c];
    }
}

ExternalMerge::ExternalMerge(ShowMemory& mem, ExternalMapReader& map, UniverseSender& sender, InputDesk& desk)
    : mem_(mem), map_(map), sender_(sender), desk_(desk)
{
}

void ExternalMerge::MergeExternalInput()
{
    // With mapping off the local copy stays as the last sends left it.
    const bool mapped = mem_.MapExternalMemory > 0;
    bool found = true;
    {
        std::lock_guard lock(mem_.OutputLock);
        if (mapped)
            found = map_.GetExternalMap(mem_.ExternalMap.data());
        TakeExternalBlock(mem_);
    }
    if (mapped)
        map_.ReportRead(found);
    desk_.livellogrB();
    sender_.SendUniverses();
}

} // namespace stagora
