#pragma once
// Show files, settings and messages are 8-bit Windows-1252 text; windows and
// the terminal speak UTF-8. Conversion happens only at that boundary.

#include <string>
#include <string_view>

namespace stagora {

std::string Cp1252ToUtf8(std::string_view text);
// Characters with no Windows-1252 form become "?".
std::string Utf8ToCp1252(std::string_view text);

} // namespace stagora
