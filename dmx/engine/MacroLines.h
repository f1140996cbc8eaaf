#pragma once
// Macro files as the console and the direct access server read them: which
// files are macros, and one line at a time whatever the line ends.

#include <istream>
#include <string>

namespace stagora {

// Longer lines are cut; no command needs more.
constexpr std::size_t kMaxMacroLine = 65535;

// ".OVL" or ".TXT", in any case.
bool IsMacroExtension(const std::string& path);
// One line up to CR, CR LF or LF; false at the end of the file.
bool ReadMacroLine(std::istream& in, std::string& line);

} // namespace stagora
