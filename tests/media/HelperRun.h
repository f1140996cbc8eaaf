#pragma once
// A console with the MIDI helper programs running beside it as their own
// processes: pumping its message layer while waiting, and a helper ended
// the way the console ends it.

#include "dmx/media/MidiPrograms.h"
#include "shell/console/StartedConsole.h"
#include "support/JackServer.h"

#include <chrono>
#include <cstdlib>
#include <functional>

namespace stagora::test {

// Waits, pumping the console's message layer, until done() holds. The
// bound is for a machine starved of time, where a helper's JACK clients take
// many seconds to open: it ends a wait that would never end, nothing more.
inline bool PumpUntil(StartedConsole& c, const std::function<bool()>& done, const std::function<void()>& each = {},
                      double seconds = 120)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (each)
            each();
        for (int i = 0; i < 10; ++i)
            c.rig->hub.pump(10);
        if (done())
            return true;
    }
    return false;
}

struct HelperRun {
    explicit HelperRun(StartedConsole& c) : console(c)
    {
        ::setenv("STAGORA_WINDIR", (c.dir.path() + "/win").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // A helper still running is asked to close by its window first, so that
    // it leaves the JACK server cleanly.
    ~HelperRun()
    {
        if (pid > 0 && console.rig->hub.closeWindowByTitle(kMidiMonitorTitle) +
                               console.rig->hub.closeWindowByTitle(kTimeCodeMonitorTitle) >
                           0)
            PumpUntil(console, [this] { return ProgramEnded(pid); });
        EndProgram(pid);
    }
    StartedConsole& console;
    pid_t pid = 0;
};

} // namespace stagora::test
