// Forwarding through the message layer to a console inbox in another
// process, which tells the peers' lines from the operator's by the box
// they come from.

#include "ServerFakes.h"

#include "dmx/touch/MessageLayerLink.h"
#include "dmx/common/ForwardedOrigin.h"
#include "support/ThreadSleeps.h"
#include "support/WaitUntil.h"
#include "touch/ConsoleChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace stagora {
namespace {

std::vector<std::string> LinesOf(test::ConsoleChild& console, std::size_t count)
{
    std::vector<std::string> lines;
    test::WaitUntil([&] { return (lines = console.lines()).size() >= count; }, 30, std::chrono::milliseconds(5));
    return lines;
}

// The server on the message layer, its hand-off file naming the console's inbox.
struct ServerOnTheLayer {
    explicit ServerOnTheLayer(const test::ConsoleChild& console) { rig.writeHandOff(console.handle()); }
    DirectAccessServer& server() { return rig.server(); }
    // The server in TCP mode 7 with one peer connected (id 1), its log kept.
    DirectAccessServer& withAPeer(std::vector<std::string>& log)
    {
        DirectAccessServer& s = rig.server();
        s.Log = [&log](const std::string& line) { log.push_back(line); };
        s.SelectServerMode(15);
        s.ReadConsoleHandle();
        s.AcceptClient(1);
        return s;
    }

    winmsg::Hub hub;
    MessageLayerLink local{hub, kLocalLinesTitle};
    MessageLayerLink remote{hub, kRemoteLinesTitle};
    test::FakeServerTransport transport;
    test::ServerRig rig{transport, &local, &remote};
};

TEST(ServerToConsole, PeersLinesArriveMarkedRemote)
{
    test::ConsoleChild console({}, [](const winmsg::Hub& hub, const winmsg::Message& m) {
        return OriginOfForwardedLine(hub, m);
    });
    ASSERT_GT(console.handle(), 0);
    ServerOnTheLayer beside(console);
    DirectAccessServer& server = beside.server();
    ASSERT_TRUE(server.OpenServerTransport());
    ASSERT_EQ(server.ConsoleInboxHandle, console.handle());

    server.RunReceived("Chaser1 Tog", CommandOrigin::Remote);
    server.txtOutput = "Group1 50";
    server.Command1Click();
    beside.rig.writeApp("m.txt", "BOUT\r\n");
    server.access.Commands.allow("MAC");
    server.RunReceived("MACRO m.txt", CommandOrigin::Remote);
    // The server posts: its lines are taken before another sender's line is
    // sent, as two senders' lines have no order between them.
    EXPECT_EQ(LinesOf(console, 3),
              (std::vector<std::string>{"Chaser1 Tog [Remote]", "Group1 50 [Local]", "BOUT [Local]"}));
    // Another process of this user that names no box is local as before.
    winmsg::Hub other;
    other.setText(winmsg::Handle(console.handle()), "CFD");
    EXPECT_EQ(LinesOf(console, 4),
              (std::vector<std::string>{"Chaser1 Tog [Remote]", "Group1 50 [Local]", "BOUT [Local]", "CFD [Local]"}));

    // The console ends: the handle is forgotten and the line waits.
    console.stop();
    server.RunReceived("Cue 2", CommandOrigin::Remote);
    EXPECT_EQ(server.ConsoleInboxHandle, 0);
    EXPECT_EQ(server.unpostedLines(), 1u);
}

// The console is killed and started again: what the peers, the serial line,
// the operator and a macro sent meanwhile waits, and each line reaches the
// new console once, each source's in order, in the box of its origin.
TEST(ServerToConsole, LinesSentWhileTheConsoleRestartsReachTheNextOne)
{
    const auto originOf = [](const winmsg::Hub& hub, const winmsg::Message& m) { return OriginOfForwardedLine(hub, m); };
    auto first = std::make_unique<test::ConsoleChild>(std::function<void(ShowMemory&)>{}, originOf);
    ASSERT_GT(first->handle(), 0);
    ServerOnTheLayer beside(*first);
    std::vector<std::string> log;
    DirectAccessServer& server = beside.withAPeer(log);
    server.ReceiveClientData(1, "CNL 1 10\r");
    EXPECT_EQ(LinesOf(*first, 1), std::vector<std::string>{"CNL 1 10 [Remote]"});

    first->stop(); // as kill -9 leaves it: the hand-off file still names it
    server.ReceiveClientData(1, "Cue 30\rCFD\r");
    server.RunReceived("CFD", CommandOrigin::Remote); // a serial or single-connection line
    server.RunReceived("Group1 50", CommandOrigin::LocalUi);
    beside.rig.writeApp("m.txt", "BOUT\r\n");
    server.RunReceived("MACRO m.txt", CommandOrigin::LocalUi);
    server.ReceiveClientData(1, "CFD\r");
    for (int tick = 0; tick < 20; ++tick) {
        server.ServiceTimers();
        beside.hub.pump(5);
    }
    EXPECT_EQ(server.queuedCommands() + server.unpostedLines(), 6u) << "lines were let go with the console";

    test::ConsoleChild second({}, originOf);
    ASSERT_GT(second.handle(), 0);
    beside.rig.writeHandOff(second.handle());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((server.queuedCommands() > 0 || server.unpostedLines() > 0) && std::chrono::steady_clock::now() < until) {
        server.ServiceTimers();
        beside.hub.pump(5);
    }
    // What waited in the server goes before the peer's queue, as it does for
    // a console that was busy.
    EXPECT_EQ(LinesOf(second, 6), (std::vector<std::string>{"CFD [Remote]", "Group1 50 [Local]", "BOUT [Local]",
                                                             "Cue 30 [Remote]", "CFD [Remote]", "CFD [Remote]"}));
    EXPECT_EQ(server.ConsoleInboxHandle, second.handle());
    EXPECT_TRUE(log.empty()) << log.front();
}

// Closed while lines wait and no console runs, the server does not wait for
// one: it says at once how many were not delivered.
TEST(ServerToConsole, AtExitWithNoConsoleTheWaitingLinesAreSaidAtOnce)
{
    test::ConsoleChild console;
    ASSERT_GT(console.handle(), 0);
    std::vector<std::string> log;
    ServerOnTheLayer beside(console);
    DirectAccessServer& server = beside.withAPeer(log);
    console.stop();
    server.ReceiveClientData(1, "Cue 30\rCFD\r");
    server.RunReceived("Group1 50", CommandOrigin::LocalUi);
    server.ExitDeliveryMs = 60000;
    const auto asked = std::chrono::steady_clock::now();
    server.Unload();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(30)) << "it waited for no console";
    EXPECT_EQ(log, std::vector<std::string>{"OVLClient: 3 lines were not delivered to the console"});
}

// A line the console is busy with (a box it shows for it, say) holds
// neither the server nor the peers' next lines; the status request still
// waits for its answer.
TEST(ServerToConsole, ALineTheConsoleIsBusyWithDoesNotHoldTheServer)
{
    test::ConsoleChild console({}, {}, [](const std::string& line, winmsg::Hub&) {
        if (line.rfind("PRE", 0) == 0)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    ASSERT_GT(console.handle(), 0);
    ServerOnTheLayer beside(console);
    DirectAccessServer& server = beside.server();
    ASSERT_TRUE(server.OpenServerTransport());

    const auto start = std::chrono::steady_clock::now();
    server.RunReceived("PRE 999999999", CommandOrigin::Remote);
    server.RunReceived("PRE 999999999", CommandOrigin::Remote);
    server.RunReceived("Cue 1", CommandOrigin::Remote);
    const auto held = std::chrono::steady_clock::now() - start;
    EXPECT_LT(held, std::chrono::milliseconds(500));
    // They arrive all the same, in order.
    EXPECT_EQ(LinesOf(console, 3), (std::vector<std::string>{"PRE 999999999", "PRE 999999999", "Cue 1"}));

    std::string status;
    beside.local.onCallbackText = [&](const std::string& text) { status = text; };
    server.RunReceived("OCX " + std::to_string(beside.local.callbackHandle()), CommandOrigin::LocalUi);
    EXPECT_EQ(status.size(), 136u);
}

// A console that takes nothing for a while (held still, its socket full):
// every line of a peer, of the operator and of a macro still reaches it
// once, each source's in order; the peer's next lines wait in its queue.
TEST(ServerToConsole, LinesAConsoleCannotTakeForAWhileAllArriveInOrder)
{
    test::ConsoleChild console;
    ASSERT_GT(console.handle(), 0);
    ServerOnTheLayer beside(console);
    std::vector<std::string> log;
    DirectAccessServer& server = beside.withAPeer(log);

    constexpr int kLines = 900;
    std::vector<std::string> peer;
    std::string burst;
    for (int n = 1; n <= kLines; ++n) {
        peer.push_back("CNL " + std::to_string(n) + " " + std::to_string(n % 256));
        burst += peer.back() + "\r";
    }
    console.hold(true);
    server.ReceiveClientData(1, burst);
    const std::size_t held = server.queuedCommands();
    ASSERT_GT(held, 0u) << "the console's socket took them all: nothing was held";
    // The operator's line and a macro's lines wait too.
    server.RunReceived("Group1 50", CommandOrigin::LocalUi);
    beside.rig.writeApp("m.txt", "BOUT\r\nCFD\r\n");
    server.RunReceived("MACRO m.txt", CommandOrigin::LocalUi);
    EXPECT_EQ(server.unpostedLines(), 3u);
    for (int tick = 0; tick < 5; ++tick)
        server.ServiceTimers();
    EXPECT_EQ(server.queuedCommands(), held) << "nothing is taken while the console is held";

    console.hold(false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((server.queuedCommands() > 0 || server.unpostedLines() > 0) && std::chrono::steady_clock::now() < until) {
        server.ServiceTimers();
        beside.hub.pump(5);
    }
    // The peer's lines that had gone out, then what waited in the server,
    // then the rest of the peer's.
    const auto sent = peer.begin() + std::ptrdiff_t(kLines - held);
    std::vector<std::string> expected(peer.begin(), sent);
    expected.insert(expected.end(), {"Group1 50", "BOUT", "CFD"});
    expected.insert(expected.end(), sent, peer.end());
    EXPECT_EQ(LinesOf(console, expected.size()), expected);
    EXPECT_TRUE(log.empty()) << log.front();
}

// Closing the server while the console is held: it waits a moment for the
// lines that wait in it, and the number it logs as not delivered is exactly
// what the console never gets; a console free again within that moment gets
// every line.
TEST(ServerToConsole, AtExitTheLinesNotDeliveredAreCounted)
{
    constexpr std::size_t kPeerLines = 900;
    for (const bool releasedInTime : {false, true}) {
        SCOPED_TRACE(releasedInTime ? "released within the wait" : "held past the wait");
        test::ConsoleChild console;
        ASSERT_GT(console.handle(), 0);
        std::vector<std::string> log;
        {
            ServerOnTheLayer beside(console);
            DirectAccessServer& server = beside.withAPeer(log);
            std::string burst;
            for (std::size_t n = 1; n <= kPeerLines; ++n)
                burst += "CNL " + std::to_string(n) + " 50\r";
            console.hold(true);
            server.ReceiveClientData(1, burst);
            server.RunReceived("Group1 50", CommandOrigin::LocalUi);
            ASSERT_GT(server.queuedCommands(), 0u) << "the console's socket took them all: nothing was held";
            server.ExitDeliveryMs = releasedInTime ? 60000 : 300;
            // Let go while the server waits for it, however late that is.
            std::optional<test::WhenAsleep> release;
            if (releasedInTime)
                release.emplace([&] { console.hold(false); });
            server.Unload();
            release.reset();
        } // the server has gone
        console.hold(false);
        std::size_t notDelivered = 0;
        for (const std::string& line : log)
            if (line.rfind("OVLClient: ", 0) == 0 && line.find(" not delivered to the console") != std::string::npos)
                notDelivered = std::stoul(line.substr(11));
        if (releasedInTime)
            EXPECT_EQ(notDelivered, 0u) << (log.empty() ? "" : log.front());
        else
            EXPECT_GT(notDelivered, 0u) << "nothing said of the lines left behind";
        const std::size_t expected = kPeerLines + 1 - notDelivered;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(LinesOf(console, expected).size(), expected);
    }
}

// A line far longer than any command is dropped whole, and said so; the
// good line after it, in the same arrival, still runs.
TEST(ServerToConsole, AnOverlongLineCostsNotTheLineAfterIt)
{
    test::FakeServerTransport transport;
    test::ServerRig rig(transport);
    rig.remote.inboxes = rig.local.inboxes = {40};
    rig.writeHandOff(40);
    DirectAccessServer& server = rig.server();
    std::vector<std::string> log;
    server.Log = [&](const std::string& line) { log.push_back(line); };
    server.SelectServerMode(15);
    server.ReadConsoleHandle();
    server.AcceptClient(1);
    const std::string chunk(64 * 1024, 'A');
    for (int i = 0; i < 15; ++i)
        server.ReceiveClientData(1, chunk);
    server.ReceiveClientData(1, chunk + "\rCNL 1 50\r");
    EXPECT_EQ(rig.remote.texts(), std::vector<std::string>{"CNL 1 50"});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("longer than 65536 bytes"), std::string::npos) << log[0];
}

// Serial mode 1 takes what arrives until the line goes quiet: a burst longer
// than any command is dropped whole, said once, and the burst after it runs.
TEST(ServerToConsole, AnOverlongSerialBurstIsDroppedWholeAndSaid)
{
    test::FakeServerTransport transport;
    test::ServerRig rig(transport);
    rig.remote.inboxes = rig.local.inboxes = {40};
    rig.writeHandOff(40);
    DirectAccessServer& server = rig.server();
    std::vector<std::string> log;
    server.Log = [&](const std::string& line) { log.push_back(line); };
    rig.prompts.inputs = {"3"};
    server.SelectServerMode(20);
    ASSERT_EQ(server.settings.ServerMode, 1);
    server.ReadConsoleHandle();
    const auto quiet = [&] {
        rig.clock.advance(DirectAccessServer::kSerialQuietSeconds);
        server.ServiceTimers();
    };
    server.ReceiveSerialCommand("CNL 41 50");
    for (int i = 0; i < 100; ++i)
        server.ReceiveSerialCommand(std::string(1000, ' '));
    EXPECT_LE(server.serialPending().size(), kMaxCommand);
    quiet();
    EXPECT_TRUE(rig.remote.texts().empty()) << rig.remote.texts().front().substr(0, 20);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("serial line longer than 65536 bytes dropped"), std::string::npos) << log[0];
    // The longest command still runs whole.
    server.ReceiveSerialCommand("CNL 42 50" + std::string(kMaxCommand - 9, ' '));
    quiet();
    ASSERT_EQ(rig.remote.texts().size(), 1u);
    EXPECT_EQ(rig.remote.texts()[0].size(), kMaxCommand);
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
} // namespace stagora
