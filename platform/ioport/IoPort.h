#pragma once
// The driver library's hardware seam: I/O port bytes (the parallel port's
// data, status and control registers) and bytes of a card's memory window.
// The library never touches the machine any other way.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace stagora::ioport {

class IoPort {
public:
    virtual ~IoPort() = default;

    virtual uint8_t readPort(uint16_t address) = 0;
    virtual void writePort(uint16_t address, uint8_t value) = 0;

    // Absolute byte address of a card window (port value x 256 + offset).
    virtual uint8_t readWindow(uint64_t address) = 0;
    virtual void writeWindow(uint64_t address, uint8_t value) = 0;

    // Polls the port byte until (byte & mask) is non-zero (wantSet) or zero,
    // at most `limit` reads. Returns the reads left counting the successful
    // one (limit when the first read succeeds), 0 on time-out. Simulated
    // hardware counts reads; a real port may bound the wait by time instead.
    virtual uint32_t waitPort(uint16_t address, uint8_t mask, bool wantSet, uint32_t limit);

    // Whether the parallel port at this base can be used, opening it if
    // need be; device names what answers there, for messages.
    virtual bool claimParallelPort(uint16_t base, std::string& device);
};

// "0x378"
std::string hexAddress(uint16_t address);

// Nothing at any address: reads give 0xFF (a floating bus), writes vanish.
class AbsentIoPort final : public IoPort {
public:
    uint8_t readPort(uint16_t) override { return 0xFF; }
    void writePort(uint16_t, uint8_t) override {}
    uint8_t readWindow(uint64_t) override { return 0xFF; }
    void writeWindow(uint64_t, uint8_t) override {}
    bool claimParallelPort(uint16_t, std::string& device) override
    {
        device = "no parallel port (STAGORA_IOPORT names no back end)";
        return false;
    }
};

// "sim" (simulated adapter at 0x378 and card at port value 3352), "sim2"
// (the same and a second card at port value 3360), "ppdev"
// (real parallel ports through /dev/parport0..2 at 0x378, 0x278, 0x3BC; no
// card), anything else: nothing present.
std::unique_ptr<IoPort> makeIoPort(std::string_view backEnd);

// makeIoPort with the STAGORA_IOPORT environment variable, "sim" when unset.
std::unique_ptr<IoPort> makeIoPortFromEnvironment();

// The machine of this process, made by makeIoPortFromEnvironment at first
// use. The driver library drives it; whoever wants to see what reached the
// simulated interfaces looks here, since the library exports nothing but its
// calling interface.
IoPort& processIoPort();

// The same back ends for a relay board: "sim" puts a simulated relay board
// on each of the three standard ports.
std::unique_ptr<IoPort> makeRelayIoPort(std::string_view backEnd);
std::unique_ptr<IoPort> makeRelayIoPortFromEnvironment();

} // namespace stagora::ioport
