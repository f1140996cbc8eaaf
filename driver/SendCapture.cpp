// Frames sent as given, and the last frame received.
#include "driver/DriverCore.h"

#include "platform/ioport/CardWindowMap.h"
#include "platform/ioport/ParallelLines.h"

#include <algorithm>

namespace stagora::driver {

using namespace ioport::card;
using ioport::lines::kError;
using ioport::lines::kReady;

// Sends a frame of unpatched levels to an adapter or card, and reads received frames back. The
// sends meet in send(), which writes a card's window directly or strobes bytes to an adapter under
// its handshake. Captures from a card go through captureCard; those from an adapter first pass
// startCapture, then make their request, and end in readLevelsReply. The two directions share
// DriveMode: a capture on an adapter sets it to 0, and send() then skips that adapter until it is
// 1 again.
void DriverCore::DMXSEND(const int32_t* port, const int32_t* levels)
{
    if (!allGiven(port, levels))
        return;
    BusyGuard guard(busyFlag(BusyExport::Send));
    if (guard)
        send(*port, 1, levels);
}

void DriverCore::DMXSEND2(const int32_t* port, const int32_t* levels)
{
    if (!allGiven(port, levels))
        return;
    BusyGuard guard(busyFlag(BusyExport::Send2));
    // Link 2 exists on cards only, so a parallel port is dropped here.
    if (guard && parallelIndex(*port) < 0)
        send(*port, 2, levels);
}

void DriverCore::send(int32_t port, int link, const int32_t* levels)
{
    const Selected s = select(port);
    InterfaceSlot& slot = *s.slot;
    if (!slot.Present)
        return;
    if (s.kind == Kind::Card) {
        const uint32_t buffer = link == 1 ? kBufferA : kBufferB;
        // levels must hold slot.Channels entries. Each is cut to its low 8 bits without clamping,
        // so 255 stays 255 but 256 is sent as 0.
        for (int32_t i = 0; i < slot.Channels; ++i)
            windowWrite(port, buffer + i, static_cast<uint8_t>(levels[i]));
        return;
    }
    if (slot.DriveMode != 1)
        return;
    ParallelLink line = this->link(s);
    const bool perByte = slot.FrameHandshake == 0;
    for (int32_t i = 0; i < slot.Channels; ++i) {
        // The per-byte handshake waits before each byte, the frame handshake before the first
        // only. A time-out ends the frame, and the bytes already strobed are not taken back.
        if ((perByte || i == 0) && !line.waitStatusSet(kReady)) {
            slot.ErrorFlags |= kErrorNotReady;
            return;
        }
        line.strobeByte(static_cast<uint8_t>(levels[i]));
    }
}

void DriverCore::DMXCAPTURE(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels)
{
    if (!allGiven(port, startCode, count, levels))
        return;
    BusyGuard guard(busyFlag(BusyExport::Capture));
    if (!guard)
        return;
    const Selected s = select(*port);
    if (!startCapture(*port, s, startCode, count, levels))
        return;
    ParallelLink line = link(s);
    if (line.captureRequest())
        readLevelsReply(line, s.slot->FrameHandshake != 0, startCode, count, levels);
}

// Clears the results and does what comes before the adapter exchange. True means the caller must
// still make its request and read the reply; false means the work is over, either because a card
// was captured here in full or because no adapter is present.
bool DriverCore::startCapture(int32_t port, Selected s, int32_t* startCode, int32_t* count, int32_t* levels)
{
    *count = 0;
    *startCode = 0;
    if (s.kind == Kind::Card) {
        captureCard(port, s, 1, startCode, count, levels);
        return false;
    }
    if (!s.slot->Present)
        return false;
    s.slot->DriveMode = 0; // the adapter leaves transmit mode to answer
    return true;
}

void DriverCore::DMXCAPTURE2(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels)
{
    if (!allGiven(port, startCode, count, levels))
        return;
    BusyGuard guard(busyFlag(BusyExport::Capture2));
    if (!guard || parallelIndex(*port) >= 0)
        return;
    *count = 0;
    *startCode = 0;
    captureCard(*port, selectCard(*port), 2, startCode, count, levels);
}

void DriverCore::readLevelsReply(ParallelLink& line, bool frameHandshake, int32_t* startCode, int32_t* count,
                                 int32_t* levels)
{
    // Under the per-byte handshake the start code comes first. The reply
    // carries no length: keep 512 levels and read the rest without storing.
    const size_t first = frameHandshake ? 0 : 1;
    size_t bytes = 0;
    const auto end = line.readReply(
        [&](size_t i, uint8_t b) {
            if (i < first)
                *startCode = b;
            else if (i - first < kBufferSize)
                levels[i - first] = b;
        },
        bytes);
    // A broken-off reply leaves the count at 0 even if some levels were stored. Testing bytes >
    // first also keeps the unsigned subtraction from wrapping. For 513 bytes, the per-byte case
    // gives 513 - 1 = 512 levels, and the frame case is capped from 513 to 512.
    if (end == ParallelLink::ReplyEnd::Complete && bytes > first)
        *count = static_cast<int32_t>(std::min<size_t>(bytes - first, kBufferSize));
}

// Copies a received frame out of the card's window. Link 1 is read from kBufferB and link 2 from
// kBufferA. Only link 1 yields a start code, so for link 2 the 0 set by the caller stands.
void DriverCore::captureCard(int32_t port, Selected s, int link, int32_t* startCode, int32_t* count,
                             int32_t* levels)
{
    if (!s.slot->Present)
        return;
    uint32_t buffer = kBufferA;
    uint32_t countAt = kReceivedCount2;
    if (link == 1) {
        // A card already receiving on both links is left alone, since switching it to kModeLink1
        // would undo the mode a link 2 capture has set.
        if (windowRead(port, kMode) != kModeReceiveBoth) {
            if (s.firstCard())
                windowWrite(port, kAttention, kAttentionValue);
            windowWrite(port, kMode, kModeLink1);
        }
        *startCode = windowRead(port, kReceivedStartCode1);
        buffer = kBufferB;
        countAt = kReceivedCount1;
    } else {
        windowWrite(port, kMode, kModeReceiveBoth);
    }
    // The count is held high byte first: 1 and 44 give 256 + 44 = 300. The cap keeps a larger
    // value, such as 2 and 1 for 513, from running past the caller's 512 levels.
    const uint32_t n = std::min<uint32_t>(256u * windowRead(port, countAt) + windowRead(port, countAt + 1),
                                          kBufferSize);
    *count = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i)
        setLowByte(levels[i], windowRead(port, buffer + i));
}

void DriverCore::DMXDELTACAP(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels)
{
    if (!allGiven(port, startCode, count, levels))
        return;
    constexpr uint8_t kDeltaCommand = 0x11;
    const Selected s = select(*port);
    // On a card this ends the call with an ordinary link 1 capture; the delta command exists for
    // adapters only.
    if (!startCapture(*port, s, startCode, count, levels))
        return;
    InterfaceSlot& slot = *s.slot;
    ParallelLink line = link(s);
    if (line.sendCommand(kDeltaCommand) != ParallelLink::Opening::Done) {
        slot.ErrorFlags |= kErrorDeltaCapture;
        return;
    }
    // The -1 lets a caller tell "no change" from 0, which is what remains when the exchange fails.
    if (line.status() & kReady) { // nothing to report
        *count = -1;
        return;
    }
    // Both lines are needed before a reply is read: ready must come up, and the error line must
    // then be set. Otherwise the count stays 0.
    if (!line.waitStatusSet(kReady) || !(line.status() & kError))
        return;
    readLevelsReply(line, slot.FrameHandshake != 0, startCode, count, levels);
}

void DriverCore::DMXDELTACAP2(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels)
{
    if (!allGiven(port, startCode, count, levels))
        return;
    if (parallelIndex(*port) >= 0)
        return;
    *startCode = 0;
    *count = 0;
    captureCard(*port, selectCard(*port), 2, startCode, count, levels);
}

} // namespace stagora::driver
