// Window > Fader Panel fills the screen wherever it is chosen: right after a
// maximised start, and after the operator made the window smaller. Under the
// X11 entry it runs on a server with no window manager, where maximising is
// only a flag that nobody acts on.

#include "WindowRig.h"

#include "dmx/shell/MainMenus.h"

#include <QElapsedTimer>
#include <QScreen>

#include <gtest/gtest.h>

namespace stagora::test {
namespace {

// Lets the display answer until the window covers the screen (or 3 s pass).
bool CoversScreen(QWidget& window)
{
    const QRect screen = window.screen()->availableGeometry();
    QElapsedTimer waited;
    waited.start();
    while (!window.frameGeometry().contains(screen) && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return window.frameGeometry().contains(screen);
}

TEST(FaderPanel, FillsTheScreenWhereverItIsChosen)
{
    WindowRig w;
    const std::string show = ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    w.window.resize(1280, 800);
    w.window.openFaderScreen(show);
    // As the program starts with "Start with Main form Maximized".
    w.window.showMaximized();
    QApplication::processEvents();
    const QRect screen = w.window.screen()->availableGeometry();
    MainMenus& menus = w.rig.console.menus();

    menus.Click("menuwindowitem", 1); // "&Fader Panel"
    EXPECT_TRUE(CoversScreen(w.window)) << "after a maximised start: " << w.window.frameGeometry().width() << "x"
                                        << w.window.frameGeometry().height() << " on a screen of "
                                        << screen.width() << "x" << screen.height();

    w.window.showNormal();
    w.window.setGeometry(100, 100, 640, 480);
    QApplication::processEvents();
    menus.Click("menuwindowitem", 1);
    EXPECT_TRUE(CoversScreen(w.window)) << "after the window was made smaller: "
                                        << w.window.frameGeometry().width() << "x"
                                        << w.window.frameGeometry().height();
}

} // namespace
} // namespace stagora::test
