#pragma once
// The joystick modes around scripted controllers: the desk's faders, the
// playback actions, the direct access panel's commands and the moving
// light's sliders are fakes that log what reaches them.

#include "engine/input/InputFakes.h"
#include "support/Fakes.h"
#include "support/ScriptedSticks.h"

#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/JoystickInput.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stagora::test {

// Chaser commands also switch the chaser's running flag, as the engine does.
class ChaserActions : public FakeActions {
public:
    explicit ChaserActions(ShowMemory& mem) : FakeActions(mem), mem_(mem) {}
    void DriveChaserFromCommand() override
    {
        FakeActions::DriveChaserFromCommand();
        const int k = mem_.CommandLine[6] - '0';
        const std::string verb = mem_.CommandLine.substr(8);
        mem_.ChaserRunning[k] = verb == "On" ? -1 : verb == "Off" ? 0 : (mem_.ChaserRunning[k] == 0 ? -1 : 0);
    }

private:
    ShowMemory& mem_;
};

struct JoyRig {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    FakeDesk desk;
    ChaserActions actions{*mem};
    FakeCommands commands;
    StatusTexts status;
    FakePrompts prompts;
    ConsoleViews views;
    CueStore cues{*mem, prompts, status, views};
    TimerControl timer2;
    ScriptedSticks sticks;
    JoystickInput joy{*mem, desk, actions, cues, commands, status, timer2};
    // The Moving Light Window's channel sliders of the shown fixture, by number.
    std::map<long, std::unique_ptr<SliderControl>> sliders;
    int sliderWrites = 0, redraws = 0, windowShows = 0;
    bool arrowsShown = false;
    std::unique_ptr<SliderControl> wheel;

    explicit JoyRig(int mode = 0, int devices = 2)
    {
        mem->JoystickMode = mode;
        joy.SetDevices(sticks);
        sticks.plug(devices);
        for (int k = 1; k <= 100; ++k)
            mem->TouchButtonCommands[k] = "PANEL " + std::to_string(k);
        JoystickLightHooks& h = joy.light;
        h.Slider = [this](long k) -> SliderControl* {
            auto it = sliders.find(k);
            return it == sliders.end() ? nullptr : it->second.get();
        };
        h.ShowWindow = [this] { ++windowShows; };
        h.ArrowsShown = [this] { return arrowsShown; };
        h.disegnalabel = [this] { ++redraws; };
        h.WheelSlider = [this] { return wheel.get(); };
    }

    joystick::JoyReading& stick(int d) { return sticks.stick(d); }
    // Buttons of both sticks, then one poll; what reached the actions and the panel.
    std::vector<std::string> poll(std::uint32_t m1, std::uint32_t m2 = 0)
    {
        if (sticks.devices.size() > 0 && sticks.devices[0])
            stick(0).buttons = m1;
        if (sticks.devices.size() > 1 && sticks.devices[1])
            stick(1).buttons = m2;
        return poll();
    }
    std::vector<std::string> poll()
    {
        joy.JoystickTick();
        return take();
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out = actions.take();
        for (const auto& [line, origin] : commands.runs)
            out.push_back("RUN " + line);
        commands.runs.clear();
        return out;
    }
    // A slider of the Moving Light Window at a value; its writes are counted.
    SliderControl& slider(long k, int value)
    {
        auto& s = sliders[k];
        s = std::make_unique<SliderControl>(0, 255, value);
        s->onChange = [this](int) { ++sliderWrites; };
        return *s;
    }
    // Fixture 1 shown, first channel 1, pan and tilt on the given channels.
    scanner& showFixture(long panMode, long panAdr, long tiltAdr)
    {
        scanner& f = mem->Fixtures[1];
        f.FirstChan = 1;
        f.PanMode = panMode;
        f.PanAdr = panAdr;
        f.TiltAdr = tiltAdr;
        mem->CurrentFixture = 1;
        return f;
    }
};

} // namespace stagora::test
