/*
 * Lists the show's cues as a grid of texts and edits them by cell or by whole column. The rows are
 * copies taken from the show memory when a list is built: row 0 holds the titles, row 1 is blank,
 * and cues start at row 2. A press needs SetCurrentCell first; EditCueCell then changes the
 * memory, brings the grid up to date and passes the changed cues to the cue store's journal. The
 * selection methods set the mode, bounds and flags that decide which cues are listed. Recalling
 * parameters bypasses the grid and copies levels of the marked cue into preset A, sharing its
 * backup with the loading of a cue.
 */
#include "dmx/cues/CueEdit.h"

#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/LabelPrefixes.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"

#include <mutex>
#include <algorithm>

namespace stagora {

namespace {

const char* const kModifyValue = "Modify Value";
const char* const kClearHint = "(Press Spacebar to clear value)";

// Changes only A to Z, whatever the locale. Bytes outside ASCII stay as they are, so an accented
// letter matches only in the same case.
std::string ToLowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// A channel of a moving-light fixture that the fixture selection marked.
bool SelectedFixtureChannel(const ShowMemory& mem, long ch)
{
    return LabelBegins(mem.ChannelBeams[ch], "SCAN") && mem.ChannelMarks[ch] == 2;
}

// The label's class for recall button index; the length limits count the
// label as stored, the heads the trimmed, upper-cased label.
bool InRecallClass(int index, const std::string& label)
{
    switch (index) {
    case 1: return true;
    // The length limit keeps longer labels out of the class: "PAN" is recalled as position, while
    // "PAN FINE", with 8 characters, is not. Blanks stored after the label count too.
    case 2: return label.size() <= 6 && LabelBeginsWithAny(label, {"PAN", "TIL"});
    case 3: return label.size() <= 9 && LabelBeginsWithAny(label, {"CYAN", "MAGE", "YELL", "RED", "GREE", "BLUE", "COLO"});
    case 5: return LabelBeginsWithAny(label, {"GOBO", "FIXE", "ROTA", "FOCU", "FRAM", "SHUT"});
    // Buttons 0, 4 and 6 do not get this far: RecallCueParameters handles them without asking for
    // a class.
    default: return false;
    }
}

} // namespace

CueEdit::CueEdit(ShowMemory& mem, CueStore& cues, Prompts& prompts, ConsoleViews& views, std::string productName)
    : mem_(mem), cues_(cues), prompts_(prompts), views_(views), productName_(std::move(productName))
{
    // The titles contain the product name, so the rows are set up only once the members have their
    // values. Cues are not read until a list is asked for.
    resetRows();
}

std::string CueEdit::message(int n) const { return static_cast<const ShowMemory&>(mem_).Messages[n]; }

void CueEdit::view()
{
    if (onView)
        onView();
}

// ---- Lifecycle ----

void CueEdit::Load()
{
    // The selection mode and bounds are not reset here, so the grid opens on the selection they
    // still describe.
    loaded_ = true;
    aggiornagrid();
}

void CueEdit::Unload(double topTwips, double leftTwips)
{
    loaded_ = false;
    views_.WriteConfig();
    cues_.RefreshCueLists();
    // Leaves the text view: while this is -1, EditCueCell ignores left presses.
    CueGridTextView = 0;
    CueEditTop = topTwips;
    CueEditLeft = leftTwips;
}

// ---- The grid ----

CueEdit::Row CueEdit::cueRow(const ShowMemory& mem, int k)
{
    // The Sel cell stays empty. CueTimes holds the time in at index 1 and the time out at 2;
    // CueStrings holds the command at 1, the link at 2 and the recording date at 3.
    Row row;
    row.cue = k;
    auto& c = row.cells;
    c[Number] = StrForm(mem.CueNumbers[k]).substr(0, 13);
    c[Description] = mem.CueTexts[k];
    c[TimeIn] = FormatCueTime(mem.CueTimes(1, k));
    c[TimeOut] = FormatCueTime(mem.CueTimes(2, k));
    // A negative follow-on means there is none and shows as a blank; 0 is a real value and is
    // shown.
    c[Follow] = mem.CueFollowOn[k] >= 0 ? FormatCueTime(mem.CueFollowOn[k]) : " ";
    c[Link] = mem.CueStrings(2, k);
    c[Command] = mem.CueStrings(1, k);
    c[RecordedOn] = mem.CueStrings(3, k);
    return row;
}

// Reads the memory directly, while RowText gives the cells as the grid holds them. The two can
// differ when a cue has changed since the last listing.
std::string CueEdit::CueRowText(const ShowMemory& mem, int k)
{
    const Row row = cueRow(mem, k);
    std::string text;
    for (int c = 0; c < kColumns; ++c)
        text += (c ? "\t" : "") + row.cells[std::size_t(c)];
    return text;
}

std::string CueEdit::RowText(int row) const
{
    std::string text;
    for (int c = 0; c < kColumns; ++c)
        text += (c ? "\t" : "") + Cell(row, c);
    return text;
}

// Outside the grid the answer is a shared empty text, so callers need no range test. The reference
// points into the rows and must not be kept across a new listing, which replaces them.
const std::string& CueEdit::Cell(int row, int column) const
{
    static const std::string none;
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumns)
        return none;
    return rows_[std::size_t(row)].cells[std::size_t(column)];
}

// Gives the cue index noted when the row was listed, or 0 for the two head rows. Cues may have
// been deleted since, so callers compare it with CueCount before using it.
int CueEdit::RowCue(int row) const { return row >= 2 && row < RowCount() ? rows_[std::size_t(row)].cue : 0; }

void CueEdit::SetCurrentCell(int row, int column)
{
    // Stored without a range test; Cell, RowCue and setCell make the test when the position is
    // used.
    row_ = row;
    column_ = column;
}

void CueEdit::resetRows()
{
    // The second row stays blank. It is there for editing: a press on row 0 or 1 changes a column
    // for all cues.
    rows_.assign(2, Row{});
    rows_[0].cells = {"Sel",  "Number", "Description", "T.in", "T.Out", "Follow", "Link To Cue",
                      "MCI or " + productName_ + " Command", "Recorded On (Date Time)"};
}

// Rebuilds all rows, keeping the cues the given test accepts, or every cue when it is null. Rows
// follow cue order without gaps: if only cues 3 and 7 pass, they become rows 2 and 3, so a row's
// cue has to be read with RowCue. The two callbacks enclose the change so that a display can
// prepare for it and then read the new rows.
void CueEdit::list(bool (CueEdit::*selected)(int k) const)
{
    if (onGridAboutToChange)
        onGridAboutToChange();
    resetRows();
    rows_.reserve(std::size_t(mem_.CueCount) + 2);
    for (int k = 1; k <= mem_.CueCount; ++k)
        if (!selected || (this->*selected)(k))
            rows_.push_back(cueRow(mem_, k));
    if (onGridChanged)
        onGridChanged();
}

// Lists the current selection again after cues have changed. The label comes first because the
// marked cue may have been renamed, renumbered or deleted.
void CueEdit::aggiornagrid()
{
    refreshMarkedLabel();
    list(&CueEdit::IsCueSelected);
}

// Returns the lowest marked cue index, or 0 when no stored cue is marked.
int CueEdit::ActiveCue() const
{
    for (int k = 1; k <= mem_.CueCount; ++k)
        if (mem_.CueMarked[k] != 0)
            return k;
    return 0;
}

void CueEdit::markCue(int k)
{
    // Earlier marks are cleared first, so one cue at most is marked. marked_ stays true even after
    // that cue is deleted, which tells "the marked cue is gone" from "none was ever marked".
    mem_.CueMarked.clear();
    mem_.CueMarked[k] = 1;
    marked_ = true;
    refreshMarkedLabel();
}

void CueEdit::refreshMarkedLabel()
{
    if (!marked_)
        return;
    const std::string was = label_;
    if (const int k = ActiveCue(); k > 0) {
        // The number is noted while the cue still exists, because the text for a deleted cue can
        // no longer look it up.
        markedNumber_ = PlainForm(mem_.CueNumbers[k]);
        label_ = StrForm(mem_.CueNumbers[k]) + "  " + mem_.CueTexts[k];
    } else {
        // Never a neighbour that took its row: the label says the cue went.
        label_ = "Cue " + markedNumber_ + " deleted: no Cue selected";
    }
    if (label_ != was)
        view();
}

bool CueEdit::chosen(int k) const { return k >= 1 && k <= mem_.CueCount && mem_.CueChosen[k] != 0; }

// Asks the test that aggiornagrid lists by, not the rows, so the answer holds even if the grid has
// not been rebuilt.
bool CueEdit::NothingSelected() const
{
    for (int k = 1; k <= mem_.CueCount; ++k)
        if (IsCueSelected(k))
            return false;
    return true;
}

std::string CueEdit::GridNote() const
{
    // More than the two head rows means that cues are listed and no note is needed. An empty show
    // is tested before an empty selection, since choosing again would not help there.
    if (RowCount() > 2)
        return {};
    if (mem_.CueCount == 0)
        return "The show holds no Cue.";
    return noteCause_ + "No Cue is selected: choose Cues with the selection buttons above.";
}

// An empty search text is found in every description, so it lists all cues.
bool CueEdit::containsText(int k) const
{
    return ToLowerAscii(mem_.CueTexts[k]).find(ToLowerAscii(CueSelectionText)) != std::string::npos;
}

void CueEdit::ListCueRange()
{
    // Mode 1 selects by the flags in CueChosen, which are rebuilt here from the bounds. The bounds
    // are cue indexes, not cue numbers, and are cut to 1 and CueCount: 0 to 0 runs from 1 to 0 and
    // chooses nothing, as does a first index above the last.
    CueSelectionMode = 1;
    choiceMade_ = true;
    noteCause_.clear();
    mem_.CueChosen.clear();
    const int last = std::min(CueSelectionLast, mem_.CueCount);
    for (int k = std::max(CueSelectionFirst, 1); k <= last; ++k)
        mem_.CueChosen[k] = 1;
    list(&CueEdit::chosen);
}

void CueEdit::ListCuesContainingText()
{
    // Mode 0 selects by the search text. The descriptions are tested directly, so the CueChosen
    // flags are neither used nor changed.
    CueSelectionMode = 0;
    choiceMade_ = true;
    noteCause_.clear();
    list(&CueEdit::containsText);
}

// Changes only the text shown; the caller has to store the value in the show memory itself. It
// reports one cell, where list() reports a new grid.
void CueEdit::setCell(int row, int column, const std::string& text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumns)
        return;
    rows_[std::size_t(row)].cells[std::size_t(column)] = text;
    if (onCellChanged)
        onCellChanged(row, column);
}

// ---- Buttons and label ----

int CueEdit::AskExistingCue(const std::string& prompt) { return askCue(prompt).value_or(0); }

// Has three outcomes: nothing when the box is turned down, 0 after a warning when no cue was
// found, and otherwise the cue's index.
std::optional<int> CueEdit::askCue(const std::string& prompt)
{
    const std::optional<std::string> answer = prompts_.inputBox(prompt, "");
    // Turned down: no cue, and no warning.
    if (!answer)
        return std::nullopt;
    std::string text = TrimTrailingBlanks(*answer);
    EnforceDecimalPoint(text, &prompts_);
    const int k = CueIndexOfNumber(mem_, LeadingNumber(text));
    if (k > 0)
        return k;
    // A number no cue has is named; an empty answer names none.
    if (TrimBlanks(text).empty())
        views_.WarnAndRefreshCaption();
    else
        ShowNoSuchCue(text);
    return 0;
}

void CueEdit::ShowNoSuchCue(const std::string& numberText)
{
    bool found = false;
    // found tells a typed 0 from a text without a number. With a number, only that number is
    // named; otherwise the text is quoted as typed.
    const double n = LeadingNumber(numberText, &found);
    const std::string name = found ? PlainForm(n) : TrimBlanks(numberText);
    prompts_.messageBox("Cue " + name + " does not exist: nothing has been changed.", message(26), MsgButtons::Ok,
                        MsgIcon::Warning);
}

void CueEdit::SelectByNumberRange()
{
    // Both numbers are looked up before either is kept: a box turned down or
    // a number no cue has leaves the selection and the listing as they were,
    // so the grid still shows what the operations will change.
    const std::optional<int> first = askCue("Enter First Cue Number");
    if (!first || *first == 0)
        return;
    const std::optional<int> last = askCue("Enter Last Cue Number");
    if (!last || *last == 0)
        return;
    // A range can be edited in the grid, so the text view ends here.
    CueGridTextView = 0;
    CueSelectionFirst = *first;
    CueSelectionLast = *last;
    ListCueRange();
}

void CueEdit::SelectByText()
{
    const std::optional<std::string> answer = prompts_.inputBox("Find Cues containing Text:", "");
    if (!answer)
        return;
    // The text view blocks editing with the left button; the right button still loads the cue of a
    // row.
    CueGridTextView = -1;
    CueSelectionText = TrimTrailingBlanks(*answer);
    ListCuesContainingText();
}

void CueEdit::SelectAllCues()
{
    CueGridTextView = 0;
    CueSelectionFirst = 1;
    // The last index is the count at this moment.
    CueSelectionLast = mem_.CueCount;
    ListCueRange();
}

void CueEdit::MarkedCueClick()
{
    const int k = ActiveCue();
    if (k == 0) {
        // The marked cue may have been deleted since: say which.
        if (marked_)
            ShowNoSuchCue(markedNumber_);
        else
            views_.WarnAndRefreshCaption();
        return;
    }
    CueGridTextView = 0;
    // The marked cue is listed as a range of one.
    CueSelectionFirst = k;
    CueSelectionLast = k;
    ListCueRange();
}

void CueEdit::ForgetShow()
{
    // Nothing of the show that was open names a cue of the next one.
    label_ = kNoMarkedCue;
    marked_ = false;
    markedNumber_.clear();
    CueGridTextView = 0;
    mem_.CueChosen.clear();
    mem_.CueMarked.clear();
    // Without a choice made in the old show, the mode and bounds stay as they are. The rows are
    // not rebuilt here either: they keep the old cues until the next listing.
    if (choiceMade_) {
        // Cues chosen in that show have no counterpart here: none is
        // selected until the operator chooses again.
        CueSelectionMode = 1;
        CueSelectionText.clear();
        CueSelectionFirst = 0;
        CueSelectionLast = 0;
        noteCause_ = "Another show was opened. ";
    }
    view();
}

void CueEdit::AlwaysOnTopClick(bool ticked)
{
    onTop_ = ticked;
    if (hooks.SetTopmost)
        hooks.SetTopmost(ticked);
}

void CueEdit::PrintClick()
{
    if (hooks.PrintForm)
        hooks.PrintForm();
}

void CueEdit::OkClick()
{
    if (hooks.Close)
        hooks.Close();
}

// ---- Presses on the grid ----

void CueEdit::EditCueCell(MouseButton button)
{
    if (button == MouseButton::Right) {
        // A row that no longer names a stored cue (cues deleted since) loads nothing.
        const int k = RowCue(row_);
        if (k >= 1 && k <= mem_.CueCount)
            loadRowCue(k);
        return;
    }
    if (CueGridTextView == -1)
        return;
    // The edit methods do not report what they changed, so all editable values are copied before
    // the edit and compared after it. A box turned down or a refused value simply yields no
    // difference.
    const std::vector<CueValues> before = cueValues();
    if (row_ == 0 || row_ == 1) {
        editAllCues();
    } else {
        const int k = RowCue(row_);
        if (k >= 1 && k <= mem_.CueCount)
            editOneCue(k);
    }
    journalEdit(before);
}

// Holds just the values that the grid can edit; levels and the recording date are left out, so a
// change in those goes unnoticed by the comparison.
std::vector<CueEdit::CueValues> CueEdit::cueValues() const
{
    const ShowMemory& m = mem_;
    std::vector<CueValues> values;
    values.reserve(std::size_t(std::max(m.CueCount, 0)));
    for (int k = 1; k <= m.CueCount; ++k)
        values.push_back({m.CueNumbers[k], m.CueTimes(1, k), m.CueTimes(2, k), m.CueFollowOn[k], m.CueTexts[k],
                          m.CueStrings(2, k), m.CueStrings(1, k)});
    return values;
}

void CueEdit::journalEdit(const std::vector<CueValues>& before)
{
    const std::vector<CueValues> after = cueValues();
    // A number beyond its neighbours moved the cue through the cue store
    // (the cues between shifted, or a cue it replaced went), which journals
    // the move itself; a number set in place changes that one cue.
    if (after.size() != before.size())
        return;
    std::vector<int> changed;
    int renumbered = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (!(after[i] == before[i])) {
            changed.push_back(int(i) + 1);
            renumbered += after[i].number != before[i].number ? 1 : 0;
        }
    // In a show with cues 1, 2, 3 and 4, setting cue 2 to 2.5 changes one number and is journalled
    // here. Moving it to 3.5 gives 1, 3, 3.5, 4: the second and third places both differ, so the
    // count is 2 and the move is left to the store's own entry.
    if (renumbered > 1)
        return;
    cues_.JournalCues(changed);
}

void CueEdit::loadRowCue(int k)
{
    // The backup keeps what was on stage, also when the hand crossfader put it there.
    cues_.StepFromStageOnPresetA();
    // The backup must be complete before the cue is loaded over preset A. It is the one that the
    // Undo button of RecallCueParameters restores.
    for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
        mem_.PresetABackup[ch] = mem_.PresetA[ch];
    mem_.PresetABackupTaken = true;
    // The current cue has to be set before the load, which takes no index.
    mem_.CurrentCue = k;
    cues_.LoadCurrentCueToPresetA();
    // The entries count from 0 and the cues from 1: cue k is entry k - 1, and the cue after it is
    // entry k. The last cue has no next entry to select.
    cues_.SelectPresetAEntry(k - 1);
    if (k < mem_.CueCount)
        cues_.SelectNextCueEntry(k);
    views_.manda();
}

std::string CueEdit::descriptionOf(const std::string& answer)
{
    std::string text = TrimBlanks(answer);
    // resize cuts a text that is too long and pads a short one; the padding goes again in the last
    // line, along with blanks that the cut left at the end.
    text.resize(kDescriptionLength, ' ');
    std::replace(text.begin(), text.end(), ',', ';');
    return TrimTrailingBlanks(text);
}

// Returns true and writes seconds only for a time that may be stored. Otherwise it has already
// shown the warning, and the caller must store nothing.
bool CueEdit::readTime(std::string answer, double minimum, double& seconds)
{
    // A text the time reader cannot take is refused like a time below the minimum.
    const std::optional<double> value = ReadTimeText(answer, &prompts_);
    if (!StorableTime(value, minimum)) {
        cues_.ShowTimeWarning();
        return false;
    }
    seconds = *value;
    return true;
}

// The first switch picks the prompt for the column, the second stores the answer. Sel marks the
// cue without opening a box, and a column without a case, such as the recording date, cannot be
// edited.
void CueEdit::editOneCue(int k)
{
    const int r = row_, c = column_;
    const std::string number = StrForm(mem_.CueNumbers[k]);
    std::string prompt;
    switch (c) {
    case Sel:
        markCue(k);
        view();
        return;
    case Number: prompt = "You can edit number for Cue No." + number; break;
    case Description: prompt = message(40); break;
    case TimeIn: prompt = message(41); break;
    case TimeOut: prompt = message(42); break;
    case Follow: prompt = "Followon wait time in seconds"; break;
    case Link: prompt = "Link"; break;
    case Command: prompt = "MCI Command"; break;
    default: return;
    }
    if (c != Number)
        prompt = message(36) + " " + prompt + " for Cue No." + number;
    prompt += std::string("\r") + kClearHint;
    const auto answer = prompts_.inputBox(prompt, kModifyValue, Cell(r, c));
    // Nothing typed: the cue and its cell stay as they were.
    if (!answer || answer->empty())
        return;
    // This is how the Spacebar clears a value: a single blank is not an empty answer, so it passes
    // the test above and is trimmed to nothing here. Description, link and command then become
    // empty, and the follow-on becomes -1.
    const std::string text = TrimBlanks(*answer);
    double seconds = 0;
    switch (c) {
    case Number: editNumber(k, text); break;
    case Description:
        mem_.CueTexts[k] = descriptionOf(text);
        // The cell shows what the cue now holds: cut to 60, commas as ";".
        setCell(r, c, mem_.CueTexts[k]);
        break;
    case TimeIn:
        if (!readTime(text, 0, seconds))
            return;
        // The chasers' step reads the times, follow-ons and numbers of the cues.
        {
            std::lock_guard lock(mem_.OutputLock);
            mem_.CueTimes(1, k) = seconds;
            mem_.CueTimes(2, k) = seconds;
        }
        setCell(r, TimeIn, FormatCueTime(seconds));
        setCell(r, TimeOut, FormatCueTime(seconds));
        // A new time in is copied to the time out as well, so 5 sets both to 5. The current column
        // moves on to T.Out, where a different value can be typed next.
        column_ = TimeOut;
        view();
        break;
    case TimeOut:
        if (!readTime(text, 0, seconds))
            return;
        mem_.CueTimes(2, k) = seconds;
        setCell(r, c, FormatCueTime(seconds));
        break;
    case Follow:
        if (text.empty())
            seconds = -1;
        else if (!readTime(text, -1, seconds))
            return;
        SetUnderSendLock(mem_, mem_.CueFollowOn[k], seconds);
        // Typing -1 has the same effect as clearing: no follow-on is kept and the cell is emptied.
        setCell(r, c, seconds == -1 ? std::string() : FormatCueTime(seconds));
        break;
    case Link: editLink(k, text); break;
    case Command:
        mem_.CueStrings(1, k) = text;
        setCell(r, c, text);
        break;
    default: break;
    }
}

void CueEdit::editNumber(int k, const std::string& answer)
{
    std::string text = answer;
    CommaToPeriod(text);
    // "5O" is no cue 5: a cell holding more than a number goes to the
    // renumber, which refuses it, and the grid shows the number again.
    const std::optional<double> typed = TypedCueNumber(text);
    const double v = typed.value_or(0);
    // The first cue has 0 below it, so its number must be above 0 to be set in place.
    const double below = k > 1 ? mem_.CueNumbers[k - 1] : 0;
    // The last cue has no neighbour above; a full store has no slot after it to read.
    const bool belowNext = k >= mem_.CueCount || v < mem_.CueNumbers[k + 1];
    const bool recordable = typed && RecordableCueNumber(v);
    // The number is set in place only when it lies strictly between its neighbours, which keeps
    // the cues in ascending order. With cues 1, 2 and 3, the second may become 2.5 here; 3 or 3.5
    // goes to RenumberCue.
    if (v > below && belowNext && recordable) {
        SetUnderSendLock(mem_, mem_.CueNumbers[k], v);
        setCell(row_, Number, text);
        return;
    }
    const bool renumbered = cues_.RenumberCue(text, k, 0);
    // The grid is listed again even after a refusal, because the cell must go back to the stored
    // number and a move may have changed other rows.
    aggiornagrid();
    if (renumbered)
        prompts_.messageBox("Cue successfully renumbered ", "", MsgButtons::Ok, MsgIcon::None);
}

void CueEdit::editLink(int k, const std::string& answer)
{
    std::string text = answer;
    EnforceDecimalPoint(text, &prompts_);
    // The link is kept as the typed text of a cue number, not as an index, but only if a cue has
    // that number now.
    if (CueIndexOfNumber(mem_, LeadingNumber(text)) > 0) {
        mem_.CueStrings(2, k) = text;
        setCell(row_, Link, text);
    } else if (text.empty()) {
        mem_.CueStrings(2, k).clear();
        setCell(row_, Link, "");
    } else {
        // A link to no cue is refused, and said: the cell keeps its link.
        ShowNoSuchCue(text);
    }
    if (hooks.RefreshLink)
        hooks.RefreshLink();
}

// Changes every cue of the show, including those the current selection does not list. Number, link
// and Sel have no case here and do nothing.
void CueEdit::editAllCues()
{
    const std::string head = message(36) + " ";
    std::string prompt, title = kModifyValue;
    switch (column_) {
    case Description:
        prompt = head + message(40) + " for All Cues !";
        title = "Warning you are going to Modify all Values";
        break;
    case TimeIn: prompt = head + message(41) + " for all Cues"; break;
    case TimeOut: prompt = head + message(42) + " for all Cues"; break;
    case Follow:
        prompt = head + "Followon wait time in seconds for all Cues\rPress -1 to clear all values";
        break;
    case Command: prompt = head + "MCI Command for all Cues "; break;
    default: return;
    }
    // The box starts with the pressed cell's text: the column title from row 0, or nothing from
    // row 1.
    const auto answer = prompts_.inputBox(prompt, title, Cell(row_, column_));
    if (!answer || answer->empty())
        return;
    const int count = mem_.CueCount;
    double seconds = 0;
    switch (column_) {
    case Description: {
        const std::string text = descriptionOf(*answer);
        for (int k = 1; k <= count; ++k)
            mem_.CueTexts[k] = text;
        break;
    }
    case TimeIn:
        if (readTime(*answer, 0, seconds)) {
            // The lock is held over the whole loop, so code that takes the same lock cannot read
            // some cues with the new times and others with the old.
            std::lock_guard lock(mem_.OutputLock);
            for (int k = 1; k <= count; ++k) {
                mem_.CueTimes(1, k) = seconds;
                mem_.CueTimes(2, k) = seconds;
            }
        }
        break;
    case TimeOut:
        if (!readTime(*answer, 0, seconds))
            return;
        for (int k = 1; k <= count; ++k)
            mem_.CueTimes(2, k) = seconds;
        break;
    case Follow:
        // The minimum of -1 lets the clearing value from the prompt through; it is then stored for
        // all cues.
        if (readTime(*answer, -1, seconds)) {
            std::lock_guard lock(mem_.OutputLock);
            for (int k = 1; k <= count; ++k)
                mem_.CueFollowOn[k] = seconds;
        }
        break;
    case Command:
        for (int k = 1; k <= count; ++k)
            mem_.CueStrings(1, k) = *answer;
        break;
    default: break;
    }
    // Every row may have changed, so the grid is built anew rather than cell by cell.
    aggiornagrid();
}

// ---- Parameter recall ----

const char* CueEdit::RecallCaption(int index)
{
    static const char* const kCaptions[] = {"Undo", "All", "Position", "Color", " ", " Gobo", "ML Select"};
    return index >= 0 && index <= 6 ? kCaptions[index] : "";
}

void CueEdit::RecallCueParameters(int index)
{
    if (index < 0 || index > 6)
        return;
    // Buttons 4 and 6 only open the selection window, although the caption of 4 is blank.
    bool openSelection = index == 4 || index == 6;
    if (index == 0) {
        // Undo does nothing until a backup has been taken. The backup is kept afterwards, so
        // pressing Undo again gives the same levels.
        if (mem_.PresetABackupTaken)
            for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
                mem_.PresetA[ch] = mem_.PresetABackup[ch];
    } else if (!openSelection && !MarkedCueGone()) {
        // Before any cue is marked the recall reads the crossfade start slot;
        // a marked cue deleted since names no cue any more: nothing is recalled.
        const int from = ActiveCue();
        // All of preset A is saved before the first level changes, even if no channel turns out to
        // match. Each recall replaces the backup, so Undo goes back one step.
        for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
            mem_.PresetABackup[ch] = mem_.PresetA[ch];
        mem_.PresetABackupTaken = true;
        bool met = false;
        for (long ch = 1; ch <= mem_.ChannelCount; ++ch) {
            if (!SelectedFixtureChannel(mem_, ch))
                continue;
            // Set for any selected fixture channel, even one whose label is outside the button's
            // class. If there is none at all, the selection window opens so that fixtures can be
            // chosen.
            met = true;
            // Channels outside the class keep their level, as do all channels that are not
            // selected fixtures, even for the All button.
            if (InRecallClass(index, mem_.ChannelTexts[ch]))
                mem_.PresetA[ch] = mem_.CueLevels(ch, from);
        }
        openSelection = !met;
    }
    if (openSelection && hooks.ShowSelectionWindow)
        hooks.ShowSelectionWindow();
    // Both calls run for every valid button, also when no level has changed.
    views_.manda();
    views_.livellogr();
}

} // namespace stagora
