#pragma once
// A console started on the demo show, driven through its model and timers.

#include "ConsoleRig.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/shell/CommandInterpreter.h"

#include <functional>
#include <memory>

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

} // namespace stagora::test
