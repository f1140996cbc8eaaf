// The panel window under a window manager: the window placement dialog is
// sized by its frame's corner and moved by its title bar by the operator's
// hand; OK puts the panel there, frame and all, and the panel opens there
// again at the next start, no larger.

#include "TouchFakes.h"

#include "dmx/common/ui/WindowRules.h"
#include "dmx/touch/ui/PlacementDialog.h"
#include "dmx/touch/ui/TouchWindow.h"
#include "support/PlacesByHand.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace stagora {
namespace {

using test::Text;

// One start of the panel on the program folder `app`, its Touch.ini as
// the start before left it.
struct Start {
    test::FakeClock clock;
    test::FakePrompts prompts;
    test::FakeLink link;
    test::FakeTransport transport;
    TouchWindow window;
    TouchPanel touch;

    Start(const std::string& app, const std::string& win) : touch({clock, prompts, window, link, transport}, app, win)
    {
        window.attach(touch);
        touch.TouchPanelStartUp("");
        window.show();
    }
};

TEST(PanelPlaces, OkPutsThePanelWhereTheDialogWasPutAndItStartsThere)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    int argc = 1;
    char name[] = "touch_places_test";
    char* argv[] = {name, nullptr};
    QApplication qt(argc, argv);
    InstallWindowRules();
    test::TempFolder dir;
    const std::string app = dir.folder() + "app/", win = dir.folder() + "win/";
    EnsureFolder(app, 0700);
    // No size stored yet: the panel fills the screen, as at a first start.
    Panel first = test::GridPanel(4, 3, "Place");
    first.Settings.WindowWidth = first.Settings.WindowHeight = 0;
    ASSERT_TRUE(SaveTouchIni(first, app));

    // Inside the 1024 x 768 screen, away from the edges the manager makes a
    // window stick to.
    const QRect put(200, 100, 520, 360);
    {
        Start s(app, win);
        ASSERT_TRUE(test::WaitSettled([&s] { return test::Handy(&s.window); })) << Text(test::ManagerFrame(&s.window));
        const std::optional<QRect> panel = test::ManagerFrame(&s.window);
        s.touch.ciclo(67, 2 | 4); // Ctrl+Alt+C
        PlacementDialog* dialog = s.window.placementDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(test::WaitSettled([dialog, panel] { return test::Drawn(dialog) && test::ManagerFrame(dialog) == panel; }))
            << Text(test::ManagerFrame(dialog)) << ", the panel at " << Text(panel);
        ASSERT_TRUE(test::DragFrameCorner(dialog, put.size())) << Text(test::ManagerFrame(dialog));
        ASSERT_TRUE(test::DragByTitleBar(dialog, put.topLeft())) << Text(test::ManagerFrame(dialog));
        ASSERT_TRUE(test::WaitSettled([dialog, put] { return test::ManagerFrame(dialog) == put; }))
            << Text(test::ManagerFrame(dialog));
        dialog->okButton()->click();
        EXPECT_TRUE(test::WaitSettled([&s, put] { return test::ManagerFrame(&s.window) == put; }))
            << Text(test::ManagerFrame(&s.window)) << ", put at " << Text(put);
        ASSERT_TRUE(s.touch.Unload());
    }
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Start s(app, win);
        EXPECT_TRUE(test::WaitSettled([&s, put] { return test::Handy(&s.window) && test::ManagerFrame(&s.window) == put; }))
            << Text(test::ManagerFrame(&s.window)) << ", put at " << Text(put);
        ASSERT_TRUE(s.touch.Unload());
    }
}

} // namespace
} // namespace stagora
