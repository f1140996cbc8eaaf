// Today's calendar day-file names and the week of the year they use.

#include "dmx/showfile/DayFiles.h"

#include <gtest/gtest.h>

using namespace stagora;

namespace {

constexpr int kSunday = 1, kMonday = 2;

TEST(DayFileNames, WeekOneIsTheFirstFullWeekFromTheFirstWeekday)
{
    struct Case {
        int year, month, day, firstDay, week;
    } cases[] = {
        {2026, 1, 14, kSunday, 2},  // weeks begin Sunday 4 January
        {2026, 1, 4, kSunday, 1},
        {2026, 1, 3, kSunday, 52},  // before the first full week: the last week of 2025
        {2026, 1, 4, kMonday, 52},  // the first full week begins Monday 5 January
        {2026, 1, 5, kMonday, 1},
        {2023, 1, 1, kSunday, 1},   // a year that begins on the first weekday
        {2023, 12, 31, kSunday, 53},
        {2028, 3, 14, kSunday, 11}, // leap year: Sunday 2 January begins week 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeekOfYear(c.year, c.month, c.day, c.firstDay), c.week)
            << c.day << "/" << c.month << "/" << c.year << " first day " << c.firstDay;
}

TEST(DayFileNames, TodaysNamesInLookupOrder)
{
    CivilDateTime tuesday{2028, 3, 14, 10, 0, 0, 3};
    EXPECT_EQ(WeekdayOf(2028, 3, 14), 3);
    EXPECT_EQ(DayFileNames(tuesday, kSunday),
              (std::vector<std::string>{"3.asc", "Q_1.asc", "Q_1_3.asc", "M_3.asc", "M_3_3.asc", "W_11.asc",
                                        "W_11_3.asc", "3_14.asc"}));
    // Christmas 2026 is a Friday in the fourth quarter.
    CivilDateTime christmas{2026, 12, 25, 0, 0, 0, 6};
    EXPECT_EQ(DayFileNames(christmas, kSunday),
              (std::vector<std::string>{"6.asc", "Q_4.asc", "Q_4_6.asc", "M_12.asc", "M_12_6.asc", "W_51.asc",
                                        "W_51_6.asc", "12_25.asc"}));
}

} // namespace
