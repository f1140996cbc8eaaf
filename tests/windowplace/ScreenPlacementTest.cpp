// Windows the program places land on a screen: moved inside the available
// area of the screen they open on, their size kept where it fits; a place
// the operator dragged a window to stays.

#include "platform/windowplace/ScreenPlacement.h"
#include "support/OffscreenScreens.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace stagora {
namespace {

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

TEST(ScreenPlacement, AWindowIsMovedInsideTheAreaKeepingItsSizeWhereItFits)
{
    const QRect screen(0, 0, 1600, 1000);
    // The second of two screens, a panel along its top.
    const QRect second(1600, 30, 1280, 770);
    struct Case {
        const char* what;
        QRect area, window, want;
    } cases[] = {
        {"inside stays", screen, {100, 100, 300, 200}, {100, 100, 300, 200}},
        {"touching the corner stays", screen, {1300, 800, 300, 200}, {1300, 800, 300, 200}},
        // The spot library with 41 of its 431 px on the screen.
        {"off the right edge", screen, {1559, 50, 431, 300}, {1169, 50, 431, 300}},
        // Channel Options with its bottom 15 px below the screen.
        {"below the bottom", screen, {1242, 300, 358, 715}, {1242, 285, 358, 715}},
        {"above and left", screen, {-50, -20, 300, 200}, {0, 0, 300, 200}},
        {"wholly off", screen, {5000, 3000, 300, 200}, {1300, 800, 300, 200}},
        {"far beyond any int's reach of the edge", screen, {2147480000, -2147480000, 300, 200}, {1300, 0, 300, 200}},
        {"larger than the screen", screen, {10, 10, 2000, 1200}, {0, 0, 1600, 1000}},
        {"wider only", screen, {500, 100, 1700, 400}, {0, 100, 1600, 400}},
        {"under the panel of the second", second, {1500, 0, 400, 300}, {1600, 30, 400, 300}},
        {"no screen leaves it", QRect(), {5000, 3000, 300, 200}, {5000, 3000, 300, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(FitInside(c.window, c.area)), Text(c.want)) << c.what;
}

TEST(ScreenPlacement, TheScreenAWindowOpensOnIsTheOneItCoversMostOrTheNearest)
{
    // The first with a panel along its bottom; the second to its right, lower.
    const ScreenArea first{{0, 0, 1600, 1000}, {0, 0, 1600, 960}};
    const ScreenArea second{{1600, 0, 1280, 800}, {1600, 0, 1280, 800}};
    const std::vector<ScreenArea> two{first, second};
    struct Case {
        const char* what;
        QRect window, want;
    } cases[] = {
        {"on the first", {100, 100, 300, 200}, first.available},
        {"mostly on the second", {1500, 100, 400, 300}, second.available},
        {"mostly on the first", {1400, 100, 400, 300}, first.available},
        {"beyond the second's right", {4000, 100, 300, 200}, second.available},
        {"left of the first", {-3000, 100, 300, 200}, first.available},
        {"below the second", {2000, 900, 300, 200}, second.available},
        {"below the first", {200, 1500, 300, 200}, first.available},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(AreaForWindow(c.window, two)), Text(c.want)) << c.what;
    EXPECT_TRUE(AreaForWindow({0, 0, 10, 10}, {}).isNull()) << "no screen";
}

// The program's application on two screens side by side, 1600 x 1000 and
// 1280 x 800, with the rules installed as each program installs them.
struct TwoScreenApp {
    test::OffscreenScreens screens{{{0, 0, 1600, 1000}, {1600, 0, 1280, 800}}};
    int argc = 1;
    char name[32] = "window_place_test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    TwoScreenApp()
    {
        InstallScreenPlacement();
        InstallScreenPlacement(); // a second call adds no second filter
    }
};

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

TEST(ScreenPlacement, WindowsThePlacesLandOnAScreenAndTheOperatorsDragStays)
{
    TwoScreenApp a;
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    struct Case {
        const char* what;
        QRect placed, want;
        QSize least = {};
    } cases[] = {
        {"inside the second stays", {1700, 100, 431, 300}, {1700, 100, 431, 300}},
        {"off the second's right edge", {2839, 50, 431, 300}, {2449, 50, 431, 300}},
        {"below the first", {1200, 300, 358, 715}, {1200, 285, 358, 715}},
        // Remembered on a third screen that is gone, beyond the second.
        {"on a screen no longer there", {5000, 2000, 431, 300}, {2449, 500, 431, 300}},
        {"larger than the first", {10, 10, 2000, 1200}, {0, 0, 1600, 1000}},
        {"too large and unable to shrink", {100, 100, 1700, 500}, {0, 100, 1700, 500}, {1700, 500}},
    };
    for (const Case& c : cases) {
        // Placed before it is shown, as a remembered place is.
        QWidget w;
        if (!c.least.isEmpty())
            w.setMinimumSize(c.least);
        w.setGeometry(c.placed);
        w.show();
        Settle();
        EXPECT_EQ(Text(w.frameGeometry()), Text(c.want)) << c.what << ", placed before showing";
        // Placed while shown, as the spot library is at every click.
        QWidget shown;
        if (!c.least.isEmpty())
            shown.setMinimumSize(c.least);
        shown.setGeometry(1700, 100, 100, 100);
        shown.show();
        Settle();
        shown.setGeometry(c.placed);
        Settle();
        EXPECT_EQ(Text(shown.frameGeometry()), Text(c.want)) << c.what << ", placed while shown";
    }

    // The window system reports where the operator dragged a window, half
    // off the first screen: it stays there, and a placement of the program
    // after it lands on the screen again.
    QWidget dragged;
    dragged.setGeometry(100, 100, 400, 300);
    dragged.show();
    Settle();
    dragged.windowHandle()->setPosition(1400, 850);
    Settle();
    EXPECT_EQ(Text(dragged.frameGeometry()), Text({1400, 850, 400, 300})) << "dragged by the operator";
    dragged.move(1400, 850 + 1);
    Settle();
    EXPECT_EQ(Text(dragged.frameGeometry()), Text({1200, 700, 400, 300})) << "placed by the program after";

    // Menus and other pop-ups are the toolkit's to place.
    QWidget popup(nullptr, Qt::Popup);
    popup.setGeometry(1500, 900, 200, 200);
    popup.show();
    Settle();
    EXPECT_EQ(popup.pos(), QPoint(1500, 900)) << "a pop-up";
}

} // namespace
} // namespace stagora
