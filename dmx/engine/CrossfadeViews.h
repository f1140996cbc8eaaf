#pragma once
// What the playback engine needs of the console's windows. The engine keeps
// its state in the model; these calls only let the windows show it, or run
// the window-side operations the engine relies on (the idle mix, the fader
// redraws, the other windows' cue lists). Every call does nothing by
// default, so a test overrides only what it watches.

#include <array>
#include <string>
#include <vector>

namespace stagora {

// Settings of the movement generator loaded with a cue's effects.
struct MovementSettings {
    std::array<int, 19> sliders{};   // 1..18 used
    int direction = 0;               // 0 = clockwise ("CW"), other = counter-clockwise
    int type = 0;                    // entry of the generator's type list
    bool run = false;                // generator timer on
};

class ConsoleViews {
public:
    virtual ~ConsoleViews() = default;

    // ---- Fader screen ----
    virtual void manda() {}           // idle mix of Preset A and B, then a send
    virtual void livellogr() {}       // redraw the Preset A faders
    virtual void livellogrB() {}      // redraw the Preset B faders
    // Preset A faders of the page follow the output layer during a crossfade.
    virtual void ShowOutputOnPresetAFaders() {}
    // GO button caption and height (975 idle, 380 while a crossfade is under way).
    virtual void ShowGoButton(const std::string& /*caption*/, int /*height*/) {}
    // The crossfade control buttons shown (and "Auto Seq." hidden), or the reverse.
    virtual void ShowCrossfadeControls(bool /*visible*/) {}
    // Manual crossfader: enabled state, and its position 0..100 (-1 keeps it).
    virtual void ShowManualCrossfader(bool /*enabled*/, int /*position*/) {}
    // Where the manual crossfader stands, 0 (Preset A alone) .. 100 (Preset B alone).
    virtual int ManualCrossfaderPosition() const { return 0; }
    // The manual crossfader back at A (0) without a move of its own: Preset A
    // already holds the stage.
    virtual void HomeManualCrossfader() {}
    virtual void ShowGauges(int /*outGauge*/, int /*inGauge*/) {}
    // The crossfade ended, ran out or broken off: what is refused during a
    // fade is open again.
    virtual void CrossfadeEnded() {}
    virtual void CueListsChanged() {} // the two cue lists' lines or selections changed
    // A fade takes the output layer over: the recorded clips playing end
    // where they stand, so that the two never write it by turns.
    virtual void EndClips() {}
    virtual void SetMediaSyncTimer(bool /*on*/) {}   // the media synchronisation timer
    // The audio volumes follow the output levels of the last channels.
    virtual void SetAudioFromLastChannels() {}
    virtual void SetMergeTimer(bool /*on*/) {}       // the main window's external-merge timer
    virtual void SendGoControlChange() {}            // MIDI control change at GO
    // Blackout button ("Light On" red when blacked out) and the master fader and frame.
    virtual void ShowBlackout(bool /*blackedOut*/) {}
    virtual void ShowMaster() {}

    // ---- Chasers ----
    // Start/Stop button and fader-screen label of chaser n (green running, blue stopped).
    virtual void ShowChaserRunning(int /*n*/, bool /*running*/) {}
    virtual void RefreshChaserForm() {}

    // ---- Other windows ----
    virtual void HideMovingLightWindow() {}
    virtual void RefreshMovingLightWindow() {}       // its labels and pad, when visible
    virtual void ShowMovementGenerator(const MovementSettings&) {}
    virtual void RefreshGroupPanel() {}              // every group fader from its percent
    // The moving-light window's preset recall.
    virtual void PresetActivation(const std::string& /*presetText*/, int& /*number*/) {}
    // The chaser panel's, media player's and cue editor's cue lists.
    virtual void RefreshOtherCueLists() {}
    // Configuration file and autosave.
    virtual void WriteConfig() {}
    // One section ("cue", "group", "chan") appended to the autosaved show.
    virtual void AppendShowSection(int /*index*/, const std::string& /*kind*/) {}
    // Cues were removed: the autosave must not bring them back.
    virtual void JournalCueStoreChange() {}
    // A run that changes many cues: what it journals is written once, when
    // the run ends.
    virtual void BeginJournalRun() {}
    virtual void EndJournalRun() {}
    // The cancellation notice and the main caption.
    virtual void WarnAndRefreshCaption() {}
};

// Holds the journal for the life of one run of cue changes.
class JournalRun {
public:
    explicit JournalRun(ConsoleViews& views) : views_(views) { views_.BeginJournalRun(); }
    ~JournalRun() { views_.EndJournalRun(); }
    JournalRun(const JournalRun&) = delete;
    JournalRun& operator=(const JournalRun&) = delete;

private:
    ConsoleViews& views_;
};

// Every writer of cues' levels ends here with the cue indexes it changed:
// one cue appends its section, several are written once as a whole show.
inline void JournalChangedCues(ConsoleViews& views, const std::vector<int>& cues)
{
    if (cues.size() == 1) {
        views.AppendShowSection(cues.front(), "cue");
        return;
    }
    if (cues.empty())
        return;
    const JournalRun run(views);
    for (int k : cues)
        views.AppendShowSection(k, "cue");
}

// The command box of a first console instance (hand-off file): the engine
// sends it the text of each cue it plays, so both consoles play the same cue.
class FirstInstanceLink {
public:
    virtual ~FirstInstanceLink() = default;
    virtual void SendText(long window, const std::string& text) = 0;
};

} // namespace stagora
