#pragma once
// Golden files of the reports and the line splitting their tests share.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dmx/engine/ShowMemory.h"

namespace stagora::test {

inline void IdentityPatch(ShowMemory& m)
{
    for (long d = 1; d <= kMaxChannels; ++d) {
        m.PatchChannel[d] = d;
        m.PatchLevel[d] = 100;
    }
}

inline std::string GoldenPath(const std::string& name) { return std::string(STAGORA_FIXTURES) + "/showfile/" + name; }

// The golden file; with STAGORA_WRITE_GOLDEN set it is written from `actual`
// first (to review a changed layout by its diff).
inline std::string Golden(const std::string& name, const std::string& actual)
{
    if (std::getenv("STAGORA_WRITE_GOLDEN"))
        std::ofstream(GoldenPath(name), std::ios::binary) << actual;
    std::ifstream in(GoldenPath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines split at CR LF; the text after the last CR LF is not a line.
inline std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The lines between the first line equal to `from` (excluded) and the next
// line equal to `to` (excluded).
inline std::vector<std::string> LinesBetween(const std::string& text, const std::string& from, const std::string& to)
{
    const std::vector<std::string> all = CrLfLines(text);
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : all) {
        if (in && line == to)
            break;
        if (in)
            out.push_back(line);
        if (!in && line == from)
            in = true;
    }
    return out;
}

} // namespace stagora::test
