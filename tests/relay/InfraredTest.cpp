/*
 * Checks the two infrared commands. IRS reads a code file and sends it as a binary frame, and IRL
 * asks a device for a code and stores the answer as hexadecimal text in irrec.ir. Both write their
 * message twice. The scripted port logs settings, writes and reads with their times, so the tests
 * can compare the bytes as well as the order of the steps and the pauses between them.
 */
#include "relay/RelayRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace stagora::relay {
namespace {

using test::RelayRig;
using Log = std::vector<std::string>;

TEST(InfraredSend, FramesFromTheLastLineOfTheCodeFile)
{
    struct Case {
        const char* name;
        std::string text;
        std::string frame;
    };
    // The last line counts, without its first four characters. The first byte is the number of
    // bytes behind it: six fixed ones, one for each pair of digits and a closing zero, so eight
    // pairs give 6 + 8 + 1 = 15, or 0F. In the last row "zz" is still counted, 6 + 3 + 1 = 0A,
    // though it adds no byte.
    for (const Case& c : {
             Case{"tv.ir", "first\r\nsecond\r\nAABB0102030405060708\r\n",
                  "0F 10 00 00 10 00 00 01 02 03 04 05 06 07 08 00"},
             Case{"tv.IR", "AABB010203\r\n", "0A 10 00 00 10 00 00 01 02 03 00"},
             Case{"tv.Ir", "AABB\r\n", "07 10 00 00 10 00 00 00"},
             Case{"tv.ir", "", "07 10 00 00 10 00 00 00"},
             // Not a code file: it is not read, the frame goes without a code.
             Case{"tv.txt", "AABB0102\r\n", "07 10 00 00 10 00 00 00"},
             // Pairs that are no digits give no byte.
             Case{"tv.ir", "AABB01zz03\r\n", "0A 10 00 00 10 00 00 01 03 00"},
         }) {
        RelayRig rig;
        rig.dir.write(c.name, c.text);
        EXPECT_EQ(rig.run("IRS 1 " + rig.dir.file(c.name)), Outcome::Ended) << c.name;
        EXPECT_EQ(rig.comm.only("Output"), (Log{"Output=" + c.frame, "Output=" + c.frame})) << c.name << c.text;
        EXPECT_TRUE(rig.prompts.log.empty());
    }
}

TEST(InfraredSend, PortLineAndTiming)
{
    RelayRig rig;
    rig.dir.write("tv.ir", "AABB01\r\n");
    // The port is one digit: 12 opens port 1, and the path behind it is still found.
    rig.run("IRS 12 " + rig.dir.file("tv.ir"));
    // RTS goes up before the first write and comes down only after everything is sent.
    const Log want{"CommPort=1",  "PortOpen=1",          "Settings=19200,n,8,1",
                   "RTSEnable=1", "OutBufferCount=0",    "Output=08 10 00 00 10 00 00 01 00",
                   "Output=08 10 00 00 10 00 00 01 00", "Sent", "RTSEnable=0"};
    EXPECT_EQ(rig.comm.what(), want);
    const double rtsOn = rig.comm.timesOf("RTSEnable=1").at(0);
    const auto writes = rig.comm.timesOf("Output");
    const double rtsOff = rig.comm.timesOf("RTSEnable=0").at(0);
    // RTS is up for 20 ms before the writes and 20 ms after them. The two writes follow each other
    // without a pause, and another 100 ms pass before the command is done.
    EXPECT_NEAR(writes[0] - rtsOn, 0.02, 0.002);
    EXPECT_EQ(writes[1], writes[0]);
    EXPECT_NEAR(rtsOff - writes[1], 0.02, 0.002);
    EXPECT_NEAR(rig.clock.monotonicSeconds() - rtsOff, 0.1, 0.002);
}

TEST(InfraredSend, PathsWithBlanksAndNoFile)
{
    RelayRig rig;
    // The blank in the folder's name must not cut the path short.
    std::filesystem::create_directory(rig.dir.file("my codes"));
    rig.dir.write("my codes/tv.ir", "AABB09\r\n");
    EXPECT_EQ(rig.run("IRS 1 " + rig.dir.file("my codes/tv.ir")), Outcome::Ended);
    EXPECT_EQ(rig.comm.only("Output").size(), 2u);
    EXPECT_EQ(rig.comm.only("Output")[0], "Output=08 10 00 00 10 00 00 09 00");

    for (const std::string& line : {"IRS 1 " + rig.dir.file("none.ir"), std::string("IRS 1"), std::string("IRS")}) {
        RelayRig none;
        EXPECT_EQ(none.run(line), Outcome::Returned) << line;
        // The file is looked for before the port is touched, so a wrong path leaves no trace on
        // the line.
        EXPECT_TRUE(none.comm.log.empty()) << line;
        EXPECT_TRUE(none.prompts.log.empty()) << line;
    }
}

TEST(InfraredSend, ALineOfACommandFileNamesItsOwnCode)
{
    RelayRig rig;
    rig.dir.write("a.ir", "AABB0A\r\n");
    rig.dir.write("b.ir", "AABB0B\r\n");
    rig.dir.write("run.sfl", "IRS 1 " + rig.dir.file("b.ir") + "\r\n");
    // The program's own line names another file.
    rig.deck.RelayCommandLine = "IRS 1 " + rig.dir.file("a.ir");
    EXPECT_EQ(rig.run("SFL " + rig.dir.file("run.sfl")), Outcome::Ended);
    // 0B is the code in b.ir; 0A would mean that the program's own line had been used instead of
    // the file's.
    EXPECT_EQ(rig.comm.only("Output").at(0), "Output=08 10 00 00 10 00 00 0B 00");
}

TEST(InfraredSend, APortThatCannotBeOpened)
{
    RelayRig rig;
    rig.dir.write("tv.ir", "AABB01\r\n");
    // A port that fails gives Returned and a message, while a frame that was sent gives Ended.
    EXPECT_EQ(rig.run("IRS 7 " + rig.dir.file("tv.ir")), Outcome::Returned);
    EXPECT_EQ(rig.messages(),
              std::vector<std::string>{"COM Port not available. Change the Serial Port setting to another port."});
    EXPECT_TRUE(rig.comm.only("Output").empty());
}

TEST(InfraredLearn, AskTwiceWaitAndStoreTheAnswer)
{
    RelayRig rig;
    rig.comm.replies = {"", test::Bytes({0x12, 0x0A, 0xFF})};
    EXPECT_EQ(rig.run("IRL 1 whatever.ir"), Outcome::Ended);
    const Log want{"CommPort=1",       "PortOpen=1",       "Settings=19200,n,8,1", "RTSEnable=1",
                   "OutBufferCount=0", "Output=03 12 00 01", "Output=03 12 00 01",  "InputLen=0",
                   "InputMode=1",      "Input=12 0A FF"};
    EXPECT_EQ(rig.comm.what(), want);
    const double asked = rig.comm.timesOf("Output").at(1);
    // The answer is read once, about four seconds after the second question.
    EXPECT_NEAR(rig.comm.timesOf("Input=").at(0) - asked, 4.02, 0.015);
    EXPECT_GT(rig.pump.calls, 100); // events run while the device learns
    EXPECT_EQ(rig.dir.read("irrec.ir"), "120AFF\r\n");
    // The name given in the command line has no effect: the code goes to the fixed file in the
    // program's folder.
    EXPECT_EQ(rig.deck.LearnedCodeFile(), rig.dir.file("irrec.ir"));

    // A second run replaces the code; a run without an answer keeps it.
    RelayRig again;
    again.dir.write("irrec.ir", "120AFF\r\n");
    again.comm.replies = {"", test::Bytes({0x01, 0x02})};
    again.run("IRL 1");
    // The new code is shorter than the old one, so neither appending nor writing over the start
    // would give this text.
    EXPECT_EQ(again.dir.read("irrec.ir"), "0102\r\n");
    RelayRig silent;
    silent.dir.write("irrec.ir", "120AFF\r\n");
    // Silence is no failure and ends the program as usual, but it must not empty the file.
    EXPECT_EQ(silent.run("IRL 1"), Outcome::Ended);
    EXPECT_EQ(silent.dir.read("irrec.ir"), "120AFF\r\n");
}

} // namespace
} // namespace stagora::relay
