// The output monitor, the configuration panel and the show text editor as
// the running console wires them: the monitor follows sends, its timer, the
// bank shown and the shared selection; the panel and the editor reach the
// console's settings, cue lists and show memory; the main window opens them.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/OutputMonitor.h"
#include "dmx/engine/ui/MonitorWindow.h"
#include "dmx/shell/ChannelSelection.h"
#include "dmx/fixtures/ui/PatchGridWindow.h"
#include "dmx/mltools/ui/FramesWindow.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "dmx/showfile/ConfigPanel.h"
#include "dmx/showfile/TextEditor.h"
#include "dmx/showfile/ui/ConfigPanelWindow.h"
#include "dmx/showfile/ui/TextEditorWindow.h"
#include "StartedConsole.h"
#include "WindowRig.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QScrollBar>
#include <QTabBar>

#include <QTableView>
#include <QTextDocument>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <set>

using namespace stagora;

namespace {

// A started console with its monitor already loaded and showing Preset A. Loading is part of the
// fixture because an unloaded monitor does not follow the sends, as the end of the first test
// shows. The base class is complete before this constructor runs, so the console can be used in
// it.
struct MonitorConsole : test::StartedConsole {
    MonitorConsole()
    {
        console().monitor().Load();
        console().monitor().SelectSource(11); // Preset A
    }
    Dmxtester& monitor() { return console().monitor(); }
};

TEST(ToolWindows, MonitorFollowsEverySendAndItsTimer)
{
    MonitorConsole c;
    c.mem().PresetA[3] = 255;
    // Writing a level into memory does not touch the monitor's cells; a send or the timer has to
    // refresh them. A level of 0 shows as an empty cell and 255 as "FL".
    EXPECT_EQ(c.monitor().LevelCell(3), "");
    c.console().desk().manda();
    EXPECT_EQ(c.monitor().LevelCell(3), "FL");
    // Without a send the timer catches up within its 100 ms.
    c.mem().PresetA[3] = 0;
    // Just over one timer period, so exactly the refresh by the timer is tested and no send takes
    // part.
    c.runFor(0.11);
    EXPECT_EQ(c.monitor().LevelCell(3), "");
    // Once "Auto Refresh" is unticked only the sends refresh it.
    c.monitor().AutoRefreshClick(true);
    c.monitor().AutoRefreshClick(false);
    c.mem().PresetA[3] = 255;
    // Three timer periods pass with the level at 255 and the cell still empty, which shows that
    // the timer no longer refreshes it.
    c.runFor(0.3);
    EXPECT_EQ(c.monitor().LevelCell(3), "");
    // Closed, the monitor costs the send nothing and shows nothing new.
    c.monitor().Unload(0, 0);
    // Channel 3 is still at 255 from above, so a monitor that went on following the sends would
    // show "FL" now.
    c.console().desk().manda();
    EXPECT_EQ(c.monitor().LevelCell(3), "");
}

// Slot and channel are told apart by crossing them: slot 1 takes channel 2 and must read 200, slot
// 2 takes channel 1 and must read 100. With a straight patch, a monitor that ignored the patch
// would pass as well.
TEST(ToolWindows, MonitorShowsThePatchedOutputBySlot)
{
    MonitorConsole c;
    ShowMemory& m = c.mem();
    // Crossed patch: dimmer 1 from channel 2, dimmer 2 from channel 1.
    m.PatchChannel[1] = 2;
    m.PatchChannel[2] = 1;
    for (long ch = 1; ch <= 4; ++ch)
        m.PresetA[ch] = 0;
    m.PresetA[1] = 100;
    m.PresetA[2] = 200;
    c.monitor().SelectSource(0);
    // Decimal shows the exact level, so 100 and 200 can be compared without rounding to a
    // percentage.
    c.monitor().SelectFormat(MonitorFormat::Decimal);
    c.console().desk().manda();
    EXPECT_EQ(c.monitor().LevelCell(1), "200");
    EXPECT_EQ(c.monitor().LevelCell(2), "100");
    // The grab copies what the monitor shows, slot by slot: Preset B's channel 1 gets 200, the
    // level of slot 1, and not the 100 that channel 1 has in Preset A.
    c.monitor().GrabMonitorToPresetB();
    EXPECT_EQ(m.PresetB[1], 200);
    EXPECT_EQ(m.PresetB[2], 100);
}

TEST(ToolWindows, MonitorDragSelectsTheRangeAndPaintsItRed)
{
    MonitorConsole c;
    c.monitor().ChannelCellPress(20, MouseButton::Left, false);
    // The drag runs downwards from 20 to 12, so the range has to work when it ends below the cell
    // where it began.
    for (int i = 19; i >= 12; --i)
        c.monitor().ChannelCellDragOver(i);
    std::set<int> selected;
    // Element 0 holds the number of selected channels and the channels follow from 1. Collecting
    // them in a set makes the check independent of the order in which the drag added them.
    for (int k = 1; k <= c.mem().SelectedChannels[0]; ++k)
        selected.insert(c.mem().SelectedChannels[k]);
    EXPECT_EQ(selected, (std::set<int>{12, 13, 14, 15, 16, 17, 18, 19, 20}));
    // Held by reference, so the check after the second press sees the new colour. Cells 11 and 21,
    // just outside the range, show that the paint stops at its ends.
    const auto& cells = c.console().selection().MonitorCells;
    EXPECT_EQ(cells[11], kCyan);
    EXPECT_EQ(cells[12], kRed);
    EXPECT_EQ(cells[20], kRed);
    EXPECT_EQ(cells[21], kCyan);
    // Pressing a red cell takes its channel out.
    c.monitor().ChannelCellPress(15, MouseButton::Left, true);
    EXPECT_EQ(cells[15], kCyan);
}

TEST(ToolWindows, GrabDuringACrossfadeBreaksItFirst)
{
    MonitorConsole c;
    c.console().cues().SelectNextCueEntry(3); // cue 4 fades in over 8 s
    c.console().GoButtonPressed();
    // One second into an 8 s fade, channel 16 is between dark and full. The last two checks rely
    // on this to show that a level from the middle of the fade was grabbed.
    c.runFor(1.0);
    ASSERT_GE(c.mem().CrossfadeState.load(), 0);
    c.monitor().SelectSource(1);
    c.monitor().GrabMonitorToPresetB();
    // The grab ends the fade before it copies. Otherwise the output would go on moving and Preset
    // B would no longer match it.
    EXPECT_EQ(c.mem().CrossfadeState.load(), -1);
    EXPECT_EQ(c.mem().PresetB[16], c.mem().OutputLayer[16]);
    EXPECT_GT(c.mem().PresetB[16], 0);
    EXPECT_LT(c.mem().PresetB[16], 255);
}

TEST(ToolWindows, MonitorFollowsTheFaderScreensBank)
{
    MonitorConsole c;
    // More than 512 channels are needed for a second bank. The page button has to be updated after
    // the count changes, before it is clicked.
    c.mem().ChannelCount = 1024;
    c.console().desk().UpdatePageButton();
    c.console().desk().BankButtonClick();
    EXPECT_EQ(c.mem().PageBank, 1);
    // The first cell of bank 1 is 1 * 512 + 1 = 513. The caption names the bank that the button
    // leads to and not the one in view, so it reads "1 -> 512" here and "513 -> 1024" after
    // turning back.
    EXPECT_EQ(c.monitor().NumberCell(1), "513");
    EXPECT_EQ(c.monitor().BankCaption(), "1 -> 512");
    // The monitor's bank button turns the fader screen.
    c.monitor().BankButtonClick();
    EXPECT_EQ(c.mem().PageBank, 0);
    EXPECT_EQ(c.monitor().NumberCell(1), "1");
    EXPECT_EQ(c.monitor().BankCaption(), "513 -> 1024");
}

TEST(ToolWindows, ConfigPanelSavesTheSettings)
{
    test::StartedConsole c;
    Configurazione& panel = c.console().configPanel();
    panel.Load();
    panel.SelectPage(4);
    panel.Check1[1].setValue(true);
    // The tick reaches the show memory at once. Saving is only needed to put it in the file.
    EXPECT_EQ(c.mem().PauseOnDoubleGo, 1);
    // The path is looked up while the file still exists. The file is then removed, so the text
    // read below can only come from SaveAndExit.
    const std::string cfg = FindInFolder(c.mem().AppFolder, "STAGORA.CFG");
    std::remove(cfg.c_str());
    panel.SaveAndExit();
    std::string text;
    ASSERT_TRUE(ReadWholeFile(cfg, text));
    EXPECT_NE(text.find("Pause"), std::string::npos);
}

TEST(ToolWindows, EditorUpdateReachesTheCueLists)
{
    test::StartedConsole c;
    // The editor works on backup.asc, so this file has to be written before Load reads it.
    ASSERT_TRUE(c.console().WriteEditorBackup());
    frmEditor& editor = c.console().textEditor();
    editor.Load();
    EXPECT_EQ(editor.caption(), "Text Editor: " + c.mem().AppFolder + "backup.asc");
    const std::size_t before = c.console().cues().Combo1().lines.size();
    std::string text = editor.text();
    // The line break in the search text makes it match only at the start of a line. Inserting one
    // character further on puts cue 0.5 in front of the first cue, as a block of its own.
    const std::size_t at = text.find("\nCUE ");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 1, "CUE 0.5\nTEXT opening\n\n");
    editor.setText(text);
    editor.UpdateToProgramMemory();
    // The cue lists must grow by exactly one entry, which shows that the edited text was read back
    // as cues and the lists were refreshed.
    EXPECT_EQ(c.console().cues().Combo1().lines.size(), before + 1);
}

TEST(ToolWindows, MainWindowOpensTheThreeWindows)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    w.window.show();
    ToolWindows* tools = w.window.tools();
    ASSERT_NE(tools, nullptr);

    MonitorWindow* monitor = tools->showMonitor();
    w.app.processEvents();
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_EQ(monitor->windowTitle(), "DMX Output");
    // The flag is -1 while the monitor is open and 0 once it is closed. Closing the window by its
    // frame has to clear it too, not only a command of the console.
    EXPECT_EQ(w.rig.console.mem().MonitorOpen, -1);
    EXPECT_TRUE(monitor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(tools->showMonitor(), monitor); // one at a time
    monitor->close();
    w.app.processEvents();
    EXPECT_EQ(w.rig.console.mem().MonitorOpen, 0);

    ConfigPanelWindow* panel = tools->showConfigPanel();
    w.app.processEvents();
    EXPECT_EQ(panel->tabs()->count(), 7);
    // The panel opens on its third tab, as tabs count from 0.
    EXPECT_EQ(panel->tabs()->currentIndex(), 2);
    EXPECT_EQ(panel->windowTitle().toStdString(), w.rig.console.brand.BrandTitle + " Configuration Panel");

    TextEditorWindow* editor = tools->showTextEditor();
    w.app.processEvents();
    EXPECT_TRUE(editor->windowTitle().endsWith("backup.asc"));
    EXPECT_TRUE(editor->textBox()->toPlainText().contains("CLEAR ALL"));
}

TEST(ToolWindows, MovingLightToolbarFramesEntryOpensTheFramesWindow)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    w.window.show();
    // None exists beforehand, so the window found after the click was opened by toolbar entry 35.
    EXPECT_EQ(w.window.findChild<FramesWindow*>(), nullptr);

    w.rig.console.lightWindow().MovingLightToolbarClick(35);
    w.app.processEvents();
    auto* frames = w.window.findChild<FramesWindow*>();
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->isVisible());
}

TEST(ToolWindows, PatchViewFillsTheGridWindowAndExitClosesIt)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    w.window.show();
    ShowMemory& mem = w.rig.console.mem();
    mem.ChannelTexts[2] = "Caf\xE9"; // 8-bit text in the model, shown as Unicode
    w.rig.console.menus().Click("menuchannelitempatch", 3);
    w.app.processEvents();
    PatchGridWindow* grid = w.window.tools()->patchGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->windowTitle(), "View Patch By Channels");
    // Row 0 is the heading, so channel n stands in row n, and row 2 below is channel 2 with its
    // text in column 1.
    EXPECT_EQ(grid->table()->model()->rowCount(), int(mem.ChannelCount) + 1);
    EXPECT_EQ(grid->table()->model()->index(2, 1).data().toString(), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(grid->button(1)->text(), "Refresh");
    EXPECT_FALSE(grid->button(0)->isVisible());
    EXPECT_FALSE(grid->label()->isVisible());
    grid->exitButton()->click();
    w.app.processEvents();
    // After Exit the main window no longer hands out a grid, so a later patch view starts with a
    // new one.
    EXPECT_EQ(w.window.tools()->patchGrid(), nullptr);
}

TEST(ToolWindows, ChannelUseShowsItsHeadingAtOnceAndEveryColumnInView)
{
    test::WindowRig w;
    w.showDemo();
    w.rig.console.menus().Click("menuchannelitem", 5);
    w.app.processEvents();
    PatchGridWindow* grid = w.window.tools()->patchGrid();
    ASSERT_NE(grid, nullptr);
    // The label holds HTML. It is turned into plain text with runs of blanks reduced to one, so
    // that markup and spacing do not matter to the comparison.
    const auto heading = [grid] {
        QTextDocument text;
        text.setHtml(grid->label()->text());
        return text.toPlainText().simplified();
    };
    EXPECT_TRUE(grid->label()->isVisible());
    EXPECT_EQ(heading(), "Cue No. Text Level%") << "the heading bar names the columns at once";
    grid->button(1)->click(); // "All channels"
    w.app.processEvents();
    QTableView* table = grid->table();
    ASSERT_GT(table->model()->rowCount(), 20) << "the demo show uses channels";
    ASSERT_EQ(table->model()->columnCount(), 3);
    // A column's left edge plus its width is its right edge. If this exceeds the viewport, the
    // operator would have to scroll sideways to read it.
    for (int c = 0; c < 3; ++c)
        EXPECT_LE(table->columnViewportPosition(c) + table->columnWidth(c), table->viewport()->width())
            << "column " << c << " lies beyond the visible width";
    // The narrow first column keeps its entries whole ("Channel 7" is not
    // shortened); only the text column gives up room.
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        const QString entry = table->model()->index(r, 0).data().toString();
        EXPECT_LE(table->fontMetrics().horizontalAdvance(entry) + margins, table->columnWidth(0))
            << "\"" << entry.toStdString() << "\" is cut";
    }
    EXPECT_EQ(heading(), "Cue No. Text Level%");
}

TEST(ToolWindows, ToolbarPatchShowsDimmersAndAClickEditsALevel)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    w.window.show();
    ShowMemory& mem = w.rig.console.mem();
    w.rig.console.menus().ToolbarClick(16);
    w.app.processEvents();
    PatchGridWindow* grid = w.window.tools()->patchGrid();
    ASSERT_NE(grid, nullptr);
    // This view has two rows more than there are channels, and dimmer n stands in row n + 1. Row 4
    // is therefore dimmer 3, unlike the channel view, where row and channel are the same.
    EXPECT_EQ(grid->table()->model()->rowCount(), int(mem.ChannelCount) + 2);
    EXPECT_EQ(grid->exitButton()->text(), "&Ok");
    // The answer has to be waiting before the click, because the box is asked while the click is
    // handled.
    w.rig.prompts.inputs = {"150"};
    emit grid->table()->clicked(grid->table()->model()->index(4, 2)); // dimmer 3's level
    EXPECT_EQ(mem.PatchLevel[3], 150);
    EXPECT_EQ(grid->table()->model()->index(4, 2).data().toString(), "150");
    grid->exitButton()->click(); // "&Ok" keeps the patch in the settings
    w.app.processEvents();
    EXPECT_TRUE(FileExists(mem.AppFolder + "STAGORA.CFG"));
}

// After each box of a patch view, Cancel included, the grid stays where the
// operator left it: the same rows in view and the same current cell, so that
// the next click lands on the dimmer or channel he sees.
TEST(ToolWindows, PatchGridKeepsItsPlaceAfterEachBox)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    w.window.show();
    ShowMemory& mem = w.rig.console.mem();
    struct Box {
        const char* view;
        int row, column;
        std::deque<std::optional<std::string>> answers; // none: Cancel
    } boxes[] = {
        {"dimmers", 301, 2, {}},      {"dimmers", 301, 2, {"150"}}, {"dimmers", 301, 1, {"7"}},
        {"dimmers", 301, 3, {}},      {"dimmers", 301, 2, {"300"}}, {"channels", 300, 2, {}},
        {"channels", 300, 2, {"300"}},
    };
    // The boxes run in order on one console and their changes add up. Dimmer 300 is row 301 in the
    // dimmer view, while row 300 in the channel view is channel 300. The level 150 must outlast
    // the refused 300, and the move to channel 7 is undone by the last box.
    for (const Box& box : boxes) {
        SCOPED_TRACE(testing::Message() << box.view << " row " << box.row << " column " << box.column);
        if (std::string(box.view) == "dimmers")
            w.rig.console.menus().ToolbarClick(16);
        else
            w.rig.console.menus().Click("menuchannelitempatch", 3);
        w.app.processEvents();
        PatchGridWindow* grid = w.window.tools()->patchGrid();
        ASSERT_NE(grid, nullptr);
        QTableView* table = grid->table();
        const QModelIndex cell = table->model()->index(box.row, box.column);
        table->scrollTo(cell, QAbstractItemView::PositionAtCenter);
        // Emitting clicked does not move the current cell as a real click would, so it is set by
        // hand first.
        table->setCurrentIndex(cell);
        w.app.processEvents();
        const int scrolled = table->verticalScrollBar()->value();
        // The grid must be scrolled down, or a jump back to the top after the box would go
        // unnoticed.
        ASSERT_GT(scrolled, 0);
        w.rig.prompts.inputs = box.answers;
        emit table->clicked(cell);
        w.app.processEvents();
        EXPECT_EQ(table->verticalScrollBar()->value(), scrolled);
        // Compared with the numbers in the table and not with the earlier index, which need not
        // stay valid once the grid is filled again.
        EXPECT_EQ(table->currentIndex().row(), box.row);
        EXPECT_EQ(table->currentIndex().column(), box.column);
    }
    EXPECT_EQ(mem.PatchLevel[300], 150) << "the level 300 was refused";
    EXPECT_EQ(mem.PatchChannel[300], 300) << "dimmer 300 went to channel 7, then back to channel 300";
    // The last box was in the channel view, so the grid still open shows channel 300 with its
    // dimmer in column 2.
    EXPECT_EQ(w.window.tools()->patchGrid()->table()->model()->index(300, 2).data().toString(), "300");
}

} // namespace
