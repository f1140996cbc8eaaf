/*
 * Maps the three register addresses of each standard port to ioctl calls on its parport device.
 * Each access first finds the device by address, then opens and claims it if that has not been
 * tried yet, so a port nobody addresses is never opened. The descriptor and the tried flag in each
 * Device carry the result from one call to the next, and the destructor releases what was claimed.
 */
#include "platform/ioport/PpdevPort.h"

#include "platform/ioport/ParallelLines.h"

#include <chrono>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace stagora::ioport {

PpdevPort::PpdevPort(std::array<std::string, 3> devices, double microsecondsPerPoll)
    : devices_{{{lines::kLpt1, std::move(devices[0])},
                {lines::kLpt2, std::move(devices[1])},
                {lines::kLpt3, std::move(devices[2])}}},
      microsecondsPerPoll_(microsecondsPerPoll)
{
}

PpdevPort::~PpdevPort()
{
    for (auto& d : devices_) {
        // A descriptor is stored only after a successful claim, so each one found here has a claim
        // to release.
        if (d.fd >= 0) {
            ioctl(d.fd, PPRELEASE);
            ::close(d.fd);
        }
    }
}

bool PpdevPort::open(Device& device)
{
    // One attempt per device: a failed open or claim is remembered, and later accesses fail at
    // once instead of repeating the system calls.
    if (device.tried)
        return device.fd >= 0;
    device.tried = true;
    if (device.path.empty())
        return false;
    const int fd = ::open(device.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    int forward = 0;
    if (ioctl(fd, PPCLAIM) != 0) {
        ::close(fd);
        return false;
    }
    // Direction 0 makes the data lines outputs, which writes to the data register rely on.
    ioctl(fd, PPDATADIR, &forward);
    device.fd = fd;
    return true;
}

bool PpdevPort::isOpen(uint16_t base)
{
    uint16_t offset = 0;
    auto* d = deviceFor(base, offset);
    return d && open(*d);
}

bool PpdevPort::claimParallelPort(uint16_t base, std::string& device)
{
    uint16_t offset = 0;
    const Device* d = deviceFor(base, offset);
    // The name is filled in before the claim is tried, so a message can name the device even when
    // the claim fails.
    device = d && !d->path.empty() ? d->path : "no device for " + hexAddress(base);
    return isOpen(base);
}

PpdevPort::Device* PpdevPort::deviceFor(uint16_t address, uint16_t& offset)
{
    for (auto& d : devices_) {
        if (address >= d.base && address <= d.base + lines::kControlOffset) {
            offset = static_cast<uint16_t>(address - d.base);
            return &d;
        }
    }
    return nullptr;
}

uint8_t PpdevPort::readPort(uint16_t address)
{
    uint16_t offset = 0;
    Device* d = deviceFor(address, offset);
    if (!d || !open(*d))
        return 0xFF;
    unsigned char value = 0xFF;
    const unsigned long request = offset == lines::kStatusOffset    ? PPRSTATUS
                                  : offset == lines::kControlOffset ? PPRCONTROL
                                                                    : PPRDATA;
    if (ioctl(d->fd, request, &value) != 0)
        return 0xFF;
    return value;
}

void PpdevPort::writePort(uint16_t address, uint8_t value)
{
    uint16_t offset = 0;
    Device* d = deviceFor(address, offset);
    if (!d || !open(*d))
        return;
    unsigned char byte = value;
    // The status register is input only, so a write to that offset is dropped.
    if (offset == lines::kDataOffset)
        ioctl(d->fd, PPWDATA, &byte);
    else if (offset == lines::kControlOffset)
        ioctl(d->fd, PPWCONTROL, &byte);
}

uint32_t PpdevPort::waitPort(uint16_t address, uint8_t mask, bool wantSet, uint32_t limit)
{
    // A real port answers in its own time: give it as long as the counted
    // polls took on the bus the protocol was made for.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now()
                          + std::chrono::microseconds(static_cast<int64_t>(limit * microsecondsPerPoll_));
    // Reads are counted only to shape the result; the clock ends the wait. The deadline is checked
    // after a read, so the port is read at least once.
    uint32_t reads = 0;
    for (;;) {
        const bool set = (readPort(address) & mask) != 0;
        ++reads;
        // Success on read 3 of limit 5 gives 3, as in the counted version. More reads than the
        // limit may fit into the time, so the result is held at 1 and cannot be taken for a
        // time-out.
        if (set == wantSet)
            return reads >= limit ? 1 : limit - reads + 1;
        if (Clock::now() >= deadline)
            return 0;
    }
}

} // namespace stagora::ioport
