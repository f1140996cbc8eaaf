// Forwarding through the message layer to a console inbox in another
// process, which tells the peers' lines from the operator's by the box
// they come from.

#include "ServerFakes.h"

#include "dmx/touch/MessageLayerLink.h"
#include "dmx/common/ForwardedOrigin.h"
#include "touch/ConsoleChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace stagora {
namespace {

std::vector<std::string> LinesOf(test::ConsoleChild& console, std::size_t count)
{
    std::vector<std::string> lines;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((lines = console.lines()).size() < count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return lines;
}

// The server on the message layer, its hand-off file naming the console's inbox.
struct ServerOnTheLayer {
    explicit ServerOnTheLayer(const test::ConsoleChild& console) { rig.writeHandOff(console.handle()); }
    DirectAccessServer& server() { return rig.server(); }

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
    // Another process of this user that names no box is local as before.
    winmsg::Hub other;
    other.setText(winmsg::Handle(console.handle()), "CFD");
    EXPECT_EQ(LinesOf(console, 4),
              (std::vector<std::string>{"Chaser1 Tog [Remote]", "Group1 50 [Local]", "BOUT [Local]", "CFD [Local]"}));

    // The console ends: the line is dropped and the handle forgotten.
    console.stop();
    server.RunReceived("Cue 2", CommandOrigin::Remote);
    EXPECT_EQ(server.ConsoleInboxHandle, 0);
}

// A line the console is busy with (a box it shows for it, say) holds
// neither the server nor the peers' next lines; the status request still
// waits for its answer.
TEST(ServerToConsole, ALineTheConsoleIsBusyWithDoesNotHoldTheServer)
{
    test::ConsoleChild console({}, {}, [](const std::string& line) {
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

} // namespace
} // namespace stagora
