// Sensing, identification and the identity text of an interface.
#include "driver/DriverCore.h"

#include "platform/ioport/CardWindowMap.h"

#include <algorithm>

namespace stagora::driver {

using namespace ioport::card;

namespace {
constexpr uint8_t kIdentityCommand = 0x21;
constexpr size_t kRevisionCharacters = 32; // the caller's array
// Each round is one window read, so this bounds the wait for a card by reads, not by time.
constexpr int kCardAnswerRounds = 8191;
} // namespace

void DriverCore::DMXSENSE(const int32_t* port, int32_t* status, int32_t* inputPresent)
{
    if (!allGiven(port, status, inputPresent))
        return;
    // If the guard is not obtained, the call returns with both outputs untouched; identifyParallel
    // presets its own variables for that case.
    BusyGuard guard(busyFlag(BusyExport::Sense));
    if (guard)
        sense(port, status, inputPresent);
}

// Writes inputPresent only when the interface answers, so on failure the caller's old value stays.
// An absent record gives status 0 without any hardware access.
void DriverCore::sense(const int32_t* port, int32_t* status, int32_t* inputPresent)
{
    const Selected s = select(*port);
    InterfaceSlot& slot = *s.slot;
    if (!slot.Present) {
        *status = 0;
        return;
    }
    bool answered = false;
    if (s.kind == Kind::Parallel) {
        int32_t input = 0;
        ParallelLink line = link(s);
        answered = line.open(ParallelLink::Request::Sense, 0, false, &input) == ParallelLink::Opening::Done;
        if (answered)
            *inputPresent = input;
    } else {
        // A card is sensed by its identity text alone, with no handshake, and a match always
        // reports input as present.
        answered = windowHasIdentity(*port, kIdentity);
        if (answered)
            *inputPresent = 1;
    }
    if (answered) {
        // One answer ends the trial period: later failures report 0x100 together with the stored
        // flags, for example 0x140 after a command error, but leave the record registered.
        slot.FirstSense = 0;
        *status = slot.ErrorFlags;
    } else if (slot.FirstSense) {
        // Never answered since registration: the interface is not there.
        slot.FirstSense = 0;
        // DMXINIT may now hand a card record to another port value, and later senses return 0
        // instead of 0x100.
        slot.Present = 0;
        *status = kStatusNoAnswer;
    } else {
        *status = kStatusNoAnswer | slot.ErrorFlags;
    }
}

void DriverCore::DMXIDENT(const int32_t* port, int32_t* status, int32_t* type, int32_t* ident1,
                          int32_t* ident2, int32_t* serial)
{
    if (!allGiven(port, status, type, ident1, ident2, serial))
        return;
    const Selected s = select(*port);
    if (s.kind == Kind::Parallel) {
        identifyParallel(port, s, status, type, ident1, ident2, serial);
        return;
    }
    *status = *type = *ident1 = *ident2 = *serial = 0;
    // The card path never sets status, so a card that fails to identify shows up as type 0 with
    // status 0.
    identifyCard(*port, s, type, ident1, ident2);
}

void DriverCore::identifyParallel(const int32_t* port, Selected s, int32_t* status, int32_t* type,
                                  int32_t* ident1, int32_t* ident2, int32_t* serial)
{
    InterfaceSlot& slot = *s.slot;
    // The identity flag stays in ErrorFlags after this call, so later sense calls report it too.
    auto fail = [&] {
        slot.ErrorFlags |= kErrorIdentity;
        *status = slot.ErrorFlags;
        *type = *ident1 = *ident2 = *serial = 0;
    };
    if (!slot.Present) {
        *status = *type = *ident1 = *ident2 = *serial = 0;
        return;
    }
    ParallelLink line = link(s);
    const ParallelLink::Opening opening = line.sendCommand(kIdentityCommand);
    if (opening == ParallelLink::Opening::NotTaken) {
        // An adapter that does not know the command: what the sense says
        // of its input tells the two kinds apart.
        int32_t senseStatus = kStatusNoAnswer;
        // Both values are preset because DMXSENSE writes nothing when its busy guard is not
        // obtained; the status then still reads as no answer and the type becomes 0.
        int32_t input = 0;
        DMXSENSE(port, &senseStatus, &input);
        *status = senseStatus;
        // Status 0 needs both an answer and no stored error flags, so a record with an earlier
        // error gets type 0 here.
        if (senseStatus == 0) {
            *type = input == 1 ? 2 : 1;
            slot.FrameHandshake = 0xFF;
        } else {
            *type = 0;
        }
        *ident1 = *ident2 = 0;
        return;
    }
    // The reply is awaited only after a completed opening; the other two time-outs go straight to
    // fail.
    if (opening != ParallelLink::Opening::Done || !line.awaitReply()) {
        fail();
        return;
    }
    uint32_t identSerial = 0;
    bool longIdentity = false;
    size_t bytes = 0;
    const auto end = line.readReply(
        [&](size_t i, uint8_t b) {
            // Byte 10 selects the layout. Bytes arrive in order, so the flag is settled before
            // bytes 14 and 19 to 23 are looked at.
            if (i == 10 && b != ' ')
                longIdentity = true;
            if (longIdentity) {
                if (i == 14 && b == 'P')
                    slot.FrameHandshake = 0xFF;
                // Five digits, most significant first, take four bits each: the characters 12345
                // give 0x12345, with byte 19 shifted by 16 and byte 23 by 0.
                if (i >= 19 && i <= 23)
                    identSerial |= static_cast<uint32_t>(b & 0x0F) << (4 * (23 - i));
            }
            if (i == 26)
                *ident1 = b;
            // Byte 28 goes into bits 8 to 15 and byte 29 into the lowest byte, so '5' followed by
            // '0' gives 0x3530 in the low half.
            if (i == 28)
                *ident2 = static_cast<int32_t>((static_cast<uint32_t>(*ident2) & ~0xFF00u) | b << 8);
            if (i == 29)
                setLowByte(*ident2, b);
        },
        bytes);
    // The sink has already stored values from an incomplete reply, so fail sets them back to zero.
    if (end != ParallelLink::ReplyEnd::Complete) {
        fail();
        return;
    }
    *status = 0;
    *serial = static_cast<int32_t>(identSerial);
    *type = slot.FrameHandshake ? 2 : 3;
}

// Outputs are already zero on entry, and each early return leaves them so. On success the revision
// digits become characters: major 2 gives ident1 0x32, and minor 5 gives ident2 0x3530.
void DriverCore::identifyCard(int32_t port, Selected s, int32_t* type, int32_t* ident1, int32_t* ident2)
{
    InterfaceSlot& slot = *s.slot;
    if (!slot.Present)
        return;
    if (!windowHasIdentity(port, kIdentity)) {
        slot.Present = 0;
        return;
    }
    // The echo area is emptied first, so that a match found there later must have been written
    // after this request.
    for (uint32_t i = 0; i < kIdentityCompared; ++i)
        windowWrite(port, kIdentityEcho + i, 0);
    // The handshake byte is set before the mode requests the identity; the card's answer is this
    // byte turning 0, which a later write of 3 could overwrite.
    windowWrite(port, kIdentityHandshake, 3);
    windowWrite(port, kMode, kModeIdentityRequest);
    bool answered = false;
    for (int round = 0; round < kCardAnswerRounds && !answered; ++round)
        answered = windowRead(port, kIdentityHandshake) == 0;
    // On a time-out the handshake and mode are put back before the record is marked absent, so the
    // request is not left pending.
    if (!answered) {
        windowWrite(port, kIdentityHandshake, 0);
        windowWrite(port, kMode, kModeIdle);
        slot.Present = 0;
        return;
    }
    windowWrite(port, kMode, kModeIdle);
    // The handshake alone is not enough: the original text must still be there and the echo must
    // match it.
    if (!windowHasIdentity(port, kIdentity) || !windowHasIdentity(port, kIdentityEcho)) {
        slot.Present = 0;
        return;
    }
    for (uint32_t i = 0; i < kIdentityCompared; ++i)
        windowWrite(port, kIdentityEcho + i, 0);
    *type = 4;
    *ident1 = windowRead(port, kRevisionMajor) | 0x30;
    *ident2 = 0x30 + 256 * (windowRead(port, kRevisionMinor) | 0x30);
}

void DriverCore::DMXREV(const int32_t* port, int32_t* count, int32_t* characters)
{
    if (!allGiven(port, count, characters))
        return;
    *count = 0;
    const Selected s = select(*port);
    InterfaceSlot& slot = *s.slot;
    if (!slot.Present)
        return;
    if (s.kind == Kind::Parallel) {
        ParallelLink line = link(s);
        // Unlike DMXIDENT, any failed opening counts as a command error here, including an adapter
        // that does not take the command.
        if (line.sendCommand(kIdentityCommand) != ParallelLink::Opening::Done) {
            slot.ErrorFlags |= kErrorCommand;
            return;
        }
        if (!line.awaitReply())
            return;
        // The reply has no length of its own: keep what the caller's array
        // holds and read the rest without storing it.
        size_t bytes = 0;
        const auto end = line.readReply(
            [&](size_t i, uint8_t b) {
                if (i < kRevisionCharacters)
                    characters[i] = b;
            },
            bytes);
        // Count stays 0 after a time-out, even though some characters may already be stored. A
        // complete reply of 40 bytes gives 32.
        if (end == ParallelLink::ReplyEnd::Complete)
            *count = static_cast<int32_t>(std::min(bytes, kRevisionCharacters));
        return;
    }
    bool identityMatches = true;
    for (uint32_t i = 0; i < kIdentityLength; ++i) {
        const uint8_t b = windowRead(*port, kIdentity + i);
        if (i < kIdentityCompared && b != static_cast<uint8_t>(kIdentityText[i]))
            identityMatches = false;
        // Only the low byte of each element changes on the card path, while the adapter path above
        // replaces whole elements.
        setLowByte(characters[i], b);
    }
    // Only a record still waiting for its first answer is dropped; the text and a count of 15 are
    // still returned.
    if (slot.FirstSense && !identityMatches) {
        // A probe of an empty window: give its slot back for the next probe.
        slot.FirstSense = 0;
        slot.Present = 0;
    }
    // Major 2 and minor 5 give " V2.5" in elements 10 to 14. This follows the loop so that the
    // loop cannot overwrite it.
    setLowByte(characters[10], ' ');
    setLowByte(characters[11], 'V');
    setLowByte(characters[12], windowRead(*port, kRevisionMajor) | 0x30);
    setLowByte(characters[13], '.');
    setLowByte(characters[14], windowRead(*port, kRevisionMinor) | 0x30);
    *count = 15;
}

} // namespace stagora::driver
