// Transmit mode and DMX timing.
#include "driver/DriverCore.h"

#include "platform/ioport/CardWindowMap.h"
#include "platform/ioport/ParallelLines.h"

namespace stagora::driver {

using namespace ioport::card;

namespace {
// Switches interfaces to transmit and selects one of two DMX timings. An adapter is driven by
// commands over its lines, whereas a card is set up by writing bytes into its memory window.
// DMXDRIVE must succeed on an adapter before sends reach it, because they check the DriveMode it
// sets. The timing calls share timing(), which uses the command value for an adapter and the four
// bytes for a card.
constexpr uint8_t kStandardTimingCommand = 0x03;
constexpr uint8_t kRelaxedTimingCommand = 0x02;
// Bytes at 0x012, 0x013, 0x016, 0x017.
constexpr std::array<uint8_t, 4> kStandardTiming = {0x00, 0xC8, 0x00, 0x00};
constexpr std::array<uint8_t, 4> kRelaxedTiming = {0x01, 0x90, 0x2D, 0xA6};
} // namespace

void DriverCore::DMXDRIVE(const int32_t* port, const int32_t* startCode, int32_t* result)
{
    if (!allGiven(port, startCode, result))
        return;
    const Selected s = select(*port);
    InterfaceSlot& slot = *s.slot;
    if (!slot.Present) {
        *result = 0;
        return;
    }
    // Only the low 8 bits are used, so 256 becomes start code 0.
    const uint8_t code = static_cast<uint8_t>(*startCode);
    if (s.kind == Kind::Parallel) {
        ParallelLink line = link(s);
        // If the select line is already up, the opening is skipped: the start code is not sent
        // again and the call goes straight to success.
        if (!(line.status() & ioport::lines::kSelect)) {
            // Result 1 means the adapter could not be opened, 2 that it opened but gave no reply.
            // Either way DriveMode keeps its earlier value.
            if (line.open(ParallelLink::Request::Drive, code, slot.FrameHandshake == 0)
                != ParallelLink::Opening::Done) {
                *result = 1;
                return;
            }
            if (!line.awaitReply()) {
                *result = 2;
                return;
            }
        }
        *result = 0;
        slot.DriveMode = 1;
        return;
    }
    if (s.firstCard())
        windowWrite(*port, kAttention, kAttentionValue);
    windowWrite(*port, kStartCode1, code);
    windowWriteWord(*port, kSlotsPerFrame, static_cast<uint16_t>(slot.Channels));
    // Writing kModeLink1 over kModeBothLinks would undo what DMXDRIVE2 set for link 2.
    if (windowRead(*port, kMode) != kModeBothLinks)
        windowWrite(*port, kMode, kModeLink1);
    *result = 0;
    slot.DriveMode = 1;
}

void DriverCore::DMXDRIVE2(const int32_t* port, const int32_t* startCode, int32_t* result)
{
    if (!allGiven(port, startCode, result))
        return;
    // A parallel port has no second link, and its result is left unwritten.
    if (parallelIndex(*port) >= 0)
        return;
    InterfaceSlot& slot = *selectCard(*port).slot;
    if (!slot.Present) {
        *result = 0;
        return;
    }
    windowWrite(*port, kStartCode2, static_cast<uint8_t>(*startCode));
    windowWriteWord(*port, kSlotsPerFrame, static_cast<uint16_t>(slot.Channels));
    windowWrite(*port, kMode, kModeBothLinks);
    *result = 0;
    slot.DriveMode2 = 1;
}

void DriverCore::timing(int32_t port, uint8_t command, const std::array<uint8_t, 4>& bytes)
{
    const int p = parallelIndex(port);
    if (p < 0) {
        windowWrite(port, kTimingA, bytes[0]);
        windowWrite(port, kTimingA + 1, bytes[1]);
        windowWrite(port, kTimingB, bytes[2]);
        windowWrite(port, kTimingB + 1, bytes[3]);
        return;
    }
    InterfaceSlot& slot = parallel_[p];
    if (!slot.Present || slot.FrameHandshake)
        return; // a frame-handshake adapter keeps its own timing
    ParallelLink line(*io_, kParallelBases[p]);
    // The timing calls have no result argument, so a failed command shows up only in ErrorFlags.
    if (line.sendCommand(command) != ParallelLink::Opening::Done)
        slot.ErrorFlags |= kErrorCommand;
}

void DriverCore::DMXSTANDARD(const int32_t* port)
{
    if (!allGiven(port))
        return;
    timing(*port, kStandardTimingCommand, kStandardTiming);
}

void DriverCore::DMXRELAX(const int32_t* port)
{
    if (!allGiven(port))
        return;
    timing(*port, kRelaxedTimingCommand, kRelaxedTiming);
}

} // namespace stagora::driver
