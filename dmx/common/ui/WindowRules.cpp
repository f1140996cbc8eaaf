/*
 * Runs three installers in turn, leaving the check for repeat calls to them.
 */
#include "dmx/common/ui/WindowRules.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/common/ui/TitleRoom.h"
#include "dmx/common/ui/WheelGuard.h"

namespace stagora {

void InstallWindowRules()
{
    InstallWheelGuard();
    InstallScreenPlacement();
    // Qt asks the filter installed last first, so this one precedes the wheel guard's.
    InstallTitleRoom();
}

} // namespace stagora
