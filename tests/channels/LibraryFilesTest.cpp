// The spot and colour filter libraries as files.

#include "dmx/fixtures/LibraryFiles.h"
#include "support/FuzzText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>

namespace stagora {
namespace {

// Passes texts to the readers of the spot and filter libraries and compares the records, then
// checks the lines the writers produce and how they are appended to a file. Both readers return at
// least one record even for an empty text, so callers can take the first one. The writers clean up
// what would break a line, and a spot line read back gives the same fields.
TEST(SpotLibraryFile, ReadsRecordsAndAnEmptyFileAsOneEmptyRecord)
{
    // The quotes keep the comma inside the beam text, while blanks around an unquoted field are
    // dropped.
    const auto spots = ParseSpotLibrary("\"Acme\",\"Spot 1\",575,\"narrow, hard\",10\r\nDemo, Wash 250 ,250,#PAN#TILT,0\r\n");
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[0].producer, "Acme");
    EXPECT_EQ(spots[0].type, "Spot 1");
    EXPECT_EQ(spots[0].watt, 575);
    EXPECT_EQ(spots[0].beam, "narrow, hard");
    EXPECT_EQ(spots[0].icon, 10);
    EXPECT_EQ(spots[1].type, "Wash 250");
    EXPECT_EQ(spots[1].beam, "#PAN#TILT");

    const auto empty = ParseSpotLibrary("");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].producer, "");
    EXPECT_EQ(empty[0].watt, 0);
    EXPECT_EQ(ParseFilterLibrary("").size(), 1u);
}

TEST(FilterLibraryFile, ReadsTheSevenFields)
{
    const auto f = ParseFilterLibrary("101,Acme,Deep Red,12,200,0,0\r\n");
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].code, 101);
    EXPECT_EQ(f[0].maker, "Acme");
    EXPECT_EQ(f[0].description, "Deep Red");
    EXPECT_EQ(f[0].transmission, 12);
    EXPECT_EQ(f[0].red, 200);
    EXPECT_EQ(f[0].green, 0);
    EXPECT_EQ(f[0].blue, 0);
}

TEST(LibraryNumber, TheNumberATextBeginsWithOrZero)
{
    // Reading stops at the first character that does not fit, so 575W gives 575 and W575 gives 0.
    // Halves round to the even number, 12.5 to 12 and 13.5 to 14. 99999 does not fit 16 bits and
    // gives 0.
    const std::pair<const char*, int> cases[] = {
        {"575", 575}, {" 575W", 575}, {"W575", 0}, {"", 0}, {"12.5", 12}, {"13.5", 14}, {"-5", -5}, {"99999", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LibraryNumber(text), value) << text;
}

TEST(LibraryLines, SpotAndFilterLinesAsTheConsoleAppendsThem)
{
    EXPECT_EQ(FormatSpotLine("Acme", "Spot 1", 575, "narrow", 10), "\"Acme\",\"Spot 1\",575,\"narrow\",10\r\n");
    // A quote inside a field would end it early when read back, so it is written as an apostrophe;
    // blanks at both ends go.
    EXPECT_EQ(FormatSpotLine(" Acme ", "Spot \"1\"", 0, " #PAN#TILT ", 7), "\"Acme\",\"Spot '1'\",0,\"#PAN#TILT\",7\r\n");
    // Filter fields carry no quotes, so a comma within one is replaced by a blank. Together with
    // the blank already there, Deep and Red end up two blanks apart.
    EXPECT_EQ(FormatFilterLine({101, " Acme ", "Deep, Red", 12, 200, 0, 0}), "101,Acme,Deep  Red,12,200,0,0\r\n");
    // What is written reads back field for field.
    const auto back = ParseSpotLibrary(FormatSpotLine("A,b", "T", 575, "x,y", 12));
    EXPECT_EQ(back[0].producer, "A,b");
    EXPECT_EQ(back[0].beam, "x,y");
    EXPECT_EQ(back[0].icon, 12);
}

TEST(LibraryLines, AppendsOnlyToAnExistingFile)
{
    test::TempFolder dir;
    // A missing library is reported as false and not created, which the empty read after it
    // confirms.
    EXPECT_FALSE(AppendLibraryLine(dir.file("spotlist.dbt"), "x\r\n"));
    EXPECT_TRUE(dir.read("spotlist.dbt").empty());
    dir.write("spotlist.dbt", "a\r\n");
    EXPECT_TRUE(AppendLibraryLine(dir.file("spotlist.dbt"), "b\r\n"));
    EXPECT_EQ(dir.read("spotlist.dbt"), "a\r\nb\r\n");
}

TEST(LibraryFiles, MangledLibrariesNeverStopTheReaders)
{
    // The fixed seed gives the same 3000 bent texts on each run with the same library, so a
    // failure can be repeated.
    std::mt19937 rng(105);
    const std::string spots = "\"Acme\",\"Spot 1\",575,\"#PAN#TILT\",10\r\nDemo,Wash,250,x,0\r\n";
    const std::string filters = "101,Acme,Deep Red,12,200,0,0\r\n102,B,C,1,2,3,4\r\n";
    for (int i = 0; i < 3000; ++i) {
        const auto s = ParseSpotLibrary(test::Mutate(rng, spots, 10));
        const auto f = ParseFilterLibrary(test::Mutate(rng, filters, 10));
        EXPECT_FALSE(s.empty());
        EXPECT_FALSE(f.empty());
        // Whatever digits a bent text holds, the watts must stay within 16 bits.
        for (const auto& r : s)
            EXPECT_TRUE(r.watt >= -32768 && r.watt <= 32767);
    }
}

} // namespace
} // namespace stagora
