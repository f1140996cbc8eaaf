// Under a window manager on a screen with room to spare, moved by the
// operator's own hand: a window left at the screen's top or left edge, or
// anywhere, stays where the operator put it, through activation after
// activation, open after open and start after start.

#include "FramedConsole.h"
#include "dmx/desk/ui/GroupPanelWindow.h"
#include "dmx/mltools/LevelWheel.h"
#include "dmx/mltools/ui/WheelWindow.h"
#include "dmx/plan/ui/FillerWindow.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "support/PlacesByHand.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace stagora;
using test::CloseByHand;
using test::DragTo;
using test::Drawn;
using test::FramedAt;
using test::Text;

namespace {

// The group panel and the level wheel left against the screen's top or left
// edge (where the manager's edge resistance stops a window), closed by the
// close button, Alt+F4 or Window > Close All Windows: each opens there again.
TEST(WindowEdges, PanelsLeftAtTheScreensEdgeOpenThereAgain)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    test::FramedConsole c;
    enum class Close { Button, Keys, AllWindows };
    const auto closeIt = [&c](QWidget* w, Close how) {
        if (how == Close::AllWindows) {
            const QPointer<QWidget> closing(w);
            c.rig.console.menus().Click("menuwindowitem", 20);
            ASSERT_TRUE(test::WaitSettled([closing] { return !closing || !closing->isVisible(); }));
        } else {
            CloseByHand(w, how == Close::Keys);
        }
    };
    const struct {
        const char* what;
        std::function<QWidget*()> open;
        QPoint to;
        Close how;
    } cases[] = {
        {"group panel at 0,0", [&c] { return c.window.tools()->showGroupPanel(); }, {0, 0}, Close::Button},
        {"group panel at 100,0", [&c] { return c.window.tools()->showGroupPanel(); }, {100, 0}, Close::Keys},
        {"group panel at 0,0 again", [&c] { return c.window.tools()->showGroupPanel(); }, {0, 0}, Close::AllWindows},
        {"level wheel at 0,200",
         [&c]() -> QWidget* {
             c.rig.console.levelWheel().Show(false);
             return c.window.tools()->wheelWindow();
         },
         {0, 200}, Close::Button},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QWidget* w = k.open();
        ASSERT_NE(w, nullptr);
        DragTo(w, k.to);
        closeIt(w, k.how);
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE("opened again " + std::to_string(opening));
            w = k.open();
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(test::WaitSettled([w, &k] { return Drawn(w) && FramedAt(w, k.to); }))
                << Text(test::ManagerFrame(w)) << ", closed at " << k.to.x() << "," << k.to.y();
            closeIt(w, opening == 1 ? Close::AllWindows : Close::Button);
        }
    }
}

// The presentation editor opens at the screen's corner; dragged elsewhere,
// it stays there through the activation of the main window and its own,
// and opens there again.
TEST(WindowEdges, ThePresentationEditorKeepsTheOperatorsMoveThroughEveryActivation)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    test::FramedConsole c;
    FillerWindow* editor = c.window.tools()->showPresentationEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(test::WaitSettled([editor] { return Drawn(editor) && FramedAt(editor, {0, 0}); }))
        << Text(test::ManagerFrame(editor));
    for (const QPoint to : {QPoint(120, 30), QPoint(40, 90)}) {
        SCOPED_TRACE("dragged to " + std::to_string(to.x()) + "," + std::to_string(to.y()));
        DragTo(editor, to);
        for (QWidget* active : {static_cast<QWidget*>(&c.window), static_cast<QWidget*>(editor)}) {
            active->activateWindow();
            ASSERT_TRUE(test::WaitSettled([active] { return active->isActiveWindow(); }));
            EXPECT_TRUE(test::WaitSettled([editor, to] { return FramedAt(editor, to); }))
                << Text(test::ManagerFrame(editor));
        }
    }
    CloseByHand(editor, true);
    editor = c.window.tools()->showPresentationEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(test::WaitSettled([editor] { return Drawn(editor) && FramedAt(editor, {40, 90}); }))
        << Text(test::ManagerFrame(editor));
}

// Start after start on the same program folder, the group panel opens at
// the same first place, wherever it was left in the start before.
TEST(WindowEdges, TheGroupPanelOpensAtTheSamePlaceStartAfterStart)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    test::QtApp app;
    InstallWindowRules();
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
    std::optional<QPoint> first;
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        test::ConsoleRig rig(dir.path());
        MainWindow window(rig.console);
        window.openFaderScreen(show);
        window.showWindowNamed("fad");
        ASSERT_TRUE(test::WaitSettled([&window] { return Drawn(&window); }));
        QWidget* panel = window.tools()->showGroupPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(test::WaitSettled([panel] { return Drawn(panel); })) << Text(test::ManagerFrame(panel));
        if (!first)
            first = test::ManagerFrame(panel)->topLeft();
        EXPECT_TRUE(test::WaitSettled([panel, &first] { return FramedAt(panel, *first); }))
            << Text(test::ManagerFrame(panel)) << ", first at " << first->x() << "," << first->y();
        DragTo(panel, {100, 0});
        CloseByHand(panel, false);
    }
}

} // namespace
