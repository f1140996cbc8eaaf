// Random and mutated input for the small readers of the engine: a curve
// profile, a typed time and a command line must never crash or leave a
// value outside its range.

#include "dmx/engine/CurveProfiles.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace stagora;

namespace {
// Random characters, with now and then a number too large for any whole
// number spliced in, as a damaged or hostile file may hold.
std::string RandomText(std::mt19937& rng, std::size_t maxLength)
{
    static const char kAlphabet[] = "0123456789.,:;\"' -+eE\t\r\nabcXYZ/<=>@|\x80\xff";
    static const char* const kHugeNumbers[] = {"1e300", "-1e300", "9.3e18", "-9.3e18", "1E308", "4e9", "65536"};
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string text(length(rng), ' ');
    for (char& c : text)
        c = kAlphabet[pick(rng)];
    for (int n = int(rng() % 4); n > 0; --n) {
        const std::size_t at = text.empty() ? 0 : rng() % text.size();
        text.insert(at, kHugeNumbers[rng() % std::size(kHugeNumbers)]);
    }
    return text;
}
} // namespace

TEST(ReaderFuzz, CurveProfilesStayLevels)
{
    std::mt19937 rng(1234);
    test::TempFolder dir;
    auto mem = std::make_unique<ShowMemory>();
    for (int round = 0; round < 300; ++round) {
        dir.write("p.prf", RandomText(rng, 4000));
        ASSERT_TRUE(ReadProfile6(*mem, dir.file("p.prf")));
        for (long v = 256; v <= 511; ++v) {
            ASSERT_GE(mem->CurveTable[v], 0);
            ASSERT_LE(mem->CurveTable[v], 255);
        }
    }
}

TEST(ReaderFuzz, TimesNumbersAndTokens)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 20000; ++round) {
        std::string text = RandomText(rng, 60);
        double seconds = 1;
        const TimeParse result = ParseTimeText(text, seconds);
        if (result == TimeParse::Error) {
            ASSERT_EQ(seconds, kTimeTextError);
        }
        (void)FormatCueTime(LeadingNumber(text));
        (void)FormatSeconds(LeadingNumber(text));
        const auto tokens = Tokenise(text);
        ASSERT_EQ(tokens.size(), 41u);
        for (int k = 0; k < 41; ++k) {
            const std::size_t start = TokenStart(text, k);
            ASSERT_EQ(start == std::string::npos, tokens[std::size_t(k)].empty()) << k;
            if (start != std::string::npos) {
                ASSERT_EQ(text.compare(start, tokens[std::size_t(k)].size(), tokens[std::size_t(k)]), 0) << k;
            }
        }
        for (const auto& t : tokens) {
            ASSERT_TRUE(t.empty() || t.front() != ' ');
            const double number = LeadingNumber(t);
            (void)FormatCueTime(number);
            (void)FormatSeconds(number);
            (void)RoundHalfEven(number);
        }
        ASSERT_EQ(SplitBars(text).size(), 41u);
    }
}
