/*
 * Turns numbers, levels and dates into show file text and reads them back out of tokens. The
 * readers build on one another: TokenNumber finds a value, TokenValue adds a check for overflow,
 * and WholeNumberByRule passes the result on to WholeValue for rounding and the range. Level
 * tokens go through DmxLevelValue to HexLevelValue, which tries the writer's own form first.
 * Nothing here keeps state between calls; ShowMemory is only read, for the folders and the month
 * starts.
 */
#include "dmx/showfile/ShowFileFormat.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace stagora {

// The result refers to a string inside mem, so it must not outlive mem, and it changes when that
// folder does.
const std::string& SessionFilesFolder(const ShowMemory& mem)
{
    return mem.SessionFolder.empty() ? mem.AppFolder : mem.SessionFolder;
}

std::string SessionFilePath(const ShowMemory& mem, const std::string& name)
{
    return FindInFolder(SessionFilesFolder(mem), name);
}

namespace {

// Fills the buffer from its end, as the last digit comes out first. The loop tests after the first
// digit, so 0 gives "0"; the longest 64-bit value has 20 digits and fits.
std::string Digits(unsigned long long n)
{
    char buf[24];
    char* p = buf + sizeof buf;
    do {
        *--p = char('0' + n % 10);
        n /= 10;
    } while (n);
    return std::string(p, buf + sizeof buf);
}

unsigned long long Magnitude(long long n)
{
    // Negated as unsigned, because the smallest long long has no positive counterpart and negating
    // it directly would overflow.
    return n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}

std::string TwoDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n < 0 ? 0 : n % 100);
    return buf;
}

// The cast keeps bytes above 127 from becoming negative indexes where char is signed.
int HexDigit(char c) { return kHexDigitValues[static_cast<unsigned char>(c)]; }

// Hexadecimal digits at the front of text, saturating at the largest Long.
long HexDigitsValue(std::string_view text)
{
    long long v = 0;
    for (char c : text) {
        const int d = HexDigit(c);
        if (d < 0)
            break;
        // Capping v after each digit also keeps this product within long long, however many digits
        // follow.
        v = v * 16 + d;
        if (v > kLongMax)
            v = kLongMax;
    }
    return long(v);
}

std::string_view SkipBlanks(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    return t.substr(i);
}

} // namespace

bool WholeValue(double v, long lo, long hi, long& out)
{
    // Refuses NaN, infinities and far-off values before the conversion to an integer. The margin
    // of 1 leaves the edge to the rounding: with 0..255, 255.4 becomes 255 and fits, while 255.5
    // goes to the even 256 and is refused below.
    if (!std::isfinite(v) || v < double(lo) - 1 || v > double(hi) + 1)
        return false;
    const long long r = RoundHalfEven(v);
    if (r < lo || r > hi)
        return false;
    out = long(r);
    return true;
}

namespace {

bool ValidTime(int h, int m, int s) { return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59; }

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool ValidDate(int y, int m, int d)
{
    static constexpr int kDays[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes kDays. February passes here with 29 days; the leap
    // year is settled in the next step.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > kDays[m])
        return false;
    return !(m == 2 && d == 29 && !LeapYear(y));
}

// Splits "a<sep>b<sep>c" into up to three unsigned numbers; false on any
// other character, an empty part or more than three parts.
bool NumberParts(std::string_view text, bool (*isSep)(char), int parts[3], int& count)
{
    count = 0;
    // -1 means that no digit of the current part has been seen, which tells an empty part from a
    // 0: "1//2" is refused, "1/0/2" is not.
    long value = -1;
    // Runs one step past the text so that its end closes the last part just as a separator does.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? '\0' : text[i];
        if (end || isSep(c)) {
            if (value < 0 || count == 3)
                return false;
            parts[count++] = int(value);
            value = -1;
        } else if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            // Checked at each digit, so value cannot overflow however long the part is.
            if (value > 99999)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool IsDateSep(char c) { return c == '/'; }
bool IsTimeSep(char c) { return c == '.' || c == ':'; }

} // namespace

std::string PrintForm(long long n) { return IntStr(n) + " "; }

std::string IntStr(long long n) { return (n < 0 ? "-" : " ") + Digits(Magnitude(n)); }

std::string FieldStr(long long n) { return n < 0 ? " " + IntStr(n) : IntStr(n); }

std::string HexLevel(long level)
{
    static const char* kHex = "0123456789ABCDEF";
    const unsigned v = static_cast<unsigned>(level) & 0xFFu;
    return std::string{'H', kHex[v >> 4], kHex[v & 15]};
}

bool IsZeroDate(const CivilDateTime& d)
{
    return d.year == 0 && d.month == 0 && d.day == 0 && d.hour == 0 && d.minute == 0 && d.second == 0;
}

std::string CountDownDateText(const CivilDateTime& d)
{
    const bool hasDate = d.year != 0 || d.month != 0 || d.day != 0;
    const bool hasTime = d.hour != 0 || d.minute != 0 || d.second != 0;
    const std::string date = TwoDigits(d.day) + "/" + TwoDigits(d.month) + "/" + std::to_string(d.year);
    const std::string time = TwoDigits(d.hour) + "." + TwoDigits(d.minute) + "." + TwoDigits(d.second);
    if (hasDate && hasTime)
        return date + " " + time;
    if (hasDate)
        return date;
    // Also reached by the zero date, so the text is never empty.
    return time;
}

bool ParseCountDownDate(std::string_view text, CivilDateTime& date)
{
    const std::string trimmed = TrimBlanks(text);
    std::string_view rest = trimmed;
    if (rest.empty())
        return false;
    // Filled separately and copied to date only at the end, so that a bad second part cannot leave
    // half a date behind.
    CivilDateTime d{};
    bool sawDate = false, sawTime = false;
    while (!rest.empty()) {
        const auto blank = rest.find(' ');
        const std::string_view part = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view{} : SkipBlanks(rest.substr(blank));
        int n[3] = {0, 0, 0};
        int count = 0;
        // A date is taken only as the first part. A part with "/" after a date or a time ends in
        // one of the refusals below.
        if (!sawDate && !sawTime && part.find('/') != std::string_view::npos) {
            if (!NumberParts(part, IsDateSep, n, count) || count != 3)
                return false;
            int year = n[2];
            // Two-digit years turn at 30: 29 becomes 2029 and 30 becomes 1930.
            if (year < 100)
                year += year < 30 ? 2000 : 1900;
            if (!ValidDate(year, n[1], n[0]))
                return false;
            d.day = n[0];
            d.month = n[1];
            d.year = year;
            sawDate = true;
        } else if (!sawTime) {
            // The seconds may be missing: "20.15" leaves n[2] at 0 and means 20:15:00.
            if (!NumberParts(part, IsTimeSep, n, count) || count < 2 || !ValidTime(n[0], n[1], n[2]))
                return false;
            d.hour = n[0];
            d.minute = n[1];
            d.second = n[2];
            sawTime = true;
        } else {
            return false;
        }
    }
    date = d;
    return true;
}

long SecondOfYear(const ShowMemory& mem, const CivilDateTime& d)
{
    const bool hasDay = d.month >= 1 && d.month <= 12;
    const long month = hasDay ? d.month : 12;
    const long day = hasDay ? d.day : 30;
    // The year takes no part, so the same day and time in two years give the same second. The
    // first of a month adds no days to its start.
    return 86400L * (mem.MonthStartDays[month] + day - 1) + 3600L * d.hour + 60L * d.minute + d.second;
}

double TokenNumber(std::string_view token)
{
    const std::string_view t = SkipBlanks(token);
    if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h'))
        return double(HexDigitsValue(t.substr(2)));
    // Plain digits are by far the most common case in a show file (channel
    // and dimmer numbers): read them without the general rule.
    long long v = 0;
    std::size_t i = 0;
    // Fifteen digits stay below 2^53, so the double holds them exactly.
    while (i < t.size() && i < 15 && t[i] >= '0' && t[i] <= '9')
        v = v * 10 + (t[i++] - '0');
    // "12@" is settled here as 12. A sign, a fraction, an exponent or a sixteenth digit goes to
    // the general rule.
    if (i > 0 && (i == t.size() || (t[i] != '.' && t[i] != 'E' && t[i] != 'e' && !(t[i] >= '0' && t[i] <= '9'))))
        return double(v);
    return LeadingNumber(t);
}

bool TokenValue(std::string_view token, double& out)
{
    out = TokenNumber(token);
    if (out != 0)
        return true;
    // Only a zero can hide an overflow: look at the digits once more.
    const std::string_view t = SkipBlanks(token);
    std::size_t i = t.size() > 0 && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i < t.size() && t[i] == '.')
        ++i;
    // Only a number starting with a digit goes on to strtod, which would also accept words such as
    // "inf" and read "0x1F" as hexadecimal.
    if (i >= t.size() || t[i] < '0' || t[i] > '9' || (i + 1 < t.size() && (t[i + 1] == 'x' || t[i + 1] == 'X')))
        return true;
    // strtod needs a terminated string, which a view does not promise.
    const std::string digits(t);
    return !std::isinf(std::strtod(digits.c_str(), nullptr));
}

bool WholeNumberByRule(std::string_view token, long lo, long hi, long& out)
{
    double v;
    return TokenValue(token, v) && WholeValue(v, lo, hi, out);
}

bool StrictWholeNumber(std::string_view token, long lo, long hi, long& out)
{
    const std::string t = TrimBlanks(SkipBlanks(token));
    if (t.empty())
        return false;
    if (t.size() >= 3 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
        // HexDigitsValue stops quietly at a foreign character, so each one is checked first:
        // "&H1G" is refused here, while TokenNumber reads it as 1.
        for (std::size_t i = 2; i < t.size(); ++i)
            if (HexDigit(t[i]) < 0)
                return false;
        return WholeValue(double(HexDigitsValue(std::string_view(t).substr(2))), lo, hi, out);
    }
    const std::optional<double> v = WholeTextNumber(t);
    return v && WholeValue(*v, lo, hi, out);
}

long HexLevelValue(std::string_view token, bool ampersandAllowed)
{
    if (long level; WriterHexLevel(token, level))
        return level;
    // Other lengths and leading blanks are handled from here on. The value is not held to 255:
    // "H8" gives 8 and "H1FF" gives 511.
    const std::string_view t = SkipBlanks(token);
    if (!t.empty() && (t[0] == 'H' || t[0] == 'h'))
        return HexDigitsValue(t.substr(1));
    if (ampersandAllowed && t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h'))
        return HexDigitsValue(t.substr(2));
    return -1;
}

long DmxLevelValue(std::string_view token, bool ampersandAllowed)
{
    const std::string_view t = SkipBlanks(token);
    // The tokeniser leaves a delimiter at the token's end ("FL,").
    if (t.size() >= 2 && (t[0] == 'F' || t[0] == 'f') && (t[1] == 'L' || t[1] == 'l') &&
        (t.size() == 2 || IsTokenDelimiter(t[2])))
        return 255;
    return HexLevelValue(token, ampersandAllowed);
}

std::string CueHeadLine(double number)
{
    const std::string n = StrForm(number);
    // A number that is not negative brings its own blank in the Str form, so only a minus sign
    // needs one added.
    return (n[0] == '-' ? "CUE " : "CUE") + n;
}

} // namespace stagora
