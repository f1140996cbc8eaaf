#pragma once
// The levels a chaser layer (1..8) or the external layer (9) was primed
// with: its own level on every last-change-wins channel, so that the channel
// stays where it stands on stage. Under highest level wins the same
// level would hold the channel up under every cue, so a primed level is let
// go once its channel's type has left the last-change-wins types.

#include "dmx/engine/ShowMemory.h"

#include <array>
#include <utility>
#include <vector>

namespace stagora {

// The dimmer types a primed layer leaves where they stand.
constexpr bool KeptWhenPrimed(Long dimmerType) { return dimmerType >= 20 && dimmerType <= 59; }

class PrimedLevels {
public:
    // Both under the show memory's OutputLock.
    // Layer n keeps its levels on last-change-wins channels and goes to 0 elsewhere.
    void Prime(ShowMemory& mem, int n);
    // Primed levels whose channel has left those types go back to 0; a level
    // written over since is no longer primed and stays.
    void DropStale(ShowMemory& mem);

private:
    static LevelLayer* layerOf(ShowMemory& mem, int n);
    std::array<std::vector<std::pair<long, Long>>, kMaxChasers + 2> primed_; // channel, level
};

} // namespace stagora
