// The relative pan/tilt drive: a stick held off its centre steps pan and
// tilt of the moving light shown, slowly or fast; the Moving Light Window's
// arrow images give one step per click through the same drive.

#include "dmx/media/JoystickInput.h"

#include <algorithm>
#include <cmath>

namespace stagora {

namespace {

// The zone of a position: direction, speed factor and poll interval; a
// position at rest (31..69) or beyond the travel gives direction 0 and
// leaves speed and interval as they are.
struct Zone {
    int dir = 0, speed = 0, intervalMs = 0;
};

Zone ZoneOf(int v)
{
    if (v >= -10 && v <= 10)
        return {-4, 80, JoystickInput::kFastPollMs};
    if (v >= 11 && v <= 30)
        return {-1, 35, JoystickInput::kPollMs};
    if (v >= 70 && v <= 90)
        return {1, 35, JoystickInput::kPollMs};
    if (v >= 91 && v <= 130)
        return {4, 80, JoystickInput::kFastPollMs};
    return {};
}

} // namespace

// Slider k (8-bit), or k and k + 1 (coarse and fine), moved by dir steps.
void JoystickInput::moveAxis(long k, int dir, bool sixteenBit, int speed)
{
    if (!light.Slider)
        return;
    SliderControl* coarse = light.Slider(k);
    if (!coarse)
        return;
    if (!sixteenBit) {
        coarse->setValue(std::clamp(coarse->value() + dir, 0, 255));
        return;
    }
    SliderControl* fine = light.Slider(k + 1);
    if (!fine)
        return;
    const long v = std::clamp(long(coarse->value()) * 256 + fine->value() + long(speed) * dir, 0L, 65535L);
    coarse->setValue(int(v / 256));
    // The coarse write may rebuild the rows: ask again for the fine slider.
    if (SliderControl* f = light.Slider(k + 1))
        f->setValue(int(v % 256));
}

void JoystickInput::joyrel(int x, int y, int buttons)
{
    const int mode = mem_.JoystickMode;
    const long fixture = mem_.CurrentFixture;
    const bool shown = fixture > 0;

    // The buttons, by mode, before anything moves.
    if (mode == 2) {
        timer2_.Interval = kPollMs;
        goButton(buttons > 0);
        return;
    }
    if (mode == 4 && !shown) {
        timer2_.Interval = kPollMs;
        goButton(buttons > 0);
    } else if (mode == 4 || (mode == 5 && shown)) {
        if (mode == 5 && (buttons == 2 || (buttons == 1 && JoystickGoArmed == 1)) && light.ShowWindow)
            light.ShowWindow();
        JoystickGoArmed = buttons == 1 || buttons == 2 ? 0 : 1;
    }

    const scanner& f = mem_.Fixtures[shown ? fixture : 0];
    if (shown && f.PanAdr == 0)
        return;

    // x, then y: y's zone has the last word on the speed and the interval.
    int speed = 0;
    int dir[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const Zone z = ZoneOf(axis == 0 ? x : y);
        if (z.dir == 0)
            continue;
        dir[axis] = z.dir;
        speed = z.speed;
        timer2_.Interval = z.intervalMs;
    }

    if (!shown) {
        // No light shown: the stick's tilt moves the level wheel instead.
        if (mode > 3 && light.WheelSlider)
            if (SliderControl* wheel = light.WheelSlider())
                wheel->setValue(wheel->value() + int(std::lround(2.55 * dir[1])));
        return;
    }

    // The layout's last digit: 2 both axes reversed, 3 pan, 4 tilt.
    if (f.PanMode == 2 || f.PanMode == 12 || f.PanMode == 3 || f.PanMode == 13)
        dir[0] = -dir[0];
    if (f.PanMode == 2 || f.PanMode == 12 || f.PanMode == 4 || f.PanMode == 14)
        dir[1] = -dir[1];
    const bool sixteenBit = f.PanMode <= 10;
    moveAxis(f.PanAdr - f.FirstChan + 1, dir[0], sixteenBit, speed);
    moveAxis(f.TiltAdr - f.FirstChan + 1, dir[1], sixteenBit, speed);

    if (!(light.ArrowsShown && light.ArrowsShown()) && light.disegnalabel)
        light.disegnalabel();
}

} // namespace stagora
