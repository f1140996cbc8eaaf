#pragma once
// The sun clock: today's sunrise and sunset for the city chosen from the
// cities file sitename.txt, shown in its window and turned into the show
// clock's four trigger numbers (clock codes HHMM00, with 8888 in front when
// the internal clock runs beside another type).

#include "dmx/engine/Controls.h"
#include "dmx/engine/Ports.h"

#include <optional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;

// A place in degrees: latitude north positive, longitude west positive.
struct SunPlace {
    double latitude = 0, longitude = 0;
};

// Degrees and minutes written as a decimal (45.28 is 45 deg 28') as degrees.
double DegreesFromDegreesMinutes(double v);
// The place of a city line: characters 1-7 the latitude and 9-16 the
// longitude, each times 10000 in degrees and minutes; (0, 0) for an empty line.
SunPlace CityPlace(const std::string& siteLocation);

struct SunSolution {
    bool found = false;          // false: no sunrise or sunset here today
    double L = 0;                // latitude as the formulas take it
    double longitude = 0;        // 0 .. 360, west positive
    double M = 0;                // the zone's meridian
    double Z = 0;                // the longitude correction, hours
    double sunrise = 0;          // standard clock hours
    double sunset = 0;           // hours after noon
};
// Sunrise and sunset on day dayOfYear (1..365, leap days ignored) for a zone
// standardUtcOffsetMinutes east of UTC, before daylight saving.
SunSolution SolveSunTimes(const SunPlace& place, int standardUtcOffsetMinutes, int dayOfYear);

// Clock hours to the nearest whole minute; 60 minutes carry to the hour.
struct ClockMinute {
    int hour = 0, minute = 0;
};
ClockMinute SplitClockHours(double hours);
// The trigger number of an hour and minute: the hour's Str form, two-digit
// minutes and "00" read back as a number (6:42 gives 64200, -1:20 -12000).
double SunTriggerCode(int hour, int minute);

// The cities of a cities file: every line after the 24 header lines.
std::optional<std::vector<std::string>> ReadCityLines(const std::string& path);

class SunClock {
public:
    // appTitle: the title of the message box a missing cities file shows.
    SunClock(ShowMemory& mem, const Clock& clock, Prompts& prompts, std::string appTitle);
    SunClock(const SunClock&) = delete;
    SunClock& operator=(const SunClock&) = delete;

    // Today's times from SiteLocation; the window's model is loaded first
    // when this is its first use.
    void ComputeSunTimes();
    // "&Change selected city location": the list of cities, read once.
    void ChangeCityClick();
    // The choice of a city in the list.
    void CityChosen();
    // The window's load, at its first use only: the chosen city and the times.
    void Load();
    bool loaded() const { return loaded_; }

    double SunriseTrigger = 0, HourBeforeSunriseTrigger = 0, SunsetTrigger = 0, HourBeforeSunsetTrigger = 0;

    LabelControl Label2;   // the chosen city, green
    LabelControl Label1;   // the times, red; a click computes them
    ControlLook Command1;  // "&Change selected city location  "
    ListControl Combo1;    // the cities, hidden until asked for

private:
    void compute();
    void showCity();

    ShowMemory& mem_;
    const Clock& clock_;
    Prompts& prompts_;
    std::string appTitle_;
    bool loaded_ = false;
};

} // namespace stagora
