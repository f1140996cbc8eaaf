/*
 * Tests the TCP link over real loopback sockets: the choice of port, the check of peer addresses
 * and the client's states from closed to connected and back. Connections and data arrive through
 * the event loop, so the socket test sets its callbacks, starts an action and waits for the
 * resulting state with WaitFor. The main function supplies the Qt application this needs.
 */
#include "net/FreePort.h"
#include "net/WaitFor.h"
#include "platform/net/DirectAccess.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstdlib>

namespace stagora::net {
namespace {

using test::FreePort;
using test::WaitFor;

// Anything but a whole number in the valid range falls back to 1001: 70000 lies above the highest
// port, 65535, and "12ab" is not read as 12.
TEST(DirectAccess, PortFromTheEnvironment)
{
    struct Case {
        const char* value; // nullptr: unset
        int port;
    };
    for (const Case& c : {Case{nullptr, 1001}, Case{"15001", 15001}, Case{"", 1001}, Case{"0", 1001},
                          Case{"70000", 1001}, Case{"12ab", 1001}}) {
        if (c.value)
            ::setenv("STAGORA_DIRECT_ACCESS_PORT", c.value, 1);
        else
            ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
        EXPECT_EQ(DirectAccessPort(), c.port) << (c.value ? c.value : "unset");
    }
    ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
}

TEST(DirectAccess, ListenedPeers)
{
    Listener open, listed;
    ASSERT_TRUE(open.listen("", 0));
    ASSERT_TRUE(listed.listen("127.0.0.1", 0, {"10.0.0.5", "::1"}));
    struct Case {
        const Listener* listener;
        const char* peer;
        bool allowed;
    };
    for (const Case& c : {Case{&open, "127.0.0.1", true}, Case{&open, "::ffff:127.0.0.1", true},
                          Case{&open, "::1", true}, Case{&open, "10.0.0.5", false}, Case{&open, "junk", false},
                          Case{&listed, "10.0.0.5", true}, Case{&listed, "::ffff:10.0.0.5", true},
                          Case{&listed, "127.0.0.1", false}, Case{&listed, "10.0.0.6", false}})
        EXPECT_EQ(c.listener->peerAllowed(c.peer), c.allowed) << c.peer;
    Listener bad;
    EXPECT_FALSE(bad.listen("not an address", 0));
}

TEST(DirectAccess, ClientStatesAndAnUnlistedPeer)
{
    // The same port serves twice: first with nobody listening, to force the error, then for the
    // server.
    const int port = FreePort();
    TcpClient client;
    EXPECT_EQ(client.state(), kClosed);
    // Nobody listens yet: the attempt ends in the error state.
    client.connectTo("127.0.0.1", port);
    ASSERT_TRUE(WaitFor([&] { return client.state() == kError; }));
    client.close();
    EXPECT_EQ(client.state(), kClosed);

    Listener server;
    std::string received;
    QTcpSocket* peer = nullptr;
    server.onConnection = [&](QTcpSocket* s) {
        peer = s;
        QObject::connect(s, &QTcpSocket::readyRead, [&, s] { received += s->readAll().toStdString(); });
    };
    ASSERT_TRUE(server.listen("", port));
    client.connectTo("127.0.0.1", port);
    // Waits for both ends, since the client can be connected before the server's callback has set
    // peer, which is used below.
    ASSERT_TRUE(WaitFor([&] { return client.state() == kConnected && peer; }));
    EXPECT_TRUE(client.send(std::string("CFD\x1A", 4)));
    // TCP may deliver the four bytes in pieces, hence the count instead of a single read.
    ASSERT_TRUE(WaitFor([&] { return received.size() >= 4; }));
    EXPECT_EQ(received, std::string("CFD\x1A", 4));
    // Data from the server is taken off the line.
    peer->write("hello");
    std::string back;
    client.onData = [&](const std::string& d) { back += d; };
    ASSERT_TRUE(WaitFor([&] { return back == "hello"; }));
    // The server ends the connection: the peer is closing until we close.
    peer->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return client.state() == kPeerClosing; }));
    client.close();
    EXPECT_EQ(client.state(), kClosed);

    // This machine is not on the list of a listed server: turned away.
    Listener strict;
    int accepted = 0;
    strict.onConnection = [&](QTcpSocket*) { ++accepted; };
    const int strictPort = FreePort();
    ASSERT_TRUE(strict.listen("127.0.0.1", strictPort, {"10.0.0.5"}));
    TcpClient stranger;
    stranger.connectTo("127.0.0.1", strictPort);
    // The refusal can reach the client as an orderly close or as an error, so either state will
    // do.
    ASSERT_TRUE(WaitFor([&] { return stranger.state() == kPeerClosing || stranger.state() == kError; }));
    EXPECT_EQ(accepted, 0);
}

} // namespace
} // namespace stagora::net

int main(int argc, char** argv)
{
    // Must exist before the tests run, as Qt delivers socket events through it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
