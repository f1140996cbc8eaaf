/*
 * Takes the hand-off file into a HandOffValues in one read under the shared lock, then works on
 * that copy alone. The has flags keep a value that was never reached apart from an empty folder or
 * a zero handle, and InboxOnFolder needs both before it compares folders.
 */
#include "dmx/showfile/HandOffValues.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/HandOffLock.h"

#include <cstdint>
#include <filesystem>
#include <limits>

namespace stagora {

bool SameProgramFolder(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    const auto whole = [](const std::string& f) {
        std::error_code ec;
        // weakly_canonical resolves links in the part of the path that exists, so a folder that is
        // gone can still be compared; on an error the text itself is used.
        const std::filesystem::path p = std::filesystem::weakly_canonical(FolderForText(f), ec);
        return ec ? FolderForText(f) : FolderForText(p.string());
    };
    return whole(a) == whole(b);
}

HandOffValues ReadHandOffValues(const std::string& windowsFolder)
{
    HandOffValues v;
    const std::string path = FindInFolder(windowsFolder, "stagora.ini");
    std::string data;
    {
        // Not while a console is between closing its inbox and naming the one that runs on.
        const HandOffLock lock(windowsFolder, HandOffLock::Kind::Shared);
        if (!FileExists(path) || !ReadWholeFile(path, data))
            return v;
    }
    v.found = true;
    const std::vector<std::string> lines = SplitFileLines(data);
    // A folder may hold commas: value 1 is its whole line.
    if (lines.size() >= 2) {
        v.hasFolder = true;
        v.ConsoleFolder = TrimBlanks(lines[1]);
    }
    // Each pair takes two lines, label then value, so value 5 is the tenth line, index 9. Text
    // that is not a 32-bit number leaves hasInbox false.
    if (lines.size() >= 10) {
        const std::vector<std::string> fields = SplitSettingsFields(lines[9]);
        if (!fields.empty())
            if (auto h = ReadWholeNumber(fields[0], std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max())) {
                v.hasInbox = true;
                v.InboxHandle = long(*h);
            }
    }
    return v;
}

long InboxOnFolder(const HandOffValues& v, const std::string& programFolder)
{
    return v.hasInbox && v.hasFolder && SameProgramFolder(v.ConsoleFolder, programFolder) ? v.InboxHandle : 0;
}

} // namespace stagora
