// Presses over the real transports: a pty standing in for the serial
// cable, a loopback server for TCP, and the console's inbox in another
// process for the local way.

#include "ConsoleChild.h"
#include "TouchFakes.h"

#include "dmx/touch/MessageLayerLink.h"
#include "dmx/touch/QtPanelTransport.h"
#include "net/FreePort.h"
#include "net/WaitFor.h"
#include "serial/PtyPair.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>

namespace stagora {
namespace {

using test::GridPanel;
using test::WaitFor;

// A panel on the real transports; the console link is the fake unless a
// live one is given.
struct LiveRig {
    QtPanelTransport transport;
    test::TempFolder dir;
    std::string app = dir.folder() + "app/";
    test::FakeClock clock;
    test::FakePrompts prompts;
    test::FakeWindow window;
    test::FakeLink fake;
    TouchPanel touch;

    explicit LiveRig(const Panel& p, ConsoleLink* link = nullptr)
        : touch({clock, prompts, window, link ? *link : fake, transport}, app, dir.folder() + "win/")
    {
        EnsureFolder(app, 0700);
        SaveTouchIni(p, app);
    }
    // Holds button n down for `turns` turns of the loop (events run between
    // turns), then releases it and lets the press end.
    void hold(int n, int turns)
    {
        touch.PressButton(n, 1);
        for (int i = 0; i < turns && touch.Pressing(); ++i) {
            QCoreApplication::processEvents();
            touch.RepeatTurn();
        }
        touch.ButtonReleased();
        while (touch.Pressing()) {
            QCoreApplication::processEvents();
            touch.RepeatTurn();
        }
    }
};

Panel Transported(int mode, const std::string& port)
{
    Panel p = GridPanel(2, 2, "Remote");
    p.Settings.TransportMode = std::int16_t(mode);
    p.Settings.SerialPort = port;
    p.Settings.ServerAddress = "127.0.0.1";
    p.Settings.PhoneNumber = "0551234";
    p.button(1).ButtonCommand = "CFD";
    p.button(2).ButtonCommand = "Group1 101";
    return p;
}

TEST(PanelOverSerial, CommandArrivesOnceWithByte26)
{
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    pty.nameAsPort(7);
    LiveRig rig(Transported(1, "7"));
    ASSERT_TRUE(rig.touch.TouchPanelStartUp(""));
    EXPECT_TRUE(rig.transport.serial().isOpen());
    rig.hold(1, 20);
    ASSERT_TRUE(WaitFor([&] { return !rig.transport.outputPending(); }));
    EXPECT_EQ(pty.read(300), std::string("\x43\x46\x44\x1A", 4));
    // A held level button goes again and again, one command at a time.
    rig.hold(2, 30);
    ASSERT_TRUE(WaitFor([&] { return !rig.transport.outputPending(); }));
    const std::string held = pty.read(300);
    ASSERT_FALSE(held.empty());
    EXPECT_GT(std::count(held.begin(), held.end(), '\x1A'), 1);
    EXPECT_EQ(held.size() % 11, 0u);
    EXPECT_EQ(held.substr(0, 11), std::string("Group1 101\x1A"));
}

// The exit line names where the taps were going.
TEST(PanelOverSerial, TheExitLineNamesTheLineTheTapsWereFor)
{
    const struct {
        int mode;
        const char* line;
    } cases[] = {
        {0, "Touch: 2 lines were not delivered to the console"},
        {1, "Touch: 2 lines were not delivered to the serial line"},
        {2, "Touch: 2 lines were not delivered to OVLClient"},
        {3, "Touch: 2 lines were not delivered to the console"}, // the modem only dials; taps go to the console
    };
    for (const auto& c : cases) {
        LiveRig rig(Transported(c.mode, "9"));
        rig.touch.panel.Settings.TransportMode = std::int16_t(c.mode);
        EXPECT_EQ(rig.touch.NotDeliveredAtExit(2), c.line) << c.mode;
    }
}

TEST(PanelOverSerial, ModemDials)
{
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    pty.nameAsPort(6);
    LiveRig rig(Transported(3, "6"));
    ASSERT_TRUE(rig.touch.TouchPanelStartUp(""));
    ASSERT_TRUE(WaitFor([&] { return !rig.transport.outputPending(); }));
    EXPECT_EQ(pty.read(500, 12), "ATDT0551234\r");
}

TEST(PanelOverSerial, APortThatFailsStopsStartUp)
{
    ::setenv("STAGORA_COM5", "/nonexistent/ttyZ", 1);
    LiveRig rig(Transported(1, "5"));
    EXPECT_FALSE(rig.touch.TouchPanelStartUp(""));
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    EXPECT_EQ(rig.prompts.log[0].text, "COM Port not available. Change the Serial Port setting to another port.");
}

// A TCP panel started while nobody listens on its port (the connection of
// start-up fails), and the server that comes later, keeping what it is sent.
class PanelOverTcp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("STAGORA_DIRECT_ACCESS_PORT", std::to_string(port).c_str(), 1);
        ASSERT_TRUE(rig.touch.TouchPanelStartUp(""));
        ASSERT_TRUE(WaitFor([&] { return rig.transport.tcpState() == 9; }));
        server.onConnection = [this](QTcpSocket* s) {
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] { received += s->readAll().toStdString(); });
        };
    }
    void TearDown() override { ::unsetenv("STAGORA_DIRECT_ACCESS_PORT"); }

    int port = test::FreePort();
    LiveRig rig{Transported(2, "")};
    net::Listener server;
    std::string received;
};

TEST_F(PanelOverTcp, ServerThatStartsLate)
{
    // The tap ends at once; its command waits for the server.
    rig.hold(1, 0);
    EXPECT_EQ(rig.touch.UnpostedCommands(), 1u);
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
        rig.touch.Timer2();
    }
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(server.listen("", port));
    // A failed connection is asked for again a second later.
    ASSERT_TRUE(WaitFor([&] {
        rig.clock.advance(0.1);
        rig.touch.Timer2();
        return !received.empty();
    }));
    WaitFor([&] {
        rig.touch.Timer2();
        return false;
    }, 200);
    EXPECT_EQ(received, std::string("CFD\x1A", 4));
    EXPECT_EQ(rig.touch.UnpostedCommands(), 0u);
}

// Closed while a tap waits for the server, the panel gives it the time to
// go, with no event loop running any more.
TEST_F(PanelOverTcp, AtExitAWaitingTapStillGoes)
{
    rig.hold(1, 0);
    ASSERT_EQ(rig.touch.UnpostedCommands(), 1u);
    EXPECT_EQ(rig.touch.DeliverBeforeExit(100), 1u) << "nobody listens";
    // The tap was for the server, not for the console on this machine.
    EXPECT_EQ(rig.touch.NotDeliveredAtExit(1), "Touch: 1 line was not delivered to OVLClient");
    ASSERT_TRUE(server.listen("", port));
    rig.clock.advance(1);
    EXPECT_EQ(rig.touch.DeliverBeforeExit(5000), 0u);
    ASSERT_TRUE(WaitFor([&] { return received.size() >= 4; }));
    EXPECT_EQ(received, std::string("CFD\x1A", 4));
}

TEST(PanelLocal, HeldLevelButtonsRepeatUntilRelease)
{
    test::ConsoleChild console;
    ASSERT_GT(console.handle(), 0);
    winmsg::Hub hub;
    MessageLayerLink link(hub);
    Panel p = Transported(0, "");
    p.button(3).ButtonCommand = "Group1 TOG";
    p.button(4).ButtonCommand = "Group12 TOG";
    p.Settings.ShowStatusStrip = 1;
    LiveRig rig(p, &link);
    link.onCallbackText = [&rig](const std::string& t) { rig.touch.ReceiveConsoleStatus(t); };
    EnsureFolder(rig.dir.folder() + "win/", 0700);
    WriteFileAtomically(rig.dir.folder() + "win/stagora.ini",
                        "[a]\r\n" + rig.app + "\r\n[b]\r\n 1 \r\n[c]\r\n 0 \r\n[d]\r\n 0 \r\n[e]\r\n " +
                            std::to_string(console.handle()) + " \r\n");
    ASSERT_TRUE(rig.touch.TouchPanelStartUp(""));
    ASSERT_EQ(rig.touch.ConsoleInboxHandle, console.handle());

    rig.hold(2, 7);
    rig.hold(3, 7);
    rig.hold(4, 7);
    std::vector<std::string> lines;
    ASSERT_TRUE(WaitFor([&] {
        lines = console.lines();
        return lines.size() >= 10;
    }));
    std::vector<std::string> expected(8, "Group1 101");
    expected.push_back("Group1 TOG");
    expected.push_back("Group12 TOG");
    EXPECT_EQ(lines, expected);
    // With the strip, each command asks for the status a tenth of a second later.
    EXPECT_FALSE(rig.window.statusSoon.empty());
    EXPECT_TRUE(std::all_of(rig.window.statusSoon.begin(), rig.window.statusSoon.end(), [](int ms) { return ms == 100; }));
    rig.touch.SendStatusRequest();
    EXPECT_EQ(rig.touch.CallbackText.size(), 136u);
}

} // namespace
} // namespace stagora

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
