#pragma once
// Random edits of a good file, for the readers' mutation runs: bytes
// flipped, runs cut, doubled or moved, tokens a reader looks for put in,
// the end cut off. STAGORA_FUZZ_ITERATIONS and STAGORA_FUZZ_SEED change a run.

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace stagora::test {

inline int FuzzIterations(int fallback)
{
    const char* v = std::getenv("STAGORA_FUZZ_ITERATIONS");
    return v ? std::atoi(v) : fallback;
}

inline unsigned FuzzSeed()
{
    const char* v = std::getenv("STAGORA_FUZZ_SEED");
    return v ? unsigned(std::strtoul(v, nullptr, 10)) : 20261213u;
}

class Mutator {
public:
    Mutator(unsigned seed, std::vector<std::string> dictionary) : rng_(seed), dictionary_(std::move(dictionary)) {}

    std::string mutate(std::string text)
    {
        const int steps = 1 + pick(6);
        for (int i = 0; i < steps; ++i) {
            const std::size_t at = text.empty() ? 0 : pick(text.size());
            const std::size_t len = text.empty() ? 0 : pick(std::min<std::size_t>(64, text.size() - at) + 1);
            switch (pick(6)) {
            case 0:
                if (!text.empty())
                    text[at] = char(pick(256));
                break;
            case 1: text.erase(at, len); break;
            case 2: text.insert(at, text.substr(at, len)); break;
            case 3: text.insert(at, dictionary_[pick(dictionary_.size())]); break;
            case 4: text.resize(at); break;
            default: {
                const std::string run = text.substr(at, len);
                text.erase(at, len);
                text.insert(text.empty() ? 0 : pick(text.size()), run);
            }
            }
        }
        return text;
    }

private:
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    int pick(int n) { return int(pick(std::size_t(n))); }

    std::mt19937 rng_;
    std::vector<std::string> dictionary_;
};

} // namespace stagora::test
