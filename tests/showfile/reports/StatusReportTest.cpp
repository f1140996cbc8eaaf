// The HTML status page.

#include "ReportFiles.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/StatusReport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace stagora {
namespace {

using test::CrLfLines;
using Lines = std::vector<std::string>;

// Index in ExternalMap at which the output levels begin; slot 1 lies at 4096 itself.
constexpr long kOutputBlock = 4096;

// A show at cue 1 of 3 with fixed names and times, so that the page is the same on each run. The
// page is built anew on each call of text(), so a test may change mem or names first and then ask
// for lines.
struct Page {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    StatusReportNames names{"Orvalume", "OVL", "Halden OrvalumeDMX", "13/12/2026 10:05:09", "1 Open", "2 Close"};
    Page()
    {
        mem->ShowFileName = "/shows/demo.asc";
        mem->StartTime = "13/12/2026 09:00:00";
        mem->CueCount = 3;
        mem->CurrentCue = 1;
    }
    // Slots count from 1, hence the -1: slot 2048 lands at index 6143.
    void output(long slot, int level) { mem->ExternalMap[kOutputBlock + slot - 1] = Byte(level); }
    std::string text() const { return StatusReportText(*mem, names); }
    Lines lines() const { return CrLfLines(text()); }
    // The lines from the first "<BR>" pair after the cue lines to the first setting.
    Lines outputPart() const
    {
        const Lines all = lines();
        // The start line contains the default active memory name, so a test that changes that name
        // gets nothing from here. If the line is missing, find gives end(), the comparison below
        // fails and an empty list comes back instead of a range starting past the end.
        const auto from = std::find(all.begin(), all.end(), "Active Memory:     " + std::string(9, ' ') + "1 Open<BR>");
        const auto to = std::find_if(all.begin(), all.end(),
                                     [](const std::string& l) { return l.rfind("Include Groups", 0) == 0; });
        return from < to ? Lines(from + 1, to) : Lines{};
    }
};

TEST(StatusReport, SampleStateMatchesTheGoldenPage)
{
    Page p;
    p.mem->MapExternalMemory = 1;
    p.mem->RecentFiles[1] = "/shows/old.asc";
    p.mem->SiteLocation = "45.1, 7.6, Torino";
    p.output(1, 255);
    p.output(12, 128);
    const std::string page = p.text();
    EXPECT_EQ(page, test::Golden("status.htm", page));
}

// With nine slots lit the ninth's line, with its own break, takes the place of one bare break.
// With eight the full line carries its break and the bare ones stay as many as with none lit. 64
// of 255 prints as 25.
TEST(StatusReport, OutputLinesHoldEightEntriesEndingInABreak)
{
    const int levels[] = {255, 255, 128, 128, 64, 64, 255, 255, 255};
    struct Case {
        int lit;
        Lines expected;
    } cases[] = {
        {0, {"Next Memory:     " + std::string(11, ' ') + "2 Close<BR>", "<BR>", "<BR>", "<BR>", "<BR>", "<BR>", "<BR>"}},
        {8,
         {"Next Memory:     " + std::string(11, ' ') + "2 Close<BR>", "<BR>", "<BR>",
          "CHAN  1@100 2@100 3@50 4@50 5@25 6@25 7@100 8@100<BR>", "<BR>", "<BR>", "<BR>", "<BR>"}},
        {9,
         {"Next Memory:     " + std::string(11, ' ') + "2 Close<BR>", "<BR>", "<BR>",
          "CHAN  1@100 2@100 3@50 4@50 5@25 6@25 7@100 8@100<BR>", "CHAN  9@100<BR>", "<BR>", "<BR>", "<BR>"}},
    };
    for (const Case& k : cases) {
        Page p;
        for (int s = 1; s <= k.lit; ++s)
            p.output(s, levels[s - 1]);
        EXPECT_EQ(p.outputPart(), k.expected) << k.lit;
    }
}

TEST(StatusReport, SlotsAboveTheChannelsInUseAndLowLevelsAreListed)
{
    Page p;
    p.mem->ChannelCount = 512;
    // CueCount is 3 in Page, so nothing follows this cue and its line shrinks to a bare break.
    p.mem->CurrentCue = 3; // the last cue is on stage: no next memory
    p.mem->MapExternalMemory = 1;
    // The higher slot is set first, yet the page lists by slot number. Level 1 rounds to 0 percent
    // and is still listed, unlike in the CHAN lines of the show listing.
    p.output(2048, 1);
    p.output(700, 2);
    EXPECT_EQ(p.outputPart(), (Lines{"<BR>", "<BR>", "DMX Output Values:<BR>", "<BR>", "CHAN  700@1 2048@0<BR>", "<BR>",
                                     "<BR>", "<BR>"}));
}

TEST(StatusReport, SettingsArePaddedToTheNextPrintZone)
{
    Page p;
    const Lines lines = p.lines();
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    // 34 characters, 8 blanks to column 43, the value printed.
    EXPECT_TRUE(has("MASTER/SLAVE ModeE (0=M 1=S):     " + std::string(8, ' ') + " 0 <BR>"));
    // Zones are 14 wide: this label has 13 characters and gets one blank. The empty recent file
    // below is padded from 18 to 28 characters, then closed by its break.
    EXPECT_TRUE(has("OVL Version: " + std::string(1, ' ') + " 979 "));
    // A label that ends on a zone boundary is followed at once.
    EXPECT_TRUE(has("Started at:   13/12/2026 09:00:00<BR>"));
    EXPECT_TRUE(has("Recent file1:     " + std::string(10, ' ') + "<BR>"));
    EXPECT_EQ(lines.front(), "<HTML>");
    // CrLfLines drops text after the last CR LF, so this also proves that the closing tags end in
    // one.
    EXPECT_EQ(lines.back(), "</BODY></HTML>");
}

// Both a value from the show memory and one passed in through the names are escaped. The last
// check holds for the whole page, which itself contains no lower-case <b> tag.
TEST(StatusReport, TextsOfTheShowAreEscaped)
{
    Page p;
    p.mem->ShowFileName = "/shows/a&b<c>\"d\".asc";
    p.names.activeMemory = "1 <b>Open</b>";
    const std::string text = p.text();
    EXPECT_NE(text.find("/shows/a&amp;b&lt;c&gt;&quot;d&quot;.asc<BR>"), std::string::npos);
    EXPECT_NE(text.find("1 &lt;b&gt;Open&lt;/b&gt;<BR>"), std::string::npos);
    EXPECT_EQ(text.find("<b>"), std::string::npos);
}

// The folder comes from AppFolder, and the page is passed in as finished text, so the file must
// equal it byte for byte.
TEST(StatusReport, IsWrittenIntoTheProgramFolder)
{
    test::TempFolder dir;
    Page p;
    p.mem->AppFolder = dir.folder();
    ASSERT_TRUE(WriteStatusReportFile(*p.mem, p.text()));
    EXPECT_EQ(dir.read("OVLStatus.HTM"), p.text());
}

} // namespace
} // namespace stagora
