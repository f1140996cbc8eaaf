#pragma once
// The USB DMX units' library: up to four units, one universe of 512 channels
// each, known by unit index 0..3. The calls keep the shapes the console uses:
// numbers in, buffers and results through references, a 16-bit result that is
// non-zero on success.
//
// Back-ends, chosen once, at the first call, from the environment:
//   STAGORA_USBDMX unset or "sim"  simulated units (the default);
//                                  STAGORA_USBDMX_UNITS=N (0..4, default 0)
//                                  units are connected at indexes 0..N-1.
//   any other value                no library: susbdmx_loaded() is false and
//                                  every call fails (returns 0, touches nothing).
// With no setting the console finds no unit and runs on its configured
// adapter or card, as a machine without USB units does. There is no back-end
// for real units on this system; it never pretends one is there.
//
// Simulated units answer at once: serial "SLU0000<n>" (n = index + 1), device
// id 1, version 1; a frame received is what the test injected (all zeros at
// first), a frame transmitted is kept for the test to read back. Tests set
// units up and inject failures through UsbDmxSim.h.
//
// Thread safety: any call from any thread (the engine transmits from its timer
// thread while the window thread receives).

#include <cstdint>

namespace stagora {

constexpr int kUsbDmxUnitCount = 4;
constexpr std::int32_t kUsbDmxFrameSize = 513;  // start code + 512 levels
constexpr std::int32_t kUsbDmxSerialSize = 18;

// False when the library is absent: the console then leaves its units'
// present flags as they are, as when the library cannot be loaded.
bool susbdmx_loaded();

// Opens unit `index` (0..3). On success (non-zero) `handle` is a fresh,
// non-zero handle; opening a unit that is already open gives a new handle and
// the old one stops working. On failure `handle` is left as it was.
std::int16_t susbdmx_open(std::int16_t index, std::int32_t& handle);

// Closes the unit behind `handle`; 0 and unknown handles are ignored (result 0).
std::int16_t susbdmx_close(std::int32_t handle);

// Serial number as single-byte characters into `serial` (room for `length`
// characters, no terminator); `length` comes back as the number written.
// A unit that does not answer leaves both untouched and returns 0.
std::int16_t susbdmx_serial_get(std::int32_t handle, char* serial, std::int32_t& length);

// Receives the last DMX frame of the unit's input: `length` bytes (at most
// 513: start code at 0, levels at 1..512) into `buffer`. `universe`, `timeout`
// and `timeoutRx` are accepted as the console passes them (0, 1.1, 0).
// Out: `status` 0 = good frame, `received` the number of bytes written,
// `startCode` the frame's start code. On failure the buffer is left alone.
std::int16_t susbdmx_rx(std::int32_t handle, std::uint8_t universe, std::int32_t length,
                        std::uint8_t* buffer, float timeout, std::int32_t timeoutRx,
                        std::uint8_t& status, std::int32_t& received, std::uint8_t& startCode);

// Transmits `length` bytes of `frame` (at most 513: start code + 512 levels).
// `universe`, `config` and the three times are accepted as the console passes
// them (0, 2, 0.1 / 0.00012 / 0.0018 and friends) and kept by the simulation.
// Out: `sent` the number of bytes taken, `status` 0 = sent.
std::int16_t susbdmx_tx(std::int32_t handle, std::uint8_t universe, std::int32_t length,
                        const std::uint8_t* frame, std::uint8_t config, float time,
                        float timeBreak, float timeMab, std::int32_t& sent, std::uint8_t& status);

// Device identity and firmware version numbers, shown by the bring-up.
std::int16_t susbdmx_device_id(std::int32_t handle, std::int16_t& id);
std::int16_t susbdmx_device_version(std::int32_t handle, std::int16_t& version);

}  // namespace stagora
