#pragma once
// Which state of its show file an autosave started from, kept as the
// autosave's first line, a comment every show reader passes over:
//   "! autosave base <work> <file> <show>"
// work: the hash of the work the autosave held when the show was last
// opened or saved (what no show file holds is what differs from it); file:
// the hash of the show file's bytes as they were then (a file whose bytes
// differ was saved since by someone else); show: the file both describe.
// "-" stands for a hash not known. Kept inside the autosave, it is replaced
// with it in one rename and copied with it, so an autosave never stands
// beside the base of another. An autosave without the line (written before
// there was one) has no base known.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stagora {

struct AutosaveBase {
    std::optional<std::uint64_t> work;
    std::optional<std::uint64_t> file;
    std::string show;
};

// The same hash wherever and whenever it is taken: it is stored. Bytes
// given in pieces hash as the whole when each piece goes on from the last.
inline constexpr std::uint64_t kStableHashStart = 14695981039346656037ull;
std::uint64_t StableHash(std::string_view bytes, std::uint64_t from = kStableHashStart);

// The line is an autosave's base line: the console's own comment, however
// long the show's path makes it (no show line of the operator's).
bool IsAutosaveBaseLine(std::string_view line);
// The base an autosave's text begins with; nothing known when none.
AutosaveBase AutosaveBaseOfText(std::string_view text);
// The same from the file's first line alone.
AutosaveBase AutosaveBaseOfFile(const std::string& path);
// The show an autosave names, from the text of its "$$SHOWTEXT" line: a
// show path too long for a show line is cut there, and the base line holds
// it whole.
std::string WholeAutosaveShowName(std::string_view written, const AutosaveBase& base);
// The line, CR LF ended; empty when nothing is known.
std::string AutosaveBaseLine(const AutosaveBase& base);
// text with its base line (if any) replaced by base's.
std::string WithAutosaveBase(std::string_view text, const AutosaveBase& base);
// The hash of a file's bytes; none when it cannot be read.
std::optional<std::uint64_t> FileBytesHash(const std::string& path);

} // namespace stagora
