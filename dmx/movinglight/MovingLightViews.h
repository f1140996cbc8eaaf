#pragma once
// The windows the toolbar's fixture selector and the Moving Light Window
// drive: the Moving Light Window (Vozad), the fixture selection window
// (scann20), the Frames window, the List View window, the colour picker,
// the movement macro window, Channel Options and the fader screen's focus.
// Each method does nothing until the window that serves it overrides it.

namespace stagora {

class MovingLightViews {
public:
    virtual ~MovingLightViews() = default;

    // ---- Moving Light Window ----
    // Removes the rows of the fixture CurrentFixture still names.
    virtual void Deattivazione() {}
    // Loads the rows of the fixture CurrentFixture names.
    virtual void Attivazione() {}
    virtual void DoColor() {}
    virtual void UntickAllSelectedScanners() {}
    // Shown in its normal state at this place and size (twips).
    virtual void ShowMovingLightWindow(long /*left*/, long /*top*/, long /*width*/, long /*height*/) {}
    virtual void HideMovingLightWindow() {}

    // ---- Other windows ----
    virtual void UnloadSelectionWindow() {}
    // The selection window in its normal state, kept on top of all windows.
    virtual void ShowSelectionWindowOnTop() {}
    virtual void HideSelectionWindow() {}
    virtual void UnloadFramesWindow() {}
    virtual void HideListViewWindow() {}
    virtual void FocusFaderScreen() {}
    // The colour picker ("Color Selection") in its normal state, or hidden.
    virtual void ShowColourPicker() {}
    virtual void HideColourPicker() {}
    // The List View window on the colour-filter library, or on the
    // Immediate Window of the fixture shown.
    virtual void ShowFilterLibrary() {}
    virtual void ShowImmediateWindow() {}
    // The personality shown in the Immediate Window, saved if the user wants.
    virtual void AskSavePersonalityFile() {}
    // The movement macro window in its normal state.
    virtual void ShowMacroWindow() {}
    // Channel Options on EditChannel(0): closed first when open, then opened
    // in its normal state.
    virtual void ReopenChannelOptions() {}
    // The fixture copy wizard in "copy a fixture" mode, above all windows.
    virtual void ShowCopyWizard() {}
    // The Frames window, loaded first when it is not.
    virtual void ShowFramesWindow() {}
};

} // namespace stagora
