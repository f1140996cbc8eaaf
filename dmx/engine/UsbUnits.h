#pragma once
// The console's side of the USB DMX units (up to four, one universe each;
// units 1..4 are the USB library's unit indexes 0..3): opening them, reading
// their serial numbers, receiving their DMX input and closing them. Their
// records are ShowMemory::UsbUnits; transmission belongs to the send routine.

#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"

#include <cstdint>

namespace stagora {

class UsbUnitsModule {
public:
    UsbUnitsModule(ShowMemory& mem, Clock& clock);

    // Opens the four units on every bring-up. Without the USB library the
    // present flags keep what they held.
    void OpenUsbUnits();
    // Polls each present unit for its serial number, reopening a unit that
    // does not answer, for at most about 2 seconds per unit.
    void WaitForUsbSerials();
    // Slave capture: unit 1's input into Preset B 1..512, unit 2's into 513..1024.
    void UsbReceive();
    // Unit u's last received frame into frame[0..512]: start code at 0, levels
    // at 1..512; bytes the unit does not deliver stay as they were.
    void ReceiveFrame(int unit, Byte* frame);
    // Closes the four handles (0 included) when the fader window unloads.
    void CloseUsbUnits();

    // Identity numbers of unit u (1..4) for the interface text.
    std::int16_t DeviceId(int unit) const;
    std::int16_t DeviceVersion(int unit) const;

    bool unitPresent(int unit) const { return unit >= 1 && unit <= kMaxUsbUnits && mem_.UsbUnits[unit].Present != 0; }

private:
    void receiveInto(int unit, long firstChannel);
    Long handleOf(int unit) const { return unit >= 1 && unit <= kMaxUsbUnits ? mem_.UsbUnits[unit].Handle : 0; }

    ShowMemory& mem_;
    Clock& clock_;
};

} // namespace stagora
