#include "dmx/touch/OVLClient6/ServerExecutor.h"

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

void ServerExecutor::ExecuteServerCommand(const std::string& text, CommandOrigin origin)
{
    if (origin == CommandOrigin::Remote && !AllowsRemoteLine(access_, text))
        return;
    CurrentCommand = text;
    const std::string word = ServerWordOf(text);
    if (word == "MAC")
        RunServerMacro(origin);
    else if (word == "SHE")
        RunServerShell(origin);
    else if (word == "CLE") {
        Mci("stop cdaudio ");
        Mci("close all ");
    } else if (IsMediaWord(word))
        RunMediaCommand();
    else if (ports_.forward)
        ports_.forward(text, origin);
}

std::uint32_t ServerExecutor::Mci(const std::string& command) { return ports_.mci.sendString(command, nullptr); }

void ServerExecutor::RunServerMacro(CommandOrigin origin)
{
    if (CurrentCommand.size() <= 6 || macroDepth_ >= kMaxMacroDepth)
        return;
    const std::string path = CurrentCommand.substr(6);
    const std::string file = path[0] == '/' ? path : JoinPath(appFolder_, path);
    if (!FileExists(file) || !IsMacroExtension(path))
        return;
    // A peer runs only the operator's macros of the program folder.
    if (origin == CommandOrigin::Remote && !InsideFolder(file, appFolder_))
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

void ServerExecutor::RunServerShell(CommandOrigin origin)
{
    const std::string line = TrimBlanks(CurrentCommand);
    const std::string commandLine = TrimBlanks(line.size() > 6 ? std::string_view(line).substr(6) : std::string_view());
    const std::size_t blank = commandLine.find(' ');
    const std::string program = commandLine.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : TrimBlanks(std::string_view(commandLine).substr(blank));
    if (program.empty())
        return;
    const std::string listed = ListedProgram(access_, program);
    if (origin == CommandOrigin::Remote) {
        if (listed.empty())
            return;
        // Learning infrared codes and storing camera presets write files.
        const std::string word = ToUpperAscii(std::string_view(rest).substr(0, 3));
        if (word == "IRL" || word == "VIS")
            return;
    }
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
