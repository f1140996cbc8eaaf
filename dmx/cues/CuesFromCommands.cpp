#include "dmx/cues/CuesFromCommands.h"

#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace stagora {

CuesFromCommands::CuesFromCommands(ShowMemory& mem, CueStore& cues, Prompts& prompts, StatusPanels& status, Rng& rng)
    : mem_(mem), cues_(cues), prompts_(prompts), status_(status), rng_(rng)
{
}

void CuesFromCommands::RunRecCommand(const std::string& line)
{
    mem_.CommandLine = line;
    // A decimal comma belongs to the cue number: "REC 7,25 1 1" is cue 7.25,
    // not cue 7 with the times shifted along.
    std::string text = line;
    if (const std::size_t from = TokenStart(text, 1); from != std::string::npos)
        for (std::size_t i = from; i < text.size() && (text[i] == ',' || !IsTokenDelimiter(text[i])) && text[i] != ' '; ++i)
            if (text[i] == ',')
                text[i] = '.';
    std::vector<std::string> tokens = Tokenise(text);
    std::optional<double> number = TypedCueNumber(tokens[1]);
    if (!number) {
        // Commas that make no one number separate the words, as they always
        // did: "REC 8,2,3" is cue 8 with in 2 and out 3.
        tokens = Tokenise(line);
        std::string numberText = tokens[1];
        number = TypedCueNumber(CommaToPeriod(numberText));
    }
    // Every refusal is told in status panel 1: the line may come from a
    // panel or a macro, where nothing else shows that no cue was stored.
    const auto refuse = [this](const std::string& why) { status_.setText(1, "REC: " + why + ", nothing recorded"); };
    // A number that cannot be read would record under whatever position
    // was last kept: such a line records nothing, and says so.
    if (!number) {
        if (tokens[1].empty())
            status_.setText(1, "REC without a Cue No.: nothing recorded");
        else
            refuse("Cue No. " + tokens[1] + " is no number");
        return;
    }
    // A full store is told first, in its own box, whatever the number.
    if (!RecordableCueNumber(*number) && mem_.CueCount < mem_.MaxCues) {
        refuse("Cue No. " + tokens[1] + " is out of range");
        return;
    }
    double times[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        const std::string& text = tokens[std::size_t(2 + t)];
        std::string time = text;
        // The cue editor's rule for a time; and on a command line a word of
        // letters without a digit is no time, though a typed answer of
        // letters reads as 0. A lone separator stays an empty time.
        const std::optional<double> seconds = ReadTimeText(time, &prompts_);
        const bool word = std::any_of(text.begin(), text.end(), IsAsciiLetter) &&
                          std::none_of(text.begin(), text.end(), IsAsciiDigit);
        if (!StorableTime(seconds, 0) || word) {
            refuse(static_cast<const ShowMemory&>(mem_).Messages[39] + " " + text);
            return;
        }
        times[t] = *seconds;
    }
    std::string command;
    for (std::size_t i = 4; i <= 11; ++i)
        command += tokens[i] + " ";
    command = TrimBlanks(command);
    mem_.SyncPosition = *number;
    StoreRecCue(mem_.SyncPosition, times[0], times[1], command);
}

bool CuesFromCommands::roomForCue()
{
    if (mem_.CueCount < mem_.MaxCues)
        return true;
    cues_.ShowTooMuchCues();
    return false;
}

int CuesFromCommands::slotFor(double number)
{
    if (mem_.CueCount >= mem_.MaxCues || !RecordableCueNumber(number))
        return 0;
    return cues_.InsertCueSlot(number);
}

void CuesFromCommands::storePresetA(int k, double number)
{
    mem_.CueNumbers[k] = number;
    for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
        mem_.CueLevels(ch, k) = Integer(mem_.PresetA[ch]);
    mem_.CueFollowOn[k] = -1;
    mem_.CurrentCue = k;
}

void CuesFromCommands::StoreRecCue(double number, double timeIn, double timeOut, const std::string& command)
{
    if (!roomForCue())
        return;
    {
        // The chasers' step reads the cues: it is held from the new slot to its last level.
        const StepHold hold(mem_);
        const int k = slotFor(number);
        if (k < 1)
            return;
        mem_.CueTexts[k] = "Stored from <<REC>> MCI Command";
        mem_.CueTimes(1, k) = timeIn;
        mem_.CueTimes(2, k) = timeOut;
        mem_.CueStrings(1, k) = command;
        storePresetA(k, number);
    }
    cues_.JournalCue(mem_.CurrentCue);
    cues_.RefreshCueLists();
    autoFill();
}

void CuesFromCommands::RecordSyncPositionCue(double position)
{
    if (!roomForCue())
        return;
    {
        const StepHold hold(mem_);
        const int k = slotFor(position);
        if (k < 1)
            return;
        mem_.CueTexts[k] = "Position for Synchro ";
        mem_.CueTimes(1, k) = 0;
        mem_.CueTimes(2, k) = 0;
        storePresetA(k, position);
    }
    cues_.JournalCue(mem_.CurrentCue);
    cues_.RefreshCueLists();
    autoFill();
}

void CuesFromCommands::RecordPositionWhileFollowing()
{
    const bool timerRuns = PositionTimerRunning && PositionTimerRunning();
    if (timerRuns || mem_.SyncType % 100 == 2)
        RecordSyncPositionCue(mem_.SyncPosition);
}

void CuesFromCommands::autoFill()
{
    if (mem_.AutoFillPresetA != 1)
        return;
    // Single precision, as the pick has always been drawn.
    const float count = float(mem_.CueCount);
    if (int(count * float(rng_.next())) <= 1)
        return;
    cues_.SelectPresetAEntry(int(count * float(rng_.next())));
}

void CuesFromCommands::AssignChannelsToCues()
{
    if (prompts_.messageBox("Are you sure to assign a group of contiguos channels to a group of contiguos Cues?",
                            "Warning, you will overwrite eventual Cues that have the same number", MsgButtons::YesNo,
                            MsgIcon::None) != MsgResult::Yes) {
        cues_.RefreshCueLists();
        return;
    }
    // Cancel at any question ends the run there: nothing stored, nothing more asked.
    std::optional<std::string> answers[5];
    const char* const questions[5][3] = {
        {"Input the number of the first Channel to Assign", "Input First Channel", ""},
        {"Input the number of the Last Channel to Assign", "Input Last Channel", ""},
        {"Input the Percentage (1 to 100) for channel in cue ", "Input Percent", "100"},
        {"Input the number of the first Cue to Assign", "Input First Cue", ""},
        {"Input the Time for the cossfade", "Input Cue Time", "0"},
    };
    for (int q = 0; q < 5; ++q) {
        answers[q] = prompts_.inputBox(questions[q][0], questions[q][1], questions[q][2]);
        if (!answers[q])
            return;
    }
    // Channel numbers are whole; a huge entry must not overflow the rounding.
    auto channel = [](const std::string& text) {
        return long(RoundHalfEven(std::clamp(LeadingNumber(text), -1e9, 1e9)));
    };
    const long first = channel(*answers[0]);
    const long last = channel(*answers[1]);
    const double percent = LeadingNumber(*answers[2]);
    const double firstCue = LeadingNumber(*answers[3]);
    // The time is plain seconds: "1:30" or "1,5" is no such time and is
    // refused rather than read as its leading 1. An empty answer is 0.
    const std::string timeText = TrimBlanks(*answers[4]);
    const std::optional<double> typedTime =
        timeText.empty() ? std::optional<double>(0.0) : WholeTextNumber(timeText);
    std::optional<double> time = typedTime;
    if (time && std::fabs(*time) > kLongestTime)
        time.reset();
    if (first < 1 || last > mem_.ChannelCount || last < first)
        return;
    // A level outside 0..255 must never reach a cue.
    if (percent < 0 || percent > 100) {
        cues_.ShowNumberOutOfRange();
        return;
    }
    // Minutes, a decimal comma or a unit are no plain seconds: the box says
    // what is expected rather than that the time was negative. A number too
    // large to read is refused below as too large.
    const bool numberForm = std::all_of(timeText.begin(), timeText.end(), [](char c) {
        return IsAsciiDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    });
    if (!typedTime && !numberForm) {
        prompts_.messageBox(static_cast<const ShowMemory&>(mem_).Messages[39] + " " + timeText +
                                ": plain seconds are expected (e.g. 90 or 1.5), " +
                                static_cast<const ShowMemory&>(mem_).Messages[23],
                            static_cast<const ShowMemory&>(mem_).Messages[28], MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // A negative time, or one too large to read, is refused as the cue editor refuses it.
    if (!StorableTime(time, 0)) {
        cues_.ShowTimeWarning();
        return;
    }
    const double seconds = *time;
    const Integer level = Integer(RoundHalfEven(percent * 2.55));
    std::vector<double> stored;
    bool ended = false;
    StepHold hold(mem_);
    for (long c = first; c <= last; ++c) {
        if (mem_.CueCount >= mem_.MaxCues)
            continue;
        const double number = RoundSignificant15(firstCue + double(c - first));
        if (!RecordableCueNumber(number)) {
            // The run ends here, and the lists stay as they were.
            ended = true;
            break;
        }
        const int k = cues_.InsertCueSlot(number);
        if (k < 1)
            continue;
        mem_.CueTexts[k] = "This Cue contains Channel N." + StrForm(double(c));
        mem_.CueTimes(1, k) = seconds;
        mem_.CueTimes(2, k) = seconds;
        mem_.CueStrings(1, k).clear();
        mem_.CueNumbers[k] = number;
        // The whole row: a cue replaced in a show wider than the console
        // must not keep levels above the channels the console runs.
        for (long ch = 1; ch <= kMaxChannels; ++ch)
            mem_.CueLevels(ch, k) = 0;
        mem_.CueLevels(c, k) = level;
        mem_.CueFollowOn[k] = -1;
        // The current cue stays the one on stage: these cues are stored
        // blind, and the lists must not name a cue the stage does not show.
        stored.push_back(number);
    }
    hold.release();
    // Each cue found again by number: a later insertion moved the earlier ones.
    for (double number : stored)
        cues_.JournalCue(CueIndexOfNumber(mem_, number));
    if (!ended)
        cues_.RefreshCueLists();
}

} // namespace stagora
