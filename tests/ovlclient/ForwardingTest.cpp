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

TEST(ServerToConsole, PeersLinesArriveMarkedRemote)
{
    test::ConsoleChild console({}, [](const winmsg::Hub& hub, const winmsg::Message& m) {
        return OriginOfForwardedLine(hub, m);
    });
    ASSERT_GT(console.handle(), 0);
    winmsg::Hub hub;
    MessageLayerLink local(hub, kLocalLinesTitle);
    MessageLayerLink remote(hub, kRemoteLinesTitle);
    test::FakeServerTransport transport;
    test::ServerRig rig(transport, &local, &remote);
    DirectAccessServer& server = rig.server();
    rig.writeHandOff(console.handle());
    ASSERT_TRUE(server.OpenServerTransport());
    ASSERT_EQ(server.ConsoleInboxHandle, console.handle());

    server.RunReceived("Cue 1", CommandOrigin::Remote);
    server.txtOutput = "Group1 50";
    server.Command1Click();
    rig.writeApp("m.txt", "BOUT\r\n");
    server.access.Commands.allow("MAC");
    server.RunReceived("MACRO m.txt", CommandOrigin::Remote);
    // Another process of this user that names no box is local as before.
    winmsg::Hub other;
    other.setText(winmsg::Handle(console.handle()), "CFD");
    EXPECT_EQ(LinesOf(console, 4),
              (std::vector<std::string>{"Cue 1 [Remote]", "Group1 50 [Local]", "BOUT [Local]", "CFD [Local]"}));

    // The console ends: the line is dropped and the handle forgotten.
    console.stop();
    server.RunReceived("Cue 2", CommandOrigin::Remote);
    EXPECT_EQ(server.ConsoleInboxHandle, 0);
}

} // namespace
} // namespace stagora
