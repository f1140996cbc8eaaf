/*
 * Turns the show in memory into two printable texts, the complete listing and the cue list, and
 * writes either to a file. The complete listing passes one PrintWriter through the patch, group,
 * cue, chaser and channel steps, so the order of those calls is the order on paper. The show
 * memory is only read. Each text is built whole before the write starts, and the result of that
 * write is what the caller gets back.
 */
#include "dmx/showfile/ShowListings.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ReportText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace stagora {

namespace {

CivilDateTime Now(const ShowFileServices& services)
{
    // Without a clock the listing is still made, with an empty date and time in its heading.
    return services.clock ? services.clock->now() : CivilDateTime{};
}

// Channels whose level shows as at least 1 percent (3 and up), with their percent.
void PercentLines(std::string& out, const ShowMemory& mem, const auto& levelOf)
{
    ChanLines lines(out);
    for (long c = 1; c <= mem.ChannelCount; ++c) {
        const long level = levelOf(c);
        // The percent is rounded down for this test: level 2 gives 0.78 and is left out, level 3
        // gives 1.17 and is listed.
        if (std::floor(double(level) / 2.55) > 0)
            lines.entry(c, std::to_string(LevelPercent(level)));
    }
    lines.end();
}

void Groups(PrintWriter& w, const ShowMemory& mem)
{
    w.line("! GROUPS ");
    for (int g = 1; g <= mem.GroupCount; ++g) {
        // A group without a level gets no block, so the printed group numbers can have gaps.
        if (!GroupHasLevel(mem, g))
            continue;
        w.line("");
        w.text("GROUP ").number(g).endLine();
        w.line("TEXT " + mem.GroupTexts[g]);
        std::string levels;
        PercentLines(levels, mem, [&](long c) { return long(mem.GroupLevels(c, g)); });
        w.text(levels);
    }
}

void Cues(PrintWriter& w, const ShowMemory& mem)
{
    w.line("").line("! CUES ").line("");
    for (int i = 1; i <= mem.CueCount; ++i) {
        w.line("");
        CueHeadLines(w, mem, i);
        // CueStrings holds the Mci command in row 1, the link in row 2 and the recording time in
        // row 3; an empty one prints no line.
        if (!mem.CueStrings(1, i).empty())
            w.line("$Mci " + mem.CueStrings(1, i));
        if (!mem.CueStrings(3, i).empty())
            w.line("$RecordedAt " + mem.CueStrings(3, i));
        std::string levels;
        PercentLines(levels, mem, [&](long c) { return long(mem.CueLevels(c, i)); });
        w.text(levels).line("");
        w.line("Difference from Cue" + StrForm(mem.CueNumbers[i - 1]) + ": ");
        // The first cue is compared with darkness: slot 0 is the running
        // crossfade's start, not a cue.
        const auto before = [&](long c) { return i == 1 ? 0L : long(mem.CueLevels(c, i - 1)); };
        std::string differences;
        ChanLines lines(differences);
        // Raw levels are compared here, without the 1 percent threshold of PercentLines. A channel
        // falling from 200 to 0 is therefore missing from the levels above but listed here, and a
        // step too small to change the percent is listed too.
        for (long c = 1; c <= mem.ChannelCount; ++c)
            if (mem.CueLevels(c, i) != before(c))
                lines.entry(c, std::to_string(LevelPercent(mem.CueLevels(c, i))));
        lines.end();
        w.text(differences);
    }
}

void Chasers(PrintWriter& w, const ShowMemory& mem)
{
    w.line("");
    // Every chaser gets its block, also one whose texts are empty.
    for (int k = 1; k <= kMaxChasers; ++k) {
        const std::string n = std::to_string(k);
        w.line("! CHASER" + n + " ").line("");
        w.line("$Chaser" + n + "FromCue " + mem.ChaserFromCue[k]);
        w.line("$Chaser" + n + "Interval " + mem.ChaserInterval[k]);
        w.line("");
    }
}

void Channels(PrintWriter& w, const ShowMemory& mem)
{
    w.line("! CHANNELS (MANUFACTURER SPECIFIC) ").line("");
    long long spots = 0;
    float power = 0; // summed in single precision, as the listing always was
    for (long c = 1; c <= mem.ChannelCount; ++c) {
        const long n = mem.ChannelSpotCounts[c];
        // A channel needs at least one spot, and either a text or a dimmer type other than 0. The
        // totals below count just the channels that pass this test.
        if ((mem.ChannelTexts[c].empty() && mem.DimmerType[c] == 0) || n < 1)
            continue;
        w.text("CHAN ").number(double(c)).text(" " + mem.ChannelTexts[c] + " COURB ").number(double(mem.DimmerType[c]));
        w.text(" No. ").number(double(n)).text(" " + mem.ChannelManufacturers[c] + " " + mem.ChannelTypes[c]);
        w.text(" WATT ").number(double(mem.ChannelWatts[c])).text(" BEAM " + mem.ChannelBeams[c]);
        w.text(" POS. " + mem.ChannelPositions[c] + " FILTER " + mem.ChannelFilters[c]).endLine();
        spots += n;
        // The sum is kept in hundreds of watts and divided by 10 at the end: 4 spots of 1000 W add
        // 40, which prints as 4 kW.
        power += float(double(mem.ChannelWatts[c]) / 100.0 * double(n));
    }
    w.line("");
    w.text("! Total: No.").number(double(spots)).text(" spots for ").number(SingleValue(power / 10.0f));
    w.line(" KiloWatt of maximal charge ");
}

bool WriteReport(const std::string& path, const std::string& text) { return WriteFileAtomically(path, text); }

} // namespace

std::string ShowListingText(const ShowMemory& mem, const ShowFileServices& services)
{
    PrintWriter w;
    const std::string maker = BannerMakerLine(services.edition.BrandTitle, std::string(15, ' ') + "*!");
    for (const std::string& line : BannerLines({maker}, mem.SoftwareVersion, Now(services)))
        w.line(line);
    w.line("").line("MANUFACTURER TESSALINE ").line("CONSOLE " + services.edition.BrandProductName + "  ");
    w.line("IDENT 3:0 ").line("");
    w.text("$$SHOWTEXT").zone().line(TrimBlanks(mem.ShowFileName));
    w.text("$$CUES ").zone().number(mem.CueCount).zone().line("! Total Cues number ");
    // This total includes groups without levels, so it can exceed the number of GROUP blocks that
    // follow.
    w.text("$$GROUPS").zone().number(mem.GroupCount).zone().line("! Total Groups number ");
    w.line("").line("! PATCH ").line("");
    PatchEntryLines(w, mem);
    Groups(w, mem);
    Cues(w, mem);
    Chasers(w, mem);
    Channels(w, mem);
    return w.str();
}

std::string CueListText(const ShowMemory& mem, const ShowFileServices& services)
{
    PrintWriter w;
    w.line("Generated by " + services.edition.BrandTitle + " Version " + VersionText(mem.SoftwareVersion));
    w.line("");
    w.line("SHOW: " + TrimBlanks(mem.ShowFileName) + " Created on " + BannerMoment(Now(services)));
    w.line("Total Cues number =  " + StrForm(mem.CueCount));
    w.line("");
    for (int i = 1; i <= mem.CueCount; ++i) {
        // Ends the line the previous cue left open for its link and Mci command; the call after
        // the loop does this for the last cue.
        w.endLine();
        w.text("CUE:" + StrForm(mem.CueNumbers[i])).zone();
        w.text(" UP: " + FormatCueTime(mem.CueTimes(1, i)) + "\t\r").endLine();
        // Padded with blanks, then cut to five characters, so a short time such as "3.5" still
        // fills the column.
        w.text(" DOWN: " + (FormatCueTime(mem.CueTimes(2, i)) + "   ").substr(0, 5) + "\t\r").endLine();
        // A follow-on of 0 is a real time and is printed; below 0 there is none, and a blank line
        // keeps the cue's height the same.
        if (mem.CueFollowOn[i] > -1)
            w.text(" F.ON: " + FormatCueTime(mem.CueFollowOn[i]) + "\t\r").endLine();
        else
            w.text("\t\t\r").endLine();
        w.text("     " + mem.CueTexts[i]);
        // The link is printed as written, but only when it begins with a number above 0.
        if (LeadingNumber(mem.CueStrings(2, i)) > 0)
            w.text(" LINK: " + mem.CueStrings(2, i));
        if (!mem.CueStrings(1, i).empty())
            w.text(" Mci Command:" + mem.CueStrings(1, i));
    }
    w.endLine();
    return w.str();
}

bool PrintShowListing(const ShowMemory& mem, const ShowFileServices& services, const std::string& path)
{
    return WriteReport(path, ShowListingText(mem, services));
}

bool PrintCueList(const ShowMemory& mem, const ShowFileServices& services, const std::string& path)
{
    return WriteReport(path, CueListText(mem, services));
}

} // namespace stagora
