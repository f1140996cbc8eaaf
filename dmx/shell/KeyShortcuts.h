#pragma once
// The keyboard shortcuts every console window shares: function keys toggle
// groups, letters run GO, step cues, start chasers, turn fader pages and
// open panels, Esc cancels. The windows pass each key-down here with its
// virtual key code and shift mask before they handle it themselves.

#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class ChannelSelection;
class CueStore;
class FaderDesk;
class GroupPanel;
class StatusPanels;

// Virtual key codes and the shift mask the shortcuts are written in.
namespace vk {
constexpr int Back = 8, Escape = 27, Space = 32, Left = 37, Up = 38, Right = 39, Down = 40, F1 = 112, F10 = 121;
constexpr int ShiftMask = 1, CtrlMask = 2, AltMask = 4;
} // namespace vk

class KeyShortcuts {
public:
    KeyShortcuts(ShowMemory& mem, ChannelSelection& selection, FaderDesk& desk, CueStore& cues, GroupPanel& groups,
                 StatusPanels& status);
    KeyShortcuts(const KeyShortcuts&) = delete;
    KeyShortcuts& operator=(const KeyShortcuts&) = delete;

    // key: the virtual key code, set to 0 when the key is consumed here.
    void HandleKeyDown(int& key, int shift);
    // Group CurrentGroup's fader between zero and full (radio mode: the others out first).
    void ToggleGroupFader();
    // One cue on or back (the arrow keys and the toolbar): Preset A takes the
    // cue unless it is a "NOLIGHT" cue, and both cue lists follow.
    void nextCue(bool refreshLightWindow);
    void previousCue();

    // Subsystems the console wires in; an unset one is a step skipped.
    std::function<void()> Go;                      // the fader screen's GO
    std::function<void(int)> ToggleChaser;         // 1..8
    std::function<void()> ToggleMasterSlave;
    std::function<void(int)> ControlCrossfade;     // the crossfade control buttons
    std::function<void()> ProcessEvents;           // pending window events, once
    std::function<void()> BusyDelay;
    std::function<void()> FocusFaderScreen;        // joystick mode 21
    std::function<void()> FocusFirstFader;
    std::function<void()> ClearIntensityLevels;    // Channels/Clear, intensity channels of Preset A
    // Windows not built yet: hooks that say what the key asks of them.
    std::function<bool()> MovingLightWindowVisible;
    std::function<void(int arrow, int step)> MoveLightPad; // arrow 4 left, 2 up, 6 right, 8 down
    std::function<void()> RefreshMovingLightWindow;
    std::function<void()> OpenMovingLightWindow;   // with CurrentFixture 1
    std::function<void()> HideListView;
    std::function<void()> OpenRecordPanel;
    // The position cue, which records only while a synchronisation runs.
    std::function<void()> RecordPositionCue;

private:
    void groupKey(int fn, int shift, int& key);
    bool lightWindowVisible() const { return MovingLightWindowVisible && MovingLightWindowVisible(); }

    ShowMemory& mem_;
    ChannelSelection& selection_;
    FaderDesk& desk_;
    CueStore& cues_;
    GroupPanel& groups_;
    StatusPanels& status_;
};

} // namespace stagora
