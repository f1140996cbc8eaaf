#include "dmx/media/MidiPrograms.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {

const char* MidiHelperOf(int syncType)
{
    switch (syncType % 100) {
    case 2: return kTimeCodeProgram;
    case 4: case 5: case 6: case 12: case 16: case 17: case 19: case 24: return kMidiProgram;
    default: return nullptr;
    }
}

namespace {

const char* TitleOf(const char* program) { return program == kTimeCodeProgram ? kTimeCodeMonitorTitle : kMidiMonitorTitle; }

} // namespace

MidiPrograms::MidiPrograms(ShowMemory& mem, StatusPanels& status, Launcher& launcher, Clock& clock)
    : mem_(mem), status_(status), launcher_(launcher), clock_(clock)
{
}

void MidiPrograms::StartMidiProgram()
{
    status_.setText(1, "Sync." + StrForm(double(mem_.SyncType)) + " with MIDI data stream");
    const char* program = MidiHelperOf(mem_.SyncType);
    if (!program)
        return;
    const std::string path = (ProgramsFolder ? ProgramsFolder() : mem_.AppFolder) + program;
    if (!FileExists(path))
        return;
    // Every activation of the fader screen applies the type again: one
    // helper of a kind is enough. A window asked to close is on its way out.
    bool live = false;
    if (WindowsTitled) {
        // A handle of a window long gone may come back on a new one.
        std::set<long> all;
        for (const char* title : {kTimeCodeMonitorTitle, kMidiMonitorTitle})
            for (const long w : WindowsTitled(title))
                all.insert(w);
        std::erase_if(closing_, [&all](long w) { return !all.count(w); });
        const std::vector<long> windows = WindowsTitled(TitleOf(program));
        live = std::any_of(windows.begin(), windows.end(), [this](long w) { return !closing_.count(w); });
    }
    if (live)
        return;
    const double now = clock_.monotonicSeconds();
    if (lastStarted_ == program && now - startedAt_ < kStartingSeconds)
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
    closing_.insert(window);
    // A helper asked to close may be started again at once.
    lastStarted_.clear();
}

void MidiPrograms::closeAllTitled(const char* title)
{
    if (!WindowsTitled || !PostClose)
        return;
    for (const long window : WindowsTitled(title))
        if (PostClose(window))
            closing_.insert(window);
}

void MidiPrograms::CloseUnusedMidiMonitors()
{
    const char* used = MidiHelperOf(mem_.SyncType);
    for (const char* program : {kTimeCodeProgram, kMidiProgram})
        if (program != used) {
            closeAllTitled(TitleOf(program));
            if (lastStarted_ == program)
                lastStarted_.clear();
        }
}

void MidiPrograms::CloseAllMidiMonitors()
{
    for (const char* title : {kTimeCodeMonitorTitle, kMidiMonitorTitle})
        closeAllTitled(title);
    lastStarted_.clear();
}

} // namespace stagora
