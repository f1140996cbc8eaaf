/*
 * Plays the adapter's side of the handshake as a state machine. writeControl turns edges of the
 * control bits into phase changes and queues the answer with schedule; readStatus counts the
 * answer down and runs it, so a host that stops reading status gets no further. One countdown_ and
 * one pending_ serve every step, so a newly queued answer replaces the one before. A request runs
 * from INIT falling through INIT rising to afterOpening, which goes idle or, after a pulse on the
 * ready line, hands over a reply nibble by nibble on AUTO FEED edges.
 */
#include "platform/ioport/SimParallelAdapter.h"

#include "platform/ioport/ParallelLines.h"

#include <utility>

namespace stagora::ioport {

using namespace lines;

namespace {
constexpr uint8_t kIdentityCommand = 0x21;
constexpr uint8_t kDeltaCommand = 0x11;

// "©TESSALINE" in the adapter's 8-bit character set.
constexpr uint8_t kAdapterName[10] = {0xA9, 'T', 'E', 'S', 'S', 'A', 'L', 'I', 'N', 'E'};

// Room for one more: a full record gives up its older half.
template <class T>
void KeepLatest(std::vector<T>& record, size_t kept)
{
    // With kept at 4096, a record that has reached 4096 entries loses its oldest 2048. Dropping
    // half at once means the remaining entries are shifted once in about 2048 additions, not on
    // each one.
    if (record.size() >= kept)
        record.erase(record.begin(), record.begin() + static_cast<long>(record.size() - kept / 2));
}
} // namespace

SimParallelAdapter::SimParallelAdapter() : status_(kReady | kAck)
{
    config.identity = shortIdentity();
}

std::vector<uint8_t> SimParallelAdapter::shortIdentity()
{
    std::vector<uint8_t> reply(kAdapterName, kAdapterName + 10);
    // Ten name bytes, blanks up to 26 and four revision characters make a reply of 30 bytes.
    reply.resize(26, ' ');
    for (char c : {'1', '.', '0', '5'})
        reply.push_back(static_cast<uint8_t>(c));
    return reply;
}

std::vector<uint8_t> SimParallelAdapter::longIdentity(bool frameHandshake, uint32_t serial)
{
    std::vector<uint8_t> reply(kAdapterName, kAdapterName + 10);
    for (char c : {'-', 'M', 'K', '2'})
        reply.push_back(static_cast<uint8_t>(c));
    reply.push_back(frameHandshake ? 'P' : 'S');
    reply.resize(19, ' ');
    // Five digits carry the low 20 bits, highest first, at positions 19 to 23. Values above 9 run
    // on from '9' in ASCII and do not become letters: 0x1234A gives "1234:".
    for (int shift = 16; shift >= 0; shift -= 4)
        reply.push_back(static_cast<uint8_t>(0x30 + ((serial >> shift) & 0x0F)));
    reply.resize(26, ' ');
    for (char c : {'2', '.', '1', '0'})
        reply.push_back(static_cast<uint8_t>(c));
    return reply;
}

void SimParallelAdapter::setBit(uint8_t mask, bool on)
{
    status_ = on ? static_cast<uint8_t>(status_ | mask) : static_cast<uint8_t>(status_ & ~mask);
}

void SimParallelAdapter::schedule(unsigned reads, std::function<void()> action)
{
    // A countdown of 0 means that nothing is waiting, so a request for 0 reads is raised to 1;
    // otherwise the action would not run.
    countdown_ = reads == 0 ? 1 : reads;
    pending_ = std::move(action);
}

void SimParallelAdapter::restIdle()
{
    phase_ = Phase::Idle;
    status_ = kReady | kAck;
}

uint8_t SimParallelAdapter::readStatus()
{
    ++statusReads_;
    if (config.randomStatusSeed != 0) {
        // The generator is built from shifts and exclusive-ors and would stay at 0 for good, hence
        // the seed. While noise is on, the countdown below stands still.
        if (noise_ == 0)
            noise_ = config.randomStatusSeed;
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        return static_cast<uint8_t>(noise_ >> 8);
    }
    // The action is moved out and pending_ emptied before the call, because the action may itself
    // schedule the next step into pending_. Its effect shows in this same read: with answerReads
    // at 2, the second read after the request already carries the answer.
    if (countdown_ > 0 && --countdown_ == 0 && pending_) {
        auto action = std::move(pending_);
        pending_ = nullptr;
        action();
    }
    uint8_t s = status_;
    // During a reply the SELECT line carries bit 1 of the nibble, so the transmitting state may
    // show on it only outside that phase.
    if (phase_ != Phase::Reply)
        s = config.transmitting ? static_cast<uint8_t>(s | kSelect) : static_cast<uint8_t>(s & ~kSelect);
    // Faults change only the value handed out; status_ keeps the state that writeControl works
    // from.
    switch (config.fault) {
    case LineFault::None: break;
    case LineFault::AckStuckHigh: s |= kAck; break;
    case LineFault::AckStuckLow: s &= static_cast<uint8_t>(~kAck); break;
    case LineFault::NeverReady: s &= static_cast<uint8_t>(~kReady); break;
    case LineFault::NeverBusy: s |= kReady; break;
    }
    return s;
}

SimParallelAdapter::RequestKind SimParallelAdapter::requestFrom(uint8_t control) const
{
    const bool autoFeed = control & kAutoFeed;
    const bool selectIn = control & kSelectIn;
    if (autoFeed)
        return selectIn ? RequestKind::Capture : RequestKind::Drive;
    return selectIn ? RequestKind::Sense : RequestKind::Command;
}

void SimParallelAdapter::writeControl(uint8_t value)
{
    const uint8_t old = control_;
    control_ = value;
    auto rose = [&](uint8_t bit) { return !(old & bit) && (value & bit); };
    auto fell = [&](uint8_t bit) { return (old & bit) && !(value & bit); };

    // Bytes are taken on the rising edge in any phase. The stop test uses strobeCount_ and not the
    // record's size, which shrinks when old bytes are dropped.
    if (rose(kStrobe)) {
        KeepLatest(strobed_, kKeptStrobes);
        strobed_.push_back(data_);
        ++strobeCount_;
        if (config.stopAtStrobe >= 0 && strobeCount_ >= static_cast<uint64_t>(config.stopAtStrobe))
            config.fault = LineFault::NeverReady;
    }

    if (fell(kInit)) {
        // A new request, whatever was going on before.
        request_ = requestFrom(value);
        requestData_ = data_;
        KeepLatest(requests_, kKeptRequests);
        requests_.push_back({request_, requestData_});
        phase_ = Phase::Requested;
        pending_ = nullptr;
        countdown_ = 0;
        // Only an identity command the adapter does not know is ignored here. Other unknown
        // commands are acknowledged too, and afterOpening then simply goes idle.
        const bool takes = !(request_ == RequestKind::Command && requestData_ == kIdentityCommand
                             && !config.knowsIdentity);
        if (takes)
            schedule(config.answerReads, [this] {
                setBit(kAck, false);
                if (request_ == RequestKind::Sense)
                    setBit(kPaperEnd, config.inputPresent);
            });
        return;
    }
    if (rose(kInit) && phase_ == Phase::Requested) {
        // The queued acknowledgement has to go as well, or a later status read would lower ACK on
        // an idle adapter.
        if (status_ & kAck) { // never took it: the host gave up
            pending_ = nullptr;
            countdown_ = 0;
            restIdle();
            return;
        }
        phase_ = Phase::Released;
        schedule(config.answerReads, [this] {
            setBit(kAck, true);
            afterOpening();
        });
        return;
    }
    if (phase_ != Phase::Reply)
        return;
    if (rose(kAutoFeed)) {
        // With stopAtReplyByte at 2, bytes 0 and 1 arrive whole and the request for the low nibble
        // of byte 2 gets no answer. Only a new request, INIT falling, leads out of Dead.
        if (config.stopAtReplyByte >= 0 && replyIndex_ == static_cast<size_t>(config.stopAtReplyByte)) {
            phase_ = Phase::Dead;
            return;
        }
        schedule(config.answerReads, [this] {
            // The low nibble goes first: 0xA9 is sent as 9, then 10. The index wraps round for
            // endless replies, and reply_ cannot be empty here because pulseThenReply enters Reply
            // only with bytes to send.
            const uint8_t byte = reply_[replyIndex_ % reply_.size()];
            presentNibble(highNibble_ ? byte >> 4 : byte & 0x0F);
            nibbleShown_ = true;
        });
    } else if (fell(kAutoFeed) && nibbleShown_) {
        // nibbleShown_ keeps an AUTO FEED that falls too early from counting as the host's
        // receipt. ACK going high ends the nibble, and the index moves on only after the high one.
        schedule(config.answerReads, [this] {
            nibbleShown_ = false;
            setBit(kAck, true);
            if (!highNibble_) {
                highNibble_ = true;
                return;
            }
            highNibble_ = false;
            ++replyIndex_;
            const bool last = !config.endlessReplies && replyIndex_ >= reply_.size();
            // ERROR is data while a nibble is shown, but once ACK is high after a whole byte it
            // tells whether that byte was the last.
            setBit(kError, last);
            if (last) {
                phase_ = Phase::Idle;
                setBit(kReady, true);
            }
        });
    }
}

void SimParallelAdapter::presentNibble(uint8_t nibble)
{
    // Bits 0 to 2 go out as they are and bit 3 inverted on the ready line. For 9 (binary 1001)
    // ERROR is set, SELECT and PAPER END are clear, and ready is clear because bit 3 is set. ACK
    // low marks the nibble as present.
    status_ = static_cast<uint8_t>(status_ & ~(kError | kSelect | kPaperEnd | kReady | kAck));
    if (nibble & 1) status_ |= kError;
    if (nibble & 2) status_ |= kSelect;
    if (nibble & 4) status_ |= kPaperEnd;
    if (!(nibble & 8)) status_ |= kReady;
}

void SimParallelAdapter::pulseThenReply(const std::vector<uint8_t>* reply, bool frameFlag)
{
    setBit(kReady, false);
    // The reply is copied, so a change to config during the transfer does not disturb it.
    reply_ = reply ? *reply : std::vector<uint8_t>{};
    // With answerReads at 2 the ready line is low in the read that starts the pulse and in the
    // next two, and high again in the third.
    schedule(config.answerReads + 1, [this, frameFlag] {
        restIdle();
        // This must follow restIdle, which overwrites the whole status byte. ERROR high announces
        // a frame; without one the adapter stays idle.
        if (frameFlag)
            setBit(kError, !reply_.empty());
        if (!reply_.empty()) {
            phase_ = Phase::Reply;
            replyIndex_ = 0;
            highNibble_ = false;
            nibbleShown_ = false;
        }
    });
}

void SimParallelAdapter::afterOpening()
{
    switch (request_) {
    case RequestKind::Sense:
        restIdle();
        return;
    case RequestKind::Capture:
        pulseThenReply(&config.capture, true);
        return;
    case RequestKind::Drive:
        setBit(kReady, false);
        // Transmitting starts only when the pulse ends, and nothing in the adapter's own steps
        // turns it off again.
        schedule(config.answerReads + 1, [this] {
            restIdle();
            config.transmitting = true;
        });
        return;
    case RequestKind::Command:
        break;
    }
    if (requestData_ == kIdentityCommand) {
        pulseThenReply(&config.identity, false);
    } else if (requestData_ == kDeltaCommand) {
        if (config.deltaNothing)
            restIdle();
        else
            pulseThenReply(&config.delta, true);
    } else {
        restIdle();
    }
}

} // namespace stagora::ioport
