// NET against a direct access server on loopback.

#include "net/WaitFor.h"
#include "relay/RelayRig.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstdlib>

namespace stagora::relay {
namespace {

// Takes one connection and keeps what arrives on it.
struct LoopbackServer {
    QTcpServer server;
    // The socket is a child of server, which deletes it, so nothing here has to.
    QTcpSocket* peer = nullptr;
    std::string received;
    bool closed = false;

    LoopbackServer()
    {
        // Port 0 lets the system choose a free one, and the command learns the number from the
        // environment variable set below.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            // Text may arrive in several pieces, so each one is added to the end.
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { received += peer->readAll().toStdString(); });
            QObject::connect(peer, &QTcpSocket::disconnected, [this] { closed = true; });
        });
        ::setenv("STAGORA_DIRECT_ACCESS_PORT", std::to_string(server.serverPort()).c_str(), 1);
    }
    // Without this, a later test would be sent to a port that is closed by then.
    ~LoopbackServer() { ::unsetenv("STAGORA_DIRECT_ACCESS_PORT"); }
};

// The deck comes last because it is given the members above, which must exist before it and
// outlive it.
struct NetRig {
    test::FakeClock clock;
    test::QtBreathingPump pump;
    test::FakePrompts prompts;
    test::ScriptedComm comm{clock};
    relay::Relaydeck deck{{clock, pump, prompts, comm, nullptr, "/nonexistent/"}};
    // The fake clock starts at 1000 seconds.
    double elapsed() const { return clock.monotonicSeconds() - 1000.0; }
};

TEST(NetCommand, DeliversExactlyTheRestOfTheLineAndCloses)
{
    struct Case {
        const char* line;
        const char* text;
    };
    // One separator behind the address is taken away and the rest is text: of three blanks, two
    // are delivered. A tab or an equals sign may stand between NET and the address.
    for (const Case& c : {Case{"NET 127.0.0.1 cue 1", "cue 1"}, Case{"NET 127.0.0.1   cue 1", "  cue 1"},
                          Case{"network 127.0.0.1 CFD", "CFD"}, Case{"NET=127.0.0.1 x", "x"},
                          Case{"NET\t127.0.0.1 Group1 50", "Group1 50"}}) {
        LoopbackServer server;
        NetRig rig;
        rig.deck.Main(c.line);
        // The server notices the closing through its own events, which may come after Main has
        // returned.
        ASSERT_TRUE(test::WaitFor([&] { return server.closed; })) << c.line;
        EXPECT_EQ(server.received, c.text) << c.line;
        EXPECT_LT(rig.elapsed(), 6.0) << c.line;
        EXPECT_TRUE(rig.prompts.log.empty());
    }
}

TEST(NetCommand, WithoutAServerNothingIsShownAndTheProgramEndsSixSecondsOn)
{
    int freePort = 0;
    {
        // The probe finds a free port and gives it up at the end of the block, so nobody listens
        // there when the command connects.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        freePort = probe.serverPort();
    }
    ::setenv("STAGORA_DIRECT_ACCESS_PORT", std::to_string(freePort).c_str(), 1);
    NetRig rig;
    EXPECT_EQ(rig.deck.DispatchRelayCommand("NET 127.0.0.1 cue 1"), Outcome::Ended);
    // The failure shows neither in the outcome nor in a box; the wait before the end is its one
    // sign.
    EXPECT_GE(rig.elapsed(), 6.0);
    EXPECT_LT(rig.elapsed(), 6.5);
    EXPECT_TRUE(rig.prompts.log.empty());
    ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
}

TEST(NetCommand, AHostThatNeverAnswersIsGivenUpAfterThreeSeconds)
{
    // Events never run here, so the connection never completes.
    LoopbackServer server;
    test::FakeClock clock;
    // This pump counts its calls without running Qt's events, although a server is listening.
    test::CountingPump pump;
    test::FakePrompts prompts;
    test::ScriptedComm comm{clock};
    relay::Relaydeck deck{{clock, pump, prompts, comm, nullptr, "/nonexistent/"}};
    deck.DispatchRelayCommand("NET 127.0.0.1 cue 1");
    const double elapsed = clock.monotonicSeconds() - 1000.0;
    // Three seconds of waiting for the connection and the six before the end make nine.
    EXPECT_GE(elapsed, 9.0);
    EXPECT_LT(elapsed, 9.1);
    // Lets held-back events run now, to show that the text is not delivered late.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.received, "");
}

} // namespace
} // namespace stagora::relay
