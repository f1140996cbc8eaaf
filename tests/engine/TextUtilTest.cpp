/*
 * Checks how the engine turns text into numbers, times, labels and tokens and back again. Numbers
 * have two written forms, and the time formatters and parser build on the same kind of rules for
 * rounding, range and decimal sign. Command lines are cut into a fixed list of 41 tokens, which
 * TokeniseCommand and TokeniseDimmerList store in ShowMemory. The last test covers waiting, with a
 * fake clock set just before midnight.
 */
#include "dmx/engine/LabelPrefixes.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

using namespace stagora;

// StrForm keeps a blank where a minus sign would stand and drops the zero before the point, while
// PlainForm does neither: 0.5 gives " .5" and "0.5". Text from one is therefore not equal to text
// from the other.
TEST(Numbers, StrAndPlainForms)
{
    struct Case {
        double v;
        const char* str;
        const char* plain;
    } cases[] = {
        {5, " 5", "5"},       {2.5, " 2.5", "2.5"},     {0.5, " .5", "0.5"},
        {-0.5, "-.5", "-0.5"}, {0, " 0", "0"},          {-1, "-1", "-1"},
        {1.3000000000000003, " 1.3", "1.3"},            {1e15, " 1E+15", "1E+15"},
        {0.00001, " 1E-05", "1E-05"},                   {100.25, " 100.25", "100.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrForm(c.v), c.str) << c.v;
        EXPECT_EQ(PlainForm(c.v), c.plain) << c.v;
    }
}

TEST(Numbers, LeadingNumberRuleAndRounding)
{
    EXPECT_EQ(LeadingNumber("  12.5abc"), 12.5);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    EXPECT_EQ(LeadingNumber(""), 0);
    EXPECT_EQ(LeadingNumber("-3"), -3);
    EXPECT_EQ(LeadingNumber("1,5"), 1) << "only the period separates decimals";
    EXPECT_EQ(LeadingNumber(".5"), 0.5);
    EXPECT_EQ(LeadingNumber("2E3x"), 2000);
    // An E without digits after it is no exponent, so reading stops at the 2.
    EXPECT_EQ(LeadingNumber("2Ex"), 2);
    EXPECT_EQ(LeadingNumber("1e999"), 0) << "an overflowing number reads as none";

    // Ties go to the even neighbour: 12.5 falls to 12 but 13.5 rises to 14.
    EXPECT_EQ(RoundHalfEven(12.5), 12);
    EXPECT_EQ(RoundHalfEven(13.5), 14);
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    // Beyond the whole numbers that can be held: the nearest that can.
    EXPECT_EQ(RoundHalfEven(1e300), LLONG_MAX);
    EXPECT_EQ(RoundHalfEven(-1e300), LLONG_MIN);
    // A double cannot hold LLONG_MAX exactly, so this literal becomes one more than fits and has
    // to be clamped before the conversion.
    EXPECT_EQ(RoundHalfEven(9223372036854775807.0), LLONG_MAX); // 2^63 itself
    EXPECT_EQ(RoundHalfEven(-9223372036854775808.0), LLONG_MIN);
    EXPECT_EQ(RoundSignificant15(1.3000000000000003), 1.3);
    EXPECT_EQ(RoundSignificant15(1.1 + 0.2), 1.3);
}

TEST(Times, FormatCueTime)
{
    // Fractions survive and only the parts after the first colon are padded to two digits. 75.1
    // less 60 is not exactly 15.1 in binary, yet the text must not show it.
    struct Case {
        double s;
        const char* text;
    } cases[] = {
        {0, "0"},          {0.5, ".5"},         {59, "59"},           {2.5, "2.5"},
        {-1, "-1"},        {60, "1:00"},        {75.5, "1:15.5"},     {75.25, "1:15.25"},
        {3599, "59:59"},   {3600, "1:00:00"},   {3661.5, "1:01:01.5"}, {75.1, "1:15.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCueTime(c.s), c.text) << c.s;
    EXPECT_EQ(FormatCueTime(1e300), "0"); // no whole number of seconds holds it
}

TEST(Times, FormatSeconds)
{
    EXPECT_EQ(FormatSeconds(125), "2:05");
    // The seconds are rounded before they are split, so 59.6 becomes 60 and then 1:00, never 0:60.
    EXPECT_EQ(FormatSeconds(59.6), "1:00");
    EXPECT_EQ(FormatSeconds(2.5), "2");
    EXPECT_EQ(FormatSeconds(40000), "0");
    EXPECT_EQ(FormatSeconds(3600), "1:00:00");
    EXPECT_EQ(FormatSeconds(-5), "-5");
    for (double outside : {1e300, -1e300, -32768.6, 32767.6, 35000.0})
        EXPECT_EQ(FormatSeconds(outside), "0") << outside;
    // The range of -32768 to 32767 applies after rounding: -32768.4 rounds back inside it, while
    // 32767.6 rounds to 32768 and gives "0".
    EXPECT_EQ(FormatSeconds(-32768.4), "-32768");
}

TEST(Times, ParseTimeText)
{
    // Parts count from the right as seconds, minutes and hours, so 1:02:03 is 3600 + 120 + 3 =
    // 3723. Blanks are dropped even between digits. Four parts leave the caller's value alone, and
    // five are an error.
    struct Case {
        const char* text;
        TimeParse result;
        double seconds;
    } cases[] = {
        {"90", TimeParse::Ok, 90},           {"1:30", TimeParse::Ok, 90},
        {"1:02:03", TimeParse::Ok, 3723},    {"", TimeParse::Ok, 0},
        {"abc", TimeParse::Ok, 0},           {"1 2", TimeParse::Ok, 12},
        {" 1 : 30 ", TimeParse::Ok, 90},     {"1:2:3:4", TimeParse::Unchanged, -7},
        {"1:2:3:4:5", TimeParse::Error, kTimeTextError},
        // A number too large to read is the error, not 0.
        {"1e400", TimeParse::Error, kTimeTextError}, {"2:1e400", TimeParse::Error, kTimeTextError},
        {"1e30", TimeParse::Error, kTimeTextError},  {"1e15", TimeParse::Ok, 1e15},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // A start value that no case parses to, so the Unchanged result can be seen to leave it
        // alone.
        double s = -7;
        EXPECT_EQ(ParseTimeText(text, s), c.result) << c.text;
        EXPECT_EQ(s, c.seconds) << c.text;
    }

    test::FakePrompts prompts;
    std::string text = "1,5";
    double s = 0;
    EXPECT_EQ(ParseTimeText(text, s, &prompts), TimeParse::Ok);
    EXPECT_EQ(s, 1.5);
    // The caller's text is corrected in place as well, so a text box can show what was understood.
    EXPECT_EQ(text, "1.5");
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].title, "Warning!");
    EXPECT_EQ(prompts.log[0].text, "Only period [.] is as a valid decimal separator");
}

TEST(Text, CharacterReplacements)
{
    std::string t = "a,b c";
    EXPECT_EQ(CommaToPeriod(t), "a.b c");
    t = "a,b c";
    EXPECT_EQ(CommaToBlank(t), "a b c");
    EXPECT_EQ(t, "a b c");
    // This runs on the text CommaToBlank has already changed, so both blanks become underscores.
    EXPECT_EQ(BlankToUnderscore(t), "a_b_c");
    std::string acc = "x";
    // The digits are appended to what acc holds, with the comma dropped and one decimal kept:
    // 12,34 adds 123. A number without decimals is not scaled, so 7 stays 7 and not 70.
    CommaNumberToTenths("12,34", acc);
    EXPECT_EQ(acc, "x123");
    acc.clear();
    CommaNumberToTenths("7", acc);
    EXPECT_EQ(acc, "7");
    acc.clear();
    CommaNumberToTenths("7,", acc);
    EXPECT_EQ(acc, "7");
}

// Channel labels as users type them: blanks around, any case.
TEST(Text, LabelPrefixTestsTrimAsTheirNamesSay)
{
    // Only blanks are trimmed, not tabs, and an empty prefix fits any label here, even one of
    // blanks alone.
    struct Case {
        const char* label;
        const char* prefix;
        bool trimmed;   // LabelBegins
        bool untrimmed; // UntrimmedBeginsIgnoringCase
    } cases[] = {
        {"PAN16", "PAN16", true, true},   {"  pan16 ", "PAN16", true, false}, {"Tilt", "TILT", true, true},
        {"TI", "TILT", false, false},     {"", "PAN", false, false},          {"   ", "", true, true},
        {"PAN", "PAN+", false, false},    {"\tPAN", "PAN", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelBegins(c.label, c.prefix), c.trimmed) << '"' << c.label << "\" " << c.prefix;
        EXPECT_EQ(UntrimmedBeginsIgnoringCase(c.label, c.prefix), c.untrimmed) << '"' << c.label << "\" " << c.prefix;
    }
    EXPECT_TRUE(LabelBeginsWithAny(" gobo 2", {"COLO", "GOBO"}));
    EXPECT_FALSE(LabelBeginsWithAny("GOB", {"COLO", "GOBO"}));
    for (const char* label : {"DIMMER", " dim", "Intensity", "INT "})
        EXPECT_TRUE(IsIntensityLabel(label)) << label;
    for (const char* label : {"DI", "RED", "IN", " D IM"})
        EXPECT_FALSE(IsIntensityLabel(label)) << label;
}

TEST(Numbers, OneDecimalKeepsADigitEachSideOfThePoint)
{
    const std::pair<double, const char*> cases[] = {{0, "0.0"}, {0.26, "0.3"}, {2, "2.0"}, {12.34, "12.3"}, {-0.5, "-0.5"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(OneDecimal(v), text) << v;
}

TEST(Tokeniser, CommandTokens)
{
    using V = std::vector<std::string>;
    // Returns the first n tokens. Asking for one more than expected, with "" at the end, proves
    // that no further token follows.
    auto head = [](std::string_view text, std::size_t n) {
        auto t = Tokenise(text);
        EXPECT_EQ(t.size(), 41u);
        return V(t.begin(), t.begin() + long(n));
    };
    // A separator stays on the end of the token before it, and blanks vanish. After a blank there
    // is no token to join, so in "A ,B" the comma stands alone.
    EXPECT_EQ(head("GO,5", 3), (V{"GO,", "5", ""}));
    EXPECT_EQ(head("REC 5 3", 4), (V{"REC", "5", "3", ""}));
    EXPECT_EQ(head("A ,B", 4), (V{"A", ",", "B", ""}));
    EXPECT_EQ(head("A\tB", 3), (V{"A\t", "B", ""}));
    EXPECT_EQ(head("  CHAN   1@H80  ", 4), (V{"CHAN", "1@", "H80", ""}));
    EXPECT_EQ(head("a/b;c<d=e>f", 7), (V{"a/", "b;", "c<", "d=", "e>", "f", ""}));

    for (const auto& t : Tokenise(""))
        EXPECT_EQ(t, "");
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += std::string(1, char('a' + i % 26)) + " ";
    auto t = Tokenise(words);
    // The list ends at index 40 and further words are dropped. Word 40 is letter 40 % 26 = 14
    // counted from a, which is o.
    EXPECT_EQ(t[40], "o");
    EXPECT_EQ(t.size(), 41u);

    // Where each token begins in the line.
    EXPECT_EQ(TokenStart("HAP 1 2 /a/b.mpg", 3), 8u);
    EXPECT_EQ(TokenStart("  CHAN   1@H80  ", 2), 11u);
    EXPECT_EQ(TokenStart("A ,B", 1), 2u);
    EXPECT_EQ(TokenStart("A ,B", 2), 3u);
    EXPECT_EQ(TokenStart("REC 5", 2), std::string_view::npos);

    auto mem = std::make_unique<ShowMemory>();
    // A shorter line must clear the tokens of the longer one before it.
    mem->CommandTokens[5] = "stale";
    TokeniseCommand(*mem, "GRO 1 50");
    EXPECT_EQ(mem->CommandTokens[0], "GRO");
    EXPECT_EQ(mem->CommandTokens[2], "50");
    EXPECT_EQ(mem->CommandTokens[5], "");
    TokeniseDimmerList(*mem, "1,2 3");
    EXPECT_EQ(mem->DimmerListTokens[0], "1,");
    EXPECT_EQ(mem->DimmerListTokens[2], "3");
}

TEST(Tokeniser, SplitOnBar)
{
    // Empty parts are skipped, so B lands at index 1, but blanks within a part are kept.
    auto t = SplitBars("A||B");
    EXPECT_EQ(t[0], "A");
    EXPECT_EQ(t[1], "B");
    EXPECT_EQ(t[2], "");
    t = SplitBars("|A | B|");
    EXPECT_EQ(t[0], "A ");
    EXPECT_EQ(t[1], " B");
    EXPECT_EQ(t[2], "");
}

TEST(LevelLabels, PercentTextPerLevel)
{
    auto mem = std::make_unique<ShowMemory>();
    // The labels fit level * 100 / 255, rounded: 2 gives 0.78 and so "1", 253 gives 99.2 and so
    // "99", and 254 gives 99.6 and so full. Level 0 is blank, which sets it apart from level 1
    // with "0".
    BuildLevelLabels(*mem);
    EXPECT_EQ(mem->LevelLabels[0], "");
    EXPECT_EQ(mem->LevelLabels[1], "0");
    EXPECT_EQ(mem->LevelLabels[2], "1");
    EXPECT_EQ(mem->LevelLabels[128], "50");
    EXPECT_EQ(mem->LevelLabels[253], "99");
    EXPECT_EQ(mem->LevelLabels[254], "FL");
    EXPECT_EQ(mem->LevelLabels[255], "FL");
}

TEST(Waits, WaitAcrossMidnightUsesTheMonotonicClock)
{
    test::FakeClock clock(86399.5);
    const double start = clock.monotonicSeconds();
    WaitSeconds(clock, 1);
    EXPECT_GT(clock.monotonicSeconds() - start, 1.0);
    EXPECT_LT(clock.monotonicSeconds() - start, 1.1);
    EXPECT_LT(clock.secondsSinceMidnight(), 1.0) << "the day has turned";
    // The time of day falls back to about 0.5, so the plain difference is near -86399; a day of
    // 86400 seconds must be added to reach 1.
    EXPECT_NEAR(ElapsedSeconds(86399.5, clock.secondsSinceMidnight()), 1.0, 0.1);

    test::CountingPump pump;
    WaitSecondsWithEvents(clock, pump, 0.5);
    EXPECT_GT(pump.calls, 1);
}
