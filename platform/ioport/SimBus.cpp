/*
 * Routes port and window accesses to simulated devices kept in three lists, for adapters, relay
 * boards and cards. An access is matched to a device by address range, reduced to an offset, and
 * passed to that device's register or memory call. Port accesses try the adapters before the relay
 * boards. The same path feeds the optional trace, which also notes accesses that no device
 * answers.
 */
#include "platform/ioport/SimBus.h"

#include "platform/ioport/ParallelLines.h"

namespace stagora::ioport {

uint64_t cardWindowBase(int32_t portValue)
{
    // Widened to 64 bits before multiplying, so a large port value cannot overflow. For 3360 the
    // result is 860160, or 0xD2000, exactly one window size above the card at 3352.
    return static_cast<uint64_t>(static_cast<int64_t>(portValue) * 256);
}

std::unique_ptr<SimBus> SimBus::withDefaults()
{
    auto bus = std::make_unique<SimBus>();
    bus->addAdapter(lines::kLpt1);
    bus->addCard(3352);
    return bus;
}

std::unique_ptr<SimBus> SimBus::withRelayBoards()
{
    auto bus = std::make_unique<SimBus>();
    for (uint16_t base : {lines::kLpt1, lines::kLpt2, lines::kLpt3})
        bus->addRelayBoard(base);
    return bus;
}

SimParallelAdapter& SimBus::addAdapter(uint16_t base)
{
    // Adding twice at one base gives back the first adapter with its state kept, so the list holds
    // no duplicate bases.
    if (auto* existing = adapterAt(base))
        return *existing;
    adapters_.push_back({base, std::make_unique<SimParallelAdapter>()});
    // The adapter lives on the heap behind its pointer, so this reference stays valid when the
    // list grows and moves its entries.
    return *adapters_.back().adapter;
}

SimCard& SimBus::addCard(int32_t portValue)
{
    if (auto* existing = cardAt(portValue))
        return *existing;
    cards_.push_back({cardWindowBase(portValue), std::make_unique<SimCard>()});
    return *cards_.back().card;
}

SimParallelAdapter* SimBus::adapterAt(uint16_t base)
{
    // Only the exact base matches here; adapterFor is the lookup that also accepts the status and
    // control addresses.
    for (auto& a : adapters_)
        if (a.base == base)
            return a.adapter.get();
    return nullptr;
}

SimCard* SimBus::cardAt(int32_t portValue)
{
    for (auto& c : cards_)
        if (c.window == cardWindowBase(portValue))
            return c.card.get();
    return nullptr;
}

SimRelayBoard& SimBus::addRelayBoard(uint16_t base)
{
    if (auto* existing = relayBoardAt(base))
        return *existing;
    relayBoards_.push_back({base, std::make_unique<SimRelayBoard>()});
    return *relayBoards_.back().board;
}

SimRelayBoard* SimBus::relayBoardAt(uint16_t base)
{
    for (auto& r : relayBoards_)
        if (r.base == base)
            return r.board.get();
    return nullptr;
}

SimRelayBoard* SimBus::relayBoardFor(uint16_t address, uint16_t& offset)
{
    for (auto& r : relayBoards_) {
        // The three registers sit at base to base + 2: for a board at 0x378, address 0x37A gives
        // offset 2, the control register. When nothing matches, offset is left as the caller set
        // it.
        if (address >= r.base && address <= r.base + lines::kControlOffset) {
            offset = static_cast<uint16_t>(address - r.base);
            return r.board.get();
        }
    }
    return nullptr;
}

bool SimBus::claimParallelPort(uint16_t base, std::string& device)
{
    if (relayBoardAt(base)) {
        device = "the simulated relay board at " + hexAddress(base);
        return true;
    }
    if (adapterAt(base)) {
        device = "the simulated DMX adapter at " + hexAddress(base);
        return true;
    }
    device = "no simulated device at " + hexAddress(base);
    return false;
}

SimParallelAdapter* SimBus::adapterFor(uint16_t address, uint16_t& offset)
{
    for (auto& a : adapters_) {
        if (address >= a.base && address <= a.base + lines::kControlOffset) {
            offset = static_cast<uint16_t>(address - a.base);
            return a.adapter.get();
        }
    }
    return nullptr;
}

SimCard* SimBus::cardFor(uint64_t address, uint32_t& offset)
{
    for (auto& c : cards_) {
        // One unsigned comparison checks both ends: an address below the window wraps round to a
        // huge number and fails, so 0xD17FF does not match a window at 0xD1800.
        if (address - c.window < card::kWindowSize) {
            offset = static_cast<uint32_t>(address - c.window);
            return c.card.get();
        }
    }
    return nullptr;
}

uint8_t SimBus::readPort(uint16_t address)
{
    uint16_t offset = 0;
    uint8_t value = 0xFF;
    if (auto* adapter = adapterFor(address, offset)) {
        switch (offset) {
        case lines::kDataOffset: value = adapter->readData(); break;
        case lines::kStatusOffset: value = adapter->readStatus(); break;
        default: value = adapter->readControl(); break;
        }
    } else if (auto* board = relayBoardFor(address, offset)) {
        switch (offset) {
        case lines::kDataOffset: value = board->readData(); break;
        case lines::kStatusOffset: value = board->readStatus(); break;
        default: value = board->readControl(); break;
        }
    }
    // Recorded after the device has answered, because the event holds the value read; an address
    // without a device is recorded with 0xFF.
    record(Event::PortRead, address, value);
    return value;
}

void SimBus::writePort(uint16_t address, uint8_t value)
{
    // Recorded before the device acts, so the trace also keeps writes that go nowhere, such as
    // those to a status register.
    record(Event::PortWrite, address, value);
    uint16_t offset = 0;
    if (auto* adapter = adapterFor(address, offset)) {
        if (offset == lines::kDataOffset)
            adapter->writeData(value);
        else if (offset == lines::kControlOffset)
            adapter->writeControl(value);
    } else if (auto* board = relayBoardFor(address, offset)) {
        if (offset == lines::kDataOffset)
            board->writeData(value);
        else if (offset == lines::kControlOffset)
            board->writeControl(value);
    }
}

uint8_t SimBus::readWindow(uint64_t address)
{
    uint32_t offset = 0;
    // The card is read exactly once, with or without tracing, since reading the handshake byte
    // moves the card's countdown on.
    const uint8_t value = [&] {
        auto* c = cardFor(address, offset);
        return c ? c->read(offset) : uint8_t{0xFF};
    }();
    record(Event::WindowRead, address, value);
    return value;
}

void SimBus::writeWindow(uint64_t address, uint8_t value)
{
    record(Event::WindowWrite, address, value);
    uint32_t offset = 0;
    if (auto* c = cardFor(address, offset))
        c->write(offset, value);
}

} // namespace stagora::ioport
