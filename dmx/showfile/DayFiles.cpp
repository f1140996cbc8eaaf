/*
 * Finds the show whose file name fits today's date, and leads the operator through the questions
 * that give a show such a name. The two halves meet only in the form of the names: the lookup
 * builds its candidates from the clock's date, the dialog builds one name from checked answers.
 * Reading is left to the caller's function or the show opener, writing to the file menu. Weekdays
 * run from 1 for Sunday to 7 for Saturday, and in the dialog 0 means no particular weekday.
 */
#include "dmx/showfile/DayFiles.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/OpenShow.h"
#include "dmx/showfile/ShowFileMenu.h"

#include <cmath>

namespace stagora {

namespace {

constexpr const char* kTitle = "Save this file as Date file";
constexpr const char* kInvalid = "invalid input!";

// Days since 1 January 1970 of a date of the Gregorian calendar.
long DaysFromCivil(long y, long m, long d)
{
    // Years are counted from March here, so that a leap day falls at the end of its year and the
    // month formula needs no leap case. January and February therefore belong to the year before:
    // 1 January 1970 becomes day 306 of 1969, and the sum comes out as 0.
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The answer's value when it is a whole number from 1 to high, else 0.
int CheckedNumber(const std::string& answer, int high)
{
    const double v = LeadingNumber(answer);
    // The range is tested before the cast, so int(v) is only taken of a value that fits. An answer
    // of 2.5 fails the floor comparison and gives 0, which the dialog treats as refused.
    return v >= 1 && v <= high && v == std::floor(v) ? int(v) : 0;
}

const std::vector<std::string> kMonthList = {"1   Jan", "2   Feb", "3   Mar", "4   Apr", "5   May",  "6   Jun",
                                             "7   Jul", "8   Aug", "9   Sept", "10   Oct", "11   Nov", "12   Dec"};

} // namespace

int WeekdayOf(int year, int month, int day)
{
    // 1 January 1970 was a Thursday.
    const long days = DaysFromCivil(year, month, day);
    // Day 0 gives 4 + 1 = 5, Thursday. The second + 7 and % 7 keep the result in range for dates
    // before 1970, where % yields a negative remainder: day -8 still gives 4, Wednesday.
    return int(((days + 4) % 7 + 7) % 7) + 1;
}

// Week 1 starts on the first firstDayOfWeek of the year, and days before it belong to the last
// week of the year before. With Sunday first, 2021 began on a Friday, so firstWeekStart is 2: 3
// January is in week 1, while 2 January takes the week of 31 December 2020, which is 52.
int WeekOfYear(int year, int month, int day, int firstDayOfWeek)
{
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7)
        firstDayOfWeek = 1;
    const long dayOfYear = DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1);
    const long firstWeekStart = (firstDayOfWeek - WeekdayOf(year, 1, 1) + 7) % 7;
    if (dayOfYear >= firstWeekStart)
        return int((dayOfYear - firstWeekStart) / 7 + 1);
    // This goes one step back at most: 31 December is at least day 364, and firstWeekStart is
    // never above 6.
    return WeekOfYear(year - 1, 12, 31, firstDayOfWeek);
}

// The order of the list is the order of precedence, so moving a name changes which file wins. For
// Wednesday 25 December 2024, with weeks starting on Sunday, it is 4, Q_4, Q_4_4, M_12, M_12_4,
// W_51, W_51_4 and 12_25, each with ".asc".
std::vector<std::string> DayFileNames(const CivilDateTime& today, int firstDayOfWeek)
{
    const std::string w = std::to_string(WeekdayOf(today.year, today.month, today.day));
    const std::string q = std::to_string((today.month - 1) / 3 + 1);
    const std::string m = std::to_string(today.month);
    const std::string n = std::to_string(WeekOfYear(today.year, today.month, today.day, firstDayOfWeek));
    const std::string d = std::to_string(today.day);
    return {w + ".asc",        "Q_" + q + ".asc", "Q_" + q + "_" + w + ".asc", "M_" + m + ".asc",
            "M_" + m + "_" + w + ".asc", "W_" + n + ".asc", "W_" + n + "_" + w + ".asc", m + "_" + d + ".asc"};
}

DayFiles::DayFiles(ShowMemory& mem, const ShowFileServices& services, ShowOpener& opener, ShowFileMenu& menu)
    : mem_(mem), services_(services), opener_(opener), menu_(menu)
{
}

// Without a clock nothing is looked for, but the cue lists are still refreshed and the gate's note
// is still said. A function passed as open reports nothing back, so a file handed to it counts as
// opened.
void DayFiles::OpenTodaysDayFile(const std::function<void(const std::string&)>& open)
{
    bool opened = false;
    if (services_.clock) {
        const CivilDateTime today = services_.clock->now();
        // The later names are the more specific: the last one found wins.
        std::string found;
        for (const std::string& name : DayFileNames(today, FirstDayOfWeek)) {
            const std::string path = FindInFolder(mem_.AppFolder, name);
            if (FileExists(path))
                found = path;
        }
        if (!found.empty()) {
            opened = true;
            if (open) {
                open(found);
            } else {
                // The calendar asks nobody: the gate keeps what would be lost.
                const ShowReadResult result = opener_.LoadShowFile(found);
                // With either of these two results the day's show has not taken over, so no cues
                // are put on stage below.
                opened = result != ShowReadResult::NotText && result != ShowReadResult::Declined;
            }
        }
    }
    if (services_.windows) {
        services_.windows->RefreshCueLists();
        // The day's show takes over: its first cue waits for GO.
        if (opened)
            services_.windows->PutListedCuesOnStage();
    }
    // Said last, where the cue status would have covered it.
    opener_.SayGateNote();
}

std::optional<std::string> DayFiles::ask(const std::string& question, const std::vector<std::string>& list,
                          const std::string& initial)
{
    // Having no prompts looks to the caller just like a question turned down, so the dialog ends
    // there and saves nothing.
    if (!services_.prompts)
        return std::nullopt;
    std::string prompt = question;
    if (!list.empty()) {
        prompt += "\r\r";
        for (std::size_t i = 0; i < list.size(); ++i)
            prompt += (i ? "\r" : "") + list[i];
    }
    return services_.prompts->inputBox(prompt, kTitle, initial);
}

void DayFiles::say(const std::string& text)
{
    if (services_.prompts)
        services_.prompts->messageBox(text, services_.edition.BrandTitle, MsgButtons::Ok, MsgIcon::None);
}

// Each question narrows the name: weekday 2, then M, then month 3 gives "M_3_2.ASC". A question
// turned down or an answer refused returns before SyncType or any file is touched.
void DayFiles::SaveAsDayFile()
{
    const std::string by = " would you like this file to be automatically opened by " +
                           services_.edition.BrandProductName;
    const std::optional<std::string> answer =
        ask("During which Day of the week" + by + "? ",
            {"0   All Days", "", "1   Sunday ", "2   Monday ", "3   Tuesday ", "4   Wednesday ", "5   Thursday ",
             "6   Friday ", "7   Saturday ", "",
             "8   On a specific date during the year (e.g. Christmas Day 25th December)", "", "",
             "N.B Only One Day, Week, Month is permitted at any one time"},
            "0");
    // A question turned down saves nothing and asks no further.
    if (!answer)
        return;
    const std::string& first = *answer;
    // Only the first character counts, so a whole list line such as "3   Tuesday " works as well
    // as "3". An empty answer, or one that starts with no digit, means all days.
    const int weekday = !first.empty() && first[0] >= '0' && first[0] <= '9' ? first[0] - '0' : 0;
    // Names are built from the checked numbers, so every name saved is one the lookup can find.
    if (weekday == 9) {
        say(kInvalid);
        return;
    }
    std::string name;
    if (weekday == 8) {
        const std::optional<std::string> dayAnswer = ask("During which Day of the Month (1 to 31)" + by + ": ", {});
        if (!dayAnswer)
            return;
        const int day = CheckedNumber(*dayAnswer, 31);
        if (day == 0) {
            say(kInvalid);
            return;
        }
        const std::optional<std::string> monthAnswer =
            ask("During which Month in the year (1 to 12)" + by + ": ", kMonthList);
        if (!monthAnswer)
            return;
        // Two characters are enough for "12" and also cut a copied list line such as "12   Dec"
        // down to its number; substr(0, 2) of an empty answer is just empty, which ends as
        // invalid.
        const int month = CheckedNumber(monthAnswer->substr(0, 2), 12);
        if (month == 0) {
            say(kInvalid);
            return;
        }
        // Month before day, as in the last name of DayFileNames: 25 December gives "12_25".
        name = std::to_string(month) + "_" + std::to_string(day);
    } else {
        const std::optional<std::string> partAnswer =
            ask("During which part of the Year" + by + "? ",
                {"A   Throughout the entire year", "",
                 "Q   During a specific Quarter of the year (e.g. 1st Quarter is Jan-Feb-Mar)", "",
                 "M   During a specific Month of the year (e.g. 1st  Month is  January)", "",
                 "W   During a specific Week of the year (e.g. 1st  Week of the year is Week One)", ""},
                "A");
        if (!partAnswer)
            return;
        // A small letter is accepted, but the whole answer must be that one letter; anything else
        // ends the dialog without a box.
        const std::string part = ToUpperAscii(*partAnswer);
        std::optional<std::string> periodAnswer;
        std::size_t digits = 2;
        int high = 0;
        if (part == "A") {
            // Weekday 0 with the whole year leaves nothing to build a name from: the lookup's bare
            // weekday names run from 1 to 7.
            if (weekday == 0) {
                say("You don't need to save this file as a date file if you want to open it all the days");
                return;
            }
            name = std::to_string(weekday);
        } else if (part == "Q") {
            periodAnswer = ask("During which Quarter of the Year" + by + "? ",
                               {"1   The First Quarter of the Year (Jan-Feb-Mar)",
                                "2   The Second Quarter of the Year (Apr-May-Jun)",
                                "3   The Third Quarter of the Year (Jul-Aug-Sep)",
                                "4   The Fourth Quarter of the Year (Oct-Nov-Dec)"});
            digits = 1;
            high = 4;
        } else if (part == "M") {
            periodAnswer = ask("During which Month in the year (1 to 12)" + by + "?  ", kMonthList);
            high = 12;
        } else if (part == "W") {
            periodAnswer =
                ask("During which Week in the Year (1 to 53) would you like  this file to be automatically opened by " +
                        services_.edition.BrandProductName + ": ",
                    {});
            // Week 53 does occur: when the year begins on the first day of the week, day 364 gives
            // 364 / 7 + 1 = 53.
            high = 53;
        } else {
            return;
        }
        if (part != "A") {
            if (!periodAnswer)
                return;
            const int period = CheckedNumber(periodAnswer->substr(0, digits), high);
            if (period == 0) {
                say(kInvalid);
                return;
            }
            // Week 12 with weekday 6 gives "W_12_6"; with weekday 0 the last part is left out and
            // the file serves the whole week.
            name = part + "_" + std::to_string(period) + (weekday != 0 ? "_" + std::to_string(weekday) : "");
        }
    }
    // From now on the day files are used, whatever the dialog's answer.
    if (mem_.SyncType != 111)
        mem_.SyncType = 11;
    FileDialogRequest request;
    request.title = "Save As";
    request.filter = kShowSaveFilter;
    request.folder = mem_.AppFolder;
    request.fileName = name + ".ASC";
    request.save = true;
    request.confirmOverwrite = false; // SaveAsChosenFile asks, once it takes the name
    const std::optional<std::string> chosen = menu_.RunFileDialog(request);
    if (!chosen || chosen->empty())
        return;
    menu_.SaveAsChosenFile(*chosen);
}

} // namespace stagora
