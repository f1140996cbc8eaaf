// Under a window manager, where windows get frames: every window of the
// console that remembers its place opens with its whole frame on the screen
// (from its corner on, where the window is larger) at every opening, and one
// left somewhere by the operator opens there again however often it is
// closed and opened; the Moving Light Window opens at its designed width,
// however the manager passes through sizes as it takes the window in, with
// its preset tabs readable; the level wheel's title shows whole in the
// manager's title bar.

#include "FramedConsole.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/cues/ui/CueEditWindow.h"
#include "dmx/cues/ui/RecordWindow.h"
#include "dmx/desk/ui/GroupPanelWindow.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/ui/MonitorWindow.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/movinglight/ui/MovingLightWindow.h"
#include "dmx/mltools/LevelWheel.h"
#include "dmx/mltools/ui/WheelWindow.h"
#include "dmx/movinglight/ui/PanTiltPadWidget.h"
#include "dmx/plan/ui/FillerWindow.h"
#include "support/WindowFrames.h"

#include <QApplication>
#include <QImage>
#include <QDeadlineTimer>
#include <QThread>
#include <QPointer>
#include <QScreen>
#include <QTabBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace stagora;

namespace {

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

std::string Text(const std::optional<QRect>& r) { return r ? Text(*r) : "no frame"; }

using test::FramedConsole;

// From `start` on, `length` long, inside the stretch from `areaStart`,
// `areaLength` long; one longer than the stretch starts where it does.
bool Within(int start, int length, int areaStart, int areaLength)
{
    return length > areaLength ? start == areaStart : start >= areaStart && start + length <= areaStart + areaLength;
}

// Whether w's frame, as the manager has it, is there and lies on the screen:
// wholly, or, for a window larger than the screen, from its corner on.
bool FrameOnScreen(const QWidget* w)
{
    const auto frame = test::ManagerFrame(w);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A frame round the window: while the manager takes a window in, the
    // frame it makes passes through sizes that do not hold it yet.
    return w->isVisible() && frame && frame->width() >= w->width() && frame->height() > w->height() &&
           Within(frame->x(), frame->width(), area.x(), area.width()) &&
           Within(frame->y(), frame->height(), area.y(), area.height());
}

struct Opened {
    const char* name;
    std::function<QWidget*(FramedConsole&)> open;
    // Whether the test holds it to the place it was left at.
    bool keepsPlace;
};

const Opened kPlaceKeepers[] = {
    {"Recording Panel", [](FramedConsole& c) -> QWidget* { return c.window.tools()->showRecordPanel(); }, true},
    {"Cue Editor", [](FramedConsole& c) -> QWidget* { return c.window.tools()->showCueEditor(); }, true},
    {"group panel", [](FramedConsole& c) -> QWidget* { return c.window.tools()->showGroupPanel(); }, true},
    {"DMX output monitor", [](FramedConsole& c) -> QWidget* { return c.window.tools()->showMonitor(); }, true},
    // Opened as the console opens it: kept above the others.
    {"level wheel",
     [](FramedConsole& c) -> QWidget* {
         c.rig.console.levelWheel().Show(true);
         return c.window.tools()->wheelWindow();
     },
     true},
    // Wider than the screen of these tests.
    {"presentation editor", [](FramedConsole& c) -> QWidget* { return c.window.tools()->showPresentationEditor(); }, true},
};

// The width of the Moving Light Window's pad as designed: expanded, the
// window is 10200 twips wide beside its toolbar, and its pad 3550 twips
// narrower.
int DesignedPadWidth(const MovingLightWindow* ml) { return int(std::lround((10200.0 - 3550) / TwipsPerPixelX(ml))); }

// Whether the window is as wide as designed: its pad at its designed width,
// wholly inside.
bool AtDesignedWidth(const MovingLightWindow* ml)
{
    return ml->pad()->width() == DesignedPadWidth(ml) && ml->clientArea()->rect().contains(ml->pad()->geometry());
}

// Windows that remember the place of the last move the program heard of,
// and at their closing one it has not heard of yet.
const Opened kMoveFollowers[] = {
    {"Moving Light Window",
     [](FramedConsole& c) -> QWidget* {
         // Once it has widened as it opens: a place picked for its narrower
         // frame may no longer hold the whole window.
         MovingLightWindow* ml = c.window.showMovingLightWindow();
         test::WaitSettled([ml] { return FrameOnScreen(ml) && AtDesignedWidth(ml); });
         return ml;
     },
     true},
};

// o's window opened and its frame on the screen; null, and a failure
// noted, when it is not there after a generous wait.
QWidget* OpenOnScreen(const Opened& o, FramedConsole& c)
{
    QWidget* w = o.open(c);
    if (!w) {
        ADD_FAILURE() << "not opened";
        return nullptr;
    }
    if (!test::WaitSettled([w] { return FrameOnScreen(w); })) {
        ADD_FAILURE() << "first opening: " << Text(test::ManagerFrame(w));
        return nullptr;
    }
    return w;
}

// Where the operator leaves a window with this frame: in the middle of the
// screen, low enough for a creep upwards to show.
QPoint MiddleOfTheScreen(const QRect& frame)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    return {std::max(0, (screen.width() - frame.width()) / 2), std::max(0, (screen.height() - frame.height()) / 2)};
}

TEST(WindowFrames, EveryWindowOpensWhollyOnTheScreenAndWhereItWasLeft)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    FramedConsole c;
    for (const Opened& o : kPlaceKeepers) {
        SCOPED_TRACE(o.name);
        QWidget* w = OpenOnScreen(o, c);
        if (!w)
            continue;
        const QPoint left = MiddleOfTheScreen(*test::ManagerFrame(w));
        test::MoveFrameAsTheOperator(w, left);
        if (!test::WaitSettled([w, left] { return FrameOnScreen(w) && test::ManagerFrame(w)->topLeft() == left; })) {
            ADD_FAILURE() << "moved by the operator to " << left.x() << "," << left.y() << ": "
                          << Text(test::ManagerFrame(w));
            continue;
        }
        for (int opening = 1; opening <= 20; ++opening) {
            // Some are deleted at their closing, others only hidden.
            const QPointer<QWidget> closing(w);
            w->close();
            ASSERT_TRUE(test::WaitSettled([closing] { return !closing || !closing->isVisible(); }));
            w = o.open(c);
            ASSERT_NE(w, nullptr);
            const bool keeps = o.keepsPlace;
            if (!test::WaitSettled(
                    [w, left, keeps] { return FrameOnScreen(w) && (!keeps || test::ManagerFrame(w)->topLeft() == left); })) {
                ADD_FAILURE() << "opening " << opening << ": " << Text(test::ManagerFrame(w)) << ", left at "
                              << left.x() << "," << left.y();
                break;
            }
        }
    }
}

// The operator's move is the window system's before the program hears of
// it: a window closed in between is remembered where the operator left it.
TEST(WindowFrames, AWindowClosedBeforeTheProgramHearsOfAMoveOpensWhereItWasLeft)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    FramedConsole c;
    std::vector<Opened> windows(std::begin(kPlaceKeepers), std::end(kPlaceKeepers));
    windows.insert(windows.end(), std::begin(kMoveFollowers), std::end(kMoveFollowers));
    for (const Opened& o : windows) {
        SCOPED_TRACE(o.name);
        QWidget* w = OpenOnScreen(o, c);
        if (!w)
            continue;
        const QRect first = *test::ManagerFrame(w);
        const QPoint left = MiddleOfTheScreen(first);
        ASSERT_NE(first.topLeft(), left);
        test::MoveFrameAsTheOperator(w, left);
        // Only the server is asked until the frame is there: the program
        // handles none of the reports of the move before the window closes.
        QDeadlineTimer deadline(60000);
        while (test::ManagerFrame(w)->topLeft() != left && !deadline.hasExpired())
            QThread::msleep(10);
        ASSERT_EQ(test::ManagerFrame(w)->topLeft(), left);
        const QPointer<QWidget> closing(w);
        w->close();
        ASSERT_TRUE(test::WaitSettled([closing] { return !closing || !closing->isVisible(); }));
        w = o.open(c);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(test::WaitSettled([w, left] { return FrameOnScreen(w) && test::ManagerFrame(w)->topLeft() == left; }))
            << Text(test::ManagerFrame(w)) << ", left at " << left.x() << "," << left.y();
        w->close();
    }
}

// The middle of w's title bar as the screen shows it, `across` pixels wide
// and as high as the bar, moved `shift` pixels right; null before w is framed.
QImage TitleBarMiddle(const QWidget* w, int across, int shift)
{
    const auto frame = test::ManagerFrame(w);
    if (!frame)
        return {};
    const int bar = w->geometry().top() - frame->top();
    if (bar <= 0)
        return {};
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame->center().x() - across / 2 + shift, frame->top(), across, bar)
        .toImage();
}

// Whether the two windows' title bars show the same middle, where the
// window manager draws the title: the same text whole in both, or cut short
// the same way. Their middles may stand a pixel apart (an odd width).
bool SameTitleShown(const QWidget* a, const QWidget* b, int across)
{
    const QImage middle = TitleBarMiddle(b, across, 0);
    if (middle.isNull())
        return false;
    for (int shift = -2; shift <= 2; ++shift)
        if (TitleBarMiddle(a, across, shift) == middle)
            return true;
    return false;
}

// Whether the wheel's title shows whole in the manager's title bar: as in a
// window of the same kind and title, wide enough for any manager to draw it
// whole.
void ExpectTitleShownWhole(QWidget* wheel)
{
    QWidget wide(nullptr, wheel->windowFlags());
    wide.setWindowTitle(wheel->windowTitle());
    wide.setGeometry(100, 400, 400, 100);
    wide.show();
    // Both drawn as windows without the focus: another takes it.
    QWidget focus;
    focus.setWindowTitle("Focus");
    focus.setGeometry(600, 550, 200, 100);
    focus.show();
    ASSERT_TRUE(test::WaitSettled([&] {
        return FrameOnScreen(wheel) && FrameOnScreen(&wide) && FrameOnScreen(&focus) && focus.isActiveWindow();
    }));
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int across = metrics.horizontalAdvance(wheel->windowTitle()) + 2 * metrics.averageCharWidth();
    EXPECT_TRUE(test::WaitSettled([&] { return SameTitleShown(wheel, &wide, across); }))
        << "the level wheel, " << wheel->width() << " px wide in " << Text(test::ManagerFrame(wheel));
}

// The level wheel is far narrower than designed for its title: its room
// counts the frame's icon and buttons, as the window manager draws them, so
// the title reads "Wheel", not "W...el".
TEST(WindowFrames, TheLevelWheelShowsItsTitleWhole)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    FramedConsole c;
    c.rig.console.levelWheel().Show(true);
    QWidget* wheel = c.window.tools()->wheelWindow();
    ASSERT_NE(wheel, nullptr);
    ExpectTitleShownWhole(wheel);
}

// Shown before the program knows any frame of the manager's, the wheel's
// room is the program's guess at first, and the manager's bar once its own
// frame is known.
TEST(WindowFrames, TheLevelWheelShownBeforeAnyFrameShowsItsTitleWhole)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    test::QtApp qt;
    InstallWindowRules();
    test::TempFolder dir;
    test::ConsoleRig rig{dir.path()};
    MainWindow window{rig.console};
    rig.console.levelWheel().Show(true);
    QWidget* wheel = window.tools()->wheelWindow();
    ASSERT_NE(wheel, nullptr);
    ExpectTitleShownWhole(wheel);
}

// What of the Moving Light Window is too narrow for what it shows; empty
// when nothing is.
std::string Squashed(const MovingLightWindow* ml)
{
    std::string squashed;
    // The pad's grid has 20 columns, lettered A to T in 8.25 point bold.
    QFont letters("Sans Serif");
    letters.setPointSizeF(8.25);
    letters.setBold(true);
    const QFontMetrics letterMetrics(letters);
    int widest = 0;
    for (char c = 'A'; c <= 'T'; ++c)
        widest = std::max(widest, letterMetrics.horizontalAdvance(QChar(c)));
    if (ml->pad()->width() / 20 < widest)
        squashed += " grid columns " + std::to_string(ml->pad()->width() / 20) + " px for letters of " +
                    std::to_string(widest);
    // Every preset tab shows its caption whole and clear of the tab's edges
    // ("Frame|" touched its tab's edge), in a font no smaller than that
    // needs: the widest caption fills most of its room. The strip stays
    // clear of the pad.
    const QTabBar* tabs = ml->presetTabs();
    const QFontMetrics tabMetrics(tabs->font());
    int widestCaption = 0, narrowestRoom = tabs->width();
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect room = TabCaptionRect(tabs, i);
        const int caption = tabMetrics.horizontalAdvance(tabs->tabText(i));
        constexpr int kClear = 3; // pixels between the caption and either edge of its tab
        if (room.width() < caption || room.height() < tabMetrics.height() ||
            tabs->tabRect(i).width() < caption + 2 * kClear)
            squashed += " tab " + tabs->tabText(i).toStdString() + " " + Text(room) + " in " + Text(tabs->tabRect(i)) +
                        " for " + std::to_string(caption) + " px";
        widestCaption = std::max(widestCaption, caption);
        narrowestRoom = std::min(narrowestRoom, room.width());
    }
    if (widestCaption * 5 < narrowestRoom * 4)
        squashed += " tab captions " + std::to_string(widestCaption) + " px in " + std::to_string(narrowestRoom) +
                    ", at " + std::to_string(tabs->font().pointSizeF()) + " pt";
    if (tabs->geometry().right() >= ml->pad()->geometry().left())
        squashed += " tabs " + Text(tabs->geometry()) + " over the pad " + Text(ml->pad()->geometry());
    return squashed;
}

TEST(WindowFrames, TheMovingLightWindowOpensAtItsDesignedWidthEveryTime)
{
    ASSERT_TRUE(std::getenv("STAGORA_TEST_WINDOW_MANAGER")) << "runs under a window manager (ctest -R _wm)";
    FramedConsole c;
    ASSERT_GE(c.rig.console.mem().FixtureCount, 1) << "the demo show has moving lights";
    for (int opening = 1; opening <= 20; ++opening) {
        MovingLightWindow* ml = c.window.showMovingLightWindow();
        ASSERT_NE(ml, nullptr);
        const int padWidth = DesignedPadWidth(ml);
        if (!test::WaitSettled([ml] { return FrameOnScreen(ml) && AtDesignedWidth(ml); })) {
            ADD_FAILURE() << "opening " << opening << ": pad " << Text(ml->pad()->geometry()) << ", not "
                          << padWidth << " px wide, in an area of " << ml->clientArea()->width() << " px; frame "
                          << Text(test::ManagerFrame(ml));
            break;
        }
        EXPECT_EQ(Squashed(ml), "") << "opening " << opening;
        // A width the operator drags the window to is kept while it is
        // open; narrower than designed, it makes the next opening start
        // narrow before it widens.
        const QSize dragged(450, ml->height());
        test::ResizeAsTheOperator(ml, dragged);
        if (!test::WaitSettled([ml, dragged, padWidth] {
                return ml->size() == dragged && ml->pad()->width() < padWidth &&
                       ml->clientArea()->rect().contains(ml->pad()->geometry());
            })) {
            ADD_FAILURE() << "opening " << opening << ": dragged to " << dragged.width() << " px, now "
                          << ml->width() << ", pad " << Text(ml->pad()->geometry());
            break;
        }
        // Left partly below the screen's edge, the next opening brings it up
        // while it widens: the move must not take back the widening.
        const QPoint low(100 + 7 * opening, ml->screen()->geometry().bottom() - 60 - 3 * opening);
        test::MoveFrameAsTheOperator(ml, low);
        if (!test::WaitSettled([ml, low] { return test::ManagerFrame(ml).value_or(QRect()).topLeft() == low; })) {
            ADD_FAILURE() << "opening " << opening << ": not moved to " << low.x() << "," << low.y() << " but "
                          << Text(test::ManagerFrame(ml));
            break;
        }
        const QPointer<QWidget> closing(ml);
        ml->close();
        ASSERT_TRUE(test::WaitSettled([closing] { return !closing || !closing->isVisible(); }));
    }
}

} // namespace
