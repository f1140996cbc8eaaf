/*
 * Finds the DMX interface, works out what it is and how many channels it carries, and starts its
 * output. InitInterface settles the port from PortChoice, searching when it is 0, then opens the
 * USB units, has IdentifyInterface question the hardware and finally applies the master, slave or
 * full duplex mode. The results live in ShowMemory, where later steps read them, so the order
 * matters. StartOutputDrive relies on the ports and the channel count being settled already.
 */
#include "dmx/engine/InterfaceDetect.h"

#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace stagora {

namespace {

// Identity texts as the interfaces answer them, in single bytes (Windows-1252).
const std::string kAdapterIdentity = "\xA9TESSALINE";
// Compared exactly with a text of up to ten characters, so the three trailing blanks are part of
// the identity.
const std::string kCardIdentity = "STAGORA   ";
constexpr std::size_t kIdentityTextLength = 10;

// The order is tied to PortChoice: entry i belongs to choice i + 1, both when a choice is read and
// when detection stores one.
constexpr std::array<Long, 3> kParallelPorts = {kParallelPort1, kParallelPort2, kParallelPort3};

// Only the low eight bits count, so 0x141 gives "A".
std::string character(Long v) { return std::string(1, char(v & 0xFF)); }

// Addresses are shown in hexadecimal without a prefix: 888 reads "378".
std::string hexUpper(long v)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%lX", static_cast<unsigned long>(v));
    return buffer;
}

// USB, type 6, is not a card here; callers that treat it alike test for it separately.
bool isCard(long type) { return type == 4 || type == 5; }

} // namespace

InterfaceBringUp::InterfaceBringUp(ShowMemory& mem, DriverLibrary& driver, CardDriver& cardDriver,
                                   UsbUnitsModule& usb, Output& output, StatusPanels& status, BringUpHost& host,
                                   Clock& clock, BringUpOptions options)
    : mem_(mem), driver_(driver), cardDriver_(cardDriver), usb_(usb), output_(output), status_(status),
      host_(host), clock_(clock), options_(std::move(options))
{
}

// The library's frame length is one universe: its tables and a card's link
// buffer hold 512 slots, whatever the console's channel count is.
Long InterfaceBringUp::frameSlots() const { return Long(std::min<long>(mem_.ChannelCount, kUniverseSlots)); }

// Detection on the NT family calls this method again from inside, so a StepHold has to allow a
// second one while the first is alive. The outer call then carries on after its switch.
void InterfaceBringUp::InitInterface()
{
    // The configuration panel brings the interface up again while the step
    // timer runs: the ports, the channel count and the USB units change under
    // a hold, so no tick sends to half a new interface.
    const StepHold hold(mem_);
    // Kept because detection and the USB check below overwrite PortChoice, while the notice at the
    // end depends on what was configured.
    const int chosen = mem_.PortChoice;
    switch (mem_.PortChoice) {
    case 0:
        DetectInterface();
        break;
    case 1:
    case 2:
    case 3:
        mem_.CardPort1 = kParallelPorts[std::size_t(mem_.PortChoice - 1)];
        break;
    case 4:
        if (!openCardThroughDriver())
            mem_.CardPort1 = kDefaultCardPort;
        break;
    default:
        // Any other choice is the port address itself, the form in which the address scan of
        // DetectInterface stores a card it finds.
        mem_.CardPort1 = mem_.PortChoice;
        break;
    }
    usb_.OpenUsbUnits();
    if (usb_.unitPresent(1)) {
        WaitSeconds(clock_, 0.01);
        usb_.WaitForUsbSerials();
        // A USB unit that answers takes precedence over whatever was configured or detected.
        mem_.PortChoice = 6;
        mem_.InterfaceType = 6;
    }
    mem_.DmxStartCode = 0;
    mem_.RequestedDriveMode = 1;
    mem_.InterfaceStatus = 0;
    mem_.DmxInputPresent = 0;
    mem_.IdentityLength = 0;
    // Back to one universe before identification, which raises the count only for what it finds.
    mem_.ChannelCount = 512;
    IdentifyInterface();

    // ToggleMasterSlave inverts the mode and applies it: invert first so the
    // configured mode is the one that ends up applied.
    const int configuredSlave = mem_.SlaveMode;
    mem_.SlaveMode = 1 - mem_.SlaveMode;
    // SlaveMode is already inverted here, so this branch takes the saved value. Full duplex gives
    // item 3, slave 2 and master 1.
    if (isCard(mem_.InterfaceType) || mem_.InterfaceType == 6)
        host_.ApplyModeMenuItem(mem_.FullDuplexActive == 1 ? 3 : configuredSlave == 1 ? 2 : 1);
    else
        host_.ToggleMasterSlave();
    // Comes after identification because it tests the interface type found there.
    sayChosenAbsent(chosen);
}

void InterfaceBringUp::sayChosenAbsent(int chosen)
{
    // An interface chosen in the configuration that does not answer leaves
    // only "MST OFF" in the status bar: said once, until it answers again.
    if (chosen == 0 || mem_.InterfaceType != 0) {
        // The line no longer holds once an interface answers; any other
        // message shown over it since stays.
        if (!absentNotice_.empty())
            ClearStatusTextIfShown(status_, 1, absentNotice_);
        // Forgetting the text lets the same notice appear again if the interface goes missing
        // later.
        absentNotice_.clear();
        return;
    }
    const std::string notice = "The DMX interface chosen is not present at address: " + hexUpper(mem_.CardPort1);
    // The text contains the address, so a bring-up at another port that also fails gives a new
    // notice, while the same port stays quiet.
    if (notice == absentNotice_)
        return;
    absentNotice_ = notice;
    status_.setText(1, notice);
    std::fprintf(stderr, "stagora: %s\n", notice.c_str());
}

// Closes the handle of an earlier bring-up, then tries the ISA device before the PCI one. True
// means CardPort1 holds an address the driver reported. False means that no device opened, the
// query failed or no card address came back; the caller then falls back or goes on searching.
bool InterfaceBringUp::openCardThroughDriver()
{
    cardDriver_.Close(mem_.CardDriverHandle);
    mem_.CardDriverHandle = 0;
    CardQueryOutput out{};
    out[1] = 256;
    long handle = cardDriver_.Open(kIsaCardDevice);
    if (handle == 0) {
        handle = cardDriver_.Open(kPciCardDevice);
        if (handle != 0)
            mem_.PciCardDriver = 1;
    }
    if (handle == 0)
        return false;
    mem_.CardDriverHandle = handle;
    bool answered;
    // Only this request updates DualLinkCard; the older one below leaves it as it was.
    if (ntFamily() || mem_.PciCardDriver == 1) {
        answered = cardDriver_.DeviceIoControl(handle, kCardQueryRequest, Long(mem_.DualLinkCard), out);
        if (answered)
            mem_.DualLinkCard = out[0];
    } else {
        answered = cardDriver_.DeviceIoControl(handle, kOldCardQueryRequest, Long(mem_.DualLinkCard), out);
    }
    if (!answered || out[1] == kNoCardAddress)
        return false;
    // Card ports are kept in units of 256 bytes, so a step of 2 KB is 8 and one of 4 KB is 16.
    mem_.CardPort1 = (long(out[1]) + kCardWindowOffset) / 256;
    if (mem_.DualLinkCard > 1) {
        mem_.CardPort2 = (long(out[2]) + kCardWindowOffset) / 256;
        // The value 3 records that a second card really answered; IdentifyInterface and the
        // description both test for it.
        if (probe(Long(mem_.CardPort2)) >= 4)
            mem_.DualLinkCard = 3;
    }
    return true;
}

// Asks a port for its interface type without touching the stored identity or status, so trying a
// candidate does not disturb the main interface. The type starts at 0, which stands for no
// interface; callers take 4 or more as a card.
Long InterfaceBringUp::probe(Long port)
{
    driver_.DMXINIT(port, frameSlots(), Long(mem_.RequestedDriveMode));
    Long status = 0, inputPresent = 0, type = 0, ident1 = 0, ident2 = 0, serial = 0;
    driver_.DMXSENSE(port, status, inputPresent);
    driver_.DMXIDENT(port, status, type, ident1, ident2, serial);
    return type;
}

std::string InterfaceBringUp::identityText(Long port)
{
    driver_.DMXINIT(port, frameSlots(), Long(mem_.RequestedDriveMode));
    std::array<Long, kRevisionCharacters> characters{};
    Long count = Long(mem_.IdentityLength);
    driver_.DMXREV(port, count, characters.data());
    mem_.IdentityLength = count;
    std::string text;
    // The count comes from the library, so it is held to 0 to 10 before it serves as a loop limit.
    // A negative count gives an empty text, which matches neither identity.
    const long n = std::clamp<long>(count, 0, long(kIdentityTextLength));
    for (long k = 0; k < n; ++k)
        text += character(characters[std::size_t(k)]);
    return text;
}

// Takes the first match in a fixed order: the parallel ports, a card through its driver, then the
// ISA address range. When nothing matches outside the NT family, PortChoice stays 0 and
// InitInterface carries on to the USB units.
void InterfaceBringUp::DetectInterface()
{
    if (ntFamily()) {
        // Only a card driver or USB units reach hardware there.
        mem_.PortChoice = usb_.unitPresent(1) ? 6 : 4;
        InitInterface();
        return;
    }
    mem_.DualLinkCard = 0;
    for (std::size_t i = 0; i < kParallelPorts.size(); ++i) {
        if (identityText(kParallelPorts[i]) == kAdapterIdentity) {
            mem_.CardPort1 = kParallelPorts[i];
            mem_.PortChoice = int(i + 1);
            return;
        }
    }
    if (openCardThroughDriver()) {
        mem_.PortChoice = 4;
        return;
    }
    // CardPort1 is itself the loop variable, so on a match it already holds the address found.
    // Without a match it ends beyond the last address scanned.
    for (mem_.CardPort1 = kIsaScanFirst; mem_.CardPort1 <= kIsaScanLast; mem_.CardPort1 += kIsaScanStep) {
        if (identityText(Long(mem_.CardPort1)) == kCardIdentity) {
            mem_.PortChoice = int(mem_.CardPort1);
            return;
        }
    }
}

void InterfaceBringUp::ReadCardIdentity()
{
    // The calls take references to Long, so the fields pass through locals. Starting from the
    // stored values keeps any field the library does not write.
    Long status = Long(mem_.InterfaceStatus), type = Long(mem_.InterfaceType);
    Long ident[3] = {Long(mem_.InterfaceIdent[0]), Long(mem_.InterfaceIdent[1]), Long(mem_.InterfaceIdent[2])};
    driver_.DMXIDENT(Long(mem_.CardPort1), status, type, ident[0], ident[1], ident[2]);
    mem_.InterfaceStatus = status;
    mem_.InterfaceType = type;
    for (int k = 0; k < 3; ++k)
        mem_.InterfaceIdent[std::size_t(k)] = ident[k];
}

void InterfaceBringUp::IdentifyInterface()
{
    // SlaveMode still holds the configured mode here, because InitInterface inverts it only
    // afterwards. Slave gives 0 and master gives 1.
    mem_.RequestedDriveMode = 1 - mem_.SlaveMode;

    Long version = Long(mem_.LibraryVersionCode);
    driver_.LIBVER(version);
    mem_.LibraryVersionCode = version;
    std::string characters;
    // The characters are packed with the first in the lowest byte: 0x38312E31 unpacks to "1.18",
    // and the part after the point, 18, is above 17. The unsigned type keeps the remainders from
    // going negative when the top bit is set.
    std::uint32_t code = std::uint32_t(version);
    for (int k = 0; k < 4; ++k, code /= 256)
        characters += char(code % 256);
    mem_.LibraryVersion = "Library Version = " + characters;
    if (LeadingNumber(characters.substr(2)) > 17)
        mem_.NewerDriverLibrary = -1;

    Long r1 = 0, r2 = 0;
    const auto identify = [&] {
        ReadCardIdentity();
        r1 = Long(mem_.InterfaceIdent[0]);
        r2 = Long(mem_.InterfaceIdent[1]);
    };
    const Long port1 = Long(mem_.CardPort1);
    driver_.DMXINIT(port1, frameSlots(), Long(mem_.RequestedDriveMode));
    if (ntFamily() && mem_.DualLinkCard == 0) {
        // Keep the library away from the hardware it cannot reach.
        driver_.DMXDEMO(port1);
        identify();
    } else {
        Long status = Long(mem_.InterfaceStatus), inputPresent = Long(mem_.DmxInputPresent);
        driver_.DMXSENSE(port1, status, inputPresent);
        mem_.InterfaceStatus = status;
        mem_.DmxInputPresent = inputPresent;
        identify();
        if (!ntFamily()) {
            // A card opened through its driver starts at 512 too; the DualLinkCard tests below
            // settle its real count.
            if (mem_.InterfaceType <= 3 || mem_.DualLinkCard != 0) {
                mem_.ChannelCount = 512;
            } else {
                // A card without the card driver: a second one 2 KB or 4 KB higher?
                mem_.CardPort2 = mem_.CardPort1 + 8;
                if (probe(Long(mem_.CardPort2)) >= 4) {
                    mem_.ChannelCount = 2048;
                } else {
                    // If this address does not answer either, CardPort2 keeps it, but the count
                    // stays at 512 and StartOutputDrive does not touch the second port.
                    mem_.CardPort2 = mem_.CardPort1 + 16;
                    mem_.ChannelCount = 512;
                    if (probe(Long(mem_.CardPort2)) >= 4)
                        mem_.ChannelCount = mem_.DualInputOutput != 0 ? 2048 : 1024;
                }
            }
        }
    }
    if (mem_.DualLinkCard == 3) {
        // The second card is asked again: if it no longer answers, output falls back to one
        // universe. Otherwise two cards give 1024 channels, or 2048 with both links of each in
        // use.
        if (probe(Long(mem_.CardPort2)) < 4)
            mem_.ChannelCount = 512;
        else
            mem_.ChannelCount = mem_.DualInputOutput != 0 ? 2048 : 1024;
    }

    // Comes after the probes on purpose, since this choice of channel count replaces theirs. With
    // separate inputs and outputs a single card gives 1024 and a pair 2048, and full duplex is
    // hidden.
    if (mem_.DualInputOutput == 1 && (isCard(mem_.InterfaceType) || mem_.InterfaceType == 6)) {
        mem_.ChannelCount = mem_.DualLinkCard == 1 ? 1024 : 2048;
        host_.ShowFullDuplexItem(false);
        host_.UpdatePageButton();
    } else if (isCard(mem_.InterfaceType)) {
        host_.ShowFullDuplexItem(true);
        if (mem_.DualInputOutput == 0)
            mem_.ChannelCount = mem_.DualLinkCard == 1 ? 512 : 1024;
    }

    // For these two adapter types one frame is captured straight into Preset B, from element 1
    // because element 0 is not a channel.
    if (mem_.InterfaceType == 1 || mem_.InterfaceType == 2) {
        Long startCode = Long(mem_.DmxStartCode), count = Long(mem_.CaptureCount);
        driver_.DMXCAPTURE(port1, startCode, count, mem_.PresetB.at(1));
        mem_.DmxStartCode = startCode;
        mem_.CaptureCount = count;
    }
    // Set again because ReadCardIdentity may have replaced the type. It must come before
    // describeInterface, whose USB branch then has the last word on the channel count.
    if (usb_.unitPresent(1))
        mem_.InterfaceType = 6;

    describeInterface(r1, r2);

    const bool card = isCard(mem_.InterfaceType);
    // Rate and interval belong together: 25 steps a second is one every 40 ms and 20 steps one
    // every 50 ms. Change one and the other must follow, or fades run at the wrong speed.
    mem_.CrossfadeStepsPerSecond = card ? 25 : 20;
    mem_.EngineTimerInterval = card ? 40 : 50;
    mem_.CrossfadeStepPeriod = 1.0 / mem_.CrossfadeStepsPerSecond;
    mem_.ChaserTicksPerSecond = 26;
    // About 38.5 ms, the same for all interface types. The 1.0 keeps the division from being done
    // in whole numbers.
    mem_.ChaserTickSeconds = 1.0 / 26;
}

void InterfaceBringUp::describeInterface(Long r1, Long r2)
{
    // The first value gives one character and the second gives two, high byte first: 0x32 and
    // 0x3135 read "2.15".
    const std::string revision = character(r1) + "." + character(r2 / 256) + character(r2 % 256);
    const std::string at = " at address: " + hexUpper(mem_.CardPort1);
    const std::string& brand = options_.BrandFullName;
    switch (mem_.InterfaceType) {
    case 1:
        picture_ = kPictureAdapter;
        mem_.InterfaceDescription = "STAGORA Mod. Base Rev. " + revision + at;
        break;
    case 2:
        picture_ = kPictureAdapter;
        mem_.InterfaceDescription = "STAGORA Mod. Pro Rev. " + revision + at;
        break;
    case 3:
        picture_ = kPictureOtherAdapter;
        // The words before the revision take 12 characters and the revision 4, so the cut at 16
        // keeps both whole.
        mem_.InterfaceDescription = ("PARVEX Rev. " + revision).substr(0, 16) + at;
        break;
    case 4:
    case 5: {
        const bool pcmcia = mem_.InterfaceType == 5;
        // Choice 4 means the card was reached through its driver; any other choice is a port
        // address, which is described as an ISA card.
        if (mem_.PortChoice == 4) {
            picture_ = mem_.PciCardDriver == 1 ? kPicturePciCard : kPictureOtherCard;
            if (mem_.DualLinkCard >= 3)
                mem_.InterfaceDescription =
                    "2 " + brand + (pcmcia ? " PCMCIA Cards Rev. " : " PCI Card Dual Links Rev. ") + revision;
            else
                mem_.InterfaceDescription = brand + (pcmcia ? " PCMCIA Card Rev. " : " PCI Card Dual Link Rev. ") + revision;
        } else {
            picture_ = kPicturePciCard;
            mem_.InterfaceDescription = brand + " ISA Card Rev. " + revision;
        }
        // Just the digit before the point: revision "2.15" gives 2.
        mem_.CardRevision = int(LeadingNumber(character(r1)));
        break;
    }
    case 6:
        picture_ = kPictureUsb;
        describeUsb();
        break;
    case 0:
        picture_ = kPictureNoInterface;
        mem_.InterfaceDescription = "DMX Interface not present";
        break;
    // An unknown type keeps the previous picture and description.
    default:
        break;
    }
    host_.ShowHardwarePicture(picture_);
}

// Each further unit replaces the text and the channel count set before it, so the highest one
// present decides both, at 512 channels a unit. The revision shown is that unit's as well.
void InterfaceBringUp::describeUsb()
{
    const auto serial = [this](long u) { return mem_.UsbUnits[u].SerialNumber; };
    const auto identity = [this](int u) {
        return StrForm(usb_.DeviceId(u)) + ", Version: " + StrForm(usb_.DeviceVersion(u));
    };
    mem_.ChannelCount = 512;
    mem_.InterfaceDescription = "USBDMX-ONE Rev. " + identity(1) + ", Ser.Num: " + serial(1);
    if (usb_.unitPresent(2)) {
        mem_.InterfaceDescription = "2 USBDMX-ONE Rev. " + identity(2) + ", Card1 Ser.Num: " + serial(1) +
                                    ", Card2 Ser.Num: " + serial(2);
        mem_.ChannelCount = 1024;
    }
    if (usb_.unitPresent(3)) {
        mem_.InterfaceDescription = "3 USBDMX-ONE Rev. " + identity(3) + ", Card1 Ser.Num: " + serial(1) +
                                    ", Card2 Ser.Num: " + serial(2) + ", Card3 Ser.Num: " + serial(3);
        mem_.ChannelCount = 1536;
    }
}

// Sets the DMX timing, starts each link as a transmitter and sends the first output. On the NT
// family without a card driver there is no hardware to reach, so nothing is started or sent.
void InterfaceBringUp::StartOutputDrive()
{
    if (ntFamily() && mem_.DualLinkCard <= 0)
        return;
    const Long port1 = Long(mem_.CardPort1), port2 = Long(mem_.CardPort2);
    const bool dualInputOutput = mem_.DualInputOutput != 0;
    // The step thread senses and sends on the same interfaces.
    std::unique_lock lock(mem_.OutputLock);
    const auto timing = [this](Long port) {
        if (mem_.RelaxDmxTiming == 1)
            driver_.DMXRELAX(port);
        else
            driver_.DMXSTANDARD(port);
    };
    timing(port1);
    // With separate inputs and outputs, 1024 channels are the two links of the first card, so the
    // second port is left alone until the count passes 1024.
    if (mem_.ChannelCount > 512 && !dualInputOutput)
        timing(port2);
    if (mem_.ChannelCount > 1024)
        timing(port2);

    // Each start overwrites the status: the last one, link 1 of the first
    // interface, is the one tested.
    const Long startCode = Long(mem_.DmxStartCode);
    Long status = Long(mem_.InterfaceStatus);
    // At 1024 channels the second universe is link 2 of the first port when inputs and outputs are
    // separate, else link 1 of the second port. At 2048 with separate inputs and outputs, both
    // links of both ports are started.
    if (mem_.ChannelCount > 512) {
        if (dualInputOutput)
            driver_.DMXDRIVE2(port1, startCode, status);
        else
            driver_.DMXDRIVE(port2, startCode, status);
    }
    if (mem_.ChannelCount > 1024) {
        driver_.DMXDRIVE(port2, startCode, status);
        driver_.DMXDRIVE2(port2, startCode, status);
    }
    driver_.DMXDRIVE(port1, startCode, status);
    mem_.InterfaceStatus = status;
    // Released here so that neither the status message nor SendOutput runs under the lock.
    lock.unlock();
    // A failed start is only reported; the output is sent all the same.
    if (status != 0)
        status_.setText(1, mem_.Messages[34] + " " + StrForm(status));
    output_.SendOutput();
}

} // namespace stagora
