#include "dmx/showfile/TouchPanelCommands.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/PanelFile.h"

namespace stagora {

void ReadTouchPanelCommands(ShowMemory& mem)
{
    // The panel's own reader, over a model that starts from our commands, so
    // that buttons the file does not reach keep theirs.
    Panel panel;
    for (long button = 0; button <= kPanelLastButton; ++button)
        panel.button(button).ButtonCommand = mem.TouchButtonCommands[button];
    if (!LoadPanelFile(panel, FindInFolder(mem.AppFolder, kTouchPanelFileName)))
        return;
    for (long button = 0; button <= kPanelLastButton; ++button)
        mem.TouchButtonCommands[button] = panel.button(button).ButtonCommand;
}

} // namespace stagora
