/*
 * Turns a playlist file, or its text, into the paths to play. ReadPlayList() goes by the file's
 * name: one without a list extension is its own single entry, a list is read whole and handed to
 * AsxEntries() or M3uEntries(). Both parsers skip what they cannot use instead of failing, and
 * pass their finds to Add(), which drops empty entries, holds the entry limit and resolves
 * relative paths.
 */
#include "platform/player/PlayList.h"

#include <cctype>
#include <filesystem>
#include <fstream>

namespace stagora::player {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string Extension(const std::string& path) {
  return Lower(std::filesystem::path(path).extension().string());
}

// An entry as a path: absolute ones stay, others lie beside the list.
std::string Resolve(const std::string& entry, const std::string& folder) {
  if (entry.empty() || entry[0] == '/' || folder.empty()) return entry;
  // Normalizing is done on the text alone, without touching the disk: "../b.mp3" beside a list in
  // "/media/lists" becomes "/media/b.mp3".
  return (std::filesystem::path(folder) / entry).lexically_normal().string();
}

void Add(std::vector<std::string>& entries, const std::string& entry, const std::string& folder) {
  if (!entry.empty() && entries.size() < kMaxPlayListEntries) entries.push_back(Resolve(entry, folder));
}

std::string DecodeEntities(const std::string& s) {
  static const std::pair<const char*, char> kNamed[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool done = false;
    // Decoded text is not scanned again, so "&amp;lt;" gives "&lt;" and not "<". An ampersand that
    // begins none of the known names is copied as it is.
    if (s[i] == '&')
      for (const auto& [name, c] : kNamed)
        if (s.compare(i, std::char_traits<char>::length(name), name) == 0) {
          out += c;
          i += std::char_traits<char>::length(name);
          done = true;
          break;
        }
    if (!done) out += s[i++];
  }
  return out;
}

}  // namespace

bool IsPlayListName(const std::string& path) {
  const std::string ext = Extension(path);
  return ext == ".m3u" || ext == ".m3u8" || ext == ".asx";
}

std::vector<std::string> M3uEntries(const std::string& text, const std::string& folder) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= text.size() && entries.size() < kMaxPlayListEntries) {
    // Either character ends a line, so "\r\n" yields an extra empty line, which the test below
    // drops. This takes all three line-ending styles.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(text.substr(start, end - start));
    // A list saved with a byte-order mark begins with it.
    if (start == 0 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line = Trim(line.substr(3));
    if (!line.empty() && line[0] != '#') Add(entries, line, folder);
    start = end + 1;
  }
  return entries;
}

std::vector<std::string> AsxEntries(const std::string& text, const std::string& folder) {
  std::vector<std::string> entries;
  // Tags are searched in the lowered copy but entries are cut from text, which keeps their case.
  // Lower() changes byte for byte, so offsets in one hold in the other.
  const std::string lower = Lower(text);
  std::size_t at = 0;
  while ((at = lower.find("<ref", at)) != std::string::npos && entries.size() < kMaxPlayListEntries) {
    const std::size_t close = lower.find('>', at);
    if (close == std::string::npos) break;
    const std::size_t href = lower.find("href", at);
    if (href != std::string::npos && href < close) {
      std::size_t q = lower.find_first_not_of(" \t\r\n=", href + 4);
      // When nothing is found q is npos, the largest value, so this test fails before text[q] is
      // read. A value without quotes is skipped.
      if (q < close && (text[q] == '"' || text[q] == '\'')) {
        // Only the same kind of quote closes the value, so "it's.mp3" in double quotes stays
        // whole.
        const std::size_t qEnd = text.find(text[q], q + 1);
        if (qEnd != std::string::npos && qEnd < close)
          Add(entries, Trim(DecodeEntities(text.substr(q + 1, qEnd - q - 1))), folder);
      }
    }
    at = close + 1;
  }
  return entries;
}

std::vector<std::string> ReadPlayList(const std::string& path) {
  if (path.empty()) return {};
  if (!IsPlayListName(path)) return {path};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  // One byte over the limit is asked for, to tell a file that just fits from a larger one without
  // reading the rest: 4194304 bytes pass, 4194305 give no entries.
  text.resize(kMaxPlayListBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxPlayListBytes) return {};
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return Extension(path) == ".asx" ? AsxEntries(text, folder) : M3uEntries(text, folder);
}

}  // namespace stagora::player
