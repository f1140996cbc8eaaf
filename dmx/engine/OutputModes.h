#pragma once
// The console's output modes: master, slave or full duplex, and the four
// switches of the Mode menu (map external memory, channel order in the map,
// merge of the map's input block, freeze). This is the model of the main
// window's Mode menu and of its three input timers; the work done in each
// mode lives in SlaveCapture, FullDuplexRemote and ExternalMerge.

#include "dmx/engine/InputCommands.h"

#include <array>
#include <functional>
#include <string>

namespace stagora {

class Output;
class StatusPanels;

// The freeze switch, as the Mode menu and the FRZ command set it: above 0 the
// send routine sends nothing. Releasing a freeze sends the live output at
// once, so the stage leaves the frozen frame without waiting for a change.
void SetFreezeOutput(ShowMemory& mem, Output& output, int value);

// Indexes of the Mode menu's items.
enum ModeMenuItem : int {
    kModeMaster = 1,
    kModeSlave = 2,
    kModeFullDuplex = 3,
    kModeMapExternal = 4,
    kModeNoPatchExternal = 5,
    kModeMergeExternal = 6,
    kModeSeparator = 7,
    kModeFreeze = 8,
};

class OutputModes {
public:
    static constexpr int kTimer1CaptureMs = 20;
    static constexpr int kTimer2RemoteMs = 50;
    static constexpr int kTimer3MergeMs = 50;

    OutputModes(ShowMemory& mem, Output& output, StatusPanels& status, InputDesk& desk,
                InputServices& services);
    OutputModes(const OutputModes&) = delete;
    OutputModes& operator=(const OutputModes&) = delete;

    // Click on the menu title, before the menu drops down.
    void UpdateModeMenuChecks();
    // Click on item `index` (1..8); also called by the bring-up, the
    // configuration panel, the show reader and the DUP command.
    void ApplyModeMenuItem(int index);
    // Flips between master and slave (also Alt+Backspace).
    void ToggleMasterSlave();
    // The DUP command: reads CommandLine.
    void SetDuplexFromCommand();

    // ---- The menu as the window shows it ----
    static const char* ItemCaption(int index); // 0 = the title "Mo&de"
    bool ItemChecked(int index) const;
    bool ItemVisible(int index) const;
    // The bring-up shows "&Full Duplex" for the plug-in card types; the
    // configuration panel's dual input/output switch hides it.
    void SetItemVisible(int index, bool visible);

    // ---- The main window's timers ----
    // Timer1, slave capture: its interval, 0 = does not fire.
    int Timer1Interval() const { return timer1Interval_; }
    // Timer2, full-duplex remote control.
    bool Timer2Enabled() const { return timer2Enabled_; }
    int Timer2Interval() const { return timer2Interval_; }
    bool Timer2Fires() const { return timer2Enabled_ && timer2Interval_ > 0; }
    // Timer3, external merge (interval kTimer3MergeMs); kept in the show
    // memory because the send routine gives way while it is enabled.
    bool Timer3Enabled() const;
    // The crossfade engine's switch to the form-timer engine turns a merge
    // that ran in the engine step back over to Timer3.
    void SetTimer3Enabled(bool enabled);

    // The window mirrors the menu marks; the console's pulse reads the timers.
    std::function<void()> onMenuView;

private:
    void setChecked(int index, bool checked);
    void setMenuFlag(std::array<bool, 9>& flags, int index, bool value);
    // Toggles an item's mark and returns the new state.
    bool toggleChecked(int index);
    void setTimer1Interval(int ms);
    void setTimer2(bool enabled, int intervalMs);
    // Leaving full duplex: the input it merged into the output goes.
    void dropRemoteInput();

    ShowMemory& mem_;
    Output& output_;
    StatusPanels& status_;
    InputDesk& desk_;
    InputServices& services_;

    std::array<bool, 9> checked_{};
    std::array<bool, 9> visible_{};
    int timer1Interval_ = 0;
    bool timer2Enabled_ = true;
    int timer2Interval_ = 0;
};

} // namespace stagora
