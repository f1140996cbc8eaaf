#pragma once
// Joysticks, fader panels and push-button boxes as console controls. The
// fader screen's Timer2 polls them (JoystickTick) every 50 ms while a
// joystick mode is set, and the mode (JoystickMode 0..23) says what axes and
// buttons do: the manual crossfader, the master and group faders, GO and a
// step back, fixed cues, chasers, the direct access panel's buttons, or pan
// and tilt of the moving light shown in the Moving Light Window (joyrel,
// which that window's arrow images call as well).
//
//   JoystickInput joy(mem, desk, actions, cues, interpreter, status, faderDesk.Timer2);
//   joy.SetDevices(systemJoysticks);
//   faderDesk.Timer2.onTimer = [&] { joy.JoystickTick(); };

#include "dmx/engine/CheckedArray.h"
#include "dmx/engine/Controls.h"
#include "dmx/engine/ShowMemory.h"
#include "platform/joystick/Joysticks.h"

#include <array>
#include <cstdint>
#include <functional>

namespace stagora {

class CommandRunner;
class CueStore;
class InputDesk;
class PlaybackActions;
class StatusPanels;

// What the relative pan/tilt drive reaches in the Moving Light Window and
// the level wheel. An unset hook, or one that answers null, is skipped.
struct JoystickLightHooks {
    std::function<SliderControl*(long k)> Slider;  // channel slider k of the shown fixture
    std::function<void()> ShowWindow;              // the window made visible
    std::function<bool()> ArrowsShown;             // the pad's arrow images are shown
    std::function<void()> disegnalabel;            // the pad redrawn
    std::function<SliderControl*()> WheelSlider;   // the level wheel's slider, -255..255
};

class JoystickInput {
public:
    static constexpr int kPollMs = 50, kFastPollMs = 30;
    static constexpr Long kUpperReset = 50000, kLowerReset = 1500;
    // An axis below this raw value counts as a pressed button.
    static constexpr std::uint32_t kAxisPressed = 10000;

    JoystickInput(ShowMemory& mem, InputDesk& desk, PlaybackActions& actions, CueStore& cues,
                  CommandRunner& commands, StatusPanels& status, TimerControl& timer2);
    JoystickInput(const JoystickInput&) = delete;
    JoystickInput& operator=(const JoystickInput&) = delete;

    // The controllers read (none until set).
    void SetDevices(joystick::Joysticks& devices) { devices_ = &devices; }

    // One poll: the Timer event of the fader screen's Timer2.
    void JoystickTick();
    // The cue command JOY (the line in CommandLine): sets the mode and starts
    // or stops the poll; the calibration stays.
    void RunJoystickCommand();
    // The configuration panel's accepted mode, and JOY: a mode above 0 polls
    // every 50 ms, any other stops the poll.
    void SetPolling(bool on);
    // The fader screen's joystick check: joystick 1 there or not.
    void calibrasliders2();
    // The fader screen's activation: polling starts the first time a mode is set.
    void StartAtActivation();
    // The relative pan/tilt drive: x and y in percent of the travel (50 at
    // rest), buttons the stick's button mask.
    void joyrel(int x, int y, int buttons);

    // The calibration: upper X1, Y1, X2, Y2, then lower X1, Y1, X2, Y2.
    std::array<Long, 8> JoystickCalibration{kUpperReset, kUpperReset, kUpperReset, kUpperReset,
                                            kLowerReset, kLowerReset, kLowerReset, kLowerReset};
    int JoystickMissing = 0;  // -1: the check found no joystick, the poll does nothing
    Long JoystickGoArmed = 0; // the GO (and back) button is armed
    CheckedArray<Integer, 1, 8> JoystickButtonHeld;
    // Button b of device d (0..15) at 8d + b, so the table runs to 128.
    CheckedArray<Integer, 1, 128> DeviceButtonHeld;

    JoystickLightHooks light;

private:
    struct Stick {
        joystick::JoyReading r;
        bool answered = false;
    };
    // Axis a of the two sticks: 0 X1, 1 Y1, 2 X2, 3 Y2.
    bool live(int a) const { return (a < 2 ? j1_ : j2_).answered; }
    std::uint32_t raw(int a) const;
    int scaled(int a, int full) const;

    void resetCalibration();
    Stick read(int device);
    void widen();
    void runMode(int mode);

    // The GO button: one GO per press.
    void goButton(bool pressed);
    template <typename Act>
    void buttonPair(std::uint32_t mask, int firstFlag, Act act);
    template <typename Act>
    void heldButton(bool pressed, Integer& held, Act act);
    template <typename Act>
    void axisPress(std::uint32_t v, Integer& held, Act act);
    template <typename Act>
    void axisButton(int a, Integer& held, Act act);
    void writeFader(SliderControl* fader, int a, int full);
    void faderPanel(int crossAxis, int masterAxis);
    void backStep(bool noLightTests);
    void chaser(int k, const char* verb);
    void chaserIfRunning(int k, const char* verb);
    void onOffPair(std::uint32_t mask, int first);
    void touchButton(int k);
    template <typename Act>
    void allDevices(Act perDevice);
    void bitCodedCue();
    void goOrBackAnyDevice();
    void moveAxis(long k, int dir, bool sixteenBit, int speed);

    ShowMemory& mem_;
    InputDesk& desk_;
    PlaybackActions& actions_;
    CueStore& cues_;
    CommandRunner& commands_;
    StatusPanels& status_;
    TimerControl& timer2_;
    joystick::NoJoysticks none_;
    joystick::Joysticks* devices_ = &none_;
    Stick j1_, j2_;
    Long backArmed_ = 0; // mode 2's own arm flag of the back button
};

} // namespace stagora
