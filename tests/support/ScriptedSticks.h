#pragma once
// Controllers whose positions the test sets: device d answers with
// devices[d], an empty entry is silent.

#include "platform/joystick/Joysticks.h"

#include <optional>
#include <vector>

namespace stagora::test {

// A centred stick.
constexpr std::uint32_t kCentre = 32768;

class ScriptedSticks : public joystick::Joysticks {
public:
    int DeviceCount() override { return int(devices.size()); }
    bool Position(int d, joystick::JoyReading& r) override
    {
        if (d < 0 || d >= int(devices.size()) || !devices[std::size_t(d)])
            return false;
        r = *devices[std::size_t(d)];
        return true;
    }
    bool Capabilities(int d, joystick::JoyCaps&) override
    {
        return d >= 0 && d < int(devices.size()) && devices[std::size_t(d)].has_value();
    }
    // count more sticks, centred with no button down.
    void plug(int count)
    {
        for (int d = 0; d < count; ++d)
            devices.push_back(joystick::JoyReading{kCentre, kCentre, kCentre, 0});
    }
    joystick::JoyReading& stick(int d) { return *devices[std::size_t(d)]; }

    std::vector<std::optional<joystick::JoyReading>> devices;
};

} // namespace stagora::test
