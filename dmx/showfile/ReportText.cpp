/*
 * Builds the text pieces of a written show: patch lines, cue heads, CHAN level lines, the banner
 * and the load totals. PrintWriter appends to one string and tracks the current column, which
 * zone() needs for its padding. ChanLines lays out channel entries eight to a line; entryHead and
 * endEntry share count_, so each head must be followed by one endEntry before the next head. The
 * free functions read ShowMemory without changing it.
 */
#include "dmx/showfile/ReportText.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ShowFileFormat.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace stagora {

PrintWriter& PrintWriter::text(std::string_view s)
{
    out_ += s;
    const std::size_t eol = s.rfind('\n');
    // The column restarts after the last newline in s: "ab\r\ncd" has size 6 and its newline at 3,
    // so the column becomes 2. Without a newline it grows by the whole length.
    column_ = eol == std::string_view::npos ? column_ + s.size() : s.size() - eol - 1;
    return *this;
}

PrintWriter& PrintWriter::number(double v) { return text(StrForm(v) + " "); }

PrintWriter& PrintWriter::zone()
{
    const std::size_t rest = column_ % kZone;
    if (rest != 0)
        text(std::string(kZone - rest, ' '));
    return *this;
}

PrintWriter& PrintWriter::endLine() { return text("\r\n"); }

namespace {

// " 12@" for every channel, built once: show file cue lines hold millions of them.
struct EntryPrefix {
    // Eight bytes whatever the number's length, so entryHead can copy a fixed size; size says how
    // many of them count. The longest prefix must fit here, as the builder copies it without a
    // check.
    char text[8];
    std::size_t size;
};

const std::array<EntryPrefix, kMaxChannels + 2>& EntryPrefixes()
{
    static const auto prefixes = [] {
        std::array<EntryPrefix, kMaxChannels + 2> p{};
        for (long c = 0; c <= kMaxChannels + 1; ++c) {
            const std::string text = IntStr(c) + "@";
            text.copy(p[std::size_t(c)].text, text.size());
            p[std::size_t(c)].size = text.size();
        }
        return p;
    }();
    return prefixes;
}

std::string Blanks(int n) { return std::string(std::size_t(n), ' '); }

} // namespace

// "CHAN " before a line's first entry, then " 12@" (the number as IntStr
// writes it): one piece, so a large show's millions of entries cost one
// append each.
std::size_t ChanLines::entryHead(char* out, long number) const
{
    std::size_t n = 0;
    if (count_ % 8 == 0) {
        std::memcpy(out, "CHAN ", 5);
        n = 5;
    }
    if (number >= 0 && number <= kMaxChannels + 1) {
        const EntryPrefix& prefix = EntryPrefixes()[std::size_t(number)];
        // Copies all eight bytes, so out needs that room even for a short prefix. The returned
        // length counts the used bytes alone, so the surplus is overwritten or left out.
        std::memcpy(out + n, prefix.text, sizeof prefix.text);
        return n + prefix.size;
    }
    // to_chars puts no blank before a non-negative number, so it is added here to match the
    // table's form; a negative number has its minus sign in that place.
    if (number >= 0)
        out[n++] = ' ';
    n = std::size_t(std::to_chars(out + n, out + kEntryHeadMax, number).ptr - out);
    out[n++] = '@';
    return n;
}

void ChanLines::endEntry()
{
    // Going from 7 to 8 closes the line; the next entryHead then sees 8 % 8 == 0 and opens a new
    // one with CHAN.
    if (++count_ % 8 == 0) {
        out_ += fullEnd_;
        out_ += "\r\n";
    }
}

void ChanLines::entry(long number, std::string_view value)
{
    char head[kEntryHeadMax];
    out_.append(head, entryHead(head, number));
    out_ += value;
    endEntry();
}

std::size_t ChanLines::levelEntry(char* out, long channel, long level) const
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const unsigned v = static_cast<unsigned>(level) & 0xFFu;
    std::size_t n = entryHead(out, channel);
    out[n++] = 'H';
    out[n++] = kHex[v >> 4];
    out[n++] = kHex[v & 15];
    return n;
}

void ChanLines::level(long channel, long level)
{
    char text[kEntryMax];
    out_.append(text, levelEntry(text, channel, level));
    endEntry();
}

void ChanLines::levels(const std::int16_t* row, long first, long last)
{
    char line[8 * kEntryMax];
    std::size_t n = 0;
    for (long c = first; c <= last; ++c) {
        if (row[c] < 1)
            continue;
        n += levelEntry(line + n, c, row[c]);
        // endEntry has not counted this entry yet, hence the + 1. It appends the line end straight
        // to out_, so entries still in the buffer would land after it.
        if ((count_ + 1) % 8 == 0) { // the entry fills its line: out before the line end
            out_.append(line, n);
            n = 0;
        }
        endEntry();
    }
    out_.append(line, n);
}

long PatchChannelAsSet(const ShowMemory& mem, long d)
{
    // For the focus dimmer, a one-to-one table entry gives way to FocusPatchChannel; an entry for
    // another channel stands as it is.
    if (mem.FocusDimmer == d && d >= 1 && d <= kMaxChannels && mem.PatchChannel[d] == d)
        return mem.FocusPatchChannel;
    return mem.PatchChannel[d];
}

void PatchEntryLines(PrintWriter& w, const ShowMemory& mem)
{
    w.text("PATCH 1 ");
    int entries = 0;
    for (long d = 1; d <= mem.ChannelCount; ++d) {
        const long channel = PatchChannelAsSet(mem, d);
        // SET PATCH DEFAULT gives a dimmer on its own channel at full only:
        // any other level must be written or it reads back at full.
        if (channel == d && mem.PatchLevel[d] == 100)
            continue;
        w.text(IntStr(channel) + "<" + PlainForm(double(d)) + "@" + PlainForm(double(mem.PatchLevel[d])) + " ");
        // Five entries fill a line. A new PATCH head follows unless this was the last dimmer,
        // where it would have nothing to carry.
        if (++entries % 5 == 0) {
            w.endLine();
            if (d != mem.ChannelCount)
                w.text("PATCH 1 ");
        }
    }
    w.endLine();
}

void CueHeadLines(PrintWriter& w, const ShowMemory& mem, int k)
{
    w.line(CueHeadLine(mem.CueNumbers[k]));
    w.line("TEXT " + mem.CueTexts[k]);
    w.line("UP " + FormatCueTime(mem.CueTimes(1, k)));
    w.line("DOWN " + FormatCueTime(mem.CueTimes(2, k)));
    if (mem.CueFollowOn[k] > -1)
        w.line("FOLLOWON " + FormatCueTime(mem.CueFollowOn[k]));
    if (LeadingNumber(mem.CueStrings(2, k)) > 0)
        w.line("LINK " + mem.CueStrings(2, k));
}

bool GroupHasLevel(const ShowMemory& mem, int g)
{
    for (long c = 1; c <= mem.ChannelCount; ++c)
        if (mem.GroupLevels(c, g) > 0)
            return true;
    return false;
}

long LevelPercent(long level) { return long(RoundHalfEven(double(level) * 100.0 / 255.0)); }

std::string VersionText(int version)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", version < 0 ? 0 : version);
    const std::string v = buf;
    // There are at least three digits to split: 312 becomes 3.12, and 5 is padded to 005 and
    // becomes 0.05.
    return v.substr(0, 1) + "." + v.substr(v.size() - 2);
}

std::string BannerMoment(const CivilDateTime& when)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d at %02d:%02d:%02d", when.month, when.day, when.year, when.hour,
                  when.minute, when.second);
    return buf;
}

std::string BannerMakerLine(const std::string& name, const std::string& tail)
{
    return "!*" + Blanks(26) + "Generated by " + name + tail;
}

// Lines are 78 columns wide. The generatedBy lines go in unchanged, so the caller pads and closes
// them; the blanks around the version and the date count on texts of 4 and 22 characters.
std::vector<std::string> BannerLines(const std::vector<std::string>& generatedBy, int version,
                                     const CivilDateTime& when)
{
    const std::string full = "!" + std::string(76, '*') + "!";
    const std::string empty = "!*" + Blanks(74) + "*!";
    std::vector<std::string> lines = {full, empty,
                                      "!*              Ascii Text Representation for Lighting Console Data         *!",
                                      empty};
    lines.insert(lines.end(), generatedBy.begin(), generatedBy.end());
    lines.push_back(empty);
    lines.push_back("!*" + Blanks(32) + "Version " + VersionText(version) + Blanks(30) + "*!");
    lines.push_back(empty);
    lines.push_back("!*" + Blanks(20) + "Created on " + BannerMoment(when) + Blanks(21) + "*!");
    lines.push_back(empty);
    lines.push_back(full);
    return lines;
}

LoadTotals ShowLoadTotals(const ShowMemory& mem)
{
    long long spots = 0, tenths = 0;
    for (int c = 1; c <= kMaxChannels; ++c) {
        const long n = mem.ChannelSpotCounts[c];
        if (mem.ChannelTexts[c].empty() && mem.DimmerType[c] == 0 && n < 1)
            continue;
        spots += n;
        // Watts / 100 times spots is tenths of a kilowatt, rounded after each channel and not just
        // at the end: two channels of three 575 W spots go from 17.25 to 17, then from 34.25 to
        // 34, giving 3.4.
        tenths = RoundHalfEven(mem.ChannelWatts[c] / 100.0 * double(n) + double(tenths));
    }
    return {spots, double(tenths) / 10};
}

std::string LoadTotalsLine(long long spots, double kilowatts)
{
    // The kilowatts are a single-precision value.
    return "! Total: No." + PrintForm(spots) + " spots for " + StrForm(SingleValue(float(kilowatts))) +
           "  KiloWatt of maximal charge ";
}

} // namespace stagora
