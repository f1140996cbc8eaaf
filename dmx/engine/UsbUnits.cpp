/*
 * Drives the USB DMX units through the susbdmx library, keeping each unit's handle, present flag
 * and serial number in the ShowMemory records these methods share. OpenUsbUnits must run first to
 * fill the handles; the serial poll, the receive calls and the identity queries then find a handle
 * by unit number, and closing comes last. Units count from 1 and the library's indexes from 0, so
 * each open passes u - 1. Received frames go through a local buffer into Preset B under
 * OutputLock.
 */
#include "dmx/engine/UsbUnits.h"

#include "dmx/engine/TextUtil.h"
#include "platform/usbdmx/UsbDmx.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace stagora {

namespace {

// The serial poll fills its buffer with dashes before each query, so a serial equal to this string
// means that nothing was written.
const std::string kNoAnswer(kUsbDmxSerialSize, '-');
constexpr double kSerialBudgetSeconds = 2.0;

} // namespace

UsbUnitsModule::UsbUnitsModule(ShowMemory& mem, Clock& clock) : mem_(mem), clock_(clock) {}

void UsbUnitsModule::OpenUsbUnits()
{
    // Cleared before the library check, so that no handle from an earlier bring-up stays behind
    // when the library is missing.
    for (long u = 1; u <= kMaxUsbUnits; ++u)
        mem_.UsbUnits[u].Handle = 0;
    if (!susbdmx_loaded())
        return;
    for (long u = 1; u <= kMaxUsbUnits; ++u) {
        UsbUnit& unit = mem_.UsbUnits[u];
        std::int32_t handle = 0;
        unit.Present = susbdmx_open(std::int16_t(u - 1), handle);
        if (unit.Present != 0)
            unit.Handle = handle;
    }
}

void UsbUnitsModule::WaitForUsbSerials()
{
    double start = clock_.monotonicSeconds();
    for (long u = 1; u <= kMaxUsbUnits; ++u) {
        UsbUnit& unit = mem_.UsbUnits[u];
        if (unit.Present == 0)
            continue;
        // Units 3 and 4 share the time left from unit 2's start.
        if (u <= 2)
            start = clock_.monotonicSeconds();
        const double pause = u == 1 ? 0.01 : 0.1;
        const double reopenPause = u == 1 ? 0.12 : 0.2;
        for (;;) {
            // A serial kept from an earlier poll ends the loop before any wait or library call.
            if (unit.SerialNumber.compare(0, 3, "SLU") == 0)
                break;
            WaitSeconds(clock_, pause);
            char buffer[kUsbDmxSerialSize];
            std::fill(std::begin(buffer), std::end(buffer), '-');
            std::int32_t length = kUsbDmxSerialSize;
            susbdmx_serial_get(unit.Handle, buffer, length);
            // The clamp keeps the assign inside the buffer; a negative length gives an empty
            // serial.
            unit.SerialNumber.assign(buffer, std::size_t(std::clamp<std::int32_t>(length, 0, kUsbDmxSerialSize)));
            // Only a full-length run of dashes counts as no answer. A shorter or empty string
            // differs from it and ends the loop below.
            if (unit.SerialNumber == kNoAnswer) {
                susbdmx_close(unit.Handle);
                WaitSeconds(clock_, reopenPause);
                unit.Handle = 0;
                std::int32_t handle = 0;
                unit.Present = susbdmx_open(std::int16_t(u - 1), handle);
                if (unit.Present != 0)
                    unit.Handle = handle;
                WaitSeconds(clock_, reopenPause);
            }
            // The time is checked only after a round, so unit 3 or 4 still gets one try when the
            // shared budget is already spent.
            if (unit.SerialNumber != kNoAnswer || clock_.monotonicSeconds() - start > kSerialBudgetSeconds)
                break;
        }
    }
}

void UsbUnitsModule::ReceiveFrame(int unit, Byte* frame)
{
    std::uint8_t status = 0, startCode = 0;
    std::int32_t received = 0;
    susbdmx_rx(handleOf(unit), 0, kUsbDmxFrameSize, frame, 1.1f, 0, status, received, startCode);
}

void UsbUnitsModule::receiveInto(int unit, long firstChannel)
{
    // A fresh buffer each time: where the unit delivers nothing, zeros go in.
    std::array<Byte, kUsbDmxFrameSize + 1> buffer{};
    // The USB read is done before the lock is taken, so other users of OutputLock do not wait for
    // the unit.
    ReceiveFrame(unit, buffer.data());
    // With the external merge on, the step thread writes Preset B too.
    std::lock_guard lock(mem_.OutputLock);
    // buffer[0] is the start code and is skipped. For unit 2, level 1 goes to 513 + 1 - 1 = 513
    // and level 512 to 1024.
    for (long i = 1; i <= 512; ++i)
        mem_.PresetB[firstChannel + i - 1] = buffer[std::size_t(i)];
}

void UsbUnitsModule::UsbReceive()
{
    if (unitPresent(1))
        receiveInto(1, 1);
    if (unitPresent(2))
        receiveInto(2, 513);
}

void UsbUnitsModule::CloseUsbUnits()
{
    for (long u = 1; u <= kMaxUsbUnits; ++u)
        susbdmx_close(mem_.UsbUnits[u].Handle);
}

std::int16_t UsbUnitsModule::DeviceId(int unit) const
{
    std::int16_t id = 0;
    susbdmx_device_id(handleOf(unit), id);
    return id;
}

std::int16_t UsbUnitsModule::DeviceVersion(int unit) const
{
    std::int16_t version = 0;
    susbdmx_device_version(handleOf(unit), version);
    return version;
}

} // namespace stagora
