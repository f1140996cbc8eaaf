// Under a window manager, moved and sized by the operator's own hand (a
// press on the title bar and a drag through the X server, the frame's
// corner dragged, closed by Alt+F4 and by the close button): a window
// stays where the operator put it, open after open.

#include "FramedConsole.h"
#include "dmx/movinglight/ui/MovingLightWindow.h"
#include "dmx/plan/ui/PlanWindow.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "support/PlacesByHand.h"

#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

using namespace stagora;
using test::CloseByHand;
using test::FramedAt;
using test::Text;

namespace {

TEST(WindowPlaces, TheMovingLightWindowOpensWhereTheOperatorDraggedItLast)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    test::FramedConsole c;
    ASSERT_GE(c.rig.console.mem().FixtureCount, 1) << "the demo show has moving lights";
    // Inside a 1024 x 768 screen for a window of about 720 x 600, away from
    // the edges the manager makes a window stick to.
    const QPoint places[] = {{250, 100}, {60, 40}, {200, 130}, {120, 60}};
    std::optional<QPoint> left;
    for (int opening = 0; opening <= 4; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening + 1));
        // The Window menu's item.
        MovingLightWindow* ml = c.window.showMovingLightWindow();
        ASSERT_NE(ml, nullptr);
        if (left) {
            ASSERT_TRUE(test::WaitSettled([ml, left] { return FramedAt(ml, *left); }))
                << Text(test::ManagerFrame(ml)) << ", left at " << left->x() << "," << left->y();
        }
        // Drawn in its frame and given the keyboard, as the operator finds it.
        ASSERT_TRUE(test::WaitSettled([ml] { return test::Handy(ml); })) << Text(test::ManagerFrame(ml));
        if (opening == 4)
            break;
        const QPoint to = places[opening];
        ASSERT_TRUE(test::DragByTitleBar(ml, to)) << "not following a drag to " << to.x() << "," << to.y() << ": "
                                                   << Text(test::ManagerFrame(ml));
        ASSERT_TRUE(test::WaitSettled([ml, to] { return FramedAt(ml, to); }))
            << "dragged to " << to.x() << "," << to.y() << ": " << Text(test::ManagerFrame(ml));
        left = to;
        CloseByHand(ml, opening % 2 == 0);
    }
}

// The plan opens as large as the main window; the operator drags it smaller
// by its frame's corner and moves it by its title bar, another window is
// activated and the plan again: it stays as put, and opens there again.
TEST(WindowPlaces, ThePlanKeepsTheOperatorsMoveAndSizeThroughEveryActivation)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    test::FramedConsole c;
    PlanWindow* plan = c.window.tools()->showPlan();
    ASSERT_NE(plan, nullptr);
    // First opened at the screen's corner, as large as the main window where
    // the screen holds it, its frame round it.
    const QRect screen = plan->screen()->availableGeometry();
    ASSERT_TRUE(test::WaitSettled([plan, screen] {
        const auto frame = test::ManagerFrame(plan);
        return test::Handy(plan) && frame && frame->topLeft() == QPoint(0, 0) && screen.contains(*frame) &&
               frame->size() == plan->frameGeometry().size();
    })) << Text(test::ManagerFrame(plan)) << " on a screen of " << Text(screen);
    const QSize size(520, 400);
    const QPoint places[] = {{300, 200}, {150, 90}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        if (round == 0) {
            ASSERT_TRUE(test::DragFrameCorner(plan, size)) << Text(test::ManagerFrame(plan));
        }
        const QPoint to = places[round];
        ASSERT_TRUE(test::DragByTitleBar(plan, to)) << Text(test::ManagerFrame(plan));
        const QRect put(to, size);
        // The fader screen, then the plan again: each activation puts the plan
        // back where the operator put it.
        for (QWidget* active : {static_cast<QWidget*>(&c.window), static_cast<QWidget*>(plan)}) {
            active->activateWindow();
            ASSERT_TRUE(test::WaitSettled([active] { return active->isActiveWindow(); }));
            EXPECT_TRUE(test::WaitSettled([plan, put] { return test::ManagerFrame(plan) == put; }))
                << Text(test::ManagerFrame(plan)) << ", put at " << Text(put);
        }
    }
    const QRect put(places[1], size);
    CloseByHand(plan, true);
    plan = c.window.tools()->showPlan();
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(test::WaitSettled([plan, put] { return test::Handy(plan) && test::ManagerFrame(plan) == put; }))
        << Text(test::ManagerFrame(plan)) << ", closed at " << Text(put);
}


} // namespace
