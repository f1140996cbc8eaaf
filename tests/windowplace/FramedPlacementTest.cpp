// Under a window manager: a window the program puts at a place, and sizes
// before the manager has framed it, keeps its frame's corner at that place
// and the size asked, its title bar on the screen, through every later
// change of size.

#include "platform/windowplace/ScreenPlacement.h"
#include "support/OperatorHand.h"
#include "support/WindowFrames.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace stagora {
namespace {

std::string Text(const std::optional<QRect>& r)
{
    return r ? std::to_string(r->x()) + "," + std::to_string(r->y()) + " " + std::to_string(r->width()) + "x" +
                   std::to_string(r->height())
             : "no frame";
}

bool FramedAt(const QWidget* w, QPoint corner, int width)
{
    const auto frame = test::ManagerFrame(w);
    return frame && frame->topLeft() == corner && frame->width() > width && frame->height() > w->height();
}

void StartApplication()
{
    static int argc = 1;
    static char name[] = "window_place_framed_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    InstallScreenPlacement();
}

TEST(FramedPlacement, AWindowSizedAsItOpensKeepsItsFramesCornerThroughLaterSizes)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    StartApplication();
    // The screen's corner, where the window itself put there would have its
    // title bar above the screen; and a place inside it, where it would stand
    // up and left by its frame's edges.
    for (const QPoint corner : {QPoint(0, 0), QPoint(200, 150)}) {
        SCOPED_TRACE(std::to_string(corner.x()) + "," + std::to_string(corner.y()));
        auto w = std::make_unique<QWidget>();
        w->setWindowTitle("Placed");
        w->resize(300, 200);
        w->move(corner);
        w->show();
        // As a window lays itself out once shown: sized before its frame is
        // there, and again once it is.
        w->resize(360, 220);
        ASSERT_TRUE(test::WaitSettled([&] { return FramedAt(w.get(), corner, 360); }))
            << "opened: " << Text(test::ManagerFrame(w.get()));
        for (int width : {420, 480, 400}) {
            w->resize(width, 220);
            ASSERT_TRUE(test::WaitSettled([&] { return FramedAt(w.get(), corner, width); }))
                << "sized " << width << " wide: " << Text(test::ManagerFrame(w.get()));
        }
        w->setMinimumWidth(440);
        ASSERT_TRUE(test::WaitSettled([&] { return FramedAt(w.get(), corner, 440); }))
            << "held to 440 px: " << Text(test::ManagerFrame(w.get()));
    }
}

// A window put back by its own corner, as a program restores where it was
// left, and read back at every moment as it opens (a close or a signal may
// come at once and store the place): always the corner it was put at,
// never one the window system passes through as the manager frames it.
TEST(FramedPlacement, AWindowPutByItsOwnCornerReadsThatCornerWhileItOpens)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    StartApplication();
    const QRect asked(151, 163, 300, 200);
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle("Put back");
    PlaceWindowItself(w.get(), asked);
    w->show();
    std::optional<QRect> passing;
    const auto read = [&] {
        const QRect own = OwnPlace(w.get());
        if (own != asked && !passing)
            passing = own;
    };
    QDeadlineTimer deadline(30000);
    for (read(); !deadline.hasExpired(); read()) {
        QApplication::processEvents();
        read();
        test::SyncWithServer();
        const auto frame = test::ManagerFrame(w.get());
        const QMargins edges = w->windowHandle()->frameMargins();
        if (frame && edges.top() > 0 && frame->topLeft() == asked.topLeft() - QPoint(edges.left(), edges.top()))
            break;
    }
    EXPECT_FALSE(passing) << "read " << Text(passing) << " while opening at " << Text(asked);
    EXPECT_EQ(OwnPlace(w.get()), asked) << "framed: " << Text(test::ManagerFrame(w.get()));
}

// The window manager: started beside this program by the shell that runs
// both; 0 when there is none.
pid_t WindowManager()
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size())
            continue;
        const std::string comm = line.substr(open + 1, close - open - 1);
        if (comm == "openbox" && std::stol(line.substr(close + 4)) == getppid())
            return pid_t(std::stol(line));
    }
    return 0;
}

// The operator's hand clicks the close button just after a drag, before the
// manager has read the drag's release: a click that came then went to the
// manager's hold of the pointer and closed nothing. The hand waits until the
// manager lets go.
TEST(FramedPlacement, AClickJustAfterADragClosesTheWindowOnceTheManagerHasLetGo)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    StartApplication();
    const pid_t manager = WindowManager();
    ASSERT_NE(manager, 0) << "no window manager beside the test";
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle("Dragged and closed");
    w->resize(300, 200);
    w->move(100, 100);
    w->show();
    ASSERT_TRUE(test::WaitSettled([&] { return test::Handy(w.get()); })) << Text(test::ManagerFrame(w.get()));
    const auto frame = test::hand::FrameAndTop(w.get());
    ASSERT_TRUE(frame);
    const QPoint grip(frame->first.x() + frame->first.width() / 2, frame->first.y() + frame->second / 2);
    ASSERT_TRUE(test::hand::LetGo());
    test::hand::Send(XCB_MOTION_NOTIFY, 0, grip);
    test::hand::Send(XCB_BUTTON_PRESS, 1);
    // Moved until the manager has taken the drag in.
    int by = 0;
    ASSERT_TRUE(test::WaitSettled([&] {
        test::hand::Send(XCB_MOTION_NOTIFY, 0, grip + QPoint(by += 8, 0));
        const auto now = test::ManagerFrame(w.get());
        return now && now->x() > frame->first.x();
    })) << "no drag taken";
    // The manager held up until after the click; let on a second later.
    ASSERT_EQ(kill(manager, SIGSTOP), 0);
    std::thread resume([manager] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        kill(manager, SIGCONT);
    });
    test::hand::Send(XCB_BUTTON_RELEASE, 1);
    const bool clicked = test::ClickCloseButton(w.get());
    resume.join();
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(test::WaitSettled([&] { return !w->isVisible(); }, 10)) << "the click closed nothing";
}

} // namespace
} // namespace stagora
