#pragma once
// The MIDI inbox: the fader screen's hidden box "Midi - In " into which the
// MIDI helper programs write what they receive. Each text set on it is
// handled at once: under type 2 a time code (and under type 9 the
// presentation player's code) is matched against the cue numbers; under the
// other types the text is a packed short message (status + 256 x data 1 +
// 65536 x data 2) that the type maps onto Preset A levels, GO and back,
// chasers, groups, the grand master or a cue to fire.

#include <functional>
#include <optional>
#include <string>

namespace stagora {

struct ShowMemory;
class InputDesk;
class PlaybackActions;
class StatusPanels;

// The window class and caption of the inbox; the helpers send only to a
// window of this class.
inline constexpr const char* kMidiInboxClass = "MidiInBox";
inline constexpr const char* kMidiInboxTitle = "Midi - In ";

// The console's work the inbox calls beyond the desk and the playback
// actions; an unset one is a step skipped.
struct MidiInboxHooks {
    // Before a cue step: what the hand crossfader put on stage goes to Preset A.
    std::function<void()> StepFromStageOnPresetA;
    std::function<void()> ToggleGroupFader;         // group CurrentGroup between 0 and full
    std::function<void()> LoadCurrentCueToPresetA;
    std::function<void(int)> SelectPresetAEntry;    // Preset A cue list entry e (cue e + 1)
    std::function<void(int)> SelectNextCueEntry;    // next-cue list entry e (cue e + 1)
    std::function<bool(double, bool)> MatchCueToCode;
};

class MidiInbox {
public:
    MidiInbox(ShowMemory& mem, StatusPanels& status, InputDesk& desk, PlaybackActions& actions);
    MidiInbox(const MidiInbox&) = delete;
    MidiInbox& operator=(const MidiInbox&) = delete;

    // The box's text was set (its change event).
    void SetText(const std::string& text);
    // The text set by a window of this class: a MIDI helper's text is taken
    // only from the helper the type in force reads from, so that a helper
    // still closing never fires a cue or sets a level. False when dropped.
    bool SetTextFrom(const std::string& text, const std::string& senderClass);
    const std::string& Text() const { return text_; }

    void MidiInboxChanged();
    void FilterMidiStatus();
    void HandleMidiMessage();
    // One cue back: the current cue on Preset A, the one after it next.
    void StepBackOneCue();
    void TriggerByTimeCode(const std::string& text);
    void TriggerByVideoCode(const std::string& text);

    // The last packed message.
    long MidiStatus = 0, MidiData1 = 0, MidiData2 = 0;

    MidiInboxHooks hooks;

private:
    void runCommandNumber(long n);
    void triggerByCode(const std::string& text, const char* source);
    void setPresetA(long channel, long level, bool redraw);
    void faderController(long c, long v);

    ShowMemory& mem_;
    StatusPanels& status_;
    InputDesk& desk_;
    PlaybackActions& actions_;
    std::string text_ = kMidiInboxTitle;
    // The last code matched; none before the first, so that code 0 fires too.
    std::optional<double> lastCode_;
};

} // namespace stagora
