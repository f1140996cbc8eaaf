#include "dmx/showfile/ShowWriter.h"

#include "dmx/showfile/AutosaveBase.h"

#include "dmx/engine/AtomicFile.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/JournalSeal.h"
#include "dmx/showfile/ReportText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagora {

namespace {

constexpr const char* kEol = "\r\n";

// No line is longer than the reader takes: a longer one would be refused
// whole at the next read, so it is cut here and keeps its first part.
void Line(std::string& out, std::string_view text)
{
    out += text.substr(0, kShowLineLimit);
    out += kEol;
}

// A text field ends its line: a line break inside it would start a line of
// its own on reading, so it is written as a blank.
void TextLine(std::string& out, std::string_view keyword, std::string_view text)
{
    keyword = keyword.substr(0, kShowLineLimit);
    out += keyword;
    for (char c : text.substr(0, kShowLineLimit - keyword.size()))
        out += (c == '\r' || c == '\n') ? ' ' : c;
    out += kEol;
}

// The section goes to the file in one write and onto the disk before the
// store is done, sealed so that a stop midway is known when it is read. A
// section written in part (a full disk) would be read back as a cue with
// half its levels: the file is cut back to where it ended before.
bool AppendToFile(const std::string& path, const std::string& data)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat st{};
    const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : off_t(-1);
    const std::string sealed = SealedSection(data);
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < sealed.size()) {
        const ssize_t n = ::write(fd, sealed.data() + done, sealed.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += std::size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (!ok && before >= 0)
        [[maybe_unused]] const int cut = ::truncate(path.c_str(), before);
    return ok;
}

} // namespace

ShowWriter::ShowWriter(const ShowMemory& mem, const ShowFileServices& services) : mem_(mem), services_(services) {}

std::string AutosavePath(const ShowMemory& mem) { return SessionFilePath(mem, kAutosaveFileName); }

void ShowWriter::writeHeader(std::string& out) const
{
    CivilDateTime now{};
    if (services_.clock)
        now = services_.clock->now();
    const std::string maker = BannerMakerLine(services_.edition.BrandTitle, std::string(15, ' ') + "*!");
    for (const std::string& line : BannerLines({maker}, mem_.SoftwareVersion, now))
        Line(out, line);
    Line(out, "");
    Line(out, "MANUFACTURER TESSALINE ");
    TextLine(out, "CONSOLE ", services_.edition.BrandProductName + " ");
    Line(out, "IDENT 3:0 ");
    Line(out, "");
    Line(out, "CLEAR ALL !Clear receiving System previously stored informations");
    Line(out, "SET CHANNELS " + PrintForm(kMaxChannels) + "! Set the maximum legal channel number");
    Line(out, "SET DIMMERS " + PrintForm(kMaxChannels) + "! Set the maximum legal dimmer number");
    Line(out, "SET PATCH DEFAULT ! Set the patch to the receiving system default (1->1 etc.)");
    Line(out, "");
    Line(out, "$$CUES " + PrintForm(mem_.CueCount) + "! Total Cues number ");
    Line(out, "$$GROUPS" + FieldStr(mem_.GroupCount) + " ! Total Groups number ");
    writeShowSettings(out);
}

void ShowWriter::writeShowSettings(std::string& out) const
{
    // As work, the show's name, the stamp and the console's own settings
    // stand at the values of an empty show.
    const bool work = asWork_;
    TextLine(out, "$$SHOWTEXT", work ? std::string("Untitled") : TrimBlanks(mem_.ShowFileName));
    Line(out, "$$SYNCTYPE" + FieldStr(work ? 0 : mem_.SyncType) + " ! Type of synchro");
    Line(out, "$$MIDICHANNEL" + FieldStr(work ? 0 : mem_.MidiChannel) + " ! Midi Active Channel");
    Line(out, "$$FULLDUPLEX" + FieldStr(work ? 0 : mem_.FullDuplexActive) + " ! Full Duplex Active");
    Line(out, "$$FULLDUPLEXMODE" + FieldStr(work ? 0 : mem_.FullDuplexMode) + " ! Full Duplex Mode");
    Line(out, "$$COUNTDOWNDATE" + CountDownDateText(work ? CivilDateTime{} : mem_.CountDownDate));
}

void ShowWriter::writePatch(std::string& out, int page) const
{
    const auto& channels = page == 1 ? mem_.PatchChannel : mem_.Patch2Channel;
    const auto& levels = page == 1 ? mem_.PatchLevel : mem_.Patch2Level;
    const auto& read = page == 1 ? mem_.PatchEntryRead : mem_.Patch2EntryRead;
    const std::string opening = "PATCH " + std::to_string(page) + " ";
    out += opening;
    int entries = 0;
    for (long d = 1; d <= kMaxChannels; ++d) {
        const long channel = page == 1 ? PatchChannelAsSet(mem_, d) : channels[d];
        if (channel == d && levels[d] == 100)
            continue;
        // A dimmer beyond this console's channels that nothing ever set (no
        // channel, level 0) is left out: written, it would darken that
        // dimmer on a console with more channels. A file's "0<d@0" is kept.
        if (d > mem_.ChannelCount && channel == 0 && levels[d] == 0 && read[d] == 0)
            continue;
        out += IntStr(channel) + "<" + std::to_string(d) + "@" + std::to_string(levels[d]) + " ";
        if (++entries % 5 == 0) {
            out += kEol;
            if (d != kMaxChannels)
                out += opening;
        }
    }
    out += kEol;
}

long ShowWriter::groupLevel(long c, int g) const { return mem_.GroupLevels(c, g); }

bool ShowWriter::groupHasLevels(int g) const
{
    for (long c = 1; c <= kMaxChannels; ++c)
        if (groupLevel(c, g) > 0)
            return true;
    return false;
}

void ShowWriter::writeGroupRecord(std::string& out, int g) const
{
    Line(out, "");
    Line(out, "GROUP " + PrintForm(g));
    TextLine(out, "TEXT ", mem_.GroupTexts[g]);
    ChanLines lines(out);
    for (long c = 1; c <= kMaxChannels; ++c)
        if (groupLevel(c, g) >= 1)
            lines.level(c, groupLevel(c, g));
    lines.end();
}

void ShowWriter::writeGroup(std::string& out, int g) const
{
    // A named group without levels is written too, or its name is lost.
    if (groupHasLevels(g) || !mem_.GroupTexts[g].empty())
        writeGroupRecord(out, g);
    Line(out, "");
}

void ShowWriter::writeMacroParameters(std::string& out, int k) const
{
    if (mem_.CueMacroParameters(219, k) < 1)
        return;
    for (long n = 1; n <= 220; ++n)
        if (mem_.CueMacroParameters(n, k) >= 1)
            Line(out, "$MacroParameter" + IntStr(n) + FieldStr(mem_.CueMacroParameters(n, k)));
}

void ShowWriter::writeCueHead(std::string& out, int k) const
{
    Line(out, CueHeadLine(mem_.CueNumbers[k]));
    TextLine(out, "TEXT ", mem_.CueTexts[k]);
    Line(out, "UP " + FormatCueTime(mem_.CueTimes(1, k)));
    Line(out, "DOWN " + FormatCueTime(mem_.CueTimes(2, k)));
    if (mem_.CueFollowOn[k] > -1)
        Line(out, "FOLLOWON " + FormatCueTime(mem_.CueFollowOn[k]));
}

void ShowWriter::writeCueLevels(std::string& out, int k) const
{
    ChanLines lines(out);
    if (const Integer* row = mem_.CueLevels.row(k))
        lines.levels(row, 1, kMaxChannels);
    lines.end();
}

void ShowWriter::writeCue(std::string& out, int k, bool levels) const
{
    Line(out, "");
    writeCueHead(out, k);
    if (TokenNumber(mem_.CueStrings(2, k)) > 0)
        TextLine(out, "LINK ", mem_.CueStrings(2, k));
    if (levels)
        writeCueLevels(out, k);
    TextLine(out, "$Mci ", mem_.CueStrings(1, k));
    TextLine(out, "$RecordedAt ", mem_.CueStrings(3, k));
    Line(out, "");
    Line(out, "");
    writeMacroParameters(out, k);
}

void ShowWriter::writeChasers(std::string& out) const
{
    for (int j = 1; j <= kMaxChasers; ++j) {
        if (mem_.ChaserFromCue[j].empty())
            continue;
        const std::string name = "$Chaser" + std::to_string(j);
        Line(out, "! CHASER" + std::to_string(j) + " ");
        Line(out, "");
        TextLine(out, name + "FromCue ", mem_.ChaserFromCue[j]);
        // The reader drops the blanks before a value; written, they would
        // make the next save of the same show differ (" 2.5" from the slider).
        const std::string& interval = mem_.ChaserInterval[j];
        const std::size_t first = std::min(interval.find_first_not_of(' '), interval.size());
        TextLine(out, name + "Interval ", std::string_view(interval).substr(first));
        Line(out, name + "TimeRandom " + PrintForm(mem_.ChaserTimeRandom[j]));
        Line(out, name + "CueRandom " + PrintForm(mem_.ChaserCueRandom[j]));
        Line(out, "");
    }
}

void ShowWriter::writeFixtureGroups(std::string& out) const
{
    for (int g = 1; g <= 64; ++g) {
        bool any = false;
        for (long f = 0; f <= kMaxFixtures && !any; ++f)
            any = mem_.FixtureGroupMembers(f, g) > 0;
        if (!any)
            continue;
        Line(out, "");
        Line(out, "$$FIXTUREGROUP " + PrintForm(g));
        TextLine(out, "TEXT ", mem_.FixtureGroupTexts[g]);
        ChanLines lines(out);
        for (long f = 0; f <= kMaxFixtures; ++f)
            if (mem_.FixtureGroupMembers(f, g) >= 1)
                lines.entry(f + 1, std::to_string(mem_.FixtureGroupMembers(f, g)));
        lines.end();
    }
}

void ShowWriter::writeSpots(std::string& out, int c) const
{
    const int spots = std::min<int>(mem_.ChannelSpotCounts[c], 20);
    for (int s = 1; s <= spots; ++s) {
        const long x = mem_.PlanX(c, s), y = mem_.PlanY(c, s);
        if (x == 0 || y == 0)
            continue;
        Line(out, "$CHANX" + std::to_string(s) + " " + PrintForm(x));
        Line(out, "$CHANY" + std::to_string(s) + " " + PrintForm(y));
    }
}

void ShowWriter::writeChannels(std::string& out) const
{
    for (int c = 1; c <= kMaxChannels; ++c)
        writeChannel(out, c);
    Line(out, "");
    const LoadTotals totals = ShowLoadTotals(mem_);
    Line(out, LoadTotalsLine(totals.spots, totals.kilowatts));
    Line(out, "");
}

void ShowWriter::writeChannel(std::string& out, int c) const
{
    const long spots = mem_.ChannelSpotCounts[c];
    // Fixture c's framing display option lives at channel c, which may hold nothing else.
    if (mem_.ChannelTexts[c].empty() && mem_.DimmerType[c] == 0 && spots < 1 && mem_.ChannelRotateIndex[c] == 0)
        return;
    Line(out, "$$NCHANNEL " + PrintForm(c));
    TextLine(out, "$TEXT ", mem_.ChannelTexts[c]);
    Line(out, "$COURB " + PrintForm(mem_.DimmerType[c]));
    if (spots >= 1)
        Line(out, "$NSPOTS " + PrintForm(spots));
    TextLine(out, "$MANUFACTURER ", mem_.ChannelManufacturers[c]);
    TextLine(out, "$TYPE ", mem_.ChannelTypes[c]);
    if (mem_.ChannelWatts[c] >= 1)
        Line(out, "$WATT " + PrintForm(mem_.ChannelWatts[c]));
    TextLine(out, "$BEAM ", mem_.ChannelBeams[c]);
    if (!mem_.ChannelPositions[c].empty())
        TextLine(out, "$POSITION ", mem_.ChannelPositions[c]);
    if (!mem_.ChannelFilters[c].empty())
        TextLine(out, "$FILTER ", mem_.ChannelFilters[c]);
    const Integer icon = workIcons_ && std::size_t(c) < workIcons_->size() ? (*workIcons_)[std::size_t(c)]
                                                                           : mem_.ChannelIcons[c];
    Line(out, "$ICON " + PrintForm(icon));
    if (!mem_.ChannelParamFiles[c].empty())
        TextLine(out, "$PARAMFILE ", mem_.ChannelParamFiles[c]);
    if (!mem_.ChannelPictures[c].empty())
        TextLine(out, "$CHANNELPICTURE ", mem_.ChannelPictures[c]);
    writeSpots(out, c);
    const std::pair<const char*, long> ranges[] = {
        {"$RangeAX ", mem_.ChannelRangeAX[c]}, {"$RangeAY ", mem_.ChannelRangeAY[c]},
        {"$RangeBX ", mem_.ChannelRangeBX[c]}, {"$RangeBY ", mem_.ChannelRangeBY[c]},
        {"$RotateIndex ", mem_.ChannelRotateIndex[c]}};
    for (const auto& [keyword, value] : ranges)
        if (value != 0)
            Line(out, keyword + IntStr(value));
    Line(out, "");
}

void ShowWriter::writeShapes(std::string& out) const
{
    for (long k = 1; k <= 100; ++k) {
        if (mem_.PlanLines(0, k) < 1)
            continue;
        std::string line = "$$LINE ";
        for (long slot = 0; slot <= 9; ++slot)
            line += FieldStr(mem_.PlanLines(slot, k));
        Line(out, line);
    }
}

std::string ShowWriter::ShowFileText() const
{
    // Sized once for the cue levels (" 2048@HFF" at most, with "CHAN " and a
    // line end to every eight): a text of tens of megabytes that grows by
    // doubling copies itself into fresh memory several times over.
    const int cues = std::min<int>(mem_.CueCount, kMaxCueIndex);
    std::size_t levels = 0;
    for (int k = 1; k <= cues; ++k)
        if (const Integer* row = mem_.CueLevels.row(k))
            for (long c = 1; c <= kMaxChannels; ++c)
                levels += row[c] >= 1;
    std::string out;
    out.reserve(levels * 11 + std::size_t(std::max(cues, 0)) * 4096 + 65536);
    writeShow(out, {});
    return out;
}

std::string ShowWriter::WorkText(const std::vector<std::int16_t>* icons) const
{
    asWork_ = true;
    workIcons_ = icons;
    std::string text = ShowFileText();
    asWork_ = false;
    workIcons_ = nullptr;
    return text;
}

void ShowWriter::writeShow(std::string& out, const TextSink& sink) const
{
    // Between records the text written so far may go to the sink, which
    // empties out: a file is written through one small buffer.
    auto spill = [&] {
        if (sink && out.size() >= kSpillSize)
            sink(out);
    };
    writeHeader(out);
    Line(out, "");
    Line(out, "! PATCH 1");
    Line(out, "");
    writePatch(out, 1);
    Line(out, "! PATCH 2");
    Line(out, "");
    writePatch(out, 2);
    Line(out, "! GROUPS ");
    for (int g = 1; g <= std::min<int>(mem_.GroupCount, kMaxGroups); ++g) {
        writeGroup(out, g);
        spill();
    }
    Line(out, "");
    Line(out, "! CUES ");
    Line(out, "");
    for (int k = 1; k <= std::min<int>(mem_.CueCount, kMaxCueIndex); ++k) {
        writeCue(out, k);
        spill();
    }
    Line(out, "");
    writeChasers(out);
    Line(out, "! FIXTURE GROUPS ");
    writeFixtureGroups(out);
    spill();
    Line(out, "");
    Line(out, "! CHANNELS (MANUFACTURER SPECIFIC) ");
    Line(out, "");
    writeChannels(out);
    spill();
    Line(out, "! COLOR PICTURE (MANUFACTURER SPECIFIC) ");
    TextLine(out, "$$COLORPICTURE", TrimBlanks(mem_.ColorPictureFile));
    Line(out, "! GRAPHICS (MANUFACTURER SPECIFIC) ");
    TextLine(out, "$$PICTURE", TrimBlanks(mem_.PlanPictureFile));
    Line(out, "! LINES (MANUFACTURER SPECIFIC) ");
    writeShapes(out);
    Line(out, "");
    Line(out, "ENDDATA ! End of the data stream");
}

void ShowWriter::VisitPieces(const PieceVisit& visit) const
{
    std::string out;
    writeShowSettings(out);
    writePatch(out, 1);
    writePatch(out, 2);
    writeChasers(out);
    writeFixtureGroups(out);
    TextLine(out, "$$COLORPICTURE", TrimBlanks(mem_.ColorPictureFile));
    TextLine(out, "$$PICTURE", TrimBlanks(mem_.PlanPictureFile));
    writeShapes(out);
    visit(ShowPiece::Settings, 0, out);
    for (int g = 1; g <= std::min<int>(mem_.GroupCount, kMaxGroups); ++g) {
        out.clear();
        writeGroup(out, g);
        visit(ShowPiece::Group, g, out);
    }
    for (int k = 1; k <= std::min<int>(mem_.CueCount, kMaxCueIndex); ++k) {
        out.clear();
        writeCue(out, k, false);
        visit(ShowPiece::Cue, mem_.CueNumbers[k], out);
    }
    for (int c = 1; c <= kMaxChannels; ++c) {
        out.clear();
        writeChannel(out, c);
        if (!out.empty())
            visit(ShowPiece::Channel, c, out);
    }
}

void ShowWriter::writeGroupSection(std::string& out, int g) const
{
    // Written also when the group was stored empty: reading a GROUP line
    // replaces the group's levels, so the restore empties it too.
    Line(out, "! GROUPS ");
    writeGroupRecord(out, g);
    Line(out, "");
}

// A section read again over a cue keeps every link and macro parameter
// that it does not name: it names them all, so that the cue comes back as
// the whole show would bring it back.
void ShowWriter::writeCueSection(std::string& out, int k) const
{
    Line(out, "");
    Line(out, "");
    writeCueHead(out, k);
    TextLine(out, "LINK ", TokenNumber(mem_.CueStrings(2, k)) > 0 ? mem_.CueStrings(2, k) : std::string());
    TextLine(out, "$Mci ", mem_.CueStrings(1, k));
    TextLine(out, "$RecordedAt ", mem_.CueStrings(3, k));
    writeCueLevels(out, k);
    Line(out, "");
    // Without a movement (parameter 219 below 1) no other parameter is used.
    if (mem_.CueMacroParameters(219, k) < 1) {
        Line(out, "$MacroParameter" + IntStr(219) + FieldStr(0));
        return;
    }
    for (long n = 1; n <= 220; ++n)
        Line(out, "$MacroParameter" + IntStr(n) + FieldStr(std::max<Integer>(mem_.CueMacroParameters(n, k), 0)));
}

void ShowWriter::writeChanSection(std::string& out, int c) const
{
    Line(out, "");
    Line(out, "$$NCHANNEL " + PrintForm(c));
    TextLine(out, "$TEXT ", mem_.ChannelTexts[c]);
    Line(out, "$COURB " + PrintForm(mem_.DimmerType[c]));
    Line(out, "$NSPOTS " + PrintForm(mem_.ChannelSpotCounts[c]));
    TextLine(out, "$MANUFACTURER ", mem_.ChannelManufacturers[c]);
    TextLine(out, "$TYPE ", mem_.ChannelTypes[c]);
    Line(out, "$WATT " + PrintForm(mem_.ChannelWatts[c]));
    TextLine(out, "$BEAM ", mem_.ChannelBeams[c]);
    TextLine(out, "$POSITION ", mem_.ChannelPositions[c]);
    TextLine(out, "$FILTER ", mem_.ChannelFilters[c]);
    TextLine(out, "$PARAMFILE ", mem_.ChannelParamFiles[c]);
    TextLine(out, "$CHANNELPICTURE ", mem_.ChannelPictures[c]);
    writeSpots(out, c);
    Line(out, "");
}

std::string ShowWriter::JournalSectionText(JournalSection kind, int number) const
{
    std::string out;
    switch (kind) {
    case JournalSection::Group:
        if (number >= 1 && number <= kMaxGroups)
            writeGroupSection(out, number);
        break;
    case JournalSection::Cue:
        if (number >= 1 && number <= std::min<int>(mem_.CueCount, kMaxCueIndex))
            writeCueSection(out, number);
        break;
    case JournalSection::Chan:
        if (number >= 1 && number <= kMaxChannels)
            writeChanSection(out, number);
        break;
    }
    return out;
}

bool WriteShowFile(const ShowMemory& mem, const ShowFileServices& services, const std::string& path,
                   const std::string& head, std::uint64_t* written)
{
    std::uint64_t hash = kStableHashStart;
    bool ok = !path.empty();
    if (ok) {
        // Written as it is made, through a buffer that stays small and warm:
        // the largest show is tens of megabytes of text.
        AtomicFile file(path);
        std::string buffer;
        buffer.reserve(ShowWriter::kSpillSize + (std::size_t(64) << 10));
        buffer.append(head);
        ShowWriter(mem, services).writeShow(buffer, [&file, &hash](std::string& text) {
            hash = StableHash(text, hash);
            file.write(text);
            text.clear();
        });
        hash = StableHash(buffer, hash);
        ok = file.write(buffer) && file.commit();
    }
    if (!ok)
        WarnNotWritten(services, "show", path);
    else if (written)
        *written = hash;
    return ok;
}

void WarnNotWritten(const ShowFileServices& services, const std::string& what, const std::string& path)
{
    if (services.prompts)
        services.prompts->messageBox("The " + what + " could not be written to the file " + path +
                                         (FileExists(path) ? ". The file on disk is unchanged."
                                                           : ". No file was made there."),
                                     services.edition.BrandTitle, MsgButtons::Ok, MsgIcon::Warning);
}

bool AppendShowSection(const ShowMemory& mem, const ShowFileServices& services, int number, JournalSection kind)
{
    const std::string section = ShowWriter(mem, services).JournalSectionText(kind, number);
    return section.empty() || AppendToFile(AutosavePath(mem), section);
}

bool AppendShowSection(const ShowMemory& mem, const ShowFileServices& services, int number, const std::string& kind)
{
    if (kind == "group")
        return AppendShowSection(mem, services, number, JournalSection::Group);
    if (kind == "cue" || kind == "Cue")
        return AppendShowSection(mem, services, number, JournalSection::Cue);
    if (kind == "chan")
        return AppendShowSection(mem, services, number, JournalSection::Chan);
    return true;
}

} // namespace stagora
