#include "dmx/media/MidiPrograms.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

namespace stagora {

MidiPrograms::MidiPrograms(ShowMemory& mem, StatusPanels& status, Launcher& launcher, Clock& clock)
    : mem_(mem), status_(status), launcher_(launcher), clock_(clock)
{
}

void MidiPrograms::StartMidiProgram()
{
    status_.setText(1, "Sync." + StrForm(double(mem_.SyncType)) + " with MIDI data stream");
    const char* program = nullptr;
    const char* title = nullptr;
    switch (mem_.SyncType % 100) {
    case 2: program = kTimeCodeProgram, title = kTimeCodeMonitorTitle; break;
    case 4: case 5: case 6: case 12: case 16: case 17: case 19: case 24:
        program = kMidiProgram, title = kMidiMonitorTitle;
        break;
    default: return;
    }
    const std::string path = (ProgramsFolder ? ProgramsFolder() : mem_.AppFolder) + program;
    if (!FileExists(path))
        return;
    // Every activation of the fader screen applies the type again: one
    // helper of a kind is enough. A window asked to close is on its way out.
    const long live = FindWindowTitled ? FindWindowTitled(title) : 0;
    if (live != 0 && live != closing_)
        return;
    const double now = clock_.monotonicSeconds();
    if (live == 0 && lastStarted_ == program && now - startedAt_ < kStartingSeconds)
        return;
    if (launcher_.start(path, {}, mem_.AppFolder)) {
        lastStarted_ = program;
        startedAt_ = now;
    }
}

void MidiPrograms::CloseMidiMonitors()
{
    if (!FindWindowTitled || !PostClose)
        return;
    long window = FindWindowTitled(kTimeCodeMonitorTitle);
    if (window == 0)
        window = FindWindowTitled(kMidiMonitorTitle);
    if (window == 0 || !PostClose(window))
        return;
    closing_ = window;
    // A helper asked to close may be started again at once.
    lastStarted_.clear();
}

void MidiPrograms::CloseAllMidiMonitors()
{
    if (!WindowsTitled || !PostClose)
        return;
    for (const char* title : {kTimeCodeMonitorTitle, kMidiMonitorTitle})
        for (const long window : WindowsTitled(title))
            if (PostClose(window))
                closing_ = window;
    lastStarted_.clear();
}

} // namespace stagora
