/*
 * Checks how SFL and VIP play a file of command lines: the waits, the lines that end a run, the
 * cutting into lines, the port that the lines share, and files that run files. A test writes its
 * file into the rig's folder, runs one command line and then reads what the scripted port logged,
 * with times from the rig's clock. A file that was played gives Outcome::Ended, while one that is
 * refused or missing gives Returned. Each run that must not see an earlier one's port or log takes
 * a fresh rig.
 */
#include "relay/RelayRig.h"

#include <gtest/gtest.h>

namespace stagora::relay {
namespace {

using test::RelayRig;
using Log = std::vector<std::string>;

struct FileRig : RelayRig {
    // Gives back the full path, ready to stand behind SFL or VIP in a command line.
    std::string file(const std::string& name, const std::string& text)
    {
        dir.write(name, text);
        return dir.file(name);
    }
    // Times of the sends, from the start of the run.
    std::vector<double> sendTimes(double start) const
    {
        std::vector<double> out;
        for (double t : comm.timesOf("Output="))
            out.push_back(t - start);
        return out;
    }
};

TEST(CommandFiles, DelayLinesWaitTheNumberAfterTheFifthCharacter)
{
    struct Case {
        const char* delay;
        double seconds;
    };
    // The first five characters are skipped whatever they are. "DELAY 2.5" leaves " 2.5", but "DEL
    // 10" loses its 1 as well and leaves "0", so it does not wait. A missing or unreadable number
    // counts as zero.
    for (const Case& c : {Case{"DELAY 2.5", 2.5}, Case{"DEL 10", 0}, Case{"delay 1", 1}, Case{"DELAY", 0},
                          Case{"DELAY x", 0}}) {
        FileRig rig;
        const std::string path = rig.file("d.sfl", std::string(c.delay) + "\r\nSBH 1 01\r\n");
        // Taken before the run, because the send times are readings of the same clock and not
        // counted from zero.
        const double start = rig.clock.monotonicSeconds();
        EXPECT_EQ(rig.run("SFL " + path), Outcome::Ended);
        const auto times = rig.sendTimes(start);
        ASSERT_EQ(times.size(), 1u) << c.delay;
        EXPECT_NEAR(times[0], c.seconds, 0.011) << c.delay;
        EXPECT_GT(rig.pump.calls, 0) << c.delay; // events run while a delay waits
    }
}

TEST(CommandFiles, LinesThatAreNoCommandEndTheRun)
{
    // A line of blanks and an indented DELAY end the run too, unlike an entirely empty line, which
    // is passed over. SCH without a blank behind it is no command inside a file.
    for (const char* line : {"   ", "  DELAY 1", "REM SBH 1 02", "SCH10335351200", "SBF x"}) {
        FileRig rig;
        const std::string path = rig.file("r.txt", "SBH 1 01\r\n" + std::string(line) + "\r\nSBH 1 03\r\n");
        EXPECT_EQ(rig.run("SFL " + path), Outcome::Ended) << line;
        // The line before was sent, and the one after it was never reached.
        EXPECT_EQ(rig.comm.only("Output"), Log{"Output=01"}) << line;
    }
}

TEST(CommandFiles, PresetFilePlaysItsSbhLinesAPartAndStopsAtRem)
{
    FileRig rig;
    // Each pair of digits becomes one byte, and a line goes out as one write. The first REM ends
    // the run, so the third command stays unsent and the rest of the file is not reached.
    const std::string path = rig.file("door.txt",
                                      "SBH 1 8101044701020304FF\r\n"
                                      "SBH 1 8101060218140F0A010200000304FF\r\n"
                                      "REM SBH 1 8101043903ff \r\n"
                                      "\r\n"
                                      "REM DELAY 10\r\n");
    const double start = rig.clock.monotonicSeconds();
    EXPECT_EQ(rig.run("VIP " + path), Outcome::Ended);
    EXPECT_EQ(rig.comm.only("Output"), (Log{"Output=81 01 04 47 01 02 03 04 FF",
                                            "Output=81 01 06 02 18 14 0F 0A 01 02 00 00 03 04 FF"}));
    EXPECT_EQ(rig.comm.opens, 1);
    const auto times = rig.sendTimes(start);
    ASSERT_EQ(times.size(), 2u);
    // The sender's own pause and the file's pause after each command.
    EXPECT_NEAR(times[1] - times[0], 0.2, 0.011);
}

TEST(CommandFiles, NamesEndingsAndLineEnds)
{
    struct Case {
        const char* name;
        std::string text;
        Log outputs;
        Outcome outcome;
    };
    // The ending decides, in any case of letters, and needs its dot: "sfl" alone is refused. A
    // lone CR ends a line as well as CR LF does, and the last line needs no end. An empty file
    // still counts as played.
    for (const Case& c : {
             Case{"a.sfl", "SBH 1 01\r\n", {"Output=01"}, Outcome::Ended},
             Case{"a.TXT", "SBH 1 01\r\n", {"Output=01"}, Outcome::Ended},
             Case{"a.doc", "SBH 1 01\r\n", {}, Outcome::Returned},
             Case{"sfl", "SBH 1 01\r\n", {}, Outcome::Returned},
             Case{"b.sfl", "SBH 1 01\rSBH 1 02", {"Output=01", "Output=02"}, Outcome::Ended},
             Case{"c.sfl", "\r\n\r\nSBH 1 01\r\n\r\n", {"Output=01"}, Outcome::Ended},
             // A lone LF is part of the line: one line, one send.
             Case{"d.sfl", "SBH 1 41\nSBH 1 42\r\n", {"Output=41 02"}, Outcome::Ended},
             Case{"e.sfl", "", {}, Outcome::Ended},
             // A sender that ends the program stops the file.
             Case{"f.sfl", "SER 1 a\r\nSBH 1 02\r\n", {"Output=61"}, Outcome::Ended},
         }) {
        FileRig rig;
        const std::string path = rig.file(c.name, c.text);
        EXPECT_EQ(rig.run("SFL " + path), c.outcome) << c.name;
        EXPECT_EQ(rig.comm.only("Output"), c.outputs) << c.name;
        // Holds for the refused names too, so the flag does not tell whether a file was played.
        EXPECT_TRUE(rig.deck.RunningFromFile);
    }
    FileRig rig;
    EXPECT_EQ(rig.run("SFL " + rig.dir.file("missing.sfl")), Outcome::Returned);
    EXPECT_EQ(rig.run("SFL"), Outcome::Returned);
}

TEST(CommandFiles, OnePortOpensOnceAndAnotherPortFailsWithoutStoppingTheFile)
{
    FileRig rig;
    // The third line asks for port 2 while port 1 is open. It costs one message and its own send;
    // the fourth line still finds port 1 open.
    const std::string path = rig.file("p.sfl", "SBH 1 01\r\nSBH 1 02\r\nSBH 2 03\r\nSBH 1 04\r\n");
    EXPECT_EQ(rig.run("SFL " + path), Outcome::Ended);
    EXPECT_EQ(rig.comm.opens, 1);
    EXPECT_EQ(rig.comm.only("Output"), (Log{"Output=01", "Output=02", "Output=04"}));
    EXPECT_EQ(rig.messages(), std::vector<std::string>{test::PortGone("2")});
}

TEST(CommandFiles, NestedFiles)
{
    {
        // A file that runs itself stops at the depth limit.
        FileRig rig;
        // The path is needed before the file exists, because the file's text contains it.
        const std::string path = rig.dir.file("self.sfl");
        rig.file("self.sfl", "SBH 1 01\r\nSFL " + path + "\r\n");
        EXPECT_EQ(rig.run("SFL " + path), Outcome::Ended);
        // Each level sends once before it goes deeper, so the number of sends is the number of
        // levels.
        EXPECT_EQ(rig.comm.only("Output").size(), std::size_t(kMaxCommandFileDepth));
    }
    {
        // The inner file's end is the program's end; a missing one is passed.
        FileRig rig;
        const std::string inner = rig.file("inner.sfl", "SBH 1 02\r\n");
        // The missing file gives control back, so 01 is sent. The inner file sends 02 and ends
        // everything, so 03 is never reached.
        const std::string outer = rig.file("outer.sfl", "SFL " + rig.dir.file("none.sfl") + "\r\nSBH 1 01\r\nSFL " +
                                                           inner + "\r\nSBH 1 03\r\n");
        EXPECT_EQ(rig.run("SFL " + outer), Outcome::Ended);
        EXPECT_EQ(rig.comm.only("Output"), (Log{"Output=01", "Output=02"}));
    }
}

} // namespace
} // namespace stagora::relay
