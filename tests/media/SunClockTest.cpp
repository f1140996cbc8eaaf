// The sun clock: a city line's place, the zone and its correction, the
// trigger numbers and texts, the cities file and the failures, from the
// worked values of its rules and the times an almanac gives.

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/media/SunClock.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace stagora;

namespace {

// The member order matters: sun is built from mem, clock and prompts, so they must be declared
// before it. AppFolder points at the rig's own temporary folder, so a test finds a cities file
// only if it has written one there.
struct SunRig {
    SunRig()
    {
        mem->BuildMonthTable();
        mem->AppFolder = dir.path() + "/";
        clock.date = {2026, 12, 13, 0, 0, 0, 1};
        clock.utcOffsetMinutes = 60;
    }
    // The sunrise of the times label as hours, from its "h:mm".
    double labelSunrise() const
    {
        // The searched text is 17 characters long, hence at + 17. The piece up to the carriage
        // return may begin with a blank, which stod skips: "  7:59" gives 7 + 59 / 60 = 7.983. A
        // label without a sunrise gives -1, which no almanac comparison accepts.
        const std::string& t = sun.Label1.caption();
        const auto at = t.find("TIME OF SUNRISE: ");
        if (at == std::string::npos)
            return -1;
        const std::string hm = t.substr(at + 17, t.find('\r') - at - 17);
        const auto colon = hm.find(':');
        return std::stod(hm.substr(0, colon)) + std::stod(hm.substr(colon + 1)) / 60;
    }
    test::TempFolder dir;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakeClock clock;
    test::FakePrompts prompts;
    SunClock sun{*mem, clock, prompts, "Console"};
};

// Degrees and minutes run together: 45 28 is 45 + 28 / 60 = 45.4667, and 009 11 is 9.1833. East is
// negative here, the reverse of the sign of the zone offsets.
const char* const kMilano = " 452800 -0091100 Milano";

// Whole turns of longitude name the same meridian, however many of them a
// mistyped city line holds.
TEST(SunClock, WholeTurnsOfLongitudeGiveTheSameTimes)
{
    // The arguments after the place are the zone in minutes ahead of UTC and the day of the year:
    // 334 days before December plus 13 make 347.
    const SunSolution milano = SolveSunTimes({45.4667, -9.1833}, 60, 347);
    ASSERT_TRUE(milano.found);
    for (const double turns : {1.0, -1.0, 1000.0, 1e6}) {
        const SunSolution s = SolveSunTimes({45.4667, -9.1833 + 360 * turns}, 60, 347);
        ASSERT_TRUE(s.found) << turns;
        EXPECT_NEAR(s.longitude, 350.8167, 1e-3) << turns;
        EXPECT_NEAR(s.sunrise, milano.sunrise, 1e-3) << turns;
        EXPECT_NEAR(s.sunset, milano.sunset, 1e-3) << turns;
    }
    // At 1e91 neighbouring doubles lie far more than 360 apart, so the angle has no meaning left
    // and subtracting 360 would not change it. Only the ranges of the results can be checked.
    const SunSolution far = SolveSunTimes({45, 1e91}, 60, 347);
    EXPECT_TRUE(far.longitude >= 0 && far.longitude < 360);
    EXPECT_TRUE(far.sunrise > -24 && far.sunrise < 48) << far.sunrise;
}

TEST(SunClock, ACityLinesPlaceZoneAndCorrection)
{
    const SunPlace milano = CityPlace(kMilano);
    EXPECT_NEAR(milano.latitude, 45.4667, 1e-4);
    EXPECT_NEAR(milano.longitude, -9.1833, 1e-4);
    const SunSolution s = SolveSunTimes(milano, 60, 347);
    EXPECT_NEAR(s.longitude, 350.8167, 1e-4);
    EXPECT_EQ(s.M, 345);
    EXPECT_NEAR(s.Z, 0.3878, 1e-4);
    // A southern city folds its latitude.
    EXPECT_NEAR(SolveSunTimes({-33.5, 0}, 0, 1).L, 146.5, 1e-9);
    // The decimals are minutes, not a fraction: 45.30 is 45 degrees 30 minutes, so 45.5.
    EXPECT_NEAR(DegreesFromDegreesMinutes(45.30), 45.5, 1e-9);
    const SunPlace none = CityPlace("");
    EXPECT_EQ(none.latitude, 0);
    EXPECT_EQ(none.longitude, 0);
}

TEST(SunClock, TriggerNumbersAndMinutes)
{
    EXPECT_EQ(SunTriggerCode(6, 42), 64200);
    EXPECT_EQ(SunTriggerCode(0, 20), 2000);
    // The minus covers the minutes too: -10000 - 2000 = -12000, where adding the minutes would
    // give -8000.
    EXPECT_EQ(SunTriggerCode(-1, 20), -12000);
    // Minutes round to the nearest, and a full 60 carries into the hour: 6:59.4 stays 6:59, while
    // 6:59.5 becomes 7:00.
    const struct {
        double hours;
        int hour, minute;
    } splits[] = {{6.7, 6, 42}, {6 + 59.4 / 60, 6, 59}, {6 + 59.5 / 60, 7, 0}, {0 + 20.0 / 60, 0, 20}};
    for (const auto& c : splits) {
        const ClockMinute m = SplitClockHours(c.hours);
        EXPECT_EQ(m.hour, c.hour) << c.hours;
        EXPECT_EQ(m.minute, c.minute) << c.hours;
    }
}

// Sunrise on 13 December at each city's own zone, against the almanac
// (Vienna 07:38, New York 07:12, Tokyo 06:41, Milano 07:59): a zone meridian
// taken from the longitude would put the first three an hour late.
TEST(SunClock, SunriseFollowsTheComputersZone)
{
    const struct {
        const char* line;
        int utcOffsetMinutes;
        double almanac;
    } cities[] = {
        {" 481200 -0162200 Vienna", 60, 7 + 38 / 60.0},
        {" 404300  0740000 New York", -300, 7 + 12 / 60.0},
        {" 354100 -1394100 Tokyo", 540, 6 + 41 / 60.0},
        {kMilano, 60, 7 + 59 / 60.0},
    };
    for (const auto& c : cities) {
        SunRig r;
        r.mem->SiteLocation = c.line;
        r.clock.utcOffsetMinutes = c.utcOffsetMinutes;
        r.sun.ComputeSunTimes();
        // A quarter of an hour leaves room for the approximation, yet an error of a whole hour
        // from a wrong zone still fails.
        EXPECT_NEAR(r.labelSunrise(), c.almanac, 0.25) << c.line;
        // The expected triggers come from the label's own minute, so text and trigger must agree:
        // a label of 7:38 asks for 73800, and 63800 for the hour before.
        const ClockMinute m = SplitClockHours(r.labelSunrise() + 1e-9);
        EXPECT_EQ(r.sun.SunriseTrigger, m.hour * 10000 + m.minute * 100) << c.line;
        EXPECT_EQ(r.sun.HourBeforeSunriseTrigger, (m.hour - 1) * 10000 + m.minute * 100) << c.line;
    }
}

TEST(SunClock, TextsAndTriggersByTypeAndDaylightSaving)
{
    SunRig r;
    r.mem->SiteLocation = kMilano;
    r.mem->SyncType = 1;
    r.sun.ComputeSunTimes();
    const std::string& text = r.sun.Label1.caption();
    EXPECT_EQ(text.rfind("13/12/2026  TIME OF SUNRISE:  7:", 0), 0u) << text;
    EXPECT_NE(text.find("\r13/12/2026  TIME OF SUNSET:  16:"), std::string::npos) << text;
    // Kept as plain numbers under type 1, the base for the comparisons after each later
    // computation.
    const double rise = r.sun.SunriseTrigger, set = r.sun.SunsetTrigger;
    EXPECT_GT(set, 160000);
    EXPECT_EQ(r.sun.HourBeforeSunsetTrigger, set - 10000);

    r.mem->SyncType = 101;
    r.sun.ComputeSunTimes();
    EXPECT_EQ(r.sun.SunriseTrigger, 8888000000.0 + rise);
    EXPECT_EQ(r.sun.SunsetTrigger, 8888000000.0 + set);

    // Back to type 1 first, so that the 8888 prefix does not mix with the hour that daylight
    // saving adds. The zone offset stays at 60.
    r.mem->SyncType = 1;
    r.clock.dst = true;
    r.sun.ComputeSunTimes();
    EXPECT_EQ(r.sun.SunriseTrigger, rise + 10000);
    EXPECT_NE(r.sun.Label1.caption().find("TIME OF SUNRISE:  8:"), std::string::npos);
}

TEST(SunClock, NoSunriseKeepsTheTriggers)
{
    SunRig r;
    r.mem->SiteLocation = kMilano;
    r.sun.ComputeSunTimes();
    const double rise = r.sun.SunriseTrigger;
    // At 80 degrees north the sun does not rise in December. The Milano run before it supplies the
    // trigger that has to survive.
    r.mem->SiteLocation = " 800000 -0150000 Svalbard";
    r.sun.ComputeSunTimes();
    EXPECT_EQ(r.sun.Label1.caption(), "NO SUNRISE OR SUNSET FOR THIS LOCATION");
    EXPECT_EQ(r.sun.SunriseTrigger, rise);
}

TEST(SunClock, TheCitiesFileAndTheChoiceOfACity)
{
    SunRig r;
    r.sun.Load();
    EXPECT_EQ(r.sun.Label2.caption(), "No Selected city, change selected city location !");
    EXPECT_FALSE(r.sun.Combo1.visible());
    // With no file in the folder the click reports it once, yet still swaps the button for the
    // list.
    r.sun.ChangeCityClick();
    EXPECT_EQ(r.prompts.log.size(), 1u);
    EXPECT_EQ(r.prompts.log[0].text, "Invalid file, verify that the file sitename.txt is in the current folder");
    EXPECT_TRUE(r.sun.Combo1.visible());
    EXPECT_FALSE(r.sun.Command1.visible());

    SunRig s;
    std::string shipped;
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/sitename.txt", shipped));
    s.dir.write("sitename.txt", shipped);
    s.sun.ChangeCityClick();
    ASSERT_GE(s.sun.Combo1.items().size(), 24u) << "a few dozen cities";
    EXPECT_TRUE(s.prompts.log.empty());
    // The index is looked up by name, so the test does not depend on the order of the shipped
    // file.
    int milano = -1;
    for (std::size_t i = 0; i < s.sun.Combo1.items().size(); ++i)
        if (s.sun.Combo1.items()[i].find("Milano") != std::string::npos)
            milano = int(i);
    ASSERT_GE(milano, 0);
    // Selecting the entry is enough: it stores the whole line, leading blank included, and
    // computes the times with no further call.
    s.sun.Combo1.setListIndex(milano);
    EXPECT_EQ(s.mem->SiteLocation, kMilano);
    EXPECT_EQ(s.sun.Label2.caption(), std::string("(Lat. Long. City) ") + kMilano);
    EXPECT_EQ(s.sun.Label1.caption().rfind("13/12/2026  TIME OF SUNRISE:  7:", 0), 0u);

    // Lines 1 to 24 are a header, whatever they hold.
    std::string small;
    // The header lines look like valid cities, so only their count can exclude them. The text also
    // mixes line ends and leaves the last line without one; that line must still be read.
    for (int i = 1; i <= 24; ++i)
        small += " 100000 -0100000 header " + std::to_string(i) + "\r\n";
    small += " 200000 -0200000 first\n 300000 -0300000 second";
    s.dir.write("cities.txt", small);
    const auto lines = ReadCityLines(s.dir.file("cities.txt"));
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (std::vector<std::string>{" 200000 -0200000 first", " 300000 -0300000 second"}));
}

} // namespace
