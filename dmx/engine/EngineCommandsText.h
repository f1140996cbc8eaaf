#pragma once
// Fixed character positions of the engine's command lines.

#include <string>

namespace stagora {

// Characters start1.. (counted from 1) of s, at most length of them; empty
// past the end, as the commands read missing positions.
inline std::string MidText(const std::string& s, std::size_t start1, std::size_t length = std::string::npos)
{
    if (start1 < 1 || start1 > s.size())
        return {};
    return s.substr(start1 - 1, length);
}

} // namespace stagora
