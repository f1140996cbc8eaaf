// Start-up, the settings file, the Mode menu and the console's handle, on
// fakes of the server's ports.

#include "ServerFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace stagora {
namespace {

using test::FakeServerTransport;
using test::ServerRig;

const std::string kModeZeroFile = "\"Mode\",0\r\n\"TCP-IP Address\",\"\"\r\n\"Serial Port\",\"\"\r\n"
                                  "\"7368 Serial Port address\",\"\"\r\n\"Reserved\",\"\"\r\n\"Hardware Address\",0\r\n";

// A settings file of the mode, the panel and keyboard ports and the custom
// TCP-IP port.
std::string ServerSettingsFileOf(int mode, const std::string& panel, const std::string& keyboard,
                                 const std::string& custom = "")
{
    ServerSettings s;
    s.ServerMode = std::int16_t(mode);
    s.CustomPort = custom;
    s.PanelPort = panel;
    s.KeyboardPort = keyboard;
    return ServerSettingsText(s);
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { ::unsetenv("STAGORA_DIRECT_ACCESS_PORT"); }
    FakeServerTransport transport;
    ServerRig rig{transport};
    DirectAccessServer& server = rig.server();
};

TEST(ServerSettingsFile, SixLabelledLinesReadBackLineByLine)
{
    ServerSettings s;
    s.ServerMode = 9;
    s.CustomPort = "2000";
    s.PanelPort = "COM2";
    s.Reserved = "x,y";
    s.HardwareAddress = -5;
    const std::string text = ServerSettingsText(s);
    EXPECT_EQ(text, "\"Mode\",9\r\n\"TCP-IP Address\",\"2000\"\r\n\"Serial Port\",\"COM2\"\r\n"
                    "\"7368 Serial Port address\",\"\"\r\n\"Reserved\",\"x,y\"\r\n\"Hardware Address\",-5\r\n");
    ServerSettings back;
    ReadServerSettingsText(back, text);
    EXPECT_EQ(back, s);

    // A damaged line keeps its field and moves no other; LF endings read too.
    ServerSettings kept;
    kept.ServerMode = 4;
    ReadServerSettingsText(kept, "\"Mode\",four\n\"TCP-IP Address\",\"3000\"\n\"Serial Port\"\n");
    EXPECT_EQ(kept.ServerMode, 4);
    EXPECT_EQ(kept.CustomPort, "3000");
    EXPECT_EQ(kept.PanelPort, "");
}

TEST_F(ServerTest, NoSettingsFileOpensNothingAndExitWritesModeZero)
{
    EXPECT_TRUE(server.OpenServerTransport());
    EXPECT_EQ(server.settings.ServerMode, 0);
    EXPECT_TRUE(transport.log.empty());
    server.Unload();
    EXPECT_EQ(rig.dir.read("app/OVLTCP.ini"), kModeZeroFile);
    // The access settings are written beside it for the operator to find.
    std::string access;
    ASSERT_TRUE(ReadWholeFile(rig.app + "OVLAccess.ini", access));
    EXPECT_NE(access.find("\"Listen Address\",\"127.0.0.1\""), std::string::npos);
}

struct SavedModeCase {
    const char* name;
    std::string file;
    std::vector<std::string> log;
    bool ok;
    std::string message;
};

TEST(ServerStartUp, SavedModeOpensItsTransport)
{
    ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
    auto file = [](int mode, const std::string& custom, const std::string& panel, const std::string& keyboard) {
        return ServerSettingsFileOf(mode, panel, keyboard, custom);
    };
    const SavedModeCase cases[] = {
        {"mode 8 listens on 1001", file(8, "", "", ""), {"listen 127.0.0.1:1001"}, true, ""},
        {"mode 7", file(7, "2500", "", ""), {"listen 127.0.0.1:1001"}, true, ""},
        {"mode 9 listens on its port", file(9, "2500", "", ""), {"listen 127.0.0.1:2500"}, true, ""},
        {"mode 9 without a port", file(9, "", "", ""), {"listen 127.0.0.1:1001"}, true, ""},
        {"mode 1 default port", file(1, "", "", "4"), {"serial 1:1"}, true, ""},
        {"mode 6 port 2", file(6, "", "2", "4"), {"serial 1:2"}, true, ""},
        {"mode 3 keyboard port", file(3, "", "3", "2"), {"serial 2:2"}, true, ""},
        {"mode 5 opens nothing", file(5, "2500", "3", "2"), {}, true, ""},
        {"saved port 3 missing", file(1, "", "3", ""), {"serial 1:3"}, false, "Port 3 is already opened"},
        {"keyboard port missing", file(4, "", "", "3"), {"serial 2:3"}, false, "Port 3 is already opened"},
    };
    for (const auto& c : cases) {
        FakeServerTransport transport;
        transport.missingSerialPorts = {3};
        ServerRig rig(transport);
        rig.writeApp("OVLTCP.ini", c.file);
        EXPECT_EQ(rig.server().OpenServerTransport(), c.ok) << c.name;
        EXPECT_EQ(transport.log, c.log) << c.name;
        if (c.message.empty()) {
            EXPECT_TRUE(rig.prompts.log.empty()) << c.name;
        } else {
            ASSERT_EQ(rig.prompts.log.size(), 1u) << c.name;
            EXPECT_EQ(rig.prompts.log[0].text, c.message) << c.name;
            EXPECT_EQ(rig.prompts.log[0].title, "OVLClient") << c.name;
        }
    }
}

TEST_F(ServerTest, RefusedListenSaysWhy)
{
    transport.refusedPorts = {1001, 2600};
    rig.writeApp("OVLTCP.ini", "\"Mode\",2\r\n");
    EXPECT_FALSE(server.OpenServerTransport());
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    const std::string& said = rig.prompts.log[0].text;
    EXPECT_NE(said.find("1001"), std::string::npos);
    EXPECT_NE(said.find("The address is protected"), std::string::npos);
    EXPECT_NE(said.find("below 1024"), std::string::npos);

    // From the menu too; the mode and the custom port stay as they were.
    rig.prompts.inputs = {"2600"};
    server.SelectServerMode(19);
    ASSERT_EQ(rig.prompts.log.size(), 3u);
    EXPECT_NE(rig.prompts.log[2].text.find("2600"), std::string::npos);
    EXPECT_EQ(rig.prompts.log[2].text.find("below 1024"), std::string::npos);
    EXPECT_EQ(server.settings.ServerMode, 2);
    EXPECT_EQ(server.settings.CustomPort, "");
}

// A damaged file must not put megabytes into a box or a prompt: values are
// cut to a printable length, lists only between their words.
TEST_F(ServerTest, DamagedFilesGiveValuesOfAPrintableLength)
{
    std::string peers;
    for (int i = 0; i < 1000; ++i)
        peers += "192.168.1.100 ";
    rig.writeApp("OVLAccess.ini", "\"Listen Address\",\"" + std::string(10'000'000, '7') + "\"\r\n\"Allowed Peers\",\"" +
                                      peers + "\"\r\n");
    rig.writeApp("OVLTCP.ini", "\"Mode\",9\r\n\"TCP-IP Address\",\"" + std::string(5'000'000, '8') + "\"\r\n");
    server.OpenServerTransport();
    EXPECT_EQ(server.access.ListenAddress, std::string(kMaxValueLength, '7'));
    EXPECT_EQ(server.settings.CustomPort, std::string(kMaxValueLength, '8'));
    ASSERT_FALSE(server.access.AllowedPeers.empty());
    EXPECT_LT(server.access.AllowedPeers.size(), 1000u);
    for (const std::string& peer : server.access.AllowedPeers)
        ASSERT_EQ(peer, "192.168.1.100");
    // The port box names the stored text, no longer than the value.
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    EXPECT_LT(rig.prompts.log[0].text.size(), 1000u);
    EXPECT_NE(rig.prompts.log[0].text.find("port " + std::string(kMaxValueLength, '8') + " cannot"), std::string::npos)
        << rig.prompts.log[0].text.substr(0, 100);
}

// A number beyond the ports is named in the box as it was typed, and kept out.
TEST_F(ServerTest, ACustomPortBeyondThePortsIsNamedAsTyped)
{
    rig.prompts.inputs = {"70000"};
    server.SelectServerMode(19);
    ASSERT_EQ(rig.prompts.log.size(), 2u);
    EXPECT_EQ(rig.prompts.log[1].text, "The TCP-IP port 70000 cannot be opened: it is not a TCP-IP port number.");
    EXPECT_EQ(server.settings.CustomPort, "");
    EXPECT_EQ(server.settings.ServerMode, 0);
}

// Ended (a signal, a logout) while the box refusing a port is open, the
// server saves the mode in force, as OK on the box and then Exit would.
TEST(ServerModeMenu, AnExitWhileARefusalBoxIsOpenSavesTheModeInForce)
{
    ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
    const std::string inForce = ServerSettingsFileOf(3, "2", "4", "2500");
    for (const auto& [item, answer] : {std::pair{19, "1001"}, {10, ""}}) {
        FakeServerTransport transport;
        transport.refusedPorts = {1001};
        ServerRig rig{transport};
        rig.writeApp("OVLTCP.ini", inForce);
        ASSERT_TRUE(rig.server().OpenServerTransport());
        rig.prompts.inputs = {std::string(answer)};
        std::string saved;
        rig.prompts.whileOpen = [&] {
            rig.server().Unload();
            saved = rig.dir.read("app/OVLTCP.ini");
        };
        rig.server().SelectServerMode(item);
        EXPECT_EQ(saved, inForce) << item;
    }
}

TEST_F(ServerTest, CustomPortListensAgainWhileListening)
{
    server.SelectServerMode(10);
    EXPECT_EQ(transport.listening, 1001);
    rig.prompts.inputs = {"2500"};
    server.SelectServerMode(19);
    EXPECT_EQ(server.settings.CustomPort, "2500");
    EXPECT_EQ(transport.listening, 2500);
    // Choosing the port listened on already keeps the listen as it is.
    rig.prompts.inputs = {"2500"};
    server.SelectServerMode(19);
    EXPECT_EQ(transport.log, (std::vector<std::string>{"listen 127.0.0.1:1001", "listen 127.0.0.1:2500"}));
    server.SelectServerMode(18);
    EXPECT_EQ(transport.listening, 1001);
    EXPECT_EQ(server.settings.ServerMode, 8);
}

// An answer that is no port number is refused with a box and changes
// nothing; an empty one is the box turned down.
TEST(ServerModeMenu, AnswersThatAreNoPortNumber)
{
    ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
    const std::string serial = " cannot be opened: it is not a COM port number.";
    const std::string tcp = " cannot be opened: it is not a TCP-IP port number.";
    const struct {
        int item;
        std::string answer;
        std::string opened; // the transport's step, if any
        std::string box;    // the refusal, if any
        std::string stored; // the field afterwards
        std::int16_t mode;
    } cases[] = {
        {20, "COM2", "", "The serial port COM2" + serial, "3", 0},
        {30, "abc", "", "The serial port abc" + serial, "3", 0},
        {20, "2x", "", "The serial port 2x" + serial, "3", 0},
        {30, "", "", "", "3", 0},
        {20, "  ", "", "", "3", 0},
        {30, "2", "serial 1:2", "", "2", 6},
        {19, "abc", "", "The TCP-IP port abc" + tcp, "2500", 0},
        {19, "0", "", "The TCP-IP port 0" + tcp, "2500", 0},
        {19, "", "", "", "2500", 0},
        {19, "2600", "listen 127.0.0.1:2600", "", "2600", 9},
        {40, "COM2", "", "The serial port COM2" + serial, "4", 0},
        {50, "abc", "", "The serial port abc" + serial, "4", 0},
        {40, "", "", "", "4", 0},
        {40, "1", "serial 2:1", "", "1", 3},
    };
    for (const auto& c : cases) {
        FakeServerTransport transport;
        ServerRig rig(transport);
        DirectAccessServer& server = rig.server();
        server.settings.CustomPort = "2500";
        server.settings.PanelPort = "3";
        server.settings.KeyboardPort = "4";
        rig.prompts.inputs = {c.answer, std::nullopt};
        server.SelectServerMode(c.item);
        EXPECT_EQ(transport.log.empty() ? "" : transport.log.back(), c.opened) << c.item << " " << c.answer;
        EXPECT_EQ(rig.prompts.log.back().kind == "message" ? rig.prompts.log.back().text : "", c.box)
            << c.item << " " << c.answer;
        const std::string& field = c.item == 19   ? server.settings.CustomPort
                                   : c.item >= 40 ? server.settings.KeyboardPort
                                                  : server.settings.PanelPort;
        EXPECT_EQ(field, c.stored) << c.item << " " << c.answer;
        EXPECT_EQ(server.settings.ServerMode, c.mode) << c.item << " " << c.answer;
        // The next box offers what is stored.
        server.SelectServerMode(c.item);
        EXPECT_EQ(rig.prompts.defaults.back(), c.stored) << c.item << " " << c.answer;
    }
}

TEST_F(ServerTest, PromptTextsAndModes)
{
    struct Case {
        int item;
        std::int16_t mode;
        std::string title;
        std::string prompt;
    };
    const std::string serialLine = "Select the correct serial  COM port (1 to 4) where your serial device is plugged."
                                   "(Type just the port number 1 to 4 and not COM1)";
    const std::string keyboardHead = "Before the 7368 Direct Access Keyboard may be used it needs to be configured.\r"
                                     "Select the correct serial  COM port (1 to 4) where your 7368 is plugged.(Type "
                                     "just the port number 1 to 4 and not COM1)\r\r";
    const Case cases[] = {
        {19, 9, "TCP-IP Setting",
         "TCP-IP\r\rBefore the TCP-IP may be used it needs to be configured.\rSelect the TCP-IP port (Type just the "
         "port number ),"},
        {20, 1, "Serial Setting", "RS-232\r\rBefore the RS-232 may be used it needs to be configured.\r" + serialLine},
        {30, 6, "Serial Setting",
         "RS-232 \r\rBefore the RS-232 port may be used it needs to be configured.\r" + serialLine},
        {40, 3, "7368 Direct Access keyboard",
         keyboardHead + "NOTE : The 7368 must have at least version 3.0 software in order to work ."},
        {50, 4, "7368 Direct Access keyboard",
         keyboardHead + "NOTE : The 7368 must have at least version 3.0 software in order to work. In this mode, you "
                        "will load commands trought the Touch screen file. Look at the Help on line for further "
                        "informations"},
    };
    for (const auto& c : cases) {
        rig.prompts.log.clear();
        rig.prompts.inputs = {std::string("2")};
        server.SelectServerMode(c.item);
        ASSERT_EQ(rig.prompts.log.size(), 1u) << c.item;
        EXPECT_EQ(rig.prompts.log[0].title, c.title) << c.item;
        EXPECT_EQ(rig.prompts.log[0].text, c.prompt) << c.item;
        EXPECT_EQ(server.settings.ServerMode, c.mode) << c.item;
    }
    for (const auto& [item, mode] : {std::pair{10, 2}, {15, 7}, {18, 8}}) {
        server.SelectServerMode(item);
        EXPECT_EQ(server.settings.ServerMode, mode);
    }
    server.SelectServerMode(95);
    EXPECT_EQ(rig.window.abouts, 1);
    server.SelectServerMode(100);
    EXPECT_EQ(rig.window.closes, 1);
}

TEST_F(ServerTest, CustomKeyboardPortHoldsUntilRestart)
{
    rig.writeApp("OVLTCP.ini", "\"Mode\",3\r\n\"TCP-IP Address\",\"\"\r\n\"Serial Port\",\"\"\r\n"
                               "\"7368 Serial Port address\",\"1\"\r\n");
    ASSERT_TRUE(server.OpenServerTransport());
    rig.prompts.inputs = {"2"};
    server.SelectServerMode(50);
    EXPECT_EQ(transport.log, (std::vector<std::string>{"serial 2:1", "close serial 2", "serial 2:2"}));
    EXPECT_EQ(rig.prompts.defaults, std::vector<std::string>{"1"});
    server.Unload();

    FakeServerTransport again;
    ServerRig restarted(again);
    WriteFileAtomically(restarted.app + "OVLTCP.ini", rig.dir.read("app/OVLTCP.ini"));
    ASSERT_TRUE(restarted.server().OpenServerTransport());
    EXPECT_EQ(restarted.server().settings.ServerMode, 4);
    EXPECT_EQ(again.log, std::vector<std::string>{"serial 2:1"});
}

// A mode chosen lets go of the serial line it no longer reads, so that
// another program may open the port, and of the TCP-IP port when it takes
// no connection.
TEST_F(ServerTest, ModeChangesLetTheSerialLinesTheyNoLongerReadGo)
{
    rig.prompts.inputs = {"3"};
    server.SelectServerMode(20);
    EXPECT_TRUE(transport.serialOpen(SerialId::Panel));
    server.SelectServerMode(10);
    EXPECT_FALSE(transport.serialOpen(SerialId::Panel)) << "the network mode holds the serial port";
    EXPECT_EQ(transport.listening, 1001);
    rig.prompts.inputs = {"4"};
    server.SelectServerMode(40);
    EXPECT_TRUE(transport.serialOpen(SerialId::Keyboard));
    EXPECT_EQ(transport.listening, 0) << "the keyboard's mode holds the network port";
    rig.prompts.inputs = {"3"};
    server.SelectServerMode(30);
    EXPECT_FALSE(transport.serialOpen(SerialId::Keyboard)) << "the panel's mode holds the keyboard's port";
    EXPECT_TRUE(transport.serialOpen(SerialId::Panel));
    rig.prompts.inputs = {"2600"};
    server.SelectServerMode(19);
    EXPECT_FALSE(transport.serialOpen(SerialId::Panel));
    EXPECT_EQ(transport.listening, 2600);
    // A refused answer changes nothing: the line in use stays open.
    rig.prompts.inputs = {"4"};
    server.SelectServerMode(50);
    rig.prompts.inputs = {"abc"};
    server.SelectServerMode(20);
    EXPECT_TRUE(transport.serialOpen(SerialId::Keyboard));
    EXPECT_EQ(server.settings.ServerMode, 4);
    server.Unload();
    EXPECT_FALSE(transport.serialOpen(SerialId::Panel));
    EXPECT_FALSE(transport.serialOpen(SerialId::Keyboard));
    EXPECT_EQ(transport.listening, 0);
}

// From each network mode to each serial one: the listener is closed and the
// connections of the mode before are let go (their data would be dropped
// unsaid); the network mode chosen again listens again.
TEST(ServerModeMenu, ASerialModeFreesTheNetworkPort)
{
    ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
    for (const int from : {10, 15, 18, 19}) {
        for (const int to : {20, 30, 40, 50}) {
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
            FakeServerTransport transport;
            ServerRig rig(transport);
            DirectAccessServer& server = rig.server();
            rig.prompts.inputs = {"2600"};
            server.SelectServerMode(from);
            ASSERT_EQ(transport.listening, from == 19 ? 2600 : 1001);
            transport.onConnection(4);
            ASSERT_EQ(server.connections(), 1u);
            transport.log.clear();
            rig.prompts.inputs = {"3"};
            server.SelectServerMode(to);
            EXPECT_EQ(transport.listening, 0);
            EXPECT_EQ(server.connections(), 0u);
            EXPECT_NE(std::find(transport.log.begin(), transport.log.end(), "close listener"), transport.log.end());
            EXPECT_NE(std::find(transport.log.begin(), transport.log.end(), "close client 4"), transport.log.end());
            server.SelectServerMode(10);
            EXPECT_EQ(transport.listening, 1001);
        }
    }
}

// A name or a range among the Allowed Peers matches no peer: said at start,
// in one line; a list of addresses says nothing.
TEST_F(ServerTest, AllowedPeersThatAreNoAddressAreSaidAtStart)
{
    std::vector<std::string> log;
    server.Log = [&](const std::string& line) { log.push_back(line); };
    rig.writeApp("OVLAccess.ini", "\"Allowed Peers\",\"localhost 10.0.0.5 127.0.0.0/8 ::1\"\r\n");
    server.OpenServerTransport();
    EXPECT_EQ(log, std::vector<std::string>{"OVLClient: Allowed Peers of OVLAccess.ini holds \"localhost\" \"127.0.0.0/8\", "
                                            "which are no addresses and match no peer: list each peer by its address "
                                            "(such as 127.0.0.1 or ::1)"});
    for (const auto& [peers, said] : std::vector<std::pair<std::string, std::size_t>>{
             {"pc-12", 1}, {"10.0.0.5 ::ffff:10.0.0.6 fe80::1", 0}, {"", 0}}) {
        FakeServerTransport t;
        ServerRig other(t);
        std::vector<std::string> lines;
        other.server().Log = [&](const std::string& line) { lines.push_back(line); };
        other.writeApp("OVLAccess.ini", "\"Allowed Peers\",\"" + peers + "\"\r\n");
        other.server().OpenServerTransport();
        EXPECT_EQ(lines.size(), said) << peers;
        if (said == 1 && lines.size() == 1) {
            EXPECT_NE(lines[0].find("\"pc-12\", which is no address and matches no peer"), std::string::npos) << lines[0];
        }
    }
}

// A port that cannot open (no such device, or a TCP-IP port another program
// listens on) is refused as a port that is no number is: a box says why, and
// the mode in force keeps its port, its open line or listener and its place
// in the settings file.
TEST(ServerModeMenu, APortThatCannotOpenKeepsTheModeInForce)
{
    ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
    const std::string serial3 = "The serial port 3 cannot be opened: no such device.";
    const std::string taken = " cannot be opened: The bound address is already in use.";
    const std::string tcp1001 = "The TCP-IP port 1001" + taken +
                                "\rPorts below 1024 need privilege: choose a custom port, or move the direct access port "
                                "with STAGORA_DIRECT_ACCESS_PORT.";
    const std::string tcp2600 = "The TCP-IP port 2600" + taken;
    const struct {
        const char* name;
        std::string settings; // the mode in force, as saved
        int item;             // the mode chosen: on serial port 3, TCP-IP port 1001 or 2600
        std::string box;
        std::map<SerialId, int> open;
        int listening;
    } cases[] = {
        {"panel mode to panel mode", ServerSettingsFileOf(6, "2", "4"), 20, serial3, {{SerialId::Panel, 2}}, 0},
        {"panel mode to the CR one", ServerSettingsFileOf(1, "2", "4"), 30, serial3, {{SerialId::Panel, 2}}, 0},
        {"keyboard to panel", ServerSettingsFileOf(3, "2", "4"), 20, serial3, {{SerialId::Keyboard, 4}}, 0},
        {"panel to keyboard", ServerSettingsFileOf(6, "2", "4"), 40, serial3, {{SerialId::Panel, 2}}, 0},
        {"custom keyboard", ServerSettingsFileOf(4, "2", "4"), 50, serial3, {{SerialId::Keyboard, 4}}, 0},
        {"network mode to serial", ServerSettingsFileOf(7, "2", "4"), 30, serial3, {}, 1001},
        {"panel mode to network", ServerSettingsFileOf(6, "2", "4"), 10, tcp1001, {{SerialId::Panel, 2}}, 0},
        {"keyboard to network CR", ServerSettingsFileOf(3, "2", "4"), 15, tcp1001, {{SerialId::Keyboard, 4}}, 0},
        {"custom port to Relaydeck's", ServerSettingsFileOf(9, "2", "4", "2500"), 18, tcp1001, {}, 2500},
        {"network mode to custom port", ServerSettingsFileOf(7, "2", "4", "2500"), 19, tcp2600, {}, 1001},
        {"custom port to another", ServerSettingsFileOf(9, "2", "4", "2500"), 19, tcp2600, {}, 2500},
        {"panel mode to custom port", ServerSettingsFileOf(1, "2", "4", "2500"), 19, tcp2600, {{SerialId::Panel, 2}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServerTransport transport;
        transport.missingSerialPorts = {3};
        transport.refusal = "The bound address is already in use";
        ServerRig rig(transport);
        rig.writeApp("OVLTCP.ini", c.settings);
        ASSERT_TRUE(rig.server().OpenServerTransport());
        // Taken by another program once the mode in force listens.
        transport.refusedPorts = {1001, 2600};
        rig.prompts.inputs = {std::string(c.item == 19 ? "2600" : "3")};
        rig.server().SelectServerMode(c.item);
        ASSERT_FALSE(rig.prompts.log.empty());
        EXPECT_EQ(rig.prompts.log.back().kind, "message");
        EXPECT_EQ(rig.prompts.log.back().text, c.box);
        EXPECT_EQ(rig.prompts.log.back().title, "OVLClient");
        EXPECT_EQ(std::count_if(rig.prompts.log.begin(), rig.prompts.log.end(),
                                [](const auto& e) { return e.kind == "message"; }),
                  1);
        EXPECT_EQ(transport.openPorts, c.open);
        EXPECT_EQ(transport.listening, c.listening);
        rig.server().Unload();
        EXPECT_EQ(rig.dir.read("app/OVLTCP.ini"), c.settings);
    }
    // The line of the mode in force cannot be had back either: said too.
    FakeServerTransport transport;
    transport.missingSerialPorts = {3};
    ServerRig rig(transport);
    rig.writeApp("OVLTCP.ini", ServerSettingsFileOf(6, "2", "4"));
    ASSERT_TRUE(rig.server().OpenServerTransport());
    transport.missingSerialPorts = {2, 3};
    rig.prompts.inputs = {std::string("3")};
    rig.server().SelectServerMode(20);
    EXPECT_EQ(rig.prompts.log.back().text, "The serial port 3 cannot be opened: no such device.\rThe port 2 of the mode "
                                           "in force could not be opened again: no such device.");
    EXPECT_EQ(rig.server().settings.ServerMode, 6);
}

TEST_F(ServerTest, CheckMarksFollowTheMode)
{
    // Mode -> the item that carries the mark, in menu order 10 15 18 19 20 30 40 50.
    const std::pair<int, int> cases[] = {{2, 0}, {7, 1}, {8, 2}, {9, 3}, {1, 4}, {6, 5}, {3, 6}, {4, 7}};
    for (const auto& [mode, marked] : cases) {
        server.settings.ServerMode = std::int16_t(mode);
        const std::array<bool, 8> marks = server.ModeMenuChecks();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(marks[std::size_t(i)], i == marked) << "mode " << mode << " item " << i;
    }
    // No mode chosen: no mark.
    server.settings.ServerMode = 0;
    EXPECT_EQ(server.ModeMenuChecks(), (std::array<bool, 8>{}));
}

TEST_F(ServerTest, ConsoleHandleIsLookedForWhileMissing)
{
    rig.local.inboxes = {77, 88};
    ASSERT_TRUE(server.OpenServerTransport());
    EXPECT_EQ(server.ConsoleInboxHandle, 0);
    // The console starts after the server: found at a later tick, every 5 s.
    server.Timer1();
    rig.writeHandOff(77);
    for (int tick = 2; tick <= 5; ++tick) {
        server.Timer1();
        EXPECT_EQ(server.ConsoleInboxHandle, 0) << tick;
    }
    server.Timer1();
    EXPECT_EQ(server.ConsoleInboxHandle, 77);

    // A handle in the file that names no live console inbox is not taken.
    rig.writeHandOff(55);
    server.ReadConsoleHandle();
    EXPECT_EQ(server.ConsoleInboxHandle, 0);

    // A send that finds no console reads the file again at once.
    rig.writeHandOff(88);
    server.RunReceived("Cue 1", CommandOrigin::Remote);
    ASSERT_EQ(rig.remote.sent.size(), 1u);
    EXPECT_EQ(rig.remote.sent[0], (std::pair<long, std::string>{88, "Cue 1"}));
    rig.local.inboxes.erase(88);
    rig.writeHandOff(99);
    server.RunReceived("Cue 2", CommandOrigin::Remote);
    EXPECT_EQ(rig.remote.sent.size(), 1u);
    EXPECT_EQ(server.ConsoleInboxHandle, 0);
}

} // namespace
} // namespace stagora
