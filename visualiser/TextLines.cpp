/*
 * Splits lines into fields and converts fields to numbers without ever reporting an error.
 * FieldColour builds on FieldInt and that on FieldNumber, so a missing or non-finite field counts
 * as 0 in all three.
 */
#include "visualiser/TextLines.h"

#include "visualiser/DecimalText.h"

#include <cmath>

namespace stagora::vis {

bool CTextLineReader::ReadFields(std::vector<std::string>& fields, std::size_t maxLength)
{
    fields.clear();
    std::string line;
    if (!std::getline(in_, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > maxLength)
        line.resize(maxLength);
    // Empty fields are kept: "1,,3" gives three, and an empty line gives one empty field.
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

double FieldNumber(const std::vector<std::string>& fields, std::size_t i)
{
    if (i >= fields.size())
        return 0.0;
    const double v = LeadingDecimal(fields[i]);
    return std::isfinite(v) ? v : 0.0;
}

std::int32_t FieldInt(const std::vector<std::string>& fields, std::size_t i)
{
    const double v = std::trunc(FieldNumber(fields, i));
    // Compared as doubles first, because casting an out-of-range double is undefined.
    if (v <= -2147483648.0)
        return INT32_MIN;
    if (v >= 2147483647.0)
        return INT32_MAX;
    return std::int32_t(v);
}

std::uint32_t FieldColour(const std::vector<std::string>& fields, std::size_t i)
{
    std::uint32_t colour = 0;
    // Only the low byte counts, so 300 becomes 44; 255, 128, 0 gives 0x000080FF.
    for (std::size_t c = 0; c < 3; ++c)
        colour |= (std::uint32_t(FieldInt(fields, i + c)) & 0xFF) << (8 * c);
    return colour;
}

} // namespace stagora::vis
