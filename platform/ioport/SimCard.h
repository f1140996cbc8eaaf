#pragma once
// Firmware model of a memory-mapped DMX card: its 2 KB window with the
// identity text, revision, mode and timing bytes and receive buffers, and
// the identity handshake, answered after a set number of reads.

#include "platform/ioport/CardWindowMap.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace stagora::ioport {

class SimCard {
public:
    enum class IdentityFault { None, NoEcho, NeverClears };

    struct Config {
        unsigned answerReads = 3; // reads of the handshake byte until the card answers
        IdentityFault fault = IdentityFault::None;
    };

    explicit SimCard(std::string_view identity = card::kIdentityText, uint8_t revisionMajor = 1,
                     uint8_t revisionMinor = 7);

    Config config;

    uint8_t read(uint32_t offset);
    void write(uint32_t offset, uint8_t value);

    // Test access that bypasses the firmware.
    uint8_t peek(uint32_t offset) const { return offset < card::kWindowSize ? memory_[offset] : 0xFF; }
    void poke(uint32_t offset, uint8_t value)
    {
        if (offset < card::kWindowSize)
            memory_[offset] = value;
    }
    // A frame as the card's receiver leaves it for link 1 or link 2.
    void receive(int link, uint8_t startCode, std::span<const uint8_t> levels);
    uint16_t word(uint32_t offset) const { return static_cast<uint16_t>(peek(offset) << 8 | peek(offset + 1)); }

private:
    std::array<uint8_t, card::kWindowSize> memory_{};
    unsigned countdown_ = 0;
};

} // namespace stagora::ioport
