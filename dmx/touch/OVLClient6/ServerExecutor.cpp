#include "dmx/touch/OVLClient6/ServerExecutor.h"

#include "dmx/common/CommandHeads.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/MacroLines.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/touch/OVLClient6/ServerWords.h"
#include "platform/mci/Mci.h"

#include <filesystem>
#include <fstream>

namespace stagora {

namespace {

// The real file lies in the folder or below it (links followed).
bool InsideFolder(const std::string& path, const std::string& folder)
{
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::canonical(path, ec);
    if (ec)
        return false;
    const std::filesystem::path base = std::filesystem::canonical(folder, ec);
    if (ec)
        return false;
    auto f = file.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++f)
        if (f == file.end() || *f != *b)
            return false;
    return true;
}

std::vector<std::string> BlankSeparated(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        const std::size_t end = std::min(text.find(' ', i), text.size());
        if (end > i)
            out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// The file a MACRO line names: the text after its first six characters,
// from the program folder unless it is a whole path; empty when none.
std::string MacroFileOf(const std::string& command, const std::string& appFolder)
{
    if (command.size() <= 6)
        return {};
    const std::string path = command.substr(6);
    return path[0] == '/' ? path : JoinPath(appFolder, path);
}

// A SHELL line: the program (its first word after the seventh character of
// the trimmed line) and the rest of its command line.
struct ShellLine {
    std::string program;
    std::string rest;
};

ShellLine ShellLineOf(const std::string& command)
{
    const std::string line = TrimBlanks(command);
    const std::string commandLine = TrimBlanks(line.size() > 6 ? std::string_view(line).substr(6) : std::string_view());
    const std::size_t blank = commandLine.find(' ');
    return {commandLine.substr(0, blank),
            blank == std::string::npos ? std::string() : TrimBlanks(std::string_view(commandLine).substr(blank))};
}

} // namespace

MediaKind MediaKindOf(const std::string& word)
{
    static const std::pair<const char*, MediaKind> kKinds[] = {
        {"CDAUDIO", MediaKind::CdAudio}, {"WAV", MediaKind::Wave},      {"MID", MediaKind::Midi},
        {"AVI", MediaKind::Video},       {"MOV", MediaKind::MpegVideo}, {"MPG", MediaKind::Mpeg},
        {"VOB", MediaKind::Dvd},
    };
    const std::string upper = ToUpperAscii(word);
    for (const auto& [text, kind] : kKinds)
        if (upper.find(text) != std::string::npos)
            return kind;
    return MediaKind::None;
}

std::string MediaSecondWord(const std::string& command)
{
    const std::string trimmed = TrimBlanks(command);
    const std::size_t blank = trimmed.find(' ');
    if (blank == std::string::npos)
        return {};
    const std::size_t end = trimmed.find(' ', blank + 1);
    return trimmed.substr(blank + 1, end == std::string::npos ? std::string::npos : end - blank - 1);
}

ServerExecutor::ServerExecutor(ExecutorPorts ports, const ServerAccess& access, std::string appFolder,
                               std::string programsFolder)
    : ports_(std::move(ports)), access_(access), appFolder_(std::move(appFolder)),
      programsFolder_(std::move(programsFolder))
{
}

std::string ServerExecutor::RemoteRefusal(const std::string& received) const
{
    // Judged as it will run.
    const std::string text = ServerCommandText(received);
    const std::string rules = std::string(" of ") + kServerAccessName;
    if (!AllowsRemoteLine(access_, text)) {
        const std::string word = ServerWordOf(text);
        const std::string head = IsServerWord(word) ? word : CommandHead(text);
        if (!IsServerWord(word) && FindCommandRow(head) < 0)
            return LogQuoted(head) + " is no command word";
        return head + " is not among the Allowed Commands" + rules;
    }
    const std::string word = ServerWordOf(text);
    if (word == "MAC") {
        const std::string file = MacroFileOf(text, appFolder_);
        // A peer runs only the operator's macros of the program folder.
        if (!file.empty() && FileExists(file) && IsMacroExtension(text.substr(6)) && !InsideFolder(file, appFolder_))
            return "the macro file is not in the program folder";
    } else if (word == "SHE") {
        const ShellLine line = ShellLineOf(text);
        if (line.program.empty())
            return {};
        const std::string listed = ListedProgram(access_, line.program);
        if (listed.empty())
            return "the program " + LogQuoted(line.program) + " is not among the Allowed Programs" + rules;
        // Learning infrared codes and storing camera presets write files.
        const std::string verb = ToUpperAscii(std::string_view(line.rest).substr(0, 3));
        if (verb == "IRL" || verb == "VIS")
            return verb + " of " + listed + " writes files: only the operator may run it";
    }
    return {};
}

bool ServerExecutor::Admits(const std::string& text, CommandOrigin origin) const
{
    if (origin != CommandOrigin::Remote)
        return true;
    const std::string why = RemoteRefusal(text);
    if (why.empty())
        return true;
    if (ports_.refused)
        ports_.refused(text, why);
    return false;
}

void ServerExecutor::ExecuteServerCommand(const std::string& received, CommandOrigin origin)
{
    // Every line passes here: a peer's line end is no part of a file name,
    // a program's command line or a media string.
    const std::string text = ServerCommandText(received);
    if (!Admits(text, origin))
        return;
    CurrentCommand = text;
    const std::string word = ServerWordOf(text);
    if (word == "MAC")
        RunServerMacro();
    else if (word == "SHE")
        RunServerShell();
    else if (word == "CLE") {
        Mci("stop cdaudio ");
        Mci("close all ");
    } else if (IsMediaWord(word))
        RunMediaCommand();
    else if (ports_.forward)
        ports_.forward(text, origin);
}

std::uint32_t ServerExecutor::Mci(const std::string& command) { return ports_.mci.sendString(command, nullptr); }

void ServerExecutor::RunServerMacro()
{
    if (macroDepth_ >= kMaxMacroDepth)
        return;
    const std::string file = MacroFileOf(CurrentCommand, appFolder_);
    if (file.empty() || !FileExists(file) || !IsMacroExtension(CurrentCommand.substr(6)))
        return;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open())
        return;
    // The lines are the operator's own: they run as local commands, and a
    // macro that runs another goes on after it.
    ++macroDepth_;
    for (std::string line; ReadMacroLine(in, line);)
        if (!line.empty())
            ExecuteServerCommand(line, CommandOrigin::Macro);
    --macroDepth_;
}

void ServerExecutor::RunServerShell()
{
    const auto [program, rest] = ShellLineOf(CurrentCommand);
    if (program.empty())
        return;
    const std::string listed = ListedProgram(access_, program);
    // The suite's programs take their whole command line as one argument;
    // anything else the operator types gets its words. Never a shell.
    if (!listed.empty())
        ports_.launcher.start(JoinPath(programsFolder_, listed),
                              rest.empty() ? std::vector<std::string>{} : std::vector<std::string>{rest}, appFolder_);
    else
        ports_.launcher.start(program, BlankSeparated(rest), appFolder_);
}

void ServerExecutor::RunMediaCommand()
{
    const std::string w = MediaSecondWord(CurrentCommand);
    switch (MediaKindOf(w)) {
    case MediaKind::CdAudio:
        Mci("Close CDAudio");
        Mci("Open CDAudio Shareable");
        Mci("set CDAudio time format tmsf");
        break;
    case MediaKind::MpegVideo:
        Mci("close " + w + " wait");
        if (Mci("Open " + w + " type mpegvideo") != 0)
            Mci("Open " + w);
        break;
    case MediaKind::Midi:
        Mci("close " + w);
        if (Mci("Open " + w) != 0)
            Mci("Open " + w);
        break;
    default:
        Mci("Open " + w);
        break;
    }
    if (Mci(CurrentCommand) == 0)
        return;
    if (ToUpperAscii(std::string_view(TrimBlanks(CurrentCommand)).substr(0, 5)) == "CLOSE")
        return;
    Mci("close " + w + " wait ");
    Mci("play " + w);
}

} // namespace stagora
