/*
 * Carries the engine's and the show files' calls about the fader screen straight to the desk; the
 * bodies sit here because the header only forward-declares FaderDesk. The bridge holds a plain
 * reference, so the desk must outlive it.
 */
#include "dmx/shell/ConsoleAdapters.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {

void ConsoleViewsBridge::manda() { desk_.manda(); }
void ConsoleViewsBridge::livellogr() { desk_.livellogr(); }
void ConsoleViewsBridge::livellogrB() { desk_.livellogrB(); }
void ConsoleViewsBridge::ShowOutputOnPresetAFaders() { desk_.ShowOutputOnPresetAFaders(); }
void ConsoleViewsBridge::ShowGoButton(const std::string& caption, int height) { desk_.ShowGoButton(caption, height); }
void ConsoleViewsBridge::ShowCrossfadeControls(bool visible) { desk_.ShowCrossfadeControls(visible); }
void ConsoleViewsBridge::ShowManualCrossfader(bool enabled, int position)
{
    desk_.ShowManualCrossfader(enabled, position);
}
// Read from the slider at each call; the bridge keeps no copy that could fall behind the
// operator's hand.
int ConsoleViewsBridge::ManualCrossfaderPosition() const { return desk_.Slider4.value(); }
void ConsoleViewsBridge::HomeManualCrossfader() { desk_.HomeCrossfader(); }
void ConsoleViewsBridge::ShowGauges(int outGauge, int inGauge) { desk_.ShowGauges(outGauge, inGauge); }
void ConsoleViewsBridge::SetMediaSyncTimer(bool on) { desk_.Timer9.Enabled = on; }
void ConsoleViewsBridge::ShowBlackout(bool blackedOut) { desk_.ShowBlackout(blackedOut); }
void ConsoleViewsBridge::ShowMaster() { desk_.ShowMaster(); }
void ConsoleViewsBridge::RedrawPresetBLabels()
{
    // While channel texts are not showing, the request is dropped, and the bridge does not
    // remember it for later.
    if (desk_.showingChannelTexts())
        desk_.DrawVerticalLabelsB();
}
void ConsoleViewsBridge::HideFaderScreenNote() { desk_.HideHint(); }

} // namespace stagora
