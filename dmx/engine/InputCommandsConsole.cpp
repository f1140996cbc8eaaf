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

void ConsoleDmxInput::CaptureWhileSending(Long port, Long& startCode, Long& count, Long* levels)
{
    // Capture and drive under one hold of the lock: no send of the step
    // thread finds the adapter out of transmit mode in between.
    std::lock_guard lock(mem_.OutputLock);
    driver_.DMXCAPTURE(port, startCode, count, levels);
    // A card goes on sending on link 1 while it receives.
    if (!IsParallelPort(port))
        return;
    // The start code the output drive is restarted with on the way to master.
    Long result = 0;
    driver_.DMXDRIVE(port, Long(mem_.DmxStartCode), result);
    if (result != 0)
        mem_.InterfaceErrorSeen = 1;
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
