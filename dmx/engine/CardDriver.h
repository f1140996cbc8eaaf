#pragma once
// The card drivers through which the console finds memory-mapped DMX cards:
// the ISA driver and the PCI/PCMCIA driver, opened by device name and asked
// for the cards' memory addresses.
//
// There are no such drivers on Linux. SimCardDriver stands in for them and
// answers from the simulated cards of the driver library's simulated bus; on
// any other back-end no driver opens, as on a machine without cards.

#include "dmx/engine/ShowMemory.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stagora {

inline constexpr const char* kIsaCardDevice = "\\\\.\\lxcard.vxd";
inline constexpr const char* kPciCardDevice = "\\\\.\\lxpci.vxd";

// The card query: input the caller's card count, output five Longs: number of
// cards, memory address of card 1, memory address of card 2.
constexpr unsigned long kCardQueryRequest = 0x9C406800UL;
// The older query: no input or output size; fills the two addresses.
constexpr unsigned long kOldCardQueryRequest = 1;
// An address the drivers give for "no card".
constexpr Long kNoCardAddress = 0x12341234;
// A card's DMX window lies 2 KB above its memory address.
constexpr Long kCardWindowOffset = 2048;

using CardQueryOutput = std::array<Long, 5>;

class CardDriver {
public:
    virtual ~CardDriver() = default;
    // A non-zero handle, or 0 when no such device is there.
    virtual long Open(std::string_view device) = 0;
    virtual void Close(long handle) = 0;
    // False when the driver refuses the request.
    virtual bool DeviceIoControl(long handle, unsigned long request, Long input, CardQueryOutput& output) = 0;
};

class SimCardDriver final : public CardDriver {
public:
    struct Config {
        bool isaDriver = false;          // the ISA driver's device opens
        bool pciDriver = false;          // the PCI/PCMCIA driver's device opens
        std::vector<Long> cardPorts;     // port values (window / 256) of the cards it reports
        bool refuseRequests = false;
    };

    SimCardDriver() = default;
    explicit SimCardDriver(Config config) : config(std::move(config)) {}

    Config config;

    long Open(std::string_view device) override;
    void Close(long handle) override;
    bool DeviceIoControl(long handle, unsigned long request, Long input, CardQueryOutput& output) override;

    // The memory address the drivers report for a card at `portValue`.
    static Long addressOf(Long portValue) { return portValue * 256 - kCardWindowOffset; }

    int openCount() const { return int(open_.size()); }
    std::vector<std::string> requests; // every request, as "device code"

private:
    std::vector<std::pair<long, std::string>> open_;
    long nextHandle_ = 1;
};

// The card driver of this machine: on the simulated back-end (the default),
// the PCI driver reporting the one simulated card; otherwise none.
std::unique_ptr<CardDriver> makeCardDriverFromEnvironment();

} // namespace stagora
