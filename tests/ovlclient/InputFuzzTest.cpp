// Damaged settings files and hostile lines never crash the server and leave
// its state whole.

#include "ServerFakes.h"

#include "support/Mutation.h"

#include <gtest/gtest.h>

#include <random>

namespace stagora {
namespace {

// Feeds randomly damaged bytes to the server's three ways in: its settings and access files,
// command lines marked as remote, and the raw traffic of clients, serial line and keyboard. Each
// test seeds its own generator with a fixed number and mutates well-formed samples, so the same
// damage comes again on every run. The file test checks that reading and writing settle after one
// pass; the other two keep one server throughout, so what one input leaves behind meets the next.
TEST(ServerInputFuzz, SettingsAndAccessFiles)
{
    std::mt19937 rng(58);
    ServerSettings good;
    good.ServerMode = 7;
    good.CustomPort = "2000";
    good.PanelPort = "3";
    good.KeyboardPort = "4";
    good.HardwareAddress = 888;
    const std::string settingsText = ServerSettingsText(good);
    const std::string accessText = ServerAccessText(ServerAccess());
    for (int i = 0; i < 5000; ++i) {
        // Whatever a file held, what is written reads back as written.
        ServerSettings s;
        ReadServerSettingsText(s, test::MutateBytes(settingsText, rng));
        const std::string once = ServerSettingsText(s);
        ServerSettings back;
        ReadServerSettingsText(back, once);
        EXPECT_EQ(ServerSettingsText(back), once);
        EXPECT_EQ(back.ServerMode, s.ServerMode);
        EXPECT_EQ(back.HardwareAddress, s.HardwareAddress);
        // One line end for each of the six settings: a line break that damage put into a value
        // must not be written out as a seventh line.
        EXPECT_EQ(std::count(once.begin(), once.end(), '\n'), 6);
        ServerAccess a;
        ReadServerAccessText(a, test::MutateBytes(accessText, rng));
        const std::string written = ServerAccessText(a);
        ServerAccess again;
        ReadServerAccessText(again, written);
        EXPECT_EQ(ServerAccessText(again), written);
    }
    // And a server starts on such files and stays usable.
    for (int i = 0; i < 50; ++i) {
        test::FakeServerTransport transport;
        test::ServerRig rig(transport);
        rig.writeApp("OVLTCP.ini", test::MutateBytes(settingsText, rng));
        rig.writeApp("OVLAccess.ini", test::MutateBytes(accessText, rng));
        rig.server().OpenServerTransport();
        rig.server().SelectServerMode(95);
        // The rig is new in each round, so exactly one about box shows that the menu still answers
        // after the damaged start.
        EXPECT_EQ(rig.window.abouts, 1);
    }
}

TEST(ServerInputFuzz, RemoteLinesNeverRunUnlistedWords)
{
    std::mt19937 rng(59);
    test::FakeServerTransport transport;
    test::ServerRig rig(transport);
    // The file has to exist, or a MACRO line that got through would have nothing to run.
    rig.writeApp("m.txt", "Cue 1\r\n");
    const std::string seeds[] = {"MACRO m.txt", "Shell Relaydeck NET 1", "play a.wav", " MACRO m.txt", "Cue 5"};
    for (int i = 0; i < 3000; ++i) {
        const std::string line = test::MutateBytes(seeds[std::size_t(i) % std::size(seeds)], rng);
        rig.server().RunReceived(line, CommandOrigin::Remote);
    }
    EXPECT_TRUE(rig.launcher.started.empty());
    EXPECT_TRUE(rig.mci.sent.empty() || std::all_of(rig.mci.sent.begin(), rig.mci.sent.end(), [](const std::string& s) {
                    return s == "stop cdaudio " || s == "close all ";
                }));
}

TEST(ServerInputFuzz, ReceivedBytesInEveryMode)
{
    std::mt19937 rng(60);
    test::FakeServerTransport transport;
    test::ServerRig rig(transport);
    DirectAccessServer& server = rig.server();
    rig.local.inboxes = {40};
    rig.writeHandOff(40);
    server.ReadConsoleHandle();
    // Four header bytes, then the six data bytes: 2 and 128 are cue key 1, 8 is chaser 3, 2 is
    // group-up 1 and 64 is blackout.
    const std::string packet{char(252), char(255), char(254), char(253), 2, char(128), 8, 2, 0, 64};
    // The literal is split after \x1a because C, F and D are hex digits and would be read as part
    // of the escape.
    const std::string seeds[] = {packet + packet, "Cue 1\x1a" "CFD\r\n", std::string(300, '\xfc')};
    for (int i = 0; i < 4000; ++i) {
        // Set directly, not through SelectServerMode, so bytes left pending in one mode are met by
        // another.
        server.settings.ServerMode = std::int16_t(rng() % 10);
        const std::string bytes = test::MutateBytes(seeds[rng() % std::size(seeds)], rng);
        // Only ids 1 to 4, so that accepts repeat and data or closes also come for ids that are
        // not open.
        const int id = 1 + int(rng() % 4);
        switch (rng() % 6) {
        case 0: server.AcceptClient(id); break;
        case 1: server.ClientClosed(id); break;
        case 2: server.ReceiveClientData(id, bytes); break;
        case 3: server.ReceiveSerialCommand(bytes); break;
        case 4: server.ReceiveKeyboardPacket(bytes); break;
        default:
            rig.clock.advance(double(rng() % 8));
            server.ServiceTimers();
            break;
        }
        const KeyboardDecoder& k = server.keyboard;
        ASSERT_TRUE(k.StateReset >= 0 && k.StateReset <= 4);
        ASSERT_TRUE(k.StateData >= 0 && k.StateData <= 6);
        ASSERT_LE(server.serialPending().size(), kMaxCommand);
    }
    for (const std::string& t : rig.remote.texts())
        EXPECT_LE(t.size(), kMaxCommand);
}

} // namespace
} // namespace stagora
