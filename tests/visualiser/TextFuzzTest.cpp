// Random and mutated texts through the path and duration readers: they end,
// stay inside their text and give results of the right shape.

#include "visualiser/DecimalText.h"
#include "visualiser/LocaleSeparators.h"
#include "visualiser/PathText.h"
#include "support/FuzzText.h"

#include <gtest/gtest.h>

using namespace stagora::vis;

using stagora::test::Mutate;

namespace {
// Repeated dots make ".." and empty extensions more likely. The last two bytes lie above 0x7F and
// turn negative where char is signed, which catches code that uses a character as an index.
constexpr std::string_view kAlphabet = "\\/..:..ab c\t0123456789-+eE,#\x80\xff";

std::string RandomText(std::mt19937& rng, std::size_t maxLength)
{
    return stagora::test::RandomText(rng, maxLength, kAlphabet);
}
} // namespace

TEST(TextFuzz, PathsSplitAndNormalise)
{
    std::mt19937 rng(2024);
    const char* seeds[] = {"c:\\data\\gobos\\..\\star.bmp", "/home/u/./a/../b.c.d", "a\\b\\..\\..\\c"};
    for (int round = 0; round < 20000; ++round) {
        // Odd rounds use random text and even rounds a mutated seed. The even rounds still reach
        // all three seeds: rounds 0, 2 and 4 pick 0, 2 and 1.
        const std::string text = round % 2 ? RandomText(rng, 40) : Mutate(rng, seeds[round % 3]);
        for (char sep : {kKeySeparator, kFileSeparator}) {
            const std::string normal = NormalisePath(text, sep);
            ASSERT_LE(normal.size(), text.size()) << text;
            const PathParts p = SplitPathParts(text, sep);
            // The parts are the text again.
            ASSERT_EQ(p.drive + p.folder + p.name + (text.find('.', p.drive.size() + p.folder.size()) !=
                                                             std::string::npos
                                                         ? "." + p.extension
                                                         : p.extension),
                      text);
            (void)MakeRelative(text, normal, sep);
            (void)MakeAbsolute(text, normal, sep);
            (void)SplitPath(text, 0, sep);
            (void)SplitPath(text, 1, sep);
        }
    }
}

TEST(TextFuzz, DurationsEndInRange)
{
    std::mt19937 rng(77);
    // Fixes the separators so that the result does not depend on the machine. The reader is global
    // and is reset at the end of the test.
    SetLocaleReader([](LocaleItem item) -> std::optional<std::string> {
        return item == LocaleItem::DecimalSign ? "," : ";";
    });
    // Read as hours, the second seed is far beyond what a 32-bit count of tenths can hold.
    const char* seeds[] = {"1:02:03,5", "99999999:59:59", "-1:-2:-3"};
    for (int round = 0; round < 20000; ++round) {
        const std::string text = round % 2 ? RandomText(rng, 30) : Mutate(rng, seeds[round % 3]);
        const std::int32_t tenths = ParseTenths(text);
        // Whatever came in, its text shows and reads back the same.
        if (tenths >= 0) {
            // The value is compared, not the text, since one duration can be written in several
            // ways. Negative results are left out of the round trip.
            ASSERT_EQ(ParseTenths(FormatTenths(tenths)), tenths) << text;
        }
    }
    SetLocaleReader({});
}
