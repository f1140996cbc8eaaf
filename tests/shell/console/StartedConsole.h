#pragma once
// A console started on the demo show, driven through its model and timers.

#include "ConsoleRig.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/shell/CommandInterpreter.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace stagora::test {

// A console started on the demo show: cues 1-5 (cue 3 puts channels 9-12
// at full), groups 1 (channels 1-4) and 2 (channels 9-12).
struct StartedConsole {
    test::TempFolder dir;
    std::unique_ptr<ConsoleRig> rig;

    explicit StartedConsole(winmsg::HubOptions hubOptions = {})
    {
        const std::string show = ConsoleRig::CopyDemoShow(dir, "demo.asc");
        rig = std::make_unique<ConsoleRig>(dir.path(), std::move(hubOptions));
        console().MainWindowLoad();
        console().FaderScreenLoad(show);
        console().FaderScreenActivate();
    }
    Console& console() { return rig->console; }
    ShowMemory& mem() { return rig->console.mem(); }
    void run(const std::string& line) { console().interpreter().RunCommand(line, CommandOrigin::LocalUi); }
    // Runs the console's timers over this much time on the clock, however
    // the clock moves meanwhile; calls each after every pulse.
    void runFor(double seconds, const std::function<void()>& each = {})
    {
        const double end = rig->clock.monotonicSeconds() + seconds;
        while (rig->clock.monotonicSeconds() < end) {
            rig->clock.advance(0.005);
            console().Pulse();
            if (each)
                each();
        }
    }
    // Moves playback to the multimedia engine's step timer, as configuration
    // line 18 = 1 does; false when the timer did not start.
    bool useStepTimer()
    {
        mem().MmTimerEngine = 1;
        console().crossfade().StopFormTimers();
        console().crossfade().StartStepTimer();
        return mem().StepTimerId > 0;
    }
    std::string macro(const std::string& name, const std::string& text)
    {
        dir.write(name, text);
        return dir.file(name);
    }
};

// Pulses the console (its clock 10 ms on each time) until done() holds or
// 30 s of real time have passed; the step thread fades and chases meanwhile.
inline bool PulseUntil(StartedConsole& c, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        c.rig->clock.advance(0.01);
        c.console().Pulse();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace stagora::test
