#pragma once
// The scene's text forms: lines of comma-separated numbers, read one line at
// a time; a read at the end of the text fails. Numbers take "." as the point
// whatever the C library's locale says.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace stagora::vis {

class CTextLineReader {
public:
    explicit CTextLineReader(std::istream& in) : in_(in) {}
    // The next line, cut to maxLength characters, split at ","; false at the end.
    bool ReadFields(std::vector<std::string>& fields, std::size_t maxLength);

private:
    std::istream& in_;
};

// Field i as a number; 0 when the field is missing or holds none.
double FieldNumber(const std::vector<std::string>& fields, std::size_t i);
// The same truncated and held to the 32-bit range.
std::int32_t FieldInt(const std::vector<std::string>& fields, std::size_t i);
// Red, green and blue from fields i .. i + 2 as a colour 0x00BBGGRR.
std::uint32_t FieldColour(const std::vector<std::string>& fields, std::size_t i);

} // namespace stagora::vis
