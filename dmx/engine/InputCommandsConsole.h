#pragma once
// The console's own implementations of the input ports over the engine's
// output side: captures through the driver library, the USB units' receive,
// the shared external map and the send routine's merge-tick send.
//
//   ConsoleDmxInput input(driver, usbUnits);
//   ConsoleMergeCarrier carrier(map, send);
//   ExternalMerge merge(mem, carrier, carrier, desk);

#include "dmx/engine/ExternalMerge.h"
#include "dmx/engine/InputCommands.h"

namespace stagora {

class DriverLibrary;
class ExternalMapModule;
class SendRoutine;
class UsbUnitsModule;

class ConsoleDmxInput final : public DmxInput {
public:
    ConsoleDmxInput(ShowMemory& mem, DriverLibrary& driver, UsbUnitsModule& usb)
        : mem_(mem), driver_(driver), usb_(usb)
    {
    }

    // Under the send lock: the step thread drives the same interface.

    void Capture(int link, Long port, Long& startCode, Long& count, Long* levels) override;
    void CaptureWhileSending(Long port, Long& startCode, Long& count, Long* levels) override;
    bool UsbUnitPresent(int unit) override;
    void UsbReceive() override;
    void ReceiveUsbFrame(int unit, Byte* frame) override;

private:
    ShowMemory& mem_;
    DriverLibrary& driver_;
    UsbUnitsModule& usb_;
};

class ConsoleMergeCarrier final : public ExternalMapReader, public UniverseSender {
public:
    ConsoleMergeCarrier(ExternalMapModule& map, SendRoutine& send) : map_(map), send_(send) {}

    bool GetExternalMap(Byte* map) override;
    void ReportRead(bool found) override;
    void SendUniverses() override;

private:
    ExternalMapModule& map_;
    SendRoutine& send_;
};

} // namespace stagora
