#include "dmx/engine/InputCommandsConsole.h"

#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/SendDriverLibrary.h"
#include "dmx/engine/SendRoutine.h"
#include "dmx/engine/UsbUnits.h"

namespace stagora {

void ConsoleDmxInput::Capture(int link, Long port, Long& startCode, Long& count, Long* levels)
{
    // The library's exports share the interface: a capture never meets the
    // step thread's sense or send on it.
    std::lock_guard lock(mem_.OutputLock);
    if (link == 2)
        driver_.DMXCAPTURE2(port, startCode, count, levels);
    else
        driver_.DMXCAPTURE(port, startCode, count, levels);
}

bool ConsoleDmxInput::UsbUnitPresent(int unit) { return usb_.unitPresent(unit); }
void ConsoleDmxInput::UsbReceive() { usb_.UsbReceive(); }
void ConsoleDmxInput::ReceiveUsbFrame(int unit, Byte* frame) { usb_.ReceiveFrame(unit, frame); }

// Without a mapping this gives zeros, which the tick merges; the message
// comes once, after the tick has let go of the output lock.
bool ConsoleMergeCarrier::GetExternalMap(Byte* map)
{
    return map_.GetExternalMap(map, kExternalMapSize, MapReport::Silent);
}
void ConsoleMergeCarrier::ReportRead(bool found) { map_.ReportExchange({true, false, !found}); }
void ConsoleMergeCarrier::SendUniverses() { send_.SendUniverses(); }

} // namespace stagora
