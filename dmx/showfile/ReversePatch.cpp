/*
 * Inverts the dimmer-to-channel patch in one rising pass; later dimmers overwrite earlier ones in
 * UnpatchMap, so the loop's order decides which one remains.
 */
#include "dmx/showfile/ReversePatch.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/ShowFileFormat.h"

#include <algorithm>

namespace stagora {

void BuildReversePatch(ShowMemory& mem)
{
    mem.ChannelDimmerLists.clear();
    const long last = std::min<long>(mem.ChannelCount, kMaxChannels);
    for (long d = 1; d <= last; ++d) {
        const long c = mem.PatchChannel[d];
        mem.UnpatchMap[c] = d;
        mem.ChannelDimmerLists[c] += IntStr(d) + ",";
    }
}

} // namespace stagora
