#pragma once
// What the lighting plan asks of the console's other windows: the shared
// channel selection, the spot library's icon lookup, the Channel Options
// window, the fixture selection window and the level wheel. Each call does
// nothing until the console gives it a window that serves it.

namespace stagora {

class PlanNeighbours {
public:
    virtual ~PlanNeighbours() = default;

    // ---- The shared channel selection ----
    virtual void AddRangeToSelection() {}
    virtual void RemoveFromSelection() {}
    virtual void SwapRangeEnds() {}
    virtual void ShowSelection() {}
    virtual void EscapeAll() {}

    // ---- Channels ----
    // Fills ChannelIcons of EditChannel[0].
    virtual void LookUpChannelIcon() {}
    // Channel Options for EditChannel[0]: unloaded when shown, loaded with
    // the channel, shown in its normal state and kept on top.
    virtual void ShowChannelOptions() {}

    // ---- Moving-light tools ----
    // The fixture selection window's list and group labels anew.
    virtual void RefreshSelectionWindow() {}
    // Its "&Unselect All" button.
    virtual void UnselectAllFixtures() {}
    // The level wheel, shown in its normal state and kept on top; with its
    // "M.L. Window" button shown when a fixture was clicked.
    virtual void ShowLevelWheel(bool movingLightButton) { (void)movingLightButton; }
    virtual void HideLevelWheel() {}

    // ---- Settings ----
    virtual void WriteConfig() {}
};

} // namespace stagora
