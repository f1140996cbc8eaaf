/*
 * Answers a click on the recording panel's option list by asking for what the chosen row needs.
 * The constructor hooks the click, BuildCueActionCommand decides how a failure is treated, and run
 * sends the row to its method. A method that builds a command gathers its values through answer or
 * chooseFile, leaves at the first one turned down, composes the line in mem_.ActionCommandText and
 * shows it in the panel's Text6 with copyToField. ActionCommandText outlives the click, so a
 * method that composes nothing new but still reaches copyToField shows the earlier line again. The
 * sun and preset rows work through the description in Text1 instead.
 */
#include "dmx/cues/CueActionBuilder.h"

#include "dmx/cues/Record.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <exception>

namespace stagora {

namespace {

constexpr char kCr = '\r';

// The texts of the two sun rows: at the sun time, and one hour before it.
struct SunVariant {
    // Kept in upper case because sunTrigger compares it with cue texts turned to upper case. It
    // has to remain the upper-case form of description, or a cue recorded under that description
    // would not be found.
    const char* key;
    const char* description;
    const char* exists;
    const char* done;
};

// The words of one option row: Yes to the question selects atTime, No selects hourBefore.
struct SunRow {
    const char* title;
    const char* yesLine;
    const char* noLine;
    SunVariant atTime, hourBefore;
};

constexpr SunRow kSunrise{
    "Start at sunrise/ one hour before sunrise selection",
    "If you want to start this Cue all the days at sunrise Press <YES>",
    "If you want to start this Cue all the days one hour before sunrise Press <No>",
    {"START AT SUNRISE", "Start at sunrise", "Cue called Start at sunrise already exist, please edit that one",
     "Done, This Cue will start all the days at sunrise."},
    {"START ONE HOUR BEFORE SUNRISE", "Start one hour before sunrise",
     "Cue called Start one hour before sunrise already exist, please edit that one",
     "Done, This Cue will start all the days one hour before sunrise."}};

constexpr SunRow kSunset{
    "Start at sunset/ one hour before sunset selection",
    "If you want to start this Cue all the days at sunset Press <YES>",
    "If you want to start this Cue all the days one hour before sunset Press <No>",
    {"START AT SUNSET", "Start at sunset", "Cue called Start at sunset already exist, please edit that one",
     "Done, This Cue will start all the days at sunset."},
    {"START ONE HOUR BEFORE SUNSET", "Start one hour before sunset",
     "Cue called Start one hour before sunset already exist, please edit that one",
     "Done, This Cue will start all the days one hour before sunset."}};

// Shown twice by sunTrigger, under the question and again under the closing notice.
constexpr const char* kSunNote = "Be sure that the location reported in \\Special Functions\\Sunrise and Sunset "
                                 "informations\\ is the right one, and that the date and the time of your PC are "
                                 "correctly set.";

// prefix is both the head of a preset cue's text and the key by which presetCue finds the title
// and prompt.
struct PresetPrompt {
    const char* prefix;
    const char* title;
    const char* prompt;
};

// Needs one entry for each letter presetCue accepts, since a prefix without an entry would be
// asked for with the words of the first one.
constexpr PresetPrompt kPresetPrompts[] = {
    {"PP", "Position Preset Number", "Input a Preset Number for this Position Preset"},
    {"CP", "Color Preset Number", "Input a Preset Number for this Color Preset"},
    {"GP", "Gobo Preset Number", "Input a Preset Number for this Gobo Preset"},
    {"AP", "All Parameters Preset Number", "Input a Preset Number for this All Parameter Preset"},
};

// Expects upper-case input; the caller converts the text first.
bool IsPresetHead(const std::string& head) { return head == "PP" || head == "CP" || head == "GP" || head == "AP"; }

// A text no longer than n comes back whole, which also keeps the unsigned subtraction from
// wrapping.
std::string Last(const std::string& text, std::size_t n) { return text.size() > n ? text.substr(text.size() - n) : text; }

} // namespace

// The panel's click and row callbacks capture this, so the builder has to outlive the panel's use
// of them. For the same reason it must not be copied.
CueActionBuilder::CueActionBuilder(Record& panel, ShowMemory& mem, Prompts& prompts, mci::Mci& mci,
                                   ConsoleViews& views, MediaDevices& devices, std::string brandShortName,
                                   std::string brandProductName)
    : panel_(panel), mem_(mem), prompts_(prompts), mci_(mci), views_(views), devices_(devices),
      shortName_(std::move(brandShortName)), productName_(std::move(brandProductName))
{
    panel_.combo2.onClick = [this] { BuildCueActionCommand(); };
    panel_.hooks.OptionRows = [this] { return OptionRows(); };
}

// A caption's place in this list is the row number that run switches on. A row added or moved here
// has to be matched in run, in kRowCount and in the guarded rows of BuildCueActionCommand.
std::vector<std::string> CueActionBuilder::OptionRows() const
{
    return {"Internal Clock Triggered",
            "CD Audio Option",
            "Wave or Mp3 Audio File in the default player (single sound card)",
            "Midi Message on a specific Midi Output",
            "Video File ",
            "All other Media files (Mpeg, Mov,...)",
            "Wave File on a specific Audio Output (for multiple cards)",
            "Midi File on a specific Midi Output (for multiple cards)",
            "NightCase File (light clip recorded with NightCase)",
            "NightCase Compressed File (rec. with NightCase 2000)",
            "Send a Sendkey Macro Command (a sequence of keys)",
            "Run an external EXE File",
            "Start/Stop/Edit a Chaser",
            "Start a Group",
            "Start this Cue at Sunrise",
            "Start this Cue at Sunset",
            "Open another " + productName_ + " ASCII File",
            "Shut Down your Computer",
            "Activate/Change Synchro Mode",
            "Start a Cue or a CueList on Halden Beamhost",
            "Show an image or video in a specific part of the screen",
            "Send a command by Serial, TCP-IP or Parallel (Relaydeck)",
            "Send an MCI MACRO command file (List of MCI Comm.)",
            "Store this Cue as a Preset Cue",
            "Play Audio File or Playlist on Winamp",
            "Lamp-On for all Halden Fixtures (LON)",
            "Lamp-Off for all Halden Fixtures (LOF)",
            "Play Media File on Windows Media Player"};
}

// An index outside the list, such as a negative one, is ignored. Otherwise the row decides what an
// exception does: the rows listed first empty the field and warn, the rest end quietly with
// whatever was done before the failing step.
void CueActionBuilder::BuildCueActionCommand()
{
    const int row = panel_.combo2.listIndex();
    if (row < 0 || row >= kRowCount)
        return;
    switch (row) {
    case 12: case 13: case 23: case 24: case 27:
        runGuarded(row);
        break;
    default:
        // A failing step of these rows is skipped; none of ours throws on purpose.
        try {
            run(row);
        } catch (const std::exception&) {
        }
    }
}

void CueActionBuilder::runGuarded(int row)
{
    try {
        run(row);
    } catch (const std::exception&) {
        // Empties the field only; ActionCommandText keeps what the failed method had put there.
        panel_.Text6.setText("");
        views_.WarnAndRefreshCaption();
    }
}

void CueActionBuilder::run(int row)
{
    switch (row) {
    case 0: timeOfDay(); break;
    case 1: cdAudio(); break;
    case 2: defaultPlayer(); break;
    case 3: midiMessage(); break;
    case 4: video(true); break;
    case 5: video(false); break;
    case 6: deviceFile(true); break;
    case 7: deviceFile(false); break;
    // The two blanks after the word separate it from the path, because clip joins the two with
    // nothing between them.
    case 8: clip("QDR  ", "Night Case Files (*.qdr)|*.qdr"); break;
    case 9: clip("QDZ  ", "Night Case Compressed Files (*.qdz)|*.qdz"); break;
    case 10: sendKeys(); break;
    case 11: runProgram(); break;
    case 12: chaser(); break;
    case 13: group(); break;
    case 14: sunTrigger(true); break;
    case 15: sunTrigger(false); break;
    case 16: openShow(); break;
    case 17: shutDown(); break;
    case 18: syncMode(); break;
    case 19: beamhost(); break;
    case 20:
        // Composes no command: the row only opens another window, and does nothing while the hook
        // is unset.
        if (hooks.ShowPresentationEditor)
            hooks.ShowPresentationEditor();
        break;
    case 21: relay(); break;
    case 22: macroFile(); break;
    case 23: presetCue(); break;
    case 24: winamp(); break;
    case 25:
    // Falls through on purpose: both lamp rows share the body, and row picks the word.
    case 26:
        mem_.ActionCommandText = row == 25 ? "LON" : "LOF";
        copyToField();
        break;
    case 27: mediaPlayer(); break;
    default: break;
    }
}

// ---- Shared steps ----

void CueActionBuilder::copyToField() { panel_.Text6.setText(mem_.ActionCommandText); }

// Hands the optional on untouched, so callers can tell a box turned down (no value) from one
// confirmed empty (an empty string). Several rows treat the two differently.
std::optional<std::string> CueActionBuilder::answer(const std::string& prompt, const std::string& title,
                                                    const std::string& initial)
{
    return prompts_.inputBox(prompt, title, initial);
}

std::optional<std::string> CueActionBuilder::chooseFile(const std::string& filter, const std::string& title,
                                         const std::string& folder)
{
    FileDialogRequest request;
    request.filter = filter;
    request.title = title;
    request.folder = folder;
    return prompts_.fileDialog(request);
}

// Shows the notice itself, so a caller only has to skip composing its line when this returns
// false.
bool CueActionBuilder::usableInProgramLine(const std::string& file)
{
    // A program line is split into words at its blanks and double quotes:
    // a quote inside a name would let the name end early and add words.
    if (file.find('"') == std::string::npos)
        return true;
    notice("Invalid File Name");
    return false;
}

void CueActionBuilder::notice(const std::string& text) { prompts_.messageBox(text, "", MsgButtons::Ok); }

// ---- Row 0 ----

void CueActionBuilder::timeOfDay() { panel_.ShowTimeOfDayChoosers(); }

// ---- Row 10 ----

void CueActionBuilder::sendKeys()
{
    const auto keys = answer(std::string("Insert here, without spaces, the keys to send to") + kCr + productName_ +
                                 " software, as if you key it directly to keyboard",
                             "Macro editor");
    if (!keys)
        return;
    // Only the test uses the trimmed text; the keys enter the line as typed, including blanks
    // around them. An answer of nothing but blanks composes no new line.
    if (!TrimBlanks(*keys).empty())
        mem_.ActionCommandText = "SENDKEYS " + *keys;
    copyToField();
}

// ---- Row 11 ----

void CueActionBuilder::runProgram()
{
    const auto file = chooseFile("Program Files (*.exe)|*.exe");
    if (!file)
        return;
    // The order matters: the quote check, which can raise a notice, runs only for a file that
    // exists.
    if (FileExists(*file) && usableInProgramLine(*file))
        mem_.ActionCommandText = "SHELL " + TrimBlanks(*file);
    copyToField();
}

// ---- Row 12 ----

void CueActionBuilder::chaser()
{
    const auto number = answer("Input Chaser Number (1 to 8)", "Chasers", "1");
    if (!number)
        return;
    const double n = LeadingNumber(*number);
    // The number is tested by its leading value, but the line below takes the typed text with its
    // outer blanks removed.
    if (!(n > 0 && n < 9)) {
        notice("Chaser out of range");
        return;
    }
    // The command is written only once every box is answered.
    std::string command = "Chaser" + TrimBlanks(*number);
    const auto action = answer("Input Chaser Action (On, Off, Cue, Int)", "Chasers", "On");
    if (!action)
        return;
    // An empty action is allowed and leaves the line as the chaser's number alone.
    if (!action->empty())
        command += " " + *action;
    const std::string word = ToUpperAscii(TrimBlanks(*action));
    // Starts as an answered empty text, not as no value. On and Off ask no third question, and
    // without this start the test below would take them for a box turned down.
    std::optional<std::string> more = std::string();
    if (word == "CUE")
        more = answer("Input the new Cue number to start the Chaser", "Chasers");
    else if (word == "INT")
        more = answer("Input the new interval in seconds (0.7 = 7 tenth of second)", "Chasers", "1");
    if (!more)
        return;
    // Typing 3, Cue and 12 gives "Chaser3 Cue 12"; typing 3 and On gives "Chaser3 On".
    if (!more->empty())
        command += " " + *more;
    mem_.ActionCommandText = command;
    copyToField();
}

// ---- Row 13 ----

void CueActionBuilder::group()
{
    const auto number = answer(
        "Input Group Number (1 to GROUP_NUMBER), input 0 if you want to have this level on all the Cues", "Group");
    if (!number)
        return;
    const double n = LeadingNumber(*number);
    // Zero has to pass, as the prompt offers it for a level on all cues; whole numbers from 0 to
    // 48 are accepted.
    if (!(n > -1 && n < 49)) {
        notice("Group out of range");
        return;
    }
    const auto level = answer("Input Group Level (0 to 100)", "Group", "100");
    if (!level)
        return;
    mem_.ActionCommandText = "Group" + TrimBlanks(*number);
    // Group 5 at level 80 becomes "Group5 80".
    if (!level->empty())
        mem_.ActionCommandText += " " + *level;
    // The field is written only for a level within range; whole numbers up to 100 pass. An empty
    // level counts as 0, so it passes too and leaves "Group5" without a level.
    const double v = LeadingNumber(*level);
    if (v >= 0 && v < 101)
        copyToField();
    else
        notice("Level of range");
}

// ---- Rows 14 and 15 ----

void CueActionBuilder::sunTrigger(bool sunrise)
{
    const SunRow& row = sunrise ? kSunrise : kSunset;
    // Three outcomes: Yes is the sun time, No is one hour before it, and no value means the
    // question was turned down and nothing changes.
    const auto atTime =
        AskYesNo(prompts_, std::string(row.yesLine) + kCr + row.noLine + kCr + kCr + kSunNote, row.title, MsgIcon::None);
    if (!atTime)
        return;
    const SunVariant& v = *atTime ? row.atTime : row.hourBefore;
    const std::string key = v.key;
    for (int k = 1; k <= mem_.CueCount; ++k) {
        // Compares only the beginning of each cue text, ignoring case and outer blanks, so "start
        // at sunrise - garden" also counts as the existing cue. Cue texts are numbered from 1.
        if (ToUpperAscii(TrimBlanks(mem_.CueTexts[k])).compare(0, key.size(), key) == 0) {
            notice(v.exists);
            return;
        }
    }
    // The description alone carries this choice; no command line is composed and Text6 stays as it
    // is.
    panel_.Text1.setText(v.description);
    notice(std::string(v.done) + kCr + kCr + kSunNote);
}

// ---- Row 16 ----

void CueActionBuilder::openShow()
{
    const auto file = chooseFile("USITT Asci Files (*.asc)|*.asc");
    if (!file)
        return;
    // Trimming and upper case let "Hall.asc" and "HALL.ASC " both pass the extension test.
    if (FileExists(*file) && ToUpperAscii(Last(TrimBlanks(*file), 4)) == ".ASC") {
        mem_.ActionCommandText = "FileOpen " + *file;
        copyToField();
        return;
    }
    notice("Invalid File Name");
}

// ---- Row 17 ----

void CueActionBuilder::shutDown()
{
    const std::string warning =
        std::string("With this Cue you will shut down your system:") + kCr + kCr +
        "Be sure to check the < Ask confirmation before exit " + productName_ +
        " > check-box in the configuration panel. " + kCr + "Be also sure to include a shortcut to " + productName_ +
        " in your Windows StartUp folder to restart this software automatically in fixed installations.";
    if (prompts_.messageBox(warning, "WARNING", MsgButtons::YesNo, MsgIcon::Critical) != MsgResult::Yes)
        return;
    const auto delay = answer(
        "In how many seconds from the beginning of this command do you want to shut down your computer",
        "ShutDown Timeout", "25");
    if (!delay)
        return;
    // The second confirmation comes after the delay, so the line is composed only when both
    // warnings and the box in between have been accepted.
    if (prompts_.messageBox("Are you really sure ", "WARNING", MsgButtons::YesNo, MsgIcon::Critical) !=
        MsgResult::Yes)
        return;
    // The helper lives beside the console; the line keeps the name a show
    // file carries, and the interpreter maps it to the helper.
    const std::string program = mem_.AppFolder + kShutdownProgram;
    // Trimming removes the blank at the end of kShutdownProgram, and one blank is then put before
    // the delay. The delay is reduced to its leading number, so "25 sec" ends the line with
    // "shutdown.exe 25". AppFolder is joined directly to the name and must bring its own
    // separator. Without the hook no new line is composed.
    if (hooks.ShutdownProgramInstalled && hooks.ShutdownProgramInstalled())
        mem_.ActionCommandText = "SHELL " + TrimBlanks(program) + " " + TrimBlanks(StrForm(LeadingNumber(*delay)));
    copyToField();
}

// ---- Row 18 ----

void CueActionBuilder::syncMode()
{
    // An unset hook leaves the list empty, but the question is still asked, with the current type
    // as its suggestion.
    const std::string list = hooks.SyncModeList ? hooks.SyncModeList() : std::string();
    const auto type = answer(std::string("Select Synchro Type ") + kCr + kCr + list, "Synchro Type selection",
                             StrForm(mem_.SyncType));
    if (!type)
        return;
    const double v = LeadingNumber(*type);
    // The leading number only decides whether the answer is accepted; the line carries the text as
    // typed.
    if (v > -1 && v < 120)
        mem_.ActionCommandText = "Sync " + *type;
    copyToField();
}

// ---- Row 23 ----

void CueActionBuilder::presetCue()
{
    // The extra question appears only when the description already begins with one of the four
    // preset heads, in either case.
    if (IsPresetHead(ToUpperAscii(panel_.Text1.text().substr(0, 2))) &&
        prompts_.messageBox("You are recording on an existing Preset Cue: Continue recording anyway? ",
                            "Warning... Cue already exists", MsgButtons::YesNo, MsgIcon::Critical) != MsgResult::Yes)
        return;
    const auto chosen = answer(std::string("Input <P> to save this cue as a POSITION Preset Cue") + kCr +
                                   "Input <C> to save this cue as a COLOR Preset Cue" + kCr +
                                   "Input <G> to save this cue as a GOBO Preset Cue" + kCr +
                                   "Input <A> to save this cue as a ALL Parameters Preset",
                               "Save This Cue as a Preset", "P");
    if (!chosen)
        return;
    // Not trimmed, so the answer has to be exactly one of the four letters, in either case.
    const std::string letter = ToUpperAscii(*chosen);
    if (letter != "P" && letter != "C" && letter != "G" && letter != "A") {
        notice("Wrong Input");
        return;
    }
    const std::string prefix = letter + "P";
    int highest = 0;
    // Goes upward, so the last match leaves the highest number in use. With cues PP3 and PP12 the
    // box below suggests 13; gaps are not filled.
    for (int n = 1; n <= 99; ++n) {
        // Names are always four characters: one-digit numbers get a blank, so "PP1 " does not
        // match a cue called PP12. The blank added to each cue text lets a text that is just "PP1"
        // match as well.
        const std::string name = prefix + std::to_string(n) + (n < 10 ? " " : "");
        for (int k = 1; k <= mem_.CueCount; ++k)
            if (ToUpperAscii((mem_.CueTexts[k] + " ").substr(0, 4)) == name)
                highest = n;
    }
    const PresetPrompt* words = &kPresetPrompts[0];
    for (const PresetPrompt& p : kPresetPrompts)
        if (prefix == p.prefix)
            words = &p;
    const auto number = answer(words->prompt, words->title, std::to_string(highest + 1));
    if (!number)
        return;
    // Whole numbers from 1 to 99 pass, the same span the search above covers.
    const double v = LeadingNumber(*number);
    if (!(v > 0 && v < 100)) {
        notice("Wrong Input");
        return;
    }
    // Nothing is written, and no cue recorded, until the description is answered.
    const auto description =
        answer("Input a Text Description for this Preset", "Preset Description", panel_.Text1.text());
    if (!description)
        return;
    mem_.ActionCommandText = prefix + *number;
    // Number 4 with the text Front wash gives "PP4 Front wash". The blank after the number is what
    // the four-character search relies on next time. Text1 is set before RecordCue runs, and Text6
    // is not touched.
    panel_.Text1.setText(mem_.ActionCommandText + " " + *description);
    panel_.RecordCue();
}

} // namespace stagora
