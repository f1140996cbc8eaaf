#pragma once
// The windows the toolbar's fixture selector drives: the Moving Light Window
// (Vozad), the fixture selection window (scann20), the Frames window, the List
// View window and the fader screen's focus. Each method does nothing until the
// window that serves it overrides it.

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

    // ---- Other windows ----
    virtual void UnloadSelectionWindow() {}
    // The selection window in its normal state, kept on top of all windows.
    virtual void ShowSelectionWindowOnTop() {}
    virtual void UnloadFramesWindow() {}
    virtual void HideListViewWindow() {}
    virtual void FocusFaderScreen() {}
};

} // namespace stagora
