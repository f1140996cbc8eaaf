// The system's controllers through SDL2's joystick subsystem. Only the
// joystick subsystem is started: no window, no signal handlers of its own,
// and events are read by polling from the console's timer.

#include "platform/joystick/Joysticks.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace stagora::joystick {

namespace {

// Holds the joystick subsystem and the handles opened so far. Position and Capabilities both go
// through stick(), which refreshes SDL's device list, closes handles of unplugged devices and
// opens the wanted one on demand.
class SdlJoysticks final : public Joysticks {
public:
    SdlJoysticks()
    {
        // The console handles its own signals and reads sticks whatever window has the focus.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The hints have to be set before this call, as SDL looks at them while starting. The
        // error text is copied at once because later SDL calls may replace it.
        started_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        if (!started_)
            error_ = SDL_GetError();
    }
    ~SdlJoysticks() override
    {
        // SDL counts subsystem starts, so only a successful start may be paired with a quit.
        // Handles are closed first, while the subsystem still runs.
        if (!started_)
            return;
        for (SDL_Joystick* j : open_)
            SDL_JoystickClose(j);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    bool started() const { return started_; }
    const std::string& error() const { return error_; }

    int DeviceCount() override
    {
        if (!started_)
            return 0;
        SDL_JoystickUpdate();
        // SDL reports failure as a negative count, which becomes 0 here.
        return std::clamp(SDL_NumJoysticks(), 0, kMaxDevices);
    }

    bool Position(int device, JoyReading& reading) override
    {
        SDL_Joystick* j = stick(device);
        if (!j)
            return false;
        const int axes = SDL_JoystickNumAxes(j);
        // A missing axis counts as raw 0, which AxisPosition turns into 32768, the centre.
        auto axis = [&](int a) { return AxisPosition(a < axes ? SDL_JoystickGetAxis(j, a) : 0); };
        reading.x = axis(0);
        reading.y = axis(1);
        reading.z = axis(2);
        reading.buttons = 0;
        // The mask has 32 bits; buttons beyond that are left out, since a shift by 32 or more
        // would be undefined.
        const int buttons = std::min(SDL_JoystickNumButtons(j), 32);
        for (int b = 0; b < buttons; ++b)
            if (SDL_JoystickGetButton(j, b))
                reading.buttons |= std::uint32_t(1) << b;
        return true;
    }

    bool Capabilities(int device, JoyCaps& caps) override
    {
        SDL_Joystick* j = stick(device);
        if (!j)
            return false;
        const char* name = SDL_JoystickName(j);
        // SDL gives null for a device without a name, and a std::string must not be made from
        // null.
        caps.name = name ? name : "";
        caps.axes = SDL_JoystickNumAxes(j);
        caps.buttons = SDL_JoystickNumButtons(j);
        return true;
    }

private:
    // Device d, opened on first use; a device unplugged and plugged again
    // gets a fresh handle.
    SDL_Joystick* stick(int device)
    {
        if (!started_ || device < 0 || device >= kMaxDevices)
            return nullptr;
        SDL_JoystickUpdate();
        dropDetached();
        if (device >= SDL_NumJoysticks())
            return nullptr;
        // Device numbers can shift when something is unplugged, so the handle is looked up by
        // instance ID. Opening an open device again would raise SDL's use count and list the
        // handle twice.
        if (SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
            j && std::find(open_.begin(), open_.end(), j) != open_.end())
            return j;
        SDL_Joystick* j = SDL_JoystickOpen(device);
        // A failed open is not remembered, so the next call tries again.
        if (j)
            open_.push_back(j);
        return j;
    }

    void dropDetached()
    {
        for (auto it = open_.begin(); it != open_.end();) {
            if (SDL_JoystickGetAttached(*it)) {
                ++it;
                continue;
            }
            SDL_JoystickClose(*it);
            // erase returns the following element, so the iterator is not advanced on this path.
            it = open_.erase(it);
        }
    }

    bool started_ = false;
    std::string error_;
    std::vector<SDL_Joystick*> open_;
};

} // namespace

std::unique_ptr<Joysticks> OpenSystemJoysticks(std::string* why)
{
    auto sdl = std::make_unique<SdlJoysticks>();
    if (sdl->started())
        return sdl;
    if (why)
        *why = "the joystick subsystem did not start: " + sdl->error();
    return std::make_unique<NoJoysticks>();
}

} // namespace stagora::joystick
