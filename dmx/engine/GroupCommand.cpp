#include "dmx/engine/GroupCommand.h"

#include "dmx/engine/EngineCommandsText.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace stagora {

namespace {

int FaderForPercent(double percent)
{
    // x 255 / 100 rather than x 2.55, which is not exact in binary: 50 % gives 127.5, so 128.
    return int(RoundHalfEven(std::clamp(255 - percent * 255 / 100, 0.0, 255.0)));
}

// The panel times a fade on the clock of the day, so a longer one could
// never end. The number is held to that before it becomes a whole number;
// a negative one still means at once.
int FadeSeconds(double asked)
{
    constexpr double kDay = 86400;
    if (std::isnan(asked))
        return 0;
    return int(RoundHalfEven(std::clamp(asked, -kDay, kDay)));
}

// "Group5 50", "GROUP 12 TOG", "GRO 1 100": the group number is the digits
// after the head word and its blanks, whatever their count; the argument is
// the rest of the line (leading blanks skipped). Nothing when no digits
// follow the head word.
std::optional<std::pair<long, std::string>> SplitGroupLine(const std::string& trimmed)
{
    std::size_t at = 0;
    while (at < trimmed.size() && IsAsciiLetter(trimmed[at]))
        ++at;
    while (at < trimmed.size() && trimmed[at] == ' ')
        ++at;
    if (at >= trimmed.size() || !IsAsciiDigit(trimmed[at]))
        return std::nullopt;
    long group = 0;
    for (; at < trimmed.size() && IsAsciiDigit(trimmed[at]); ++at)
        group = std::min(group * 10 + (trimmed[at] - '0'), 1000L); // beyond 48 is ignored anyway
    while (at < trimmed.size() && trimmed[at] == ' ')
        ++at;
    return std::make_pair(group, trimmed.substr(at));
}
} // namespace

GroupCommand::GroupCommand(ShowMemory& mem, GroupPanel& panel, StatusPanels* status)
    : mem_(mem), panel_(panel), status_(status)
{
}

void GroupCommand::RunGRO(const std::string& line)
{
    mem_.CommandLine = line;
    SetGroupFromCommand();
}

void GroupCommand::SetGroupFromCommand()
{
    const auto split = SplitGroupLine(TrimBlanks(mem_.CommandLine));
    // Without digits the line would read as group 0 and set every group; a
    // group past the last names nothing: both are refused, not passed over.
    if (!split || split->first > kMaxGroups) {
        if (status_)
            status_->setText(1, "Command GRO not recognized: " + mem_.CommandLine);
        return;
    }
    const long g = split->first;
    // A level or word is read from five characters; FAD takes every digit of
    // its seconds ("FAD 20" is 20 s, not 2).
    const std::string rest = ToUpperAscii(split->second);
    const std::string arg = rest.substr(0, 5);

    if (g == 0) {
        const int value = FaderForPercent(LeadingNumber(arg));
        for (int group = 1; group <= mem_.GroupCount && group <= kMaxGroups; ++group)
            setFader(group, value);
        return;
    }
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
            seconds = FadeSeconds(LeadingNumber(std::string_view(rest).substr(3)));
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
    setFader(group, value);
}

void GroupCommand::setFader(int group, int value)
{
    // A level of zero always clears the group, even under a fader at zero.
    if (value == 255)
        panel_.ClearGroup(group);
    else
        panel_.SetFaderValue(group, value);
}

} // namespace stagora
