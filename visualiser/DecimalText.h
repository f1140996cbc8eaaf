#pragma once
// Numbers as the dialogs show them: decimals with the user's decimal sign,
// and durations in tenths of a second as h:mm:ss.t.

#include <cstdint>
#include <string>
#include <string_view>

namespace stagora::vis {

// Numbers in settings and dialogs mean the same whatever the C library's
// locale (which Qt sets from the user's): "." is the point in these two.
// The leading number of text (blanks skipped, no digits give 0).
double LeadingDecimal(std::string_view text);
// value written with a printf format for one double.
std::string FormatNumber(const char* format, double value);

// value written with a printf format for one double ("%0.5f" when format is
// null or empty), its first "." turned into the locale's decimal sign.
std::string FormatDecimal(double value, const char* format = nullptr);
// The locale's decimal sign turned back into "." and the leading number read
// (blanks skipped, no digits give 0).
double ParseDecimal(std::string text);

// "1:00:00", "1:00.5", "0.5", "0" ..., with the locale's decimal sign.
std::string FormatTenths(std::int32_t value);
// "s", "m:s" or "h:m:s" with decimal seconds, to tenths. Negative seconds
// count 0; the result is held to the 32-bit range.
std::int32_t ParseTenths(std::string text);

} // namespace stagora::vis
