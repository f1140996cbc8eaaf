/*
 * Unpacks short MIDI messages, filters and orders port names, and holds the port handling that
 * needs no MIDI system. Opening by number looks the name up in the current list and goes on by
 * name, which each kind of outputs does in its own way. The in-memory outputs record the bytes
 * their ports unpack and count the opens.
 */
#include "platform/midi/MidiOut.h"

#include <algorithm>

namespace stagora::midi {

int ShortMessageLength(std::uint8_t status)
{
    if (status < 0x80)
        return 0;
    // Each test relies on those before it: 0x90 gives 3 here, 0xC5 gives 2 at the next and 0xE0
    // gives 3 after that.
    if (status < 0xC0)
        return 3;
    if (status < 0xE0)
        return 2;
    if (status < 0xF0)
        return 3;
    switch (status) {
    case 0xF0: case 0xF7: return 0; // system exclusive is not a short message
    case 0xF1: case 0xF3: return 2;
    case 0xF2: return 3;
    default: return 1;
    }
}

std::vector<std::uint8_t> ShortMessageBytes(std::uint32_t packed)
{
    const auto status = std::uint8_t(packed & 0xFF);
    const int length = ShortMessageLength(status);
    std::vector<std::uint8_t> bytes;
    // 0x007F3C90 has status 0x90, so three bytes come out, lowest first: 90, 3C, 7F.
    for (int i = 0; i < length; ++i)
        bytes.push_back(std::uint8_t((packed >> (8 * i)) & 0xFF));
    // Data bytes are seven bits wide.
    for (std::size_t i = 1; i < bytes.size(); ++i)
        bytes[i] &= 0x7F;
    return bytes;
}

std::vector<std::string> OfferedPorts(std::vector<std::string> names, const std::vector<std::string>& leftOut)
{
    auto left = [&leftOut](const std::string& port) {
        const std::string client = port.substr(0, port.find(':'));
        for (const std::string& c : leftOut) {
            if (c.empty() || client.compare(0, c.size(), c) != 0)
                continue;
            // With "synth" left out, "synth-01:in" leaves the rest "-01" and is dropped, while
            // "synth2:in" and "synth-a:in" stay.
            const std::string rest = client.substr(c.size());
            if (rest.empty() ||
                (rest.size() > 1 && rest[0] == '-' && rest.find_first_not_of("0123456789", 1) == std::string::npos))
                return true;
        }
        return false;
    };
    std::erase_if(names, left);
    std::stable_sort(names.begin(), names.end());
    return names;
}

VolumeAnswer Outputs::setVolume(int port, std::uint32_t)
{
    return port >= -1 && port < int(names().size()) ? VolumeAnswer::NotSupported : VolumeAnswer::NoDevice;
}

class MemoryOutputs::Port final : public OutPort {
public:
    // The port keeps a reference, so the outputs must outlive it.
    Port(MemoryOutputs& owner, int port) : owner_(owner), port_(port) { ++owner_.openNow; }
    ~Port() override { --owner_.openNow; }
    bool send(std::uint32_t packed) override
    {
        auto bytes = ShortMessageBytes(packed);
        if (bytes.empty() || owner_.unreachable.count(port_))
            return false;
        owner_.sent[port_].push_back(std::move(bytes));
        return true;
    }

private:
    MemoryOutputs& owner_;
    int port_;
};

std::unique_ptr<OutPort> Outputs::open(int port)
{
    const std::vector<std::string> list = names();
    if (port == -1)
        port = 0;
    // With no ports, -1 has become 0 and is refused here too.
    if (port < 0 || port >= int(list.size()))
        return nullptr;
    return openNamed(list[std::size_t(port)]);
}

std::unique_ptr<OutPort> MemoryOutputs::openNamed(const std::string& name)
{
    const int port = int(std::find(names_.begin(), names_.end(), name) - names_.begin());
    // A name not found has the list's size as its number and fails here; of equal names the first
    // is taken.
    if (port >= int(names_.size()) || unreachable.count(port))
        return nullptr;
    ++opened;
    openedPorts.push_back(port);
    return std::make_unique<Port>(*this, port);
}

} // namespace stagora::midi
