#pragma once
// Calendar day files: show files whose names say on which days the console
// opens them by itself ("3.asc" every Tuesday, "M_3_3.asc" Tuesdays in
// March, "12_25.asc" on 25 December ...). Saving asks for the period in a
// chain of input boxes; opening looks in the program folder for the names
// that match today and opens the most specific one.

#include "dmx/showfile/ShowFilePorts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class ShowFileMenu;
class ShowOpener;

// Weekday 1 (Sunday) .. 7 (Saturday) of a date of the Gregorian calendar.
int WeekdayOf(int year, int month, int day);
// Week of the year: week 1 is the first full week, beginning on
// firstDayOfWeek (1 Sunday .. 7 Saturday); the days before it belong to the
// last week of the year before.
int WeekOfYear(int year, int month, int day, int firstDayOfWeek);
// Today's day-file names in lookup order (weekday, quarter, quarter and
// weekday, month, month and weekday, week, week and weekday, date), each
// with ".asc".
std::vector<std::string> DayFileNames(const CivilDateTime& today, int firstDayOfWeek);

class DayFiles {
public:
    // Everything is held by reference and must outlive the day files.
    DayFiles(ShowMemory& mem, const ShowFileServices& services, ShowOpener& opener, ShowFileMenu& menu);

    // Opens the last of today's names found in the program folder (any
    // case), then refreshes the cue lists whether or not one was found.
    // open, when given, opens the file in place of a plain load.
    void OpenTodaysDayFile(const std::function<void(const std::string&)>& open = {});
    // The question chain, the save dialog and the write.
    void SaveAsDayFile();

    // The locale's first day of the week, 1 Sunday .. 7 Saturday.
    int FirstDayOfWeek = 1;

private:
    // The answer; empty when the box was turned down (or none can be shown).
    std::optional<std::string> ask(const std::string& question, const std::vector<std::string>& list,
                    const std::string& initial = {});
    void say(const std::string& text);

    ShowMemory& mem_;
    const ShowFileServices& services_;
    ShowOpener& opener_;
    ShowFileMenu& menu_;
};

} // namespace stagora
