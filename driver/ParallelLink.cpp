/*
 * Runs the handshakes with an adapter on a parallel port, each step waiting a bounded number of
 * polls for a status line to change. A request is coded on the control lines, then INIT is lowered
 * and raised while ACK must follow it down and up. After that a caller expecting a reply waits for
 * the ready pulse and takes bytes one nibble at a time. The object keeps no record of progress, so
 * the calls must come in this order.
 */
#include "driver/ParallelLink.h"

#include "platform/ioport/ParallelLines.h"

namespace stagora::driver {

using namespace ioport::lines;

uint32_t ParallelLink::waitStatusSet(uint8_t mask)
{
    return io_.waitPort(static_cast<uint16_t>(base_ + kStatusOffset), mask, true, kPollLimit);
}

uint32_t ParallelLink::waitStatusClear(uint8_t mask)
{
    return io_.waitPort(static_cast<uint16_t>(base_ + kStatusOffset), mask, false, kPollLimit);
}

uint8_t ParallelLink::status()
{
    return io_.readPort(static_cast<uint16_t>(base_ + kStatusOffset));
}

uint8_t ParallelLink::changeControl(uint8_t keep, uint8_t set)
{
    const uint16_t control = static_cast<uint16_t>(base_ + kControlOffset);
    // Bits outside keep are cleared before set is added: 0x0E with keep 0x1D and set 0 becomes
    // 0x0C.
    const uint8_t value = static_cast<uint8_t>((io_.readPort(control) & keep) | set);
    io_.writePort(control, value);
    return value;
}

void ParallelLink::idleLines()
{
    autoFeed(false);
    selectIn(false);
    init(true);
}

ParallelLink::Opening ParallelLink::open(Request request, uint8_t data, bool putData, int32_t* inputPresent)
{
    if (!waitStatusSet(kAck)) {
        idleLines();
        return Opening::NotIdle;
    }
    // The two control lines together code the request, so they must be settled before INIT drops.
    switch (request) {
    case Request::Command:
        autoFeed(false);
        selectIn(false);
        if (putData)
            io_.writePort(base_, data);
        break;
    case Request::Sense:
        autoFeed(false);
        selectIn(true);
        break;
    case Request::Capture:
        autoFeed(true);
        selectIn(true);
        break;
    case Request::Drive:
        if (putData)
            io_.writePort(base_, data);
        autoFeed(true);
        selectIn(false);
        break;
    }
    init(false);
    if (!waitStatusClear(kAck)) {
        idleLines();
        return Opening::NotTaken;
    }
    // The input line is sampled while INIT and ACK are both still low, before the request is
    // released.
    if (request == Request::Sense && inputPresent)
        *inputPresent = (status() & kPaperEnd) ? 1 : 0;
    init(true);
    if (!waitStatusSet(kAck)) {
        idleLines();
        return Opening::NotReleased;
    }
    autoFeed(false);
    selectIn(false);
    return Opening::Done;
}

bool ParallelLink::awaitReply()
{
    // Both edges are needed: a line that is still high from before the pulse would otherwise pass
    // for a reply.
    return waitStatusClear(kReady) && waitStatusSet(kReady);
}

bool ParallelLink::captureRequest()
{
    if (open(Request::Capture) != Opening::Done || !awaitReply())
        return false;
    return (status() & kError) != 0;
}

ParallelLink::ReplyByte ParallelLink::readReplyByte()
{
    ReplyByte b;
    autoFeed(true);
    if (!waitStatusClear(kAck))
        return b;
    const uint8_t low = nibbleFromStatus(status());
    autoFeed(false);
    if (!waitStatusSet(kAck))
        return b;
    autoFeed(true);
    if (!waitStatusClear(kAck))
        return b;
    // The low nibble comes first: 5 and then 4 make 0x45. If only the final wait fails, valueRead
    // is true but ok stays false.
    b.value = static_cast<uint8_t>(low | nibbleFromStatus(status()) << 4);
    b.valueRead = true;
    autoFeed(false);
    if (!waitStatusSet(kAck))
        return b;
    b.last = (status() & kError) != 0;
    b.ok = true;
    return b;
}

void ParallelLink::strobeByte(uint8_t value)
{
    io_.writePort(base_, value);
    changeControl(0x1F, kStrobe);
    const uint16_t control = static_cast<uint16_t>(base_ + kControlOffset);
    uint8_t c = 0;
    // The last value read also supplies the control bits that are kept when bit 0 is cleared to
    // end the pulse.
    for (int i = 0; i < 8; ++i) // the pulse width
        c = io_.readPort(control);
    io_.writePort(control, static_cast<uint8_t>(c & 0x1E));
}

} // namespace stagora::driver
