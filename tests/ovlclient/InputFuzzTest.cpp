// Damaged settings files and hostile lines never crash the server and leave
// its state whole.

#include "ServerFakes.h"

#include "support/Mutation.h"

#include <gtest/gtest.h>

#include <random>

namespace stagora {
namespace {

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
        EXPECT_EQ(rig.window.abouts, 1);
    }
}

TEST(ServerInputFuzz, RemoteLinesNeverRunUnlistedWords)
{
    std::mt19937 rng(59);
    test::FakeServerTransport transport;
    test::ServerRig rig(transport);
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

} // namespace
} // namespace stagora
