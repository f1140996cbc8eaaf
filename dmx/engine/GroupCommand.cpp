#include "dmx/engine/GroupCommand.h"

#include "dmx/engine/EngineCommandsText.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {

namespace {

int FaderForPercent(double percent)
{
    // x 255 / 100 rather than x 2.55, which is not exact in binary: 50 % gives 127.5, so 128.
    return int(RoundHalfEven(std::clamp(255 - percent * 255 / 100, 0.0, 255.0)));
}
} // namespace

GroupCommand::GroupCommand(ShowMemory& mem, GroupPanel& panel) : mem_(mem), panel_(panel) {}

void GroupCommand::RunGRO(const std::string& line)
{
    mem_.CommandLine = line;
    SetGroupFromCommand();
}

void GroupCommand::SetGroupFromCommand()
{
    const std::string t = TrimBlanks(mem_.CommandLine);
    const long long g = RoundHalfEven(LeadingNumber(MidText(t, 6, 2)));
    const std::string arg = ToUpperAscii(MidText(t, 8, 5));

    if (g == 0) {
        const int value = FaderForPercent(LeadingNumber(arg));
        for (int group = 1; group <= mem_.GroupCount && group <= kMaxGroups; ++group)
            panel_.SetFaderValue(group, value);
        return;
    }
    if (g < 1 || g > kMaxGroups)
        return;
    const int group = int(g);
    if (panel_.RadioMode()) {
        if (panel_.FaderValue(group) == 0)
            return;
        panel_.BlackoutGroups();
    }
    const std::string a = TrimBlanks(arg);
    const int now = panel_.FaderValue(group);
    if (a.rfind("TOG", 0) == 0) {
        panel_.SetFaderValue(group, now != 0 ? 0 : 255);
        return;
    }
    if (a.rfind("FAD", 0) == 0) {
        const char speed = a.size() > 3 ? a[3] : '\0';
        int seconds;
        if (speed == 'F')
            seconds = 1;
        else if (speed == 'M')
            seconds = 5;
        else if (speed == 'S')
            seconds = 10;
        else
            seconds = int(RoundHalfEven(LeadingNumber(a.substr(3))));
        panel_.SetFadeTime(seconds);
        panel_.TimedFade(group);
        return;
    }
    const double v = LeadingNumber(a);
    int value;
    if (v == 101)
        value = std::max(now - 1, 0);
    else if (v == 102)
        value = std::min(now + 1, 255);
    else if (v == 103)
        value = std::max(now - 5, 0);
    else if (v == 104)
        value = std::min(now + 5, 255);
    else
        value = FaderForPercent(v);
    panel_.SetFaderValue(group, value);
}

} // namespace stagora
