/*
 * Carries out command lines that reach beyond the console's own work: keys sent to its screen,
 * programs started, documents opened and messages sent to Beamhost. Arguments are cut from the
 * line at fixed character positions, so each method relies on its own command's layout. Program
 * and document lines are checked for a remote origin before anything else happens. Programs go to
 * the launcher as a list of words, and the relay and shutdown names are redirected to programs in
 * ProgramsFolder, which are not started when that folder is empty.
 */
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/shell/DesktopCommands.h"
#include "dmx/shell/KeyStrokes.h"
#include "dmx/shell/WindowFinding.h"
#include "platform/winmsg/Hub.h"

#include <cmath>
#include <limits>

namespace stagora {

namespace {

constexpr const char* kRelayProgram = "Relaydeck";
constexpr const char* kPowerOffProgram = "stagora-poweroff";
constexpr const char* kBeamhostChecks =
    "\r\r1) Beamhost it is running\r"
    "2) The Beamhost Main menu item: Setup/Preferences/System/System Settings/Map External Memory check-box is "
    "enabled\r";

// The trimmed line from character `from` (0-based) on.
std::string Rest(const std::string& line, std::size_t from)
{
    // Trimming first makes positions count from the first non-blank character. A line that ends at
    // or before `from` gives an empty string, where substr alone could throw.
    const std::string trimmed = TrimBlanks(line);
    return trimmed.size() > from ? trimmed.substr(from) : std::string();
}

// The program's name without folder and ".exe", upper-cased.
std::string ProgramName(const std::string& program)
{
    const std::size_t slash = program.find_last_of("/\\");
    std::string name = ToUpperAscii(slash == std::string::npos ? program : program.substr(slash + 1));
    // The size test leaves a name that is nothing but ".exe" whole; "C:\Bin\Relaydeck.exe" becomes
    // "RELAYDECK".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".EXE") == 0)
        name.resize(name.size() - 4);
    return name;
}

// "Relaydeck.exe" (any case, any folder) names our show player server.
bool NamesRelay(const std::string& program) { return ProgramName(program) == "RELAYDECK"; }

} // namespace

// Splits at blanks outside quotes and drops the quote marks. inWord, not the word's length,
// decides whether a word exists, so a "b c" "" gives three words: a, b c and an empty one. Runs of
// blanks add nothing, and an unclosed quote reaches to the end of the line.
std::vector<std::string> SplitProgramLine(const std::string& line)
{
    std::vector<std::string> args;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord)
                args.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        args.push_back(word);
    return args;
}

// True means the caller must stop; the refusal is then already shown in panel 1.
bool DesktopCommands::refusedFromRemote(const std::string& head, CommandOrigin origin)
{
    if (origin != CommandOrigin::Remote)
        return false;
    p_.status.setText(1, "Command " + head + " is not allowed from a remote panel");
    return true;
}

void DesktopCommands::SendKeysToConsole(const std::string& line)
{
    // Focus moves before the keys are handed over, and it moves even when consoleKeys is unset and
    // nothing is sent.
    if (FocusFaderScreen)
        FocusFaderScreen();
    if (consoleKeys)
        p_.sender.SendKeysLater(*consoleKeys, Rest(line, 9), 200);
}

void DesktopCommands::RunShellCommand(const std::string& line, std::size_t from, CommandOrigin origin)
{
    // `from` is both the argument's position and the mark of the command: 6 reports as SHE, any
    // other value as FSH.
    const std::string head = from == 6 ? "SHE" : "FSH";
    if (refusedFromRemote(head, origin))
        return;
    TokeniseCommand(p_.mem, line);
    const std::string programLine = Rest(line, from);
    const std::vector<std::string> args = SplitProgramLine(programLine);
    // The presentation player's line asks for its earlier window to close
    // first. Its words are the player's own: a "/" of a path stays inside one.
    if (args.size() > 7 && ToUpperAscii(args[0]) == "SCREENOLA" && LeadingNumber(args[7]) > 0)
        p_.finder.CloseWindowByTitleText("ovlplay");
    if (args.empty())
        return;
    if (NamesRelay(args[0])) {
        // Our show player server takes the rest of the line as its one command, blanks kept.
        std::string command = TrimBlanks(programLine);
        // Cuts off the program name at its closing quote or first blank: "C:\My
        // Apps\Relaydeck.exe" GO 5, with the path quoted, leaves GO 5 once the leading blank is
        // erased. A bare name leaves an empty command, which is still passed as one argument.
        const std::size_t end = command[0] == '"' ? command.find('"', 1) : command.find(' ');
        command = end == std::string::npos ? std::string() : command.substr(end + 1);
        if (!command.empty() && command[0] == ' ')
            command.erase(0, 1);
        const std::string folder = ProgramsFolder ? ProgramsFolder() : std::string();
        // The names are joined directly, so ProgramsFolder has to return its path with the
        // trailing separator.
        if (!folder.empty())
            p_.launcher.start(folder + kRelayProgram, {command}, p_.mem.AppFolder);
        return;
    }
    if (ProgramName(args[0]) == "SHUTDOWN") {
        // A shut-down cue names "shutdown.exe" in some folder: only our
        // helper beside the console runs, with the delay the line gives.
        const std::string folder = ProgramsFolder ? ProgramsFolder() : std::string();
        if (!folder.empty())
            p_.launcher.start(folder + kPowerOffProgram, std::vector<std::string>(args.begin() + 1, args.end()),
                              p_.mem.AppFolder);
        return;
    }
    p_.launcher.start(args[0], std::vector<std::string>(args.begin() + 1, args.end()), p_.mem.AppFolder);
}

void DesktopCommands::OpenDocumentFromCommand(const std::string& line, CommandOrigin origin)
{
    if (refusedFromRemote("EXE", origin))
        return;
    TokeniseCommand(p_.mem, line);
    // The whole remainder is one document name: blanks and quotes stay in it.
    const std::string document = Rest(line, 8);
    if (!document.empty() && OpenDocument)
        OpenDocument(document);
}

// Passes the line unsplit as a single argument; false when there is no programs folder or the
// launcher reports failure.
bool DesktopCommands::StartRelayWithCommand(const std::string& line)
{
    const std::string folder = ProgramsFolder ? ProgramsFolder() : std::string();
    if (folder.empty())
        return false;
    return p_.launcher.start(folder + kRelayProgram, {line}, p_.mem.AppFolder);
}

void DesktopCommands::SendBeamhostCommand(const std::string& line, int lParam)
{
    const std::string trimmed = TrimBlanks(line);
    // The verb sits at positions 4 to 6 and the number starts at 8, as in "xxx CUE 12".
    const std::string verb = ToUpperAscii(trimmed.size() > 4 ? trimmed.substr(4, 3) : std::string());
    const double value = LeadingNumber(Rest(line, 8));
    // A number beyond 32 bits is an overflow: the command ends there.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<std::int32_t>::max()))
        return;
    const auto number = std::int32_t(RoundHalfEven(value));
    std::uint32_t message = 0;
    if (verb == "CUE")
        message = kBeamhostCueMessage;
    else if (verb == "LST")
        message = kBeamhostListMessage;
    else
        return;
    const winmsg::Handle window = p_.hub.findWindow(std::string(kBeamhostClass), std::nullopt);
    if (window == 0)
        return; // the program does not run: nothing to say
    const winmsg::SendResult r = p_.hub.sendMessage(window, message, number, lParam, {}, 0, BeamhostTimeoutMs);
    // A receiver that does not answer in time has not started the cue either.
    const bool refused = (r.status == winmsg::SendStatus::Ok && r.result != 0) || r.status == winmsg::SendStatus::Timeout;
    if (!refused)
        return;
    const std::string n = StrForm(number);
    // A refused cue brings up two boxes, a refused list one.
    if (message == kBeamhostCueMessage) {
        p_.prompts.messageBox("Cue " + n + " doesn't exist", "Beamhost Cue Error", MsgButtons::Ok, MsgIcon::Critical);
        p_.prompts.messageBox("Cue " + n + " doesn't respond... Verify that:" + kBeamhostChecks +
                                  "3) That the Cue Number really exists",
                              "Beamhost CueList Error", MsgButtons::Ok, MsgIcon::Critical);
    } else {
        p_.prompts.messageBox("CueList " + n + " doesn't respond... Verify that:" + kBeamhostChecks +
                                  "3) That the CueList Number really exists",
                              "Beamhost CueList Error", MsgButtons::Ok, MsgIcon::Critical);
    }
}

} // namespace stagora
