#pragma once
// Control of the simulated USB DMX units, for tests and for running without
// hardware: which units are connected, what they answer, what they received
// from the console, and failures to inject. All of it acts on the one library
// state that the susbdmx_ calls use.

#include "platform/usbdmx/UsbDmx.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace stagora {

using UsbDmxFrame = std::array<std::uint8_t, kUsbDmxFrameSize>;

// The arguments of a unit's last transmit, as the console passed them.
struct UsbDmxTxCall {
    std::uint8_t universe = 0;
    std::int32_t length = 0;
    std::uint8_t config = 0;
    float time = 0, timeBreak = 0, timeMab = 0;
};

struct UsbDmxSimUnit {
    // Set up by the test.
    bool connected = false;
    std::string serial;               // answered by susbdmx_serial_get
    std::int16_t deviceId = 1;
    std::int16_t deviceVersion = 1;
    int silentSerialReads = 0;        // serial reads left without an answer; -1: never answers
    bool failOpen = false;            // open fails although connected
    bool failRx = false;
    bool failTx = false;
    UsbDmxFrame input{};              // the frame the unit's DMX input delivers

    // Kept by the simulation.
    std::int32_t handle = 0;          // current handle; 0 while closed
    long opens = 0, closes = 0, serialReads = 0, receives = 0, transmits = 0;
    UsbDmxFrame transmitted{};        // bytes of the last successful transmit
    UsbDmxTxCall lastTx;
};

struct UsbDmxSim {
    // Library present, `units` (0..4) units connected at indexes 0.., each with
    // the default identity, no failures, nothing open. Replaces whatever the
    // environment chose.
    static void reset(int units);
    // Chooses the back-end from the environment again, as the first call does.
    static void readEnvironment();
    // Library absent (false) or present again (true); units keep their setup.
    static void setLoaded(bool loaded);
    // A copy of unit `index` (0..3); a default unit for other indexes.
    static UsbDmxSimUnit unit(int index);
    // Changes unit `index` under the library's lock; other indexes are ignored.
    static void edit(int index, const std::function<void(UsbDmxSimUnit&)>& change);
    // The default serial number of unit `index`.
    static std::string defaultSerial(int index);
};

}  // namespace stagora
