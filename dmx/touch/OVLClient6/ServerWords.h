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

// The text as the server's own words read it: the line end a peer puts
// after it (CR, LF, the suite's end byte 26, in any mix) is taken off, so
// "MACRO m.txt" CR LF and "MACRO m.txt" 26 (a panel's tap in a mode that
// takes each arrival whole) both name "m.txt". Any other text is left as
// received (it goes to the console).
std::string ServerCommandText(const std::string& text);

} // namespace stagora
