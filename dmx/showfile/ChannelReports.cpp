/*
 * Turns the show memory's cue and group levels into listings in the grid window, and into the text
 * of a file. ShowChannelInCues and ShowChannelUsage share keepTwoRows, CueRow and GroupRow, so
 * both print the same three columns, cues before groups. The grid is reused between reports: each
 * one first cuts the old rows down, adds its own and ends with changed(). ChannelUsageText reads
 * the show memory and not the grid, so the file does not depend on what the window shows.
 */
#include "dmx/showfile/ChannelReports.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/engine/WindowUnits.h"
#include "dmx/fixtures/PatchGrid.h"
#include "dmx/showfile/ReportText.h"
#include "dmx/showfile/ReversePatch.h"

namespace stagora {

namespace {

constexpr char kTab = '\t';

std::string CueRow(const ShowMemory& mem, int i, long level)
{
    // The number's text is cut to 13 characters. The level itself is the index into LevelLabels,
    // so it has to lie within that table.
    return StrForm(mem.CueNumbers[i]).substr(0, 13) + kTab + mem.CueTexts[i] + kTab + mem.LevelLabels[level];
}

std::string GroupRow(const ShowMemory& mem, int g, long level)
{
    return mem.Messages[74] + " " + StrForm(g) + kTab + mem.GroupTexts[g] + kTab + mem.LevelLabels[level];
}

bool ChannelUsed(const ShowMemory& mem, long c)
{
    // One level of 1 or more in a cue or a group is enough; the search stops at the first. Cues,
    // groups and channels all count from 1.
    for (int i = 1; i <= mem.CueCount; ++i)
        if (mem.CueLevels(c, i) >= 1)
            return true;
    for (int g = 1; g <= mem.GroupCount; ++g)
        if (mem.GroupLevels(c, g) >= 1)
            return true;
    return false;
}

} // namespace

std::string ChannelUsageText(const ShowMemory& mem)
{
    PrintWriter w;
    for (long c = 1; c <= mem.ChannelCount; ++c) {
        if (!ChannelUsed(mem, c))
            continue;
        w.text(mem.Messages[62] + " ").number(double(c)).line(" " + mem.ChannelTexts[c] + "  " + mem.Messages[216]);
        for (int i = 1; i <= mem.CueCount; ++i)
            if (const long level = mem.CueLevels(c, i); level > 0)
                w.text(mem.Messages[73]).number(mem.CueNumbers[i]).text(":" + mem.LevelLabels[level] + "   ");
        // Ends the cue line even when no cue uses the channel, so a channel found only in groups
        // still takes three lines, the second one empty.
        w.endLine();
        for (int g = 1; g <= mem.GroupCount; ++g)
            if (const long level = mem.GroupLevels(c, g); level > 0)
                w.text("Gr.").number(g).text(":" + mem.LevelLabels[level] + "   ");
        w.endLine();
    }
    return w.str();
}

ChannelReports::ChannelReports(ShowMemory& mem, Prompts& prompts, infor10& grid)
    : mem_(mem), prompts_(prompts), grid_(grid)
{
}

std::string ChannelReports::UsageFilePath() const
{
    // Without a dialog folder the file goes to the program's own folder.
    return JoinPath(mem_.DialogFolder.empty() ? mem_.AppFolder : mem_.DialogFolder, "channels.txt");
}

void ChannelReports::keepTwoRows()
{
    TextGrid& g = grid_.Grid1;
    g.fixedRows = 0;
    g.fixedCols = 1;
    // Row 2 is taken out again and again because the rows below it move up: with 5 rows it goes
    // three times, and rows 0 and 1 stay.
    while (g.rows.size() > 2)
        g.RemoveItem(2);
    grid_.Caption = mem_.Messages[214];
}

void ChannelReports::OpenUsageReport()
{
    grid_.setView(kChannelUsage);
    grid_.Caption = mem_.Messages[214];
    grid_.Command3[0] = {mem_.Messages[215], true};
    grid_.Command3[1] = {"All channels", true};
    grid_.Grid1.AddItem("Cue No. \tText \tLevel% ");
    grid_.show();
}

void ChannelReports::ShowChannelInCues()
{
    grid_.show();
    keepTwoRows();
    TextGrid& g = grid_.Grid1;
    // A cancelled box is treated like an empty answer.
    const std::string answer = prompts_.inputBox(mem_.Messages[215], "").value_or("");
    const double n = LeadingNumber(answer);
    // A fraction just below ChannelCount + 1 would round past the last channel.
    const long c = n > 0 && n < double(mem_.ChannelCount) + 1 ? long(RoundHalfEven(n)) : 0;
    // With 512 channels, 512.7 passes the test above but rounds to 513 and is refused here; 0.4
    // rounds to 0 and is refused too. Testing n first also keeps a huge number away from the
    // conversion to long.
    if (c >= 1 && c <= mem_.ChannelCount) {
        g.setCols(3);
        g.visible = true;
        grid_.Label1 = {mem_.Messages[62] + " " + StrForm(n) + "\xAB " + mem_.ChannelTexts[c] + " \xBB" +
                            mem_.Messages[216],
                        true};
        g.colWidths = {1000, 4600, 1000};
        g.AddItem("Cue No. \tText \tLevel% ", 0);
        g.fixedRows = 1;
        g.fixedCols = 1;
        for (int i = 1; i <= mem_.CueCount; ++i)
            if (const long level = mem_.CueLevels(c, i); level > 0)
                g.AddItem(CueRow(mem_, i, level));
        g.AddItem(" ");
        for (int k = 1; k <= mem_.GroupCount; ++k)
            if (const long level = mem_.GroupLevels(c, k); level > 0)
                g.AddItem(GroupRow(mem_, k, level));
    } else {
        ShowWarning(prompts_, mem_.Messages[55]);
    }
    // After a listing this removes the first kept row, which the heading had pushed down to row 1;
    // after a refused answer it removes the second kept row.
    g.RemoveItem(1);
    grid_.changed();
}

void ChannelReports::ShowChannelUsage()
{
    grid_.show();
    keepTwoRows();
    TextGrid& g = grid_.Grid1;
    g.setCols(3);
    g.visible = true;
    // This report has no heading row in the grid: the label stands in for it, with runs of blanks
    // that place the words above the columns.
    grid_.Label1 = {"Cue No." + std::string(13, ' ') + "Text" + std::string(79, ' ') + "Level%", true};
    g.colWidths = {1000, 4600, 1000};
    for (long c = 1; c <= mem_.ChannelCount; ++c) {
        if (!ChannelUsed(mem_, c))
            continue;
        g.AddItem(" ");
        g.AddItem("Channel " + StrForm(double(c)) + kTab + mem_.ChannelTexts[c]);
        g.AddItem(" ");
        for (int i = 1; i <= mem_.CueCount; ++i)
            if (const long level = mem_.CueLevels(c, i); level > 0)
                g.AddItem(CueRow(mem_, i, level));
        for (int k = 1; k <= mem_.GroupCount; ++k)
            if (const long level = mem_.GroupLevels(c, k); level > 0)
                g.AddItem(GroupRow(mem_, k, level));
    }
    // A file that cannot be written loses its lines; the grid keeps the report.
    WriteFileAtomically(UsageFilePath(), ChannelUsageText(mem_));
    grid_.changed();
}

void ChannelReports::ShowPatchByChannels()
{
    grid_.setView(kPatchByChannels);
    BuildReversePatch(mem_);
    grid_.Caption = "View Patch By Channels";
    TextGrid& g = grid_.Grid1;
    g.fixedRows = 0;
    g.fixedCols = 1;
    // One old row stays until the end. The heading goes in above it at row 0 and the channels
    // below it, and RemoveItem(1) then drops it, which leaves the heading and one row per channel.
    while (g.rows.size() > 1)
        g.RemoveItem(1);
    g.setCols(4);
    g.visible = true;
    grid_.Label1.visible = false;
    g.colWidths[0] = 1300;
    g.colWidths[1] = 2500;
    g.colWidths[2] = 2500;
    grid_.Command3[0].visible = false;
    grid_.Command3[1] = {"Refresh", true};
    g.AddItem("Channel No. \tText\tDimmer\t", 0);
    g.fixedRows = 1;
    g.fixedCols = 1;
    for (long c = 1; c <= mem_.ChannelCount; ++c)
        g.AddItem("Channel No. " + StrForm(double(c)) + kTab + mem_.ChannelTexts[c] + kTab +
                  mem_.ChannelDimmerLists[c]);
    g.RemoveItem(1);
    grid_.changed();
}

} // namespace stagora
