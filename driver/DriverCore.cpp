// Interface records: selection by port value, registration and release.
#include "driver/DriverCore.h"

#include "platform/ioport/CardWindowMap.h"

#include <algorithm>

namespace stagora::driver {

namespace {
// Packs four characters from the lowest byte up, '1', '.', '1', '7', giving 0x37312E31; in
// little-endian memory the bytes read 1.17.
constexpr int32_t kLibraryVersion = '1' | '.' << 8 | '1' << 16 | '7' << 24;

// The port is widened to 64 bits before the multiplication, so no port value overflows: port 2
// with offset 5 gives 517.
uint64_t windowAddress(int32_t port, uint32_t offset)
{
    return static_cast<uint64_t>(static_cast<int64_t>(port) * 256 + offset);
}
} // namespace

DriverCore::DriverCore(ioport::IoPort& io) : io_(&io) {}

// io_ is taken from owned_, so owned_ must stay declared before io_ in the class; members are
// initialised in that order.
DriverCore::DriverCore(std::unique_ptr<ioport::IoPort> io) : owned_(std::move(io)), io_(owned_.get()) {}

// Compares only the first three records. A value that matches none of them gets the fourth,
// whatever Port that holds, so slot is never null.
DriverCore::Selected DriverCore::selectCard(int32_t port)
{
    for (int i = 0; i < kCardSlotCount - 1; ++i)
        if (cards_[i].Port == port)
            return {&cards_[i], Kind::Card, i};
    return {&cards_[kCardSlotCount - 1], Kind::Card, kCardSlotCount - 1};
}

DriverCore::Selected DriverCore::select(int32_t port)
{
    const int p = parallelIndex(port);
    if (p >= 0)
        return {&parallel_[p], Kind::Parallel, p};
    return selectCard(port);
}

uint8_t DriverCore::windowRead(int32_t port, uint32_t offset)
{
    return io_->readWindow(windowAddress(port, offset));
}

void DriverCore::windowWrite(int32_t port, uint32_t offset, uint8_t value)
{
    io_->writeWindow(windowAddress(port, offset), value);
}

// Stores the high byte first: 0x0102 puts 1 at offset and 2 at offset + 1.
void DriverCore::windowWriteWord(int32_t port, uint32_t offset, uint16_t value)
{
    windowWrite(port, offset, static_cast<uint8_t>(value >> 8));
    windowWrite(port, offset + 1, static_cast<uint8_t>(value));
}

bool DriverCore::windowHasIdentity(int32_t port, uint32_t offset)
{
    for (uint32_t i = 0; i < ioport::card::kIdentityCompared; ++i)
        if (windowRead(port, offset + i) != static_cast<uint8_t>(ioport::card::kIdentityText[i]))
            return false;
    return true;
}

void DriverCore::DMXINIT(const int32_t* port, const int32_t* channels, const int32_t* driveMode)
{
    if (!allGiven(port, channels, driveMode))
        return;
    InterfaceSlot* slot = nullptr;
    const int p = parallelIndex(*port);
    if (p >= 0) {
        slot = &parallel_[p];
    } else {
        // The value's own slot, then a free one, then one whose interface was
        // found absent (a failed probe must not crowd out a real card), and
        // only then the catch-all fourth slot.
        auto firstOf = [&](auto pred) -> InterfaceSlot* {
            auto it = std::find_if(cards_.begin(), cards_.end() - 1, pred);
            return it == cards_.end() - 1 ? nullptr : &*it;
        };
        slot = firstOf([&](const InterfaceSlot& s) { return s.Port == *port; });
        if (!slot)
            slot = firstOf([](const InterfaceSlot& s) { return s.Port == 0; });
        // When the fourth record already holds this value it is reused; taking an absent slot here
        // would leave the same port in two records.
        if (!slot && cards_[kCardSlotCount - 1].Port != *port)
            slot = firstOf([](const InterfaceSlot& s) { return s.Present == 0; });
        if (!slot)
            slot = &cards_[kCardSlotCount - 1];
    }
    slot->Port = *port;
    // Zero and negative counts become 1, and 600 becomes 512.
    slot->Channels = std::clamp<int32_t>(*channels, 1, kMaxChannels);
    slot->DriveMode = *driveMode;
    slot->Present = 1;
    // While this is set, a sense without an answer marks the interface absent.
    slot->FirstSense = 1;
    slot->ErrorFlags = 0;
    slot->FrameHandshake = 0;
    if (p >= 0) {
        ParallelLink line(*io_, kParallelBases[p]);
        line.idleLines();
    }
}

void DriverCore::DMXDEMO(const int32_t* port)
{
    if (!allGiven(port))
        return;
    // With Present at 0, DMXSENSE reports status 0 for this record without asking the hardware,
    // until DMXINIT registers it again.
    Selected s = selectCard(*port);
    s.slot->FirstSense = 0;
    s.slot->Present = 0;
}

void DriverCore::LIBVER(int32_t* version)
{
    if (!allGiven(version))
        return;
    *version = kLibraryVersion;
}

} // namespace stagora::driver
