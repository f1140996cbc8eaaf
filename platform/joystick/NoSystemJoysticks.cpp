// Built without SDL2: the console has no joysticks.

#include "platform/joystick/Joysticks.h"

namespace stagora::joystick {

std::unique_ptr<Joysticks> OpenSystemJoysticks(std::string* why)
{
    if (why)
        *why = "built without joystick support (SDL2)";
    return std::make_unique<NoJoysticks>();
}

} // namespace stagora::joystick
