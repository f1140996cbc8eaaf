// The joystick poll and its modes.

#include "dmx/media/JoystickInput.h"

#include "dmx/engine/CueStore.h"
#include "dmx/engine/InputCommands.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

#include <cmath>
#include <string>

namespace stagora {

JoystickInput::JoystickInput(ShowMemory& mem, InputDesk& desk, PlaybackActions& actions, CueStore& cues,
                             CommandRunner& commands, StatusPanels& status, TimerControl& timer2)
    : mem_(mem), desk_(desk), actions_(actions), cues_(cues), commands_(commands), status_(status), timer2_(timer2)
{
}

// ---- Starting and stopping ----

void JoystickInput::resetCalibration()
{
    for (int a = 0; a < 4; ++a) {
        JoystickCalibration[std::size_t(a)] = kUpperReset;
        JoystickCalibration[std::size_t(a + 4)] = kLowerReset;
    }
}

void JoystickInput::SetPolling(bool on)
{
    if (!on) {
        timer2_.Enabled = false;
        return;
    }
    timer2_.Interval = kPollMs;
    timer2_.Enabled = true;
}

void JoystickInput::RunJoystickCommand()
{
    const std::string line = TrimBlanks(mem_.CommandLine);
    const long long mode = RoundHalfEven(line.size() > 4 ? LeadingNumber(std::string_view(line).substr(4)) : 0.0);
    // The mode is a 16-bit setting: a number beyond it changes nothing.
    if (mode < -32768 || mode > 32767)
        return;
    mem_.JoystickMode = int(mode);
    SetPolling(mode > 0);
}

void JoystickInput::calibrasliders2()
{
    joystick::JoyCaps caps;
    if (devices_->Capabilities(0, caps)) {
        timer2_.Interval = kPollMs;
        resetCalibration();
        JoystickMissing = 0;
    } else {
        JoystickMissing = -1;
        timer2_.Enabled = false;
        timer2_.Interval = 0;
    }
}

void JoystickInput::StartAtActivation()
{
    if (mem_.JoystickMode <= 0 || timer2_.Interval != 0)
        return;
    resetCalibration();
    JoystickMissing = 0;
    SetPolling(true);
}

// ---- Readings and scaling ----

JoystickInput::Stick JoystickInput::read(int device)
{
    Stick s;
    s.answered = devices_->Position(device, s.r);
    if (!s.answered)
        s.r = {};
    return s;
}

std::uint32_t JoystickInput::raw(int a) const
{
    const joystick::JoyReading& r = (a < 2 ? j1_ : j2_).r;
    return a % 2 == 0 ? r.x : r.y;
}

// A device that does not answer leaves the limits alone: its zero reading
// would drag the lower limits to 0 for good.
void JoystickInput::widen()
{
    for (int a = 0; a < 4; ++a)
        if (live(a) && Long(raw(a)) - 5000 > JoystickCalibration[std::size_t(a)])
            JoystickCalibration[std::size_t(a)] = Long(raw(a)) - 5000;
    for (int a = 0; a < 4; ++a)
        if (live(a) && Long(raw(a)) < JoystickCalibration[std::size_t(a + 4)])
            JoystickCalibration[std::size_t(a + 4)] = Long(raw(a));
}

// Axis a over its calibrated travel as 0..full, cut towards minus infinity.
int JoystickInput::scaled(int a, int full) const
{
    const double lower = JoystickCalibration[std::size_t(a + 4)];
    const double upper = JoystickCalibration[std::size_t(a)];
    const double v = std::floor((double(raw(a)) - lower) / (upper - lower) * full);
    return v > full ? full : int(v);
}

// ---- Building blocks ----

void JoystickInput::goButton(bool pressed)
{
    if (!pressed) {
        JoystickGoArmed = 1;
        return;
    }
    if (JoystickGoArmed != 1)
        return;
    // Cleared before the action: a GO may let another poll in.
    JoystickGoArmed = 0;
    actions_.StartCrossfade();
}

// Buttons 1 and 2 of one stick, held flags firstFlag and firstFlag + 1;
// act gets the flag's number. Flags clear only when both buttons are up.
template <typename Act>
void JoystickInput::buttonPair(std::uint32_t mask, int firstFlag, Act act)
{
    auto fire = [&](int flag) { heldButton(true, JoystickButtonHeld[flag], [&] { act(flag); }); };
    switch (mask) {
    case 0: JoystickButtonHeld[firstFlag] = JoystickButtonHeld[firstFlag + 1] = 0; break;
    case 1: fire(firstFlag); break;
    case 2: fire(firstFlag + 1); break;
    case 3:
        fire(firstFlag);
        fire(firstFlag + 1);
        break;
    default: break;
    }
}

// A button held: its action once, when its flag is still clear; released,
// the flag clears.
template <typename Act>
void JoystickInput::heldButton(bool pressed, Integer& held, Act act)
{
    if (!pressed) {
        held = 0;
    } else if (held == 0) {
        held = 1;
        act();
    }
}

// An axis pulled below 10000 is a pressed button; exactly 10000 neither
// presses nor releases.
template <typename Act>
void JoystickInput::axisPress(std::uint32_t v, Integer& held, Act act)
{
    if (v < kAxisPressed)
        heldButton(true, held, act);
    else if (v > kAxisPressed)
        held = 0;
}

// An axis of a silent device does nothing.
template <typename Act>
void JoystickInput::axisButton(int a, Integer& held, Act act)
{
    if (live(a))
        axisPress(raw(a), held, act);
}

void JoystickInput::writeFader(SliderControl* fader, int a, int full)
{
    if (fader && live(a))
        fader->setValue(scaled(a, full));
}

// The crossfader (only while no automatic crossfade runs) and the master.
void JoystickInput::faderPanel(int crossAxis, int masterAxis)
{
    if (mem_.CrossfadeState < 0)
        writeFader(desk_.Crossfader(), crossAxis, 100);
    writeFader(desk_.MasterFader(), masterAxis, 100);
}

void JoystickInput::backStep(bool noLightTests)
{
    cues_.StepFromStageOnPresetA();
    if (mem_.CurrentCue > 1)
        --mem_.CurrentCue;
    const bool noLight = noLightTests && NoLightHead(mem_.CueTexts[mem_.CurrentCue]);
    if (!noLight)
        cues_.LoadCurrentCueToPresetA();
    cues_.SelectPresetAEntry(mem_.CurrentCue - 1);
    cues_.SelectNextCueEntry(mem_.CurrentCue);
    if (noLightTests && !noLight)
        desk_.manda();
}

void JoystickInput::chaser(int k, const char* verb)
{
    mem_.CommandLine = "Chaser" + std::to_string(k) + " " + verb;
    actions_.DriveChaserFromCommand();
}

void JoystickInput::chaserIfRunning(int k, const char* verb)
{
    if (mem_.ChaserRunning[k] != 0)
        chaser(k, verb);
}

// Mode 10's buttons of one stick on chasers first and first + 1.
void JoystickInput::onOffPair(std::uint32_t mask, int first)
{
    switch (mask) {
    case 0:
        chaserIfRunning(first, "Off");
        chaserIfRunning(first + 1, "Off");
        break;
    case 1:
        chaserIfRunning(first + 1, "Off");
        chaser(first, "On");
        break;
    case 2:
        chaserIfRunning(first, "Off");
        chaser(first + 1, "On");
        break;
    case 3:
        chaser(first, "On");
        chaser(first + 1, "On");
        break;
    default: break;
    }
}

// The direct access panel's button k, as the panel itself would send it.
void JoystickInput::touchButton(int k) { commands_.RunCommand(mem_.TouchButtonCommands[k], CommandOrigin::LocalProcess); }

// Every device in turn from device 0, until one does not answer.
template <typename Act>
void JoystickInput::allDevices(Act perDevice)
{
    const int count = devices_->DeviceCount();
    for (int d = 0; d < count && d < joystick::Joysticks::kMaxDevices; ++d) {
        joystick::JoyReading r;
        if (!devices_->Position(d, r))
            return;
        perDevice(d, r);
    }
}

// Mode 20: the pressed buttons of all devices summed into a cue number.
void JoystickInput::bitCodedCue()
{
    long code = 0;
    std::string text = "Button N.";
    allDevices([&](int d, const joystick::JoyReading& r) {
        for (int b = 1; b <= 8; ++b) {
            if (!(r.buttons & (1u << (b - 1))))
                continue;
            code += 100L * d + (1L << (b - 1));
            text = "Device N." + StrForm(d + 1) + ", " + text + StrForm(b) + ", ";
        }
    });
    text += " Cue: " + StrForm(double(code));
    if (code != mem_.InputLastValues[1])
        actions_.GoToCue(double(code));
    mem_.InputLastValues[1] = Long(code);
    status_.setText(1, text);
}

// Mode 22: button 1 of any device is GO, button 2 a step back, one action
// per press. The arm waits until no device holds either button: re-arming
// at a device read before the one whose button is held would repeat the
// action at every poll.
void JoystickInput::goOrBackAnyDevice()
{
    int first = 0; // 1 GO, 2 back: the first held, devices in order, button 1 before 2
    allDevices([&](int, const joystick::JoyReading& r) {
        if (first == 0 && (r.buttons & 1u))
            first = 1;
        else if (first == 0 && (r.buttons & 2u))
            first = 2;
    });
    if (first == 0) {
        JoystickGoArmed = 1;
        return;
    }
    if (JoystickGoArmed != 1)
        return;
    JoystickGoArmed = 0;
    if (first == 1)
        actions_.StartCrossfade();
    else
        backStep(true);
}

// ---- The poll ----

void JoystickInput::JoystickTick()
{
    if (mem_.JoystickMode == 0) {
        timer2_.Enabled = false;
        return;
    }
    if (JoystickMissing != 0)
        return;
    j1_ = read(0);
    j2_ = read(1);
    widen();
    runMode(mem_.JoystickMode);
}

void JoystickInput::runMode(int mode)
{
    const std::uint32_t m1 = j1_.r.buttons, m2 = j2_.r.buttons;
    auto go = [this] { actions_.StartCrossfade(); };
    auto cue = [this](int n) { actions_.GoToCue(double(n)); };
    auto touch = [this](int n) { touchButton(n); };
    auto toggle = [this](int n) { chaser(n, "Tog"); };
    // Buttons 1, 2 of both sticks on flags 1..4, with act(n).
    auto fourButtons = [&](auto act) {
        buttonPair(m1, 1, act);
        buttonPair(m2, 3, act);
    };
    // The four axes as buttons on flags 5..8, with act(n) for n = 5..8.
    auto fourAxes = [&](auto act) {
        for (int a = 0; a < 4; ++a)
            axisButton(a, JoystickButtonHeld[5 + a], [&] { act(5 + a); });
    };
    auto relative = [this] {
        // Joystick 1 gives 0..100 over its whole travel here.
        JoystickCalibration[0] = JoystickCalibration[1] = 65535;
        if (j1_.answered)
            joyrel(scaled(0, 100), scaled(1, 100), int(j1_.r.buttons));
    };

    switch (mode) {
    case 1:
        goButton(m1 == 1);
        if (m2 == 1) {
            if (SliderControl* g = desk_.GroupFader(1))
                g->setValue(0);
        } else {
            writeFader(desk_.GroupFader(1), 2, 255);
        }
        if (m2 == 2) {
            if (SliderControl* g = desk_.GroupFader(2))
                g->setValue(0);
        } else {
            writeFader(desk_.GroupFader(2), 3, 255);
        }
        faderPanel(0, 1);
        break;
    case 2:
        goButton(m1 == 1);
        if (m1 != 2) {
            backArmed_ = 1;
        } else if (backArmed_ == 1) {
            backArmed_ = 0;
            backStep(false);
        }
        break;
    case 3:
    case 4: relative(); break;
    case 5:
        goButton(m2 == 1);
        faderPanel(2, 3);
        relative();
        break;
    case 6: fourButtons(cue); break;
    case 7:
        fourButtons(cue);
        fourAxes(cue);
        break;
    case 8:
    case 9:
        for (auto [mask, first] : {std::pair{m1, 1}, std::pair{m2, 3}}) {
            if (mask == 1)
                chaser(first, "On");
            else if (mask == 2)
                chaser(first + 1, "On");
        }
        if (mode == 9)
            for (int a = 0; a < 4; ++a)
                if (live(a) && raw(a) < kAxisPressed)
                    chaser(5 + a, "On");
        break;
    case 10:
    case 11:
        onOffPair(m1, 1);
        onOffPair(m2, 3);
        if (mode == 11)
            for (int a = 0; a < 4; ++a) {
                if (!live(a))
                    continue;
                if (raw(a) < kAxisPressed)
                    chaser(5 + a, "On");
                else
                    chaserIfRunning(5 + a, "Off");
            }
        break;
    case 12: fourButtons(touch); break;
    case 13:
        fourButtons(touch);
        fourAxes(touch);
        break;
    case 14:
    case 21:
        allDevices([&](int d, const joystick::JoyReading& r) {
            for (int b = 1; b <= 8; ++b)
                heldButton((r.buttons & (1u << (b - 1))) != 0, DeviceButtonHeld[8 * d + b], [&] {
                    if (mode == 14)
                        cue(8 * d + b);
                    else
                        go();
                });
        });
        break;
    case 15:
        if (m1 == 0) {
            JoystickGoArmed = 1;
        } else if ((m1 == 1 || m1 == 2) && JoystickGoArmed == 1) {
            JoystickGoArmed = 0;
            if (m1 == 1)
                go();
            else
                backStep(true);
        }
        break;
    case 16:
        fourButtons(cue);
        for (int a = 0; a < 4; ++a)
            writeFader(desk_.GroupFader(1 + a), a, 255);
        break;
    case 17: fourButtons(toggle); break;
    case 18:
        fourButtons(toggle);
        fourAxes(toggle);
        break;
    case 19:
        allDevices([&](int d, const joystick::JoyReading& r) {
            for (int b = 1; b <= 2; ++b)
                heldButton((r.buttons & (1u << (b - 1))) != 0, DeviceButtonHeld[4 * d + b], [&] { cue(4 * d + b); });
            axisPress(r.x, DeviceButtonHeld[4 * d + 3], [&] { cue(4 * d + 3); });
            axisPress(r.y, DeviceButtonHeld[4 * d + 4], [&] { cue(4 * d + 4); });
        });
        break;
    case 20: bitCodedCue(); break;
    case 22: goOrBackAnyDevice(); break;
    case 23: {
        static constexpr std::pair<std::uint32_t, int> kMaskCue[] = {{65, 1}, {66, 2}, {68, 3}, {72, 4}, {16, 7}};
        if (m1 == 0 || m1 == 64) {
            for (const auto& [mask, n] : kMaskCue)
                JoystickButtonHeld[n] = 0;
        }
        for (const auto& [mask, n] : kMaskCue)
            if (m1 == mask)
                heldButton(true, JoystickButtonHeld[n], [&] { cue(n); });
        axisButton(0, JoystickButtonHeld[5], [&] { cue(5); });
        break;
    }
    default: break; // 0 handled by the poll; above 23 nothing
    }
}

} // namespace stagora
