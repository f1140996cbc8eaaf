#pragma once
// Operations on the cue store that windows, commands and the engine share:
// finding cues by number, deleting and renumbering, the fader screen's two
// cue lists (Preset A = the cue on stage, next cue = what GO plays), the cue
// status lines and loading a cue into a preset.

#include "dmx/engine/Ports.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stagora {

struct ShowMemory;
class StatusPanels;
class ConsoleViews;

// Minus the index of the first cue numbered x; else the index of the last
// cue numbered below x; position is left alone when no cue is at or below x.
void FindCuePosition(const ShowMemory& mem, double x, int& position);
// Index of the last cue numbered exactly x, 0 when none.
int FindCueExact(const ShowMemory& mem, double x);
// Index of the cue numbered exactly x (the first of equal ones), 0 when none.
int CueIndexOfNumber(const ShowMemory& mem, double x);
// The one way a cue enters the sorted store: the index where the cue
// numbered x is to be written. An existing cue keeps its index and its data
// until the caller overwrites them; otherwise every later cue moves up one
// index (CurrentCue follows its cue) and the new slot starts empty (follow-on -1), CueCount + 1. 0 when
// a new cue finds no room: callers test the fill first.
int InsertCueSlot(ShowMemory& mem, double x);

// A cue text beginning "NOLIGHT" (blanks trimmed, any case) marks a cue that changes no level.
bool IsNoLightText(const std::string& text);
// The same mark read from the first seven characters only, then trimmed:
// " NOLIGHT" is an ordinary cue here (the cue-stepping keys and buttons).
bool NoLightHead(const std::string& text);

// The one box for cues a full store could not take: the store's size, then
// what was left out (how many, and which where the box can name them).
// Without prompts (no one to show a box to) the same words go to stderr.
void ShowCuesLeftOut(Prompts* prompts, int storeSize, const std::string& leftOut);

// A cue number typed or sent in a command, as the show file will hold it:
// rounded to the 15 significant digits the writer writes, so that it names
// the cue it is read back as (14.999999999999999 is cue 15, 0.1 + 0.2 is
// cue 0.3). Nothing when the text is not one number.
std::optional<double> TypedCueNumber(std::string_view text);
// A number a cue may take: within -1e16 to 1e16, and not 0.
bool RecordableCueNumber(double n);
// A number RenumberCue gives a cue: within -1e15 to 1e15, and not 0.
bool RenumberableCueNumber(double n);

// "Auto Seq.": the entry the list of the preset off stage takes, the cue
// after the one on stage (entry onStage); after the last cue the first when
// the show restarts and that list names a cue (offStage 0 or above); -1 when
// it stays.
int AutoSequenceEntry(const ShowMemory& mem, int onStage, int offStage);

// One line of a cue list: number, text, times, command and follow-on.
std::string CueListLine(const ShowMemory& mem, int k);

// A drop-down list of cues: entry e is cue index e + 1; -1 = no selection.
struct CueListBox {
    std::vector<std::string> lines;
    int selected = -1;
};

class CueStore {
public:
    CueStore(ShowMemory& mem, Prompts& prompts, StatusPanels& status, ConsoleViews& views);
    CueStore(const CueStore&) = delete;
    CueStore& operator=(const CueStore&) = delete;

    void AskDeleteCue(int i);
    void RemoveCue(int i);
    // After cues are stored or removed without a whole autosave: the cue
    // at index k goes into the autosave journal; a removal rewrites the
    // autosave when the journal would bring a removed cue back.
    void JournalCue(int k);
    // The cues whose levels a writer changed (JournalChangedCues).
    void JournalCues(const std::vector<int>& cues);
    void JournalCueRemoval();
    // The insertion rule; the fader screen's lists keep naming their cues.
    int InsertCueSlot(double number);
    // Moves (keep 0) or copies (other keep) cue index to the number read
    // from numberText, at its sorted place, and journals it in the autosave.
    // Callers refresh the cue lists. True when the cue was renumbered.
    // A number another cue holds replaces that cue after a question, unless
    // the caller has already asked (askToReplace false). A copy that finds
    // the store full says "Too much Cues", unless the caller counts such
    // refusals itself (storeFull given: set, and no box).
    bool RenumberCue(const std::string& numberText, int index, int keep, bool askToReplace = true,
                     bool* storeFull = nullptr);
    // The information box of a full store.
    void ShowTooMuchCues();
    // The box for a cue number no cue may take: nothing was stored.
    void ShowCueNumberOutOfRange(const std::string& numberText);
    // A time below what the field takes: the warning box, nothing stored.
    void ShowTimeWarning();
    void RenumberCues();
    void OffsetCueNumbers();
    // Refills every cue list and shows the current and the next cue in the
    // fader screen's lists and the status bar. It sends nothing: the stage
    // keeps what the operator set on it. Only a preset off stage that holds
    // what its list loaded takes the cue the list names as stored now; while
    // the hand crossfader mixes Preset B in, its list keeps naming its cue.
    void RefreshCueLists();
    // The explicit step of a road that puts the listed cues on stage (a show
    // opened, the cue on stage deleted, start-up): Preset A takes the cue its
    // list names, as a pick in that list does, and Preset B the next cue.
    void PutListedCuesOnStage();
    // Preset A alone takes the cue its list names (the cue on stage was
    // deleted and the one before it is current now).
    void PutCurrentCueOnStage();
    void ShowCueStatus();
    // The cue status as it stands, once an entry shown over it is cancelled:
    // on the stage CLR left dark only the next cue is named.
    void RestoreCueStatus();
    // Told panel 1's text from before the cue status took the panel, so that
    // a warning which still holds can be put back over it.
    std::function<void(const std::string& panelOneBefore)> KeepWarningOverCueStatus;
    // The crossfade engine's road before a GO: what the hand crossfader put
    // on stage goes to Preset A and the crossfader home.
    std::function<void()> TakeStageOnPresetA;
    // Each road that steps the cue list by hand (the cue keys, MIDI, the
    // joystick, the cue editor's row, the back command, a synchronised cue)
    // starts here, so that it loads the presets as at A, never the one on stage.
    void StepFromStageOnPresetA()
    {
        if (TakeStageOnPresetA)
            TakeStageOnPresetA();
    }
    void LoadCurrentCueToPresetA();
    void LoadPresetAListCue();
    void LoadPresetBListCue();
    void ShowNumberOutOfRange();

    // The fader screen's lists. Selecting a different entry runs the list's
    // selection handling, as a user's choice does; -1 clears the selection.
    // The next cue already selected is loaded again only after CLR emptied
    // Preset B (ReloadClearedNextCue) or when it reads otherwise now.
    void SelectPresetAEntry(int entry);
    void SelectNextCueEntry(int entry);
    // CLR left the stage dark: Preset A's list and the status bar name no
    // cue on stage, while the next-cue list keeps naming the cue GO plays
    // (its Preset B emptied).
    void StageCleared();
    // GO, or the hand crossfader, after CLR: Preset B takes the cue the
    // list names again, unless levels were set on it since. Nothing is sent:
    // the fade or the crossfader's own mix puts it on stage.
    void ReloadClearedNextCue();
    // "Auto Seq." with the hand crossfader at B: Preset B's list keeps naming
    // the cue on stage, which becomes the current cue, and Preset A's list
    // names the next cue (entry), which Preset A takes off stage. Until the
    // crossfader is back at A (StageBackOnPresetA) or a GO turns the desk
    // round again (HoldStageOnPresetA), the lists keep these roles: the
    // status bar, CLR, a refresh and GO read the next cue from Preset A's list.
    void NextCueToPresetA(int entry);
    bool NextCueOnPresetA() const { return nextCueOnPresetA_; }
    // The cue Preset B held while the hand crossfader mixed it in was removed
    // (deleted, or replaced by a renumbered cue): its levels stay on stage as
    // no cue, Preset B's list names no cue, and GO plays the cue after the
    // current one. Until Preset B takes a cue of its list again, or goes off
    // stage (its list then names that cue). Preset A's cue on stage removed
    // is the same (cueGone_).
    bool PresetBCueGone() const { return cueGone_[1]; }
    // The hand crossfader is back at A: Preset A's list names the cue on stage again.
    void StageBackOnPresetA();
    // The hand crossfader away from A (presetBOnStage: at B) is going home:
    // Preset A takes the stage as sent (the output layer) and Preset B the
    // next cue "Auto Seq." left in Preset A, each list the other's entry, so
    // that GO plays the cue the status bar names as next; without "Auto
    // Seq." at B Preset A's list names Preset B's cue, which is on stage.
    // One step under the send lock; nothing is sent or redrawn, so the
    // caller homes the crossfader before any redraw mixes the presets again.
    void HoldStageOnPresetA(bool presetBOnStage);
    // The presets the fader screen's two lists fill: Preset A from the
    // Preset A list, Preset B from the next-cue list.
    enum class Preset { A, B };
    // After the store changed: when the preset still holds what its list
    // loaded last but the cue the list names now reads otherwise (edited,
    // deleted, another cue listed), the preset takes that cue as stored now.
    // GO asks it of Preset B, its target; the hand crossfader of the preset
    // it has just taken off stage (Preset B back at A, Preset A at B, where
    // "Auto Seq." puts the next cue in it). Levels set on the preset by hand
    // stand. Nothing is sent.
    void ReloadOutdated(Preset preset);
    // The hand crossfader leaves the end where the preset is off stage: when
    // its list names a cue that changes no level and it holds what its list
    // put there, it takes the other preset's levels as they stand now (set by
    // hand since, too), so that the move changes no level, as GO on that cue
    // changes none. Nothing is sent.
    void TakeStageForNoLightCue(Preset preset);
    // The external merge has ended: Preset B, which took its levels, takes
    // the next cue again, so that GO plays the cue the list names. Nothing
    // is sent.
    void ReloadNextCue();
    const CueListBox& Combo1() const { return combo1_; }
    const CueListBox& Combo2() const { return combo2_; }

    // The movement-effect settings of the current cue go to the generator.
    void ApplyCueEffects();

private:
    std::string message(int n) const;
    // Preset B takes the levels of the cue the next-cue list names; false
    // when it names none.
    bool loadNextCueLevels();
    // What a pick in the Preset A list loads: the selected cue, unless it
    // changes no light or recording takes Preset B.
    void loadPresetAPick();
    // The cue a pick of the preset's list loads into the preset; 0 when none.
    int listedCue(Preset preset) const;
    // The preset takes cue k's levels as its list's.
    void loadListedLevels(Preset preset, int k);
    // Channel ch of cue k as the preset takes it from its list.
    std::int32_t listedLevel(Preset preset, int k, long ch) const;
    bool outdated(Preset preset) const;
    // A store that made the preset read as the cue its list names (that cue
    // recorded from it, or edited to its levels): the preset holds that cue
    // again, so it follows the cue's later edits as if the list had loaded it.
    void followStoredCue(Preset preset);
    // The preset's levels now are what its list loaded (under the send lock).
    void keepAsListed(Preset preset);
    // A preset off stage whose list names no cue holds none: what its list
    // loaded last goes; levels set on it by hand stand.
    void emptyUnlisted(Preset preset);
    // The list naming the cue GO plays next (Preset A's while the auto
    // sequence left the next cue there), and the one naming the cue on stage.
    CueListBox& nextList() { return nextCueOnPresetA_ ? combo1_ : combo2_; }
    const CueListBox& nextList() const { return nextCueOnPresetA_ ? combo1_ : combo2_; }
    CueListBox& stageList() { return nextCueOnPresetA_ ? combo2_ : combo1_; }
    // Out of the output altogether: no fade, and the hand crossfader at the
    // other preset's end.
    bool offStage(Preset preset) const;
    // No fade, and the hand crossfader away from A: Preset B is (part of) the stage.
    bool presetBMixedIn() const;
    // The entry the next-cue list names after the current cue: the cue
    // after it; after the last the first when the show restarts; -1: none.
    int followingEntry() const;
    // The cue the preset's list names is being removed: while the preset is
    // on stage its levels stay there as no cue.
    void markGone(Preset preset);
    // The status bar after a change of the store (RefreshCueLists).
    void showStatusAfterChange();
    // Status panel 2: the next cue, or that there is none.
    void showNextCueStatus();
    void cancellationNotice();
    // The new number of every cue, read by index; nothing, after the range
    // box, when one of them is no cue number or breaks the order.
    std::optional<std::vector<double>> numbersThatFit(const std::function<double(int)>& numberOf);

    ShowMemory& mem_;
    Prompts& prompts_;
    StatusPanels& status_;
    ConsoleViews& views_;
    CueListBox combo1_, combo2_;
    // CLR emptied the preset of the next cue (Preset B, or Preset A while it holds the next cue).
    bool nextCueCleared_ = false;
    bool nextCueOnPresetA_ = false;
    // Per preset (A, B): it holds, on stage, the levels of a cue removed
    // since; the status bar names them as no cue when its list names the stage.
    std::array<bool, 2> cueGone_{};
    // The levels each list last put into its preset (channels 0..count), to
    // tell them from levels set by hand since; empty when the preset holds
    // no cue of its list.
    std::vector<std::int32_t> presetAFromList_, presetBFromList_;
};

} // namespace stagora
