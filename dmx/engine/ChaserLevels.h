#pragma once
// The levels of one step of a chaser fade (also the memory run's fade in):
// snap channels take the target, a 16-bit pair moves as one value and its
// second channel is not treated again, other channels move linearly.

#include "dmx/engine/ShowMemory.h"

namespace stagora {

// Step k of n from the cue row `from` (nullptr = all zero) to the row `to`
// (rows of CueLevels, indexed by channel) into layer, channels 1..ChannelCount.
void WriteChaserFade(const ShowMemory& mem, LevelLayer& layer, const Integer* from, const Integer* to, long k,
                     long n);

} // namespace stagora
