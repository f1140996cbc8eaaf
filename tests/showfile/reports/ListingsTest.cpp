// The printed listings: the complete show listing and the cue list.

#include "ReportFiles.h"
#include "files/SampleShow.h"

#include "dmx/showfile/ReportText.h"
#include "dmx/showfile/ShowListings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

using test::CrLfLines;
using test::IdentityPatch;
using test::LinesBetween;
using test::ShowFileRig;
using Lines = std::vector<std::string>;

// The generated text goes to Golden as well as to the comparison. With STAGORA_WRITE_GOLDEN set
// the golden file is first rewritten from it, so the comparison then passes by construction.
// Without the variable, a golden file that cannot be opened reads as an empty string and the test
// fails.
TEST(ShowListing, SampleShowMatchesTheGoldenListings)
{
    ShowFileRig rig;
    rig.services.edition.BrandTitle = "Halden OrvalumeDMX";
    test::BuildSampleShow(*rig.mem);
    const std::string listing = ShowListingText(*rig.mem, rig.services);
    EXPECT_EQ(listing, test::Golden("listing.txt", listing));
    const std::string cues = CueListText(*rig.mem, rig.services);
    EXPECT_EQ(cues, test::Golden("cuelist.txt", cues));
}

// Index 4 is left out of the width check; the other ten banner lines up to index 10 must measure
// 78 characters, marks included.
TEST(ShowListing, BannerLinesAreSeventyEightCharactersAndTheHeaderUsesPrintZones)
{
    ShowFileRig rig;
    rig.services.edition.BrandTitle = "Halden OrvalumeDMX";
    rig.mem->CueCount = 12;
    rig.mem->ShowFileName = " /shows/x.asc ";
    const Lines lines = CrLfLines(ShowListingText(*rig.mem, rig.services));
    // Indexes up to 18 are read below, so a shorter listing has to stop the test here instead of
    // being read past its end.
    ASSERT_GT(lines.size(), 20u);
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10})
        EXPECT_EQ(lines[std::size_t(i)].size(), 78u) << i;
    EXPECT_EQ(lines[0], "!" + std::string(76, '*') + "!");
    // The widths add up as 2 + 32 + 12 + 30 + 2 = 78 here, and as 2 + 20 + 33 + 21 + 2 = 78 for
    // the creation line.
    EXPECT_EQ(lines[6], "!*" + std::string(32, ' ') + "Version 9.79" + std::string(30, ' ') + "*!");
    EXPECT_EQ(lines[8], "!*" + std::string(20, ' ') + "Created on 12-13-2026 at 10:05:09" + std::string(21, ' ') + "*!");
    // The blanks set around the file name are gone. The keyword has 10 characters, so 4 blanks
    // fill the first 14-character print zone and the name starts in column 15.
    EXPECT_EQ(lines[16], "$$SHOWTEXT    /shows/x.asc");
    // "$$CUES", 8 blanks, the count padded to column 29, then the comment.
    EXPECT_EQ(lines[17], "$$CUES" + std::string(8, ' ') + " 12 " + std::string(10, ' ') + "! Total Cues number ");
    EXPECT_EQ(lines[18].substr(0, 14), "$$GROUPS      ");
}

// An entry reads channel<dimmer@level, so dimmer 1 moved to channel 6 gives 6<1@100. Dimmers still
// on their own number are left out, and channel 0 counts as a change. The fifth entry ends its
// line: if dimmers remain, a new "PATCH 1 " is begun even when nothing follows on it, but after
// dimmer 512 an empty line comes instead.
TEST(ShowListing, PatchLinesHoldFiveEntriesAndTheDefaultPatchIsOneLine)
{
    struct Case {
        const char* what;
        std::vector<std::pair<long, long>> moved; // dimmer, channel
        Lines expected;
    } cases[] = {
        {"one to one", {}, {"PATCH 1 "}},
        {"five, the last not the last dimmer",
         {{1, 6}, {2, 7}, {3, 5}, {4, 9}, {5, 10}},
         {"PATCH 1  6<1@100  7<2@100  5<3@100  9<4@100  10<5@100 ", "PATCH 1 "}},
        {"unpatched dimmer", {{20, 0}}, {"PATCH 1  0<20@100 "}},
        {"five ending on the last dimmer",
         {{508, 1}, {509, 1}, {510, 1}, {511, 1}, {512, 1}},
         {"PATCH 1  1<508@100  1<509@100  1<510@100  1<511@100  1<512@100 ", ""}},
    };
    for (const Case& k : cases) {
        ShowFileRig rig;
        rig.mem->ChannelCount = 512;
        IdentityPatch(*rig.mem);
        for (const auto& [d, c] : k.moved)
            rig.mem->PatchChannel[d] = c;
        const std::string text = ShowListingText(*rig.mem, rig.services);
        const Lines patch = LinesBetween(text, "! PATCH ", "! GROUPS ");
        // The first line after the heading is dropped below without being compared, and begin() +
        // 1 is valid only if that line exists.
        ASSERT_FALSE(patch.empty()) << k.what;
        EXPECT_EQ(Lines(patch.begin() + 1, patch.end()), k.expected) << k.what;
    }
}

// Levels run to 255 and print as rounded percentages: 128 gives 50, 2 gives 1 (0.78) and 1 gives 0
// (0.39). The CHAN line of a group or cue leaves out levels of 1 and 2, while the difference line
// compares the stored levels. So channel 4 going from 1 to 2 appears as 4@1 in cue 2, and channel
// 5, unchanged at 255, does not.
TEST(ShowListing, LevelsBelowOnePercentAreLeftOutButTheirChangesAreListed)
{
    ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    IdentityPatch(m);
    m.GroupCount = 4;
    m.GroupLevels(1, 3) = 255;
    m.GroupLevels(2, 3) = 128;
    m.GroupLevels(9, 4) = 2; // only a level below one percent
    m.CueCount = 2;
    m.CueNumbers[1] = 1;
    m.CueNumbers[2] = 2;
    // With -1 the cue gets no FOLLOWON line; 0 is a real value and prints one, as the next test
    // shows.
    m.CueFollowOn[1] = m.CueFollowOn[2] = -1;
    m.CueLevels(4, 1) = 1;
    m.CueLevels(5, 1) = 255;
    m.CueLevels(4, 2) = 2;
    m.CueLevels(5, 2) = 255;
    // The running crossfade's start slot is not a cue: cue 1 is compared with darkness.
    m.CueLevels(5, kCrossfadeStartRow) = 255;
    // If this row were taken as cue 0, channel 7 would show up in the first difference as a
    // change, and channel 5, already at 255 there, would drop out of it.
    m.CueLevels(7, kCrossfadeStartRow) = 90;
    const std::string text = ShowListingText(m, rig.services);
    EXPECT_EQ(LinesBetween(text, "! GROUPS ", "! CUES "),
              (Lines{"", "GROUP  3 ", "TEXT ", "CHAN  1@100 2@50", "", "GROUP  4 ", "TEXT ", "", ""}));
    EXPECT_EQ(LinesBetween(text, "CUE 1", "CUE 2"),
              (Lines{"TEXT ", "UP 0", "DOWN 0", "CHAN  5@100", "", "Difference from Cue 0: ", "CHAN  4@0 5@100", ""}));
    EXPECT_EQ(LinesBetween(text, "CUE 2", "! CHASER1 "),
              (Lines{"TEXT ", "UP 0", "DOWN 0", "CHAN  5@100", "", "Difference from Cue 1: ", "CHAN  4@1", ""}));
}

// The eighth level completes its line, so the cue shows two empty lines before the difference
// heading, where a cue with a part-filled line shows one. The up time of 75.25 seconds is split
// into a minute and 15.25 seconds.
TEST(ShowListing, EightLevelsFillALineAndTheCueShowsItsOptionalLines)
{
    ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    IdentityPatch(m);
    m.CueCount = 1;
    m.CueNumbers[1] = 1.5;
    m.CueTexts[1] = "Open";
    m.CueTimes(1, 1) = 75.25;
    m.CueTimes(2, 1) = 3;
    m.CueFollowOn[1] = 0;
    m.CueStrings(1, 1) = "CNL 1 100";
    // This second string is set but gives no line in the expected output, unlike the first, which
    // becomes the $Mci line.
    m.CueStrings(2, 1) = "0";
    for (long c = 1; c <= 8; ++c)
        m.CueLevels(c, 1) = 255;
    const std::string text = ShowListingText(m, rig.services);
    EXPECT_EQ(LinesBetween(text, "CUE 1.5", "Difference from Cue 0: "),
              (Lines{"TEXT Open", "UP 1:15.25", "DOWN 3", "FOLLOWON 0", "$Mci CNL 1 100",
                     "CHAN  1@100 2@100 3@100 4@100 5@100 6@100 7@100 8@100", "", ""}));
}

// Entry numbers in every form the Str form takes: the blank before a number
// that is not negative (zero too), the sign of a negative one, and numbers
// past the channels.
TEST(ChanLinesText, EntriesKeepTheStrFormOfTheirNumber)
{
    std::string out;
    // The second argument is the mark put at the end of a full line. The line closed by end() with
    // a single entry on it gets just CR LF.
    ChanLines lines(out, "<BR>");
    lines.level(0, 255);
    lines.level(-3, 10);
    lines.level(2048, 0);
    lines.entry(2049, "7");
    lines.entry(-2147483648L, "x");
    lines.level(123456789, 0x1AB); // the last two digits of the level
    lines.entry(5, "");
    lines.level(9, 128); // ends the full line with its mark
    lines.level(10, 1);
    lines.end();
    EXPECT_EQ(out, "CHAN  0@HFF-3@H0A 2048@H00 2049@7-2147483648@x 123456789@HAB 5@ 9@H80<BR>\r\n"
                   "CHAN  10@H01\r\n");

    // A row at once gives what its entries give one by one, also after
    // entries already on the line.
    std::int16_t row[2049] = {};
    // The modulo gives 300 the level 44 and 2047 the level 255, but 2048 the level 0, so the last
    // channel of the range has to be skipped. Channels 300 to 306 form an unbroken run; the others
    // stand apart.
    for (long c : {1L, 2L, 7L, 300L, 301L, 302L, 303L, 304L, 305L, 306L, 1000L, 2047L, 2048L})
        row[c] = std::int16_t(c % 256);
    // A negative level counts as none, as in the one-by-one loop below, which takes levels from 1
    // upwards.
    row[5] = -4;
    // With 0 to 9 entries already written, the row starts at each possible place of an eight-entry
    // line, including just after a full line and one entry into the next. The 12 levels of the row
    // then cross at least one line end.
    for (int before = 0; before <= 9; ++before) {
        std::string one, whole;
        ChanLines single(one, "<BR>"), rowAtOnce(whole, "<BR>");
        for (int i = 0; i < before; ++i) {
            single.level(i, 1);
            rowAtOnce.level(i, 1);
        }
        for (long c = 1; c <= 2048; ++c)
            if (row[c] >= 1)
                single.level(c, row[c]);
        rowAtOnce.levels(row, 1, 2048);
        single.end();
        rowAtOnce.end();
        EXPECT_EQ(whole, one) << before;
    }
}

// The load is spots times watts of the listed channels: 2 x 1000 W gives 2 KiloWatt. Channel 7
// would add 4 spots and another 2 kW if it were counted. Lines are taken from the end, so an entry
// for channel 6 or 7 after channel 5 would shift them and fail the test.
TEST(ShowListing, ChannelLinesAndTheLoadTotal)
{
    ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    m.ChannelTexts[5] = "PAR";
    m.ChannelSpotCounts[5] = 2;
    m.ChannelWatts[5] = 1000;
    m.ChannelManufacturers[5] = "Maker";
    m.ChannelTypes[5] = "PAR64";
    m.DimmerType[6] = 5; // a type but no spot: not listed
    m.ChannelSpotCounts[7] = 4; // spots but no text and type 0: not listed
    m.ChannelWatts[7] = 500;
    const Lines lines = CrLfLines(ShowListingText(m, rig.services));
    ASSERT_GE(lines.size(), 3u);
    const std::size_t n = lines.size();
    EXPECT_EQ(lines[n - 3], "CHAN  5  PAR COURB  0  No.  2  Maker PAR64 WATT  1000  BEAM  POS.  FILTER ");
    EXPECT_EQ(lines[n - 2], "");
    EXPECT_EQ(lines[n - 1], "! Total: No. 2  spots for  2  KiloWatt of maximal charge ");
}

// 3930 seconds is 1:05:30, and the out time keeps just its first five characters, "1:05:". The
// texts are searched in the raw output because CrLfLines would leave the tab and the extra CR on
// the split lines. A follow-on of -1 prints nothing, 2 prints F.ON.
TEST(CueList, LinesEndTabCrCrLfAndLongOutTimesAreCut)
{
    ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.CueCount = 2;
    m.CueNumbers[1] = 12;
    m.CueTimes(1, 1) = 5;
    m.CueTimes(2, 1) = 3930; // 1:05:30
    m.CueFollowOn[1] = -1;
    m.CueTexts[1] = "Blue";
    m.CueStrings(2, 1) = "3L2";
    m.CueNumbers[2] = 13;
    m.CueFollowOn[2] = 2;
    m.CueStrings(1, 2) = "WRI";
    const std::string text = CueListText(m, rig.services);
    const std::string cue1 = "CUE: 12" + std::string(7, ' ') + " UP: 5\t\r\r\n DOWN: 1:05:\t\r\r\n\t\t\r\r\n     Blue LINK: 3L2";
    EXPECT_NE(text.find("\r\n\r\n\r\n" + cue1 + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" DOWN: 0   \t\r\r\n F.ON: 2\t\r\r\n      Mci Command:WRI\r\n"), std::string::npos) << text;
    const Lines lines = CrLfLines(text);
    EXPECT_EQ(lines[3], "Total Cues number =   2");
}

// The count is padded even when it is 0, and the text is compared whole, so its closing line ends
// count too.
TEST(CueList, NoCuesEndsAfterTheHeaderWithTwoEmptyLines)
{
    ShowFileRig rig;
    rig.services.edition.BrandTitle = "Halden OrvalumeDMX";
    rig.mem->ShowFileName = "Untitled";
    EXPECT_EQ(CueListText(*rig.mem, rig.services),
              "Generated by Halden OrvalumeDMX Version 9.79\r\n\r\n"
              "SHOW: Untitled Created on 12-13-2026 at 10:05:09\r\n"
              "Total Cues number =   0\r\n\r\n\r\n");
}

// The file is read back under the exact name given. A missing folder is not created: the print
// function reports false.
TEST(ShowListing, ThePathKeepsItsCaseAndAFolderThatIsMissingWritesNothing)
{
    test::TempFolder dir;
    ShowFileRig rig;
    ASSERT_TRUE(PrintShowListing(*rig.mem, rig.services, dir.file("Backup.asc")));
    EXPECT_FALSE(dir.read("Backup.asc").empty());
    EXPECT_FALSE(PrintCueList(*rig.mem, rig.services, dir.file("missing/backup.asc")));
}

} // namespace
} // namespace stagora
