#pragma once
// Settings files (STAGORA.CFG, Touch.ini, stagora.ini, the brand file, the
// curve profiles) are lines of comma-separated fields as a sequential write
// leaves them: a quoted field runs to its closing quote (commas inside
// stay), an unquoted one to the next comma, blanks around a field are dropped. These helpers read such
// files line by line, so one bad line never shifts the lines after it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stagora {

// The lines of a text file; CR LF, LF, a lone CR or CRs run up to an LF
// (CR CR LF) ends a line, a last line without an end counts, an empty file
// has no lines.
std::vector<std::string> SplitFileLines(std::string_view data);

// The fields of every line, one after another: for files read item by item
// whatever the lines (the brand file, curve profiles).
std::vector<std::string> SplitFileFields(std::string_view data);

// The fields of one line, in order. An empty line gives no field; a line
// ending in a comma gives an empty last field.
std::vector<std::string> SplitSettingsFields(std::string_view line);

// A field read as a whole number within [low, high]: digits with an
// optional sign, or a decimal number rounded half to even. Anything else,
// or a value outside the range, gives nothing.
std::optional<long long> ReadWholeNumber(std::string_view field, long long low, long long high);

} // namespace stagora
