/*
 * Turns numbers and durations in tenths of a second into display text, and back. The work in
 * between is done on text with "." as the point. On the way out FormatNumber swaps the C library's
 * point for "." and ToLocaleDecimal then puts in the user's sign. On the way in the parsers first
 * undo that sign and let LeadingDecimal read the number. Text that holds no readable number gives
 * 0, not an error.
 */
#include "visualiser/DecimalText.h"

#include "visualiser/LocaleSeparators.h"
#include "visualiser/PathText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace stagora::vis {

namespace {
// Far beyond any 32-bit count of tenths, yet safe to multiply by 36000.
constexpr long long kPartLimit = 1'000'000'000'000LL;

// The leading whole number, as a C library reads one; held to +-kPartLimit.
long long LeadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // The limit is applied at each digit, so value * 10 stays near 10^13 at most and a digit run
    // of any length cannot overflow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(kPartLimit, value * 10 + (text[i] - '0'));
    return negative ? -value : value;
}

void ToLocaleDecimal(std::string& text) { ReplaceFirst(text, ".", Separators().decimalSign); }
} // namespace

double LeadingDecimal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    // Only a digit or a point starts a number ("inf" and "nan" do not).
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        return 0;
    double value = 0;
    // from_chars ignores the locale but takes no leading plus, so the sign is handled by hand
    // above. A value out of range, such as 1e999, sets the error and gives 0.
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

std::string FormatNumber(const char* format, double value)
{
    char buffer[512];
    // Longer output is cut to 511 characters and stays terminated.
    std::snprintf(buffer, sizeof buffer, format, value);
    std::string text = buffer;
    if (const char* point = std::localeconv()->decimal_point; point && std::string_view(point) != ".")
        ReplaceFirst(text, point, ".");
    return text;
}

std::string FormatDecimal(double value, const char* format)
{
    std::string text = FormatNumber(format && *format ? format : "%0.5f", value);
    ToLocaleDecimal(text);
    return text;
}

double ParseDecimal(std::string text)
{
    ReplaceFirst(text, Separators().decimalSign, ".");
    return LeadingDecimal(text);
}

std::string FormatTenths(std::int32_t value)
{
    // 37234 splits into h 1, m 2, s 3, t 4 and prints as 1:02:03.4 before the sign is replaced;
    // 605 has no hours and prints as 1:00.5.
    const int h = value / 36000, m = (value % 36000) / 600, s = (value % 600) / 10, t = value % 10;
    char buffer[64];
    if (h > 0 && t > 0)
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d.%d", h, m, s, t);
    else if (h > 0)
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", h, m, s);
    else if (m > 0 && t > 0)
        std::snprintf(buffer, sizeof buffer, "%d:%02d.%d", m, s, t);
    else if (m > 0)
        std::snprintf(buffer, sizeof buffer, "%d:%02d", m, s);
    else if (t > 0)
        std::snprintf(buffer, sizeof buffer, "%d.%d", s, t);
    else
        std::snprintf(buffer, sizeof buffer, "%d", s);
    std::string text = buffer;
    ToLocaleDecimal(text);
    return text;
}

std::int32_t ParseTenths(std::string text)
{
    ReplaceFirst(text, Separators().decimalSign, ".");
    // The first field counts as minutes until a second colon shows that it was hours. 1:02:03.4
    // gives hours 1, minutes 2 and seconds 3.4, so 36000 + 1200 + 34 = 37234.
    long long hours = 0, minutes = 0;
    if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
        minutes = LeadingInteger(std::string_view(text).substr(0, colon));
        text.erase(0, colon + 1);
        if (const std::size_t second = text.find(':'); second != std::string::npos) {
            hours = minutes;
            minutes = LeadingInteger(std::string_view(text).substr(0, second));
            text.erase(0, second + 1);
        }
    }
    double seconds = LeadingDecimal(text);
    if (!(seconds > 0)) // negative and NaN alike
        seconds = 0;
    // In 64 bits: hours x 36000 and large seconds overflow a 32-bit count.
    const long long tenths = static_cast<long long>(std::min(seconds * 10 + 0.5, double(kPartLimit)));
    const long long total = hours * 36000 + minutes * 600 + tenths;
    return static_cast<std::int32_t>(std::clamp<long long>(total, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

} // namespace stagora::vis
