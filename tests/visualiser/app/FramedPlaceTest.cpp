// The visualiser under a window manager, start after start: its window,
// dragged by the operator's hand through the X server and closed by Alt+F4
// or its close button, starts again with its frame exactly where it was
// left; a start without a move leaves it there too.

#include "../QtApp.h"

#include "dmx/common/ui/WindowRules.h"
#include "support/Fakes.h"
#include "support/OperatorHand.h"
#include "support/WindowFrames.h"
#include "visualiser/RegistrySettings.h"
#include "visualiser/ui/FollowApp.h"
#include "visualiser/ui/MainFrame.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace stagora::vis::test {
namespace {

using stagora::test::ManagerFrame;
using stagora::test::WaitSettled;

std::string Text(const std::optional<QRect>& r)
{
    return r ? std::to_string(r->x()) + "," + std::to_string(r->y()) + " " + std::to_string(r->width()) + "x" +
                   std::to_string(r->height())
             : "no frame";
}

// Another window of the program's shown: the splash, above the frame for
// its first seconds.
bool OtherWindowShown(const QWidget* frame)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != frame && w->isVisible())
            return true;
    return false;
}

struct Visualiser {
    stagora::test::FakePrompts prompts;
    stagora::test::FakeClock clock;
    std::unique_ptr<CVisualiserStatics> statics;
    std::unique_ptr<CfollowApp> app;
    CMainFrame* frame = nullptr;

    // Started as the program starts, its window drawn in its frame.
    void Start()
    {
        statics = std::make_unique<CVisualiserStatics>(prompts);
        app = std::make_unique<CfollowApp>(prompts, clock);
        ASSERT_TRUE(app->InitInstance());
        frame = app->MainFrame();
        ASSERT_NE(frame, nullptr);
        // The program would end with its frame; the test goes on to start it
        // again.
        frame->Closed = nullptr;
        // The splash gone: the operator's hand finds the frame's title bar.
        ASSERT_TRUE(WaitSettled([this] { return stagora::test::Handy(frame) && !OtherWindowShown(frame); }, 60))
            << "not framed";
    }
    // Closed by the operator (Alt+F4 or the close button), then ended.
    void CloseByHand(bool byKeys)
    {
        if (byKeys) {
            ASSERT_TRUE(WaitSettled([this] { return frame->isActiveWindow(); })) << "not active before Alt+F4";
            ASSERT_TRUE(stagora::test::TypeAltF4());
        } else {
            ASSERT_TRUE(stagora::test::ClickCloseButton(frame));
        }
        ASSERT_TRUE(WaitSettled([this] { return !frame->isVisible(); }))
            << (byKeys ? "Alt+F4" : "the close button") << " did not close it";
        app->ExitInstance();
        app.reset();
        statics.reset();
        frame = nullptr;
    }
};

TEST(VisualiserFramedPlace, TheWindowStartsWhereTheOperatorLeftItStartAfterStart)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    stagora::test::VisualiserApp();
    InstallWindowRules();
    RegistrySettings().SetNames(CfollowApp::kTitle, 0x2400, "VKT", "Halden");
    if (RegistrySettings().OpenUserKey("")) {
        RegistrySettings().DeleteValue("Position");
        RegistrySettings().CloseKey();
    }
    Visualiser v;
    v.Start();
    // Smaller, so that places all over the 1024 x 768 screen hold it.
    ASSERT_TRUE(stagora::test::DragFrameCorner(v.frame, QSize(480, 320)));
    ASSERT_TRUE(WaitSettled([&v] { return ManagerFrame(v.frame)->size() == QSize(480, 320); }))
        << Text(ManagerFrame(v.frame));
    // Where it was seen to creep from, and places away from the edges the
    // manager makes a window stick to; nullopt: left where it started.
    const std::optional<QPoint> places[] = {QPoint(100, 80), std::nullopt, QPoint(150, 400), QPoint(420, 260),
                                            std::nullopt, QPoint(60, 200)};
    std::optional<QPoint> left;
    int start = 1;
    for (const std::optional<QPoint>& place : places) {
        SCOPED_TRACE("start " + std::to_string(start));
        if (place) {
            ASSERT_TRUE(stagora::test::DragByTitleBar(v.frame, *place));
            ASSERT_TRUE(WaitSettled([&v, place] { return ManagerFrame(v.frame)->topLeft() == *place; }))
                << "dragged to " << place->x() << "," << place->y() << ": " << Text(ManagerFrame(v.frame));
            left = place;
        }
        v.CloseByHand(start % 2 == 1);
        v.Start();
        ++start;
        ASSERT_TRUE(WaitSettled([&v, left] { return ManagerFrame(v.frame)->topLeft() == *left; }))
            << Text(ManagerFrame(v.frame)) << ", left at " << left->x() << "," << left->y();
        EXPECT_EQ(ManagerFrame(v.frame)->size(), QSize(480, 320));
    }
    v.CloseByHand(true);
}

} // namespace
} // namespace stagora::vis::test
