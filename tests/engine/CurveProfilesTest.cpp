/*
 * Checks that curve profile files end up as level tables in ShowMemory. The tests write
 * comma-separated records into a temporary folder, load them and look at CurveTable, where profile
 * 5 fills entries 0 to 255 and profile 6 entries 256 to 511. LoadCurveProfiles finds the files
 * through AppFolder, which must be set first, while ReadProfile5 and ReadProfile6 take a path.
 */
#include "dmx/engine/CurveProfiles.h"
#include "dmx/engine/ShowMemory.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stagora;

TEST(CurveProfiles, MissingFilesGiveTheIdentity)
{
    test::TempFolder dir;
    auto mem = std::make_unique<ShowMemory>();
    mem->AppFolder = dir.folder();
    LoadCurveProfiles(*mem);
    for (long v : {0L, 10L, 255L}) {
        EXPECT_EQ(mem->CurveTable[v], v);
        EXPECT_EQ(mem->CurveTable[256 + v], v);
    }
}

TEST(CurveProfiles, InvertingProfileAndShortFiles)
{
    test::TempFolder dir;
    std::string inverted;
    for (int i = 0; i < 256; ++i)
        inverted += std::to_string(i) + "," + std::to_string(255 - i) + ",0\r\n";
    dir.write("profile5.prf", inverted);

    std::string shortFile; // 100 complete records with quoted items, then the end
    for (int i = 0; i < 100; ++i)
        shortFile += "\"" + std::to_string(i) + "\", " + std::to_string(i * 2) + ".5 ,x\n";
    dir.write("PROFILE6.PRF", shortFile); // old files may carry any case

    auto mem = std::make_unique<ShowMemory>();
    mem->AppFolder = dir.folder();
    LoadCurveProfiles(*mem);
    EXPECT_EQ(mem->CurveTable[10], 245);
    EXPECT_EQ(mem->CurveTable[0], 255);
    // Both values are ties, record 1 holding 2.5 and record 99 holding 198.5, so rounding half up
    // would give 3 and 199 here.
    EXPECT_EQ(mem->CurveTable[256 + 1], 2) << "2.5 rounds to the even 2";
    EXPECT_EQ(mem->CurveTable[256 + 99], 198) << "198.5 rounds to the even 198";
    // Past the end every entry repeats the last item read: the third item "x" of record 99.
    EXPECT_EQ(mem->CurveTable[256 + 100], 0);
    EXPECT_EQ(mem->CurveTable[256 + 255], 0);
}

TEST(CurveProfiles, ValuesAreClampedAndExtraItemsShiftRecords)
{
    test::TempFolder dir;
    dir.write("p.prf", "0,300,0\n1,-20,0\n2,1e300,0\n3,-1e300,0\n4,9.3e18,0\n5,7,0,9\n6,8,0\n");
    auto mem = std::make_unique<ShowMemory>();
    ASSERT_TRUE(ReadProfile5(*mem, dir.file("p.prf")));
    EXPECT_EQ(mem->CurveTable[0], 255);
    EXPECT_EQ(mem->CurveTable[1], 0);
    // Numbers beyond any whole number are clamped as 300 and -20 are.
    EXPECT_EQ(mem->CurveTable[2], 255);
    EXPECT_EQ(mem->CurveTable[3], 0);
    EXPECT_EQ(mem->CurveTable[4], 255);
    EXPECT_EQ(mem->CurveTable[5], 7);
    // Line ends separate items as commas do: after 5,7,0 the next three items are 9,6,8, so entry
    // 6 takes 6. Position picks the entry, not the first item.
    EXPECT_EQ(mem->CurveTable[6], 6) << "a fourth item shifts the next record by one";
    EXPECT_FALSE(ReadProfile6(*mem, dir.file("missing.prf")));
}
