#pragma once
// Byte offsets inside the memory window of a DMX card.

#include <cstdint>

namespace stagora::ioport::card {

constexpr uint32_t kWindowSize = 0x800;

constexpr uint32_t kAttention = 0x000;
constexpr uint32_t kIdentity = 0x001;       // ten characters, five compared
constexpr uint32_t kIdentityLength = 10;
constexpr uint32_t kRevisionMajor = 0x00B;
constexpr uint32_t kRevisionMinor = 0x00C;
constexpr uint32_t kMode = 0x00D;
constexpr uint32_t kStartCode1 = 0x00E;
constexpr uint32_t kStartCode2 = 0x00F;
constexpr uint32_t kSlotsPerFrame = 0x010;  // high byte first
constexpr uint32_t kTimingA = 0x012;        // high byte first
constexpr uint32_t kTimingB = 0x016;        // high byte first
constexpr uint32_t kReceivedStartCode1 = 0x019;
constexpr uint32_t kReceivedCount2 = 0x01A; // high byte first
constexpr uint32_t kReceivedCount1 = 0x01C; // high byte first
constexpr uint32_t kIdentityHandshake = 0x023;
constexpr uint32_t kBufferA = 0x200;        // link 1 out, link 2 in
constexpr uint32_t kBufferB = 0x400;        // link 2 out, link 1 in
constexpr uint32_t kBufferSize = 512;
constexpr uint32_t kIdentityEcho = 0x601;

// Mode byte values.
constexpr uint8_t kModeIdle = 0;
constexpr uint8_t kModeLink1 = 3;
constexpr uint8_t kModeBothLinks = 4;
constexpr uint8_t kModeReceiveBoth = 5;
constexpr uint8_t kModeIdentityRequest = 0x21;

constexpr uint8_t kAttentionValue = 0x55;

// The identity text of the card; the library compares its first five characters.
constexpr char kIdentityText[] = "STAGORA   ";
constexpr uint32_t kIdentityCompared = 5;

} // namespace stagora::ioport::card
