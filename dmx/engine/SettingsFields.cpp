/*
 * Cuts settings text into lines and fields, and turns a field into a bounded whole number.
 * SplitFileFields runs SplitFileLines over the data and SplitSettingsFields over each line, so a
 * quote left open ends with its line. The results are copies, so the text passed in has to live no
 * longer than the call.
 */
#include "dmx/engine/SettingsFields.h"

#include "dmx/engine/TextUtil.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace stagora {

std::vector<std::string> SplitFileLines(std::string_view data)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text that ends in a line end adds no empty last line: "a\n" gives one line, "\n\n" two empty
    // ones.
    while (start < data.size()) {
        // Files saved on older systems end their lines with a lone CR.
        std::size_t end = data.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(data.substr(start));
            break;
        }
        lines.emplace_back(data.substr(start, end - start));
        start = end + 1;
        if (data[end] == '\r') {
            // CR LF, and CR CR LF from a file whose ends were converted twice,
            // end one line; CRs not followed by LF each end a line of their own.
            std::size_t lf = start;
            // In "a\r\r\nb" lf stops at the LF and b starts the next line; in "a\r\rb" it stops at
            // b, start stays on the second CR, and that CR yields an empty line.
            while (lf < data.size() && data[lf] == '\r')
                ++lf;
            if (lf < data.size() && data[lf] == '\n')
                start = lf + 1;
        }
    }
    return lines;
}

namespace {
bool IsFieldBlank(char c) { return c == ' ' || c == '\t'; }
} // namespace

std::vector<std::string> SplitSettingsFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    const std::size_t n = line.size();
    if (n == 0)
        return fields;
    while (true) {
        while (i < n && IsFieldBlank(line[i]))
            ++i;
        std::string field;
        if (i < n && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                field = std::string(line.substr(i + 1));
                i = n;
            } else {
                field = std::string(line.substr(i + 1, close - i - 1));
                i = close + 1;
            }
            // Whatever follows the closing quote up to the comma is not part of the field.
            const std::size_t comma = line.find(',', i);
            // Doubled quotes are no escape: "a""b" gives a.
            i = comma == std::string_view::npos ? n : comma;
        } else {
            const std::size_t comma = line.find(',', i);
            const std::size_t end = comma == std::string_view::npos ? n : comma;
            std::string_view raw = line.substr(i, end - i);
            while (!raw.empty() && IsFieldBlank(raw.back()))
                raw.remove_suffix(1);
            field = std::string(raw);
            i = end;
        }
        fields.push_back(std::move(field));
        if (i >= n)
            break;
        ++i; // the comma
        // The loop would stop here without a field for the text after a last comma, so "a," gets
        // its empty second field now.
        if (i >= n) {
            fields.emplace_back();
            break;
        }
    }
    return fields;
}

std::optional<long long> ReadWholeNumber(std::string_view field, long long low, long long high)
{
    const std::string text = TrimBlanks(field);
    if (text.empty())
        return std::nullopt;
    // strtod would also take "1e3", "0x10", "inf" and "nan"; this keeps them out.
    for (char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
        if (!allowed)
            return std::nullopt;
    }
    // strtod sets errno on overflow but never resets it, so an old error would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    // The half leaves room for rounding: with 1 to 512, 512.5 passes and rounds to 512, while 0.5
    // passes, rounds to 0 and is refused by the check below.
    if (value < double(low) - 0.5 || value > double(high) + 0.5)
        return std::nullopt;
    const long long whole = RoundHalfEven(value);
    if (whole < low || whole > high)
        return std::nullopt;
    return whole;
}

std::vector<std::string> SplitFileFields(std::string_view data)
{
    std::vector<std::string> fields;
    for (const std::string& line : SplitFileLines(data))
        for (std::string& field : SplitSettingsFields(line))
            fields.push_back(std::move(field));
    return fields;
}

} // namespace stagora
