#pragma once
// The group panel ("Group panel (SubMasters)") as a model: the level
// buttons over the 48 group faders (toggle, flash, timed fade, radio), the
// group-number labels (selection, page, drag, name hint), the vertical name
// labels, the option boxes, the height toggle, the MIDI snapshot of the
// first eight faders and the restore of a group's movement macro. The
// fader screen's group buttons press the same level buttons, and the GRO
// command moves the same faders.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/Controls.h"
#include "dmx/engine/GroupCommand.h"
#include "dmx/engine/Ports.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace stagora {

struct ShowMemory;
class ConsoleViews;
class GroupStore;

class gruppi final : public GroupPanel {
public:
    using Button = FaderDesk::Button;

    gruppi(ShowMemory& mem, GroupStore& store, FaderDesk& desk, Clock& clock, CommandRunner& runner,
           ConsoleViews& views);
    gruppi(const gruppi&) = delete;
    gruppi& operator=(const gruppi&) = delete;

    // ---- The faders as the GRO command, the keys and DMX input drive them ----
    int FaderValue(int g) override;
    void SetFaderValue(int g, int value) override;
    void ClearGroup(int g) override;
    void BlackoutGroups() override;
    bool RadioMode() override { return GroupRadioMode == 1; }
    void SetFadeTime(int seconds) override { GroupFadeTime = seconds; }
    // A timed fade of group g; the command that asked for it holds until it ends.
    void TimedFade(int g) override;

    // ---- Load and unload of the panel's window ----
    // mainWindowHeight: twips. Places the panel, shows the boxes' values,
    // makes the vertical labels and puts the faders where the percentages say.
    void Load(long mainWindowHeight);
    // Remembers the place (twips); radio and topmost show unticked next time.
    void Unload(long top, long left);
    bool loaded() const { return loaded_; }

    // ---- Level buttons ----
    // shift: any of Shift, Ctrl or Alt held.
    void GroupButtonPress(int g, Button button, bool shift);
    void GroupButtonRelease(int g, Button button);
    // The fade timer: steps of the timed fades that are due.
    void Tick();
    bool Fading(int g) const { return g >= 1 && g <= 48 && fades_[std::size_t(g)].id != 0; }
    bool AnyFading() const
    {
        return std::any_of(fades_.begin() + 1, fades_.end(), [](const Fade& f) { return f.id != 0; });
    }

    // ---- Group-number labels ----
    // Selects the group's channels (right: instead of the selection); true: a drag of the group begins.
    bool GroupNumberPress(int g, Button button);
    void GroupNameHint(int g);
    void DrawVerticalLabelsGR();

    // ---- Buttons ----
    void LabelsClick();   // "Labels": the panel's height
    void MidiSnapshot();  // "Midi Snapshot": faders 1-8 to MIDI output
    // The group's stored movement macro into the movement generator.
    void MacroGrActivate(int g);

    ToggleControl Check1;              // "Ra&dio"
    ToggleControl Check2;              // "&Insert Groups values recording a cue"
    ToggleControl Check3;              // "Always On &Top"
    ToggleControl Check4;              // "&LTP"
    ControlLook Command7;              // "Midi Snapshot", shown for MIDI sync type 24
    std::array<LabelControl, 49> Label1; // vertical group names, made at the first load
    LabelControl Label5;               // the name hint under a number label
    int hintGroup = 0;
    long Height = 4605;                // twips
    long Top = 0, Left = 0;            // where the panel stands after its load (twips)

    int GroupRadioMode = 0;
    int GroupFadeTime = 0;             // seconds of a full timed fade
    // Where the panel was last closed; empty until then (0 is a place the
    // operator can put it: the top or left edge of the screen).
    std::optional<long> GroupPanelTop, GroupPanelLeft;

    // ---- Other windows ----
    std::function<void(bool)> SetTopmost; // the panel above all windows, or back
    std::function<void()> EscapeAll;      // the shared cancel of the selection
    std::function<void()> onView;         // the window mirrors Height, Top, Left

private:
    struct Fade {
        long id = 0;        // 0: none
        bool up = false;
        int step = 10;      // fader units per step
        double seconds = 1; // of a full fade
        double start = 0;   // monotonic
        double last = 0;    // when the latest step ran
        int n = 0;          // steps done
    };
    void startFade(int g);
    void wireChecks();

    ShowMemory& mem_;
    GroupStore& store_;
    FaderDesk& desk_;
    Clock& clock_;
    CommandRunner& runner_;
    ConsoleViews& views_;
    std::array<Fade, 49> fades_{};
    long nextFadeId_ = 1;
    bool loaded_ = false;
    bool labelsMade_ = false;
};

} // namespace stagora
