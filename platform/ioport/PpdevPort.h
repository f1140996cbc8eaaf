#pragma once
// Real parallel ports through the Linux ppdev driver (/dev/parportN), one
// device per standard I/O base. No direct port access and no card memory:
// card windows answer as absent. A device that cannot be opened and claimed
// answers as an absent port.

#include "platform/ioport/IoPort.h"

#include <array>
#include <string>

namespace stagora::ioport {

class PpdevPort final : public IoPort {
public:
    // Devices for 0x378, 0x278 and 0x3BC; an empty path leaves that base absent.
    // A wait of `limit` polls lasts at most limit x microsecondsPerPoll.
    explicit PpdevPort(std::array<std::string, 3> devices = {"/dev/parport0", "/dev/parport1",
                                                             "/dev/parport2"},
                       double microsecondsPerPoll = 1.0);
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    uint8_t readPort(uint16_t address) override;
    void writePort(uint16_t address, uint8_t value) override;
    uint8_t readWindow(uint64_t) override { return 0xFF; }
    void writeWindow(uint64_t, uint8_t) override {}
    uint32_t waitPort(uint16_t address, uint8_t mask, bool wantSet, uint32_t limit) override;

    bool isOpen(uint16_t base);
    bool claimParallelPort(uint16_t base, std::string& device) override;

private:
    struct Device {
        uint16_t base;
        std::string path;
        int fd = -1;
        bool tried = false;
    };
    Device* deviceFor(uint16_t address, uint16_t& offset);
    bool open(Device& device);

    std::array<Device, 3> devices_;
    double microsecondsPerPoll_;
};

} // namespace stagora::ioport
