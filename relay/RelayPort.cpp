// PAR: relays of the relay board on a parallel port, one by one or all.

#include "relay/Relaydeck.h"

#include "dmx/engine/TextUtil.h"
#include "platform/ioport/IoPort.h"
#include "platform/ioport/ParallelLines.h"

#include <cmath>

namespace stagora::relay {

namespace {

constexpr const char* kLibraryTitle = "There is a problem with InitializeWinIo.";
constexpr const char* kPortText = "Parallel Port can be only LPT1 = 378, LPT2 = 278, LPT3 = 3BC ";
constexpr const char* kPortTitle = "There is a problem with Parallel Port Number.";

// Read-modify-write of the control register; the clearing steps also clear
// bits 5 to 7.
void ChangeControl(ioport::IoPort& io, uint16_t control, uint8_t orBits, uint8_t andBits)
{
    // The register is read afresh each time, so the strobe steps keep the bank bit chosen before
    // them.
    io.writePort(control, uint8_t((io.readPort(control) | orBits) & andBits));
}

// Select-in chooses the bank, then a strobe pulse latches the data lines.
void LatchBank(ioport::IoPort& io, uint16_t control, bool bankA)
{
    if (bankA)
        ChangeControl(io, control, 0x08, 0xFF);
    else
        ChangeControl(io, control, 0x00, 0xF7 & 0x1F);
    // The data byte must already be on the port, since this pulse stores it. Starting from 0x00,
    // bank A takes the register through 0x08, 0x09 and 0x08; starting from 0x08, bank B takes it
    // through 0x00, 0x01 and 0x00.
    ChangeControl(io, control, 0x01, 0xFF);
    ChangeControl(io, control, 0x00, 0xFE & 0x1F);
}

// Changes one bit and leaves the rest: 0x01 with power 2 switched on has mask 4 and gives 0x05;
// switched off again it gives 0x01.
uint8_t WithBits(uint8_t data, double powerOfTwo, bool on)
{
    const long long mask = RoundHalfEven(std::pow(2.0, powerOfTwo));
    return uint8_t(on ? (data | mask) : (data & ~mask));
}

} // namespace

// Port number, relay number and claim are all checked before the first register access, so a
// refused command leaves the relays as they were.
Outcome Relaydeck::SetRelayPort()
{
    SplitArgumentWords(CommandWords, CommandWords[3]);
    const double portNumber = LeadingNumber(CommandWords[2]);
    uint16_t base = 0;
    if (portNumber == 1)
        base = ioport::lines::kLpt1;
    else if (portNumber == 2)
        base = ioport::lines::kLpt2;
    else if (portNumber == 3)
        base = ioport::lines::kLpt3;
    else {
        ports_.prompts.messageBox(kPortText, kPortTitle, MsgButtons::Ok, MsgIcon::Critical);
        return Outcome::Returned;
    }
    // A relay word without a number would switch bank A off: refuse it.
    const auto relay = LeadingNumberIfAny(CommandWords[4]);
    if (!relay)
        return Outcome::Returned;

    std::string device;
    // Without a port object the claim is skipped and device stays empty, hence the fallback text
    // for the message.
    if (!ports_.parallel || !ports_.parallel->claimParallelPort(base, device)) {
        if (device.empty())
            device = "no parallel port";
        ports_.prompts.messageBox("The parallel port cannot be opened and claimed: " + device +
                                      ". Check that the device exists and that you may use it (ppdev).",
                                  kLibraryTitle, MsgButtons::Ok, MsgIcon::Critical);
        return Outcome::Returned;
    }
    ioport::IoPort& io = *ports_.parallel;
    const uint16_t control = uint16_t(base + ioport::lines::kControlOffset);
    const uint8_t data = io.readPort(base);
    const double r = *relay;
    // Only the number 1 switches on; any other number switches off.
    const bool on = LeadingNumber(CommandWords[5]) == 1;

    // Relays 1 to 8 are bits 0 to 7 of bank A, and 9 to 16 the same bits of bank B: relay 12 is
    // bit 3, mask 0x08. A number above 16 writes one byte and latches it into both banks, setting
    // all the relays alike.
    if (r < 9) {
        io.writePort(base, WithBits(data, r - 1, on));
        LatchBank(io, control, true);
    } else if (r > 16) {
        io.writePort(base, on ? 0xFF : 0x00);
        LatchBank(io, control, true);
        LatchBank(io, control, false);
    } else {
        io.writePort(base, WithBits(data, r - 9, on));
        LatchBank(io, control, false);
    }
    // Success gives the same outcome as the refusals above, so a caller cannot tell them apart by
    // it.
    return Outcome::Returned;
}

} // namespace stagora::relay
