/*
 * Writes, reads and replaces the record an autosave begins with, and hashes the bytes that record
 * speaks of. AutosaveBaseLine puts the words together through HashText, and AutosaveBaseOfText
 * takes them apart through HashOf, so a change of format must be made on both sides. Nothing here
 * keeps state or reports an error: what cannot be read comes back as an empty value.
 */
#include "dmx/showfile/AutosaveBase.h"

#include "dmx/showfile/ShowFileFormat.h"

#include <cstdio>
#include <memory>

namespace stagora {

namespace {

constexpr std::string_view kHead = "! autosave base ";

std::string HashText(const std::optional<std::uint64_t>& hash)
{
    if (!hash)
        return "-";
    // Sixteen hex digits and the closing null. The zero padding matters, since HashOf takes no
    // other length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(*hash));
    return text;
}

std::optional<std::uint64_t> HashOf(std::string_view word)
{
    // The "-" of an unknown hash is turned away here by its length, and so reads back as none.
    if (word.size() != 16)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : word) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        // Each digit adds four bits: "1f" gives 1, then 1 * 16 + 15 = 31. Sixteen digits fill the
        // 64 bits exactly.
        value = value << 4 | std::uint64_t(digit);
    }
    return value;
}

std::string_view FirstLine(std::string_view text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

std::uint64_t StableHash(std::string_view bytes, std::uint64_t from)
{
    // FNV-1a, 64 bits.
    std::uint64_t hash = from;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would otherwise spread its sign over the high
        // bits and change the stored hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool IsAutosaveBaseLine(std::string_view line) { return line.starts_with(kHead); }

AutosaveBase AutosaveBaseOfText(std::string_view text)
{
    AutosaveBase base;
    std::string_view line = FirstLine(text);
    if (line.substr(0, kHead.size()) != kHead)
        return base;
    line.remove_prefix(kHead.size());
    const std::size_t gap = line.find(' ');
    if (gap == std::string_view::npos)
        return base;
    const std::size_t gap2 = line.find(' ', gap + 1);
    if (gap2 == std::string_view::npos || gap2 + 1 >= line.size())
        return base;
    base.work = HashOf(line.substr(0, gap));
    base.file = HashOf(line.substr(gap + 1, gap2 - gap - 1));
    // Only the first two spaces separate words, so a show path with spaces stays whole.
    base.show = std::string(line.substr(gap2 + 1));
    return base;
}

std::string WholeAutosaveShowName(std::string_view written, const AutosaveBase& base)
{
    // Only a text that filled its line can have been cut.
    constexpr std::size_t kRoom = std::size_t(kShowLineLimit) - std::string_view("$$SHOWTEXT").size();
    if (written.size() >= kRoom && base.show.size() > written.size() && base.show.starts_with(written))
        return base.show;
    return std::string(written);
}

AutosaveBase AutosaveBaseOfFile(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return {};
    // The line holds two hashes and a path.
    char head[8192];
    const std::size_t n = std::fread(head, 1, sizeof head, file.get());
    return AutosaveBaseOfText(std::string_view(head, n));
}

std::string AutosaveBaseLine(const AutosaveBase& base)
{
    // One known hash is enough. A line break in the path would end the comment early and leave the
    // rest as a line of its own.
    if ((!base.work && !base.file) || base.show.empty() || base.show.find_first_of("\r\n") != std::string::npos)
        return {};
    return std::string(kHead) + HashText(base.work) + " " + HashText(base.file) + " " + base.show + "\r\n";
}

std::string WithAutosaveBase(std::string_view text, const AutosaveBase& base)
{
    if (text.substr(0, kHead.size()) == kHead) {
        const std::size_t end = text.find('\n');
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return AutosaveBaseLine(base) + std::string(text);
}

std::optional<std::uint64_t> FileBytesHash(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return std::nullopt;
    std::uint64_t hash = kStableHashStart;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        hash = StableHash(std::string_view(buffer, n), hash);
    // fread gives 0 at the end and on an error alike; without this check, a file read in part
    // would pass for a whole one.
    if (std::ferror(file.get()))
        return std::nullopt;
    return hash;
}

} // namespace stagora
