#pragma once
// The one list of selected channels that the keypad, the fader number labels,
// the output monitor, the plan and the fixture window share, its highlight in
// all three places, the cancel action (Esc and ESC), and the channel check
// that walks a full channel through the rig from the keyboard.

#include "dmx/engine/Controls.h"

#include <array>
#include <functional>

namespace stagora {

struct ShowMemory;
class FaderDesk;
class StatusPanels;

class ChannelSelection {
public:
    ChannelSelection(ShowMemory& mem, FaderDesk& desk, StatusPanels& status);
    ChannelSelection(const ChannelSelection&) = delete;
    ChannelSelection& operator=(const ChannelSelection&) = delete;

    // Adds EditChannel[0]..EditChannel[1] in rising order, no duplicates; a
    // full list has its last entry replaced.
    void AddRangeToSelection();
    // Removes EditChannel[0] (its first entry), then ShowSelection.
    void RemoveFromSelection();
    void SwapRangeEnds();
    // Repaints the fader number labels, the monitor cells and the plan symbols.
    void ShowSelection();
    // The cancel action: selection, keypad, level wheel, follow-on, clip, crossfade.
    void EscapeAll();
    // Empties the list (every entry 0).
    void Clear();

    // The channel check: the checked channel to 0, the next (previous) one
    // to full, then the fader screen follows it.
    void CheckNextChannel();
    void CheckPreviousChannel();

    // Turns the fader screen to channel c's bank; with selectTab also to the
    // tab showing it, else the tab shown stays (on the new bank).
    void ShowChannelPage(long c, bool selectTab);

    // True when c was selected at the last ShowSelection or list change.
    bool Marked(long c) const { return c >= 0 && c < long(marks_.size()) && marks_[std::size_t(c)]; }

    // Monitor cells 1..512 as the last ShowSelection painted them (while the monitor is open).
    std::array<Rgb, 513> MonitorCells{};

    // Steps owned by other windows and subsystems; an unset one is skipped.
    std::function<void()> ResetKeypad;           // keypad state and number to 0
    std::function<void()> HideLevelWheel;        // the level wheel window (not built yet)
    std::function<void()> StopClip;              // a playing clip stops at its next check
    std::function<void()> EndCrossfade, LoadPresetAListCue, ShowCueStatus;
    // The status lines the escape blanked show the cue status again.
    std::function<void()> RestoreCueStatus;
    std::function<void()> onMonitorCells;        // the output monitor repaints MonitorCells
    std::function<void()> onPlanSelection;       // the 2D plan repaints its symbols

private:
    void remark();
    void check(long next, bool selectTab);

    ShowMemory& mem_;
    FaderDesk& desk_;
    StatusPanels& status_;
    std::array<bool, 2049> marks_{};
    long checkLit_ = 0; // the channel the last check lit at full
};

} // namespace stagora
