/*
 * Simulates the card drivers in memory: a configured device opens to a handle, queries on that
 * handle are logged and answered from the configured port values, and closing drops the handle.
 */
#include "dmx/engine/CardDriver.h"

#include <algorithm>
#include <cstdlib>

namespace stagora {

namespace {

// Where the driver library's simulated back-end puts its card.
constexpr Long kSimulatedCardPort = 3352;

} // namespace

long SimCardDriver::Open(std::string_view device)
{
    const bool there = (device == kIsaCardDevice && config.isaDriver) || (device == kPciCardDevice && config.pciDriver);
    if (!there)
        return 0;
    // Handles count up from 1 and are not reused after a close, so 0 stays free to mean failure.
    const long handle = nextHandle_++;
    open_.emplace_back(handle, std::string(device));
    return handle;
}

void SimCardDriver::Close(long handle)
{
    std::erase_if(open_, [handle](const auto& h) { return h.first == handle; });
}

bool SimCardDriver::DeviceIoControl(long handle, unsigned long request, Long, CardQueryOutput& output)
{
    const auto it = std::find_if(open_.begin(), open_.end(), [handle](const auto& h) { return h.first == handle; });
    if (it == open_.end() || config.refuseRequests)
        return false;
    // Logged before the code is examined, so an unsupported request is recorded too, but one
    // refused above is not.
    requests.push_back(it->second + " " + std::to_string(request));
    const auto address = [this](std::size_t card) {
        // Port 3352 gives 3352 * 256 - 2048 = 856064 (0xD1000).
        return card < config.cardPorts.size() ? addressOf(config.cardPorts[card]) : kNoCardAddress;
    };
    if (request == kCardQueryRequest) {
        output[0] = Long(config.cardPorts.size());
        output[1] = address(0);
        output[2] = address(1);
        return true;
    }
    if (request == kOldCardQueryRequest) {
        // output[0] keeps the caller's value, since this query reports no count.
        output[1] = address(0);
        output[2] = address(1);
        return true;
    }
    return false;
}

std::unique_ptr<CardDriver> makeCardDriverFromEnvironment()
{
    const char* backEnd = std::getenv("STAGORA_IOPORT");
    auto driver = std::make_unique<SimCardDriver>();
    if (backEnd == nullptr || *backEnd == '\0' || std::string_view(backEnd) == "sim") {
        // Any other value leaves the default configuration, in which Open returns 0 for both
        // devices.
        driver->config.pciDriver = true;
        driver->config.cardPorts = {kSimulatedCardPort};
    }
    return driver;
}

} // namespace stagora
