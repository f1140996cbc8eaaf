// Where channels are used, and the patch by channels, in the grid window.

#include "files/SampleShow.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/PatchGrid.h"
#include "dmx/fixtures/ChannelReports.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace stagora {
namespace {

using Row = std::vector<std::string>;

// Wires ChannelReports to the grid window. A click on one of the grid's Command3 buttons goes out
// through a hook to the reports object, which reads mem and fills Grid1, and for the usage report
// also writes channels.txt. The member order matters: mem refers into rig, and grid and reports
// are built from both.
struct Reports {
    test::TempFolder dir;
    test::ShowFileRig rig;
    ShowMemory& mem = *rig.mem;
    infor10 grid{mem, rig.prompts};
    ChannelReports reports{mem, rig.prompts, grid};
    int shown = 0;
    Reports()
    {
        // Also the highest channel the question accepts, which the cases around 2048 rely on.
        mem.ChannelCount = 2048;
        // Both folders are the same, so channels.txt is found here whichever of them the report
        // uses.
        mem.AppFolder = mem.DialogFolder = dir.folder();
        mem.GroupCount = 48;
        BuildLevelLabels(mem);
        grid.onShow = [this] { ++shown; };
        grid.ShowChannelInCues = [this] { reports.ShowChannelInCues(); };
        grid.ShowChannelUsage = [this] { reports.ShowChannelUsage(); };
        grid.ShowPatchByChannels = [this] { reports.ShowPatchByChannels(); };
    }
    // Here i is the cue's index and number the cue number shown to the user. The count only grows,
    // so cues can be set in any order.
    void cue(int i, double number, const std::string& text)
    {
        mem.CueCount = std::max(mem.CueCount, i);
        mem.CueNumbers[i] = number;
        mem.CueTexts[i] = text;
    }
    std::string file() { return dir.read("channels.txt"); }
};

TEST(ChannelUsage, WritesThreeLinesPerUsedChannelAndFillsTheGrid)
{
    Reports r;
    r.mem.ChannelTexts[7] = "PAR";
    r.cue(1, 1.5, "Open");
    r.cue(2, 2, "Close");
    r.mem.CueLevels(7, 1) = 255;
    // Level 1 of 255 is 0.4 percent and prints as 0, yet the cue is listed because the test is on
    // the level, not on the printed percent.
    r.mem.CueLevels(7, 2) = 1; // listed: above zero
    r.mem.GroupLevels(7, 3) = 255;
    r.mem.GroupLevels(7, 12) = 128;
    r.mem.GroupLevels(9, 4) = 2; // a channel used by a group only
    r.reports.OpenUsageReport();
    // The button's meaning depends on the mode, so the usage report has to be opened first.
    r.grid.Command3Click(1); // "All channels" in the usage mode
    // Three lines a channel: heading, cues, groups. Channel 9 is in no cue, so its second line is
    // empty but still written. 128 of 255 prints as 50 and 2 of 255, 0.8 percent, as 1.
    EXPECT_EQ(r.file(), "Message 62  7  PAR  Message 216\r\n"
                        "Message 73 1.5 :FL   Message 73 2 :0   \r\n"
                        "Gr. 3 :FL   Gr. 12 :50   \r\n"
                        "Message 62  9    Message 216\r\n"
                        "\r\n"
                        "Gr. 4 :1   \r\n");
    const TextGrid& g = r.grid.Grid1;
    ASSERT_EQ(g.rows.size(), 13u);
    EXPECT_EQ(g.rows[3], (Row{"Channel  7", "PAR", ""}));
    EXPECT_EQ(g.rows[5], (Row{" 1.5", "Open", "FL"}));
    EXPECT_EQ(g.rows[6], (Row{" 2", "Close", "0"}));
    EXPECT_EQ(g.rows[7], (Row{"Message 74  3", "", "FL"}));
    EXPECT_EQ(g.rows[8], (Row{"Message 74  12", "", "50"}));
    EXPECT_EQ(g.colWidths, (std::vector<long>{1000, 4600, 1000}));
    EXPECT_TRUE(g.visible);
}

TEST(ChannelUsage, NothingUsedGivesAnEmptyFile)
{
    Reports r;
    // The old content must go even when there is nothing to report, or a stale report would pass
    // for a new one.
    r.dir.write("channels.txt", "old report");
    r.reports.ShowChannelUsage();
    EXPECT_EQ(r.file(), "");
    EXPECT_EQ(r.grid.Grid1.rows.size(), 2u);
}

TEST(ChannelInCues, TheAnswerIsReadAsALeadingNumberAndRounded)
{
    struct Case {
        std::optional<std::string> answer;
        long channel; // 0: refused with message 55
    } cases[] = {
        {"12abc", 12}, {"4.5", 4}, {"5.5", 6}, {"2048", 2048}, {"2048.6", 0}, {"0", 0}, {"-3", 0},
        {"abc", 0},    {"", 0},
    };
    for (const Case& k : cases) {
        Reports r;
        r.cue(1, 1, "One");
        r.mem.CueLevels(k.channel, 1) = 200;
        r.rig.prompts.inputs = {k.answer};
        r.grid.Command3Click(0);
        const TextGrid& g = r.grid.Grid1;
        const std::string what = k.answer.value_or("(cancelled)");
        EXPECT_EQ(r.rig.prompts.log.front().text, "Message 215") << what;
        if (k.channel == 0) {
            ASSERT_EQ(r.rig.prompts.log.size(), 2u) << what;
            EXPECT_EQ(r.rig.prompts.log[1].text, "Message 55") << what;
            EXPECT_EQ(g.rows.size(), 1u) << what;
            continue;
        }
        ASSERT_EQ(g.rows.size(), 4u) << what;
        EXPECT_EQ(g.rows[0], (Row{"Cue No. ", "Text ", "Level% "})) << what;
        // 200 of 255 is 78.4 percent, shown as 78.
        EXPECT_EQ(g.rows[2], (Row{" 1", "One", "78"})) << what;
        EXPECT_EQ(g.rows[3], (Row{" ", "", ""})) << what;
        // The heading repeats the number as it was typed, so 4.5 stays 4.5 although channel 4 is
        // listed.
        EXPECT_EQ(r.grid.Label1.caption, "Message 62 " + StrForm(LeadingNumber(*k.answer)) + "\xAB  \xBBMessage 216")
            << what;
    }
}

TEST(ChannelInCues, ListsCuesThenGroupsAndCutsLongCueNumbers)
{
    Reports r;
    r.cue(1, 1.23456789012345, "Long");
    // Channel 5 has no level in this cue, so it gets no row.
    r.cue(2, 3, "Unused");
    r.mem.CueLevels(5, 1) = 254;
    r.mem.GroupLevels(5, 2) = 3;
    r.mem.ChannelTexts[5] = "Spot";
    r.rig.prompts.inputs = {"5"};
    r.reports.ShowChannelInCues();
    const TextGrid& g = r.grid.Grid1;
    ASSERT_EQ(g.rows.size(), 5u);
    // The cue number is cut to 13 characters, counting the leading space. Level 254 is 99.6
    // percent and already shows as FL.
    EXPECT_EQ(g.rows[2], (Row{" 1.2345678901", "Long", "FL"}));
    // An empty row separates the cues from the groups.
    EXPECT_EQ(g.rows[3], (Row{" ", "", ""}));
    EXPECT_EQ(g.rows[4], (Row{"Message 74  2", "", "1"}));
    EXPECT_EQ(g.fixedRows, 1);
    EXPECT_EQ(r.grid.Caption, "Message 214");
    EXPECT_EQ(r.grid.Label1.caption, "Message 62  5\xAB Spot \xBBMessage 216");
}

TEST(PatchByChannels, ListsEveryChannelsDimmers)
{
    Reports r;
    r.mem.ChannelCount = 512;
    // Starts from a one-to-one patch, so every channel has its own dimmer until the lines below
    // move some.
    for (long d = 1; d <= kMaxChannels; ++d)
        r.mem.PatchChannel[d] = d;
    r.mem.PatchChannel[300] = 5;
    r.mem.PatchChannel[301] = 5;
    r.mem.PatchChannel[9] = 0;    // channel 9 keeps its old dimmer in the unpatch map
    r.mem.UnpatchMap[9] = 9;
    r.mem.PatchChannel[700] = 3;  // beyond the channels in use
    r.mem.ChannelTexts[5] = "Wash";
    r.mem.GridMode = 100;
    r.reports.ShowPatchByChannels();
    const TextGrid& g = r.grid.Grid1;
    // A heading row and one row for each of the 512 channels. Dimmer 700 lies beyond that count,
    // so it is missing from channel 3's row although it is patched there.
    ASSERT_EQ(g.rows.size(), 513u);
    EXPECT_EQ(g.rows[0], (Row{"Channel No. ", "Text", "Dimmer", ""}));
    EXPECT_EQ(g.rows[1], (Row{"Channel No.  1", "", " 1,", ""}));
    EXPECT_EQ(g.rows[3], (Row{"Channel No.  3", "", " 3,", ""}));
    // Dimmers are listed in rising order, each followed by a comma, the last one too.
    EXPECT_EQ(g.rows[5], (Row{"Channel No.  5", "Wash", " 5, 300, 301,", ""}));
    EXPECT_EQ(g.rows[9], (Row{"Channel No.  9", "", "", ""}));
    // The map ends up with the last dimmer found for a channel, 301 here; a channel without
    // dimmers keeps its earlier entry, as channel 9 does.
    EXPECT_EQ(r.mem.UnpatchMap[5], 301);
    EXPECT_EQ(r.mem.UnpatchMap[9], 9);
    // Leaves the usage mode set above, so the second button now refreshes this view instead of
    // listing all channels.
    EXPECT_EQ(r.mem.GridMode, 0);
    EXPECT_EQ(r.grid.Caption, "View Patch By Channels");
    EXPECT_FALSE(r.grid.Command3[0].visible);
    EXPECT_EQ(r.grid.Command3[1].caption, "Refresh");
    EXPECT_FALSE(r.grid.Label1.visible);
    EXPECT_EQ(g.colWidths[0], 1300);

    // "Refresh" in this view rebuilds it from the patch as it is now.
    r.mem.PatchChannel[2] = 5;
    r.grid.Command3Click(1);
    // Dimmer 2 comes first because the order follows the dimmer numbers, not the time of patching.
    EXPECT_EQ(r.grid.Grid1.rows[5][2], " 2, 5, 300, 301,");
    EXPECT_EQ(r.grid.Grid1.rows.size(), 513u);
}

TEST(ChannelUsage, TheMenuItemOpensTheGridInItsUsageMode)
{
    Reports r;
    r.reports.OpenUsageReport();
    EXPECT_EQ(r.mem.GridMode, 100);
    EXPECT_EQ(r.shown, 1);
    EXPECT_EQ(r.grid.Command3[0].caption, "Message 215");
    EXPECT_EQ(r.grid.Command3[1].caption, "All channels");
    // The report's three columns from the start: the first row whole.
    EXPECT_EQ(r.grid.Grid1.rows.back(), (Row{"Cue No. ", "Text ", "Level% "}));
    EXPECT_EQ(r.grid.Grid1.colWidths, (std::vector<long>{1000, 4600, 1000}));
    // The heading bar names the columns at once, before any listing.
    EXPECT_TRUE(r.grid.Label1.visible);
    // The spaces place Text at character 20 and Level% at character 103, counted from 0.
    EXPECT_EQ(r.grid.Label1.caption,
              "Cue No." + std::string(13, ' ') + "Text" + std::string(79, ' ') + "Level%");
}

} // namespace
} // namespace stagora
