#pragma once
// The cue editor "Cue Editor" as a model: the grid of cues (row 0 the
// header, row 1 left empty, then one row per listed cue keeping its cue
// index), the three views of the grid (all cues, a range, the cues found by
// text), the editor's selection of cues that the collective operations work
// on, the edits of one cell or of one column for all cues, the load of a
// row's cue into Preset A, and the recall of moving-light parameters of the
// marked cue. The window shows the rows and forwards presses and clicks.

#include "dmx/engine/MouseButton.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class ConsoleViews;
class CueStore;
class Prompts;

// What the editor asks of other windows; an unset hook is skipped.
struct CueEditHooks {
    // The chaser panel's "Until Cue" captions follow the cue links.
    std::function<void()> RefreshLink;
    // The fixture selection window, shown beside the editor.
    std::function<void()> ShowSelectionWindow;
    // The window: on top of all windows or back into the normal order; print
    // its picture; close it.
    std::function<void(bool)> SetTopmost;
    std::function<void()> PrintForm;
    std::function<void()> Close;
};

class CueEdit {
public:
    static constexpr int kColumns = 9;
    static constexpr int kDescriptionLength = 60;
    static constexpr const char* kCaption = "Cue Editor";
    static constexpr const char* kNoMarkedCue = "Selected Cue";
    // Grid columns.
    enum Column { Sel = 0, Number, Description, TimeIn, TimeOut, Follow, Link, Command, RecordedOn };

    // productName: the edition's name in the command column's header.
    CueEdit(ShowMemory& mem, CueStore& cues, Prompts& prompts, ConsoleViews& views, std::string productName);
    CueEdit(const CueEdit&) = delete;
    CueEdit& operator=(const CueEdit&) = delete;

    CueEditHooks hooks;
    // The grid is about to be rebuilt / was rebuilt whole.
    std::function<void()> onGridAboutToChange, onGridChanged;
    // One cell was rewritten in place.
    std::function<void(int row, int column)> onCellChanged;
    // The current cell or the marked-cue label changed.
    std::function<void()> onView;

    // ---- Selection of cues (lasts while the console runs, never saved) ----
    // 1: the cues chosen by number (a range, all cues, the marked cue); 0:
    // the cues whose text contains CueSelectionText.
    int CueSelectionMode = 0;
    // The indices a range selection names when it is made (ListCueRange).
    // From then on the choice moves with its cues (ShowMemory::CueChosen),
    // whatever is recorded, deleted or renumbered around them.
    int CueSelectionFirst = 0, CueSelectionLast = 0;
    std::string CueSelectionText;
    int CueGridTextView = 0; // -1 while the grid lists the cues found by text
    // The index of the cue marked with a press on the Sel column, wherever
    // the store has moved it since; 0 when none is marked or it was deleted.
    int ActiveCue() const;
    // The marked cue was deleted since: the recall buttons take nothing.
    bool MarkedCueGone() const { return marked_ && ActiveCue() == 0; }
    // Where the window stood when last closed (twips); 0 before the first close.
    double CueEditTop = 0, CueEditLeft = 0;

    // ---- Lifecycle ----
    void Load();
    // The window's unload: saves, refreshes the cue lists and keeps its place.
    void Unload(double topTwips, double leftTwips);
    bool loaded() const { return loaded_; }

    // ---- The grid ----
    // Rebuilds the grid after the cues changed: it lists the selected cues as
    // they are now, so that it always shows what the next collective
    // operation changes. The selection stays as it is.
    void aggiornagrid();
    // Chooses the indices CueSelectionFirst..CueSelectionLast and lists them.
    void ListCueRange();
    void ListCuesContainingText();
    // Cue k belongs to the selection: chosen by number (mode 1) or by text.
    bool IsCueSelected(int k) const { return CueSelectionMode == 1 ? chosen(k) : containsText(k); }
    bool NothingSelected() const;
    // What the grid says when it lists no cue (why, and how to choose some);
    // empty while it lists cues.
    std::string GridNote() const;
    int RowCount() const { return int(rows_.size()); }
    const std::string& Cell(int row, int column) const;
    // The cue index row shows (0 for the header and row 1).
    int RowCue(int row) const;
    // Row r as the grid takes it: its fields separated by tab characters.
    std::string RowText(int row) const;
    // The row text of cue k: an empty Sel field, then its eight values.
    static std::string CueRowText(const ShowMemory& mem, int k);
    int CurrentRow() const { return row_; }
    int CurrentColumn() const { return column_; }
    void SetCurrentCell(int row, int column);

    // ---- Buttons and label ----
    // Asks for a cue number (commas as periods, with their warning): its
    // cue index, or 0 after the cancellation notice when no cue has it; 0
    // with no notice when the box is turned down.
    int AskExistingCue(const std::string& prompt);
    void SelectByNumberRange(); // Command4
    void SelectByText();        // Command2
    void SelectAllCues();       // Command6
    void MarkedCueClick();      // Label1
    // Another show was opened, or the cues erased: no cue is marked, and
    // cues chosen in the show that went are no longer selected (the grid
    // says so). Before any choice the selection stays every cue.
    void ForgetShow();
    // The box naming a cue number that no cue has: nothing was changed.
    void ShowNoSuchCue(const std::string& numberText);
    const std::string& MarkedCueLabel() const { return label_; }
    bool AlwaysOnTop() const { return onTop_; }
    void AlwaysOnTopClick(bool ticked); // Check1
    void PrintClick();                  // Command5
    void OkClick();                     // Command1

    // ---- Presses on the grid: the current cell, by button ----
    // Every cue a cell edit changed reaches the autosave at once, as a REC
    // does (a crash right after it keeps the edit).
    void EditCueCell(MouseButton button);

    // ---- Parameter recall of the marked cue (buttons 0 to 6) ----
    void RecallCueParameters(int index);
    static const char* RecallCaption(int index);

private:
    // As AskExistingCue, but empty when the box is turned down.
    std::optional<int> askCue(const std::string& prompt);
    struct Row {
        int cue = 0;
        std::array<std::string, kColumns> cells{};
    };
    static Row cueRow(const ShowMemory& mem, int k);
    void resetRows();
    void list(bool (CueEdit::*selected)(int k) const);
    bool chosen(int k) const;
    bool containsText(int k) const;
    void setCell(int row, int column, const std::string& text);
    void view();
    // The label names the marked cue as it is now, or says it was deleted.
    void refreshMarkedLabel();
    void markCue(int k);
    std::string message(int n) const;

    // What the cells of a cue's row set, as the cue holds it.
    struct CueValues {
        double number = 0, timeIn = 0, timeOut = 0, followOn = 0;
        std::string text, link, command;
        bool operator==(const CueValues&) const = default;
    };
    std::vector<CueValues> cueValues() const;
    // Journals the cues whose values differ from before (taken before the edit).
    void journalEdit(const std::vector<CueValues>& before);

    void loadRowCue(int k);
    void editOneCue(int k);
    void editAllCues();
    void editNumber(int k, const std::string& answer);
    void editLink(int k, const std::string& answer);
    // Reads a time answer; false after the time warning (below minimum).
    bool readTime(std::string answer, double minimum, double& seconds);
    static std::string descriptionOf(const std::string& answer);

    ShowMemory& mem_;
    CueStore& cues_;
    Prompts& prompts_;
    ConsoleViews& views_;
    std::string productName_;
    std::vector<Row> rows_;
    int row_ = 0, column_ = 0;
    std::string label_ = kNoMarkedCue;
    // A cue was marked in this show, and the number it last had.
    bool marked_ = false;
    std::string markedNumber_;
    // Cues were chosen since the console started (until then every cue is).
    bool choiceMade_ = false;
    // Why nothing is selected, when the grid can tell more than that.
    std::string noteCause_;
    bool onTop_ = false;
    bool loaded_ = false;
};

} // namespace stagora
