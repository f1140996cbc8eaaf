#pragma once
// Register layout of a PC parallel port as the DMX adapter uses it.

#include <cstdint>

namespace stagora::ioport::lines {

constexpr uint16_t kDataOffset = 0;
constexpr uint16_t kStatusOffset = 1;
constexpr uint16_t kControlOffset = 2;

// Status register bits (BUSY reads inverted: 1 = the adapter can take a byte).
constexpr uint8_t kReady = 0x80;
constexpr uint8_t kAck = 0x40;
constexpr uint8_t kPaperEnd = 0x20;
constexpr uint8_t kSelect = 0x10;
constexpr uint8_t kError = 0x08;

// Control register bits.
constexpr uint8_t kStrobe = 0x01;
constexpr uint8_t kAutoFeed = 0x02;
constexpr uint8_t kInit = 0x04;
constexpr uint8_t kSelectIn = 0x08;

// The three standard parallel port bases.
constexpr uint16_t kLpt1 = 0x378;
constexpr uint16_t kLpt2 = 0x278;
constexpr uint16_t kLpt3 = 0x3BC;

} // namespace stagora::ioport::lines
