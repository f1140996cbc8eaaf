#pragma once
// MEM: recalls one cue on chaser 8's layer after a delay, fading it in from
// zero over the cue's in time; the levels then stay. The fader screen's
// Timer7 calls MemoryRunTick(); the fade keeps to the clock, late ticks
// catching up.

#include "dmx/engine/Ports.h"

#include <string>

namespace stagora {

struct ShowMemory;
class Output;

class MemoryRun {
public:
    MemoryRun(ShowMemory& mem, Clock& clock, Output& output, CommandRunner& runner);

    // "MEM <cue> <delay>": reads the line from CommandLine.
    void StartMemoryRun();
    void RunMEM(const std::string& line);

    // Timer7 of the fader screen; nothing while Timer7Enabled is false.
    void MemoryRunTick();
    bool Timer7Enabled = false;
    int Timer7Interval = 0; // milliseconds

    double MemoryRunStart = 0;   // monotonic seconds
    double MemoryRunDelay = 0;   // seconds
    std::string MemoryRunSavedFromCue;

private:
    void endRun();

    ShowMemory& mem_;
    Clock& clock_;
    Output& output_;
    CommandRunner& runner_;
};

} // namespace stagora
