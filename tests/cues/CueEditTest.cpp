// The cue editor's model: the grid and its views, the selection of cues, the
// presses on cells (one cue, all cues, the right button's load) and the
// recall of moving-light parameters of the marked cue.

#include "CueFixture.h"
#include "dmx/cues/CueEdit.h"

#include <gtest/gtest.h>

using namespace stagora;
using test::CueFixture;

namespace {

struct EditFixture : CueFixture {
    EditFixture()
    {
        mem.Messages[36] = "Enter";
        mem.Messages[39] = "Time";
        mem.Messages[40] = "Description";
        mem.Messages[41] = "Time In";
        mem.Messages[42] = "Time Out";
        mem.Messages[58] = "not valid";
        edit.onGridChanged = [this] { ++rebuilds; };
        edit.onCellChanged = [this](int r, int c) { changedCells.emplace_back(r, c); };
        edit.hooks.RefreshLink = [this] { ++linkRefreshes; };
        edit.hooks.ShowSelectionWindow = [this] { ++selectionWindows; };
    }
    // A press with button on grid cell (row, column); answer is typed into the box, if any.
    void press(int row, int column, std::optional<std::string> answer = std::nullopt,
               MouseButton button = MouseButton::Left)
    {
        prompts.inputs.push_back(std::move(answer));
        edit.SetCurrentCell(row, column);
        edit.EditCueCell(button);
        // An unasked answer must not leak into the next press.
        prompts.inputs.clear();
    }
    // A left press on cue k's Sel cell marks it for the recall buttons.
    void mark(int k)
    {
        edit.aggiornagrid();
        for (int r = 2; r < edit.RowCount(); ++r)
            if (edit.RowCue(r) == k)
                press(r, CueEdit::Sel);
    }
    std::vector<int> listedCues() const
    {
        std::vector<int> cues;
        for (int r = 2; r < edit.RowCount(); ++r)
            cues.push_back(edit.RowCue(r));
        return cues;
    }
    std::vector<std::string> inputPrompts() const
    {
        std::vector<std::string> v;
        for (const auto& p : prompts.log)
            if (p.kind == "input")
                v.push_back(p.text);
        return v;
    }

    CueEdit edit{mem, cues, prompts, views, "Stagora"};
    int rebuilds = 0, linkRefreshes = 0, selectionWindows = 0;
    std::vector<std::pair<int, int>> changedCells;
};

TEST(CueEditGrid, HeaderEmptyRowThenOneTabSeparatedRowPerCue)
{
    EditFixture f;
    f.edit.Load();
    ASSERT_EQ(f.edit.RowCount(), 2) << "no cues: the header and the empty row 1";
    EXPECT_EQ(f.edit.RowText(0), "Sel\tNumber\tDescription\tT.in\tT.Out\tFollow\tLink To Cue\tMCI or Stagora "
                                 "Command\tRecorded On (Date Time)");
    EXPECT_EQ(f.edit.RowText(1), "\t\t\t\t\t\t\t\t");

    f.fill(3);
    f.mem.CueNumbers[3] = 123.456789012345; // 16 characters as text
    f.mem.CueFollowOn[2] = -1;
    f.mem.CueTimes(1, 3) = 75.25;
    f.edit.aggiornagrid();
    ASSERT_EQ(f.edit.RowCount(), 5);
    EXPECT_EQ(f.listedCues(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f.edit.RowText(2), "\t 1\tcue 1\t1\t1.5\t1.25\t1L2\tCUE 1\ton day 1");
    EXPECT_EQ(f.edit.Cell(3, CueEdit::Follow), " ") << "no follow-on shows a single blank";
    EXPECT_EQ(f.edit.Cell(4, CueEdit::Number), " 123.45678901") << "cut to 13 characters";
    EXPECT_EQ(f.edit.Cell(4, CueEdit::TimeIn), "1:15.25");
    for (int r = 2; r < f.edit.RowCount(); ++r)
        EXPECT_EQ(f.edit.RowText(r), CueEdit::CueRowText(f.mem, f.edit.RowCue(r)));
}

TEST(CueEditSelection, TextRangeAllAndTheMarkedCue)
{
    EditFixture f;
    f.fill(6);
    f.mem.CueTexts[2] = "Big Finale";
    f.mem.CueTexts[5] = "the finale again";
    f.edit.Load();

    // By text, in any case; Cancel keeps the listing; the empty text finds every cue.
    f.prompts.inputs = {std::string("FINALE  ")};
    f.edit.SelectByText();
    EXPECT_EQ(f.edit.CueGridTextView, -1);
    EXPECT_EQ(f.edit.CueSelectionMode, 0);
    EXPECT_EQ(f.edit.CueSelectionText, "FINALE");
    EXPECT_EQ(f.listedCues(), (std::vector<int>{2, 5}));
    f.edit.SelectByText();
    EXPECT_EQ(f.edit.CueSelectionText, "FINALE");
    EXPECT_EQ(f.listedCues(), (std::vector<int>{2, 5}));
    f.prompts.inputs = {std::string()};
    f.edit.SelectByText();
    EXPECT_EQ(f.edit.CueSelectionText, "");
    EXPECT_EQ(f.listedCues(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // By number: a comma is a decimal point, with the warning.
    f.mem.CueNumbers[2] = 2.5;
    f.prompts.inputs = {std::string("2,5"), std::string("4")};
    f.edit.SelectByNumberRange();
    EXPECT_EQ(f.edit.CueGridTextView, 0);
    EXPECT_EQ(f.edit.CueSelectionMode, 1);
    EXPECT_EQ(f.listedCues(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(f.prompts.log[f.prompts.log.size() - 2].text, "Only period [.] is as a valid decimal separator");

    // A last or first number no cue has is named, and keeps the range as it was.
    for (const char* missing : {"99", "99.5x"}) {
        for (bool last : {true, false}) {
            SCOPED_TRACE(std::string(missing) + (last ? " last" : " first"));
            f.prompts.inputs = {std::string(last ? "3" : missing), std::string(last ? missing : "3")};
            f.edit.SelectByNumberRange();
            EXPECT_EQ(f.edit.CueSelectionFirst, 2);
            EXPECT_EQ(f.edit.CueSelectionLast, 4);
            EXPECT_EQ(f.listedCues(), (std::vector<int>{2, 3, 4}));
            EXPECT_EQ(f.prompts.log.back().text,
                      "Cue " + std::string(missing == std::string("99") ? "99" : "99.5") +
                          " does not exist: nothing has been changed.");
            EXPECT_EQ(f.prompts.log.back().kind, "message");
        }
    }
    EXPECT_EQ(f.views.cancellations, 0);

    // A range ending before its start lists no cue.
    f.prompts.inputs = {std::string("5"), std::string("2.5")};
    f.edit.SelectByNumberRange();
    EXPECT_TRUE(f.listedCues().empty());

    f.edit.SelectAllCues();
    EXPECT_EQ(f.listedCues(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(f.edit.CueSelectionLast, 6);

    // The label before any cue was marked names none; after a Sel press it lists that cue.
    f.edit.MarkedCueClick();
    EXPECT_EQ(f.views.cancellations, 1);
    f.press(5, CueEdit::Sel);
    EXPECT_EQ(f.edit.ActiveCue(), 4);
    EXPECT_EQ(f.edit.MarkedCueLabel(), " 4  cue 4");
    f.edit.MarkedCueClick();
    EXPECT_EQ(f.listedCues(), (std::vector<int>{4}));
    EXPECT_EQ(f.edit.CueSelectionFirst, 4);
    EXPECT_EQ(f.edit.CueSelectionLast, 4);

    // The marked cue deleted since: the label's click names it, and the
    // selection stays (it lists nothing now).
    f.cues.RemoveCue(4);
    f.edit.aggiornagrid();
    f.edit.MarkedCueClick();
    EXPECT_EQ(f.prompts.log.back().text, "Cue 4 does not exist: nothing has been changed.");
    EXPECT_TRUE(f.listedCues().empty());
    EXPECT_EQ(f.views.cancellations, 1);
}

TEST(CueEditSelection, RebuildListsTheSelectionAndLeftPressesWaitForAnotherSelection)
{
    EditFixture f;
    f.fill(4);
    f.edit.Load();
    EXPECT_EQ(f.listedCues(), (std::vector<int>{1, 2, 3, 4})) << "at the start every cue is selected";
    f.prompts.inputs = {std::string("cue 3")};
    f.edit.SelectByText();
    f.edit.aggiornagrid();
    EXPECT_EQ(f.listedCues(), (std::vector<int>{3})) << "what the next operation changes";
    EXPECT_EQ(f.edit.CueSelectionText, "cue 3") << "the selection stays";
    f.press(2, CueEdit::Description, std::string("changed"));
    f.press(0, CueEdit::TimeIn, std::string("9"));
    EXPECT_TRUE(f.inputPrompts().size() == 1) << "only the search asked";
    EXPECT_EQ(f.mem.CueTexts[1], "cue 1");
    f.edit.SelectAllCues();
    f.press(2, CueEdit::Description, std::string("changed"));
    EXPECT_EQ(f.mem.CueTexts[1], "changed");

    // Unload saves, refreshes the cue lists, ends the text view and keeps the place.
    f.prompts.inputs = {std::string("x")};
    f.edit.SelectByText();
    f.edit.Unload(1200, 300);
    EXPECT_EQ(f.views.configWrites, 1);
    EXPECT_GT(f.views.listChanges, 0);
    EXPECT_EQ(f.edit.CueGridTextView, 0);
    EXPECT_EQ(f.edit.CueEditTop, 1200);
    EXPECT_EQ(f.edit.CueEditLeft, 300);
}

TEST(CueEditPress, RightPressLoadsTheRowsCueInAnyViewAndUndoBringsPresetABack)
{
    EditFixture f;
    f.fill(5);
    f.cues.RefreshCueLists();
    f.cues.PutListedCuesOnStage();
    f.views.mixes = 0;
    f.mem.PresetA[40] = 99;
    f.prompts.inputs = {std::string("cue 3")};
    f.edit.SelectByText();
    f.press(0, CueEdit::Number, std::nullopt, MouseButton::Right);
    f.press(1, CueEdit::Number, std::nullopt, MouseButton::Right);
    EXPECT_EQ(f.mem.CurrentCue, 0) << "header and row 1 load nothing";
    EXPECT_EQ(f.views.mixes, 0);

    f.press(2, CueEdit::Description, std::nullopt, MouseButton::Right);
    EXPECT_EQ(f.mem.CurrentCue, 3);
    EXPECT_EQ(f.mem.PresetA[4], 4) << "cue 3's level of channel 4";
    EXPECT_EQ(f.mem.PresetA[40], 0);
    EXPECT_EQ(f.cues.Combo1().selected, 2);
    EXPECT_EQ(f.cues.Combo2().selected, 3);
    EXPECT_GT(f.views.mixes, 0);
    EXPECT_EQ(f.inputPrompts().size(), 1u) << "no input box";

    f.edit.RecallCueParameters(0);
    EXPECT_EQ(f.mem.PresetA[40], 99);
    EXPECT_EQ(f.mem.PresetA[4], 0);
}

// The time warning for every time the cue store must not take, the cell's
// time kept; the longest readable time is taken.
TEST(CueEditPress, TimesTooLargeToReadGiveTheTimeWarning)
{
    struct Case {
        const char* answer;
        double stored;
    } cases[] = {{"-1", 5}, {"1e30", 5}, {"1e400", 5}, {"1:1e400", 5}, {"1:2:3:4", 5}, {"1e15", 1e15}, {"0", 0}};
    for (const Case& c : cases) {
        EditFixture f;
        f.fill(3);
        f.mem.CueTimes(2, 2) = 5;
        f.edit.Load();
        f.press(3, CueEdit::TimeOut, std::string(c.answer));
        EXPECT_EQ(f.mem.CueTimes(2, 2), c.stored) << c.answer;
        const bool warned = f.prompts.log.back().kind == "message";
        EXPECT_EQ(warned ? f.prompts.log.back().text : "", c.stored == 5 ? "Time not valid, Information" : "")
            << c.answer;
    }
}

TEST(CueEditPress, SingleCueEdits)
{
    EditFixture f;
    f.fill(12);
    f.edit.Load();
    const int before = f.rebuilds;

    // T.in 5: in and out 5, both cells, the current cell moves to T.Out.
    f.press(3, CueEdit::TimeIn, std::string(" 5 "));
    EXPECT_EQ(f.mem.CueTimes(1, 2), 5);
    EXPECT_EQ(f.mem.CueTimes(2, 2), 5);
    EXPECT_EQ(f.edit.Cell(3, CueEdit::TimeIn), "5");
    EXPECT_EQ(f.edit.Cell(3, CueEdit::TimeOut), "5");
    EXPECT_EQ(f.edit.CurrentColumn(), CueEdit::TimeOut);
    EXPECT_EQ(f.inputPrompts().back(), "Enter Time In for Cue No. 2\r(Press Spacebar to clear value)");
    EXPECT_EQ(f.prompts.log.back().title, "Modify Value");

    // A description of 70 characters with commas: its first 60, commas as ";".
    const std::string seventy = "a,b" + std::string(57, 'x') + "0123456789";
    f.press(3, CueEdit::Description, seventy);
    EXPECT_EQ(f.mem.CueTexts[2], "a;b" + std::string(57, 'x'));
    EXPECT_EQ(f.edit.Cell(3, CueEdit::Description), "a;b" + std::string(57, 'x')) << "the cell shows what is stored";

    // Follow-on: blanks clear it (-1, an empty cell); 2:30 is 150 s; below -1 is refused.
    f.press(3, CueEdit::Follow, std::string("   "));
    EXPECT_EQ(f.mem.CueFollowOn[2], -1);
    EXPECT_EQ(f.edit.Cell(3, CueEdit::Follow), "");
    f.press(3, CueEdit::Follow, std::string("2:30"));
    EXPECT_EQ(f.mem.CueFollowOn[2], 150);
    EXPECT_EQ(f.edit.Cell(3, CueEdit::Follow), "2:30");
    f.press(3, CueEdit::Follow, std::string("-2"));
    EXPECT_EQ(f.mem.CueFollowOn[2], 150);
    EXPECT_EQ(f.prompts.log.back().text, "Time not valid, Information");
    EXPECT_EQ(f.prompts.log.back().title, "Warning");
    f.press(3, CueEdit::TimeOut, std::string("-1"));
    EXPECT_EQ(f.mem.CueTimes(2, 2), 5);

    // Links: "12L3" kept as typed while cue 12 exists; a link to no cue is
    // refused with a box naming it, the old link kept; blanks clear.
    f.press(3, CueEdit::Link, std::string("12L3"));
    EXPECT_EQ(f.mem.CueStrings(2, 2), "12L3");
    const std::pair<const char*, const char*> missing[] = {{"99", "99"}, {"99L2", "99"}, {"13,5", "13.5"}, {"x", "x"}};
    for (const auto& [typed, named] : missing) {
        SCOPED_TRACE(typed);
        f.prompts.log.clear();
        f.press(3, CueEdit::Link, std::string(typed));
        EXPECT_EQ(f.mem.CueStrings(2, 2), "12L3");
        EXPECT_EQ(f.edit.Cell(3, CueEdit::Link), "12L3");
        ASSERT_FALSE(f.prompts.log.empty());
        EXPECT_EQ(f.prompts.log.back().text, "Cue " + std::string(named) + " does not exist: nothing has been changed.");
        EXPECT_EQ(f.prompts.log.back().kind, "message");
    }
    f.press(3, CueEdit::Link, std::string(" "));
    EXPECT_EQ(f.mem.CueStrings(2, 2), "");
    EXPECT_EQ(f.edit.Cell(3, CueEdit::Link), "");
    EXPECT_EQ(f.linkRefreshes, 6);

    f.press(3, CueEdit::Command, std::string("  MIDI 1 2  "));
    EXPECT_EQ(f.mem.CueStrings(1, 2), "MIDI 1 2");

    // Cancel and an emptied field change nothing; Recorded On asks nothing.
    f.press(3, CueEdit::Command, std::nullopt);
    f.press(3, CueEdit::Description, std::string(""));
    EXPECT_EQ(f.mem.CueStrings(1, 2), "MIDI 1 2");
    EXPECT_EQ(f.mem.CueTexts[2], "a;b" + std::string(57, 'x'));
    const std::size_t asked = f.inputPrompts().size();
    f.press(3, CueEdit::RecordedOn, std::string("today"));
    EXPECT_EQ(f.inputPrompts().size(), asked);
    EXPECT_EQ(f.mem.CueStrings(3, 2), "on day 2");

    EXPECT_EQ(f.rebuilds, before) << "single edits rewrite cells, never the grid";
    const std::vector<std::pair<int, int>> firstTwo(f.changedCells.begin(), f.changedCells.begin() + 3);
    EXPECT_EQ(firstTwo, (std::vector<std::pair<int, int>>{{3, 3}, {3, 4}, {3, 2}}));
}

TEST(CueEditPress, NumberInPlaceBetweenNeighboursElseThroughRenumbering)
{
    struct Case {
        const char* what;
        int row;
        std::string answer;
        std::vector<double> numbers;
        bool renumbered;
    };
    const std::vector<Case> cases = {
        {"between its neighbours", 4, "3,5", {1, 2, 3.5, 4, 5}, false},
        {"its own number", 4, "3", {1, 2, 3, 4, 5}, false},
        {"beyond the upper neighbour", 3, "4.5", {1, 3, 4, 4.5, 5}, true},
        {"the last cue has no upper neighbour", 6, "80", {1, 2, 3, 4, 80}, false},
        {"the first cue below every other", 2, "-7", {-7, 2, 3, 4, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditFixture f;
        f.fill(5);
        f.edit.Load();
        const int before = f.rebuilds;
        f.press(c.row, CueEdit::Number, c.answer);
        EXPECT_EQ(f.numbers(), c.numbers);
        EXPECT_EQ(f.inputPrompts()[0],
                  "You can edit number for Cue No. " + std::to_string(c.row - 1) + "\r(Press Spacebar to clear value)");
        if (c.renumbered) {
            EXPECT_EQ(f.prompts.log.back().text, "Cue successfully renumbered ");
            EXPECT_EQ(f.rebuilds, before + 1);
        } else {
            EXPECT_EQ(f.prompts.log.size(), 1u) << "in place: no message";
            EXPECT_EQ(f.rebuilds, before);
        }
    }
}

TEST(CueEditPress, NumberChangesThatMustNotPassInPlace)
{
    // Another cue's number asks before that cue is replaced; No keeps both.
    EditFixture f;
    f.fill(5);
    f.edit.Load();
    f.prompts.answers = {MsgResult::No};
    f.press(3, CueEdit::Number, std::string("4"));
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(f.prompts.log.back().text, "Do you really want delete Cue num.  4");

    // 0 lies between -1 and 1 but is no cue number.
    EditFixture g;
    g.fill(3);
    g.mem.CueNumbers[1] = -1;
    g.mem.CueNumbers[2] = 0.5;
    g.edit.Load();
    g.press(3, CueEdit::Number, std::string("0"));
    EXPECT_EQ(g.mem.CueNumbers[2], 0.5);
    EXPECT_EQ(g.prompts.log.back().text, "Memory No. 0 is out of range, exit without recording");

    // The last cue of a full store: no slot beyond it is read.
    EditFixture h;
    h.fill(int(kMaxCueIndex));
    h.mem.CueNumbers[kMaxCueIndex] = kMaxCueIndex;
    h.edit.Load();
    h.press(h.edit.RowCount() - 1, CueEdit::Number, std::string("5000"));
    EXPECT_EQ(h.mem.CueNumbers[kMaxCueIndex], 5000);
    EXPECT_EQ(h.prompts.log.size(), 1u);
}

// A cell answer that is more than a number names no cue: "5O" in cue 5's
// cell is not cue 5 again, "1O" in cue 8.7's is not cue 1 (no question of
// deleting it). The out-of-range box says so, the cue keeps its number and
// its cell shows it again.
TEST(CueEditPress, NumberTextThatIsMoreThanANumberIsRefused)
{
    struct Case {
        int row;
        const char* answer;
    } cases[] = {{6, "5O"}, {4, "1O"}, {4, "3.5x"}, {4, "2 5"}, {4, "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EditFixture f;
        f.fill(5);
        f.mem.CueNumbers[3] = 8.7;
        f.mem.CueNumbers[4] = 9;
        f.mem.CueNumbers[5] = 10;
        f.edit.Load();
        const std::vector<double> before = f.numbers();
        const std::string cell = f.edit.Cell(c.row, CueEdit::Number);
        f.press(c.row, CueEdit::Number, std::string(c.answer));
        EXPECT_EQ(f.numbers(), before);
        ASSERT_EQ(f.prompts.log.size(), 2u) << "the input box and the refusal, no question";
        EXPECT_EQ(f.prompts.log.back().text, std::string("Memory No. ") + c.answer +
                                                 " is out of range, exit without recording");
        EXPECT_EQ(f.edit.Cell(c.row, CueEdit::Number), cell);
    }
    // Blanks around one number still make that number.
    EditFixture f;
    f.fill(5);
    f.edit.Load();
    f.press(4, CueEdit::Number, std::string(" 3.5 "));
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 3.5, 4, 5}));
}

TEST(CueEditPress, AllCuesEditsFromTheHeaderAndRowOneWhateverIsListed)
{
    struct Case {
        const char* what;
        int row, column;
        std::string answer;
        std::function<void(const ShowMemory&, int k)> expect;
    };
    const std::vector<Case> cases = {
        {"follow-on of blanks is 0", 0, CueEdit::Follow, "   ",
         [](const ShowMemory& m, int k) { EXPECT_EQ(m.CueFollowOn[k], 0); }},
        {"follow-on -1 clears every wait", 1, CueEdit::Follow, "-1",
         [](const ShowMemory& m, int k) { EXPECT_EQ(m.CueFollowOn[k], -1); }},
        {"T.in sets in and out", 0, CueEdit::TimeIn, "1:05",
         [](const ShowMemory& m, int k) {
             EXPECT_EQ(m.CueTimes(1, k), 65);
             EXPECT_EQ(m.CueTimes(2, k), 65);
         }},
        {"T.Out", 1, CueEdit::TimeOut, "3",
         [](const ShowMemory& m, int k) {
             EXPECT_EQ(m.CueTimes(1, k), k);
             EXPECT_EQ(m.CueTimes(2, k), 3);
         }},
        {"description trimmed, commas as ;", 0, CueEdit::Description, "  Act 1, scene 2 ",
         [](const ShowMemory& m, int k) { EXPECT_EQ(m.CueTexts[k], "Act 1; scene 2"); }},
        {"command as typed", 0, CueEdit::Command, " GRO 1 ",
         [](const ShowMemory& m, int k) { EXPECT_EQ(m.CueStrings(1, k), " GRO 1 "); }},
        {"a negative time is refused", 0, CueEdit::TimeIn, "-3",
         [](const ShowMemory& m, int k) { EXPECT_EQ(m.CueTimes(1, k), k); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditFixture f;
        f.fill(6);
        f.edit.Load();
        f.prompts.inputs = {std::string("2"), std::string("3")};
        f.edit.SelectByNumberRange();
        f.press(c.row, c.column, c.answer);
        for (int k = 1; k <= 6; ++k)
            c.expect(f.mem, k);
        EXPECT_EQ(f.listedCues(), (std::vector<int>{2, 3})) << "the grid still lists the selection";
    }

    EditFixture f;
    f.fill(2);
    f.edit.Load();
    f.press(0, CueEdit::Follow, std::string("0"));
    EXPECT_EQ(f.inputPrompts().back(),
              "Enter Followon wait time in seconds for all Cues\rPress -1 to clear all values");
    f.press(0, CueEdit::Description, std::string("x"));
    EXPECT_EQ(f.inputPrompts().back(), "Enter Description for All Cues !");
    EXPECT_EQ(f.prompts.log.back().title, "Warning you are going to Modify all Values");
    // Cancel changes nothing; Sel, Number, Link and Recorded On ask nothing.
    f.press(1, CueEdit::TimeIn, std::nullopt);
    EXPECT_EQ(f.mem.CueTimes(1, 2), 2);
    const std::size_t asked = f.inputPrompts().size();
    for (int column : {CueEdit::Sel, CueEdit::Number, CueEdit::Link, CueEdit::RecordedOn})
        f.press(0, column, std::string("7"));
    EXPECT_EQ(f.inputPrompts().size(), asked);
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2}));
}

// Channels 1-8 are one selected fixture; 9-10 a fixture that is not selected.
struct RecallFixture : EditFixture {
    explicit RecallFixture(bool markCue2 = true)
    {
        fill(3);
        const char* labels[] = {"", "PAN", "PAN+", "PANORAMA", "TILT", "COLOR", "COLOR WHEE", "gobo 1", "DIMMER",
                                "PAN", "RED"};
        for (long ch = 1; ch <= 10; ++ch) {
            mem.ChannelTexts[ch] = labels[ch];
            mem.ChannelBeams[ch] = ch <= 8 ? " scan1/8" : "SCAN9/2";
            mem.ChannelMarks[ch] = ch <= 8 ? 2 : 0;
            for (int k = 0; k <= 3; ++k)
                mem.CueLevels(ch, k) = Integer(100 * k + ch);
            mem.PresetA[ch] = 7;
        }
        if (markCue2)
            mark(2);
    }
    std::vector<long> presetA() const
    {
        std::vector<long> v;
        for (long ch = 1; ch <= 10; ++ch)
            v.push_back(mem.PresetA[ch]);
        return v;
    }
};

TEST(CueEditRecall, EachButtonTakesItsClassOfTheSelectedFixtures)
{
    struct Case {
        int button;
        std::vector<long> presetA;
    };
    const std::vector<Case> cases = {
        {1, {201, 202, 203, 204, 205, 206, 207, 208, 7, 7}},
        {2, {201, 202, 7, 204, 7, 7, 7, 7, 7, 7}},  // "PANORAMA" is no pan channel
        {3, {7, 7, 7, 7, 205, 7, 7, 7, 7, 7}},      // "COLOR WHEE" has ten characters
        {5, {7, 7, 7, 7, 7, 7, 207, 7, 7, 7}},
        {6, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {4, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        RecallFixture f;
        f.edit.RecallCueParameters(c.button);
        EXPECT_EQ(f.presetA(), c.presetA);
        EXPECT_EQ(f.views.mixes, 1) << "every button mixes and sends";
        EXPECT_EQ(f.views.presetARedraws, 1);
        EXPECT_EQ(f.selectionWindows, c.button == 4 || c.button == 6 ? 1 : 0);
        if (c.button == 4 || c.button == 6)
            continue;
        f.edit.RecallCueParameters(0);
        EXPECT_EQ(f.presetA(), std::vector<long>(10, 7)) << "Undo";
    }
}

TEST(CueEditRecall, MarkedCueAndSelectionEdges)
{
    // Nothing marked: the crossfade start slot.
    RecallFixture f(false);
    f.edit.RecallCueParameters(2);
    EXPECT_EQ(f.mem.PresetA[1], 1);

    // A marked cue deleted since: nothing recalled, no backup taken.
    RecallFixture g;
    g.mem.PresetABackup[1] = 55;
    g.cues.RemoveCue(2);
    g.edit.RecallCueParameters(1);
    EXPECT_EQ(g.presetA(), std::vector<long>(10, 7));
    EXPECT_EQ(g.mem.PresetABackup[1], 55);
    EXPECT_EQ(g.views.mixes, 1);

    // No fixture selected: the selection window opens and only the backup changes.
    RecallFixture h;
    for (long ch = 1; ch <= 10; ++ch)
        h.mem.ChannelMarks[ch] = 0;
    h.edit.RecallCueParameters(1);
    EXPECT_EQ(h.presetA(), std::vector<long>(10, 7));
    EXPECT_EQ(h.mem.PresetABackup[3], 7);
    EXPECT_EQ(h.selectionWindows, 1);

    // Undo before any copy was taken has nothing to bring back: Preset A
    // stays as it is (an empty copy would darken it).
    RecallFixture u;
    u.edit.RecallCueParameters(0);
    EXPECT_EQ(u.presetA(), std::vector<long>(10, 7));
    EXPECT_EQ(u.views.mixes, 1);
}

} // namespace

namespace {

// Typed answers of every shape on every cell: the store stays sorted and whole.
TEST(CueEditFuzz, RandomAnswersOnRandomCellsKeepTheStoreSorted)
{
    EditFixture f;
    f.fill(20);
    f.edit.Load();
    const std::vector<std::string> pieces = {"1", "5", "-", ".", ",", ":", "e9", "L", " ", "12", "0", "abc",
                                             "99999999999999999", "1e400", "-1", "\t", std::string(80, 'x')};
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 3000; ++i) {
        std::string answer;
        for (std::uint32_t j = next(4); j > 0; --j)
            answer += pieces[next(std::uint32_t(pieces.size()))];
        f.prompts.answers = {next(2) ? MsgResult::Yes : MsgResult::No};
        const MouseButton button = next(5) == 0 ? MouseButton::Right : MouseButton::Left;
        f.press(int(next(std::uint32_t(f.edit.RowCount() + 1))), int(next(CueEdit::kColumns + 1)), answer, button);
        if (next(50) == 0)
            f.edit.SelectAllCues();
    }
    ASSERT_GE(f.mem.CueCount, 1);
    for (int k = 1; k <= f.mem.CueCount; ++k) {
        EXPECT_LE(f.mem.CueTexts[k].size(), std::size_t(CueEdit::kDescriptionLength)) << k;
        if (k > 1) {
            EXPECT_LT(f.mem.CueNumbers[k - 1], f.mem.CueNumbers[k]) << k;
        }
    }
}

} // namespace
