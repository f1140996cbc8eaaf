#include "dmx/showfile/JournalSeal.h"

#include "dmx/engine/TextUtil.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include <sys/stat.h>

namespace stagora {

namespace {

constexpr std::string_view kSeal = "! SECTION ";

// A section is a few tens of kilobytes at most (a cue of every channel and
// its 220 movement parameters): the seal of the last one lies within this
// much of the file's end.
constexpr std::size_t kTailRead = std::size_t(1) << 20;

std::uint32_t Checksum(std::string_view bytes)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes)
        h = (h ^ c) * 16777619u;
    return h;
}

std::string Hex8(std::uint32_t v)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", unsigned(v));
    return text;
}

// The start of the line holding position at, or npos when the line starts
// before the text does (a tail read mid-line).
std::size_t LineStartBefore(std::string_view text, std::size_t at, bool textStartsALine)
{
    const std::size_t lf = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    if (lf != std::string_view::npos)
        return lf + 1;
    return textStartsALine ? 0 : std::string_view::npos;
}

// A seal line cut before its line end: a prefix of "! SECTION " or the
// seal's words with its numbers in part.
bool IsCutSealLine(std::string_view line)
{
    if (line.empty())
        return false;
    if (line.size() <= kSeal.size())
        return kSeal.substr(0, line.size()) == line;
    return line.starts_with(kSeal) &&
           line.find_first_not_of("0123456789abcdef \r", kSeal.size()) == std::string_view::npos;
}

std::optional<std::size_t> CutStart(std::string_view text, bool textStartsAFile)
{
    // A last line without its end that is a seal in part: the section after
    // it never reached the file.
    if (!text.empty() && text.back() != '\n') {
        const std::size_t last = LineStartBefore(text, text.size(), textStartsAFile);
        if (last != std::string_view::npos && IsCutSealLine(text.substr(last)))
            return last;
    }
    // The last whole seal line, and what follows it.
    std::size_t at = text.size();
    std::size_t seal = std::string_view::npos;
    while (at > 0) {
        const std::size_t found = text.rfind(kSeal, at - 1);
        if (found == std::string_view::npos)
            break;
        if ((found == 0 && textStartsAFile) || (found > 0 && text[found - 1] == '\n')) {
            seal = found;
            break;
        }
        at = found;
    }
    if (seal == std::string_view::npos)
        return std::nullopt;
    const std::size_t lineEnd = text.find('\n', seal);
    if (lineEnd == std::string_view::npos)
        return seal;
    // "<length> <checksum>"; a seal line written whole but unreadable was
    // not cut by a stop mid-write: the text is read as it stands.
    std::string_view words = text.substr(seal + kSeal.size(), lineEnd - seal - kSeal.size());
    if (!words.empty() && words.back() == '\r')
        words.remove_suffix(1);
    const std::size_t blank = words.find(' ');
    if (blank == std::string_view::npos || blank == 0 || blank > 9 ||
        words.substr(0, blank).find_first_not_of("0123456789") != std::string_view::npos ||
        words.size() - blank - 1 != 8)
        return std::nullopt;
    const std::size_t length = std::size_t(std::stoul(std::string(words.substr(0, blank))));
    const std::string_view body = text.substr(lineEnd + 1);
    if (body.size() < length || Hex8(Checksum(body.substr(0, length))) != words.substr(blank + 1))
        return seal;
    return std::nullopt;
}

} // namespace

std::string SealedSection(std::string_view section)
{
    std::string out(kSeal);
    out += std::to_string(section.size()) + " " + Hex8(Checksum(section)) + "\r\n";
    out += section;
    return out;
}

std::optional<std::size_t> CutSectionStart(std::string_view text) { return CutStart(text, true); }

std::string_view WholeJournalPart(std::string_view text)
{
    return text.substr(0, CutSectionStart(text).value_or(text.size()));
}

std::optional<std::size_t> WholeLengthOfJournal(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::optional<std::size_t> whole;
    struct stat st{};
    if (::fstat(::fileno(file), &st) == 0 && st.st_size > 0) {
        const std::size_t size = std::size_t(st.st_size);
        const std::size_t from = size > kTailRead ? size - kTailRead : 0;
        std::vector<char> tail(size - from);
        if (std::fseek(file, long(from), SEEK_SET) == 0 &&
            std::fread(tail.data(), 1, tail.size(), file) == tail.size())
            if (const auto cut = CutStart(std::string_view(tail.data(), tail.size()), from == 0))
                whole = from + *cut;
    }
    std::fclose(file);
    return whole;
}

std::string CutSectionSubject(std::string_view cut)
{
    std::size_t at = 0;
    bool group = false;
    while (at < cut.size()) {
        std::size_t end = cut.find('\n', at);
        if (end == std::string_view::npos)
            end = cut.size();
        std::string_view line = cut.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        // Only a whole line names its subject: "CUE 12" cut to "CUE 1" is another cue.
        if (end == cut.size())
            break;
        const auto word = [&line](std::string_view keyword) -> std::string {
            if (!line.starts_with(keyword) || line.size() == keyword.size() || line[keyword.size()] != ' ')
                return {};
            return TrimBlanks(line.substr(keyword.size()));
        };
        if (line.starts_with("! GROUPS"))
            group = true;
        if (const std::string n = word("CUE"); !n.empty())
            return "cue " + n;
        if (const std::string n = word("GROUP"); !n.empty())
            return "group " + n;
        if (const std::string n = word("$$NCHANNEL"); !n.empty())
            return "channel " + n;
    }
    return group ? "a group" : std::string();
}

} // namespace stagora
