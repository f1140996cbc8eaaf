/*
 * Works out sunrise and sunset for the chosen city and turns them into clock codes that ShowClock
 * compares with its own time of day. compute() drives the path: city line to degrees, degrees to
 * hours, hours to whole minutes, minutes to the caption and the triggers. The place itself lives
 * in ShowMemory's SiteLocation, which CityChosen writes and compute() reads, so a new place takes
 * effect only with the next compute(). ShowClock asks for fresh times after midnight through
 * ComputeSunTimes.
 */
#include "dmx/media/SunClock.h"

#include "dmx/media/PositionCodes.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ShowFileFormat.h"

#include <cmath>

namespace stagora {

namespace {

constexpr double kDegreesPerRadian = 57.29577951;
constexpr int kHeaderLines = 24;
constexpr Rgb kGreen{0, 255, 0};

const char* const kNoCity = "No Selected city, change selected city location !";
const char* const kCityPrefix = "(Lat. Long. City) ";
const char* const kNoSun = "NO SUNRISE OR SUNSET FOR THIS LOCATION";
const char* const kInvalidFile = "Invalid file, verify that the file sitename.txt is in the current folder";

double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

} // namespace

double DegreesFromDegreesMinutes(double v)
{
    // The split is done on the magnitude and the sign put back last, since floor on a negative
    // value would take the wrong whole degree: -73.35 gives -(73 + 35/60), about -73.58.
    const double w = std::floor(std::fabs(v));
    return Sign(v) * (w + (std::fabs(v) - w) * 100 / 60);
}

SunPlace CityPlace(const std::string& siteLocation)
{
    if (siteLocation.empty())
        return {};
    const std::string latitude = siteLocation.substr(0, 7);
    // substr throws when its start lies past the end, so a short line gets an empty longitude
    // instead.
    const std::string longitude = siteLocation.size() > 8 ? siteLocation.substr(8, 8) : std::string();
    return {DegreesFromDegreesMinutes(LeadingNumber(latitude) / 10000),
            DegreesFromDegreesMinutes(LeadingNumber(longitude) / 10000)};
}

SunSolution SolveSunTimes(const SunPlace& place, int standardUtcOffsetMinutes, int dayOfYear)
{
    SunSolution s;
    // A southern latitude moves past 90, so -33 becomes 147. Its cosine is then negative, which
    // turns the sign of X, and the test on T below tells the hemispheres apart by L against 90.
    s.L = place.latitude < 0 ? place.latitude + 180 : place.latitude;
    // Any number of turns names the same meridian; unreduced, a longitude
    // read from a mistyped line would put sunrise beyond any clock.
    s.longitude = std::isfinite(place.longitude) ? std::fmod(place.longitude, 360) : 0;
    if (s.longitude < 0)
        s.longitude += 360;
    // The zone's own meridian: 15 degrees an hour, west positive. The
    // longitude's nearest multiple of 15 below would put places east of
    // their meridian an hour late.
    s.M = std::fmod(-standardUtcOffsetMinutes / 4.0 + 720, 360);
    // Both meridians lie in 0 to 360, so the difference is brought to the short way round:
    // longitude 5 against meridian 345 gives -340, then 20 degrees, or 1.33 hours later by the
    // clock.
    double difference = s.longitude - s.M;
    if (difference > 180)
        difference -= 360;
    else if (difference <= -180)
        difference += 360;
    s.Z = difference / 15;

    // The year as an angle, 52 weeks to a full turn. From it come delta, the sun's declination in
    // degrees, and E, a correction in minutes.
    const double a = (dayOfYear / 7.0) * (3.14159 / 26);
    const double delta = 0.4560001 - 22.195 * std::cos(a) - 0.43 * std::cos(2 * a) - 0.156 * std::cos(3 * a) +
                         3.83 * std::sin(a) + 0.06 * std::sin(2 * a) - 0.082 * std::sin(3 * a);
    const double E = 0.008000001 + 0.51 * std::cos(a) - 3.197 * std::cos(2 * a) - 0.106 * std::cos(3 * a) -
                     0.15 * std::cos(4 * a) - 7.317001 * std::sin(a) - 9.471001 * std::sin(2 * a) -
                     0.391 * std::sin(3 * a) - 0.242 * std::sin(4 * a);
    const double K = kDegreesPerRadian;
    const double X = std::sin(delta / K) / std::cos(s.L / K);
    if (!(std::fabs(X) < 1))
        return s; // polar day or night
    // The arc cosine of X in degrees, written with atan; the test above keeps the root above zero.
    const double A = 90 - K * std::atan(X / std::sqrt(1 - X * X));
    const double Q = std::sin(A / K) / std::cos(delta / K);
    // The arc sine of Q in hours, 15 degrees to the hour. On the equator Q is 1 and rounding may
    // push it higher, so 90 degrees is given directly as 6 hours.
    double T = std::fabs(Q) >= 1 ? 6 : (K / 15) * std::atan(Q / std::sqrt(1 - Q * Q));
    // The arc sine stops at 6 hours, but the winter half of the year needs a later sunrise: 5
    // becomes 7, and sunset falls 5 hours after noon.
    if ((delta < 0 && s.L < 90) || (delta > 0 && s.L > 90))
        T = 12 - T;
    s.sunrise = T + s.Z - E / 60 - 0.04;
    s.sunset = (12 - T) + s.Z - E / 60 + 0.04;
    s.found = true;
    return s;
}

ClockMinute SplitClockHours(double hours)
{
    // Floor keeps the minutes positive for hours below zero too: -0.25 becomes hour -1, minute 45.
    ClockMinute c{int(std::floor(hours)), 0};
    c.minute = int(std::floor(((hours - c.hour) * 600 + 5) / 10));
    // 59.5 minutes and more round to the next hour, never to minute 60.
    if (c.minute >= 60) {
        c.hour += 1;
        c.minute -= 60;
    }
    return c;
}

double SunTriggerCode(int hour, int minute)
{
    return LeadingNumber(StrForm(hour) + LastTwoDigits(minute) + "00");
}

std::optional<std::vector<std::string>> ReadCityLines(const std::string& path)
{
    std::string data;
    if (!ReadWholeFile(path, data))
        return std::nullopt;
    std::vector<std::string> lines = SplitFileLines(data);
    // A file that was read but holds no cities gives an empty list, not nullopt, so the caller
    // shows its message only for a failed read.
    if (lines.size() <= std::size_t(kHeaderLines))
        return std::vector<std::string>{};
    lines.erase(lines.begin(), lines.begin() + kHeaderLines);
    return lines;
}

SunClock::SunClock(ShowMemory& mem, const Clock& clock, Prompts& prompts, std::string appTitle)
    : mem_(mem), clock_(clock), prompts_(prompts), appTitle_(std::move(appTitle))
{
    Label2.setCaption(kNoCity);
    Label2.setColor(kGreen);
    Label1.setCaption("Calculate sunrise and sunset");
    Label1.setColor(kRed);
    Command1.setCaption("&Change selected city location  ");
    Combo1.setCaption("Choice the city nearest to your location in this list");
    Combo1.onClick = [this] { CityChosen(); };
}

void SunClock::Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    if (!mem_.SiteLocation.empty())
        showCity();
    Combo1.setVisible(false);
    compute();
}

void SunClock::showCity() { Label2.setCaption(kCityPrefix + mem_.SiteLocation); }

void SunClock::ComputeSunTimes()
{
    // The first use loads the window, whose load computes once already.
    Load();
    compute();
}

void SunClock::ChangeCityClick()
{
    Load();
    Command1.setVisible(false);
    Combo1.setVisible(true);
    if (Combo1.items().size() > 1)
        return;
    const auto cities = ReadCityLines(FindInFolder(mem_.AppFolder, "sitename.txt"));
    if (!cities) {
        prompts_.messageBox(kInvalidFile, appTitle_, MsgButtons::Ok);
        return;
    }
    for (const std::string& city : *cities)
        Combo1.addItem(city);
    compute();
}

void SunClock::CityChosen()
{
    const int e = Combo1.listIndex();
    if (e < 0 || e >= int(Combo1.items().size()))
        return;
    // Stored first, because both calls below read the place from here.
    mem_.SiteLocation = Combo1.items()[std::size_t(e)];
    showCity();
    compute();
}

void SunClock::compute()
{
    const CivilDateTime today = clock_.now();
    const int D = clock_.daylightSaving() ? 1 : 0;
    const int month = today.month >= 1 && today.month <= 12 ? today.month : 1;
    const int dayOfYear = today.day + int(mem_.MonthStartDays[month]);
    const SunSolution sun = SolveSunTimes(CityPlace(mem_.SiteLocation), clock_.standardUtcOffsetMinutes(), dayOfYear);
    if (!sun.found) {
        Label1.setCaption(kNoSun);
        return;
    }
    const std::string date = CountDownDateText({today.year, today.month, today.day, 0, 0, 0, 0});
    // Beside another type the clock reads 8888HHMMSS; a trigger of 0 or less
    // stays none rather than become a time the clock has always passed.
    const auto code = [this](int hour, int minute) {
        // The 8888 offset must equal the one ShowClock adds to its time, since an on-time event is
        // found by exact equality.
        const double c = SunTriggerCode(hour, minute);
        return mem_.SyncType > 100 && c > 0 ? c + 8888000000.0 : c;
    };

    const ClockMinute rise = SplitClockHours(sun.sunrise);
    std::string text = date + "  TIME OF SUNRISE: " + StrForm(rise.hour + D) + ":" + LastTwoDigits(rise.minute);
    SunriseTrigger = code(rise.hour + D, rise.minute);
    HourBeforeSunriseTrigger = code(rise.hour + D - 1, rise.minute);

    const ClockMinute set = SplitClockHours(sun.sunset);
    text += "\r" + date + "  TIME OF SUNSET: " + StrForm(set.hour + 12 + D) + ":" + LastTwoDigits(set.minute);
    // Sunset counts from noon in standard time, hence 12 and the daylight hour D: 7:30 with D = 1
    // gives 203000, and 193000 for the hour before.
    SunsetTrigger = code(set.hour + 12 + D, set.minute);
    HourBeforeSunsetTrigger = code(set.hour + 11 + D, set.minute);
    Label1.setCaption(text);
}

} // namespace stagora
