#pragma once
// Splitting a media command string into words, and reading the words the
// way each command takes them (keywords in any case, several-word keywords
// like "time format", quoted names with blanks).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stagora::mci {

struct MciCommand {
  std::string verb;                // lower-case
  std::string device;              // as written, quotes removed
  std::vector<std::string> words;  // the rest, as written
};

// 0 or an error code (no command, no closing quote).
std::uint32_t parseCommand(std::string_view text, MciCommand& out);

// Reads the words after the device name one keyword at a time.
class WordCursor {
 public:
  explicit WordCursor(const std::vector<std::string>& words) : words_(words) {}
  bool atEnd() const { return pos_ >= words_.size(); }
  // Takes the keyword (one or more blank-separated words, any case) when
  // the next words are exactly it.
  bool take(std::string_view keyword);
  // Takes the next word whatever it is; false at the end.
  bool takeWord(std::string& out);
  // Takes a whole number (digits only). 0 when taken, else an error code.
  std::uint32_t takeNumber(std::int64_t& out);
  const std::string& peek() const;

 private:
  const std::vector<std::string>& words_;
  std::size_t pos_ = 0;
};

bool equalsNoCase(std::string_view a, std::string_view b);
std::string lower(std::string_view s);

}  // namespace stagora::mci
