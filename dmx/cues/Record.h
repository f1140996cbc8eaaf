#pragma once
// The recording panel "Recording Panel" as a model: it stores one cue from
// Preset A or Preset B with its number, description, times, follow-on wait,
// action command and, from Preset A, the fixture selection and movement
// settings. Its fields keep each other consistent as they are edited (the
// number loads a stored cue, the out time follows the in time, ...), and a
// small CD test player composes "Play CDAudio" commands. Re-recording a
// position or all-parameter preset can carry the change into every cue built
// on it. The model outlives its window; each opening loads it afresh.

#include "dmx/engine/Controls.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

namespace mci {
class Mci;
}

struct ShowMemory;
class Clock;
class CommandRunner;
class ConsoleViews;
class CueStore;
class Prompts;

// The movement macro window's settings as a recording reads them.
struct MovementMacroSettings {
    int type = 0;                  // list index: 0 "No Macro", 1 "Ellipse", 2 "Ellipse 2"
    std::array<int, 5> sliders{};  // sliders 1..5, 0..127
    int direction = 0;             // 0 clockwise, 1 counter-clockwise
};

// What the panel asks of other windows; an unset hook is skipped.
struct RecordHooks {
    // The fixture selection window shown (normal state), and its "Select
    // Active on &A": exactly the fixtures whose dimmer is up in Preset A.
    std::function<void()> ShowSelectionWindow;
    std::function<void()> SelectActiveOnPresetA;
    // The movement macro window's settings; empty when it is not open ("No Macro").
    std::function<std::optional<MovementMacroSettings>()> MovementMacro;
    // The moving light window's preset list (aggiornacombo).
    std::function<void()> RefreshLightPresets;
    // The clipboard's text.
    std::function<void(const std::string&)> SetClipboardText;
    std::function<std::string()> ClipboardText;
    // The window closes (its close runs Unload).
    std::function<void()> Close;
    // The captions of the option list "Multimedia options to activate with this Cue".
    std::function<std::vector<std::string>()> OptionRows;
    // The window shows the fields again (a field was set from another window).
    std::function<void()> Refresh;
};

class Record {
public:
    static constexpr const char* kCaption = "Recording Panel";
    static constexpr int kWidthTwips = 9975, kHeightTwips = 6345;
    static constexpr long kCommandHeight = 315, kCommandTallHeight = 1000;
    static constexpr double kTimeCap = 32767;

    Record(ShowMemory& mem, CueStore& cues, Prompts& prompts, ConsoleViews& views, CommandRunner& runner,
           mci::Mci& mci, Clock& clock);
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    RecordHooks hooks;

    // ---- Fields (the window mirrors them and forwards edits to them) ----
    TextControl Text4;            // cue number
    TextControl Text1;            // description
    TextControl TimeIn, TimeOut;  // in and out time
    ToggleControl Check1;         // "&FollowOn for next Cue"
    TextControl Text3;            // follow-on wait
    ControlLook Label7, Command14, Command15; // its label and step buttons
    TextControl Text6;            // action command (its height toggles 315/1000)
    ToggleControl Check2;         // "Don't send Light Output   (Only MCI Command)"
    ListControl Combo1;           // recorded cues, cue k in row k-1
    LabelControl Label6, Label13;
    std::array<ListControl, 4> Combo3; // 1..3: hour, minute, second choosers
    ControlLook Label15;               // their label
    // CD test player
    ControlLook Frame1;
    TextControl Text2, Text5;    // From and To track
    LabelControl infotracks, Label12;
    ControlLook Command5, Command6, Command7; // "&From Now", "&To Now", "&Stop"
    TimerControl Timer1;         // the position display, 10 ms
    // The option list: a click on a row composes the command (its onClick).
    ListControl combo2;
    long PanelHeight = kHeightTwips; // the CD option makes the panel taller

    // Kept for the run of the program (twips); NowPositionTaken is -1 once a
    // "Now" button took a position since the panel was loaded.
    double RecordPanelTop = 0, RecordPanelLeft = 0;
    int NowPositionTaken = 0;

    // ---- Lifecycle ----
    // RecordingPanelLoad: every field afresh, the list of recorded cues, and
    // the cue the target preset's list shows.
    void Load();
    // Where the window is placed when it shows.
    void Activate();
    // The window closes (OK, "E&xit" or its close box) at this place.
    void Unload(double topTwips, double leftTwips);
    void Exit();
    bool loaded() const { return loaded_; }

    // ---- "&OK": true when the cue was stored ----
    bool RecordCue();

    // ---- The cue number as the operator types it ----
    // A keystroke loads nothing: "1" on the way to 16 must not replace what
    // was typed with cue 1's fields. NumberDone (the field left, OK) loads
    // the stored cue the number names into the fields the operator has not
    // set since the panel opened; those keep what was typed. A number set
    // from code (list, steps, clock choosers) loads at once, the same way.
    void NumberTyped(const std::string& text);
    void NumberDone();
    // The cue store changed under the open panel (a show opened or cleared,
    // a cue stored, deleted or renumbered elsewhere): the list of recorded
    // cues and the last cue's number are the store's, and the fields the
    // operator has not set show the cue the number names now, as OK stores
    // them; without such a cue they are those of a new cue. What the
    // operator typed stays.
    void CueStoreChanged();
    // The command field set from another window (the presentation editor).
    void SetCommandText(const std::string& text);

    // ---- Buttons and clicks ----
    enum class Step { NumberUp, NumberDown, InUp, InDown, OutUp, OutDown, WaitUp, WaitDown,
                      FromUp, FromDown, ToUpper, ToLower };
    void StepClick(Step button);
    // A chooser (1..3) took an entry.
    void TimeOfDayClick(int chooser);
    // Shows the time-of-day choosers with their lists ("Internal Clock Triggered").
    void ShowTimeOfDayChoosers();
    // The text chooser i shows.
    std::string ChooserText(int i) const;
    // A click on row `row` of the option list, also on the row already chosen.
    void OptionListClick(int row);
    // A press on the command field: left button taller, right button back.
    void CommandFieldMouseDown(bool leftButton);
    void TestCommand();  // "&Test MCI Command"
    void CopyCommand();  // "&Copy"
    void PasteCommand(); // "&Paste"
    // CD test player
    void FromNowClick();
    void ToNowClick();
    void TestClick();
    void StopClick();
    void Timer1Tick();
    void ResetNowCaptions();

private:
    void wire();
    void numberChanged();
    // storeChanged: the same number read again in a store that changed, so
    // the fields a cue had filled take a new cue's when it is gone.
    void loadNumber(bool storeChanged = false);
    void fillCueList();
    // The cue number field read whole; empty when it holds more than a number.
    std::optional<double> typedNumber() const;
    void timeChanged(TextControl& field, bool follow);
    void waitChanged();
    void followOnClick();
    void noLightClick();
    void fromTrackChanged();
    void toTrackChanged();
    void composeCdCommand();
    void showFollowOn(bool shown);
    void send(const std::string& command, std::string* reply = nullptr);
    void close();
    std::string message(int n) const;

    // The preset checks of the description; false ends the recording.
    // recalibrate is set to the matching preset's cue when its change is to run.
    bool askPresetQuestions(const std::string& text, int& recalibrate, bool& allParameters);
    bool askPresetQuestion(int k, const std::string& kind);
    enum class PresetChange { Stop, Skip, Go };
    PresetChange confirmPresetChange(bool allParameters);
    void store(int k, double number);
    // The end of every store and of the full-store refusal.
    void finish();

    ShowMemory& mem_;
    CueStore& cues_;
    Prompts& prompts_;
    ConsoleViews& views_;
    CommandRunner& runner_;
    mci::Mci& mci_;
    Clock& clock_;
    bool loaded_ = false;
    bool numberTyping_ = false, numberEdited_ = false;
    // A cue loaded by its number shows in the fields the operator left: a
    // number naming no cue empties its description and command again.
    bool fieldsFromCue_ = false, loadingCue_ = false;
    // The fields the operator set since the panel opened; a cue's loading
    // leaves them as they are.
    struct EditedFields {
        bool description = false, command = false, timeIn = false, timeOut = false, followOn = false;
    } edited_;
};

} // namespace stagora
