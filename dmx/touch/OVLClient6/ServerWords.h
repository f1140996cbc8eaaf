#pragma once
// The words the direct access server runs itself. A word is the first three
// characters of the text as received, upper-cased: a text that begins with a
// blank matches none and goes to the console.

#include <string>

namespace stagora {

std::string ServerWordOf(const std::string& text);

// MAC, SHE, CLE or one of the media words.
bool IsServerWord(const std::string& word);
bool IsMediaWord(const std::string& word);

} // namespace stagora
