#pragma once
// Show files, settings and messages are 8-bit Windows-1252 text; windows and
// the terminal speak UTF-8. Conversion happens only at that boundary.

#include <string>
#include <string_view>

namespace stagora {

std::string Cp1252ToUtf8(std::string_view text);
// Characters with no Windows-1252 form become "?".
std::string Utf8ToCp1252(std::string_view text);
// False (out untouched) when a character has no Windows-1252 form: for files
// whose text must not change behind the operator's back.
bool Utf8ToCp1252Exact(std::string_view text, std::string& out);

} // namespace stagora
