#include "platform/ioport/IoPort.h"

#include "platform/ioport/PpdevPort.h"
#include "platform/ioport/SimBus.h"

#include <cstdlib>

namespace stagora::ioport {

uint32_t IoPort::waitPort(uint16_t address, uint8_t mask, bool wantSet, uint32_t limit)
{
    for (uint32_t left = limit; left > 0; --left) {
        if (((readPort(address) & mask) != 0) == wantSet)
            return left;
    }
    return 0;
}

std::unique_ptr<IoPort> makeIoPort(std::string_view backEnd)
{
    if (backEnd.empty() || backEnd == "sim")
        return SimBus::withDefaults();
    if (backEnd == "ppdev")
        return std::make_unique<PpdevPort>();
    // A misspelt setting must not pass for working hardware.
    return std::make_unique<AbsentIoPort>();
}

std::unique_ptr<IoPort> makeIoPortFromEnvironment()
{
    const char* value = std::getenv("STAGORA_IOPORT");
    return makeIoPort(value ? std::string_view(value) : std::string_view());
}

IoPort& processIoPort()
{
    static const std::unique_ptr<IoPort> machine = makeIoPortFromEnvironment();
    return *machine;
}

} // namespace stagora::ioport
