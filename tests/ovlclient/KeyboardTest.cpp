// The receivers' framing and the direct access keyboard's packets, on fakes
// of the transports.

#include "ServerFakes.h"

#include "dmx/touch/OVLClient6/CommandFraming.h"
#include "dmx/showfile/PanelFile.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

using Texts = std::vector<std::string>;

TEST(CommandFraming, CutsAtCrAndByte26WithOneBufferEach)
{
    struct Case {
        std::vector<std::string> arrivals;
        Texts commands;
        std::string pending;
    };
    const Case cases[] = {
        {{"A\x1a" "B\rC"}, {"A", "B"}, "C"},
        {{"A\x1a\x1a"}, {"A", ""}, ""},
        {{"A\r\nB\r\n"}, {"A", "B"}, ""},
        {{"A\r", "\nB\r"}, {"A", "B"}, ""},
        {{"A\x1a\nB\x1a"}, {"A", "\nB"}, ""},
        {{"A\n"}, {}, "A\n"},
        {{"AB", "C\x1a" "D"}, {"ABC"}, "D"},
    };
    for (const auto& c : cases) {
        CommandFramer framer;
        Texts got;
        for (const std::string& a : c.arrivals)
            for (const std::string& command : framer.feed(a))
                got.push_back(command);
        EXPECT_EQ(got, c.commands) << c.arrivals[0];
        EXPECT_EQ(framer.pending(), c.pending) << c.arrivals[0];
    }
    // A command of 64 KiB runs; a longer one is dropped whole (cut down, it
    // would be another command) and counted, and the next one runs.
    CommandFramer framer;
    const Texts longOnes = framer.feed(std::string(65536, 'w') + "\x1a" + std::string(65537, 'x') + "\x1a" + "y\x1a");
    ASSERT_EQ(longOnes.size(), 2u);
    EXPECT_EQ(longOnes[0], std::string(65536, 'w'));
    EXPECT_EQ(longOnes[1], "y");
    EXPECT_EQ(framer.takeOverlong(), 1u);
    EXPECT_EQ(framer.takeOverlong(), 0u);
}

std::string Packet(int d1, int d2, int d3, int d4, int d5, int d6)
{
    return std::string{char(252), char(255), char(254), char(253), char(d1), char(d2), char(d3), char(d4), char(d5), char(d6)};
}

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.local.inboxes = {40};
        rig.writeHandOff(40);
        server.ReadConsoleHandle();
        server.settings.ServerMode = 3;
    }
    Texts take()
    {
        Texts t = rig.local.texts();
        rig.local.sent.clear();
        return t;
    }
    test::FakeServerTransport transport;
    test::ServerRig rig{transport};
    DirectAccessServer& server = rig.server();
};

TEST_F(KeyboardTest, CueKeysByRowAndColumn)
{
    struct Case {
        int d1, d2;
        Texts commands;
    };
    const Case cases[] = {
        {2, 128, {"Cue 1"}},  {16, 1, {"Cue 56"}}, {32, 2, {"Cue 10"}}, {1, 32, {"Cue 44"}},
        {128, 128, {}},       {2, 0, {}},          {0, 128, {}},        {3, 128, {}},
    };
    for (const auto& c : cases) {
        server.ReceiveKeyboardPacket(Packet(c.d1, c.d2, 0, 0, 0, 0));
        EXPECT_EQ(take(), c.commands) << c.d1 << " " << c.d2;
    }
    // A held cue key goes again with every packet.
    server.ReceiveKeyboardPacket(Packet(2, 128, 0, 0, 0, 0) + Packet(2, 128, 0, 0, 0, 0));
    EXPECT_EQ(take(), (Texts{"Cue 1", "Cue 1"}));
    // Keys of another mode's time do nothing.
    server.settings.ServerMode = 2;
    server.ReceiveKeyboardPacket(Packet(2, 128, 0, 0, 0, 0));
    EXPECT_TRUE(take().empty());
}

TEST_F(KeyboardTest, HeldKeysActOnTheirEdges)
{
    std::string held;
    for (int i = 0; i < 5; ++i)
        held += Packet(0, 0, 8, 0, 0, 0); // chaser 3
    server.ReceiveKeyboardPacket(held);
    EXPECT_EQ(take(), Texts{"Chaser3 Tog"});
    server.ReceiveKeyboardPacket(Packet(0, 0, 4, 0, 0, 0) + Packet(0, 0, 4, 0, 0, 0)); // straight to 5
    EXPECT_EQ(take(), Texts{"Chaser5 Tog"});
    server.ReceiveKeyboardPacket(Packet(0, 0, 0, 0, 0, 0) + Packet(0, 0, 8, 0, 0, 0));
    EXPECT_EQ(take(), Texts{"Chaser3 Tog"});

    server.ReceiveKeyboardPacket(Packet(0, 0, 0, 0, 0, 64) + Packet(0, 0, 0, 0, 0, 64) + Packet(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(take(), (Texts{"BOUT", "BOUT"}));

    server.ReceiveKeyboardPacket(Packet(0, 0, 0, 0, 0, 1) + Packet(0, 0, 0, 0, 0, 1));
    EXPECT_EQ(take(), Texts{"CFD"});
    // GO and BACK together: nothing, and GO still counts as down.
    server.ReceiveKeyboardPacket(Packet(0, 0, 0, 0, 0, 17) + Packet(0, 0, 0, 0, 0, 1));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(server.keyboard.Go, 1);
    EXPECT_EQ(server.keyboard.Back, 0);
    server.ReceiveKeyboardPacket(Packet(0, 0, 0, 0, 0, 16) + Packet(0, 0, 0, 0, 0, 0) + Packet(0, 0, 0, 0, 0, 1));
    EXPECT_EQ(take(), (Texts{"BAK", "CFD"}));
}

TEST_F(KeyboardTest, HeldGroupKeysRepeatEveryThirtyBytes)
{
    // Group-up 1 (D4 = 2) comes down at the packet's eighth byte.
    server.ReceiveKeyboardPacket(Packet(0, 0, 0, 2, 0, 0));
    EXPECT_TRUE(take().empty());
    std::string stream;
    for (int i = 0; i < 10; ++i)
        stream += Packet(0, 0, 0, 2, 128, 0);
    std::vector<int> upAt, downAt;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        server.ReceiveKeyboardPacket(stream.substr(i, 1));
        for (const std::string& t : take())
            (t == "Group1 103" ? upAt : downAt).push_back(int(i) + 1);
    }
    // Three counts were made in the first packet: then at every 30th byte.
    EXPECT_EQ(upAt, (std::vector<int>{27, 57, 87}));
    // Group-down 2 (D5 = 128) is counted on its own from the 9th byte.
    EXPECT_EQ(downAt, (std::vector<int>{38, 68, 98}));
}

TEST_F(KeyboardTest, A252AmongTheDataNeverCutsTheNextPacket)
{
    server.ReceiveKeyboardPacket(Packet(2, 252, 0, 0, 0, 0));
    EXPECT_TRUE(take().empty());
    server.ReceiveKeyboardPacket(Packet(2, 128, 0, 0, 0, 0));
    EXPECT_EQ(take(), Texts{"Cue 1"});
    server.ReceiveKeyboardPacket(Packet(2, 128, 0, 0, 0, 0));
    EXPECT_EQ(take(), Texts{"Cue 1"});
}

TEST_F(KeyboardTest, CustomKeysRunThePanelsCommands)
{
    Panel panel;
    panel.button(5).ButtonCommand = "CUE 12";
    panel.button(57).ButtonCommand = "MACRO show.txt";
    SaveTouchIni(panel, rig.app);
    rig.writeApp("show.txt", "Group2 TOG\r\n");
    rig.prompts.inputs = {"2"};
    server.SelectServerMode(50);
    ASSERT_EQ(server.settings.ServerMode, 4);
    server.ReceiveKeyboardPacket(Packet(2, 4, 0, 0, 0, 0) + Packet(2, 2, 128, 0, 0, 1) + Packet(0, 0, 0, 0, 0, 64));
    // Cue key 5; chaser 1 (its byte comes before the packet ends) and cue
    // key 2, an empty entry; GO runs nothing here, blackout does.
    EXPECT_EQ(take(), (Texts{"CUE 12", "Group2 TOG", "", "BOUT"}));
}

TEST_F(KeyboardTest, WithoutTouchIniTheKeysRunEmptyCommands)
{
    rig.writeApp("OVLTCP.ini", "\"Mode\",4\r\n");
    ASSERT_TRUE(server.OpenServerTransport());
    server.ReceiveKeyboardPacket(Packet(2, 128, 0, 0, 0, 0) + Packet(0, 0, 1, 0, 0, 0));
    EXPECT_EQ(take(), (Texts{"", ""}));
}

} // namespace
} // namespace stagora
