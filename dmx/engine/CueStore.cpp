#include "dmx/engine/CueStore.h"

#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace stagora {

void FindCuePosition(const ShowMemory& mem, double x, int& position)
{
    const int count = mem.CueCount;
    for (int i = 1; i <= count; ++i) {
        const double n = mem.CueNumbers[i];
        if (x == n) {
            position = -i;
            return;
        }
        if (x > n)
            position = i;
        else
            return;
    }
}

int FindCueExact(const ShowMemory& mem, double x)
{
    int result = 0;
    for (int i = 1; i <= mem.CueCount; ++i)
        if (mem.CueNumbers[i] == x)
            result = i;
    return result;
}

int CueIndexOfNumber(const ShowMemory& mem, double x)
{
    int position = 0;
    FindCuePosition(mem, x, position);
    return position < 0 ? -position : 0;
}

int InsertCueSlot(ShowMemory& mem, double x)
{
    int position = 0;
    FindCuePosition(mem, x, position);
    if (position < 0)
        return -position;
    if (mem.CueCount >= kMaxCueIndex)
        return 0;
    // A slot past the count may still hold a former cue: it starts empty too.
    const int k = position + 1;
    if (k > mem.CueCount) {
        mem.clearCueSlot(k);
    } else {
        mem.insertCueSlot(k);
        // The cue on stage moved up with the others: it stays the current cue.
        if (mem.CurrentCue >= k)
            ++mem.CurrentCue;
    }
    ++mem.CueCount;
    return k;
}

int AutoSequenceEntry(const ShowMemory& mem, int onStage, int offStage)
{
    if (onStage + 1 < mem.CueCount)
        return onStage + 1;
    if (onStage + 1 == mem.CueCount && mem.RestartAtLastCue == 1 && offStage >= 0)
        return 0;
    return -1;
}

std::string CueListLine(const ShowMemory& mem, int k)
{
    const std::string number = StrForm(mem.CueNumbers[k]).substr(0, 13);
    const std::string& command = mem.CueStrings(1, k);
    std::string followOn;
    if (mem.CueFollowOn[k] > -1)
        followOn = " -> F.On: " + FormatCueTime(mem.CueFollowOn[k]);
    std::string line = number + "  " + mem.CueTexts[k] + " In " + FormatCueTime(mem.CueTimes(1, k)) + " Out " +
                       FormatCueTime(mem.CueTimes(2, k));
    if (command.empty())
        return line + followOn;
    return line + "  " + command + " " + followOn;
}

bool IsNoLightText(const std::string& text) { return ToUpperAscii(TrimBlanks(text).substr(0, 7)) == "NOLIGHT"; }

bool NoLightHead(const std::string& text) { return ToUpperAscii(TrimBlanks(text.substr(0, 7))) == "NOLIGHT"; }

CueStore::CueStore(ShowMemory& mem, Prompts& prompts, StatusPanels& status, ConsoleViews& views)
    : mem_(mem), prompts_(prompts), status_(status), views_(views)
{
}

std::string CueStore::message(int n) const { return static_cast<const ShowMemory&>(mem_).Messages[n]; }

void CueStore::cancellationNotice() { views_.WarnAndRefreshCaption(); }

void CueStore::RemoveCue(int i)
{
    // An index outside the store would lower the count without removing
    // anything and so lose the last cue: such calls change nothing.
    if (i < 1 || i > mem_.CueCount)
        return;
    const StepHold hold(mem_);
    mem_.removeCueSlot(i);
    --mem_.CueCount;
    if (mem_.CurrentCue >= i)
        --mem_.CurrentCue;
    // Each list still names its cue, now one index lower; the one removed
    // none, and the levels its preset holds are no cue now.
    for (Preset preset : {Preset::A, Preset::B}) {
        CueListBox* list = preset == Preset::A ? &combo1_ : &combo2_;
        if (list->selected == i - 1) {
            markGone(preset);
            list->selected = -1;
        }
        else if (list->selected > i - 1)
            --list->selected;
    }
}

int CueStore::InsertCueSlot(double number)
{
    const int countBefore = mem_.CueCount;
    const int k = stagora::InsertCueSlot(mem_, number);
    // The cues from k on moved up one index: each list still names its cue.
    if (k >= 1 && mem_.CueCount > countBefore)
        for (CueListBox* list : {&combo1_, &combo2_})
            if (list->selected >= k - 1)
                ++list->selected;
    return k;
}

void CueStore::JournalCue(int k) { JournalChangedCues(views_, {k}); }
void CueStore::JournalCues(const std::vector<int>& cues) { JournalChangedCues(views_, cues); }

void CueStore::JournalCueRemoval() { views_.JournalCueStoreChange(); }

void CueStore::ShowTooMuchCues()
{
    prompts_.messageBox("Too much Cues", message(23), MsgButtons::Ok, MsgIcon::Information);
}

void ShowCuesLeftOut(Prompts* prompts, int storeSize, const std::string& leftOut)
{
    // Not titled "Cue memory unchanged": the cues that found room were stored.
    const std::string title = "Cue memory full";
    const std::string text = "Too much Cues: the store holds " + std::to_string(storeSize) + " Cues.\n" + leftOut;
    if (prompts)
        prompts->messageBox(text, title, MsgButtons::Ok, MsgIcon::Information);
    else
        std::fprintf(stderr, "stagora: %s: %s\n", title.c_str(), text.c_str());
}

std::optional<double> TypedCueNumber(std::string_view text)
{
    const std::optional<double> typed = WholeTextNumber(text);
    if (!typed)
        return std::nullopt;
    return RoundSignificant15(*typed);
}

bool RecordableCueNumber(double n) { return n >= -1e16 && n <= 1e16 && n != 0; }

bool RenumberableCueNumber(double n) { return n >= -1e15 && n <= 1e15 && n != 0; }

void CueStore::ShowCueNumberOutOfRange(const std::string& numberText)
{
    prompts_.messageBox("Memory No. " + numberText + " is out of range, exit without recording", message(23),
                        MsgButtons::Ok, MsgIcon::Information);
}

void CueStore::ShowTimeWarning()
{
    prompts_.messageBox(message(39) + " " + message(58) + ", " + message(23), message(28), MsgButtons::Ok,
                        MsgIcon::Warning);
}

namespace {

// Everything of one cue that a renumber carries: the whole levels row
// (channels 1-2048, whatever the console runs: a show may be wider than the
// console), text, times, follow-on, strings 1-3 and macro parameters.
struct CueCopy {
    std::vector<Integer> levels;
    std::string text;
    double timeIn = 0, timeOut = 0, followOn = -1;
    std::string strings[3];
    std::vector<Integer> macro;

    explicit CueCopy(const ShowMemory& mem, int k)
        : levels(std::size_t(kMaxChannels + 1)), text(mem.CueTexts[k].empty() ? " " : mem.CueTexts[k]),
          timeIn(mem.CueTimes(1, k)), timeOut(mem.CueTimes(2, k)), followOn(mem.CueFollowOn[k]), macro(221)
    {
        for (long ch = 1; ch <= kMaxChannels; ++ch)
            levels[std::size_t(ch)] = mem.CueLevels(ch, k);
        for (int j = 1; j <= 3; ++j)
            strings[j - 1] = mem.CueStrings(j, k);
        for (int j = 1; j <= 220; ++j)
            macro[std::size_t(j)] = mem.CueMacroParameters(j, k);
    }
    void put(ShowMemory& mem, int k, double number) const
    {
        mem.CueTexts[k] = text;
        mem.CueTimes(1, k) = timeIn;
        mem.CueTimes(2, k) = timeOut;
        mem.CueFollowOn[k] = followOn;
        mem.CueNumbers[k] = number;
        for (long ch = 1; ch <= kMaxChannels; ++ch)
            mem.CueLevels(ch, k) = levels[std::size_t(ch)];
        for (int j = 1; j <= 3; ++j)
            mem.CueStrings(j, k) = strings[j - 1];
        for (int j = 1; j <= 220; ++j)
            mem.CueMacroParameters(j, k) = macro[std::size_t(j)];
    }
};

} // namespace

bool CueStore::RenumberCue(const std::string& numberText, int index, int keep, bool askToReplace, bool* storeFull)
{
    if (index < 1 || index > mem_.CueCount)
        return false;
    // Only a text that is one number names a cue: "1O" is refused, not cue 1.
    const std::optional<double> whole = TypedCueNumber(numberText);
    const double n = whole.value_or(0);
    if (!whole || !RenumberableCueNumber(n)) {
        ShowCueNumberOutOfRange(numberText);
        return false;
    }
    // Its own number moves nothing; another cue's number replaces that cue,
    // which the operator must confirm.
    if (n == mem_.CueNumbers[index])
        return false;
    // A move to a new number in a full store adds no cue: it leaves its old
    // place first. Only a copy needs a free slot.
    bool leaveFirst = false;
    if (CueIndexOfNumber(mem_, n) > 0) {
        if (askToReplace && prompts_.messageBox("Do you really want delete Cue num. " + StrForm(n),
                                "Warnig you are going to delete an existing Cue", MsgButtons::YesNo,
                                MsgIcon::None) != MsgResult::Yes)
            return false;
    } else if (mem_.CueCount >= mem_.MaxCues) {
        if (keep != 0) {
            if (storeFull)
                *storeFull = true;
            else
                ShowTooMuchCues();
            return false;
        }
        leaveFirst = true;
    }
    // A moved current cue stays current at its new place, and Preset B's
    // list, naming the moved cue, goes on naming it there.
    const bool movesCurrent = keep == 0 && index == mem_.CurrentCue;
    const bool bNamesMoved = keep == 0 && combo2_.selected == index - 1;
    const int replaced = CueIndexOfNumber(mem_, n);
    const bool aHeldReplaced = replaced > 0 && combo1_.selected == replaced - 1;
    const bool bHeldReplaced = replaced > 0 && combo2_.selected == replaced - 1;
    const bool currentReplaced = replaced > 0 && replaced == mem_.CurrentCue;
    const auto goneBefore = cueGone_;
    const Integer chosen = mem_.CueChosen[index];
    const Integer marked = mem_.CueMarked[index];
    // The chasers' step reads the cues: held from the new slot until the old one is gone.
    StepHold hold(mem_);
    const CueCopy cue(mem_, index);
    int written;
    if (leaveFirst) {
        // The removal leaves the slot the insertion takes.
        RemoveCue(index);
        written = InsertCueSlot(n);
        cue.put(mem_, written, n);
    } else {
        const int countBefore = mem_.CueCount;
        const int target = InsertCueSlot(n);
        if (target < 1)
            return false;
        int source = index;
        // A slot opened at or below the source moved the source up with the others.
        if (mem_.CueCount > countBefore && target <= source)
            ++source;
        cue.put(mem_, target, n);
        written = target;
        if (keep == 0) {
            RemoveCue(source);
            if (source < target)
                --written;
        }
    }
    if (movesCurrent)
        mem_.CurrentCue = written;
    // The move's own removal of the old place took no cue from a preset.
    cueGone_ = goneBefore;
    // Another cue took the number of the one a preset held: that cue is
    // gone, as a deletion removes it. The current cue is the one before the
    // cue that took its number, so that GO plays that cue.
    if (currentReplaced && !movesCurrent)
        mem_.CurrentCue = written - 1;
    if (aHeldReplaced) {
        markGone(Preset::A);
        combo1_.selected = -1;
    }
    if (bNamesMoved) {
        combo2_.selected = written - 1;
    } else if (bHeldReplaced) {
        markGone(Preset::B);
        combo2_.selected = -1;
    }
    // A moved cue stays what the cue editor chose and marked, under its new
    // number; a copy is a new cue, and a number it replaced keeps its own.
    if (keep == 0) {
        mem_.CueChosen[written] = chosen;
        mem_.CueMarked[written] = marked;
    }
    hold.release();
    JournalCue(written);
    return true;
}

void CueStore::AskDeleteCue(int i)
{
    const std::string prompt = message(76) + " " + StrForm(mem_.CueNumbers[i]) + " " + mem_.CueTexts[i];
    if (prompts_.messageBox(prompt, message(99), MsgButtons::YesNo, MsgIcon::Warning) != MsgResult::Yes) {
        cancellationNotice();
        return;
    }
    const bool onStage = i == mem_.CurrentCue && mem_.StageCleared == 0;
    RemoveCue(i);
    JournalCueRemoval();
    RefreshCueLists();
    // The cue on stage is gone: the cue before it, now current, takes the
    // stage, named by the list of the preset on stage.
    if (onStage) {
        if (mem_.CurrentCue >= 1 && stageList().selected < 0) {
            stageList().selected = mem_.CurrentCue - 1;
            views_.CueListsChanged();
        }
        PutCurrentCueOnStage();
    }
    ShowCueStatus();
}

void CueStore::RenumberCues()
{
    if (prompts_.messageBox(message(137), message(75), MsgButtons::YesNo, MsgIcon::None) != MsgResult::Yes) {
        cancellationNotice();
        return;
    }
    // Cancel leaves the numbers as they are, as No does; an empty answer numbers from 1.
    const auto answer = prompts_.inputBox("Do you want to add an offset value?", "Sort all Cue numbers", "0");
    if (!answer) {
        cancellationNotice();
        return;
    }
    const double offset = LeadingNumber(*answer);
    const auto numbers = numbersThatFit([offset](int i) { return offset + i; });
    if (!numbers)
        return;
    StepHold hold(mem_);
    for (int i = 1; i <= mem_.CueCount; ++i)
        mem_.CueNumbers[i] = (*numbers)[std::size_t(i - 1)];
    hold.release();
    views_.WriteConfig();
    RefreshCueLists();
}

void CueStore::OffsetCueNumbers()
{
    const auto answer = prompts_.inputBox(
        std::string("Do you want to add an offset value?") + '\r' +
            "This function can add a value (by ex. +100, -30) to your Cues, maybe it is better to save a copy "
            "of the current file on a different name",
        "Add an offset value to all Cue numbers", "0");
    // Cancel, like an offset of 0, changes nothing.
    const double offset = answer ? LeadingNumber(*answer) : 0.0;
    if (offset == 0) {
        cancellationNotice();
        return;
    }
    const auto numbers = numbersThatFit([this, offset](int i) { return mem_.CueNumbers[i] + offset; });
    if (!numbers)
        return;
    StepHold hold(mem_);
    for (int i = 1; i <= mem_.CueCount; ++i)
        mem_.CueNumbers[i] = (*numbers)[std::size_t(i - 1)];
    hold.release();
    views_.WriteConfig();
    RefreshCueLists();
}

std::optional<std::vector<double>> CueStore::numbersThatFit(const std::function<double(int)>& numberOf)
{
    // Every cue keeps a number of its own: one out of range, 0, or one that
    // the kept precision makes equal to (or not above) the cue before it
    // would lose cues at the next save and open. Then none is changed.
    std::vector<double> numbers;
    for (int i = 1; i <= mem_.CueCount; ++i) {
        const double n = RoundSignificant15(numberOf(i));
        if (!RecordableCueNumber(n) || (!numbers.empty() && !(n > numbers.back()))) {
            ShowCueNumberOutOfRange(TrimBlanks(StrForm(n)));
            return std::nullopt;
        }
        numbers.push_back(n);
    }
    return numbers;
}

void CueStore::RefreshCueLists()
{
    views_.RefreshOtherCueLists();
    // Preset B mixed into the stage by the hand crossfader holds the cue its
    // list named: the list keeps naming it, whatever became current (a REC
    // records Preset A), so that at B the desk names the cue the crossfader
    // put there. With "Auto Seq." that cue is the current one.
    const int heldByB = presetBMixedIn() && !nextCueCleared_ ? combo2_.selected : -1;
    const bool keepB = heldByB >= 0 && heldByB < mem_.CueCount;
    if (keepB && nextCueOnPresetA_)
        mem_.CurrentCue = heldByB + 1;
    combo1_ = {};
    combo2_ = {};
    for (int k = 1; k <= mem_.CueCount; ++k) {
        const std::string line = CueListLine(mem_, k);
        combo1_.lines.push_back(line);
        combo2_.lines.push_back(line);
    }
    // The lists name the current and the next cue; they load neither. A
    // refresh follows every change of the store (an editor closed, a cue
    // renumbered or recorded), and none of those may take back what the
    // operator set on stage.
    const int current = mem_.CurrentCue;
    // After CLR the list names nothing: the stage is dark.
    if (current >= 1 && current <= mem_.CueCount && mem_.StageCleared == 0)
        stageList().selected = current - 1;
    nextList().selected = followingEntry();
    if (keepB)
        combo2_.selected = heldByB;
    // Preset B mixed in holding a cue removed since names no cue, as the
    // status bar does; GO plays the cue after the current one.
    if (cueGone_[1] && presetBMixedIn())
        combo2_.selected = -1;
    views_.CueListsChanged();
    // Off stage, a preset follows the store, so that a hand crossfade plays
    // the cue its list names as GO would; levels set on it by hand stand.
    for (Preset preset : {Preset::A, Preset::B}) {
        followStoredCue(preset);
        if (offStage(preset))
            ReloadOutdated(preset);
    }
    showStatusAfterChange();
}

int CueStore::followingEntry() const
{
    const int current = mem_.CurrentCue, count = mem_.CueCount;
    if (count < 1 || current > count)
        return -1;
    if (current < 1)
        return 0;
    if (current < count)
        return current;
    // After the last cue the show starts again where the end of a fade
    // would take it.
    return mem_.RestartAtLastCue == 1 ? 0 : -1;
}

bool CueStore::presetBMixedIn() const
{
    return mem_.CrossfadeState < 0 && views_.ManualCrossfaderPosition() > 0;
}

void CueStore::markGone(Preset preset)
{
    // Off stage, a preset follows the store; a fade holds its own levels.
    if (mem_.CrossfadeState < 0 && !offStage(preset))
        cueGone_[preset == Preset::A ? 0 : 1] = true;
}

bool CueStore::offStage(Preset preset) const
{
    // During a fade (paused too) the fade's start and target came from the
    // presets; the crossfader mixes in every preset but at the far end.
    if (mem_.CrossfadeState >= 0)
        return false;
    return views_.ManualCrossfaderPosition() == (preset == Preset::A ? 100 : 0);
}

void CueStore::showStatusAfterChange()
{
    // A fade names its cue and progress until it ends, and then the cues.
    if (mem_.CrossfadeState >= 0)
        return;
    // After CLR the dark stage is named by no cue; the next cue still is.
    if (mem_.StageCleared != 0) {
        showNextCueStatus();
        return;
    }
    ShowCueStatus();
}

void CueStore::PutListedCuesOnStage()
{
    // A show starts with Preset A's list naming the stage.
    if (nextCueOnPresetA_) {
        nextCueOnPresetA_ = false;
        RefreshCueLists();
    }
    PutCurrentCueOnStage();
    if (combo2_.selected >= 0)
        LoadPresetBListCue();
}

void CueStore::PutCurrentCueOnStage()
{
    if (nextCueOnPresetA_) {
        if (combo2_.selected >= 0)
            LoadPresetBListCue();
    } else if (combo1_.selected >= 0) {
        loadPresetAPick();
    }
}

void CueStore::SelectPresetAEntry(int entry)
{
    if (entry < -1 || entry >= int(combo1_.lines.size()) || entry == combo1_.selected)
        return;
    combo1_.selected = entry;
    views_.CueListsChanged();
    if (entry < 0)
        return;
    // Holding the next cue, Preset A's list does not name the cue on stage.
    if (!nextCueOnPresetA_)
        mem_.CurrentCue = entry + 1;
    loadPresetAPick();
}

void CueStore::loadPresetAPick()
{
    if (listedCue(Preset::A) > 0) {
        LoadPresetAListCue();
        return;
    }
    // Holding the next cue off stage ("Auto Seq." at B), Preset A takes a
    // cue that changes no level as the stage, so that the way back to A
    // changes none either.
    const int k = combo1_.selected + 1;
    if (nextCueOnPresetA_ && k >= 1 && k <= mem_.CueCount && IsNoLightText(mem_.CueTexts[k]) &&
        mem_.NoLightCrossfade == 0 && mem_.RecordTarget == -1) {
        loadListedLevels(Preset::A, k);
        views_.livellogr();
    }
}

int CueStore::listedCue(Preset preset) const
{
    const int k = (preset == Preset::A ? combo1_ : combo2_).selected + 1;
    if (k < 1 || k > mem_.CueCount)
        return 0;
    if (preset == Preset::A &&
        (IsNoLightText(mem_.CueTexts[k]) || mem_.NoLightCrossfade != 0 || mem_.RecordTarget != -1))
        return 0;
    return k;
}

void CueStore::SelectNextCueEntry(int entry)
{
    if (entry >= 0 && entry == combo2_.selected) {
        ReloadClearedNextCue();
        // Named by a refresh, never loaded: the pick or command that names
        // it now loads it.
        if (outdated(Preset::B))
            LoadPresetBListCue();
        return;
    }
    if (entry < -1 || entry >= int(combo2_.lines.size()) || entry == combo2_.selected)
        return;
    combo2_.selected = entry;
    views_.CueListsChanged();
    if (entry >= 0)
        LoadPresetBListCue();
    // A fade shows its progress on the status bar until it ends.
    if (mem_.CrossfadeState >= 0)
        return;
    // With the crossfader at B the cue chosen is on stage now: the status bar
    // names it (with "Auto Seq." it is the current cue, Preset A still holding
    // the next).
    if (entry >= 0 && offStage(Preset::A)) {
        // "Auto Seq." left the next cue in Preset A: it takes the cue after
        // the one now on stage, as the crossfader's move to B gives it.
        if (nextCueOnPresetA_) {
            mem_.CurrentCue = entry + 1;
            if (const int after = AutoSequenceEntry(mem_, entry, combo1_.selected); after >= 0)
                NextCueToPresetA(after);
        }
        ShowCueStatus();
        return;
    }
    // The status bar names as next the cue GO plays now.
    if (!nextCueOnPresetA_)
        showNextCueStatus();
}

void CueStore::StageCleared()
{
    nextCueCleared_ = true;
    mem_.StageCleared = 1;
    if (nextCueOnPresetA_)
        SelectNextCueEntry(-1);
    else
        SelectPresetAEntry(-1);
    status_.setText(1, "");
    // A fade CLR broke off leaves its progress behind no more: panel 2 names
    // the cue GO plays.
    showNextCueStatus();
}

void CueStore::ShowCueStatus()
{
    // Named on the status bar, the cue is on stage again.
    mem_.StageCleared = 0;
    int c = mem_.CurrentCue;
    // Without "Auto Seq." the hand crossfader at B puts Preset B's cue on
    // stage; the current cue stays Preset A's, which the way back puts there.
    // Levels of a cue removed since are no cue (named as cue 0 is).
    const bool bNamesStage = nextCueOnPresetA_ || offStage(Preset::A);
    if (cueGone_[bNamesStage ? 1 : 0])
        c = 0;
    else if (!nextCueOnPresetA_ && offStage(Preset::A) && combo2_.selected >= 0)
        c = combo2_.selected + 1;
    const std::string before = status_.text(1);
    status_.setText(1, message(45) + " " + PlainForm(mem_.CueNumbers[c]) + "  " + mem_.CueTexts[c]);
    showNextCueStatus();
    if (KeepWarningOverCueStatus)
        KeepWarningOverCueStatus(before);
}

void CueStore::RestoreCueStatus()
{
    if (mem_.StageCleared != 0) {
        status_.setText(1, "");
        showNextCueStatus();
        return;
    }
    ShowCueStatus();
}

void CueStore::showNextCueStatus()
{
    // The cue GO plays: the one the next-cue list names (the one after the
    // cue on stage, a link's target, the first when the show restarts).
    int next = nextList().selected + 1;
    // A list naming no cue, or still the current one (the last cue, a
    // break), names the cue after it: after the last, the first when the
    // show restarts and the list names it. On the stage CLR left dark the
    // cue it names is what GO plays, the current one too.
    if (next < 1 || (next == mem_.CurrentCue && mem_.StageCleared == 0)) {
        next = mem_.CurrentCue + 1;
        if (next > mem_.CueCount)
            next = mem_.RestartAtLastCue == 1 && nextList().selected == 0 ? 1 : 0;
    }
    if (next >= 1 && next <= mem_.CueCount)
        status_.setText(2, message(407) + " " + PlainForm(mem_.CueNumbers[next]) + "  " + mem_.CueTexts[next]);
    else
        status_.setText(2, message(127));
}

void CueStore::ShowNumberOutOfRange()
{
    prompts_.messageBox("Number out of range", message(28), MsgButtons::Ok, MsgIcon::Warning);
}

void CueStore::LoadCurrentCueToPresetA()
{
    const int k = mem_.CurrentCue;
    if (k <= 0)
        return;
    if (k > mem_.CueCount) {
        ShowNumberOutOfRange();
        return;
    }
    for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
        mem_.PresetA[ch] = mem_.CueLevels(ch, k);
    ApplyCueEffects();
    views_.livellogr();
    ShowCueStatus();
}

void CueStore::LoadPresetAListCue()
{
    const int k = combo1_.selected + 1;
    if (k > mem_.CueCount || k < 1)
        return;
    if (mem_.NoLightCrossfade == -1) {
        // A no-light GO ends: Preset A keeps the fade's target, no cue of the list.
        presetAFromList_.clear();
        for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
            mem_.PresetA[ch] = mem_.CueLevels(ch, kCrossfadeTargetRow);
    } else {
        loadListedLevels(Preset::A, k);
    }
    views_.livellogr();
    ShowCueStatus();
    ApplyCueEffects();
    views_.manda();
}

bool CueStore::loadNextCueLevels()
{
    const int k = combo2_.selected + 1;
    if (k > mem_.CueCount || k < 1)
        return false;
    nextCueCleared_ = false;
    loadListedLevels(Preset::B, k);
    views_.livellogrB();
    return true;
}

void CueStore::loadListedLevels(Preset preset, int k)
{
    LevelLayer& layer = preset == Preset::A ? mem_.PresetA : mem_.PresetB;
    cueGone_[preset == Preset::A ? 0 : 1] = false;
    // With the external merge on, the step thread writes Preset B too.
    std::lock_guard lock(mem_.OutputLock);
    for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
        layer[ch] = listedLevel(preset, k, ch);
    keepAsListed(preset);
}

std::int32_t CueStore::listedLevel(Preset preset, int k, long ch) const
{
    if (!IsNoLightText(mem_.CueTexts[k]))
        return mem_.CueLevels(ch, k);
    // A cue that changes no level leaves a preset on stage as it is; off
    // stage the preset takes the other one's levels, which alone are on stage.
    const LevelLayer& own = preset == Preset::A ? mem_.PresetA : mem_.PresetB;
    const LevelLayer& other = preset == Preset::A ? mem_.PresetB : mem_.PresetA;
    return offStage(preset) ? other[ch] : own[ch];
}

void CueStore::TakeStageForNoLightCue(Preset preset)
{
    const CueListBox& list = preset == Preset::A ? combo1_ : combo2_;
    const int k = list.selected + 1;
    if (k < 1 || k > mem_.CueCount || !IsNoLightText(mem_.CueTexts[k]))
        return;
    LevelLayer& layer = preset == Preset::A ? mem_.PresetA : mem_.PresetB;
    const LevelLayer& stage = preset == Preset::A ? mem_.PresetB : mem_.PresetA;
    const std::vector<std::int32_t>& kept = preset == Preset::A ? presetAFromList_ : presetBFromList_;
    {
        std::lock_guard lock(mem_.OutputLock);
        const long count = mem_.ChannelCount;
        if (kept.size() != std::size_t(count + 1))
            return;
        bool same = true;
        for (long ch = 1; ch <= count; ++ch) {
            if (layer[ch] != kept[std::size_t(ch)])
                return; // set by hand since: the operator's levels stand
            same = same && layer[ch] == stage[ch];
        }
        if (same)
            return;
        for (long ch = 1; ch <= count; ++ch)
            layer[ch] = stage[ch];
        keepAsListed(preset);
    }
    if (preset == Preset::A)
        views_.livellogr();
    else
        views_.livellogrB();
}

void CueStore::keepAsListed(Preset preset)
{
    const LevelLayer& layer = preset == Preset::A ? mem_.PresetA : mem_.PresetB;
    std::vector<std::int32_t>& kept = preset == Preset::A ? presetAFromList_ : presetBFromList_;
    kept.assign(std::size_t(mem_.ChannelCount + 1), 0);
    for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
        kept[std::size_t(ch)] = std::int32_t(layer[ch]);
}

void CueStore::followStoredCue(Preset preset)
{
    const int k = listedCue(preset);
    if (k < 1 || IsNoLightText(mem_.CueTexts[k]))
        return;
    const LevelLayer& layer = preset == Preset::A ? mem_.PresetA : mem_.PresetB;
    std::lock_guard lock(mem_.OutputLock);
    for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
        if (layer[ch] != mem_.CueLevels(ch, k))
            return; // levels set by hand and not stored stand
    keepAsListed(preset);
}

void CueStore::ReloadClearedNextCue()
{
    if (!nextCueCleared_)
        return;
    nextCueCleared_ = false;
    const LevelLayer& layer = nextCueOnPresetA_ ? mem_.PresetA : mem_.PresetB;
    {
        std::lock_guard lock(mem_.OutputLock);
        for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
            if (layer[ch] != 0)
                return; // the operator's own levels stand
    }
    if (!nextCueOnPresetA_) {
        loadNextCueLevels();
    } else if (const int k = listedCue(Preset::A); k > 0) {
        loadListedLevels(Preset::A, k);
        views_.livellogr();
    }
}

void CueStore::NextCueToPresetA(int entry)
{
    nextCueOnPresetA_ = true;
    SelectPresetAEntry(entry);
}

void CueStore::StageBackOnPresetA()
{
    if (!nextCueOnPresetA_)
        return;
    nextCueOnPresetA_ = false;
    if (combo1_.selected >= 0)
        mem_.CurrentCue = combo1_.selected + 1;
}

void CueStore::HoldStageOnPresetA(bool presetBOnStage)
{
    const bool nextCueBack = nextCueOnPresetA_;
    nextCueOnPresetA_ = false;
    // Preset B held a cue removed since: its list names the next cue, not
    // the stage. Preset A takes the stage as sent, whatever it held.
    const bool bNamesStage = !cueGone_[1];
    cueGone_ = {};
    int named = 0; // the cue Preset A's list names from now on, when it changes
    if (nextCueBack) {
        std::swap(combo1_.selected, combo2_.selected);
        std::swap(presetAFromList_, presetBFromList_);
    } else if (presetBOnStage && bNamesStage && combo2_.selected >= 0) {
        combo1_.selected = combo2_.selected;
        mem_.CurrentCue = combo1_.selected + 1;
        named = listedCue(Preset::A);
    } else if (!bNamesStage && combo2_.selected < 0) {
        // Preset B's cue was removed while it was mixed in: off stage now,
        // its list names the cue GO plays, which Preset B takes as outdated.
        combo2_.selected = followingEntry();
    }
    std::lock_guard lock(mem_.OutputLock);
    for (long ch = 1; ch <= mem_.ChannelCount; ++ch) {
        if (nextCueBack)
            mem_.PresetB[ch] = mem_.PresetA[ch];
        mem_.PresetA[ch] = mem_.OutputLayer[ch];
    }
    // Preset A holds the cue its list names, as a pick of it would have loaded
    // it; the stage's own levels, where they differ, count as set by hand.
    if (named > 0) {
        presetAFromList_.assign(std::size_t(mem_.ChannelCount + 1), 0);
        for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
            presetAFromList_[std::size_t(ch)] = std::int32_t(mem_.CueLevels(ch, named));
    }
}

bool CueStore::outdated(Preset preset) const
{
    const int k = listedCue(preset);
    const LevelLayer& layer = preset == Preset::A ? mem_.PresetA : mem_.PresetB;
    const std::vector<std::int32_t>& kept = preset == Preset::A ? presetAFromList_ : presetBFromList_;
    const long count = mem_.ChannelCount;
    if (k < 1 || kept.size() != std::size_t(count + 1))
        return false;
    std::lock_guard lock(mem_.OutputLock);
    bool asStored = true;
    for (long ch = 1; ch <= count; ++ch) {
        if (layer[ch] != kept[std::size_t(ch)])
            return false; // set by hand since: the operator's levels stand
        asStored = asStored && layer[ch] == listedLevel(preset, k, ch);
    }
    return !asStored;
}

void CueStore::ReloadOutdated(Preset preset)
{
    // Off stage, a preset holds what its list names, or levels set by hand.
    // Preset B's list, which named no cue since Preset B's cue was removed
    // while it was mixed in, names the cue GO plays now.
    if (offStage(preset) && std::exchange(cueGone_[preset == Preset::A ? 0 : 1], false) && preset == Preset::B &&
        !nextCueOnPresetA_ && combo2_.selected < 0) {
        combo2_.selected = followingEntry();
        views_.CueListsChanged();
        if (mem_.StageCleared == 0)
            showNextCueStatus();
    }
    if ((preset == Preset::A ? combo1_ : combo2_).selected < 0) {
        emptyUnlisted(preset);
        return;
    }
    if (!outdated(preset))
        return;
    if (preset == Preset::B) {
        loadNextCueLevels();
        return;
    }
    loadListedLevels(Preset::A, listedCue(Preset::A));
    views_.livellogr();
}

void CueStore::emptyUnlisted(Preset preset)
{
    LevelLayer& layer = preset == Preset::A ? mem_.PresetA : mem_.PresetB;
    std::vector<std::int32_t>& kept = preset == Preset::A ? presetAFromList_ : presetBFromList_;
    const long count = mem_.ChannelCount;
    if (kept.size() != std::size_t(count + 1))
        return;
    {
        std::lock_guard lock(mem_.OutputLock);
        bool empty = true;
        for (long ch = 1; ch <= count; ++ch) {
            if (layer[ch] != kept[std::size_t(ch)])
                return; // set by hand since: the operator's levels stand
            empty = empty && layer[ch] == 0;
        }
        if (empty)
            return;
        for (long ch = 1; ch <= count; ++ch)
            layer[ch] = 0;
        kept.assign(std::size_t(count + 1), 0);
    }
    if (preset == Preset::A)
        views_.livellogr();
    else
        views_.livellogrB();
}

void CueStore::ReloadNextCue() { loadNextCueLevels(); }

void CueStore::LoadPresetBListCue()
{
    if (!loadNextCueLevels())
        return;
    if (mem_.NoLightCrossfade != 0)
        return;
    ApplyCueEffects();
    views_.manda();
}

void CueStore::ApplyCueEffects()
{
    mem_.GroupMacroPending = 0;
    const int k = mem_.CurrentCue;
    MovementSettings settings;
    const int type = mem_.CueMacroParameters(219, k);
    if (type > 0) {
        bool anySelected = false;
        for (int j = 1; j <= 200; ++j) {
            const bool selected = mem_.CueMacroParameters(j, k) >= 1;
            mem_.Fixtures[j].Selected = selected ? -1 : 0;
            anySelected = anySelected || selected;
        }
        for (int j = 1; j <= 18; ++j)
            settings.sliders[std::size_t(j)] = mem_.CueMacroParameters(200 + j, k);
        settings.direction = mem_.CueMacroParameters(220, k);
        settings.type = type;
        settings.run = anySelected;
    }
    views_.ShowMovementGenerator(settings);
}

} // namespace stagora
