#include "dmx/engine/PrimedLevels.h"

namespace stagora {

LevelLayer* PrimedLevels::layerOf(ShowMemory& mem, int n)
{
    if (n >= 1 && n <= kMaxChasers)
        return &mem.ChaserLayers[std::size_t(n)];
    return n == kMaxChasers + 1 ? &mem.ExternalLayer : nullptr;
}

void PrimedLevels::Prime(ShowMemory& mem, int n)
{
    LevelLayer* layer = layerOf(mem, n);
    if (!layer)
        return;
    auto& primed = primed_[std::size_t(n)];
    primed.clear();
    for (long ch = 1; ch <= mem.ChannelCount; ++ch) {
        // A last-change-wins channel keeps the layer's own level: the driver
        // sees no change from this layer, so whichever layer moved the channel
        // last keeps it where it stands. Any new level here would move it.
        const bool held = KeptWhenPrimed(mem.DimmerType[ch]);
        if (!held)
            (*layer)[ch] = 0;
        if (held && (*layer)[ch] != 0)
            primed.emplace_back(ch, (*layer)[ch]);
    }
}

void PrimedLevels::DropStale(ShowMemory& mem)
{
    for (int n = 1; n <= kMaxChasers + 1; ++n) {
        auto& primed = primed_[std::size_t(n)];
        if (primed.empty())
            continue;
        LevelLayer& layer = *layerOf(mem, n);
        std::erase_if(primed, [&](const std::pair<long, Long>& p) {
            if (layer[p.first] != p.second)
                return true;
            if (KeptWhenPrimed(mem.DimmerType[p.first]))
                return false;
            layer[p.first] = 0;
            return true;
        });
    }
}

} // namespace stagora
