#pragma once
// Mutations of a good input for the readers' fuzz tests: flipped bytes,
// inserted separators and digits, cuts and truncations.

#include <random>
#include <string>

namespace stagora::test {

inline std::string MutateBytes(std::string s, std::mt19937& rng)
{
    static const std::string interesting = "\",\r\n -+.0123456789eE#\t\x1a\x80\xff";
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        const std::size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 5) {
        case 0:
            if (pos < s.size())
                s[pos] = char(rng() % 256);
            break;
        case 1:
            s.insert(pos, 1, interesting[rng() % interesting.size()]);
            break;
        case 2:
            if (pos < s.size())
                s.erase(pos, 1 + rng() % 40);
            break;
        case 3:
            s.resize(pos);
            break;
        default:
            s.insert(pos, std::string(1 + rng() % 12, '9'));
            break;
        }
    }
    return s;
}

} // namespace stagora::test
