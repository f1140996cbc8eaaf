/*
 * Tells from a path whether it names a file the consoles keep for themselves. The path is first
 * turned into the one really read or written; its folder is then matched against the consoles'
 * folders, and only after that its name against the known file names. Folders are compared through
 * the file system, so an answer depends on what exists on disk at that moment. Nothing is
 * remembered between calls.
 */
#include "dmx/showfile/ConsoleFiles.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ConfigFile.h"
#include "dmx/showfile/LevelBackup.h"
#include "dmx/showfile/Session.h"
#include "dmx/showfile/ShowFileFormat.h"
#include "dmx/showfile/ShowGate.h"

#include <filesystem>

namespace stagora {

namespace {

namespace fs = std::filesystem;

// The file as it would really be read or written.
fs::path WholePath(const std::string& path) { return fs::path(WholeShowPath(path)); }

bool SameFolder(const fs::path& folder, const std::string& other)
{
    // The error_code form does not throw: a folder that is missing or cannot be reached gives
    // false, and so counts as a different one.
    std::error_code error;
    return !other.empty() && fs::equivalent(folder, fs::path(other), error);
}

bool IsFurtherConsoleFolder(const ShowMemory& mem, const fs::path& folder)
{
    std::pair<int, long> order;
    return ConsoleFolderOrder(folder.filename().string(), order) && SameFolder(folder.parent_path(), mem.AppFolder);
}

// The program folder, this console's own folder, or a further console's.
bool IsConsolesFolder(const ShowMemory& mem, const fs::path& folder)
{
    return SameFolder(folder, mem.AppFolder) || SameFolder(folder, SessionFilesFolder(mem)) ||
           IsFurtherConsoleFolder(mem, folder);
}

} // namespace

bool ConsoleFolderOrder(const std::string& name, std::pair<int, long>& order)
{
    const std::string head = "console-";
    if (name.compare(0, head.size(), head) != 0)
        return false;
    std::string digits = name.substr(head.size());
    const bool byPid = digits.compare(0, 3, "pid") == 0;
    if (byPid)
        digits.erase(0, 3);
    // Nine digits at most keep the number within a 32-bit long, so std::stol cannot overflow; a
    // bare "console-" or "console-pid" leaves no digits and is refused.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    order = {byPid ? 1 : 0, std::stol(digits)};
    return true;
}

std::string KeptCopyName(int n)
{
    const std::string kept = kKeptAutosaveFileName;
    return n == 1 ? kept : kept.substr(0, kept.size() - 4) + "-" + std::to_string(n) + ".asc";
}

ConsoleFile ConsoleFileOf(const ShowMemory& mem, const std::string& path)
{
    if (path.empty())
        return ConsoleFile::None;
    const fs::path whole = WholePath(path);
    // The folder decides first: a file elsewhere that merely bears the autosave's name is None.
    if (!IsConsolesFolder(mem, whole.parent_path()))
        return ConsoleFile::None;
    // The console finds its files by name in any case.
    const std::string name = ToUpperAscii(whole.filename().string());
    const auto is = [&name](const std::string& own) { return name == ToUpperAscii(own); };
    if (is(kAutosaveFileName))
        return ConsoleFile::Autosave;
    if (is(Session::kSeededAutosaveFileName))
        return ConsoleFile::Seed;
    if (is(kConfigFileName))
        return ConsoleFile::Settings;
    if (is(kLevelBackupFileName))
        return ConsoleFile::LevelBackup;
    for (int n = 1; n <= kKeptCopyNames; ++n)
        if (is(KeptCopyName(n)))
            return ConsoleFile::KeptCopy;
    return ConsoleFile::None;
}

bool OfAnotherConsole(const ShowMemory& mem, const std::string& path)
{
    const fs::path folder = WholePath(path).parent_path();
    return IsConsolesFolder(mem, folder) && !SameFolder(folder, SessionFilesFolder(mem));
}

bool IsConsoleLiveFile(const ShowMemory& mem, const std::string& path)
{
    const fs::path whole = WholePath(path);
    // The last test catches a path that is itself a further console's folder, not a file inside
    // one.
    return ConsoleFileOf(mem, path) != ConsoleFile::None || IsFurtherConsoleFolder(mem, whole.parent_path()) ||
           IsFurtherConsoleFolder(mem, whole);
}

} // namespace stagora
