#pragma once
// The synchronisation types: which source of time or position the console
// follows (SyncType, 0..24, plus 100 to run the internal clock beside it),
// how a type is put into effect (the show clock timer, the media position
// timer, the MIDI programs, the count-down menu), the SYN command, the
// "Sync" button that suspends and resumes, the status bar's panel clicks, and
// the one rule by which a time or position code fires a cue.

#include "dmx/engine/Controls.h"

#include <functional>
#include <optional>
#include <string>

namespace stagora {

struct ShowMemory;
class Output;
class StatusPanels;

// The devices and clocks a type starts. Each does nothing until the part
// that owns it is built (the MIDI input programs, the MIDI output device, the
// sun clock).
class SyncDevices {
public:
    virtual ~SyncDevices() = default;
    // Ends every MIDI helper the type in force does not read from.
    virtual void CloseMidiMonitors() {}
    virtual void StartMidiProgram() {}
    // Starts the helper the type reads from again only if it has ended.
    virtual void StartEndedMidiProgram() {}
    virtual void SelectMidiOutDevice() {}
    // Lets the device chosen for type 10 go.
    virtual void CloseMidiOut() {}
    virtual void ComputeSunTimes() {}
};

// The console's work this part calls; an unset one is skipped.
struct SyncHooks {
    // Item 8 "&CountDown and Crossfade counter" of the Special menu.
    std::function<bool()> CountDownMenuVisible;
    std::function<void(bool)> SetCountDownMenuVisible;
    std::function<void()> ShowCueStatus;
    std::function<void()> EscapeAll;
    // The next-cue list's entry e (cue e + 1), chosen as a user's choice is.
    std::function<void(int)> SelectNextCueEntry;
    // Before the next-cue list is chosen: what the hand crossfader put on
    // stage goes to Preset A, as before a GO.
    std::function<void()> StepFromStageOnPresetA;
    // The fader screen's GO.
    std::function<void()> crossfade;
    // Preset A as the cue of SyncPosition, while a position is followed.
    std::function<void()> RecordPositionWhileFollowing;
    std::function<void()> ShowAboutWindow;
};

// The fader screen's controls this part switches.
struct SyncControls {
    TimerControl& Timer4;    // show clock, 300 ms
    TimerControl& Timer9;    // media position, 18 ms; an interval above 0 means a position is followed
    LabelControl& Command10; // the "Sync" button: light grey, or red while suspended
};

inline constexpr int kShowClockIntervalMs = 300;
// What the show clock writes while it follows the time (the time follows).
inline constexpr const char* kInternalClockStatus = "Sync. with Internal Clock: ";
inline constexpr int kMediaPositionIntervalMs = 18;

class SyncModes {
public:
    SyncModes(ShowMemory& mem, Output& output, StatusPanels& status, SyncControls controls, int brandType);
    SyncModes(const SyncModes&) = delete;
    SyncModes& operator=(const SyncModes&) = delete;

    // The list of the types, one a line (carriage returns), for the
    // configuration panel and the recording panel's question.
    std::string SyncModeList() const;
    // Whether the list names the type (with or without the 100 of the clock beside it).
    bool SyncTypeListed(int type) const;
    // Puts SyncType into effect: stops both timers, then starts what the type needs.
    void ApplySyncMode();
    // Each activation of the fader screen or of the main window. A type not
    // yet in effect is applied; the one in effect only gets back what has
    // ended since (its MIDI helper), so that coming back from any window
    // neither stops the timers a fade or the player holds, nor clears the
    // count-down, nor asks for the MIDI Out device again.
    void ReapplySyncMode();
    // SYN: "Sync " and the type, read from the sixth character of CommandLine.
    void RunSyncCommand();
    // The type that follows the media kind the player has open.
    void SelectSyncTypeForMedia();
    // The "Sync" button: suspends the type, or gives the kept one back.
    void SyncButtonClick();
    // A click on panel n (from 1) of the fader screen's status bar.
    void StatusBarPanelClick(int panel);
    // The code reached by a trigger fires the cue it names or has passed
    // (usePriority: the synchronisation priority applies); true when a cue fired.
    bool MatchCueToCode(double code, bool usePriority);
    // Cue i becomes the next cue and GO starts it.
    void FireSyncCue(int i);

    // The MIDI helpers the type in force does not read from close (the
    // configuration panel and an opened show ask for it before a new type
    // is applied).
    void CloseMidiMonitors();
    // Whether synchronisation is suspended (the button is red).
    bool suspended() const;
    void setDevices(SyncDevices* devices);

    SyncHooks hooks;

private:
    SyncDevices& devices();
    void startTimer4();

    ShowMemory& mem_;
    Output& output_;
    StatusPanels& status_;
    SyncControls controls_;
    int brandType_;
    SyncDevices none_;
    SyncDevices* devices_ = &none_;
    // The type the last application put into effect; none before the first.
    std::optional<int> applied_;
};

} // namespace stagora
