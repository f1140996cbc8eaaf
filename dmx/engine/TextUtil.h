#pragma once
// Numbers, times and tokens as the console writes and reads them. Their
// exact output is part of show files and screens, so every form is fixed here
// once: the Str form (leading blank, "." separator, no zero before the point),
// the plain form, the leading-number reading rule and the command tokeniser.

#include "dmx/engine/Ports.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stagora {

struct ShowMemory;

// ---- Numbers ----
// Letters and digits as the command words have them, whatever the locale.
inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Str form: " 5", " 2.5", " .5", "-.5", " 1E+15"; up to 15 significant digits.
std::string StrForm(double v);
// A single-precision value as it shows: seven significant digits at most.
double SingleValue(float v);
// Plain form: "5", "2.5", "0.5", "-0.5"; no leading blank, always ".".
std::string PlainForm(double v);
// "###0.0": at least one digit before the point, one after it ("0.5", "12.0").
std::string OneDecimal(double v);
// Leading-number rule: skip blanks, take the longest leading decimal number
// (sign, digits, one ".", exponent), 0 when there is none. Only "." separates.
// A number beyond every double ("1e400") reads as 0.
double LeadingNumber(std::string_view text, bool* found = nullptr);
// The whole text is one decimal number (blanks around it allowed): its
// value; empty for any other text, an empty one, or a number too large.
std::optional<double> WholeTextNumber(std::string_view text);
// Nearest whole number, halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
long long RoundHalfEven(double v);
// Cue numbers computed by offsets carry binary noise (1.3000000000000003):
// keep 15 significant digits, the precision the Str form writes.
double RoundSignificant15(double v);

// ---- Times ----
// Seconds since midnight between two clock readings, across midnight.
double ElapsedSeconds(double start, double now);
std::string FormatCueTime(double seconds);
std::string FormatSeconds(double seconds);
// A date and time in the general form the console writes: "13/12/2026 22:57:16".
std::string GeneralDateText(const CivilDateTime& t);

constexpr double kTimeTextError = 32767;
// Seconds beyond this are too large to be read as a time.
constexpr double kLongestTime = 1e15;
// A time typed as plain seconds: its leading number; nothing when that is
// too large to read (beyond kLongestTime, "1e400" too).
std::optional<double> PlainSeconds(std::string_view text);
enum class TimeParse { Ok, Unchanged, Error };
// Reads "s", "m:s" or "h:m:s". Commas become periods in the caller's text
// (with a warning box each when prompts is given). On Error seconds is 32767
// and must not be stored as a time; with four parts seconds is left as given.
TimeParse ParseTimeText(std::string& text, double& seconds, Prompts* prompts = nullptr);
// ParseTimeText's seconds when it read the text whole; nothing on an error or four parts.
std::optional<double> ReadTimeText(std::string& text, Prompts* prompts);
// The one rule for a time typed into a cue: it was read, and is not below
// minimum (0 for fade times, -1 for a follow-on wait).
bool StorableTime(std::optional<double> seconds, double minimum);

// ---- Character replacements (in place; the result is also returned) ----
std::string EnforceDecimalPoint(std::string& text, Prompts* prompts);
std::string CommaToPeriod(std::string& text);
std::string CommaToBlank(std::string& text);
std::string BlankToUnderscore(std::string& text);
void CommaNumberToTenths(std::string_view text, std::string& accumulator);

// ---- Tokenisers ----
constexpr int kCommandTokenCount = 41;
bool IsTokenDelimiter(char c);
// Splits into exactly maxTokens entries (empty when not reached). A delimiter
// other than the blank stays at the end of the token it ends.
std::vector<std::string> Tokenise(std::string_view text, int maxTokens = kCommandTokenCount);
// Where token n of Tokenise begins in text; npos when there is none.
std::size_t TokenStart(std::string_view text, int n);
// Pieces separated by "|", nothing stripped, no empty pieces.
std::vector<std::string> SplitBars(std::string_view text, int maxTokens = kCommandTokenCount);
// The shared-table forms that fill the show memory's token tables.
void TokeniseCommand(ShowMemory& mem, std::string_view text);
void SplitOnBar(ShowMemory& mem, std::string_view text);
void TokeniseDimmerList(ShowMemory& mem, std::string_view text);

// ---- Level labels ----
// "" for 0, the rounded percent for 1..253 ("0" for level 1), "FL" for 254, 255.
std::string LevelLabel(int level);
void BuildLevelLabels(ShowMemory& mem);

// ---- Waits (monotonic clock, never a busy loop) ----
void WaitSeconds(Clock& clock, double seconds);
void WaitSecondsWithEvents(Clock& clock, EventPump& pump, double seconds);
void BusyDelay(Clock& clock);

// ---- Text helpers ----
std::string ToUpperAscii(std::string_view text);
std::string TrimBlanks(std::string_view text); // blanks (32) only, both ends
std::string TrimTrailingBlanks(std::string_view text);

} // namespace stagora
