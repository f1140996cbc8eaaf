/*
 * Opens and closes the map that ReadDmxByte reads through detail::dmxView. The pointer is set to
 * the shared view, or to the zeroed block after a failed open, and stays null while closed.
 */
#include "visualiser/DmxInput.h"

#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/Ports.h"

#include <array>

namespace stagora::vis {

namespace {

CMemoryMap inputMap;
// Stands in for the shared block when it cannot be opened: all channels 0.
std::array<std::uint8_t, kDmxMapSize> standIn {};

} // namespace

const std::uint8_t* detail::dmxView = nullptr;

CMemoryMap& DmxInputMap() { return inputMap; }

bool OpenExternalMap(stagora::Prompts& prompts)
{
    CloseExternalMap();
    if (inputMap.Open(stagora::kExternalMapName, kDmxMapSize) == 0) {
        detail::dmxView = inputMap.View();
        return true;
    }
    prompts.messageBox("The shared DMX output of the console cannot be opened.\n"
                       "The visualiser will not follow the console.",
                       "RurAruv", stagora::MsgButtons::Ok, stagora::MsgIcon::Warning);
    detail::dmxView = standIn.data();
    return false;
}

void CloseExternalMap()
{
    // Cleared before the map closes, so the pointer never outlives the view.
    detail::dmxView = nullptr;
    inputMap.Close();
}

} // namespace stagora::vis
