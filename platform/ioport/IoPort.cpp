/*
 * Turns a back-end name into the object that carries port and window traffic, and supplies the
 * behaviour a back end inherits when it does not override waitPort or claimParallelPort. The name
 * comes from the caller or from the environment, and an empty one counts as "sim". Relay requests
 * divert only that simulated case and pass other names on to makeIoPort.
 */
#include "platform/ioport/IoPort.h"

#include "platform/ioport/PpdevPort.h"
#include "platform/ioport/SimBus.h"

#include <cstdio>
#include <cstdlib>

namespace stagora::ioport {

uint32_t IoPort::waitPort(uint16_t address, uint8_t mask, bool wantSet, uint32_t limit)
{
    // With limit 5 and success on the third read, left is 3 and 3 is returned; a limit of 0 gives
    // 0 without reading.
    for (uint32_t left = limit; left > 0; --left) {
        if (((readPort(address) & mask) != 0) == wantSet)
            return left;
    }
    return 0;
}

bool IoPort::claimParallelPort(uint16_t base, std::string& device)
{
    device = "the I/O port at " + hexAddress(base);
    return true;
}

std::string hexAddress(uint16_t address)
{
    // The longest text, "0xFFFF", takes seven bytes with its terminator.
    char text[8];
    std::snprintf(text, sizeof text, "0x%X", unsigned(address));
    return text;
}

std::unique_ptr<IoPort> makeIoPort(std::string_view backEnd)
{
    if (backEnd.empty() || backEnd == "sim")
        return SimBus::withDefaults();
    if (backEnd == "sim2") {
        // Four universes need two dual-link cards: the second sits 2 KB
        // above the first, where the bring-up looks for it.
        auto bus = SimBus::withDefaults();
        bus->addCard(3360);
        return bus;
    }
    if (backEnd == "ppdev")
        return std::make_unique<PpdevPort>();
    // A misspelt setting must not pass for working hardware.
    return std::make_unique<AbsentIoPort>();
}

namespace {
std::string_view BackEndFromEnvironment()
{
    const char* value = std::getenv("STAGORA_IOPORT");
    return value ? std::string_view(value) : std::string_view();
}
} // namespace

std::unique_ptr<IoPort> makeIoPortFromEnvironment() { return makeIoPort(BackEndFromEnvironment()); }

std::unique_ptr<IoPort> makeRelayIoPort(std::string_view backEnd)
{
    if (backEnd.empty() || backEnd == "sim")
        return SimBus::withRelayBoards();
    return makeIoPort(backEnd);
}

IoPort& processIoPort()
{
    // Built once, at the first call; later changes to the environment variable do not alter it.
    static const std::unique_ptr<IoPort> machine = makeIoPortFromEnvironment();
    return *machine;
}

std::unique_ptr<IoPort> makeRelayIoPortFromEnvironment() { return makeRelayIoPort(BackEndFromEnvironment()); }

} // namespace stagora::ioport
