#pragma once
// Game controllers as the console reads them: fader panels, sticks and
// push-button boxes that the system presents as joysticks. A position is
// 0..65535 per axis (32768 at the centre of a stick) and a button mask in
// which bit k-1 is button k. Device 0 is joystick 1, device 1 joystick 2.
//
//   auto sticks = stagora::joystick::OpenSystemJoysticks();
//   JoyReading r;
//   if (sticks->Position(0, r)) ... r.x, r.y, r.buttons

#include <cstdint>
#include <memory>
#include <string>

namespace stagora::joystick {

// One device's position. Axes it does not have read as centred.
struct JoyReading {
    std::uint32_t x = 0, y = 0, z = 0;
    std::uint32_t buttons = 0;
};

struct JoyCaps {
    std::string name;
    int axes = 0;
    int buttons = 0;
};

class Joysticks {
public:
    virtual ~Joysticks() = default;
    // How many devices can be asked (0 .. count-1); at most kMaxDevices.
    virtual int DeviceCount() = 0;
    // Device d's position; false when it does not answer (reading untouched).
    virtual bool Position(int device, JoyReading& reading) = 0;
    // Device d's name and size; false when it does not answer.
    virtual bool Capabilities(int device, JoyCaps& caps) = 0;

    static constexpr int kMaxDevices = 16;
};

// No controller at all: every device is silent.
class NoJoysticks final : public Joysticks {
public:
    int DeviceCount() override { return 0; }
    bool Position(int, JoyReading&) override { return false; }
    bool Capabilities(int, JoyCaps&) override { return false; }
};

// The system's controllers. When they cannot be reached (no joystick
// support in the build, or the subsystem does not start) every device is
// silent and *why, when given, says what failed.
std::unique_ptr<Joysticks> OpenSystemJoysticks(std::string* why = nullptr);

// SDL's stick range -32768..32767 as the console's 0..65535.
constexpr std::uint32_t AxisPosition(int sdlValue)
{
    return std::uint32_t(sdlValue < -32768 ? 0 : sdlValue > 32767 ? 65535 : sdlValue + 32768);
}

} // namespace stagora::joystick
