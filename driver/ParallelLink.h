#pragma once
// The exchanges with the parallel-port adapter: four-bit replies on the
// status lines, requests coded on the control lines, strobed frame bytes.
// Every wait is bounded.

#include "platform/ioport/IoPort.h"

#include <cstddef>
#include <cstdint>

namespace stagora::driver {

class ParallelLink {
public:
    static constexpr uint32_t kPollLimit = 0x1FFFFF;
    // The protocol carries no reply length; a reply that goes on past this
    // many bytes is a runaway adapter and is abandoned like a time-out.
    static constexpr size_t kMaxReplyBytes = 2048;

    enum class Request { Command, Sense, Capture, Drive };
    // Which wait of the opening handshake timed out, if any.
    enum class Opening { Done, NotIdle, NotTaken, NotReleased };
    enum class ReplyEnd { Complete, TimedOut };

    struct ReplyByte {
        bool valueRead = false; // both nibbles were read
        bool ok = false;        // every wait of the byte succeeded
        bool last = false;
        uint8_t value = 0;
    };

    ParallelLink(ioport::IoPort& io, uint16_t base) : io_(io), base_(base) {}

    uint32_t waitStatusSet(uint8_t mask);
    uint32_t waitStatusClear(uint8_t mask);
    uint8_t status();

    void idleLines();
    // Opening handshake; on a time-out the lines are put back at rest.
    // putData: place `data` on the data lines (command byte, start code).
    Opening open(Request request, uint8_t data = 0, bool putData = false, int32_t* inputPresent = nullptr);
    Opening sendCommand(uint8_t command) { return open(Request::Command, command, true); }
    bool awaitReply();
    // Capture opening and reply pulse; true when a frame follows.
    bool captureRequest();
    ReplyByte readReplyByte();

    // Reads a reply to its last byte, handing byte i to sink(i, byte) as
    // soon as it is read. `bytes` counts the complete bytes.
    template <class Sink>
    ReplyEnd readReply(Sink&& sink, size_t& bytes)
    {
        bytes = 0;
        for (size_t i = 0; i < kMaxReplyBytes; ++i) {
            const ReplyByte b = readReplyByte();
            if (b.valueRead)
                sink(i, b.value);
            if (!b.ok)
                return ReplyEnd::TimedOut;
            bytes = i + 1;
            if (b.last)
                return ReplyEnd::Complete;
        }
        return ReplyEnd::TimedOut;
    }

    void strobeByte(uint8_t value);

    // Four reply bits from a status byte read while ACK is low.
    static constexpr uint8_t nibbleFromStatus(uint8_t s)
    {
        return static_cast<uint8_t>(((s >> 3) & 1) | ((s >> 4) & 1) << 1 | ((s >> 5) & 1) << 2
                                    | ((!(s & 0x80)) || (s & 0x40) ? 1 : 0) << 3);
    }

private:
    uint8_t changeControl(uint8_t keep, uint8_t set);
    void autoFeed(bool on) { on ? changeControl(0x1F, 0x02) : changeControl(0x1D, 0); }
    void selectIn(bool on) { on ? changeControl(0x1F, 0x08) : changeControl(0x17, 0); }
    void init(bool high) { high ? changeControl(0x1F, 0x04) : changeControl(0x1B, 0); }

    ioport::IoPort& io_;
    uint16_t base_;
};

} // namespace stagora::driver
