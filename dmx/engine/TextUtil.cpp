/*
 * Converts numbers, times and command lines to and from text, and holds the waits. Number output
 * starts from 15 significant digits; the cue-time texts take their fraction from the Str form.
 * Number input mostly goes through ReadLeadingNumber, whose callers differ in what they make of a
 * value too large: LeadingNumber gives 0, PlainSeconds gives nothing, and ParseTimeText turns that
 * into an error. The tokenisers return a vector of fixed length, which lets the shared tables in
 * the show memory be overwritten whole.
 */
#include "dmx/engine/TextUtil.h"

#include "dmx/engine/ShowMemory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace stagora {

namespace {

// "%.15G" gives the digits; the forms below only rearrange them.
std::string Digits15(double v)
{
    // Catches negative zero too, which "%.15G" would write as "-0".
    if (v == 0)
        return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
}

const char* kDecimalWarning = "Only period [.] is as a valid decimal separator";

constexpr double kTwoTo63 = 9223372036854775808.0; // the first double past LLONG_MAX

} // namespace

// Widening a float exposes its binary error: 0.1f becomes 0.100000001490116. Writing seven digits
// and reading them back gives the double nearest to 0.1 instead.
double SingleValue(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", double(v));
    return std::strtod(buf, nullptr);
}

// The sign is set aside so that the zero before the point is found in negative numbers too: "0.5"
// becomes " .5" and "-0.5" becomes "-.5". A lone "0" has no point after it and stays " 0".
std::string StrForm(double v)
{
    std::string s = Digits15(v);
    const bool negative = s[0] == '-';
    std::string body = negative ? s.substr(1) : s;
    if (body.size() > 1 && body[0] == '0' && body[1] == '.')
        body.erase(0, 1);
    return (negative ? "-" : " ") + body;
}

std::string PlainForm(double v) { return Digits15(v); }

// snprintf cuts a text longer than 63 characters, so a huge value loses its end but cannot overrun
// the buffer.
std::string OneDecimal(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

namespace {

// The leading number as strtod gives it: infinite when its digits lie
// beyond every double.
double ReadLeadingNumber(std::string_view text, bool* found)
{
    if (found)
        *found = false;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "-" or "."
    // alone is not.
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (found)
        *found = true;
    // The exponent belongs to the number only when at least one digit follows the E and its sign:
    // "5E" and "5E+" both read as 5, "5E2" as 500.
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        std::size_t expDigits = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            end = j;
    }
    // The copy gives strtod the terminating null a string_view lacks, and limits it to the
    // characters accepted above. Of "0x10" it sees only "0", so no hexadecimal value is read.
    const std::string number(text.substr(start, end - start));
    return std::strtod(number.c_str(), nullptr);
}

} // namespace

double LeadingNumber(std::string_view text, bool* found)
{
    const double v = ReadLeadingNumber(text, found);
    // An infinite value becomes 0 but leaves found true, so "1e400" differs from a text without a
    // number only through found.
    return std::isfinite(v) ? v : 0;
}

std::optional<double> PlainSeconds(std::string_view text)
{
    const double v = ReadLeadingNumber(text, nullptr);
    // A text with no number passes as 0; only a magnitude beyond kLongestTime gives nothing.
    if (!std::isfinite(v) || std::fabs(v) > kLongestTime)
        return std::nullopt;
    return v;
}

std::optional<double> WholeTextNumber(std::string_view text)
{
    const std::string t = TrimBlanks(text);
    if (t.empty())
        return std::nullopt;
    // strtod alone would also take "inf", "nan" and hexadecimal forms.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e'))
            return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The character test lets through texts such as "1-2" or "5E". strtod stops early in those, so
    // its end pointer must have reached the end of the text.
    if (end != t.c_str() + t.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

long long RoundHalfEven(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double r = std::nearbyint(v); // default mode rounds halves to even
    // A number read from a file may lie beyond every long long: the nearest
    // one stands in, since converting it would be undefined.
    if (r >= kTwoTo63)
        return LLONG_MAX;
    // -2^63 itself fits a long long, so this test is strict, whereas 2^63 does not fit and is
    // already caught above.
    if (r < -kTwoTo63)
        return LLONG_MIN;
    return static_cast<long long>(r);
}

// Reading the 15 digits back gives the same double as the typed decimal, so a computed
// 1.3000000000000003 compares equal to 1.3 afterwards.
double RoundSignificant15(double v)
{
    if (v == 0 || !std::isfinite(v))
        return v;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return std::strtod(buf, nullptr);
}

// A negative difference means midnight lay between the readings: from 86390 to 10 is -86380, plus
// 86400 gives 20. Whole days in between cannot be seen.
double ElapsedSeconds(double start, double now)
{
    double e = now - start;
    if (e < 0)
        e += 86400;
    return e;
}

namespace {

std::string TwoDigits(long long n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The fraction of s as written by the Str form of s itself (".25" for
// 75.25), so binary noise of s - floor(s) never reaches the text.
std::string FractionText(double s)
{
    // In exponent form the characters after the point are not the fraction of a second, so nothing
    // is returned for it.
    const std::string str = StrForm(s);
    const auto dot = str.find('.');
    if (dot == std::string::npos || str.find('E') != std::string::npos)
        return {};
    return str.substr(dot);
}

} // namespace

std::string FormatCueTime(double s)
{
    // Whole seconds beyond a long long cannot be split into hours: shown as
    // 0, as times that are no number are.
    if (!std::isfinite(s) || s >= kTwoTo63)
        return "0";
    // Up to 59 the seconds are shown alone. Above that 75.25 gives "1:15.25" and 3725.25 gives
    // "1:02:05.25"; only the first field goes without a leading zero.
    if (s > 59) {
        const long long w = static_cast<long long>(std::floor(s));
        const double f = s - double(w);
        std::string text;
        if (s > 3599)
            text = std::to_string(w / 3600) + ":" + TwoDigits((w % 3600) / 60) + ":" + TwoDigits(w % 60);
        else
            text = std::to_string(w / 60) + ":" + TwoDigits(w % 60);
        if (f > 0)
            text += FractionText(s);
        return text;
    }
    // Only the Str form's leading blank is there to remove; a minus stays, so -1 shows as "-1" and
    // 0.5 as ".5".
    std::string str = StrForm(s);
    str.erase(std::remove(str.begin(), str.end(), ' '), str.end());
    return str;
}

std::string FormatSeconds(double s)
{
    long long n = RoundHalfEven(s);
    // Rounding came first, so 59.6 counts as 60 and shows "1:00". Anything outside -32768 to 32767
    // shows as "0", which makes "9:06:07" the longest time written.
    if (!std::isfinite(s) || s >= 35000 || n < -32768 || n > 32767)
        n = 0;
    if (n < 60)
        return std::to_string(n);
    if (n < 3600)
        return std::to_string(n / 60) + ":" + TwoDigits(n % 60);
    return std::to_string(n / 3600) + ":" + TwoDigits((n % 3600) / 60) + ":" + TwoDigits(n % 60);
}

TimeParse ParseTimeText(std::string& text, double& seconds, Prompts* prompts)
{
    for (char& c : text) {
        if (c == ',') {
            if (prompts)
                prompts->messageBox(kDecimalWarning, "Warning!");
            c = '.';
        }
    }
    std::vector<std::string> parts(1);
    for (char c : text) {
        // The colon stays at the end of the part it closes, where the leading-number rule stops
        // before it. Trimming after every character also drops blanks inside a part, so "1 0:30"
        // is read as "10:30".
        parts.back() = TrimBlanks(ToUpperAscii(parts.back() + c));
        if (c == ':') {
            // A fourth colon is an error, while exactly three colons make four parts and end in
            // Unchanged below.
            if (parts.size() == 4) {
                seconds = kTimeTextError;
                return TimeParse::Error;
            }
            parts.emplace_back();
        }
    }
    // Returns before seconds is written, so the caller's earlier value survives.
    if (parts.size() == 4)
        return TimeParse::Unchanged;
    double read[3] = {0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<double> part = PlainSeconds(parts[i]);
        if (!part) {
            seconds = kTimeTextError;
            return TimeParse::Error;
        }
        read[i] = *part;
    }
    // "1:30" gives 1 * 60 + 30 = 90 and "1:02:05" gives 3600 + 120 + 5 = 3725. An empty part
    // counts as 0, so "1:" is 60.
    double value = read[0];
    if (parts.size() == 2)
        value = read[0] * 60 + read[1];
    else if (parts.size() == 3)
        value = read[0] * 3600 + read[1] * 60 + read[2];
    // A sum beyond the longest time is too large as well.
    if (!std::isfinite(value) || std::fabs(value) > kLongestTime) {
        seconds = kTimeTextError;
        return TimeParse::Error;
    }
    seconds = value;
    return TimeParse::Ok;
}

// The local value is handed on only after Ok, so neither the 32767 error mark nor an untouched 0
// reaches the caller as a time.
std::optional<double> ReadTimeText(std::string& text, Prompts* prompts)
{
    double seconds = 0;
    if (ParseTimeText(text, seconds, prompts) != TimeParse::Ok)
        return std::nullopt;
    return seconds;
}

bool StorableTime(std::optional<double> seconds, double minimum)
{
    // Both readers leave out what is too large: only the minimum is left to test.
    return seconds && *seconds >= minimum;
}

std::string EnforceDecimalPoint(std::string& text, Prompts* prompts)
{
    for (char& c : text) {
        if (c == ',') {
            // One box for each comma; with null prompts the commas are replaced silently.
            if (prompts)
                prompts->messageBox(kDecimalWarning, "Warning!");
            c = '.';
        }
    }
    return text;
}

std::string CommaToPeriod(std::string& text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::string CommaToBlank(std::string& text)
{
    std::replace(text.begin(), text.end(), ',', ' ');
    return text;
}

std::string BlankToUnderscore(std::string& text)
{
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

void CommaNumberToTenths(std::string_view text, std::string& accumulator)
{
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) {
        accumulator += text;
        return;
    }
    accumulator += text.substr(0, comma);
    // Just one character after the comma is kept: "12,57" appends "125". The accumulator is added
    // to, not cleared, so the caller must empty it between numbers.
    if (comma + 1 < text.size())
        accumulator += text[comma + 1];
}

bool IsTokenDelimiter(char c)
{
    switch (c) {
    case ',': case ' ': case '\t': case '/': case ';': case '<': case '=': case '>': case '@':
        return true;
    default:
        return false;
    }
}

std::vector<std::string> Tokenise(std::string_view text, int maxTokens)
{
    // A maximum of 0 or less gives an empty vector. Otherwise text beyond the last entry is
    // dropped. For example "1/2 @5" gives "1/", "2", "@" and "5", then empty entries.
    std::vector<std::string> tokens(std::size_t(std::max(maxTokens, 0)));
    std::size_t k = 0;
    for (char c : text) {
        if (k >= tokens.size())
            break;
        std::string& entry = tokens[k];
        // A blank never starts a token and is stripped from its end, so it
        // only closes a token that has begun.
        if (c == ' ') {
            if (!entry.empty())
                ++k;
            continue;
        }
        entry += c;
        if (IsTokenDelimiter(c))
            ++k;
    }
    return tokens;
}

std::size_t TokenStart(std::string_view text, int n)
{
    // The same walk as Tokenise, keeping where each token's first character lies.
    int k = 0;
    // Stands in for Tokenise's test for a non-empty entry; both must change together or the
    // positions no longer match the tokens. In "1/2 @5" token 2 is "@", at index 4. Unlike
    // Tokenise, this walk has no maximum count.
    bool begun = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') {
            if (begun)
                ++k;
            begun = false;
            continue;
        }
        if (!begun && k == n)
            return i;
        begun = !IsTokenDelimiter(c);
        if (!begun)
            ++k;
    }
    return std::string_view::npos;
}

std::vector<std::string> SplitBars(std::string_view text, int maxTokens)
{
    std::vector<std::string> tokens(std::size_t(std::max(maxTokens, 0)));
    std::size_t k = 0;
    for (char c : text) {
        if (k >= tokens.size())
            break;
        if (c != '|') {
            tokens[k] += c;
            continue;
        }
        // A bar after an empty piece does not advance, so "A||B" gives "A" and "B" in neighbouring
        // entries.
        if (!tokens[k].empty())
            ++k;
    }
    return tokens;
}

namespace {
// Writes the empty entries as well, so no token of an earlier, longer text remains. The table must
// have room for tokens.size() entries.
template <typename Table>
void FillTable(Table& table, const std::vector<std::string>& tokens)
{
    for (std::size_t i = 0; i < tokens.size(); ++i)
        table[long(i)] = tokens[i];
}
} // namespace

void TokeniseCommand(ShowMemory& mem, std::string_view text)
{
    FillTable(mem.CommandTokens, Tokenise(text, kCommandTokenCount));
}

// Shares its table with TokeniseCommand: each call replaces the tokens the other left.
void SplitOnBar(ShowMemory& mem, std::string_view text)
{
    FillTable(mem.CommandTokens, SplitBars(text, kCommandTokenCount));
}

void TokeniseDimmerList(ShowMemory& mem, std::string_view text)
{
    FillTable(mem.DimmerListTokens, Tokenise(text, int(kMaxChannels + 1)));
}

std::string LevelLabel(int level)
{
    if (level <= 0)
        return {};
    // 254 is 99.6 percent and would round to "100", so it is labelled like 255; 253 is 99.2
    // percent and shows "99".
    if (level >= 254)
        return "FL";
    return std::to_string(RoundHalfEven(level * 100.0 / 255.0));
}

void BuildLevelLabels(ShowMemory& mem)
{
    for (int v = 0; v <= 255; ++v)
        mem.LevelLabels[v] = LevelLabel(v);
}

void WaitSeconds(Clock& clock, double seconds)
{
    const double start = clock.monotonicSeconds();
    for (;;) {
        // Measured from the start on every turn, so a sleep that overruns or ends early does not
        // add up to a wrong total.
        const double left = seconds - (clock.monotonicSeconds() - start);
        if (left < 0)
            return;
        // At least 1 ms, since a remainder of exactly 0 does not end the loop and would otherwise
        // ask for a sleep of no length.
        clock.sleepFor(std::max(left, 0.001));
    }
}

void WaitSecondsWithEvents(Clock& clock, EventPump& pump, double seconds)
{
    const double start = clock.monotonicSeconds();
    for (;;) {
        // Comes before the time test, so events are handled once even for a wait of 0. Time spent
        // in them counts towards the wait.
        pump.processEvents();
        const double left = seconds - (clock.monotonicSeconds() - start);
        if (left < 0)
            return;
        // At most 10 ms at a time, so events arriving during a long wait are soon handled.
        clock.sleepFor(std::clamp(left, 0.001, 0.01));
    }
}

void BusyDelay(Clock& clock) { clock.sleepFor(0.001); }

// Bytes outside a to z pass unchanged, so the length stays the same and the locale has no effect.
std::string ToUpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

std::string TrimTrailingBlanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// The second loop stops at b, so a text of blanks alone gives an empty string. Tabs are kept.
std::string TrimBlanks(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return std::string(text.substr(b, e - b));
}

} // namespace stagora

namespace stagora {

// Day before month, padded with zeros: 19 characters for a four-digit year, well within the
// buffer.
std::string GeneralDateText(const CivilDateTime& t)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    return buf;
}

} // namespace stagora
