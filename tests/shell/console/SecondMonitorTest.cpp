// "Start on the second monitor" with two monitors of unequal widths side by
// side (the offscreen platform's screen configuration): the window opens on
// the second, stays there through resizes and, closed there, is remembered
// there, whichever monitor is the wider.

#include "WindowRig.h"

#include "support/OffscreenScreens.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include <string>

using namespace stagora;

namespace {

// Two monitors, the first (primary) at the left, 1080 high.
struct TwoMonitors : test::OffscreenScreens {
    TwoMonitors(int firstWidth, int secondWidth)
        : OffscreenScreens({{0, 0, firstWidth, 1080, "first"}, {firstWidth, 0, secondWidth, 1080, "second"}})
    {
    }
};

// The layout's move follows a resize on the next turn of the event loop.
void ResizeAndSettle(QWidget& w, int width, int height)
{
    w.resize(width, height);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

TEST(SecondMonitor, TheWindowOpensOnTheSecondStaysThereAndIsRememberedThere)
{
    struct Case {
        int first, second;
    } cases[] = {{1920, 1280}, {1280, 1920}};
    for (const Case& k : cases) {
        const std::string name = std::to_string(k.first) + " then " + std::to_string(k.second);
        TwoMonitors monitors(k.first, k.second);
        test::WindowRig w;
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << name;
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().width(), k.first) << name;
        w.rig.console.mem().StartOnSecondMonitor = 1;
        w.showDemo();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(w.window.x(), k.first) << name << ": opens at the second monitor's left edge";
        // Three resizes, each narrower than either monitor.
        for (const auto& [width, height] : {std::pair{1000, 700}, std::pair{1100, 750}, std::pair{900, 650}}) {
            ResizeAndSettle(w.window, width, height);
            EXPECT_EQ(w.window.x(), k.first) << name << ", " << width << " wide";
            EXPECT_EQ(w.window.screen()->name().toStdString(), "second") << name << ", " << width << " wide";
        }
        // Closed there, and the quit question answered No: the next start
        // is on the second monitor all the same.
        w.rig.console.mem().StartOnSecondMonitor = 0;
        w.rig.prompts.answers = {MsgResult::No};
        EXPECT_FALSE(w.window.close()) << name;
        EXPECT_EQ(w.rig.console.mem().StartOnSecondMonitor, 1) << name;
        // Back on the first monitor, closing forgets the second.
        w.rig.console.mem().StartOnSecondMonitor = 0;
        ResizeAndSettle(w.window, 800, 600);
        w.window.move(100, 0);
        QApplication::processEvents();
        ASSERT_EQ(w.window.screen()->name().toStdString(), "first") << name;
        w.rig.prompts.answers = {MsgResult::No};
        EXPECT_FALSE(w.window.close()) << name;
        EXPECT_EQ(w.rig.console.mem().StartOnSecondMonitor, 0) << name;
    }
}

} // namespace
