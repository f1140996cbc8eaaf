// Cue recording as the running console wires it: REC from this machine and
// from a remote panel, the position cue from the key and the status panel,
// a renumbered cue in the autosave journal, and the delete panel's window.

#include "dmx/cues/DeletePanel.h"
#include "dmx/cues/ui/DeletePanelWindow.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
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

#include <string>

using namespace stagora;

namespace {

std::string ReadFile(const std::string& path)
{
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

TEST(CueRecording, RecRunsHereAndIsRefusedFromARemotePanel)
{
    test::StartedConsole c;
    c.mem().PresetA[20] = 200;
    c.console().interpreter().RunCommand("REC 9 1 2 SHELL x", CommandOrigin::Remote);
    EXPECT_EQ(c.mem().CueCount, 5);
    EXPECT_EQ(c.console().status().text(1), "Command REC is not allowed from a remote panel");

    c.console().interpreter().RunCommand("REC 2.5 1 2 CUE 1", CommandOrigin::Macro);
    ASSERT_EQ(c.mem().CueCount, 6);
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
        test::StartedConsole c;
        c.mem().SyncType = k.syncType;
        c.console().FaderScreenActivate(); // puts the type into effect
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
    c.console().cues().RenumberCue("7.5", 2, 0);
    EXPECT_EQ(c.mem().CueNumbers[5], 7.5);
    const std::string text = ReadFile(autosave);
    EXPECT_NE(text.find("CUE 7.5"), std::string::npos) << text.substr(0, 400);
}

TEST(DeletePanelWindow, OpensFromTheCuesMenuDeletesAPickedCueAndClosesWithOkOrExit)
{
    test::WindowRig w;
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    w.window.openFaderScreen(show);
    ShowMemory& m = w.rig.console.mem();
    const std::string autosave = w.dir.path() + "/app/stagora.asc";
    w.rig.console.session().WriteConfig();

    QAction* item = nullptr;
    for (QAction* menu : w.window.menuBar()->actions())
        if (menu->text() == "C&ues")
            for (QAction* a : menu->menu()->actions())
                if (a->text() == "&Delete Panel")
                    item = a;
    ASSERT_NE(item, nullptr);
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

TEST(DeletePanelWindow, TheCueTextsStandInOneColumnWhateverTheirNumbersWidth)
{
    test::WindowRig w;
    w.showDemo();
    // Cues 1 to 12 and 100.5, all with the same text, beside the show's own.
    for (const char* number : {"3", "4", "6", "7", "8", "9", "10", "11", "12", "100.5"})
        w.rig.console.interpreter().RunCommand(std::string("REC ") + number + " 1 1", CommandOrigin::Macro);
    ShowMemory& m = w.rig.console.mem();
    for (int k = 1; k <= m.CueCount; ++k)
        m.CueTexts[k] = "Same text";
    ASSERT_TRUE(w.window.showWindowNamed("delet"));
    DeletePanelWindow* panel = w.window.deletePanelWindow();
    ASSERT_NE(panel, nullptr);
    QComboBox* list = panel->cueList();
    ASSERT_EQ(list->count(), m.CueCount);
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
        widestNumber = std::max(widestNumber, view->fontMetrics().horizontalAdvance(number.data().toString()));
    }
    EXPECT_EQ(list->model()->index(list->count() - 1, 0).data().toString(), "100.5");
    EXPECT_GT(textLeft, view->visualRect(list->model()->index(0, 0)).left() + widestNumber)
        << "the texts after the widest number";
    list->hidePopup();
}

} // namespace
