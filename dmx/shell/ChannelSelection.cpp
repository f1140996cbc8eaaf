#include "dmx/shell/ChannelSelection.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"

#include <algorithm>

namespace stagora {

ChannelSelection::ChannelSelection(ShowMemory& mem, FaderDesk& desk, StatusPanels& status)
    : mem_(mem), desk_(desk), status_(status)
{
}

void ChannelSelection::remark()
{
    marks_.fill(false);
    const long n = std::clamp<long>(mem_.SelectedChannels[0], 0, 2048);
    for (long k = 1; k <= n; ++k) {
        const long c = mem_.SelectedChannels[k];
        if (c >= 0 && c <= 2048)
            marks_[std::size_t(c)] = true;
    }
}

void ChannelSelection::Clear()
{
    mem_.SelectedChannels.clear();
    marks_.fill(false);
}

void ChannelSelection::AddRangeToSelection()
{
    remark();
    const long first = mem_.EditChannel[0], last = mem_.EditChannel[1];
    const long limit = std::clamp<long>(mem_.ChannelCount, 0, 2048);
    for (long c = first; c <= last; ++c) {
        if (c < 0 || c > 2048)
            continue; // no such entry: the step is skipped
        if (marks_[std::size_t(c)])
            continue;
        long n = std::clamp<long>(mem_.SelectedChannels[0], 0, limit);
        if (n < limit)
            ++n;
        else if (n == 0)
            break; // no channels at all: nothing to replace
        else if (const long old = mem_.SelectedChannels[n]; old >= 0 && old <= 2048)
            marks_[std::size_t(old)] = false;
        mem_.SelectedChannels[0] = Integer(n);
        mem_.SelectedChannels[n] = Integer(c);
        marks_[std::size_t(c)] = true;
    }
}

void ChannelSelection::RemoveFromSelection()
{
    const long n = std::clamp<long>(mem_.SelectedChannels[0], 0, 2048);
    const Integer c = mem_.EditChannel[0];
    for (long k = 1; k <= n; ++k) {
        if (mem_.SelectedChannels[k] != c)
            continue;
        for (long j = k; j < n; ++j)
            mem_.SelectedChannels[j] = mem_.SelectedChannels[j + 1];
        mem_.SelectedChannels[n] = 0;
        mem_.SelectedChannels[0] = Integer(n - 1);
        break;
    }
    ShowSelection();
}

void ChannelSelection::SwapRangeEnds() { std::swap(mem_.EditChannel[0], mem_.EditChannel[1]); }

void ChannelSelection::ShowSelection()
{
    remark();
    for (int j = 1; j <= 32; ++j) {
        const long c = long(mem_.FaderPage) * 32 + j;
        desk_.Numerofader1[std::size_t(j)].setColor(Marked(c) ? kRed : (j % 2 == 1 ? kCyan : kLightGreen));
    }
    if (mem_.MonitorOpen == -1) {
        const long base = long(mem_.PageBank) * 512;
        for (int j = 1; j <= 512; ++j)
            MonitorCells[std::size_t(j)] = Marked(base + j) ? kRed : kCyan;
        if (onMonitorCells)
            onMonitorCells();
    }
    if (mem_.PlanShown == 1 && onPlanSelection)
        onPlanSelection();
}

void ChannelSelection::EscapeAll()
{
    mem_.EditChannel[0] = 0;
    mem_.EditChannel[1] = 0;
    mem_.CurrentGroup = 0;
    Clear();
    ShowSelection();
    if (ResetKeypad)
        ResetKeypad();
    status_.setText(1, "");
    status_.setText(2, "");
    if (HideLevelWheel)
        HideLevelWheel();
    mem_.FollowOnCancelled = -1;
    mem_.FollowOnStart = 0;
    if (StopClip)
        StopClip();
    if (mem_.CrossfadeState >= 0) {
        if (EndCrossfade)
            EndCrossfade();
        if (LoadPresetAListCue)
            LoadPresetAListCue();
        mem_.CrossfadeBreak = -1;
        if (ShowCueStatus)
            ShowCueStatus();
    } else if (RestoreCueStatus) {
        // The entry shown there is gone: the lines name the cues again
        // (a second tap of the Esc that closed a box lands here too).
        RestoreCueStatus();
    }
}

void ChannelSelection::ShowChannelPage(long c, bool selectTab)
{
    // The bank that holds the channel, whatever bank was shown: more than two
    // banks are reached by turning the bank button on.
    const long bank = c >= 1 ? (c - 1) / 512 : 0;
    for (int turns = 0; turns < 4 && mem_.PageBank != bank; ++turns)
        desk_.CycleUniversePage();
    if (selectTab)
        desk_.SelectPageTab(int(((c >= 1 ? c : 1) - 1) % 512 / 32 + 1));
}

void ChannelSelection::check(long next, bool selectTab)
{
    mem_.PresetA[mem_.EditChannel[0]] = 0;
    // The channel the check lit goes down too when the channel under check
    // has changed since (Esc resets it, a fader or label picks another): the
    // key lights one channel alone. A level set on it by hand since stands.
    if (checkLit_ >= 1 && checkLit_ <= 2048 && mem_.PresetA[checkLit_] == 255)
        mem_.PresetA[checkLit_] = 0;
    mem_.EditChannel[0] = Integer(next);
    mem_.PresetA[next] = 255;
    checkLit_ = next;
    desk_.manda();
    desk_.livellogr();
    ShowSelection();
    const int bank = mem_.PageBank;
    ShowChannelPage(next, selectTab);
    // A new bank under the same tab: the faders follow the bank shown.
    if (!selectTab && mem_.PageBank != bank)
        desk_.SelectPageTab(desk_.selectedTab());
}

void ChannelSelection::CheckNextChannel()
{
    const long ch = mem_.EditChannel[0];
    check(ch < mem_.ChannelCount ? ch + 1 : 1, true);
}

void ChannelSelection::CheckPreviousChannel()
{
    const long ch = mem_.EditChannel[0];
    check(ch > 1 ? ch - 1 : mem_.ChannelCount, false);
}

} // namespace stagora
