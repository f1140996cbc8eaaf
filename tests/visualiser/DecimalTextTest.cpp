// Locale separators and the decimal and duration texts that dialogs show.

#include "visualiser/DecimalText.h"
#include "visualiser/LocaleSeparators.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

using namespace stagora::vis;

namespace {
// Checks the text helpers against a replaceable source of separators. Fixed builds a reader that
// answers with two given signs; the fixture installs point and comma before a test and an empty
// reader after it, and the tests swap in others midway. The formatting and parsing calls take no
// locale argument, so the reader set last decides their sign and the order of the calls matters.
// Tables of inputs and expected results cover decimals first, then counts of tenths of a second
// written as clock times and read back.
LocaleReader Fixed(const char* decimal, const char* list)
{
    // The capture copies the two pointers, not the characters, so the arguments must outlive the
    // reader; string literals do.
    return [=](LocaleItem item) -> std::optional<std::string> {
        return item == LocaleItem::DecimalSign ? decimal : list;
    };
}

class LocaleTexts : public ::testing::Test {
protected:
    void SetUp() override { SetLocaleReader(Fixed(".", ",")); }
    void TearDown() override { SetLocaleReader({}); }
};
} // namespace

TEST_F(LocaleTexts, SeparatorsFromTheLocaleOrTheFallback)
{
    EXPECT_EQ(Separators().decimalSign, ".");
    SetLocaleReader([](LocaleItem) { return std::optional<std::string>(); });
    EXPECT_EQ(Separators().decimalSign, "#");
    EXPECT_EQ(Separators().listSeparator, "*");
    std::string out = "kept";
    // A read without an answer returns 0 either way: with no fallback argument it leaves out
    // alone, with one it writes the fallback there.
    EXPECT_EQ(ReadLocaleInfo(LocaleItem::DecimalSign, out), 0);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(ReadLocaleInfo(LocaleItem::DecimalSign, out, "d"), 0);
    EXPECT_EQ(out, "d");

    // The system's locale, through Qt.
    const QLocale saved;
    struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* decimal;
        const char* list;
    } locales[] = {
        {QLocale::German, QLocale::Germany, ",", ";"},
        {QLocale::English, QLocale::UnitedKingdom, ".", ","},
        {QLocale::French, QLocale::France, ",", ";"},
    };
    for (const auto& l : locales) {
        // The default QLocale belongs to the whole process and TearDown resets only the reader, so
        // the saved one is put back after the loop.
        QLocale::setDefault(QLocale(l.language, l.territory));
        SetLocaleReader({});
        EXPECT_EQ(Separators().decimalSign, l.decimal) << QLocale().name().toStdString();
        EXPECT_EQ(Separators().listSeparator, l.list) << QLocale().name().toStdString();
        EXPECT_EQ(ReadLocaleInfo(LocaleItem::DecimalSign, out, "#"), 1);
        EXPECT_EQ(out, l.decimal);
    }
    QLocale::setDefault(saved);
}

TEST_F(LocaleTexts, DecimalsWithTheUsersSign)
{
    EXPECT_EQ(FormatDecimal(1.25), "1.25000");
    SetLocaleReader(Fixed(",", ";"));
    EXPECT_EQ(FormatDecimal(1.25), "1,25000");
    EXPECT_EQ(FormatDecimal(3.14159, "%0.2f"), "3,14");
    EXPECT_EQ(FormatDecimal(-2, ""), "-2,00000");
    // Reading skips leading blanks, stops at the first character that does not fit and gives 0
    // when no number starts. A point still works while the user's sign is a comma.
    struct {
        const char* text;
        double value;
    } reads[] = {{"1,5", 1.5}, {"  2,5x", 2.5}, {"-0,25", -0.25}, {"abc", 0}, {"", 0}, {"1;5", 1}, {"1.5", 1.5}};
    for (const auto& r : reads)
        EXPECT_EQ(ParseDecimal(r.text), r.value) << r.text;
}

TEST_F(LocaleTexts, TenthsShownAsClockTimes)
{
    // For example, 37230 tenths are 3723 seconds: 1 hour, 2 minutes and 3 seconds.
    struct {
        std::int32_t value;
        const char* text;
    } cases[] = {
        {36000, "1:00:00"}, {605, "1:00.5"}, {5, "0.5"},   {0, "0"},     {36005, "1:00:00.5"},
        {600, "1:00"},      {59, "5.9"},     {10, "1"},    {37230, "1:02:03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTenths(c.value), c.text) << c.value;
    SetLocaleReader(Fixed(",", ";"));
    EXPECT_EQ(FormatTenths(605), "1:00,5");
}

TEST_F(LocaleTexts, TenthsReadFromClockTimes)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // 12.34 seconds are 123.4 tenths and give 123; 0.05 is half a tenth and gives 1. 59652:19:00
    // is 59652 * 36000 + 19 * 600 = 2147483400, and one more minute would pass the 32-bit top of
    // 2147483647.
    struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"1:30", 900},
        {"2:00:00", 72000},
        {"-3", 0},
        {"12.34", 123},
        {"0.05", 1},
        {"1:00.5", 605},
        {" 1:2:3", 37230},
        {"", 0},
        {"x", 0},
        // Beyond a 32-bit count: held to its range, never wrapped.
        {"999999:00:00", kMax},
        {"1e300", kMax},
        {"99999999999999999999999:0", kMax},
        {"-99999999:0:0", kMin},
        {"59652:19:00", 2147483400}, // the last whole minute below the top
        {"59652:20:00", kMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTenths(c.text), c.value) << c.text;
    SetLocaleReader(Fixed(",", ";"));
    EXPECT_EQ(ParseTenths("1,5"), 15);
    EXPECT_EQ(ParseTenths("1:00,5"), 605);
}
