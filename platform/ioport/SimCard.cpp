/*
 * Plays a DMX card as a block of window memory with one active part, the identity handshake.
 * Writing the identity request to the mode byte starts a countdown, and reads of the handshake
 * byte run it down until the card answers. The configured faults withhold parts of that answer.
 */
#include "platform/ioport/SimCard.h"

#include <algorithm>

namespace stagora::ioport {

using namespace card;

SimCard::SimCard(std::string_view identity, uint8_t revisionMajor, uint8_t revisionMinor)
{
    // A short identity is padded with spaces and a long one cut at ten characters.
    for (uint32_t i = 0; i < kIdentityLength; ++i)
        memory_[kIdentity + i] = i < identity.size() ? static_cast<uint8_t>(identity[i]) : ' ';
    memory_[kRevisionMajor] = revisionMajor;
    memory_[kRevisionMinor] = revisionMinor;
}

uint8_t SimCard::read(uint32_t offset)
{
    if (offset >= kWindowSize)
        return 0xFF;
    // With answerReads at 3, the third read copies the identity to the echo area and clears the
    // byte, and that same read already returns 0.
    if (offset == kIdentityHandshake && countdown_ > 0 && --countdown_ == 0) {
        if (config.fault != IdentityFault::NoEcho)
            std::copy_n(&memory_[kIdentity], kIdentityLength, &memory_[kIdentityEcho]);
        if (config.fault != IdentityFault::NeverClears)
            memory_[kIdentityHandshake] = 0;
    }
    return memory_[offset];
}

void SimCard::write(uint32_t offset, uint8_t value)
{
    if (offset >= kWindowSize)
        return;
    memory_[offset] = value;
    // A countdown of 0 means no request is pending, so a setting of 0 is raised to 1 and answers
    // on the first read.
    if (offset == kMode && value == kModeIdentityRequest)
        countdown_ = config.answerReads == 0 ? 1 : config.answerReads;
}

void SimCard::receive(int link, uint8_t startCode, std::span<const uint8_t> levels)
{
    const size_t n = std::min<size_t>(levels.size(), kBufferSize);
    const uint32_t buffer = link == 2 ? kBufferA : kBufferB;
    const uint32_t count = link == 2 ? kReceivedCount2 : kReceivedCount1;
    std::copy_n(levels.begin(), n, &memory_[buffer]);
    // High byte first: 512 levels are stored as 2 and 0.
    memory_[count] = static_cast<uint8_t>(n >> 8);
    memory_[count + 1] = static_cast<uint8_t>(n);
    if (link != 2)
        memory_[kReceivedStartCode1] = startCode;
}

} // namespace stagora::ioport
