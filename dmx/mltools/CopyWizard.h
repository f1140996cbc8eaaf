#pragma once
// The fixture copy wizard (Howto) as a model: a small guide that writes the
// ticked parameters of the fixture shown in the Moving Light Window, at
// their Preset A levels, into the cue selected in the Preset B list: into
// the fixture's own channels ("&No"), or into the like-labelled channels of
// every selected fixture (">>" after "&Yes"). The window mirrors it.

#include "dmx/engine/Controls.h"

#include <array>
#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class CueStore;
class Prompts;

class Howto {
public:
    // Tick boxes exist for the first 35 parameters only.
    static constexpr int kTickBoxes = 35;
    static constexpr long kWidth = 5415, kHeight = 3285;

    Howto(ShowMemory& mem, Prompts& prompts, CueStore& cues, std::string brandTitle);
    Howto(const Howto&) = delete;
    Howto& operator=(const Howto&) = delete;

    std::string Caption() const { return brandTitle_ + " How To window"; }

    // Load (screenWidth in twips): at the screen's top right, at step 1.
    void Load(long screenWidth);
    bool Loaded() const { return loaded_; }
    // Unload: the wizard is no longer active.
    void Unload();
    // ">>" (also Enter and Escape).
    void CopyWizardNext();
    // Answer button 1..4.
    void CopyWizardAnswer(int index);

    std::array<ControlLook, 5> Command1; // 1..4
    ControlLook Label1;
    bool label1Bold = false;
    std::string lbl;
    long CopyWizardStep = 1;
    long Top = 0, Left = 0;

    // The Moving Light Window's tick box of parameter k, null when it has none.
    std::function<ToggleControl*(int k)> TickBox;
    // The Moving Light Selection Window shown at the top, on top: gives its
    // bottom edge (twips); and unloaded.
    std::function<long()> ShowSelectionWindow;
    std::function<void()> UnloadSelectionWindow;
    // The window goes (its unload follows), and any other change.
    std::function<void()> CloseWindow, onView;

private:
    bool ticked(int k) const;
    // The cue selected in the Preset B list when valid, after a Yes; else 0.
    int confirmedCue();
    void copyIntoFixture(int cue);
    void copyIntoSelected(int cue);
    void finish();
    void view()
    {
        if (onView)
            onView();
    }

    ShowMemory& mem_;
    Prompts& prompts_;
    CueStore& cues_;
    std::string brandTitle_;
    bool loaded_ = false;
};

} // namespace stagora
