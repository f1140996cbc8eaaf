#pragma once
// Inputs for mutation tests: random texts over a chosen alphabet, and valid
// texts with a few bytes changed, dropped or doubled.

#include <random>
#include <string>
#include <string_view>

namespace stagora::test {

inline std::string RandomText(std::mt19937& rng, std::size_t maxLength, std::string_view alphabet)
{
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text(length(rng), ' ');
    for (char& c : text)
        c = alphabet[pick(rng)];
    return text;
}

inline std::string Mutate(std::mt19937& rng, std::string text, int mostChanges = 3)
{
    std::uniform_int_distribution<int> byte(0, 255), changes(1, mostChanges);
    for (int n = changes(rng); n > 0 && !text.empty(); --n) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
        switch (byte(rng) % 3) {
        case 0: text[at] = char(byte(rng)); break;
        case 1: text.erase(at, 1); break;
        default: text.insert(at, 1, text[at]); break;
        }
    }
    return text;
}

} // namespace stagora::test
