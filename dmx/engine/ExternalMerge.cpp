#include "dmx/engine/ExternalMerge.h"

#include "dmx/engine/InputCommands.h"

#include <algorithm>
#include <array>

namespace stagora {

void TakeExternalBlock(ShowMemory& mem)
{
    for (long c = 1; c <= mem.ChannelCount; ++c) {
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
    if (mem_.MapExternalMemory > 0) {
        std::array<Byte, kExternalMapSize> shared{};
        map_.GetExternalMap(shared.data());
        std::copy(shared.begin(), shared.end(), mem_.ExternalMap.data());
    }
    TakeExternalBlock(mem_);
    desk_.livellogrB();
    sender_.SendUniverses();
}

} // namespace stagora
