/*
 * Cuts a command into a shared word table and turns single words into numbers or bytes.
 * SplitCommandWords must run first, because it empties the table; SplitArgumentWords then appends
 * from word 4 on, and the senders feed it the rest left in word 3. The number and hexadecimal
 * readers keep no state between calls, and text they cannot read gives nothing, zero or fewer
 * bytes.
 */
#include "relay/RelayWords.h"

#include "dmx/engine/TextUtil.h"

#include <cctype>
#include <cstring>

namespace stagora::relay {

// A comma is no separator, so a port with its settings, such as 1,9600,n,8,1, stays one word.
bool IsRelaySeparator(char c)
{
    switch (c) {
    case '\t': case '=': case '>': case '@': case ' ': case '/': case ';': case '<':
        return true;
    default:
        return false;
    }
}

namespace {

void TrimSpacesInPlace(std::string& word)
{
    const std::size_t first = word.find_first_not_of(' ');
    if (first == std::string::npos) {
        word.clear();
        return;
    }
    word.erase(word.find_last_not_of(' ') + 1);
    word.erase(0, first);
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexDigitValue(char c)
{
    // strchr also finds the closing zero of kHexDigits, so without the test a NUL character would
    // read as 16. The cast keeps negative char values away from toupper.
    const char* at = c ? std::strchr(kHexDigits, std::toupper(static_cast<unsigned char>(c))) : nullptr;
    return at ? int(at - kHexDigits) : -1;
}

// One group of the hexadecimal conversion: a digit, two digits, or a digit
// and a blank.
std::optional<int> HexGroupValue(std::string_view group)
{
    const int high = HexDigitValue(group[0]);
    if (high < 0)
        return std::nullopt;
    if (group.size() == 1 || group[1] == ' ')
        return high;
    const int low = HexDigitValue(group[1]);
    if (low < 0)
        return std::nullopt;
    return high * 16 + low;
}

} // namespace

void SplitCommandWords(CommandWordTable& words, std::string_view text, bool slashSeparates)
{
    for (auto& w : words)
        w.clear();
    int n = 1;
    for (char c : text) {
        std::string& word = words[std::size_t(n)];
        word += c;
        if (n < 3) {
            // Trimming after each character drops blanks before a word and the blank that ends it,
            // while other separators stay: "A=5" gives "A=" and "5". A word still empty does not
            // end, so several blanks before word 2 use up no words.
            TrimSpacesInPlace(word);
            if (!word.empty() && IsRelaySeparator(c) && (slashSeparates || c != '/'))
                ++n;
        }
    }
}

// text may be a view of word 3, as only words from 4 on change here.
void SplitArgumentWords(CommandWordTable& words, std::string_view text)
{
    int n = 4;
    for (char c : text) {
        words[std::size_t(n)] += c;
        if (IsRelaySeparator(c) && n < 30)
            ++n;
    }
}

std::string HexGroupsToBytes(std::string_view text, int maxGroups)
{
    std::string out;
    int groups = 0;
    // Pairs go by position, so a blank between them shifts the rest: "81 01" is read as 81, then
    // blank and 0 (no byte), then 1.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        if (maxGroups >= 0 && groups++ >= maxGroups)
            break;
        if (const auto v = HexGroupValue(text.substr(i, 2)))
            out += char(*v);
    }
    return out;
}

std::string BytesToHex(std::string_view bytes, bool twoDigits)
{
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (twoDigits || b >= 16)
            out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return out;
}

double ValueOfWord(std::string_view word)
{
    std::string t;
    for (char c : word)
        if (c != ' ' && c != '\t' && c != '\n')
            t += c;
    if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
        const bool hex = t[1] == 'H' || t[1] == 'h';
        double v = 0;
        for (std::size_t i = 2; i < t.size(); ++i) {
            const int d = HexDigitValue(t[i]);
            // The first misfit ends the number, so a separator kept at the word's end does no
            // harm: "&H1F;" gives 31, and "&O18" gives 1.
            if (d < 0 || (!hex && d > 7))
                break;
            v = v * (hex ? 16 : 8) + d;
        }
        return v;
    }
    return LeadingNumber(t);
}

std::optional<double> LeadingNumberIfAny(std::string_view text)
{
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return std::nullopt;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    return LeadingNumber(text);
}

std::optional<int> PortNumberOf(std::string_view text)
{
    std::string digits;
    for (char c : text)
        if (c != ',')
            digits += c;
    const std::string t = TrimBlanks(digits);
    // At most five digits keep v within 99999, so the int cannot overflow.
    if (t.empty() || t.size() > 5)
        return std::nullopt;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::vector<std::string> TextLines(const std::string& data)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\r') {
            line += data[i];
            continue;
        }
        lines.push_back(std::move(line));
        // A moved-from string has no specified content, so it is emptied before the next line.
        line.clear();
        if (i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

std::string RightChars(std::string_view text, std::size_t n)
{
    return std::string(text.size() > n ? text.substr(text.size() - n) : text);
}

} // namespace stagora::relay
