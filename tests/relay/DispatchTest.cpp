/*
 * Checks how a command line finds its command and what the help and version boxes say. Main takes
 * the line as received and keeps it, while the rig's run gives back the Outcome of a line. Boxes
 * and port traffic land in logs, so a line that fits no command is recognised by empty logs and
 * Outcome::Ended.
 */
#include "relay/RelayRig.h"

#include <gtest/gtest.h>

namespace stagora::relay {
namespace {

using test::RelayRig;

TEST(RelayDispatch, WordsInAnyCaseAndLongerWordsRunTheirCommand)
{
    struct Case {
        const char* line;
        const char* title; // of the box the command shows
    };
    // Three letters are enough and more do no harm: "hel" and "HELP" open the same box. Blanks in
    // front are skipped, a tab is not.
    for (const Case& c : {Case{"HELP", "Relaydeck Fast Help (Read help on line for further Help)"},
                          Case{"hel", "Relaydeck Fast Help (Read help on line for further Help)"},
                          Case{"  VER", "Relaydeck"}, Case{"VERSION", "Relaydeck"}, Case{"\tVER", nullptr}}) {
        RelayRig rig;
        rig.deck.Main(c.line);
        if (!c.title) {
            EXPECT_TRUE(rig.prompts.log.empty()) << c.line; // a tab is no blank
            continue;
        }
        ASSERT_EQ(rig.prompts.log.size(), 1u) << c.line;
        EXPECT_EQ(rig.prompts.log[0].title, c.title) << c.line;
        // Runs the line a second time and so adds another box, which is why the number of boxes is
        // checked first.
        EXPECT_EQ(rig.run(c.line), Outcome::Returned) << c.line;
    }
}

TEST(RelayDispatch, UnknownWordsEndSilently)
{
    // SCH and SHF with their data attached are unknown at this level; Main looks after such lines
    // itself, as the next test shows for SCH.
    for (const char* line : {"SBF x", "", "   ", "REM SBH 1 01", "DELAY 1", "SCH10335351200", "SHF636"}) {
        RelayRig rig;
        EXPECT_EQ(rig.run(line), Outcome::Ended) << line;
        EXPECT_TRUE(rig.prompts.log.empty()) << line;
        EXPECT_TRUE(rig.comm.log.empty()) << line;
    }
}

TEST(RelayDispatch, MainKeepsTheLineAndRunsBusLinesItself)
{
    RelayRig rig;
    rig.deck.Main(" SCH1x ");
    EXPECT_EQ(rig.deck.RelayCommandLine, " SCH1x ");
    // Positions count in the line as received: the fourth character is "H",
    // which is no port number.
    EXPECT_EQ(rig.messages(), std::vector<std::string>{test::PortGone("H")});
    EXPECT_EQ(rig.comm.sent, "");
}

TEST(RelayDispatch, HelpAndVersionTexts)
{
    RelayRig rig;
    rig.deck.ShowCommandHelp();
    rig.deck.ShowVersionBox();
    ASSERT_EQ(rig.prompts.log.size(), 2u);
    const std::string help = rig.prompts.log[0].text;
    EXPECT_EQ(help.find('\n'), std::string::npos);
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Text behind the last CR would not get into lines; the check of from after the loop catches
    // it.
    for (std::size_t cr; (cr = help.find('\r', from)) != std::string::npos; from = cr + 1)
        lines.push_back(help.substr(from, cr - from));
    EXPECT_EQ(from, help.size()); // every line ends with its CR
    ASSERT_EQ(lines.size(), 16u);  // the first line's two CRs leave one empty line
    EXPECT_EQ(lines[0], "Commands accepted by the Relaydeck software: ");
    EXPECT_EQ(lines[1], "");
    // \xA0 is a single byte, so the help text is not UTF-8.
    EXPECT_EQ(lines[2], "SBH 1,9600,n,8,1  6366640D (Sends hexadecimals command cfd followed by a CR\xA0:  63 = c ,"
                        "    66 = f ,  64 = d  , 0D = CR)");
    EXPECT_EQ(lines[5], "SCR 2 cfd   (Sends text command cfd followed by a CR)");
    EXPECT_EQ(lines[7].substr(0, 4), "NET ");
    // Just the start of this line and this phrase are fixed; the rest is not compared.
    EXPECT_NE(lines[7].find(" cue 1 (Sends Cue 1 to "), std::string::npos);
    EXPECT_EQ(lines[13], "SCS 1 3 5 0 (Ticino SCS Command Com1, Ambiente 3, Punto Luce 5, Off) ");
    EXPECT_EQ(lines[15], "VIP c:\\Lumacast\\MyPreset.txt  (Send a Sony Visca Preset)");
    EXPECT_EQ(rig.prompts.log[1].text, "You are running Relaydeck Version:  948");
}

} // namespace
} // namespace stagora::relay
