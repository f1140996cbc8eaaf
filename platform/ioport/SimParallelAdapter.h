#pragma once
// Firmware model of the parallel-port DMX adapter, driven by the host's
// control register writes and paced by the host's status reads (no clock):
// every answer appears a set number of status reads after the host asked.

#include <cstdint>
#include <functional>
#include <vector>

namespace stagora::ioport {

class SimParallelAdapter {
public:
    enum class RequestKind { Command, Sense, Capture, Drive };
    struct Request {
        RequestKind kind;
        uint8_t data; // data lines when INIT went low
        bool operator==(const Request&) const = default;
    };

    enum class LineFault {
        None,
        AckStuckHigh, // never takes a request
        AckStuckLow,  // never looks idle
        NeverReady,   // status bit 7 always 0
        NeverBusy,    // status bit 7 always 1: no reply pulse
    };

    struct Config {
        unsigned answerReads = 2;        // status reads until an answer shows (>= 1)
        bool knowsIdentity = true;       // takes command 0x21
        bool inputPresent = false;       // PAPER END during a sense
        bool transmitting = false;       // SELECT shown: already sending
        std::vector<uint8_t> identity;   // reply to 0x21
        std::vector<uint8_t> capture;    // reply to a capture; empty = no frame
        std::vector<uint8_t> delta;      // reply to 0x11; empty = no frame
        bool deltaNothing = false;       // 0x11 answered with "nothing to report"
        LineFault fault = LineFault::None;
        int stopAtReplyByte = -1;        // stops answering when reply byte k is asked for
        int stopAtStrobe = -1;           // never ready again after k strobed bytes
        bool endlessReplies = false;     // replies never carry the last-byte flag
        uint32_t randomStatusSeed = 0;   // non-zero: every status read is noise
    };

    SimParallelAdapter();

    Config config;

    uint8_t readStatus();
    uint8_t readControl() const { return control_; }
    uint8_t readData() const { return data_; }
    void writeControl(uint8_t value);
    void writeData(uint8_t value) { data_ = value; }

    // What the host did lately, oldest first: a console left running on the
    // adapter sends for days, so only the latest kKeptStrobes bytes and
    // kKeptRequests requests are remembered (at least half of either).
    static constexpr size_t kKeptStrobes = 256 * 1024;
    static constexpr size_t kKeptRequests = 4096;
    const std::vector<uint8_t>& strobed() const { return strobed_; }
    void clearStrobed()
    {
        strobed_.clear();
        strobeCount_ = 0;
    }
    const std::vector<Request>& requests() const { return requests_; }
    uint64_t statusReads() const { return statusReads_; }
    bool isTransmitting() const { return config.transmitting; }

    // The standard identity reply of this adapter: short form, revision 1.05.
    static std::vector<uint8_t> shortIdentity();
    // Long form with the frame-handshake mark and a serial number.
    static std::vector<uint8_t> longIdentity(bool frameHandshake, uint32_t serial);

private:
    enum class Phase { Idle, Requested, Released, Reply, Dead };

    void schedule(unsigned reads, std::function<void()> action);
    void afterOpening();
    void pulseThenReply(const std::vector<uint8_t>* reply, bool frameFlag);
    void presentNibble(uint8_t nibble);
    void restIdle();
    void setBit(uint8_t mask, bool on);
    RequestKind requestFrom(uint8_t control) const;

    Phase phase_ = Phase::Idle;
    uint8_t status_;
    uint8_t control_ = 0x04;
    uint8_t data_ = 0;
    RequestKind request_ = RequestKind::Command;
    uint8_t requestData_ = 0;
    std::vector<uint8_t> reply_;
    size_t replyIndex_ = 0;
    bool highNibble_ = false;
    bool nibbleShown_ = false;
    unsigned countdown_ = 0;
    std::function<void()> pending_;
    std::vector<uint8_t> strobed_;
    uint64_t strobeCount_ = 0; // every byte ever strobed
    std::vector<Request> requests_;
    uint64_t statusReads_ = 0;
    uint32_t noise_ = 0;
};

} // namespace stagora::ioport
