// Cue recording as the running console wires it: REC from this machine and
// from a remote panel, the position cue from the key and the status panel,
// a renumbered cue in the autosave journal, and the delete panel's window.

#include "dmx/cues/CueEdit.h"
#include "dmx/cues/DeletePanel.h"
#include "dmx/cues/Record.h"
#include "dmx/cues/ui/DeletePanelWindow.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/MouseButton.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/KeyShortcuts.h"
#include "dmx/showfile/Session.h"
#include "StartedConsole.h"
#include "WindowRig.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace stagora;

namespace {

// Gives back whatever ReadWholeFile left in the string. A failed read is not reported here, so the
// tests judge the content alone.
std::string ReadFile(const std::string& path)
{
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

TEST(CueRecording, RecRunsHereAndIsRefusedFromARemotePanel)
{
    test::StartedConsole c;
    // REC takes its levels from Preset A, so the 200 on channel 20 marks the recording and is
    // looked for in the stored cue below.
    c.mem().PresetA[20] = 200;
    // The refusal has to come before anything is stored: the count stays at the demo show's five
    // cues, and the status bar says why.
    c.console().interpreter().RunCommand("REC 9 1 2 SHELL x", CommandOrigin::Remote);
    EXPECT_EQ(c.mem().CueCount, 5);
    EXPECT_EQ(c.console().status().text(1), "Command REC is not allowed from a remote panel");

    c.console().interpreter().RunCommand("REC 2.5 1 2 CUE 1", CommandOrigin::Macro);
    ASSERT_EQ(c.mem().CueCount, 6);
    // Cues are kept in order of number and counted from 1: 2.5 goes between 2 and 3, takes index 3
    // and moves cues 3, 4 and 5 up by one.
    EXPECT_EQ(c.mem().CueNumbers[3], 2.5);
    EXPECT_EQ(c.mem().CueLevels(20, 3), 200);
    EXPECT_EQ(c.mem().CueStrings(1, 3), "CUE 1");
    EXPECT_EQ(c.mem().CurrentCue, 3);
    EXPECT_EQ(c.console().cues().Combo2().lines.size(), 6u) << "the fader screen's lists show it";

    // A cue number that cannot be read records nothing and says so on the fader screen.
    c.console().interpreter().RunCommand("REC 7x 1 1", CommandOrigin::Macro);
    EXPECT_EQ(c.mem().CueCount, 6);
    EXPECT_EQ(c.console().status().text(1), "REC: Cue No. 7x is no number, nothing recorded");
}

TEST(CueRecording, KeyXAndStatusPanelOneRecordThePositionWhileTimeCodeOrAMediaPositionIsFollowed)
{
    struct Case {
        const char* name;
        // By the cases below, 2 is time code, 7 a media position and 1 the clock alone. Adding 100
        // brings the clock in beside the source, and such a type must still record. The clock
        // alone gives no position to record.
        int syncType;
        bool byKey;
        bool records;
    } cases[] = {
        {"key, time code", 2, true, true},
        {"panel, time code with the clock", 102, false, true},
        {"key, no synchronisation", 0, true, false},
        {"panel, no synchronisation", 0, false, false},
        {"panel, clock only", 1, false, false},
        {"panel, media position", 7, false, true},
        {"key, media position with the clock", 107, true, true},
    };
    for (const Case& k : cases) {
        // A console of its own for each case, so the count starts from five each time and no cue
        // recorded by an earlier case is left over.
        test::StartedConsole c;
        c.mem().SyncType = k.syncType;
        c.console().FaderScreenActivate(); // puts the type into effect
        // Set after the activation, so that the position recorded is this one: 3.75 sorts between
        // cues 3 and 4 and is therefore expected at index 4.
        c.mem().SyncPosition = 3.75;
        if (k.byKey) {
            int key = 'X';
            c.console().keys().HandleKeyDown(key, 0);
        } else {
            c.console().StatusPanelClick(1);
        }
        EXPECT_EQ(c.mem().CueCount, k.records ? 6 : 5) << k.name;
        if (k.records) {
            EXPECT_EQ(c.mem().CueNumbers[4], 3.75) << k.name;
            EXPECT_EQ(c.mem().CueTexts[4], "Position for Synchro ") << k.name;
        }
    }
}

TEST(CueRecording, ARenumberedCueReachesTheAutosave)
{
    test::StartedConsole c;
    const std::string autosave = c.dir.path() + "/app/stagora.asc";
    // 7.5 is higher than the other numbers of the show, so the renumbered cue moves to the last
    // place, index 5.
    c.console().cues().RenumberCue("7.5", 2, 0);
    EXPECT_EQ(c.mem().CueNumbers[5], 7.5);
    // Read with no timer run and no shutdown in between: the renumbering itself must have brought
    // the file up to date.
    const std::string text = ReadFile(autosave);
    EXPECT_NE(text.find("CUE 7.5"), std::string::npos) << text.substr(0, 400);
}

// A typed cue number with more significant digits than the show file keeps
// (15) names the cue it is read back as: on each road it replaces that cue,
// after that cue's own question, and a start reads back one cue per number.
TEST(CueRecording, ALongTypedCueNumberNamesTheCueTheFileReadsBack)
{
    // Declared before the rig, so the folder outlives it and the second console can start from
    // what the first one wrote.
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
    auto rig = std::make_unique<test::ConsoleRig>(dir.path());
    Console& c = rig->console;
    ShowMemory& m = c.mem();
    c.MainWindowLoad();
    c.FaderScreenLoad(show);
    c.FaderScreenActivate();
    // Puts a line into the inbox and runs the console for 0.1 s, since the line is carried out by
    // the console's timers and not by SetText itself.
    const auto rec = [&](const std::string& line) {
        c.inbox().SetText(line);
        rig->run(0.1);
    };
    for (const char* number : {"0.3", "5.2", "7.5", "8", "15"})
        rec(std::string("REC ") + number + " 1 1");
    // The demo show's five cues and five new numbers. From here on a count above 10 means that a
    // long number made a cue of its own.
    ASSERT_EQ(m.CueCount, 10);
    const auto countOf = [&](double n) {
        int count = 0;
        // The comparison is exact on purpose: 14.999999999999999 is a different double from 15, so
        // a cue stored under the unrounded number would not be counted.
        for (int k = 1; k <= m.CueCount; ++k)
            count += m.CueNumbers[k] == n;
        return count;
    };

    // The inbox: REC replaces the cue, as REC 15 does.
    for (const auto& [line, number] : {std::pair<const char*, double>{"REC 14.999999999999999 2 2", 15},
                                       {"REC 0.30000000000000004 2 2", 0.3}}) {
        SCOPED_TRACE(line);
        // Cues 15 and 0.3 were first recorded before channel 30 was raised, so a 77 in the cue can
        // only come from the line sent now.
        m.PresetA[30] = 77;
        rec(line);
        EXPECT_EQ(m.CueCount, 10);
        // Stops here if the number is missing, because CueIndexOfNumber then gives 0, which is no
        // cue's index, and the level check would read the wrong row.
        ASSERT_EQ(countOf(number), 1);
        EXPECT_EQ(m.CueLevels(30, CueIndexOfNumber(m, number)), 77) << "the cue took the new levels";
        m.PresetA[30] = 0;
    }

    // The recording panel shows cue 5.2 as the one it records over, and does.
    Record& panel = c.recordPanel();
    panel.Load();
    panel.NumberTyped("5.199999999999999");
    // Ends the typing. The number becomes 5.2 at 15 digits, and the panel fills in that cue's text
    // and recording note, which are compared before RecordCue overwrites them.
    panel.NumberDone();
    EXPECT_EQ(panel.Text1.text(), m.CueTexts[CueIndexOfNumber(m, 5.2)]);
    EXPECT_EQ(panel.Label13.caption(), "Recorded on " + m.CueStrings(3, CueIndexOfNumber(m, 5.2)));
    panel.Text1.setText("Typed long");
    ASSERT_TRUE(panel.RecordCue());
    EXPECT_EQ(m.CueCount, 10);
    ASSERT_EQ(countOf(5.2), 1);
    EXPECT_EQ(m.CueTexts[CueIndexOfNumber(m, 5.2)], "Typed long");

    // The cue editor's number cell: cue 7.5 given cue 8's number asks
    // whether cue 8 goes, and Yes puts cue 7.5 in its place.
    CueEdit& editor = c.cueEdit();
    editor.Load();
    // Row 0 stands for "not found": the assertion after the loop stops the test before a wrong row
    // is edited.
    int row = 0;
    for (int r = 0; r < editor.RowCount(); ++r)
        if (editor.RowCue(r) == CueIndexOfNumber(m, 7.5))
            row = r;
    ASSERT_GT(row, 0);
    editor.SetCurrentCell(row, CueEdit::Number);
    // Questions from the recordings above are dropped, so the one found below was asked by this
    // edit. The typed number and the Yes must be waiting before EditCueCell runs, as it asks for
    // them on the way.
    rig->prompts.log.clear();
    rig->prompts.inputs = {std::string("7.9999999999999991")};
    rig->prompts.answers = {MsgResult::Yes};
    editor.EditCueCell(MouseButton::Left);
    ASSERT_FALSE(rig->prompts.log.empty());
    bool asked = false;
    for (const auto& box : rig->prompts.log)
        asked = asked || box.text == "Do you really want delete Cue num.  8";
    EXPECT_TRUE(asked);
    // One cue fewer than before: the old cue 8 is deleted and cue 7.5 takes its number, so 7.5 is
    // gone and 8 is there once.
    EXPECT_EQ(m.CueCount, 9);
    EXPECT_EQ(countOf(7.5), 0);
    ASSERT_EQ(countOf(8), 1);
    editor.OkClick();

    // A start reads back every cue as it was held.
    std::vector<double> numbers;
    // Copied out now, because c, m, panel and editor refer into the first console and must not be
    // used once the rig is reset.
    for (int k = 1; k <= m.CueCount; ++k)
        numbers.push_back(m.CueNumbers[k]);
    c.session().WriteConfig();
    rig.reset();
    rig = std::make_unique<test::ConsoleRig>(dir.path());
    rig->console.MainWindowLoad();
    rig->console.FaderScreenLoad("");
    rig->console.FaderScreenActivate();
    std::vector<double> read;
    for (int k = 1; k <= rig->console.mem().CueCount; ++k)
        read.push_back(rig->console.mem().CueNumbers[k]);
    EXPECT_EQ(read, numbers);
    // The numbers are also spelled out, since the comparison above would hold if both consoles had
    // the same wrong ones.
    EXPECT_EQ(read, (std::vector<double>{0.3, 1, 2, 3, 4, 5, 5.2, 8, 15}));
}

TEST(DeletePanelWindow, OpensFromTheCuesMenuDeletesAPickedCueAndClosesWithOkOrExit)
{
    test::WindowRig w;
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    w.window.openFaderScreen(show);
    ShowMemory& m = w.rig.console.mem();
    const std::string autosave = w.dir.path() + "/app/stagora.asc";
    w.rig.console.session().WriteConfig();

    // Found by its caption, mnemonic sign included, so renaming the menu or its entry leaves this
    // null and ends the test before the trigger.
    QAction* item = nullptr;
    for (QAction* menu : w.window.menuBar()->actions())
        if (menu->text() == "C&ues")
            for (QAction* a : menu->menu()->actions())
                if (a->text() == "&Delete Panel")
                    item = a;
    ASSERT_NE(item, nullptr);
    // First pass Exit, second pass OK, on the same show: the second opens the panel on the four
    // cues the first one left.
    for (const bool ok : {false, true}) {
        const std::string before = ReadFile(autosave);
        item->trigger();
        DeletePanelWindow* panel = w.window.deletePanelWindow();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->windowTitle(), "Delete Panel");
        EXPECT_FALSE(panel->windowFlags() & Qt::WindowMaximizeButtonHint);
        ASSERT_EQ(panel->cueList()->count(), m.CueCount);
        EXPECT_EQ(panel->cueList()->currentIndex(), -1);
        const int count = m.CueCount;
        w.rig.prompts.answers = {MsgResult::Yes};
        // Stands in for the user's pick. Entries count from 0, so this is the second cue. Emitting
        // the signal does not itself change the current index.
        emit panel->cueList()->activated(1);
        EXPECT_EQ(m.CueCount, count - 1);
        EXPECT_EQ(panel->cueList()->count(), count - 1) << "the list is rebuilt";
        EXPECT_EQ(panel->cueList()->currentIndex(), -1);
        (ok ? panel->okButton() : panel->exitButton())->click();
        EXPECT_FALSE(panel->isVisible());
        // The deletion itself reaches the autosave, so a crash never brings the cue back.
        EXPECT_NE(ReadFile(autosave), before) << (ok ? "closed with OK" : "closed with Exit");
    }
    EXPECT_EQ(w.rig.console.cues().Combo1().lines.size(), std::size_t(m.CueCount));
}

// Cues stored while the panel stays open: its list follows, so an entry
// picked deletes the cue it names.
TEST(DeletePanelWindow, ItsListFollowsCuesStoredWhileItIsOpen)
{
    test::WindowRig w;
    w.showDemo();
    ShowMemory& m = w.rig.console.mem();
    ASSERT_TRUE(w.window.showWindowNamed("delet"));
    DeletePanelWindow* panel = w.window.deletePanelWindow();
    ASSERT_NE(panel, nullptr);
    w.rig.console.interpreter().RunCommand("REC 2.5 1 1", CommandOrigin::Macro);
    ASSERT_EQ(m.CueCount, 6);
    QComboBox* list = panel->cueList();
    ASSERT_EQ(list->count(), 6);
    // Entry 2 of the list is cue index 3, where 2.5 was inserted.
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), "2.5");
    EXPECT_EQ(list->currentIndex(), -1);
    w.rig.prompts.log.clear();
    w.rig.prompts.answers = {MsgResult::Yes};
    // With a list left as it was on opening, entry 2 would still mean cue 3. Cue 3 staying at
    // index 3 shows that the right one went.
    emit list->activated(2);
    ASSERT_FALSE(w.rig.prompts.log.empty());
    EXPECT_NE(w.rig.prompts.log.front().text.find(" 2.5 Stored from <<REC>>"), std::string::npos)
        << w.rig.prompts.log.front().text;
    EXPECT_EQ(CueIndexOfNumber(m, 2.5), 0);
    EXPECT_EQ(CueIndexOfNumber(m, 3), 3) << "cue 3 stays";
    EXPECT_EQ(list->count(), 5);
}

TEST(DeletePanelWindow, TheCueTextsStandInOneColumnWhateverTheirNumbersWidth)
{
    test::WindowRig w;
    w.showDemo();
    // Cues 1 to 12 and 100.5, all with the same text, beside the show's own.
    for (const char* number : {"3", "4", "6", "7", "8", "9", "10", "11", "12", "100.5"})
        w.rig.console.interpreter().RunCommand(std::string("REC ") + number + " 1 1", CommandOrigin::Macro);
    ShowMemory& m = w.rig.console.mem();
    // Done before the panel opens, so its list is filled with these texts.
    for (int k = 1; k <= m.CueCount; ++k)
        m.CueTexts[k] = "Same text";
    ASSERT_TRUE(w.window.showWindowNamed("delet"));
    DeletePanelWindow* panel = w.window.deletePanelWindow();
    ASSERT_NE(panel, nullptr);
    QComboBox* list = panel->cueList();
    ASSERT_EQ(list->count(), m.CueCount);
    // The rows have to be laid out before their rectangles can be measured, hence the open popup
    // and the round of events.
    list->showPopup();
    QApplication::processEvents();
    auto* view = qobject_cast<QAbstractItemView*>(list->view());
    ASSERT_NE(view, nullptr);
    const int textLeft = view->visualRect(list->model()->index(0, 1)).left();
    int widestNumber = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QModelIndex number = list->model()->index(row, 0), text = list->model()->index(row, 1);
        SCOPED_TRACE(number.data().toString().toStdString());
        EXPECT_EQ(text.data().toString(), "Same text");
        EXPECT_EQ(view->visualRect(text).left(), textLeft) << "the text in line with the first cue's";
        // Measured in the view's own font, as the widest number decides where the text column may
        // begin.
        widestNumber = std::max(widestNumber, view->fontMetrics().horizontalAdvance(number.data().toString()));
    }
    // Makes sure the wide number was among the rows measured, in last place by its value; without
    // it the width check below would prove little.
    EXPECT_EQ(list->model()->index(list->count() - 1, 0).data().toString(), "100.5");
    EXPECT_GT(textLeft, view->visualRect(list->model()->index(0, 0)).left() + widestNumber)
        << "the texts after the widest number";
    list->hidePopup();
}

} // namespace
