// Finding the interfaces, bringing them up, master mode and the sending of
// one frame to all of them.
#include "dmx/QDR2000/Player.h"

#include <algorithm>
#include <array>

namespace stagora::qdr {

namespace {

// Identity texts as the interfaces answer them (single bytes, Windows-1252).
const std::string kAdapterIdentity = "\xA9TESSALINE";
const std::string kCardIdentity = "STAGORA   ";
// An adapter with "1" here is of the first generation, which cannot record.
constexpr std::size_t kGenerationCharacter = 26;

// The order gives the choices 1 to 3 their meaning: InitInterfaces reads index choice - 1 and
// DetectHardware stores k + 1, so reordering would change what saved settings select.
constexpr std::array<Long, 3> kLptPorts = {kLptPort1, kLptPort2, kLptPort3};
constexpr Long kTransmit = 1;

} // namespace

// Turns each slot's HardwareChoice into a Port: 0 starts detection, 1 to 3 pick a parallel port, 4
// asks the card driver, and other values are the port address itself.
void Player::InitInterfaces()
{
    for (int i = 1; i <= kInterfaceCount; ++i) {
        const Long choice = HardwareChoice[i];
        if (choice == 0) {
            DetectHardware();
        } else if (choice >= 1 && choice <= 3) {
            Port[i] = kLptPorts[std::size_t(choice - 1)];
        } else if (choice == 4) {
            if (!QueryCardDriver(false))
                Port[1] = kDefaultCardPort;
            // Whichever slot holds the 4, the card query fills the ports from slot 1 on, so the
            // later choices are not read.
            break;
        } else {
            Port[i] = choice;
        }
    }
    if (HardwareChoice[1] == 0)
        DetectHardware();
    BringUpInterfaces();
}

// Fills Port[1], and Port[2] with more than one card, from the card driver's answer. False means
// that no driver opened, the request failed or no card address came back; in the last two cases
// the handle stays open until CloseDriver.
bool Player::QueryCardDriver(bool detecting)
{
    CloseDriver();
    long handle = ports_.cardDriver.Open(kIsaCardDevice);
    if (handle == 0) {
        handle = ports_.cardDriver.Open(kPciCardDevice);
        if (handle != 0)
            PciDriverOpen = true;
    }
    if (handle == 0)
        return false;
    DriverHandle = handle;
    CardQueryOutput out{};
    bool answered;
    if (IsNt5 || PciDriverOpen) {
        // This request brings the card count back in out[0]; the old one below leaves CardCount as
        // it was.
        answered = ports_.cardDriver.DeviceIoControl(handle, kCardQueryRequest, Long(CardCount), out);
        if (answered)
            CardCount = Integer(out[0]);
    } else {
        answered = ports_.cardDriver.DeviceIoControl(handle, kOldCardQueryRequest, Long(CardCount), out);
    }
    if (!answered || out[1] == kNoCardAddress)
        return false;
    Port[1] = Long((static_cast<long long>(out[1]) + kCardWindowOffset) / 256);
    HardwareChoice[1] = 4;
    if (CardCount > 1) {
        Port[2] = Long((static_cast<long long>(out[2]) + kCardWindowOffset) / 256);
        // Outside detection the choice for slot 2 stays as the settings gave it.
        if (detecting)
            HardwareChoice[2] = 4;
        Long revision = 0;
        // The 3 works as a mark: BringUpInterfaces doubles FrameChannels when it finds it.
        if (Identify(Port[2], revision) >= kTypeCard)
            CardCount = 3;
    }
    return true;
}

Long Player::Identify(Long port, Long& revision)
{
    lib().DMXINIT(port, FrameChannels, kTransmit);
    Long status = 0, type = 0, subrevision = 0, serial = 0;
    lib().DMXSENSE(port, status, InputPresent);
    lib().DMXIDENT(port, status, type, revision, subrevision, serial);
    return type;
}

std::string Player::IdentityText(Long port)
{
    lib().DMXINIT(port, kInterfaceChannels, kTransmit);
    std::array<Long, kRevisionCharacters> characters{};
    Long count = 0;
    lib().DMXREV(port, count, characters.data());
    std::string text;
    // Clamping the reported count keeps the loop inside the array; a count of zero or less gives
    // an empty text, which matches no identity.
    const long n = std::clamp<long>(count, 0, kRevisionCharacters);
    for (long k = 0; k < n; ++k)
        text += char(characters[std::size_t(k)] & 0xFF);
    return text;
}

// Slots count from 1, so 0 is free to mean that all are taken, and the callers' tests read it as
// false.
Long Player::FreeSlot() const
{
    for (int i = 1; i <= kInterfaceCount; ++i)
        if (Port[i] == 0)
            return i;
    return 0;
}

void Player::DetectHardware()
{
    if (IsNt5) {
        // The 4 has to be stored before the call: the nested InitInterfaces then takes the card
        // branch at slot 1 and leaves its loop instead of detecting again without end.
        HardwareChoice[1] = 4;
        InitInterfaces();
        return;
    }
    // The probes register 512 channels; N itself is left to the bring-up, so
    // that without any interface it keeps the value of the settings file.
    for (int i = 1; i <= kInterfaceCount; ++i)
        Port[i] = 0;
    for (std::size_t k = 0; k < kLptPorts.size(); ++k) {
        const std::string text = IdentityText(kLptPorts[k]);
        const bool ours = text.compare(0, kAdapterIdentity.size(), kAdapterIdentity) == 0;
        const bool firstGeneration = text.size() > kGenerationCharacter && text[kGenerationCharacter] == '1';
        if (ours && !firstGeneration) {
            if (const Long slot = FreeSlot()) {
                Port[slot] = kLptPorts[k];
                // An adapter found only on the second port (k = 1) lands in slot 1 with choice 2,
                // which InitInterfaces maps back to the same port.
                HardwareChoice[slot] = Long(k + 1);
            }
        }
    }
    if (QueryCardDriver(true))
        return;
    for (Long a = kScanFirstPort; a <= kScanLastPort; a += kScanStep) {
        if (IdentityText(a).compare(0, kCardIdentity.size(), kCardIdentity) != 0)
            continue;
        if (const Long slot = FreeSlot()) {
            Port[slot] = a;
            // The address itself is the choice, so the next start uses this port without a scan.
            HardwareChoice[slot] = a;
        }
    }
}

void Player::BringUpInterfaces()
{
    Long version = 0;
    lib().LIBVER(version);
    std::string characters;
    std::uint32_t code = std::uint32_t(version);
    // The lowest byte comes first: 0x34333231 becomes "1234".
    for (int k = 0; k < 4; ++k, code >>= 8)
        characters += char(code & 0xFF);
    LibraryVersionText = "Library Version = " + characters;

    Long revision = 0;
    // The slots have to be filled without a gap, since the first empty one ends the loop.
    for (int j = 1; j <= kInterfaceCount && Port[j] != 0; ++j) {
        lib().DMXINIT(Port[j], kInterfaceChannels, kTransmit);
        Long status = 0, subrevision = 0, serial = 0, type = 0;
        revision = 0;
        lib().DMXSENSE(Port[j], status, InputPresent);
        lib().DMXIDENT(Port[j], status, type, revision, subrevision, serial);
        IdentityType[j] = type;
        if (type == 1 || type == 2) {
            Long startCode = 0, count = 0;
            lib().DMXCAPTURE(Port[j], startCode, count, FrameLevels.at(1));
            CaptureCount[j] = count;
            // The capture above wrote input into FrameLevels; clearing it keeps those levels out
            // of the next frame sent.
            for (Long ch = 1; ch <= FrameChannels; ++ch)
                FrameLevels[ch] = 0;
        }
        FrameChannels = kInterfaceChannels * j;
        // The choice made is kept: storing 4 here would send a parallel
        // adapter to the card drivers at the next start.
    }
    if (CardCount == 3)
        FrameChannels *= 2;

    // The revision digit of the last interface asked; every interface that
    // answers at all counts as able to record and send.
    const char digit = char(revision & 0xFF);
    // A revision byte of 0x35 is '5' and gives 5; a byte that is no digit gives 0.
    InterfaceRevision = (digit >= '0' && digit <= '9') ? digit - '0' : 0;
    // SendFrame and record() both refuse below 4, so without an answer in slot 1 a low revision
    // keeps them switched off.
    if (InterfaceRevision < 4 && IdentityType[1] > 0)
        InterfaceRevision = 4;
    ShowInterfaceIcons();
}

void Player::ShowInterfaceIcons()
{
    for (int i = 1; i <= kInterfaceCount; ++i) {
        int picture = kPictureNone;
        switch (IdentityType[i]) {
        case 1:
        case 2: picture = kPictureAdapter; break;
        case 3: picture = kPictureOtherAdapter; break;
        case 4: picture = PciDriverOpen ? kPictureCard : kPictureIsaCard; break;
        default: break;
        }
        view.Pictures[std::size_t(i)].setValue(picture);
    }
}

// Counts the ports up to the first empty slot. With none FrameChannels becomes 0, which record()
// takes as having no interface.
void Player::CountInterfaces()
{
    int n = 0;
    while (n < kInterfaceCount && Port[n + 1] != 0)
        ++n;
    FrameChannels = kInterfaceChannels * n;
}

void Player::SetDriveMode()
{
    // The message only informs; the interfaces are switched over after it in either case.
    if (IdentityType[1] == kTypeOtherAdapter && InputPresent != 1)
        ports_.prompts.messageBox("You do not have the intelligent switch option cable!\r"
                                  "Unplug DMX external Input before starting Master Mode!",
                                  "Warning! you are using  ", MsgButtons::Ok, MsgIcon::Warning);
    for (int i = 1; i <= kInterfaceCount && Port[i] != 0; ++i) {
        Long result = 0;
        lib().DMXDRIVE(Port[i], 0, result);
    }
}

void Player::SendFrame()
{
    if (InterfaceRevision <= 3)
        return;
    // FrameChannels limits the interfaces served: 1024 channels reach two of them, even if more
    // ports are set.
    for (int i = 1; i <= FrameChannels / kInterfaceChannels && i <= kInterfaceCount && Port[i] != 0; ++i) {
        if (!PciDriverOpen) {
            Long status = 0;
            lib().DMXSENSE(Port[i], status, InputPresent);
        }
        ports_.driver.DMXSEND(Port[i], Slice(i));
    }
}

void Player::CloseDriver()
{
    if (DriverHandle != 0)
        ports_.cardDriver.Close(DriverHandle);
    // Zero marks the driver as closed, so a repeated call does not close the same handle twice.
    DriverHandle = 0;
}

} // namespace stagora::qdr
