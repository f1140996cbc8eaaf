// The console's windows on the screens operators have: each window the
// console places lies wholly inside the available area of a screen, at
// 1024 x 768, 1280 x 800, 1600 x 1000 and 1920 x 1080 and on two screens
// (and at 800 x 600, where the larger windows shrink and scroll);
// the spot library opens to the right of Channel Options where there is
// room, and a place remembered on a screen that is gone comes back on one.

#include "ConsoleRig.h"
#include "dmx/common/ui/WindowRules.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/ui/ChaserPanelWindow.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/fixtures/ChannelOptions.h"
#include "dmx/fixtures/ListView.h"
#include "dmx/fixtures/ui/ChannelOptionsWindow.h"
#include "dmx/fixtures/ui/ListViewWindow.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "support/OffscreenScreens.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagora;

namespace {

// The console as its program starts it on the given screens, the demo show
// open and the shipped spot library in its folder.
struct PlacedConsole {
    test::OffscreenScreens screens;
    int argc = 1;
    char name[32] = "shell_window_placement_test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    test::TempFolder dir;
    test::ConsoleRig rig{dir.path()};
    MainWindow window{rig.console};

    explicit PlacedConsole(const std::vector<test::ScreenPlace>& places) : screens(places)
    {
        InstallWindowRules();
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/spotlist.dbt", bytes));
        dir.write("app/spotlist.dbt", bytes);
        const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
        window.resize(1280, 800);
        window.openFaderScreen(show);
        window.show();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    ChannelOptionsWindow* options() { return window.tools()->channelOptions(); }
    ListViewWindow* library() { return window.tools()->listView(); }
};

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Where w lies off every screen's available area; empty when it lies
// wholly inside one.
std::string OffScreen(const QWidget* w)
{
    const QRect frame = w->frameGeometry();
    std::string areas;
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s->availableGeometry().contains(frame))
            return {};
        areas += " " + Text(s->availableGeometry());
    }
    return w->windowTitle().toStdString() + " at " + Text(frame) + ", screens" + areas;
}

struct Screens {
    const char* what;
    std::vector<test::ScreenPlace> places;
};

const Screens kScreens[] = {
    {"1024 x 768", {{0, 0, 1024, 768}}},
    {"1280 x 800", {{0, 0, 1280, 800}}},
    {"1600 x 1000", {{0, 0, 1600, 1000}}},
    {"1920 x 1080", {{0, 0, 1920, 1080}}},
    {"two screens", {{0, 0, 1280, 800}, {1280, 0, 1920, 1080}}},
};

TEST(WindowPlacement, ChannelOptionsTheSpotLibraryAndTheChaserPanelOpenOnTheScreen)
{
    for (const Screens& s : kScreens) {
        SCOPED_TRACE(s.what);
        PlacedConsole c(s.places);
        ASSERT_EQ(QGuiApplication::screens().size(), qsizetype(s.places.size()));
        c.rig.console.desk().NumberLabelDown(21, FaderDesk::Button::Right);
        c.settle();
        ASSERT_NE(c.options(), nullptr);
        EXPECT_EQ(c.options()->windowTitle(), "Channel No. 21 Options");
        // It opens at the screen's left edge, its top where it was last closed.
        EXPECT_EQ(c.options()->frameGeometry().left(), 0);
        c.rig.console.channelOptions().SpotLibraryClick();
        c.settle();
        ASSERT_NE(c.library(), nullptr);
        EXPECT_TRUE(c.window.showWindowNamed("chas"));
        c.settle();
        const std::vector<QWidget*> placed{&c.window, c.options(), c.library(), c.window.tools()->chaserPanel()};
        for (QWidget* w : placed) {
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible()) << w->windowTitle().toStdString();
            EXPECT_EQ(OffScreen(w), "");
        }
        // Beside Channel Options where the screen has room for it.
        const QRect options = c.options()->frameGeometry(), library = c.library()->frameGeometry();
        const QRect area = c.options()->screen()->availableGeometry();
        if (options.right() + library.width() <= area.right()) {
            EXPECT_EQ(library.left(), options.right() + 1) << "beside " << Text(options) << ": " << Text(library);
        }

        // Dragged half off the screen by the operator, the library stays
        // there; the next click puts its left edge beside Channel Options
        // again, and it is wholly on the screen.
        c.library()->windowHandle()->setPosition(area.right() - 100, area.bottom() - 100);
        c.settle();
        EXPECT_EQ(c.library()->frameGeometry().topLeft(), QPoint(area.right() - 100, area.bottom() - 100))
            << "the operator's drag stays";
        c.rig.console.channelOptions().SpotLibraryClick();
        c.settle();
        EXPECT_EQ(OffScreen(c.library()), "") << "after the next click";
        EXPECT_EQ(c.library()->frameGeometry().left(), library.left()) << "its left edge where it opened";
    }
}

TEST(WindowPlacement, EveryWindowTheConsolePlacesOpensOnTheScreen)
{
    // On the smallest screen the larger windows shrink to it and scroll.
    std::vector<Screens> rows(std::begin(kScreens), std::end(kScreens));
    rows.push_back({"800 x 600", {{0, 0, 800, 600}}});
    for (const Screens& s : rows) {
        SCOPED_TRACE(s.what);
        PlacedConsole c(s.places);
        Console& console = c.rig.console;
        for (const char* name : {"Configurazione", "gruppi", "CueEdit", "SpotLibrary", "FilterLibrary", "Vozad",
                                 "Cdpl", "graf", "Dmxtester", "frmEditor", "chas", "delet", "Sun", "FrmMxr",
                                 "Record", "Filler", "Frame", "Gener", "frmAbout"}) {
            EXPECT_TRUE(c.window.showWindowNamed(name)) << name;
            c.settle();
        }
        c.window.tools()->showWheel(false);
        c.window.tools()->showColourPicker();
        c.window.tools()->showCopyWizard();
        console.desk().NumberLabelDown(1, FaderDesk::Button::Right); // Channel Options
        console.lightWindow().Check1.setValue(true);                 // the fixture selection window
        c.settle();
        int windows = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            ++windows;
            EXPECT_EQ(OffScreen(top), "") << top->objectName().toStdString();
        }
        EXPECT_GT(windows, 20) << "the windows opened";
    }
}

// Laid out wider than 800 pixels, the Cue Editor shrinks to such a screen
// and scrolls what does not fit.
TEST(WindowPlacement, TheCueEditorFitsAnEightHundredBySixHundredScreen)
{
    PlacedConsole c({{0, 0, 800, 600}});
    ASSERT_TRUE(c.window.showWindowNamed("CueEdit"));
    c.settle();
    QWidget* editor = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == "CueEdit")
            editor = top;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(OffScreen(editor), "");
}

TEST(WindowPlacement, APlaceRememberedOnAScreenThatIsGoneComesBackOnTheScreen)
{
    // The spot library and Channel Options last closed on the right of a
    // second screen, 2200 px from the first's left, low down.
    const auto closeFarAway = [](PlacedConsole& c) {
        c.rig.console.desk().NumberLabelDown(21, FaderDesk::Button::Right);
        c.rig.console.channelOptions().SpotLibraryClick();
        c.settle();
        const long tpp = 1440 / c.library()->logicalDpiX();
        c.rig.console.listView().Moved(2200 * tpp, 700 * tpp);
        c.library()->close();
        c.rig.console.channelOptions().Moved(0, 700 * tpp);
        c.options()->close();
        c.settle();
    };
    {
        SCOPED_TRACE("the second screen present");
        PlacedConsole c({{0, 0, 1280, 800}, {1280, 0, 1920, 1080}});
        closeFarAway(c);
        c.rig.console.desk().NumberLabelDown(21, FaderDesk::Button::Right);
        c.rig.console.listView().ShowSpotLibrary();
        c.settle();
        EXPECT_EQ(c.library()->frameGeometry().topLeft(), QPoint(2200, 700)) << "where it was closed";
        // Closed with its top at 700 px on a screen 800 high: as low as it fits.
        EXPECT_EQ(c.options()->frameGeometry().bottom(), 799);
        EXPECT_EQ(OffScreen(c.options()), "");
    }
    {
        SCOPED_TRACE("one screen left");
        PlacedConsole c({{0, 0, 1280, 800}});
        closeFarAway(c);
        c.rig.console.desk().NumberLabelDown(21, FaderDesk::Button::Right);
        c.rig.console.listView().ShowSpotLibrary();
        c.settle();
        ASSERT_NE(c.library(), nullptr);
        EXPECT_EQ(OffScreen(c.library()), "");
        EXPECT_EQ(c.library()->frameGeometry().right(), 1279) << "at the right edge";
        EXPECT_EQ(c.options()->frameGeometry().bottom(), 799);
        EXPECT_EQ(OffScreen(c.options()), "");
    }
}

} // namespace
