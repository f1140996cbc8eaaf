#pragma once
// What reading and opening a show ask of the rest of the console. The show
// file code never calls a window: it calls ShowWindows, whose methods all do
// nothing by default, so the model runs (and is tested) without windows and
// each window's owner overrides the methods it serves.

#include "dmx/engine/Ports.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/showfile/ShowFileFormat.h"

namespace stagora {

class ShowWindows {
public:
    virtual ~ShowWindows() = default;

    // Hourglass while a file is read, arrow afterwards.
    virtual void SetWaitCursor(bool /*busy*/) {}

    // ---- Opening a show ----
    // A running crossfade reads its start and target rows, which an open clears:
    // break it off at once (no follow-on, no next cue) before the clear.
    virtual void StopCrossfade() {}
    // The hand crossfader away from A mixes the presets the open reloads:
    // the stage goes to Preset A and the crossfader home first, so the stage
    // stays as it is until a GO, wherever the crossfader stood.
    virtual void HoldStageOnPresetA() {}
    virtual void HideMovingLightWindow() {}   // Vozad
    virtual void RefreshMainCaption() {}
    virtual void RepaintFaderScreen() {}
    virtual void ClearPlanPicture() {}        // the plan window's picture box
    virtual void RefreshCueLists() {}
    // A show read into the store: its listed cues go on stage (with no cue
    // current, its first cue waits in Preset B for GO).
    virtual void PutListedCuesOnStage() {}
    virtual void CloseMidiMonitors() {}
    virtual void ApplySyncMode() {}
    virtual void RefreshFixtureList() {}      // fixture objects and the toolbar's selector
    virtual void RefreshChaserCueList() {}
    virtual void RefreshGroupPanel() {}
    virtual void RefreshChaserPanel() {}
    virtual void ShowCueStatus() {}
    // The channel texts over the Preset B faders, when the fader screen shows them.
    virtual void RedrawPresetBLabels() {}
    virtual void HideFaderScreenNote() {}     // the fader screen's Label5
    virtual void WriteStatusReport() {}
    // File New with the chasers erased: the chaser panel closes.
    virtual void UnloadChaserPanel() {}
    // FIL with automatic start: select the first cue of the next-cue list and GO.
    virtual void StartFirstCue() {}

    // ---- Read from a show file ----
    // The main window's Mode menu: item 1 "&Master", item 3 "&Full Duplex".
    virtual void ApplyModeMenuItem(int /*item*/) {}
};

// The ports every show-file operation may use. A null port is skipped:
// no prompt, no status text, no window refresh; without a clock the banner
// date and the count-down "now" are the zero date.
struct ShowFileServices {
    ShowFileEdition edition;
    const Clock* clock = nullptr;
    Prompts* prompts = nullptr;
    StatusPanels* status = nullptr;
    ShowWindows* windows = nullptr;
};

} // namespace stagora
