#include "dmx/showfile/TouchPanelCommands.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/SettingsFields.h"

namespace stagora {

namespace {
// The panel writes one label, value pair a line: two grid-size pairs, then
// 25 pairs per button, the second of which is the button's command.
constexpr std::size_t kHeaderPairs = 2;
constexpr std::size_t kPairsPerButton = 25;
constexpr long kLastButton = 100;
} // namespace

void ReadTouchPanelCommands(ShowMemory& mem)
{
    const std::string path = FindInFolder(mem.AppFolder, kTouchPanelFileName);
    std::string data;
    if (!FileExists(path) || !ReadWholeFile(path, data))
        return;
    const std::vector<std::string> lines = SplitFileLines(data);
    for (long button = 0; button <= kLastButton; ++button) {
        const std::size_t line = kHeaderPairs + std::size_t(button) * kPairsPerButton + 1;
        if (line >= lines.size())
            break;
        const std::vector<std::string> fields = SplitSettingsFields(lines[line]);
        if (fields.size() >= 2)
            mem.TouchButtonCommands[button] = fields[1];
    }
}

} // namespace stagora
