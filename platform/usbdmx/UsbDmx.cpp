/*
 * Answers the susbdmx_ calls from simulated units held in memory, with no device behind them. One
 * process-wide state holds the units, the loaded flag and the handle counter, and both the
 * console's calls and the test controls work on it under a single mutex. The first call to need
 * the state sets it up from the environment, unless a test reset came before. After that a call
 * finds its unit by the handle that open gave out, then copies frames or numbers between the
 * caller and that unit.
 */
#include "platform/usbdmx/UsbDmx.h"
#include "platform/usbdmx/UsbDmxSim.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace stagora {

namespace {

struct Library {
    std::mutex mutex;
    bool configured = false;  // the environment was read, or a test took over
    bool loaded = false;
    std::array<UsbDmxSimUnit, kUsbDmxUnitCount> units;
    // Shared by all units and left running by a reset, so a handle kept from before a reset does
    // not match the next unit opened.
    std::int32_t nextHandle = 0x5100;
};

Library& library()
{
    static Library lib;
    return lib;
}

UsbDmxSimUnit connectedUnit(int index)
{
    UsbDmxSimUnit unit;
    unit.connected = true;
    unit.serial = UsbDmxSim::defaultSerial(index);
    return unit;
}

// The caller must hold the mutex. Every unit is replaced whole, which also drops open handles,
// counts, injected failures and kept frames. With units = 2, indexes 0 and 1 are connected and 2
// and 3 are blank; 9 is clamped to 4.
void resetLocked(Library& lib, int units)
{
    lib.configured = true;
    lib.loaded = true;
    units = std::clamp(units, 0, kUsbDmxUnitCount);
    for (int i = 0; i < kUsbDmxUnitCount; ++i)
        lib.units[i] = i < units ? connectedUnit(i) : UsbDmxSimUnit{};
}

// Out-of-range numbers count as 0 instead of being clamped: "3" gives 3, but "5", "-1" and "3x"
// all give 0.
int unitsFromEnvironment()
{
    const char* text = std::getenv("STAGORA_USBDMX_UNITS");
    if (text == nullptr)
        return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 0 || n > kUsbDmxUnitCount)
        return 0;
    return static_cast<int>(n);
}

void configureLocked(Library& lib)
{
    const char* backend = std::getenv("STAGORA_USBDMX");
    if (backend == nullptr || std::string_view(backend) == "sim") {
        resetLocked(lib, unitsFromEnvironment());
    } else {
        resetLocked(lib, 0);
        // Must follow resetLocked, which sets loaded to true.
        lib.loaded = false;
    }
}

// Takes the library's lock, reading the environment on first use.
std::unique_lock<std::mutex> lockLibrary(Library& lib)
{
    // The mutex is not recursive, so code that already holds it must not come through here.
    // Callers keep the returned lock for as long as they use the state.
    std::unique_lock<std::mutex> lock(lib.mutex);
    if (!lib.configured)
        configureLocked(lib);
    return lock;
}

// The open, connected unit behind a handle, or null.
UsbDmxSimUnit* unitOf(Library& lib, std::int32_t handle)
{
    // A closed unit stores handle 0, so without this test a handle of 0 would match the first
    // closed unit.
    if (!lib.loaded || handle == 0)
        return nullptr;
    for (auto& unit : lib.units)
        if (unit.handle == handle)
            return unit.connected ? &unit : nullptr;
    return nullptr;
}

}  // namespace

bool susbdmx_loaded()
{
    Library& lib = library();
    auto lock = lockLibrary(lib);
    return lib.loaded;
}

std::int16_t susbdmx_open(std::int16_t index, std::int32_t& handle)
{
    Library& lib = library();
    auto lock = lockLibrary(lib);
    if (!lib.loaded || index < 0 || index >= kUsbDmxUnitCount)
        return 0;
    UsbDmxSimUnit& unit = lib.units[index];
    if (!unit.connected || unit.failOpen)
        return 0;
    ++unit.opens;
    // Overwriting the stored handle is what makes an earlier one for this unit stop working.
    unit.handle = lib.nextHandle++;
    if (lib.nextHandle <= 0)
        lib.nextHandle = 0x5100;
    handle = unit.handle;
    return 1;
}

std::int16_t susbdmx_close(std::int32_t handle)
{
    Library& lib = library();
    auto lock = lockLibrary(lib);
    if (!lib.loaded || handle == 0)
        return 0;
    // Searches directly instead of through unitOf, so a unit that was disconnected while open can
    // still be closed.
    for (auto& unit : lib.units) {
        if (unit.handle == handle) {
            unit.handle = 0;
            ++unit.closes;
            return 1;
        }
    }
    return 0;
}

std::int16_t susbdmx_serial_get(std::int32_t handle, char* serial, std::int32_t& length)
{
    Library& lib = library();
    auto lock = lockLibrary(lib);
    UsbDmxSimUnit* unit = unitOf(lib, handle);
    if (unit == nullptr || serial == nullptr || length <= 0)
        return 0;
    ++unit->serialReads;
    // A positive count is used up by one per read: with 2, two reads fail and the third answers. A
    // negative count is never changed, so the unit stays silent. Silent reads still add to
    // serialReads.
    if (unit->silentSerialReads != 0) {
        if (unit->silentSerialReads > 0)
            --unit->silentSerialReads;
        return 0;
    }
    // The shorter of the two lengths wins: "SLU00001" with room for 18 gives length 8, with room
    // for 5 it is cut to "SLU00".
    const auto n = static_cast<std::int32_t>(
        std::min<std::size_t>(unit->serial.size(), static_cast<std::size_t>(length)));
    std::memcpy(serial, unit->serial.data(), static_cast<std::size_t>(n));
    length = n;
    return 1;
}

std::int16_t susbdmx_rx(std::int32_t handle, std::uint8_t /*universe*/, std::int32_t length,
                        std::uint8_t* buffer, float /*timeout*/, std::int32_t /*timeoutRx*/,
                        std::uint8_t& status, std::int32_t& received, std::uint8_t& startCode)
{
    Library& lib = library();
    auto lock = lockLibrary(lib);
    UsbDmxSimUnit* unit = unitOf(lib, handle);
    if (unit == nullptr || buffer == nullptr || length <= 0 || unit->failRx)
        return 0;
    ++unit->receives;
    const std::int32_t n = std::min(length, kUsbDmxFrameSize);
    std::memcpy(buffer, unit->input.data(), static_cast<std::size_t>(n));
    status = 0;
    received = n;
    startCode = unit->input[0];
    return 1;
}

std::int16_t susbdmx_tx(std::int32_t handle, std::uint8_t universe, std::int32_t length,
                        const std::uint8_t* frame, std::uint8_t config, float time,
                        float timeBreak, float timeMab, std::int32_t& sent, std::uint8_t& status)
{
    Library& lib = library();
    auto lock = lockLibrary(lib);
    UsbDmxSimUnit* unit = unitOf(lib, handle);
    if (unit == nullptr || frame == nullptr || length <= 0 || unit->failTx)
        return 0;
    ++unit->transmits;
    const std::int32_t n = std::min(length, kUsbDmxFrameSize);
    // Clears the previous frame first, so that a shorter one leaves zeros after its end and not
    // old levels.
    unit->transmitted.fill(0);
    std::memcpy(unit->transmitted.data(), frame, static_cast<std::size_t>(n));
    // Keeps the length as asked for, not as cut: a transmit of 600 bytes records 600 here while
    // sent is 513.
    unit->lastTx = UsbDmxTxCall{universe, length, config, time, timeBreak, timeMab};
    sent = n;
    status = 0;
    return 1;
}

namespace {

// The member pointer picks which number to read, so both identity calls share one lock and handle
// check. On failure value is left as it was.
std::int16_t readUnitNumber(std::int32_t handle, std::int16_t UsbDmxSimUnit::*field,
                            std::int16_t& value)
{
    Library& lib = library();
    auto lock = lockLibrary(lib);
    UsbDmxSimUnit* unit = unitOf(lib, handle);
    if (unit == nullptr)
        return 0;
    value = unit->*field;
    return 1;
}

}  // namespace

std::int16_t susbdmx_device_id(std::int32_t handle, std::int16_t& id)
{
    return readUnitNumber(handle, &UsbDmxSimUnit::deviceId, id);
}

std::int16_t susbdmx_device_version(std::int32_t handle, std::int16_t& version)
{
    return readUnitNumber(handle, &UsbDmxSimUnit::deviceVersion, version);
}

void UsbDmxSim::reset(int units)
{
    Library& lib = library();
    // Locks directly because resetLocked sets everything up itself; reading the environment first
    // would be wasted.
    std::lock_guard<std::mutex> lock(lib.mutex);
    resetLocked(lib, units);
}

void UsbDmxSim::readEnvironment()
{
    Library& lib = library();
    std::lock_guard<std::mutex> lock(lib.mutex);
    configureLocked(lib);
}

void UsbDmxSim::setLoaded(bool loaded)
{
    Library& lib = library();
    // Configures before the flag is set; otherwise the next call's first-use setup would overwrite
    // it.
    auto lock = lockLibrary(lib);
    lib.loaded = loaded;
}

UsbDmxSimUnit UsbDmxSim::unit(int index)
{
    Library& lib = library();
    auto lock = lockLibrary(lib);
    if (index < 0 || index >= kUsbDmxUnitCount)
        return {};
    return lib.units[index];
}

void UsbDmxSim::edit(int index, const std::function<void(UsbDmxSimUnit&)>& change)
{
    Library& lib = library();
    auto lock = lockLibrary(lib);
    // The callback runs with the mutex held, so it must not call any susbdmx_ or UsbDmxSim
    // function that locks, or it would deadlock.
    if (index >= 0 && index < kUsbDmxUnitCount && change)
        change(lib.units[index]);
}

std::string UsbDmxSim::defaultSerial(int index)
{
    return "SLU0000" + std::to_string(index + 1);
}

}  // namespace stagora
