#pragma once
// The MIDI helper programs beside the console: "OVLMtc" reads time code
// (type 2), "OVLMidi" the MIDI data stream (types 4, 5, 6, 12, 16, 17, 19,
// 24). Each writes into the MIDI inbox and shows a window, "MTC Monitor" or
// "MIDI Monitor", by which the console closes it.

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class Clock;
class Launcher;
class StatusPanels;

inline constexpr const char* kTimeCodeProgram = "OVLMtc";
inline constexpr const char* kMidiProgram = "OVLMidi";
inline constexpr const char* kTimeCodeMonitorTitle = "MTC Monitor";
inline constexpr const char* kMidiMonitorTitle = "MIDI Monitor";

// The helper a synchronisation type reads from (kTimeCodeProgram or
// kMidiProgram), null for a type that uses none.
const char* MidiHelperOf(int syncType);

class MidiPrograms {
public:
    MidiPrograms(ShowMemory& mem, StatusPanels& status, Launcher& launcher, Clock& clock);

    // Starts the helper the type needs, unless one already runs.
    void StartMidiProgram();
    // Closes the time-code helper's window, or else the MIDI helper's: one per call.
    void CloseMidiMonitors();
    // Applying a type: every helper window the type in force does not read
    // from is asked to close, however many of them run.
    void CloseUnusedMidiMonitors();
    // The console's end: every helper window of both kinds is asked to close,
    // so that no helper outlives the console and serves the next one.
    void CloseAllMidiMonitors();

    // The folder the helpers are installed in (beside the console).
    std::function<std::string()> ProgramsFolder;
    // The handle of a live top-level window with this exact title, 0 when none.
    std::function<long(const std::string&)> FindWindowTitled;
    // The handles of every live top-level window with this exact title.
    std::function<std::vector<long>(const std::string&)> WindowsTitled;
    // Posts WM_CLOSE to the window.
    std::function<bool(long)> PostClose;

    // A helper just started has not shown its window yet: it is not started
    // again within this time.
    static constexpr double kStartingSeconds = 5.0;

private:
    ShowMemory& mem_;
    StatusPanels& status_;
    Launcher& launcher_;
    Clock& clock_;
    // Asks every window of the title to close.
    void closeAllTitled(const char* title);

    std::set<long> closing_;     // the windows asked to close
    std::string lastStarted_;    // the helper last started, and when
    double startedAt_ = 0;
};

} // namespace stagora
