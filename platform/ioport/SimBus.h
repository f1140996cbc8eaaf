#pragma once
// Simulated machine: parallel adapters at their I/O bases and cards at their
// memory windows. Addresses where nothing sits read 0xFF and drop writes.

#include "platform/ioport/IoPort.h"
#include "platform/ioport/SimCard.h"
#include "platform/ioport/SimParallelAdapter.h"
#include "platform/ioport/SimRelayBoard.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace stagora::ioport {

class SimBus final : public IoPort {
public:
    struct Event {
        enum Kind { PortRead, PortWrite, WindowRead, WindowWrite } kind;
        uint64_t address;
        uint8_t value;
        bool operator==(const Event&) const = default;
    };

    // Adapter at 0x378 and card at port value 3352 (window 0xD1800).
    static std::unique_ptr<SimBus> withDefaults();
    // A relay board on each of the three standard parallel ports.
    static std::unique_ptr<SimBus> withRelayBoards();

    SimParallelAdapter& addAdapter(uint16_t base);
    SimCard& addCard(int32_t portValue);
    SimParallelAdapter* adapterAt(uint16_t base);
    SimCard* cardAt(int32_t portValue);
    SimRelayBoard& addRelayBoard(uint16_t base);
    SimRelayBoard* relayBoardAt(uint16_t base);

    void setTracing(bool on) { tracing_ = on; }
    const std::vector<Event>& trace() const { return trace_; }
    void clearTrace() { trace_.clear(); }

    uint8_t readPort(uint16_t address) override;
    void writePort(uint16_t address, uint8_t value) override;
    uint8_t readWindow(uint64_t address) override;
    void writeWindow(uint64_t address, uint8_t value) override;
    bool claimParallelPort(uint16_t base, std::string& device) override;

private:
    struct AdapterAt {
        uint16_t base;
        std::unique_ptr<SimParallelAdapter> adapter;
    };
    struct RelayBoardAt {
        uint16_t base;
        std::unique_ptr<SimRelayBoard> board;
    };
    struct CardAt {
        uint64_t window;
        std::unique_ptr<SimCard> card;
    };
    SimParallelAdapter* adapterFor(uint16_t address, uint16_t& offset);
    SimCard* cardFor(uint64_t address, uint32_t& offset);
    SimRelayBoard* relayBoardFor(uint16_t address, uint16_t& offset);
    void record(Event::Kind kind, uint64_t address, uint8_t value)
    {
        if (tracing_)
            trace_.push_back({kind, address, value});
    }

    std::vector<AdapterAt> adapters_;
    std::vector<RelayBoardAt> relayBoards_;
    std::vector<CardAt> cards_;
    bool tracing_ = false;
    std::vector<Event> trace_;
};

uint64_t cardWindowBase(int32_t portValue);

} // namespace stagora::ioport
