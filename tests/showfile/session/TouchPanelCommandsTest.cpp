/*
 * Checks how button commands get from Touch.ini into the show memory's table. Each test builds a
 * file text, writes it to a temporary folder, runs the reader and compares table entries. The
 * reader is called again on the same memory where a test asks what an earlier read leaves behind.
 */
#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/TouchPanelCommands.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace stagora {
namespace {

// A panel file as the panel writes it: grid size, 101 button records of 25
// pairs, the panel settings.
std::string PanelFile(int buttons, const std::string& command5 = "\"GO 5\"")
{
    std::string f = "\"Rows\",10\r\n\"Cols\",11\r\n";
    for (int b = 0; b < buttons; ++b) {
        f += "\"Caption\",\"Button " + std::to_string(b) + "\"\r\n";
        // command5 goes in raw, with any quotes it needs, so a test can also pass an unquoted
        // field.
        f += "\"Command\"," + (b == 5 ? command5 : "\"CMD " + std::to_string(b) + "\"") + "\r\n";
        // Caption and Command plus these 23 make the 25 pairs; another count would shift every
        // later record.
        for (int p = 3; p <= 25; ++p)
            f += "\"Prop" + std::to_string(p) + "\",0\r\n";
    }
    // A shorter file stops right after its last button record.
    if (buttons == 101)
        for (int p = 0; p < 15; ++p)
            f += "\"Setting\",1\r\n";
    return f;
}

struct TouchFixture : ::testing::Test {
    test::TempFolder dir;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    TouchFixture() { mem->AppFolder = dir.folder(); }
};

TEST_F(TouchFixture, CommandOfEveryButtonIsRead)
{
    dir.write("Touch.ini", PanelFile(101));
    ReadTouchPanelCommands(*mem);
    EXPECT_EQ(mem->TouchButtonCommands[0], "CMD 0");
    EXPECT_EQ(mem->TouchButtonCommands[5], "GO 5");
    EXPECT_EQ(mem->TouchButtonCommands[100], "CMD 100");
    // A caption here would mean the reader had slipped by a pair.
    for (long b = 0; b <= 100; ++b)
        EXPECT_EQ(mem->TouchButtonCommands[b].find("Button"), std::string::npos);
}

TEST_F(TouchFixture, ShorterFileKeepsTheOtherCommands)
{
    dir.write("Touch.ini", PanelFile(101));
    ReadTouchPanelCommands(*mem);
    dir.write("Touch.ini", PanelFile(10, "\"GO 6\""));
    ReadTouchPanelCommands(*mem);
    EXPECT_EQ(mem->TouchButtonCommands[5], "GO 6");
    EXPECT_EQ(mem->TouchButtonCommands[9], "CMD 9");
    EXPECT_EQ(mem->TouchButtonCommands[10], "CMD 10"); // from the first read
}

TEST_F(TouchFixture, CommasSurviveOnlyInsideQuotes)
{
    dir.write("Touch.ini", PanelFile(6, "\"KEY a,b\""));
    ReadTouchPanelCommands(*mem);
    EXPECT_EQ(mem->TouchButtonCommands[5], "KEY a,b");
    // Unquoted, the leading blanks go and the comma ends the field. Button 5 is the last record,
    // so the stray b shifts no other command.
    dir.write("Touch.ini", PanelFile(6, "  KEY a,b"));
    ReadTouchPanelCommands(*mem);
    EXPECT_EQ(mem->TouchButtonCommands[5], "KEY a");
}

TEST_F(TouchFixture, NoFileKeepsTheTable)
{
    mem->TouchButtonCommands[3] = "GO";
    ReadTouchPanelCommands(*mem);
    EXPECT_EQ(mem->TouchButtonCommands[3], "GO");
}

} // namespace
} // namespace stagora
