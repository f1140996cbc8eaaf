// The server's window and about box on Qt's offscreen platform.

#include "ServerFakes.h"

#include "dmx/touch/OVLClient6/OpSysInfo.h"
#include "dmx/touch/OVLClient6/ui/FOpSys.h"
#include "dmx/touch/OVLClient6/ui/Form1.h"
#include "net/WaitFor.h"
#include "platform/winmsg/Hub.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace stagora {
namespace {

// Drives the real window and the real server together, with fakes for the clock, prompts, links,
// transport, sound and launcher. Each test builds its own FormRig, acts on the window through menu
// items, sent events or a close request, then reads the result from the server's settings, the
// fakes' logs or the window itself. The version source here returns one fixed record and counts
// its reads, so a test can tell a fresh about box from one still open.
class FixedVersion : public VersionSource {
public:
    OsVersionRecord read() const override
    {
        ++reads;
        OsVersionRecord r;
        r.PlatformId = 1;
        r.MajorVersion = 4;
        r.MinorVersion = 10;
        r.BuildNumber = 222;
        return r;
    }
    mutable int reads = 0;
};

// Members are built in the order declared and destroyed in reverse. The server takes references to
// the window and the fakes, and the window to the version source, so those must stay above their
// users.
struct FormRig {
    test::TempFolder dir;
    std::string app = dir.folder() + "app/";
    test::FakeClock clock;
    test::ServerPrompts prompts;
    test::FakeLink local, remote;
    test::FakeServerTransport transport;
    test::FakeMci mci;
    test::FakeLauncher launcher;
    FixedVersion versions;
    Form1 window{versions};
    DirectAccessServer server{{clock, prompts, window, local, remote, transport, mci, launcher},
                              app,
                              dir.folder() + "win/",
                              dir.folder() + "bin/"};
    // The folder must exist before the server works in it, and the window is attached before the
    // transport opens and before it is shown.
    FormRig()
    {
        EnsureFolder(app, 0700);
        window.attach(server);
        server.OpenServerTransport();
        window.show();
    }
};

TEST(ServerWindow, ModeMenuAndItsMarks)
{
    FormRig rig;
    EXPECT_EQ(rig.window.windowTitle(), "Direct Access Server");
    EXPECT_EQ(rig.window.txtOutput()->text(), "Command to Execute");
    QStringList captions;
    for (QAction* a : rig.window.modeMenu()->actions())
        captions << (a->isSeparator() ? "-" : a->text());
    // Eight modes, two separators, About and Exit make 12, so the modes are entries 0 to 7 and the
    // rest start at 8.
    EXPECT_EQ(captions.size(), 12);
    EXPECT_EQ(captions[0], "TCP-IP Server of one or more remote Touch Screen  (TCP-IP) ");
    EXPECT_EQ(captions[7], "Serial receiver of a Halden 7368 Direct Access Keyboard (custom configuration by the way "
                           "of Touch Screen software)");
    EXPECT_EQ(captions.mid(8), (QStringList{"-", "&About", "-", "&Exit"}));
    // The Help menu is there but never shown.
    ASSERT_EQ(rig.window.menuBar()->actions().size(), 2);
    EXPECT_FALSE(rig.window.menuBar()->actions()[1]->isVisible());

    rig.server.settings.ServerMode = 6;
    // The mode was set behind the window's back and no menu really opens here, so the signal is
    // emitted by hand to refresh the marks. Mode 6 belongs to item 30, which must then be the sole
    // ticked mode.
    emit rig.window.modeMenu()->aboutToShow();
    for (int item : {10, 15, 18, 19, 20, 30, 40, 50})
        EXPECT_EQ(rig.window.modeItem(item)->isChecked(), item == 30) << item;

    // The queued answer is taken by the port box that item 50 brings up, so this choice goes
    // through and the mode becomes 4.
    rig.prompts.inputs = {"2"};
    rig.window.modeItem(50)->trigger();
    EXPECT_EQ(rig.server.settings.ServerMode, 4);
    EXPECT_EQ(rig.transport.log.back(), "serial 2:2");
}

// The ticks show the mode in force: a port box turned down leaves none on a
// fresh start, and the mode's own where one is in force.
TEST(ServerWindow, AModeItemWhoseBoxIsTurnedDownIsNotTicked)
{
    const auto ticked = [](FormRig& rig) {
        std::vector<int> items;
        for (int item : {10, 15, 18, 19, 20, 30, 40, 50})
            if (rig.window.modeItem(item)->isChecked())
                items.push_back(item);
        return items;
    };
    FormRig fresh;
    ASSERT_EQ(fresh.server.settings.ServerMode, 0);
    // No answer is queued, so each box counts as turned down. Triggering a checkable action flips
    // its own tick first, so the marks are checked both straight after the trigger and after the
    // menu's refresh.
    for (int item : {19, 20, 30, 40, 50}) {
        fresh.window.modeItem(item)->trigger();
        EXPECT_EQ(ticked(fresh), std::vector<int>{}) << item;
        emit fresh.window.modeMenu()->aboutToShow();
        EXPECT_EQ(ticked(fresh), std::vector<int>{}) << item;
    }
    EXPECT_EQ(fresh.server.settings.ServerMode, 0);

    FormRig chosen;
    chosen.window.modeItem(10)->trigger();
    ASSERT_EQ(chosen.server.settings.ServerMode, 2);
    // This choice is turned down while mode 2 is in force, so the tick must stay on item 10.
    chosen.window.modeItem(20)->trigger();
    emit chosen.window.modeMenu()->aboutToShow();
    EXPECT_EQ(ticked(chosen), std::vector<int>{10});
}

TEST(ServerWindow, AClickInTheBoxRunsItsText)
{
    FormRig rig;
    rig.window.txtOutput()->setText(QString::fromUtf8("play caf\u00e9.wav"));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(rig.window.txtOutput(), &release);
    // The accented letter is two bytes in UTF-8 but must reach the player as the single byte E9.
    // One play command gives two sends, an open and then the play.
    EXPECT_EQ(rig.mci.sent, (std::vector<std::string>{"Open caf\xE9.wav", "play caf\xE9.wav"}));
    // A received command shows in the box.
    rig.server.RunReceived("Cue 7", CommandOrigin::Remote);
    EXPECT_EQ(rig.window.txtOutput()->text(), "Cue 7");
}

TEST(ServerWindow, OneAboutBoxReadAnewAfterClosing)
{
    FormRig rig;
    rig.window.modeItem(95)->trigger();
    FOpSys* box = rig.window.aboutBox();
    ASSERT_NE(box, nullptr);
    rig.window.modeItem(95)->trigger();
    EXPECT_EQ(rig.window.aboutBox(), box);
    // The second About found the box still open, so the version was not read again.
    EXPECT_EQ(rig.versions.reads, 1);
    EXPECT_EQ(box->windowTitle(), "OVLClient");
    EXPECT_EQ(box->label2()->text(), "OVLClient\nSoftware Version:  913");
    EXPECT_TRUE(box->text1()->toPlainText().contains("Windows 98 v4.10, Build 222"));
    EXPECT_TRUE(rig.window.isEnabled());
    // Esc presses OK, which closes the box.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &esc);
    // The box is let go through the event loop, not within the key event, so the test has to wait
    // before opening another.
    ASSERT_TRUE(test::WaitFor([&] { return rig.window.aboutBox() == nullptr; }));
    rig.window.modeItem(95)->trigger();
    EXPECT_EQ(rig.versions.reads, 2);
}

TEST(ServerWindow, CloseRequestRunsTheExitSequence)
{
    FormRig rig;
    winmsg::Hub hub;
    rig.window.publishOn(hub);
    winmsg::Hub console;
    // The request comes from a second hub and finds the window by title. The window's own hub
    // takes it only when pumped, hence the pump inside the wait.
    ASSERT_TRUE(console.closeWindowByTitle("OVLClient"));
    ASSERT_TRUE(test::WaitFor([&] {
        hub.pump(0);
        return !rig.window.isVisible();
    }));
    std::string saved;
    EXPECT_TRUE(ReadWholeFile(rig.app + "OVLTCP.ini", saved));
    // The first line is ten bytes with its line end, and holds 0 because no mode was chosen in
    // this rig.
    EXPECT_EQ(saved.substr(0, 10), "\"Mode\",0\r\n");
}

} // namespace
} // namespace stagora

int main(int argc, char** argv)
{
    // Widgets need a QApplication, not just a QCoreApplication, and it must exist before the first
    // rig builds its window.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
