#pragma once
// The patch read backwards: for every console channel the dimmers it drives.

namespace stagora {

struct ShowMemory;

// Rebuilds ChannelDimmerLists (" 3, 7," for a channel driving dimmers 3 and
// 7; entry 0 collects the unpatched dimmers) and UnpatchMap (the highest
// dimmer of each channel) from PatchChannel, over dimmers 1..ChannelCount.
// UnpatchMap is not cleared first: a channel that drives nothing any more
// keeps its old dimmer, so read-back from dimmer data still has a source.
void BuildReversePatch(ShowMemory& mem);

} // namespace stagora
