#include "dmx/shell/ConsoleAdapters.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {

void ConsoleViewsBridge::manda() { desk_.manda(); }
void ConsoleViewsBridge::livellogr() { desk_.livellogr(); }
void ConsoleViewsBridge::livellogrB() { desk_.livellogrB(); }
void ConsoleViewsBridge::ShowMaster() { desk_.mastervalue(); }

void GroupFaders::SetFaderValue(int g, int value)
{
    if (!store(g, value))
        return;
    MergeGroups();
    output_.SendOutput();
}

bool GroupFaders::store(int g, int value)
{
    if (g < 1 || g > 48 || value < 0 || value > 255 || values_[std::size_t(g)] == value)
        return false;
    values_[std::size_t(g)] = value;
    const long percent = (255 - value) * 100 / 255;
    const long n = mem_.ChannelCount;
    mem_.GroupLevels(n + 1, -g) = Integer(percent);
    for (long ch = 1; ch <= n; ++ch)
        mem_.GroupLevels(ch, -g) = Integer(long(mem_.GroupLevels(ch, g)) * percent / 100);
    return true;
}

void GroupFaders::MergeGroups()
{
    const long n = mem_.ChannelCount;
    for (long ch = 1; ch <= n; ++ch) {
        long top = 0;
        for (int g = 1; g <= 48; ++g)
            top = std::max<long>(top, mem_.GroupLevels(ch, -g));
        mem_.GroupLevels(ch, 0) = Integer(top);
        mem_.GroupLayer[ch] = top;
    }
}

void GroupFaders::BlackoutGroups()
{
    // Every fader to zero, then one merge and one send.
    bool changed = false;
    for (int g = 1; g <= 48; ++g)
        changed = store(g, 255) || changed;
    if (!changed)
        return;
    MergeGroups();
    output_.SendOutput();
}

void GroupFaders::TimedFade(int g)
{
    if (g < 1 || g > 48)
        return;
    const int from = values_[std::size_t(g)];
    const int to = from == 255 ? 0 : 255;
    const int steps = std::max(1, fadeSeconds_ * 20);
    for (int s = 1; s <= steps; ++s) {
        if (fadeSeconds_ > 0)
            WaitSecondsWithEvents(clock_, pump_, double(fadeSeconds_) / steps);
        SetFaderValue(g, from + (to - from) * s / steps);
    }
}

bool SilentMapAccess::GetExternalMap(Byte* buffer, std::size_t size)
{
    return map_.GetExternalMap(buffer, size, MapReport::Silent);
}

void SilentMapAccess::SetExternalMap(const Byte* buffer, std::size_t size)
{
    map_.SetExternalMap(buffer, size, MapReport::Silent);
}

} // namespace stagora
