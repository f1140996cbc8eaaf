// The panel window on Qt's offscreen platform.

#include "TouchFakes.h"

#include "dmx/common/ui/WindowRules.h"
#include "dmx/touch/ui/GridButton.h"
#include "dmx/touch/ui/NumericWindow.h"
#include "dmx/touch/ui/PlacementDialog.h"
#include "net/WaitFor.h"
#include "dmx/touch/ui/TouchWindow.h"

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagora {
namespace {

// Runs the real panel window and the real panel model against each other, with only clock,
// prompts, console link and transport faked. A test builds a panel in memory, and the rig saves it
// as Touch.ini, attaches the model to the window and starts it, so the settings pass through the
// file as at a real start. Tests then act either on the model (changed settings followed by
// Attivazione, key codes, timer turns) or on the widgets through synthetic Qt events, and read the
// result from the other side. Effects that need the event loop are waited for with WaitFor.
struct WindowRig {
    test::TempFolder dir;
    std::string app = dir.folder() + "app/";
    test::FakeClock clock;
    test::FakePrompts prompts;
    test::FakeLink link;
    test::FakeTransport transport;
    TouchWindow window;
    // Stays the last member: members are built in declaration order, and its initializer uses the
    // fakes, the window and the app path above.
    TouchPanel touch{{clock, prompts, window, link, transport}, app, dir.folder() + "win/"};

    // The order matters. TouchPanelStartUp gets no panel, so Touch.ini must already be in its
    // folder, and the window must know the model before start-up begins to drive it.
    explicit WindowRig(const Panel& p)
    {
        EnsureFolder(app, 0700);
        SaveTouchIni(p, app);
        window.attach(touch);
        touch.TouchPanelStartUp("");
        window.show();
    }
    // Counts the button widgets that really exist under the window, button 0 included, so
    // leftovers of an earlier grid would show.
    int gridButtons() const { return int(window.findChildren<GridButton*>().size()); }
};

Panel Grid(int rows, int columns, const std::string& title) { return test::GridPanel(rows, columns, title); }

TEST(PanelWindow, ShrinkingTheGridLeavesOnlyItsButtons)
{
    Panel p = Grid(10, 10, "Panel");
    // The caption is stored with a single byte for the accented letter; the window has to turn it
    // into Unicode, as the text check below expects.
    p.button(1).ButtonText = "Caf\xE9 1";
    // The low byte of a stored colour is red, so 255 comes out as QColor(255, 0, 0).
    p.button(1).ButtonColor = 255;
    WindowRig rig(p);
    // 10 x 10 buttons and button 0 make 101; after the change to 2 x 2 the count is 4 + 1 = 5.
    EXPECT_EQ(rig.gridButtons(), 101);
    rig.touch.panel.Settings.Rows = 2;
    rig.touch.panel.Settings.Columns = 2;
    // Changing the settings alone does not touch the window; this call applies them to it.
    rig.touch.Attivazione();
    EXPECT_EQ(rig.gridButtons(), 5);
    for (int n = 0; n <= 4; ++n)
        ASSERT_NE(rig.window.gridButton(n), nullptr) << n;
    EXPECT_EQ(rig.window.gridButton(5), nullptr);
    EXPECT_EQ(rig.window.gridButton(1)->text(), QString::fromUtf8("Caf\u00e9 1"));
    EXPECT_EQ(rig.window.gridButton(1)->palette().color(QPalette::Button), QColor(255, 0, 0));
}

TEST(PanelWindow, TwipsBecomePixels)
{
    WindowRig rig(Grid(4, 3, "Panel"));
    const float t = rig.window.twipsPerPixel();
    ASSERT_GT(t, 0);
    const QRect frame = rig.window.frameGeometry();
    // One pixel is t twips, so a tolerance of t allows for rounding to whole pixels.
    EXPECT_NEAR(frame.width() * t, 9000, t);
    EXPECT_NEAR(frame.x() * t, 600, t);
    // Button 5: row 2, column 2 of a 9000 x 6000 window.
    const QRect b5 = rig.window.gridButton(5)->geometry();
    // A column is 9000 / 3 = 3000 twips wide, so column 2 starts at 3000. Row 2 starts at 1400 and
    // not at 6000 / 4 = 1500, because the title bar's height comes off before the rows are
    // divided.
    EXPECT_NEAR(b5.x() * t, 3000, t);
    EXPECT_NEAR(b5.y() * t, 1400, t);
    EXPECT_NEAR(b5.width() * t, 3000, t);
    // Button 0 exists but is parked wholly to the left of the window's visible area.
    EXPECT_LT(rig.window.gridButton(0)->geometry().right(), 0);
}

TEST(PanelWindow, NoTitleMeansNoTitleBar)
{
    WindowRig rig(Grid(2, 2, ""));
    EXPECT_TRUE(rig.window.windowFlags() & Qt::FramelessWindowHint);
    rig.touch.panel.Settings.MainWindowText = "Back";
    rig.touch.Attivazione();
    EXPECT_FALSE(rig.window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(rig.window.windowTitle(), "Back");
    // Qt hides a widget when its window flags change, so the window has to be shown again after
    // the title bar returns.
    EXPECT_TRUE(rig.window.isVisible());
}

TEST(PanelWindow, TopmostIsRaisedWithoutHidingTheWindow)
{
    Panel p = Grid(2, 2, "Top");
    p.Settings.KeepOnTop = 1;
    WindowRig rig(p);
    EXPECT_TRUE(rig.window.windowFlags() & Qt::WindowStaysOnTopHint);
    // Repeated timer turns must keep the window on top without going through a flag change, which
    // would hide it.
    for (int i = 0; i < 5; ++i)
        rig.touch.Timer2();
    EXPECT_TRUE(rig.window.isVisible());
}

TEST(PanelWindow, PicturesAndBackground)
{
    test::TempFolder pics;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    // One pixel in the colour that is treated as transparent, on an otherwise opaque picture.
    image.setPixel(1, 1, QColor(224, 224, 224).rgb());
    ASSERT_TRUE(image.save(QString::fromStdString(pics.file("b.png"))));
    Panel p = Grid(2, 2, "Pictures");
    p.button(1).ButtonPicture = pics.file("b.png");
    p.button(1).TogglePicture = pics.file("missing.png");
    p.Settings.BackgroundPicture = pics.file("b.png");
    WindowRig rig(p);
    GridButton* b = rig.window.gridButton(1);
    ASSERT_TRUE(b->hasPicture(false));
    EXPECT_FALSE(b->hasPicture(true));
    EXPECT_FALSE(b->icon().isNull());
    const QImage mask = b->picture(false).mask().toImage();
    // Compares the two mask pixels with each other, so the check does not depend on which index
    // stands for transparent.
    EXPECT_EQ(mask.pixelIndex(1, 1) != mask.pixelIndex(0, 0), true); // the grey pixel is see-through
    EXPECT_TRUE(rig.window.hasBackground());
    rig.touch.Attivazione();
    rig.touch.Attivazione();
    // Activating twice more with the same path must not read the background file again.
    EXPECT_EQ(rig.window.backgroundLoads(), 1);
}

// A picture path that names no regular file (a FIFO here) is never opened:
// reading one would hold the start-up for good. A watcher lets any reader
// that opens it go on, and says whether one did.
TEST(PanelWindow, OnlyRegularFilesAreLoadedAsPictures)
{
    test::TempFolder pics;
    const std::string fifo = pics.file("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> stop{false}, opened{false};
    std::thread watcher([&] {
        while (!stop) {
            // A non-blocking open for writing fails on a FIFO while no reader has it open, so a
            // valid descriptor proves that somebody opened it to read.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    Panel p = Grid(2, 2, "Pictures");
    p.button(1).ButtonPicture = fifo;
    p.button(2).TogglePicture = fifo;
    p.Settings.BackgroundPicture = fifo;
    {
        // The checks up to the join are EXPECTs: an ASSERT would leave the test with the thread
        // still joinable, which ends the whole program.
        WindowRig rig(p);
        EXPECT_FALSE(rig.window.gridButton(1)->hasPicture(false));
        EXPECT_FALSE(rig.window.gridButton(2)->hasPicture(true));
        EXPECT_FALSE(rig.window.hasBackground());
        // The window's own loads, past the model's checks.
        rig.window.setBackground(fifo);
        EXPECT_FALSE(rig.window.hasBackground());
    }
    stop = true;
    // Joined before `opened` is judged, so the watcher can no longer change it.
    watcher.join();
    EXPECT_FALSE(opened) << "a picture path naming a FIFO was opened";
}

TEST(PanelWindow, StripLabels)
{
    Panel p = Grid(2, 2, "Strip");
    p.Settings.ShowStatusStrip = 1;
    WindowRig rig(p);
    ASSERT_TRUE(rig.window.strip()->isVisible());
    rig.touch.ReceiveConsoleStatus(test::StatusText({{3, "FL"}}, {8}));
    // The first strip row holds the eight chasers before the groups, so group 3 is label 8 + 3 =
    // 11 and chaser 8 is label 8.
    EXPECT_EQ(rig.window.stripLabel(1, 11)->text(), "FL");
    EXPECT_EQ(rig.window.stripLabel(1, 8)->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(rig.window.stripLabel(2, 0)->text(), "Active Cue Num.");
}

TEST(PanelWindow, PlacementDialogOkKeepsTheSize)
{
    WindowRig rig(Grid(4, 3, "Place"));
    const QRect before = rig.window.frameGeometry();
    const float rowHeight = rig.touch.layout.RowHeight;
    rig.touch.ciclo(67, 2 | 4); // Ctrl+Alt+C
    PlacementDialog* dialog = rig.window.placementDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(test::WaitFor([&] { return dialog->isVisible(); }));
    EXPECT_EQ(dialog->frameGeometry(), before);
    EXPECT_EQ(dialog->windowTitle(), "move in the right position, then click OK");
    dialog->okButton()->click();
    // OK without a move must leave the frame as it was, with no drift from converting pixels to
    // twips and back.
    EXPECT_EQ(rig.window.frameGeometry(), before);
    const float t = rig.window.twipsPerPixel();
    EXPECT_NEAR(rig.touch.panel.Settings.WindowWidth, before.width() * t, 1);

    rig.touch.ciclo(67, 2 | 4);
    dialog = rig.window.placementDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->hideTitleBar()->setChecked(true);
    dialog->okButton()->click();
    EXPECT_EQ(rig.touch.panel.Settings.MainWindowText, "");
    EXPECT_TRUE(rig.window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(rig.window.isVisible());
    // Without the title bar its 310 twips go to the four rows, 77.5 each. The height compared with
    // was taken before the first OK, so that OK must not have changed it either.
    EXPECT_FLOAT_EQ(rig.touch.layout.RowHeight, rowHeight + 310.0f / 4);
}

TEST(PanelWindow, KeysGoToTheNumericWindow)
{
    // 4 x 5 gives 20 buttons, so the number 12 typed below names one in the grid.
    WindowRig rig(Grid(4, 5, "Keys"));
    // A key on a button reaches the window's keyboard handler first.
    QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
    QCoreApplication::sendEvent(rig.window.gridButton(1), &one);
    NumericWindow* numeric = rig.window.numericWindow();
    ASSERT_NE(numeric, nullptr);
    EXPECT_TRUE(numeric->isVisible());
    // After one digit a dash fills the place before it; the next digit moves the 1 there, giving
    // "12".
    EXPECT_EQ(numeric->number(), "-1");
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::KeypadModifier, "2");
    QCoreApplication::sendEvent(numeric, &two);
    EXPECT_EQ(numeric->number(), "12");
    EXPECT_EQ(rig.touch.LastPressedButton, 12);
    EXPECT_EQ(rig.window.gridButton(12)->palette().color(QPalette::Button), QColor(255, 0, 0));
    // The window's own timer closes it about a second later.
    EXPECT_TRUE(test::WaitFor([&] { return !numeric->isVisible(); }, 3000));
}

TEST(PanelWindow, MousePressRepeatsUntilRelease)
{
    Panel p = Grid(2, 2, "Mouse");
    p.button(3).ButtonCommand = "Group1 101";
    WindowRig rig(p);
    GridButton* b = rig.window.gridButton(3);
    const QPointF at(5, 5);
    QMouseEvent down(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &down);
    EXPECT_TRUE(rig.touch.Pressing());
    // The condition is never true, so this simply runs the event loop for 50 ms, in which the
    // press must not end by itself.
    test::WaitFor([] { return false; }, 50);
    EXPECT_TRUE(rig.touch.Pressing());
    QMouseEvent up(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &up);
    // The release need not end the press at once; a later turn of the loop may do it, hence the
    // wait.
    EXPECT_TRUE(test::WaitFor([&] { return !rig.touch.Pressing(); }));
    EXPECT_EQ(b->palette().color(QPalette::Button), QColor(255, 0, 0));
}

// Searches depth first for the exact text, with any ampersand or trailing space, and returns null
// if no entry matches. An entry is compared before its submenu is entered.
QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = FindAction(a->menu(), text))
                return inner;
    }
    return nullptr;
}

TEST(PanelWindow, EditorMenuOpensOnARightPressAndRunsItsItems)
{
    Panel p = Grid(2, 2, "Menu");
    p.Settings.ShowStatusStrip = 0;
    WindowRig rig(p);
    QMenu* menu = rig.window.editorMenu();
    ASSERT_NE(FindAction(menu, "Screen "), nullptr);
    ASSERT_NE(FindAction(menu, "Screen ")->menu(), nullptr);
    EXPECT_FALSE(FindAction(menu, "Always Get focus to this windows")->isVisible());
    EXPECT_TRUE(FindAction(menu, "Fade Toggle Slow")->isVisible());
    QAction* monitor = FindAction(menu, "Display The &Monitor Toolbar");
    ASSERT_NE(monitor, nullptr);

    // A right press on button 3 opens the menu once the press has ended.
    bool opened = false;
    // Queued before the press, since it has to run from the event loop while the menu is up. It
    // notes whether the menu is the active popup, then closes it.
    QTimer::singleShot(100, [&] {
        opened = QApplication::activePopupWidget() == menu;
        menu->close();
    });
    GridButton* b = rig.window.gridButton(3);
    const QPointF at(5, 5);
    QMouseEvent down(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &down);
    EXPECT_EQ(rig.touch.EditedButton, 3);
    EXPECT_TRUE(test::WaitFor([&] { return opened; }, 3000));
    EXPECT_FALSE(monitor->isChecked());

    rig.window.menuChosen(monitor);
    EXPECT_EQ(rig.touch.panel.Settings.ShowStatusStrip, 1);
    EXPECT_TRUE(rig.window.strip()->isVisible());
    // The check marks are brought up to date when the menu is about to show, so the signal is sent
    // by hand instead of opening it again.
    emit menu->aboutToShow();
    EXPECT_TRUE(monitor->isChecked());
    rig.window.menuChosen(FindAction(menu, "Window On Top"));
    EXPECT_TRUE(rig.window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(rig.window.isVisible());
}

} // namespace
} // namespace stagora

int main(int argc, char** argv)
{
    // Widgets need a QApplication, so it is made before the tests run and outlives every window
    // they create.
    QApplication app(argc, argv);
    // As the program does: its windows are placed by the rules of every window.
    stagora::InstallWindowRules();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
