/*
 * Finds the folders second consoles left inside the program folder, keeps those it can get a hold
 * on, and lets the caller read the show name from each autosave and then clear the folder. The
 * hold is a member of each object, so the returned list has to be kept for as long as the folders
 * are worked on. Empty removes the autosave, so whatever is wanted from it must be read first.
 */
#include "dmx/showfile/LeftConsoleFolder.h"

#include "dmx/engine/AtomicFile.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/AutosaveBase.h"
#include "dmx/showfile/ConfigFile.h"
#include "dmx/showfile/ConsoleFiles.h"
#include "dmx/showfile/LevelBackup.h"
#include "dmx/showfile/Session.h"
#include "dmx/showfile/ShowFileFormat.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace stagora {

std::vector<std::unique_ptr<LeftConsoleFolder>> LeftConsoleFolder::TakeAll(const std::string& appFolder)
{
    std::vector<std::pair<std::pair<int, long>, std::string>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(appFolder, error)) {
        std::pair<int, long> order;
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        // A symlink is passed over, since Empty would otherwise delete files in the folder it
        // points to.
        if (ConsoleFolderOrder(name, order) && entry.is_directory(kind) && !entry.is_symlink(kind))
            found.emplace_back(order, JoinPath(appFolder, name) + "/");
    }
    // directory_iterator gives no set order, so the entries are sorted by their number pair first
    // and by path only on a tie.
    std::sort(found.begin(), found.end());
    std::vector<std::unique_ptr<LeftConsoleFolder>> taken;
    for (auto& [order, folder] : found) {
        std::unique_ptr<LeftConsoleFolder> left(new LeftConsoleFolder(folder));
        // A folder that cannot be held is dropped with its object, so it is never emptied.
        if (left->hold_.Hold(folder) == ProgramFolderHold::Result::Held)
            taken.push_back(std::move(left));
    }
    return taken;
}

std::string LeftConsoleFolder::Autosave() const { return FindInFolder(folder_, kAutosaveFileName); }

std::string LeftConsoleFolder::AutosaveShowName() const
{
    std::string bytes;
    if (!ReadWholeFile(Autosave(), bytes))
        return {};
    const std::string keyword = "$$SHOWTEXT";
    // The line feed in front makes the keyword count only at the start of a line.
    const std::size_t at = bytes.find("\n" + keyword);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + 1 + keyword.size();
    return WholeAutosaveShowName(TrimBlanks(bytes.substr(from, bytes.find_first_of("\r\n", from) - from)),
                                 AutosaveBaseOfText(bytes));
}

void LeftConsoleFolder::Empty()
{
    for (const char* name : {kConfigFileName, kAutosaveFileName, Session::kSeededAutosaveFileName,
                             kLevelBackupFileName})
        std::remove(FindInFolder(folder_, name).c_str());
    Session::RemoveOwnWriteLeftovers(folder_);
}

} // namespace stagora
