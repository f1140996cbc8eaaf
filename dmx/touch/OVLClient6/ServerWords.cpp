/*
 * Sorts received texts by their first three characters into the server's own words and everything
 * else, and strips line ends from the former only.
 */
#include "dmx/touch/OVLClient6/ServerWords.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/touch/OVLClient6/CommandFraming.h"

#include <array>

namespace stagora {

// A text shorter than three characters gives a shorter word, which matches none.
std::string ServerWordOf(const std::string& text) { return ToUpperAscii(std::string_view(text).substr(0, 3)); }

bool IsMediaWord(const std::string& word)
{
    static const std::array<const char*, 10> kMedia = {"SET", "PLA", "OPE", "CLO", "STA",
                                                       "STO", "CAP", "PAU", "PUT", "SEE"};
    for (const char* m : kMedia)
        if (word == m)
            return true;
    return false;
}

bool IsServerWord(const std::string& word)
{
    return word == "MAC" || word == "SHE" || word == "CLE" || IsMediaWord(word);
}

std::string ServerCommandText(const std::string& text)
{
    if (!IsServerWord(ServerWordOf(text)))
        return text;
    // Only trailing end bytes go; those inside the text stay. The word's three letters stop the
    // loop, so the word is the same afterwards.
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == kCommandEnd))
        --end;
    return text.substr(0, end);
}

} // namespace stagora
