// The server under load, over real loopback connections: a peer that
// floods, many connections, idle ones, half-closed and slow ones.

#include "LiveServer.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace stagora {
namespace {

using test::Closed;
using test::LiveServer;
using test::Peer;
using test::Send;
using test::Texts;
using test::WaitFor;

// A plain blocking socket to the server, for peers on other threads.
int RawPeer(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval t{0, 200 * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool StaysOpen(QTcpSocket& s) { return !WaitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }, 300); }

std::size_t Count(const Texts& texts, const std::string& text)
{
    return std::size_t(std::count(texts.begin(), texts.end(), text));
}

// Judged in turns of the event loop, not in milliseconds: on a loaded
// machine any turn may come late, but a server that takes the flood in one
// go, or lets it run ahead of the others, needs more of the flood per turn
// or more turns whatever the load.
TEST(ServerLoad, AFloodingPeerStarvesNeitherAnotherPeerNorTheWindow)
{
    // A timer of interval 0 fires once in each turn of the event loop, as
    // the window's own timers get their turn.
    int turn = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] { ++turn; });
    // The most of the flood the server took in, and ran, in one turn.
    struct PerTurn {
        int turn = -1;
        std::size_t now = 0, most = 0;
        void add(int at, std::size_t n)
        {
            if (at != turn)
                turn = at, now = 0;
            now += n;
            most = std::max(most, now);
        }
    } floodRead, floodRan;
    int floodId = -1, cueRanAt = -1;
    // Declared after what its hooks count, so that it goes first.
    LiveServer live;
    live.server.SelectServerMode(15);
    turns.start(0);
    live.transport.onClientData = [&, deliver = live.transport.onClientData](int id, const std::string& bytes) {
        if (floodId < 0)
            floodId = id;
        if (id == floodId)
            floodRead.add(turn, bytes.size());
        deliver(id, bytes);
    };
    // Each line costs the console a little, as a real one does.
    auto& remote = live.rig.remote;
    remote.answer = [&](const std::string& text) {
        if (text == "Cue 7")
            cueRanAt = turn;
        else
            floodRan.add(turn, 1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    testing::internal::CaptureStderr();

    // 2 MB of channel lines, as fast as the socket takes them.
    std::atomic<bool> stop{false};
    std::thread flood([&, port = live.port] {
        const int fd = RawPeer(port);
        std::string lines;
        for (int i = 0; i < 1000; ++i)
            lines += "CNL 1 50\x1a";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (std::size_t sent = 0; fd >= 0 && !stop && sent < 2'000'000 && std::chrono::steady_clock::now() < until;) {
            const ssize_t n = ::send(fd, lines.data(), lines.size(), MSG_NOSIGNAL);
            if (n > 0)
                sent += std::size_t(n);
            else if (errno != EAGAIN && errno != EWOULDBLOCK)
                break;
        }
        if (fd >= 0)
            ::close(fd);
    });
    const bool flowing = WaitFor([&] { return remote.sent.size() >= 100; });

    auto panel = Peer(live.port);
    const int sentAt = turn;
    const std::size_t backlog = live.server.queuedCommands();
    Send(*panel, "Cue 7\x1a");
    const bool arrived = WaitFor([&] { return cueRanAt >= 0; }, 10000);
    stop = true;
    flood.join();
    turns.stop();
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(flowing);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(Count(live.ran(), "Cue 7"), 1u);
    // It ran within a few turns of being sent, while more of the flood
    // waited than so many turns run.
    constexpr int kFewTurns = 8;
    ASSERT_GT(backlog, std::size_t(kFewTurns * DirectAccessServer::kCommandsPerPass));
    EXPECT_LE(cueRanAt - sentAt, kFewTurns);
    // No turn took more than one read of the flood, or ran more than one
    // pass of its commands.
    EXPECT_LE(floodRead.most, std::size_t(QtServerTransport::kReadChunk));
    EXPECT_LE(floodRan.most, std::size_t(DirectAccessServer::kCommandsPerPass));
    // The flood's surplus went, said once.
    std::size_t said = 0;
    for (std::size_t at = 0; (at = log.find("dropped", at)) != std::string::npos; ++at)
        ++said;
    EXPECT_EQ(said, 1u) << log;
}

// A refused connection is said once per address, however often the caps
// fill again in a run.
TEST(ServerLoad, ConnectionsAreCappedPerPeerAndInAll)
{
    LiveServer live;
    Texts log;
    live.server.Log = [&](const std::string& line) { log.push_back(line); };
    live.server.SelectServerMode(15);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int k = 0; k < 32; ++k)
        held.push_back(Peer(live.port, "127.0.0.1"));
    ASSERT_TRUE(WaitFor([&] { return live.server.connections() == 32; }));
    // One more from an address that has 32: closed, while another address is still taken.
    auto thirtyThird = Peer(live.port, "127.0.0.1");
    EXPECT_TRUE(Closed(*thirtyThird));
    // One of its own goes, a new one fills its place, and the next is refused again: unsaid.
    held.front()->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return live.server.connections() == 31; }));
    held.front() = Peer(live.port, "127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return live.server.connections() == 32; }));
    for (int again = 0; again < 3; ++again)
        EXPECT_TRUE(Closed(*Peer(live.port, "127.0.0.1")));
    EXPECT_EQ(log, Texts{"OVLClient: a connection from 127.0.0.1 was refused: 32 of its own and 32 in all are open"});
    for (int a = 2; a <= 8; ++a)
        for (int k = 0; k < 32; ++k)
            held.push_back(Peer(live.port, "127.0.0." + std::to_string(a)));
    ASSERT_TRUE(WaitFor([&] { return live.server.connections() == 256; }));
    // All 256 places taken: a new address is closed too.
    auto beyond = Peer(live.port, "127.0.0.9");
    EXPECT_TRUE(Closed(*beyond));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "OVLClient: a connection from 127.0.0.9 was refused: 0 of its own and 256 in all are open");
    // Once one has gone, a new peer gets its place and is heard.
    held.back()->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return live.server.connections() == 255; }));
    auto late = Peer(live.port, "127.0.0.9");
    Send(*late, "Cue 3\x1a");
    ASSERT_TRUE(live.ranAtLeast(1));
    EXPECT_EQ(live.ran(), Texts{"Cue 3"});
    EXPECT_TRUE(StaysOpen(*late));
}

TEST(ServerLoad, APanelThatSaysNothingForFiveMinutesIsLetGo)
{
    LiveServer live;
    live.server.SelectServerMode(15);
    // The server must have read every byte before the clock turns: bytes
    // read late count as heard late.
    std::size_t read = 0;
    live.transport.onClientData = [&, deliver = live.transport.onClientData](int id, const std::string& bytes) {
        read += bytes.size();
        deliver(id, bytes);
    };
    auto silent = Peer(live.port);
    // A command that never ends holds its bytes only as long as the connection.
    const std::size_t sent = 70 * 1024;
    Send(*silent, std::string(sent, 'x'));
    auto talking = Peer(live.port);
    ASSERT_TRUE(WaitFor([&] { return live.server.connections() == 2 && read == sent; }, 20000));
    live.rig.clock.advance(299);
    Send(*talking, "CFD\x1a");
    ASSERT_TRUE(live.ranAtLeast(1));
    live.server.ServiceTimers();
    EXPECT_TRUE(StaysOpen(*silent));
    live.rig.clock.advance(1);
    live.server.ServiceTimers();
    EXPECT_TRUE(Closed(*silent));
    EXPECT_TRUE(StaysOpen(*talking));
    EXPECT_EQ(live.server.connections(), 1u);
}

// Modes 8 and 9: each connection has 6 s from the moment it came to send its
// command; idle ones queued before a show player's NET do not add up.
TEST(ServerLoad, IdleConnectionsAheadOfANetCommandHoldItSixSecondsAtMost)
{
    LiveServer live;
    live.server.SelectServerMode(18);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int k = 0; k < 3; ++k)
        idle.push_back(Peer(live.port));
    auto net = Peer(live.port);
    Send(*net, "cue 9");
    ASSERT_TRUE(WaitFor([&] { return live.server.connections() == 4; }));
    live.server.ServiceTimers();
    EXPECT_TRUE(live.ran().empty());
    live.rig.clock.advance(DirectAccessServer::kIdleConnectionSeconds);
    live.server.ServiceTimers();
    EXPECT_EQ(live.ran(), Texts{"cue 9"});
    for (auto& s : idle)
        EXPECT_TRUE(Closed(*s));
    EXPECT_TRUE(Closed(*net));
}

TEST(ServerLoad, HalfClosedAndSlowPeersStillGetTheirCommandsRun)
{
    LiveServer live;
    live.server.SelectServerMode(15);
    // A panel that sends a burst and shuts its sending side at once.
    std::string burst = "Cue 1\x1a";
    for (int i = 0; i < 300; ++i)
        burst += "CFD\x1a";
    burst += "ESC";
    const int half = RawPeer(live.port);
    ASSERT_GE(half, 0);
    ASSERT_EQ(::send(half, burst.data(), burst.size(), MSG_NOSIGNAL), ssize_t(burst.size()));
    ::shutdown(half, SHUT_WR);
    // One that types a byte at a time, beside a quick one.
    auto slow = Peer(live.port);
    auto quick = Peer(live.port);
    for (const char c : std::string("Cue 5\x1a")) {
        Send(*slow, std::string(1, c));
        if (c == 'e')
            Send(*quick, "BOUT\x1a");
        WaitFor([] { return false; }, 20);
    }
    ASSERT_TRUE(live.ranAtLeast(303));
    const Texts ran = live.ran();
    EXPECT_EQ(Count(ran, "CFD"), 300u);
    EXPECT_EQ(Count(ran, "Cue 5"), 1u);
    EXPECT_EQ(Count(ran, "BOUT"), 1u);
    EXPECT_EQ(Count(ran, "ESC"), 0u);
    EXPECT_EQ(ran.front(), "Cue 1");
    // The server ends the half-closed connection: its reads end.
    char b;
    timeval t{2, 0};
    ::setsockopt(half, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    EXPECT_EQ(::recv(half, &b, 1, 0), 0);
    ::close(half);
}

} // namespace
} // namespace stagora
