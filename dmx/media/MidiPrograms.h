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
    MidiPrograms(ShowMemory& mem, StatusPanels& status, Launcher& launcher);

    // Starts the helper the type needs, unless one already runs.
    void StartMidiProgram();
    // The same, only when the helper the type needs has ended (closed by
    // hand, its MIDI server gone): a running one is left alone, status and all.
    void StartEndedMidiProgram();
    // Closes the time-code helper's window, or else the MIDI helper's: one per call.
    void CloseMidiMonitors();
    // Applying a type: every helper the type in force does not read from is
    // ended, however many of them run and whether or not they show a window yet.
    void CloseUnusedMidiMonitors();
    // The console's end: every helper of both kinds is ended, so that none
    // outlives the console and serves the next one.
    void CloseAllMidiMonitors();
    // A helper of ours that has ended without being asked to (its MIDI
    // server went away, its window was closed by hand) feeds the type in
    // force no more: the status bar says so. Looked at while ours run.
    void NoticeEndedHelpers();
    bool HelpersRun() const { return !started_.empty(); }

    // The folder the helpers are installed in (beside the console).
    std::function<std::string()> ProgramsFolder;
    // The handle of a live top-level window with this exact title, 0 when none.
    std::function<long(const std::string&)> FindWindowTitled;
    // The handles of every live top-level window with this exact title.
    std::function<std::vector<long>(const std::string&)> WindowsTitled;
    // The process that owns the window, 0 when unknown.
    std::function<long(long)> WindowOwner;
    // Posts WM_CLOSE to the window.
    std::function<bool(long)> PostClose;

    // A helper of ours asked to close by its window that still runs after
    // this long is ended by process.
    static constexpr double kCloseGraceSeconds = 3.0;

private:
    // A helper this console started, as the launcher's child.
    struct Started {
        const char* program;
        long id;
        bool ending;
    };
    ShowMemory& mem_;
    StatusPanels& status_;
    Launcher& launcher_;
    // The running helper of ours whose process owns the window, null for
    // one not of ours (another console's, one started by hand).
    Started* ownerOf(long window);
    // Asks the window to close; a helper of ours behind it goes by process
    // too if the close is not heard.
    bool closeWindow(long window);
    // Ends every helper of the program: those with a window by it, ours
    // without one (still starting) by process.
    void endHelpers(const char* program);
    // Lets go of the helpers of ours that have ended.
    void forgetEnded();
    // A helper of the program runs, ours or another's, and is not closing.
    bool helperLive(const char* program);
    std::string pathOf(const char* program) const;

    std::set<long> closing_;       // the windows asked to close
    std::vector<Started> started_; // the helpers of ours still running
};

} // namespace stagora
