/*
 * Cuts a command string into verb, device and remaining words, which WordCursor then reads from
 * front to back. The cursor refers to the word list without copying it, so the list must outlive
 * the cursor. A take that fails leaves the position alone, so a caller can try one keyword after
 * another.
 */
#include "platform/mci/MciCommand.h"

#include "platform/mci/MciErrors.h"

namespace stagora::mci {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only ASCII letters change, whatever the locale, so the bytes of UTF-8 names pass through intact.
char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerChar(c);
  return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerChar(a[i]) != lowerChar(b[i])) return false;
  return true;
}

std::uint32_t parseCommand(std::string_view text, MciCommand& out) {
  out = {};
  // The command is a C string: it ends at a zero byte.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    if (isBlank(text[i])) {
      ++i;
      continue;
    }
    std::string token;
    // A quote counts only at the start of a word. For open "my song.wav" alias s the device is my
    // song.wav and the words are alias and s. An empty pair of quotes gives an empty word.
    if (text[i] == '"') {
      const auto close = text.find('"', i + 1);
      if (close == std::string_view::npos) return MCIERR_NO_CLOSING_QUOTE;
      token.assign(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      while (i < text.size() && !isBlank(text[i])) token += text[i++];
    }
    tokens.push_back(std::move(token));
  }
  if (tokens.empty()) return MCIERR_MISSING_COMMAND_STRING;
  out.verb = lower(tokens[0]);
  if (tokens.size() > 1) out.device = tokens[1];
  if (tokens.size() > 2) out.words.assign(tokens.begin() + 2, tokens.end());
  return MCI_OK;
}

bool WordCursor::take(std::string_view keyword) {
  // The position moves on a copy: if "time" matches but "format" does not, neither word is used
  // up.
  std::size_t p = pos_;
  std::size_t start = 0;
  while (start < keyword.size()) {
    std::size_t end = keyword.find(' ', start);
    if (end == std::string_view::npos) end = keyword.size();
    if (p >= words_.size() || !equalsNoCase(words_[p], keyword.substr(start, end - start))) return false;
    ++p;
    start = end + 1;
  }
  pos_ = p;
  return true;
}

bool WordCursor::takeWord(std::string& out) {
  if (atEnd()) return false;
  out = words_[pos_++];
  return true;
}

std::uint32_t WordCursor::takeNumber(std::int64_t& out) {
  if (atEnd()) return MCIERR_MISSING_PARAMETER;
  const std::string& w = words_[pos_];
  // Ten digits at most keep the sum far inside 64 bits; the later test then refuses anything above
  // 2147483647.
  if (w.empty() || w.size() > 10) return MCIERR_BAD_INTEGER;
  std::int64_t v = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return MCIERR_BAD_INTEGER;
    v = v * 10 + (c - '0');
  }
  if (v > 0x7FFFFFFF) return MCIERR_BAD_INTEGER;
  out = v;
  ++pos_;
  return MCI_OK;
}

const std::string& WordCursor::peek() const {
  // Static, so that the reference returned at the end stays valid.
  static const std::string empty;
  return atEnd() ? empty : words_[pos_];
}

}  // namespace stagora::mci
