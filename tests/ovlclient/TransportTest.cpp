// The server on its real transports: loopback sockets on the test's ports
// and pty pairs standing in for serial cables.

#include "LiveServer.h"
#include "dmx/showfile/PanelFile.h"
#include "dmx/touch/QtPanelTransport.h"
#include "dmx/touch/TouchPanel.h"
#include "serial/PtyPair.h"
#include "platform/serial/SerialLine.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace stagora {
namespace {

using test::Closed;
using test::FreePort;
using test::LiveServer;
using test::Peer;
using test::Send;
using test::Texts;

bool Connects(int port)
{
    QTcpSocket s;
    s.connectToHost("127.0.0.1", quint16(port));
    return s.waitForConnected(2000);
}

TEST(ServerListen, ACustomPortMovesTheListenOrSaysWhyNot)
{
    const int first = FreePort();
    int second = FreePort();
    while (second == first)
        second = FreePort();
    ::setenv("STAGORA_DIRECT_ACCESS_PORT", std::to_string(first).c_str(), 1);
    QtServerTransport transport;
    test::ServerRig rig(transport);
    DirectAccessServer& server = rig.server();
    server.SelectServerMode(15);
    ASSERT_EQ(transport.listeningPort(), first);
    EXPECT_TRUE(Connects(first));

    rig.prompts.inputs = {std::to_string(second)};
    server.SelectServerMode(19);
    EXPECT_EQ(transport.listeningPort(), second);
    EXPECT_TRUE(Connects(second));
    EXPECT_FALSE(Connects(first));

    // A port that another program holds: the listen stays where it was.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    rig.prompts.inputs = {std::to_string(other.serverPort())};
    server.SelectServerMode(19);
    EXPECT_EQ(transport.listeningPort(), second);
    ASSERT_EQ(rig.prompts.log.back().kind, "message");
    const std::string& said = rig.prompts.log.back().text;
    EXPECT_NE(said.find(std::to_string(other.serverPort()) + " cannot be opened: "), std::string::npos);
    EXPECT_GT(said.size(), std::string("The TCP-IP port 65535 cannot be opened: .").size());
    ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
}

TEST(ServerReceivers, TouchPanelsEachWithTheirOwnCommandInMode7)
{
    LiveServer live;
    live.server.SelectServerMode(15);
    auto one = Peer(live.port);
    auto two = Peer(live.port);
    Send(*one, "Cue 1\x1a" "CFD\rBA");
    ASSERT_TRUE(live.ranAtLeast(2));
    Send(*two, "ESC\x1a");
    ASSERT_TRUE(live.ranAtLeast(3));
    Send(*one, "K\r\nCLR\r");
    Send(*one, "BOUT\x1a\x1a");
    ASSERT_TRUE(live.ranAtLeast(7));
    EXPECT_EQ(live.ran(), (Texts{"Cue 1", "CFD", "ESC", "BAK", "CLR", "BOUT", ""}));
    EXPECT_EQ(live.rig.window.shown.back(), "");
    // Nothing is ever sent back, and a peer that leaves is let go.
    EXPECT_EQ(one->bytesAvailable(), 0);
    two->disconnectFromHost();
    ASSERT_TRUE(test::WaitFor([&] { return live.server.connections() == 1; }));
}

TEST(ServerReceivers, Mode2TakesEachArrivalWhole)
{
    LiveServer live;
    live.server.SelectServerMode(10);
    auto panel = Peer(live.port);
    Send(*panel, "CFD\x1a");
    ASSERT_TRUE(live.ranAtLeast(1));
    EXPECT_EQ(live.ran(), Texts{"CFD\x1a"});
}

TEST(ServerReceivers, Mode8TakesOneConnectionAtATime)
{
    LiveServer live;
    live.server.SelectServerMode(18);
    // The show player server's NET: one command, no end byte.
    auto net = Peer(live.port);
    Send(*net, "cue 1");
    ASSERT_TRUE(live.ranAtLeast(1));
    EXPECT_TRUE(Closed(*net));
    auto next = Peer(live.port);
    Send(*next, "cue 2");
    ASSERT_TRUE(live.ranAtLeast(2));
    EXPECT_TRUE(Closed(*next));

    // A peer that says nothing holds the line 6 s at most; the next waits.
    auto idle = Peer(live.port);
    auto waiting = Peer(live.port);
    Send(*waiting, "cue 3");
    auto leaving = Peer(live.port);
    Send(*leaving, "cue 4");
    leaving->disconnectFromHost();
    test::WaitFor([] { return false; }, 200);
    live.server.ServiceTimers();
    EXPECT_EQ(live.ran().size(), 2u);
    live.rig.clock.advance(DirectAccessServer::kIdleConnectionSeconds);
    live.server.ServiceTimers();
    EXPECT_TRUE(Closed(*idle));
    EXPECT_TRUE(Closed(*waiting));
    // A starved machine may take in the waiting peers only now.
    EXPECT_TRUE(live.ranAtLeast(4));
    EXPECT_EQ(live.ran(), (Texts{"cue 1", "cue 2", "cue 3", "cue 4"}));
    EXPECT_TRUE(test::WaitFor([&] { return live.server.connections() == 0; }));
}

TEST(ServerReceivers, OnlyTheCurrentModeTakesData)
{
    LiveServer live;
    live.server.SelectServerMode(10);
    auto panel = Peer(live.port);
    ASSERT_TRUE(test::WaitFor([&] { return live.server.connections() == 1; }));
    test::PtyPair keyboard;
    ASSERT_TRUE(keyboard.ok());
    live.openOnPty(40, 29, keyboard);
    ASSERT_EQ(live.server.settings.ServerMode, 3);
    // The keyboard's mode takes no connection: the port is free for another
    // program, and the panel connected before is let go.
    EXPECT_TRUE(Closed(*panel));
    EXPECT_FALSE(Connects(live.port));
    QTcpServer other;
    EXPECT_TRUE(other.listen(QHostAddress::LocalHost, quint16(live.port)));
    other.close();
    test::WaitFor([] { return false; }, 200);
    EXPECT_TRUE(live.ran().empty());
    live.server.SelectServerMode(10);
    EXPECT_TRUE(Connects(live.port));
}

TEST(ServerReceivers, PeersNotListedAreClosedUnreadAndSaidOnce)
{
    LiveServer live;
    std::vector<std::string> log;
    live.server.Log = [&](const std::string& line) { log.push_back(line); };
    live.server.access.AllowedPeers = {"127.0.0.2"};
    live.server.SelectServerMode(10);
    for (const char* from : {"127.0.0.1", "127.0.0.1", "127.0.0.3"}) {
        auto stranger = Peer(live.port, from);
        Send(*stranger, "Cue 1\x1a");
        EXPECT_TRUE(Closed(*stranger));
    }
    auto listed = Peer(live.port, "127.0.0.2");
    Send(*listed, "Cue 2\x1a");
    ASSERT_TRUE(live.ranAtLeast(1));
    EXPECT_EQ(live.ran(), Texts{"Cue 2\x1a"});
    const std::string refused = " was refused: it is not among the Allowed Peers of OVLAccess.ini";
    EXPECT_EQ(log, (Texts{"OVLClient: a connection from 127.0.0.1" + refused,
                          "OVLClient: a connection from 127.0.0.3" + refused}));
}

// A panel whose connection the server closed after a quiet spell: three
// quick taps each reach the console once, in order, over the connection the
// first of them makes again.
TEST(ServerAndPanel, TapsAfterTheQuietConnectionWasClosedEachGoOnce)
{
    LiveServer live;
    live.server.SelectServerMode(15);
    QtPanelTransport wire;
    test::TempFolder dir;
    test::FakeClock clock;
    test::FakePrompts prompts;
    test::FakeWindow window;
    test::FakeLink link;
    Panel p = test::GridPanel(2, 3, "Remote");
    p.Settings.TransportMode = 2;
    p.Settings.ServerAddress = "127.0.0.1";
    p.button(5).ButtonCommand = "Cue 5";
    EnsureFolder(dir.folder() + "app/", 0700);
    SaveTouchIni(p, dir.folder() + "app/");
    TouchPanel touch({clock, prompts, window, link, wire}, dir.folder() + "app/", dir.folder() + "win/");
    ASSERT_TRUE(touch.TouchPanelStartUp(""));
    ASSERT_TRUE(test::WaitFor([&] { return wire.tcpState() == net::kConnected && live.server.connections() == 1; }));

    live.rig.clock.advance(live.server.IdleTimeoutSeconds - 1);
    live.server.ServiceTimers();
    EXPECT_EQ(live.server.connections(), 1u) << "closed before its time";
    live.rig.clock.advance(1);
    live.server.ServiceTimers();
    EXPECT_EQ(live.server.connections(), 0u);
    ASSERT_TRUE(test::WaitFor([&] { return wire.tcpState() == net::kPeerClosing; }));

    const auto tap = [&] {
        touch.PressButton(5, 1);
        touch.ButtonReleased();
        while (touch.Pressing())
            touch.RepeatTurn();
    };
    tap();
    tap();
    tap();
    ASSERT_TRUE(test::WaitFor([&] {
        touch.Timer2();
        return live.ran().size() >= 3 && touch.UnpostedCommands() == 0;
    }));
    test::WaitFor([&] {
        touch.Timer2();
        return false;
    }, 300);
    EXPECT_EQ(live.ran(), Texts(3, "Cue 5"));
}

TEST(ServerReceivers, SerialCommandsEndAtByte26OrOnQuietInMode1)
{
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    LiveServer live;
    live.openOnPty(20, 7, pty);
    ASSERT_TRUE(live.transport.serialOpen(SerialId::Panel));
    test::FakeClock& clock = live.rig.clock;
    auto arrive = [&](const std::string& bytes, const std::string& pending) {
        pty.write(bytes);
        return test::WaitFor([&] { return live.server.serialPending() == pending; });
    };
    ASSERT_TRUE(arrive("Cue 1", "Cue 1"));
    clock.advance(0.05);
    live.server.ServiceTimers();
    EXPECT_TRUE(live.ran().empty());
    clock.advance(0.06);
    live.server.ServiceTimers();
    EXPECT_EQ(live.ran(), Texts{"Cue 1"});
    // A command in two bursts close together is one command.
    ASSERT_TRUE(arrive("Cu", "Cu"));
    clock.advance(0.05);
    live.server.ServiceTimers();
    // Byte 26 ends it at once: nothing waits for the quiet.
    ASSERT_TRUE(arrive("e 2\x1a", ""));
    EXPECT_EQ(live.ran(), (Texts{"Cue 1", "Cue 2"}));
    clock.advance(1);
    live.server.ServiceTimers();
    // A second burst a second later is a command of its own; a quiet line runs nothing.
    ASSERT_TRUE(arrive("CFD", "CFD"));
    clock.advance(1);
    live.server.ServiceTimers();
    live.server.ServiceTimers();
    EXPECT_EQ(live.ran(), (Texts{"Cue 1", "Cue 2", "CFD"}));

    // Touch taps closer together than the quiet wait each run once, in
    // order: every one ends with byte 26. A tail without it still runs
    // whole once the line is quiet.
    ASSERT_TRUE(arrive("Cue 4\x1a" "Cue 5\x1a" "\x1a" "CF", "CF"));
    EXPECT_EQ(live.ran(), (Texts{"Cue 1", "Cue 2", "CFD", "Cue 4", "Cue 5"}));
    ASSERT_TRUE(arrive("D", "CFD"));
    clock.advance(DirectAccessServer::kSerialQuietSeconds);
    live.server.ServiceTimers();
    EXPECT_EQ(live.ran(), (Texts{"Cue 1", "Cue 2", "CFD", "Cue 4", "Cue 5", "CFD"}));
}

TEST(ServerReceivers, SerialCommandsInOneBurstAllRunInMode6)
{
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    LiveServer live;
    live.openOnPty(30, 7, pty);
    pty.write("Cue 1\x1a" "CFD\x1a");
    ASSERT_TRUE(live.ranAtLeast(2));
    pty.write("ESC\r\nBAK\r");
    ASSERT_TRUE(live.ranAtLeast(4));
    EXPECT_EQ(live.ran(), (Texts{"Cue 1", "CFD", "ESC", "BAK"}));
}

// A serial mode on a port another program holds, or on no device: a box
// says why, and the line in use goes on taking commands in the mode in force.
TEST(ServerReceivers, ASerialPortThatCannotOpenKeepsTheLineInUse)
{
    test::PtyPair inUse, held;
    ASSERT_TRUE(inUse.ok() && held.ok());
    LiveServer live;
    live.openOnPty(30, 7, inUse);
    held.nameAsPort(8);
    serial::SerialLine other;
    ASSERT_TRUE(other.setPort(8) && other.open()) << other.error();
    ::setenv("STAGORA_COM9", "/nonexistent/ttyS9", 1);
    for (const int port : {8, 9}) {
        live.rig.prompts.inputs = {std::to_string(port)};
        live.server.SelectServerMode(20);
        ASSERT_EQ(live.rig.prompts.log.back().kind, "message") << port;
        const std::string said = live.rig.prompts.log.back().text;
        const std::string head = "The serial port " + std::to_string(port) + " cannot be opened: ";
        EXPECT_EQ(said.rfind(head, 0), 0u) << said;
        EXPECT_GT(said.size(), head.size() + 1) << said;
        EXPECT_EQ(live.server.settings.ServerMode, 6) << port;
    }
    inUse.write("Cue 1\x1a");
    ASSERT_TRUE(live.ranAtLeast(1));
    EXPECT_EQ(live.ran(), Texts{"Cue 1"});
    live.server.Unload();
    const std::string saved = live.rig.dir.read("app/OVLTCP.ini");
    EXPECT_EQ(saved.rfind("\"Mode\",6\r\n\"TCP-IP Address\",\"\"\r\n\"Serial Port\",\"7\"\r\n", 0), 0u) << saved;
    ::unsetenv("STAGORA_COM9");
}

// A network mode on a port another program listens on: a box says why, and
// the line or listener in use goes on taking commands in the mode in force.
TEST(ServerReceivers, ANetworkPortThatCannotListenKeepsTheReceiverInUse)
{
    for (const int inForce : {30, 19, 15}) {
        SCOPED_TRACE(inForce);
        LiveServer live;
        test::PtyPair pty;
        ASSERT_TRUE(pty.ok());
        // Another program on the direct access port (unless the mode in force
        // listens there itself) and on a custom port.
        QTcpServer direct, custom;
        ASSERT_TRUE(custom.listen(QHostAddress::LocalHost, 0));
        if (inForce != 15) {
            ASSERT_TRUE(direct.listen(QHostAddress::LocalHost, quint16(live.port)));
        }
        int own = FreePort();
        while (own == live.port)
            own = FreePort();
        if (inForce == 30) {
            live.openOnPty(30, 7, pty);
        } else {
            live.rig.prompts.inputs = {std::to_string(own)};
            live.server.SelectServerMode(inForce);
        }
        const int mode = live.server.settings.ServerMode;
        ASSERT_EQ(mode, inForce == 30 ? 6 : inForce == 19 ? 9 : 7);
        const std::vector<int> tried = inForce == 15 ? std::vector<int>{19} : std::vector<int>{10, 15, 18, 19};
        for (const int item : tried) {
            live.rig.prompts.inputs = {std::to_string(custom.serverPort())};
            live.server.SelectServerMode(item);
            ASSERT_EQ(live.rig.prompts.log.back().kind, "message") << item;
            const std::string said = live.rig.prompts.log.back().text;
            const std::string head =
                "The TCP-IP port " + std::to_string(item == 19 ? custom.serverPort() : live.port) + " cannot be opened: ";
            EXPECT_EQ(said.rfind(head, 0), 0u) << said;
            EXPECT_GT(said.size(), head.size() + 1) << said;
            EXPECT_EQ(live.server.settings.ServerMode, mode) << item;
        }
        // What arrives is cut as the mode in force cuts it.
        std::unique_ptr<QTcpSocket> peer;
        std::string saved = "\"Mode\"," + std::to_string(mode) + "\r\n\"TCP-IP Address\",\"";
        if (inForce == 30) {
            pty.write("Cue 1\x1a");
            ASSERT_TRUE(live.ranAtLeast(1));
            EXPECT_EQ(live.ran(), Texts{"Cue 1"});
            saved += "\"\r\n\"Serial Port\",\"7\"\r\n";
        } else if (inForce == 19) {
            peer = Peer(own);
            Send(*peer, "cue 2\x1a");
            ASSERT_TRUE(live.ranAtLeast(1));
            EXPECT_EQ(live.ran(), Texts{"cue 2\x1a"});
            EXPECT_TRUE(Closed(*peer)) << "mode 9 ends the connection after its command";
            saved += std::to_string(own) + "\"\r\n";
        } else {
            peer = Peer(live.port);
            Send(*peer, "Cue 3\x1a");
            ASSERT_TRUE(live.ranAtLeast(1));
            EXPECT_EQ(live.ran(), Texts{"Cue 3"});
            saved += "\"\r\n";
        }
        live.server.Unload();
        const std::string file = live.rig.dir.read("app/OVLTCP.ini");
        EXPECT_EQ(file.rfind(saved, 0), 0u) << file;
    }
}

TEST(ServerReceivers, KeyboardOnItsOwnLine)
{
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    LiveServer live;
    live.openOnPty(40, 8, pty);
    pty.write(std::string{char(252), char(255), char(254), char(253), 2, char(128), 0, 0, 0, 0});
    ASSERT_TRUE(test::WaitFor([&] { return !live.rig.local.sent.empty(); }));
    EXPECT_EQ(live.rig.local.texts(), Texts{"Cue 1"});
}

} // namespace
} // namespace stagora

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
