// The cue editor as the running console wires it: every refresh of the cue
// lists rebuilds its grid, the Cues menu, the Window menu and the toolbar
// open its window, presses on the grid reach the model with their button,
// and closing saves the show and keeps the selection for the next opening.

#include "Durareza/ChildProcess.h"
#include "dmx/cues/CollectiveCueOperations.h"
#include "dmx/cues/CueEdit.h"
#include "dmx/cues/ui/CueEditWindow.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/MainMenus.h"
#include "StartedConsole.h"
#include "WindowRig.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWindow>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

using namespace stagora;

namespace {

CueEditWindow* OpenCueEditor()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<CueEditWindow*>(w); editor && editor->isVisible())
            return editor;
    return nullptr;
}

void Press(QWidget* target, QPoint at, Qt::MouseButton button)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), target->mapToGlobal(QPointF(at)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Presses grid cell (view row, column) of the open editor.
void PressCell(CueEditWindow* editor, int row, int column, Qt::MouseButton button)
{
    QTableView* grid = editor->grid();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    Press(grid->viewport(), cell.center(), button);
}

// Whether a label shows all of its text, wrapped at blanks where it must be.
bool ShowsWhole(const QLabel* label)
{
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const QRect needed =
        label->fontMetrics().boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text());
    return label->isVisible() && needed.width() <= room.width() && needed.height() <= room.height();
}

// The fader screen on the demo show, and the cue editor opened from the menu.
CueEditWindow* OpenOnTheDemoShow(test::WindowRig& w)
{
    w.window.openFaderScreen(test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc"));
    w.window.show();
    return w.rig.console.menus().ShowWindow("CueEdit") ? OpenCueEditor() : nullptr;
}

TEST(CueEditor, EveryRefreshOfTheCueListsRebuildsTheGrid)
{
    test::StartedConsole c;
    CueEdit& edit = c.console().cueEdit();
    ASSERT_EQ(c.mem().CueCount, 5);
    EXPECT_EQ(edit.RowCount(), 7) << "the header, row 1 and the five cues of the demo show";
    c.rig->prompts.inputs = {std::string("3"), std::string("4")};
    edit.SelectByNumberRange();
    EXPECT_EQ(edit.RowCount(), 4);
    c.console().cues().RemoveCue(1);
    c.console().cues().RefreshCueLists();
    EXPECT_EQ(edit.RowCount(), 4) << "the cues chosen, at the indices they moved to";
    EXPECT_EQ(edit.RowText(2), CueEdit::CueRowText(c.mem(), 2));
    EXPECT_EQ(c.mem().CueNumbers[edit.RowCue(2)], 3);
}

// The window's label and recall buttons stay on the cue marked while a cue is
// recorded below it, and say so once it is deleted.
TEST(CueEditorWindow, TheMarkedCueLabelAndRecallFollowTheCue)
{
    test::WindowRig w;
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    w.window.openFaderScreen(show);
    w.window.show();
    Console& console = w.rig.console;
    ShowMemory& mem = console.mem();
    console.menus().Click("menucueitem", 2);
    CueEditWindow* editor = OpenCueEditor();
    ASSERT_NE(editor, nullptr);
    // Channel 1 alone is a selected moving light's channel; each cue's level says its number.
    for (long ch = 1; ch <= mem.ChannelCount; ++ch)
        mem.ChannelMarks[ch] = 0;
    mem.ChannelBeams[1] = "SCAN1/1";
    mem.ChannelMarks[1] = 2;
    for (int k = 1; k <= mem.CueCount; ++k)
        mem.CueLevels(1, k) = Integer(10 * mem.CueNumbers[k]);

    PressCell(editor, 3, CueEdit::Sel, Qt::LeftButton);
    const QString label = editor->markedCueLabel()->text();
    ASSERT_TRUE(label.startsWith(" 3  ")) << label.toStdString();
    mem.PresetA[1] = 5;
    console.interpreter().RunCommand("REC 1.5 2 2", CommandOrigin::LocalUi);
    QApplication::processEvents();
    EXPECT_EQ(editor->markedCueLabel()->text(), label);
    editor->recallButton(1)->click();
    EXPECT_EQ(mem.PresetA[1], 30) << "cue 3's level, not cue 2's now on its row";

    w.rig.prompts.answers = {MsgResult::Yes};
    console.cues().AskDeleteCue(CueIndexOfNumber(mem, 3));
    QApplication::processEvents();
    EXPECT_EQ(editor->markedCueLabel()->text(), "Cue 3 deleted: no Cue selected");
    // Whole at the window's own size and at the narrowest it can be made.
    EXPECT_TRUE(ShowsWhole(editor->markedCueLabel()));
    editor->resize(editor->minimumSizeHint().width(), editor->height());
    QApplication::processEvents();
    EXPECT_TRUE(ShowsWhole(editor->markedCueLabel())) << "at " << editor->width() << " px";
    mem.PresetA[1] = 5;
    editor->recallButton(1)->click();
    EXPECT_EQ(mem.PresetA[1], 5) << "no neighbour is recalled";
    editor->close();
}

TEST(CueEditorWindow, OpensFromTheMenusAndToolbarPressesReachTheModel)
{
    test::WindowRig w;
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    w.window.openFaderScreen(show);
    w.window.show();
    Console& console = w.rig.console;

    console.menus().Click("menucueitem", 2);
    CueEditWindow* editor = OpenCueEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Cue Editor");
    EXPECT_EQ(editor->pos(), QPoint(0, 0)) << "the first opening is at the top left corner";
    QAbstractItemModel* rows = editor->grid()->model();
    ASSERT_EQ(rows->rowCount(), 6) << "row 1 and the five cues";
    EXPECT_EQ(rows->headerData(1, Qt::Horizontal).toString(), "Number");
    EXPECT_EQ(rows->index(1, 1).data().toString(), QString::fromStdString(console.cueEdit().Cell(2, 1)));
    EXPECT_FALSE(editor->recallButton(4)->isVisibleTo(editor));

    // A right press on cue 3's row loads it into Preset A.
    ShowMemory& mem = console.mem();
    mem.PresetA[10] = 0;
    PressCell(editor, 3, CueEdit::Description, Qt::RightButton);
    EXPECT_EQ(mem.CurrentCue, 3);
    EXPECT_EQ(mem.PresetA[10], 255);

    // A left press on Sel marks the cue; a left press on a T.in cell edits it.
    PressCell(editor, 2, CueEdit::Sel, Qt::LeftButton);
    EXPECT_EQ(console.cueEdit().ActiveCue(), 2);
    EXPECT_TRUE(editor->markedCueLabel()->text().startsWith(" 2  "));
    w.rig.prompts.inputs = {std::string("5")};
    PressCell(editor, 2, CueEdit::TimeIn, Qt::LeftButton);
    EXPECT_EQ(mem.CueTimes(2, 2), 5);
    EXPECT_EQ(rows->index(2, CueEdit::TimeOut).data().toString(), "5");
    EXPECT_EQ(editor->grid()->currentIndex().column(), int(CueEdit::TimeOut));

    // The header edits every cue.
    w.rig.prompts.inputs = {std::string("-1")};
    Press(editor->grid()->horizontalHeader()->viewport(),
          QPoint(editor->grid()->columnViewportPosition(CueEdit::Follow) + 5, 5), Qt::LeftButton);
    for (int k = 1; k <= mem.CueCount; ++k)
        EXPECT_EQ(mem.CueFollowOn[k], -1) << k;

    // Closing saves the show; the window goes, its model and place stay.
    editor->move(40, 30);
    const std::string autosave = JoinPath(mem.AppFolder, "stagora.asc");
    std::remove(autosave.c_str());
    editor->okButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(OpenCueEditor(), nullptr);
    EXPECT_TRUE(FileExists(autosave));
    EXPECT_GT(console.cueEdit().CueEditLeft, 0);

    // The toolbar's button brings it back where it was closed.
    console.menus().ToolbarClick(10);
    editor = OpenCueEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->pos(), QPoint(40, 30));
    editor->close();
}

TEST(CueEditorWindow, TheOperationListRunsOnTheSelection)
{
    test::WindowRig w;
    CueEditWindow* editor = OpenOnTheDemoShow(w);
    ASSERT_NE(editor, nullptr);
    QListWidget* list = editor->operationList();
    ASSERT_EQ(list->count(), CollectiveCueOperations::kEntries);
    EXPECT_EQ(list->item(7)->text(), "Delete all selected Cues");

    // "Select Cues ... on Cue Number" 2 to 3, then "Delete all selected Cues".
    w.rig.prompts.inputs = {std::string("2"), std::string("3")};
    editor->rangeButton()->click();
    EXPECT_EQ(editor->grid()->model()->rowCount(), 3);
    w.rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    list->setCurrentRow(7);
    emit list->itemClicked(list->item(7));
    ShowMemory& mem = w.rig.console.mem();
    ASSERT_EQ(mem.CueCount, 3);
    EXPECT_EQ(mem.CueNumbers[2], 4);
    EXPECT_EQ(w.rig.prompts.log.back().text, "Done");
    EXPECT_EQ(list->currentRow(), 7) << "the entry stays selected";

    // The cues chosen went: the grid lists none and says so across its row 1,
    // and a second Delete says that nothing is selected, asking nothing.
    QTableView* grid = editor->grid();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(),
              "No Cue is selected: choose Cues with the selection buttons above.");
    EXPECT_EQ(grid->columnSpan(0, 0), CueEdit::kColumns);
    EXPECT_LT(grid->columnWidth(0), grid->columnWidth(CueEdit::Description)) << "the note widens no column";
    w.rig.prompts.log.clear();
    w.rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    emit list->itemClicked(list->item(7));
    ASSERT_EQ(w.rig.prompts.log.size(), 1u);
    EXPECT_EQ(w.rig.prompts.log[0].text.substr(0, 30), "No Cue is selected: nothing ha");
    EXPECT_EQ(mem.CueCount, 3);

    // "Select all Cues": the note goes and row 1 is a plain row again.
    editor->allButton()->click();
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->columnSpan(0, 0), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "");
    editor->close();
}

// The operator's copy with an offset below the range, then a deletion of
// the selected cues: the cues chosen go, not the copies the rows now hold.
TEST(CueEditorWindow, CopiedBelowTheRangeTheDeletionTakesTheCuesChosen)
{
    test::WindowRig w;
    CueEditWindow* editor = OpenOnTheDemoShow(w);
    ASSERT_NE(editor, nullptr);
    QListWidget* list = editor->operationList();
    QAbstractItemModel* rows = editor->grid()->model();
    auto listed = [rows] {
        QStringList numbers;
        for (int r = 1; r < rows->rowCount(); ++r)
            numbers << rows->index(r, CueEdit::Number).data().toString().trimmed();
        return numbers.join(" ");
    };
    auto click = [list](int entry) {
        list->setCurrentRow(entry);
        emit list->itemClicked(list->item(entry));
    };
    w.rig.prompts.inputs = {std::string("3"), std::string("5")};
    editor->rangeButton()->click();
    EXPECT_EQ(listed(), "3 4 5");
    w.rig.prompts.inputs = {std::string("-1.5")};
    click(11);
    EXPECT_EQ(w.rig.prompts.log.back().text, "Done");
    EXPECT_EQ(listed(), "3 4 5") << "the copies 1.5, 2.5 and 3.5 were not chosen";
    w.rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    click(7);
    EXPECT_EQ(w.rig.prompts.log.back().text, "Done");
    ShowMemory& mem = w.rig.console.mem();
    std::vector<double> numbers;
    for (int k = 1; k <= mem.CueCount; ++k)
        numbers.push_back(mem.CueNumbers[k]);
    EXPECT_EQ(numbers, (std::vector<double>{1, 1.5, 2, 2.5, 3.5}));
    editor->close();
}

TEST(CueEditorWindow, KeysAimedAtItsControlsStayWithThem)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    w.window.show();
    ASSERT_TRUE(w.rig.console.menus().ShowWindow("CueEdit"));
    CueEditWindow* editor = OpenCueEditor();
    ASSERT_NE(editor, nullptr);
    editor->activateWindow();
    editor->grid()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor->grid());
    auto pressF1 = [editor] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(editor->windowHandle(), &press);
    };
    pressF1();
    EXPECT_EQ(w.rig.console.mem().CurrentGroup, 0) << "the grid keeps its keys";
    // The grid's editor or a box closed while the window was not active: the
    // focus fell to the window itself, which holds none of its own. The key is
    // still the grid's (a space there is no GO).
    editor->grid()->clearFocus();
    QApplication::processEvents();
    ASSERT_EQ(editor->windowHandle()->focusObject(), editor);
    pressF1();
    EXPECT_EQ(w.rig.console.mem().CurrentGroup, 0) << "the key went past the grid that had the focus";
    EXPECT_EQ(editor->focusWidget(), editor->grid());
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    pressF1();
    EXPECT_EQ(w.rig.console.mem().CurrentGroup, 1) << "the window itself passes them on";
    editor->close();
}

} // namespace

// The console of the check below, in a run of this program of its own: started
// on demo.asc in the folder STAGORA_CRASH_FOLDER names, it opens the cue
// editor from the menu, presses the cell STAGORA_CRASH_CELL names ("row
// column typed", the row as the window shows it), says so and waits to be
// killed. No pulse runs meanwhile.
TEST(DISABLED_CueEditorKilledChild, EditsACellThenWaits)
{
    const char* folder = std::getenv("STAGORA_CRASH_FOLDER");
    const char* cell = std::getenv("STAGORA_CRASH_CELL");
    ASSERT_TRUE(folder && cell);
    int row = 0, column = 0;
    std::string typed;
    std::istringstream(cell) >> row >> column >> typed;
    test::QtApp app;
    test::ConsoleRig rig(folder);
    MainWindow window(rig.console);
    window.openFaderScreen(std::string(folder) + "/demo.asc");
    window.show();
    ASSERT_TRUE(rig.console.menus().ShowWindow("CueEdit"));
    CueEditWindow* editor = OpenCueEditor();
    ASSERT_NE(editor, nullptr);
    rig.prompts.inputs = {typed};
    PressCell(editor, row, column, Qt::LeftButton);
    std::printf("cell edited: %s\n", editor->grid()->model()->index(row, column).data().toString().toUtf8().data());
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// Killed at once after a cell edit (kill -9, no pulse in between), the
// console has the edit at its next start: cue 4's number set in place, and
// cue 3's in time 2 changed to 8.
TEST(CueEditorWindow, AnEditKilledAtOnceIsThereAtTheNextStart)
{
    struct Case {
        const char* cell;
        const char* press;
        std::function<bool(const ShowMemory&)> kept;
    } cases[] = {
        {"number", "4 1 4.5",
         [](const ShowMemory& m) { return m.CueCount == 5 && m.CueNumbers[4] == 4.5 && m.CueNumbers[5] == 5; }},
        {"in time", "3 3 8", [](const ShowMemory& m) { return m.CueTimes(1, 3) == 8 && m.CueTimes(2, 3) == 8; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cell);
        test::TempFolder dir;
        test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
        test::ChildProcess console({std::filesystem::read_symlink("/proc/self/exe").string(),
                                    "--gtest_also_run_disabled_tests",
                                    "--gtest_filter=DISABLED_CueEditorKilledChild.*"},
                                   {"STAGORA_CRASH_FOLDER=" + dir.path(), std::string("STAGORA_CRASH_CELL=") + k.press,
                                    // The one case runs whatever shard of the suite starts it.
                                    "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"},
                                   dir.file("console.log"));
        ASSERT_TRUE(console.started());
        const auto edited = [&] { return dir.read("console.log").find("cell edited:") != std::string::npos; };
        // A child that failed before the edit ends by itself.
        ASSERT_TRUE(test::WaitUntil([&] { return edited() || !console.running(); }, 90) && edited())
            << dir.read("console.log");
        ::kill(console.pid(), SIGKILL);
        ASSERT_EQ(console.waitExit(30), 128 + SIGKILL) << dir.read("console.log");

        test::ConsoleRig next(dir.path());
        next.console.MainWindowLoad();
        next.console.FaderScreenLoad("");
        next.console.FaderScreenActivate();
        EXPECT_TRUE(k.kept(next.console.mem())) << dir.read("console.log");
    }
}
