// Position codes and time-code texts, from the worked values of their rules.

#include "dmx/engine/TextUtil.h"
#include "dmx/media/PositionCodes.h"

#include <gtest/gtest.h>

#include <climits>

using namespace stagora;

namespace {

TEST(PositionCodes, MillisecondsAsTimeCode)
{
    const struct {
        const char* ms;
        const char* text;
    } cases[] = {
        {"3723040", "01:02:03:01"}, {"0", "00:00:00:00"},   {"999", "00:00:00:24"},
        {"1000", "00:00:01:00"},    {"360000000", "00:00:00:00"}, // 100 hours keep their last two digits
        {" 12345 ", "00:00:12:08"}, {"39.5", "00:00:00:01"}, // rounded, not cut: 40 ms is frame 1
        {"999.5", "00:00:01:00"},   {"", "00:00:00:00"},     {"abc", "00:00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsToTimeCode(c.ms), c.text) << c.ms;
}

TEST(PositionCodes, CdCodesFromAndToTrackTimeText)
{
    // A code reads back as the number the rule gives; the text keeps the leading blank.
    const struct {
        const char* tmsf;
        double code;
    } cut[] = {
        {"01:02:33:45", 102334}, {"10:23:45:67", 1023456}, {"00:00:00:00", 0},
        {"01:02:33:45:99", 102334}, // cut to 11 characters first
        {"03:01:02:47", 301024},
    };
    for (const auto& c : cut) {
        const std::string code = CutPoints(c.tmsf);
        EXPECT_EQ(LeadingNumber(code), c.code) << c.tmsf;
        EXPECT_EQ(code.front(), ' ') << c.tmsf;
    }
    EXPECT_EQ(CutPoints("00:00:00:00").find_first_of("0123456789"), std::string::npos);

    const struct {
        const char* code;
        const char* tmsf;
    } put[] = {{"102334", "01:02:33:40"}, {" 102334 ", "01:02:33:40"}, {"1023456", "10:23:45:60"}};
    for (const auto& c : put)
        EXPECT_EQ(PutPoints(c.code).value_or("none"), c.tmsf) << c.code;
    // A code too short for its fields fails rather than read before its start.
    for (const char* shortCode : {"1", " 1 ", "12345", ""})
        EXPECT_FALSE(PutPoints(shortCode).has_value()) << shortCode;
}

TEST(PositionCodes, CdStepsAndTrims)
{
    EXPECT_EQ(StepCdForward(102597), 103000);
    EXPECT_EQ(StepCdBackward(103000), 102597);
    EXPECT_EQ(StepCdForward(102334), 102335);
    EXPECT_EQ(StepCdBackward(102334), 102333);
    // Across a track boundary the minutes carry as decimal digits.
    EXPECT_EQ(StepCdBackward(200000), 199597);
    // A device's reply of twenty nines reads as the largest code: no step
    // wraps it round to a negative one.
    EXPECT_EQ(StepCdForward(LLONG_MAX), LLONG_MAX);
    EXPECT_EQ(StepCdBackward(LLONG_MIN), LLONG_MIN);

    const struct {
        const char* code;
        double plus, minus;
    } trims[] = {
        {"102338", 102340, 102337}, {"102334", 102334, 102334}, {"102330", 102330, 102327},
        {"102339", 102341, 102337}, {"103000", 103000, 102597}, {"102598", 103000, 102597},
    };
    for (const auto& t : trims) {
        EXPECT_EQ(LeadingNumber(TrimCdPositionPlus(t.code)), t.plus) << t.code;
        EXPECT_EQ(LeadingNumber(TrimCdPositionMinus(t.code)), t.minus) << t.code;
    }
    // A code left alone comes back as given.
    EXPECT_EQ(TrimCdPositionPlus("102334"), "102334");
    EXPECT_EQ(TrimCdPositionMinus(" 102335"), " 102335");
}

TEST(PositionCodes, TenthsOfMediaFiles)
{
    EXPECT_EQ(TenthsPositionCode("12345").value_or("none"), "123");
    EXPECT_EQ(TenthsPositionCode("100").value_or("none"), "1");
    EXPECT_FALSE(TenthsPositionCode("99").has_value());
    EXPECT_FALSE(TenthsPositionCode("").has_value());
}

TEST(PositionCodes, OutsidePlayerAndMediaControlCodes)
{
    const struct {
        long index, ms;
        double code;
    } winamp[] = {
        {0, 99, 77001}, {0, 100, 770011}, {0, 999, 770019}, {0, 1000, 7700110},
        {1, 12345, 77002123}, {0, 40, 77001}, {1000, 500, 770015}, // only the last three digits of track 1001
    };
    for (const auto& w : winamp)
        EXPECT_EQ(WinampPositionCode(w.index, w.ms), w.code) << w.index << " " << w.ms;

    const struct {
        long entry;
        double seconds;
        bool playList;
        double code;
    } control[] = {
        {3, 0, false, 780030},         {3, 0, true, 780030000000.0},   {0, 0, false, 780010},
        {1, 12.34, false, 78001123},   {1, 12.34, true, 780010000123.0}, {2, -5, false, 780020},
    };
    for (const auto& c : control)
        EXPECT_EQ(MediaControlPositionCode(c.entry, c.seconds, c.playList), c.code) << c.entry << " " << c.seconds;
}

} // namespace
