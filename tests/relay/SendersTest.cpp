/*
 * Runs the serial send commands on a scripted port and checks the exact order of property writes,
 * the bytes sent and the outcome. A command sets up the port, opens it, writes its bytes in a
 * single Output and waits until they are sent. If the port cannot be set up or opened, one message
 * takes the place of the Output. The scripted port logs a property write even when it refuses it,
 * so the log shows what was tried and not what took effect.
 */
#include "relay/RelayRig.h"

#include <gtest/gtest.h>

namespace stagora::relay {
namespace {

using test::PortGone;
using test::RelayRig;
using Log = std::vector<std::string>;

std::string BusLine(const std::string& text) { return test::Spaced(text); }

TEST(SerialSenders, BytesPortAndSettingsOfEachCommand)
{
    struct Case {
        const char* line; // run as the program's command line
        Log writes;       // property writes, in order
        std::string bytes;
    };
    const Log plain{"Settings=9600,n,8,1", "CommPort=1", "PortOpen=1"};
    // SCH and SCS raise DTR first and run at 38400, whatever the command line says.
    const Log bus{"DTREnable=1", "Settings=38400,n,8,1", "CommPort=1", "PortOpen=1"};
    std::string many = "SBR 1";
    for (int v = 1; v <= 26; ++v)
        many += " 5";
    // The first 26 values are split off one by one and the rest is read as a single number. Blanks
    // inside it are skipped, so 1 2 becomes 12, the byte 0C.
    many += " 1 2";
    // In SBR an empty field is a zero byte, values outside 0 to 255 are dropped, and halves round
    // to the even number: 99.5 gives 100 (64) and 98.5 gives 98 (62). In hex text a lone last
    // digit is a byte of its own, so 636 gives 63 06. SCS takes one character as the port, so SCS
    // 12 opens port 1, and its third value ends the line as 00 for 0, 01 for 1 and 23 for 123.
    for (const Case& c : {
             Case{"SER 2 cfd", {"Settings=9600,n,8,1", "CommPort=2", "PortOpen=1"}, "63 66 64"},
             Case{"SCR 2 cfd", {"Settings=9600,n,8,1", "CommPort=2", "PortOpen=1"}, "63 66 64 0D"},
             Case{"SER 12,19200,e,7,1 x", {"Settings=19200,e,7,1", "CommPort=12", "PortOpen=1"}, "78"},
             Case{"SCR 1,,2400,n,8,1 x", {"Settings=2400,n,8,1", "CommPort=1", "PortOpen=1"}, "78 0D"},
             Case{"SER", plain, ""},
             // SBH writes only what differs from the port's state.
             Case{"SBH 1 6366640d", {"PortOpen=1"}, "63 66 64 0D"},
             Case{"SBH 1,9600,n,8,1 6366640D", {"PortOpen=1"}, "63 66 64 0D"},
             Case{"SBH 1,9600,n,8,1  6366640D", {"PortOpen=1"}, "36 66 40 0D"},
             Case{"SBH 2,4800,n,8,1 01", {"Settings=4800,n,8,1", "CommPort=2", "PortOpen=1"}, "01"},
             Case{"SHF6366640D", {"CommPort=1", "Settings=9600,n,8,1", "PortOpen=1"}, "63 66 64 0D"},
             Case{"SHF636", {"CommPort=1", "Settings=9600,n,8,1", "PortOpen=1"}, "63 06"},
             Case{"SBR 1 99 102 100 13", plain, "63 66 64 0D"},
             Case{"SBR 1 99  102", plain, "63 00 66"},
             Case{"SBR 1 256 -1 7", plain, "07"},
             Case{"SBR 1 99.5 98.5", plain, "64 62"},
             Case{"SBR 1 &H41 &O101", plain, "41 41"},
             Case{many.c_str(), plain, BusLine(std::string(26, '\x05') + "\x0C")},
             Case{"SCH10335351200", bus, "24 30 33 33 35 33 35 31 32 30 30 0D"},
             Case{"SCH", bus, "24 0D"},
             Case{"SCS 1 3 5 0", bus, "24 30 33 33 35 33 35 31 32 30 30 0D"},
             Case{"SCS 1 3 5 1", bus, "24 30 33 33 35 33 35 31 32 30 31 0D"},
             Case{"SCS 1 3 5", bus, "24 30 33 33 35 33 35 31 32 30 0D"},
             Case{"SCS 1 10 5 0", bus, BusLine("$0310510512" "00\r")},
             Case{"SCS 1 3  5 0", bus, BusLine("$033312" "05\r")},
             Case{"SCS 1 3/5/0", bus, BusLine("$033/5/3/5/12" "00\r")},
             Case{"SCS 12 3 5 0", bus, "24 30 33 33 35 33 35 31 32 30 30 0D"},
             Case{"SCS 1 3 5 123", bus, BusLine("$0335351223\r")},
         }) {
        RelayRig rig;
        rig.deck.Main(c.line);
        Log want = c.writes;
        want.push_back("Output=" + c.bytes);
        want.push_back("Sent");
        EXPECT_EQ(rig.comm.what(), want) << c.line;
        EXPECT_TRUE(rig.prompts.log.empty()) << c.line;
        // The first rig's port is still open, and an open port refuses a new CommPort, so the
        // outcome is checked on a fresh rig.
        RelayRig again;
        EXPECT_EQ(again.run(c.line), Outcome::Ended) << c.line;
    }
}

TEST(SerialSenders, TheWriteLeavesBeforeTheProgramEnds)
{
    RelayRig rig;
    rig.deck.Main("SER 1 cfd");
    const auto out = rig.comm.timesOf("Output");
    const auto sent = rig.comm.timesOf("Sent");
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(sent.size(), 1u);
    // The short pause, then the wait for the buffer to empty.
    EXPECT_GE(sent[0] - out[0], 0.1);
    EXPECT_LT(sent[0] - out[0], 0.12);
}

TEST(SerialSenders, APortThatCannotBeOpenedIsReportedOnceAndNothingIsSent)
{
    struct Case {
        const char* line;
        std::string message;
    };
    // Port 7 is accepted as a number but is not among the existing ports, so it fails on opening,
    // while 0 is refused at once. With settings in the command, the message names the first two
    // characters of the text, comma included.
    for (const Case& c : {
             Case{"SER 7 cfd", PortGone("7")},
             Case{"SCR 0 cfd", PortGone("0")},
             Case{"SBH x 01", PortGone("x")},
             Case{"SER 1,9600,q,8,1 cfd", PortGone("1,")},
             // SBR takes one character of the port and keeps the comma.
             Case{"SBR 12,19200,e,7,1 x", PortGone("1")},
             Case{"SCS x 3 5 0", PortGone("x")},
             Case{"SCS 7 3 5 0", PortGone("7")},
             Case{"SCH7x", PortGone("7")},
         }) {
        RelayRig rig;
        rig.deck.Main(c.line);
        EXPECT_EQ(rig.messages(), std::vector<std::string>{c.message}) << c.line;
        EXPECT_EQ(rig.prompts.log.at(0).title, "Relaydeck") << c.line;
        EXPECT_TRUE(rig.comm.only("Output").empty()) << c.line;
        // After a failure the caller goes on (a command file runs its next line).
        RelayRig again;
        // SCH ends the run even after a failure; the other commands here return to their caller.
        EXPECT_EQ(again.run(c.line), std::string(c.line).rfind("SCH", 0) == 0 ? Outcome::Ended : Outcome::Returned)
            << c.line;
    }
    RelayRig rig;
    // SHF has its port fixed at 1, so that port has to vanish too before the command can fail. Its
    // message carries no number.
    rig.comm.existing.clear();
    rig.deck.Main("SHF636");
    EXPECT_EQ(rig.messages(),
              std::vector<std::string>{"COM Port not available. Change the Serial Port setting to another port."});
    EXPECT_TRUE(rig.comm.only("Output").empty());
}

TEST(SerialSenders, EveryPropertyIsWrittenEvenAfterOneFails)
{
    RelayRig rig;
    rig.deck.Main("SBR 12,19200,e,7,1 x");
    // Port 1 exists and opens, so the refused settings text alone makes this command fail. No
    // Output follows PortOpen.
    EXPECT_EQ(rig.comm.what(), (Log{"Settings=,19200,e,7,1", "CommPort=1", "PortOpen=1"}));
}

} // namespace
} // namespace stagora::relay
