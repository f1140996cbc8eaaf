#pragma once
// Pieces of the show file text that the writer and the reader share: the
// number forms, the hexadecimal level, the count-down date text and the
// reading of numbers out of tokens. Show files are 8-bit text, CR LF ended.

#include "dmx/engine/Ports.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace stagora {

struct ShowMemory;

// The edition names that a show file carries (banner and CONSOLE line) and
// that the reader checks the CONSOLE line against. Defaults: edition 0.
struct ShowFileEdition {
    int BrandType = 0;
    std::string BrandTitle = "Halden OrvalumeDMX";
    std::string BrandProductName = "Orvalume";
    std::string BrandFullName = "Halden Orvalume"; // the main window's caption
};

inline constexpr int kShowLineLimit = 400;  // longer lines are refused
inline constexpr int kShowLineTokens = 40;  // tokens 1..40 of a line
// What an editor saving as UTF-8 may put in front of a file's first line.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr const char* kAutosaveFileName = "stagora.asc";
// The autosave as it was before a start that named a show replaced it.
inline constexpr const char* kKeptAutosaveFileName = "stagora-kept.asc";
// The folder of this console's own files (settings, autosave, level backup,
// the copies made of its autosave): its session folder, or the program
// folder when it has none; with its trailing "/".
const std::string& SessionFilesFolder(const ShowMemory& mem);
std::string SessionFilePath(const ShowMemory& mem, const std::string& name);
// The demo show seeded into the program folder; a first start opens it.
inline constexpr const char* kDemoShowFileName = "demo.asc";

// Print form: " 12 ", "-1 " (a blank or the sign before, one blank after).
std::string PrintForm(long long n);
// Str form of a whole number without going through floating point: " 12", "-3".
std::string IntStr(long long n);
// A number written straight after another field or a keyword: the Str form,
// with a blank before a negative one too (" 12", " -3"), whose sign alone
// would join it to what stands before ("6000-480" reads as one field).
std::string FieldStr(long long n);
// "H" and the level's last two upper-case hexadecimal digits: 255 -> "HFF".
std::string HexLevel(long level);

// The count-down date as the show file writes it: "DD/MM/YYYY HH.MM.SS";
// a part that is all zero is left out, and the zero date gives "00.00.00".
std::string CountDownDateText(const CivilDateTime& date);
// Reads that text back (time separators "." or ":"); false when the text is
// no date, leaving date unchanged.
bool ParseCountDownDate(std::string_view text, CivilDateTime& date);
bool IsZeroDate(const CivilDateTime& date);
// The moment as a second of a 365-day year; a date without a day part is
// the day the calendar counts from (30 December).
long SecondOfYear(const ShowMemory& mem, const CivilDateTime& date);

// ---- Numbers out of tokens ----
// The number at the front of a token: blanks skipped, "&H" hexadecimal,
// otherwise the leading-number rule; 0 when there is none.
double TokenNumber(std::string_view token);
// TokenNumber, but false when the number at the front is too large for a
// double ("1E999"), which the leading-number rule would read as 0.
bool TokenValue(std::string_view token, double& out);
// v rounded half to even into lo..hi; false when it does not fit.
bool WholeValue(double v, long lo, long hi, long& out);
// Plain digits at the front of a token that no fraction or exponent follows
// ("12@", "7"), as channel numbers come by the million: their value, read
// without the general rule. False for any other token.
inline bool PlainDigitsNumber(std::string_view token, long& out)
{
    long whole = 0;
    std::size_t i = 0;
    while (i < token.size() && i < 9 && token[i] >= '0' && token[i] <= '9')
        whole = whole * 10 + (token[i++] - '0');
    if (i == 0 || (i < token.size() && (token[i] == '.' || token[i] == 'E' || token[i] == 'e' ||
                                        (token[i] >= '0' && token[i] <= '9'))))
        return false;
    out = whole;
    return true;
}
// WholeNumber for the tokens that PlainDigitsNumber does not take.
bool WholeNumberByRule(std::string_view token, long lo, long hi, long& out);
// TokenValue rounded half to even; false when it does not fit lo..hi (the
// field's width), which ends the handling of the line.
inline bool WholeNumber(std::string_view token, long lo, long hi, long& out)
{
    long plain;
    if (!PlainDigitsNumber(token, plain))
        return WholeNumberByRule(token, lo, hi, out);
    if (plain < lo || plain > hi)
        return false;
    out = plain;
    return true;
}
// The whole token must be a number (blanks around it allowed); rounded half
// to even into lo..hi. False otherwise.
bool StrictWholeNumber(std::string_view token, long lo, long hi, long& out);
// The value of each byte as a hexadecimal digit, -1 for any other byte.
inline constexpr std::array<signed char, 256> kHexDigitValues = [] {
    std::array<signed char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = c >= '0' && c <= '9'   ? char(c - '0')
                            : c >= 'A' && c <= 'F' ? char(c - 'A' + 10)
                            : c >= 'a' && c <= 'f' ? char(c - 'a' + 10)
                                                   : -1;
    return t;
}();
// The level in the writer's own form, "H" and two hexadecimal digits ("H80",
// any case); false for any other token.
inline bool WriterHexLevel(std::string_view token, long& level)
{
    if (token.size() != 3 || (token[0] != 'H' && token[0] != 'h'))
        return false;
    const int high = kHexDigitValues[static_cast<unsigned char>(token[1])];
    const int low = kHexDigitValues[static_cast<unsigned char>(token[2])];
    if (high < 0 || low < 0)
        return false;
    level = high * 16 + low;
    return true;
}
// A level token in hexadecimal ("H80", or "&H80" where allowed), after its
// leading blanks and in any case; -1 when the token is no hexadecimal level.
long HexLevelValue(std::string_view token, bool ampersandAllowed);
// A level token in its DMX form: hexadecimal as HexLevelValue, or "FL" (any
// case), full, as other consoles write it: 255. -1 for a percentage.
long DmxLevelValue(std::string_view token, bool ampersandAllowed);

// The head line of a cue: "CUE" and the number in its Str form ("CUE 5",
// "CUE .5"), with a blank before a minus sign too ("CUE -5"), which would
// otherwise join keyword and number into one token.
std::string CueHeadLine(double number);

inline constexpr long kIntegerMin = -32768, kIntegerMax = 32767;
inline constexpr long kLongMin = -2147483647L - 1, kLongMax = 2147483647L;

} // namespace stagora
