/*
 * Writes a console's live levels to mem0.bak and reads them back, checking both directions against
 * a stored golden file. A backup is text with one number a line: the grand master, then output
 * levels, group layer levels and 48 group fader percents. The levels recorded in the groups are
 * not in it, so a read combines the file with the groups already in memory. A file that does not
 * fit the channel count or holds a bad number is refused, with the levels left as they were.
 */
#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/LevelBackup.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace stagora {
namespace {

std::string Golden512()
{
    std::ifstream in(std::string(STAGORA_FIXTURES) + "/session/mem0_512.bak", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BackupFixture : ::testing::Test {
    test::TempFolder dir;
    // Must stay below dir: members are initialised in order of declaration, and fresh() already
    // reads dir.folder().
    std::unique_ptr<ShowMemory> mem = fresh(512);

    // Each memory gets the same folder, so a backup written through one is the mem0.bak that
    // another reads.
    std::unique_ptr<ShowMemory> fresh(long channels)
    {
        auto m = std::make_unique<ShowMemory>();
        m->AppFolder = dir.folder();
        m->ChannelCount = channels;
        return m;
    }
    // The state the golden file was written from.
    void stageGoldenState(ShowMemory& m)
    {
        m.GrandMaster = 80;
        for (long ch = 1; ch <= 512; ++ch) {
            m.OutputLayer[ch] = ch % 256;
            m.GroupLayer[ch] = (ch * 7) % 256;
        }
        // Row -g belongs to group g: in kGroupPercentColumn it holds the fader percent, in a
        // channel's column the level recorded in row g scaled by that percent.
        for (long g = 1; g <= 48; ++g)
            m.GroupLevels(kGroupPercentColumn, -g) = Integer(2 * g);
    }
};

TEST_F(BackupFixture, WritesTheGoldenLayout)
{
    stageGoldenState(*mem);
    ASSERT_TRUE(LevelBackup(*mem).WriteLevelBackup());
    const std::string data = dir.read("mem0.bak");
    EXPECT_EQ(data, Golden512());
    // One grand master, 512 output levels, 512 group layer levels and 48 fader percents: 1 + 1024
    // + 48 = 1073.
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 1073);
    // The writer leaves each value in the store it is restored to.
    EXPECT_EQ(mem->CueLevels(0, kCrossfadeStartRow), 80);
    // Channel 300 holds 300 - 256 = 44 here and 2100 - 8 * 256 = 52 in the group layer, so swapped
    // blocks would show.
    EXPECT_EQ(mem->CueLevels(300, kCrossfadeStartRow), 300 % 256);
    EXPECT_EQ(mem->GroupLevels(300, 0), (300 * 7) % 256);
}

TEST_F(BackupFixture, ReadsBackIntoLayersGroupsAndGrandMaster)
{
    dir.write("mem0.bak", Golden512());
    mem->GroupLevels(1, 25) = 255;
    mem->GroupLevels(2, 25) = 253;
    mem->GroupLevels(3, 12) = 255;
    mem->GroupLevels(10, 7) = 200; // group 7 (at 14 %) records channel 10
    mem->GrandMaster = 100;
    ASSERT_TRUE(LevelBackup(*mem).ReadLevelBackup());
    EXPECT_EQ(mem->GrandMaster, 80);
    EXPECT_EQ(mem->OutputLayer[1], 1);
    EXPECT_EQ(mem->OutputLayer[300], 300 % 256);
    EXPECT_EQ(mem->CueLevels(300, kCrossfadeStartRow), 300 % 256);
    // The saved layer value, 10 * 7 = 70, comes back as it is; scaling the record would give 14 %
    // of 200 = 28.
    EXPECT_EQ(mem->GroupLevels(10, 0), 70);
    EXPECT_EQ(mem->GroupLevels(11, 0), 0) << "no group records channel 11";
    EXPECT_EQ(mem->GroupLevels(kGroupPercentColumn, -25), 50);
    EXPECT_EQ(mem->GroupLevels(1, -25), 128); // 127.5 to the even neighbour
    EXPECT_EQ(mem->GroupLevels(2, -25), 126); // 126.5 likewise
    EXPECT_EQ(mem->GroupLevels(3, -12), 61);  // 24 % of 255 = 61.2
}

TEST_F(BackupFixture, ReadsAFileWhoseLineEndsWereConvertedTwice)
{
    // Each line ends in CR CR LF here. Were the extra CR taken as a line end of its own, the
    // values after it would land in the wrong places.
    std::string twice;
    for (char c : Golden512())
        twice += c == '\r' ? std::string("\r\r") : std::string(1, c);
    dir.write("mem0.bak", twice);
    ASSERT_TRUE(LevelBackup(*mem).ReadLevelBackup());
    EXPECT_EQ(mem->GrandMaster, 80);
    EXPECT_EQ(mem->OutputLayer[512], 512 % 256);
    EXPECT_EQ(mem->GroupLevels(kGroupPercentColumn, -48), 96);
}

TEST_F(BackupFixture, GrandMasterAbove100IsLowered)
{
    for (const auto& [first, expected] : {std::pair{150, 100L}, std::pair{80, 80L}, std::pair{100, 100L}}) {
        const std::string golden = Golden512();
        dir.write("mem0.bak", std::to_string(first) + golden.substr(golden.find("\r\n")));
        mem->GrandMaster = 0;
        ASSERT_TRUE(LevelBackup(*mem).ReadLevelBackup());
        EXPECT_EQ(mem->GrandMaster, expected);
    }
}

TEST_F(BackupFixture, ScaledRowFollowsTheFaderPercent)
{
    auto writer = fresh(512);
    // Only the percent goes into the file; the record of channel 7 is in the reading memory alone.
    // 25 % of 255 = 63.75, so the scaled level is 64.
    writer->GroupLevels(kGroupPercentColumn, -3) = 25;
    LevelBackup(*writer).WriteLevelBackup();
    mem->GroupLevels(7, 3) = 255;
    ASSERT_TRUE(LevelBackup(*mem).ReadLevelBackup());
    EXPECT_EQ(mem->GroupLevels(7, -3), 64);
}

// The group layer a backup holds comes back where a raised fader's group
// records the channel, and nowhere else: a level saved under faders at zero
// (groups cleared by a show load under raised faders) stays dark.
TEST_F(BackupFixture, TheGroupLayerComesBackOnlyWhereARaisedGroupRecordsIt)
{
    struct Case {
        const char* what;
        Integer percent1;   // group 1 records channels 1-4 at full
        Integer percent2;   // group 2 records channel 9 at full
        Long layer[10];     // saved group layer, channels 0..9
        Long restored[10];
    };
    // In the third case channel 5 loses its 90 although a fader is at full, since group 2 records
    // channel 9 alone. In the last, the saved 102 is 40 % of 255 and comes back.
    const Case cases[] = {
        {"both faders up", 100, 50, {0, 255, 255, 255, 255, 0, 0, 0, 0, 128}, {0, 255, 255, 255, 255, 0, 0, 0, 0, 128}},
        {"levels under faders at zero", 0, 0, {0, 255, 255, 255, 255, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a level no group records", 0, 100, {0, 0, 0, 0, 0, 90, 0, 0, 0, 255}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 255}},
        {"a fade cut halfway", 40, 0, {0, 102, 102, 102, 102, 0, 0, 0, 0, 0}, {0, 102, 102, 102, 102, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto writer = fresh(512);
        for (long ch = 1; ch <= 9; ++ch)
            writer->GroupLayer[ch] = c.layer[ch];
        writer->GroupLevels(kGroupPercentColumn, -1) = c.percent1;
        writer->GroupLevels(kGroupPercentColumn, -2) = c.percent2;
        ASSERT_TRUE(LevelBackup(*writer).WriteLevelBackup());

        auto m = fresh(512);
        for (long ch = 1; ch <= 4; ++ch)
            m->GroupLevels(ch, 1) = 255;
        m->GroupLevels(9, 2) = 255;
        ASSERT_TRUE(LevelBackup(*m).ReadLevelBackup());
        for (long ch = 1; ch <= 9; ++ch)
            EXPECT_EQ(m->GroupLevels(ch, 0), c.restored[ch]) << "channel " << ch;
        EXPECT_EQ(m->GroupLevels(kGroupPercentColumn, -1), c.percent1);
        EXPECT_EQ(m->GroupLevels(kGroupPercentColumn, -2), c.percent2);
    }
}

TEST_F(BackupFixture, BackupThatDoesNotFitIsNotRead)
{
    // Written with 1024 channels, read with 512: its output block would
    // fill the group layer. Also a damaged number, and a short file.
    auto big = fresh(1024);
    big->OutputLayer[700] = 200;
    LevelBackup(*big).WriteLevelBackup();
    std::string damaged = Golden512();
    // This 5 is channel 5's output level, which follows the grand master and channel 3. A reader
    // that stored values as it went would have set 80 and 3 before meeting the bad one, and the
    // checks for 42 and 7 would fail.
    damaged.replace(damaged.find("\r\n5\r\n") + 2, 1, "x");
    std::string outOfRange = Golden512();
    outOfRange.replace(outOfRange.find("\r\n5\r\n") + 2, 1, "40000");
    const std::string shortFile = Golden512().substr(0, 100);
    for (const std::string& bytes :
         {dir.read("mem0.bak"), damaged, outOfRange, shortFile, std::string()}) {
        dir.write("mem0.bak", bytes);
        mem->GrandMaster = 42;
        // Read with 512 channels, the larger file's level for channel 700 would fall on group
        // layer channel 700 - 512 = 188.
        mem->GroupLevels(188, 0) = 9;
        mem->OutputLayer[3] = 7;
        EXPECT_FALSE(LevelBackup(*mem).ReadLevelBackup());
        EXPECT_EQ(mem->GrandMaster, 42);
        EXPECT_EQ(mem->GroupLevels(188, 0), 9);
        EXPECT_EQ(mem->OutputLayer[3], 7);
    }
    std::filesystem::remove(dir.file("mem0.bak"));
    EXPECT_FALSE(LevelBackup(*mem).ReadLevelBackup());
}

TEST_F(BackupFixture, LineCountsPerChannelCount)
{
    for (long n : {512L, 1024L, 1536L, 2048L}) {
        auto m = fresh(n);
        const std::string data = LevelBackup(*m).BuildLevelBackup();
        EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), LevelBackupLineCount(n));
        EXPECT_TRUE(LevelBackup(*m).ReadLevelBackupText(data));
    }
    // Two lines a channel and 49 more: 4096 + 49 = 4145.
    EXPECT_EQ(LevelBackupLineCount(2048), 4145);
}

} // namespace
} // namespace stagora
