/*
 * Fills the message table from the file of the current language and remembers in loaded_ which
 * file that was. A failed load changes neither the table nor loaded_, and the second entry point
 * relies on this to tell whether its load worked.
 */
#include "dmx/showfile/MessagesFile.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/SettingsFields.h"

#include <strings.h>

namespace stagora {

std::string MessageFileName(int language)
{
    switch (language) {
    case 1:
        return "STAGORAF.MSG";
    case 2:
        return "STAGORAI.MSG";
    default:
        return "STAGORAE.MSG";
    }
}

void MessagesFile::LoadMessages()
{
    const std::string path = FindInFolder(mem_.AppFolder, MessageFileName(mem_.Language));
    std::string data;
    if (!FileExists(path) || !ReadWholeFile(path, data)) {
        WarnFileNotFound(path);
        return;
    }
    const std::vector<std::string> lines = SplitFileLines(data);
    // Runs over the whole table, not just the file's lines, so no text of the former language
    // stays behind a shorter file.
    for (long n = 1; n <= kMaxMessages; ++n)
        mem_.Messages[n] = std::size_t(n) <= lines.size() ? lines[std::size_t(n - 1)] : std::string();
    loaded_ = path;
}

bool MessagesFile::LoadMessagesForConfiguredLanguage()
{
    const std::string path = FindInFolder(mem_.AppFolder, MessageFileName(mem_.Language));
    if (!loaded_.empty() && ::strcasecmp(path.c_str(), loaded_.c_str()) == 0)
        return false;
    const std::string before = loaded_;
    LoadMessages();
    // The path differs from loaded_ at this point, so a changed loaded_ means the load succeeded.
    return loaded_ != before;
}

void MessagesFile::WarnFileNotFound(const std::string& path)
{
    if (!prompts_)
        return;
    prompts_->messageBox(mem_.Messages[4] + " " + FolderForText(mem_.AppFolder) + " " + path, "Warning! File not found", MsgButtons::Ok,
                        MsgIcon::Warning);
}

} // namespace stagora
