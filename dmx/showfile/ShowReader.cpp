#include "dmx/showfile/ShowReader.h"

#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/AutosaveBase.h"
#include "dmx/showfile/ConsoleFiles.h"
#include "dmx/showfile/JournalSeal.h"
#include "dmx/showfile/ReversePatch.h"
#include "dmx/showfile/ShowLines.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace stagora {

namespace {

// After one of these the rest of the line is a single token, whatever the
// case it is written in: other consoles write "Text" or "text". "$$COLORPICTURE"
// is among them so that a picture path with a blank or a "/" reads back as
// written.
constexpr std::string_view kRestOfLineKeywords[] = {
    "TEXT", "$TEXT", "$PARAMFILE", "$CHANNELPICTURE", "$BEAM", "$POSITION", "$MANUFACTURER", "$TYPE",
    "$FILTER", "$$COUNTDOWNDATE", "$$SHOWTEXT", "$$PICTURE", "$$COLORPICTURE", "$RecordedAt", "$Mci",
    "$Chaser1Interval", "$Chaser2Interval", "$Chaser3Interval", "$Chaser4Interval", "$Chaser5Interval",
    "$Chaser6Interval", "$Chaser7Interval", "$Chaser8Interval", "$Chaser1FromCue", "$Chaser2FromCue",
    "$Chaser3FromCue", "$Chaser4FromCue", "$Chaser5FromCue", "$Chaser6FromCue", "$Chaser7FromCue",
    "$Chaser8FromCue"};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

bool IsRestOfLineKeyword(std::string_view token)
{
    // Checked after every character: rule out the usual tokens (numbers,
    // levels) at once.
    if (token.size() < 4 || token.size() > 16 || (token[0] != 'T' && token[0] != 't' && token[0] != '$'))
        return false;
    for (std::string_view k : kRestOfLineKeywords)
        if (EqualsIgnoringCase(token, k))
            return true;
    return false;
}

// Another maker's keyword with one "$" opens a section of its own, unless
// it is one of the console's own families beyond the console's tables
// ("$CHANX21", "$CHASER9FROMCUE"), which stand alone.
bool IsForeignSectionKeyword(std::string_view upper)
{
    if (upper.size() < 2 || upper[0] != '$' || upper[1] == '$')
        return false;
    for (std::string_view family : {"$CHANX", "$CHANY", "$CHASER"})
        if (upper.size() > family.size() && upper.substr(0, family.size()) == family &&
            upper[family.size()] >= '0' && upper[family.size()] <= '9')
            return false;
    return true;
}

} // namespace

namespace {

// How the tokeniser sees each byte: "<" counts as a blank, and a delimiter
// other than the blank ends its token and stays at its end.
enum CharClass : unsigned char { Plain, Blank, Delimiter };

const std::array<unsigned char, 256> kCharClass = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = c == ' ' || c == '<' ? Blank : IsTokenDelimiter(char(c)) ? Delimiter : Plain;
    return t;
}();

CharClass ClassOf(char c) { return CharClass(kCharClass[static_cast<unsigned char>(c)]); }

} // namespace

ShowLineSpans SplitShowLine(std::string_view line, std::string_view* tokens)
{
    ShowLineSpans result;
    for (int i = 0; i <= kShowLineTokens; ++i)
        tokens[i] = {};
    const char* p = line.data();
    const char* const end = p + line.size();
    for (int index = 1; index <= kShowLineTokens; ++index) {
        while (p < end && ClassOf(*p) == Blank)
            ++p;
        if (p == end)
            return result;
        // A token runs to a blank, or through a delimiter, or through a
        // rest-of-line keyword, whichever comes first. Only a token that
        // begins like one of those keywords is compared after each character.
        const char* start = p;
        bool restOfLine = false;
        if (*p == 'T' || *p == 't' || *p == '$') {
            while (p < end && ClassOf(*p) != Blank) {
                const char c = *p++;
                if (IsRestOfLineKeyword(std::string_view(start, std::size_t(p - start)))) {
                    restOfLine = true;
                    break;
                }
                if (ClassOf(c) == Delimiter)
                    break;
            }
        } else {
            while (p < end && ClassOf(*p) == Plain)
                ++p;
            if (p < end && ClassOf(*p) == Delimiter)
                ++p;
        }
        tokens[index] = std::string_view(start, std::size_t(p - start));
        result.count = index;
        if (restOfLine) {
            if (index == kShowLineTokens)
                return result;
            // The text stands as written: a "<" in it is a character of its
            // own ("Stored from <<REC>> MCI Command"), not a blank.
            while (p < end && *p == ' ')
                ++p;
            if (p < end) {
                tokens[index + 1] = std::string_view(p, std::size_t(end - p));
                result.count = index + 1;
                result.restOfLine = true;
            }
            return result;
        }
    }
    return result;
}

namespace {

// The tokens as texts, from the spans SplitShowLine found.
void FillTokens(const std::string_view* spans, std::string* tokens)
{
    for (int i = 0; i <= kShowLineTokens; ++i)
        tokens[i].assign(spans[i]);
}

} // namespace

void TokeniseShowLine(std::string_view line, std::string* tokens)
{
    std::string_view spans[kShowLineTokens + 1];
    SplitShowLine(line, spans);
    FillTokens(spans, tokens);
}

ShowReader::ShowReader(ShowMemory& mem, const ShowFileServices& services)
    : mem_(mem), services_(services), tokens_(mem.CommandTokens.data())
{
}

void ShowReader::begin(ShowReadMode mode)
{
    mode_ = mode;
    section_ = 0;
    kind_ = SectionKind::Cue;
    channel_ = 0;
    patchChanged_ = false;
    cutSectionLeftOut_ = false;
    cutSectionSubject_.clear();
    restoreBase_ = {};
    longLines_ = 0;
    leftOutCues_.clear();
    uncountedLeftOut_ = 0;
    if (services_.windows)
        services_.windows->SetWaitCursor(true);
}

void ShowReader::finish()
{
    if (patchChanged_)
        BuildReversePatch(mem_);
    ShowSkippedLongLines();
    reportLeftOutCues();
    if (services_.windows)
        services_.windows->SetWaitCursor(false);
}

void ShowReader::reportLeftOutCues()
{
    if (leftOutCues_.empty())
        return;
    const int held = std::clamp(mem_.MaxCues, 0, int(kMaxCueIndex));
    const long count = long(leftOutCues_.size()) + uncountedLeftOut_;
    // The left-out numbers as runs with no stored cue between them: a file
    // out of order leaves out its last numbers read, not the highest ones.
    const int stored = std::clamp(mem_.CueCount, 0, int(kMaxCueIndex));
    const double* first = mem_.CueNumbers.data() + 1;
    const double* last = first + stored;
    std::string runs;
    int shown = 0;
    bool more = uncountedLeftOut_ > 0;
    for (auto it = leftOutCues_.begin(); it != leftOutCues_.end();) {
        const double from = *it;
        // The first stored number above the run's start ends the run.
        const double* above = std::upper_bound(first, last, from);
        double to = from;
        for (++it; it != leftOutCues_.end() && (above == last || *it < *above); ++it)
            to = *it;
        if (shown == kShownLeftOutRuns) {
            more = true;
            break;
        }
        runs += (shown++ ? ", " : "") + TrimBlanks(StrForm(from));
        if (to != from)
            runs += " to " + TrimBlanks(StrForm(to));
    }
    ShowCuesLeftOut(services_.prompts, held,
                    std::to_string(count) + (count == 1 ? " Cue" : " Cues") + " of the file left out: Cue No. " +
                        runs + (more ? " and more." : "."));
}

namespace {

// As much of a line as a box shows: a binary file's "line" would fill the
// screen with bytes that print as nothing or as garbage.
constexpr std::size_t kShownLineLength = 80;

// Bytes that print as nothing in the file's character set (controls and the
// five that Windows-1252 leaves unassigned) are shown as \xNN.
bool IsPrintable(unsigned char c)
{
    return c >= 0x20 && c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

std::string ShownLine(std::string_view line)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        const std::size_t width = IsPrintable(c) ? 1 : 4;
        if (shown.size() + width > kShownLineLength)
            return shown + "...";
        if (width == 1) {
            shown += ch;
        } else {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        }
    }
    return shown;
}

} // namespace

void ShowReader::reportLongLine(std::string_view line)
{
    // One box a read: a file that is no show has a long line every few
    // hundred bytes, and each box would wait for its OK.
    if (++longLines_ > 1)
        return;
    const std::string& title = mem_.Messages[400];
    if (services_.status)
        services_.status->setText(1, title);
    if (services_.prompts)
        services_.prompts->messageBox("The line: " + ShownLine(line) +
                                          "\nIs too long. Please correct it editing the Ascii file",
                                      title, MsgButtons::Ok, MsgIcon::Critical);
}

void ShowReader::ShowSkippedLongLines() const
{
    if (longLines_ > 1 && services_.status)
        services_.status->setText(1, std::to_string(longLines_ - 1) + " more lines too long");
}

std::string WhyPlainlyNotText(const std::string& path)
{
    constexpr std::size_t kLooked = std::size_t(64) << 10;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    std::vector<char> head(kLooked);
    const std::size_t n = std::fread(head.data(), 1, kLooked, file);
    std::fclose(file);
    const auto begin = head.begin(), end = head.begin() + long(n);
    if (std::find(begin, end, '\0') != end)
        return "it does not hold text";
    // A short file without a line end is one line, which the reader takes.
    if (n == kLooked && std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; }) == end)
        return "its first 64 KB hold no line end";
    return {};
}

bool ShowReader::IsShowLine(std::string_view line)
{
    if (line.size() > std::size_t(kShowLineLimit))
        return false;
    std::string_view spans[kShowLineTokens + 1];
    SplitShowLine(line, spans);
    return !spans[1].empty() && TakesLineAlone(spans);
}

std::string WhyNoShowFile(const std::string& path)
{
    std::string why = WhyPlainlyNotText(path);
    if (!why.empty())
        return why;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    // Read until the first line of a show: a show has one near its top.
    std::vector<char> buffer(std::size_t(64) << 10);
    ShowLineSplitter lines;
    bool found = false;
    auto onLine = [&found](std::string_view line) {
        found = ShowReader::IsShowLine(line);
        return !found;
    };
    std::size_t n;
    while (!found && (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        lines.feed(buffer.data(), n, onLine);
    const bool unread = std::ferror(file) != 0;
    std::fclose(file);
    if (!found && !unread)
        lines.finish(onLine);
    // A file that cannot be read is the reader's to report.
    return found || unread ? std::string() : "it holds no line of a show";
}

bool ShowReader::readLine(std::string_view line)
{
    if (line.size() > std::size_t(kShowLineLimit)) {
        // A long show path makes the autosave's base line long: a comment
        // the console wrote for itself, which no reading takes anyway.
        if (!IsAutosaveBaseLine(line))
            reportLongLine(line);
        return true;
    }
    if (ReadWrittenLevelLine(line))
        return true;
    const ShowLineSpans found = SplitShowLine(line, spans_);
    const std::string_view first = spans_[1];
    if (first.empty())
        return true;
    // Every keyword fits in a small buffer: no text is built per line.
    char keyword[24];
    const KeywordEntry* entry = nullptr;
    if (first.size() <= sizeof keyword) {
        for (std::size_t i = 0; i < first.size(); ++i)
            keyword[i] = UpperAscii(first[i]);
        entry = findKeyword(std::string_view(keyword, first.size()));
    }
    // Level lines, most of a show, are read from the spans of the line; every
    // other line fills the token table first.
    if (entry && IsLevelLine(*entry) && !found.restOfLine) {
        ReadChanLine();
        return true;
    }
    FillTokens(spans_, tokens_);
    for (int i = 0; i <= kShowLineTokens; ++i)
        spans_[i] = tokens_[i];
    if (entry)
        return dispatch(*entry);
    const std::string upper = ToUpperAscii(first);
    if (upper.rfind("$$", 0) == 0 && upper.find('-') != std::string::npos) {
        const std::string glued(first);
        if (ReadGluedSetting(glued))
            return true;
    }
    if (upper.rfind("CUE-", 0) == 0) {
        // Negative cue numbers were once written without a blank (older
        // show files and exports).
        SelectCue(std::string_view(first).substr(3));
    } else if (IsForeignSectionKeyword(upper)) {
        // Its lines (CHAN, TEXT, UP ...) belong to nothing of this console.
        kind_ = SectionKind::Cue;
        section_ = 0;
        channel_ = -1;
    }
    return true;
}

ShowReadResult ShowReader::ReadShowText(std::string_view text, ShowReadMode mode)
{
    begin(mode);
    if (mode == ShowReadMode::RestoreAutosave)
        restoreBase_ = AutosaveBaseOfText(text);
    // Only an autosave is appended to: any other text is read whole, a
    // comment line that looks like a seal included.
    if (const auto cut = mode == ShowReadMode::RestoreAutosave ? CutSectionStart(text) : std::nullopt) {
        cutSectionLeftOut_ = true;
        cutSectionSubject_ = CutSectionSubject(text.substr(*cut));
        text = text.substr(0, *cut);
    }
    ShowLineSplitter lines;
    auto onLine = [this](std::string_view line) { return readLine(line); };
    const bool whole = lines.feed(text.data(), text.size(), onLine) && lines.finish(onLine);
    finish();
    return whole ? ShowReadResult::Read : ShowReadResult::Refused;
}

bool ShowReader::readStream(std::FILE* file, std::size_t limit)
{
    std::vector<char> buffer(std::size_t(1) << 20);
    ShowLineSplitter lines;
    auto onLine = [this](std::string_view line) { return readLine(line); };
    std::size_t n;
    while (limit > 0 && (n = std::fread(buffer.data(), 1, std::min(buffer.size(), limit), file)) > 0) {
        limit -= n;
        if (!lines.feed(buffer.data(), n, onLine))
            return false;
    }
    return lines.finish(onLine);
}

ShowReadResult ShowReader::ReadShowFile(const std::string& path, ShowReadMode mode)
{
    if (!FileExists(path))
        return ShowReadResult::Missing;
    begin(mode);
    if (mode == ShowReadMode::RestoreAutosave)
        restoreBase_ = AutosaveBaseOfFile(path);
    // A last appended section cut short is not read: it would bring back
    // half a cue. Only an autosave is appended to, that of this console or
    // of another on the program folder (which may be appending to it now);
    // every other file is read whole, as it was written.
    const bool journal = mode == ShowReadMode::RestoreAutosave || ConsoleFileOf(mem_, path) == ConsoleFile::Autosave;
    const std::optional<std::size_t> whole = journal ? WholeLengthOfJournal(path) : std::nullopt;
    ShowReadResult result = ShowReadResult::Failed;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        if (whole) {
            cutSectionLeftOut_ = true;
            std::vector<char> cut(std::size_t(1) << 16);
            if (std::fseek(file, long(*whole), SEEK_SET) == 0)
                cut.resize(std::fread(cut.data(), 1, cut.size(), file));
            cutSectionSubject_ = CutSectionSubject(std::string_view(cut.data(), cut.size()));
            std::rewind(file);
        }
        const bool read = readStream(file, whole.value_or(std::size_t(-1)));
        if (!read)
            result = ShowReadResult::Refused;
        else if (!std::ferror(file))
            result = ShowReadResult::Read;
        std::fclose(file);
    }
    // The restore of the console's own autosave says it at the start.
    if (cutSectionLeftOut_ && mode == ShowReadMode::Show)
        reportLeftOutCut(path);
    finish();
    return result;
}

void ShowReader::reportLeftOutCut(const std::string& path)
{
    // A read aside, with nobody to tell, says nothing.
    if (!services_.status && !services_.prompts)
        return;
    const std::string text = path + " is the autosave of a console on this program folder, and it ends in a store " +
                             "that console had not written whole" +
                             (cutSectionSubject_.empty() ? std::string() : " (" + cutSectionSubject_ + ")") +
                             ": that store is left out; the rest of the file is read.";
    std::fprintf(stderr, "stagora: %s\n", text.c_str());
    if (services_.status)
        services_.status->setText(1, text);
    if (services_.prompts)
        services_.prompts->messageBox(text, services_.edition.BrandTitle, MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace stagora
