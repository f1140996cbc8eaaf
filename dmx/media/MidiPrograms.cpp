/*
 * Starts, watches and ends the helper programs that feed MIDI data to the console, choosing by the
 * synchronisation type in memory. The helpers started here are kept as launcher children in one
 * list, and the windows asked to close in a set. Each decision first drops the children that have
 * ended, then looks at that list and at the windows on screen, so helpers started elsewhere count
 * too. Ending goes through the window where there is one and through the process otherwise. The
 * window functions are hooks that may be unset.
 */
#include "dmx/media/MidiPrograms.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {

// Only the last two digits of the type count: 102 gives 2 and so the time-code helper, 112 gives
// 12 and the MIDI one. The result is one of the two shared constants, which lets callers compare
// programs by pointer.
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

MidiPrograms::MidiPrograms(ShowMemory& mem, StatusPanels& status, Launcher& launcher)
    : mem_(mem), status_(status), launcher_(launcher)
{
}

std::string MidiPrograms::pathOf(const char* program) const
{
    // The two texts are joined without a separator, so the folder has to end in one.
    return (ProgramsFolder ? ProgramsFolder() : mem_.AppFolder) + program;
}

bool MidiPrograms::helperLive(const char* program)
{
    // One helper of a kind is enough, ours however far its start has got.
    // One on its way out does not count.
    forgetEnded();
    // Our own list is asked first because a helper just started may show no window yet; going by
    // windows alone would start a second one.
    if (std::any_of(started_.begin(), started_.end(),
                    [program](const Started& s) { return s.program == program && !s.ending; }))
        return true;
    if (!WindowsTitled)
        return false;
    // A handle of a window long gone may come back on a new one.
    std::set<long> all;
    for (const char* title : {kTimeCodeMonitorTitle, kMidiMonitorTitle})
        for (const long w : WindowsTitled(title))
            all.insert(w);
    // The set is pruned against both titles, not just this program's, or closing windows of the
    // other kind would be forgotten while still open.
    std::erase_if(closing_, [&all](long w) { return !all.count(w); });
    const std::vector<long> windows = WindowsTitled(TitleOf(program));
    return std::any_of(windows.begin(), windows.end(), [this](long w) {
        const Started* own = ownerOf(w);
        return !closing_.count(w) && !(own && own->ending);
    });
}

void MidiPrograms::StartMidiProgram()
{
    // The status is written before the checks, so it appears even when the type has no helper or
    // one is already running.
    status_.setText(1, "Sync." + StrForm(double(mem_.SyncType)) + " with MIDI data stream");
    const char* program = MidiHelperOf(mem_.SyncType);
    if (!program)
        return;
    const std::string path = pathOf(program);
    if (!FileExists(path) || helperLive(program))
        return;
    // Only a positive id is a started child; after a failure nothing is recorded and a later call
    // may try again.
    if (const long id = launcher_.startChild(path, {}, mem_.AppFolder); id > 0)
        started_.push_back({program, id, false});
}

// The conditions are tested here before handing over, since StartMidiProgram would rewrite the
// status panel even with a helper running.
void MidiPrograms::StartEndedMidiProgram()
{
    const char* program = MidiHelperOf(mem_.SyncType);
    if (program && FileExists(pathOf(program)) && !helperLive(program))
        StartMidiProgram();
}

void MidiPrograms::forgetEnded()
{
    std::erase_if(started_, [this](const Started& s) { return !launcher_.childRuns(s.id); });
}

void MidiPrograms::NoticeEndedHelpers()
{
    // The search has to come before forgetEnded, which erases the very entries it looks for.
    // Helpers marked as ending are passed over, as their end was asked for.
    const char* used = MidiHelperOf(mem_.SyncType);
    const char* ended = nullptr;
    for (const Started& s : started_)
        if (s.program == used && !s.ending && !launcher_.childRuns(s.id))
            ended = s.program;
    forgetEnded();
    if (ended)
        status_.setText(1, "Sync." + StrForm(double(mem_.SyncType)) + ": the MIDI input has ended (" + ended +
                               " closed)");
}

// The pointer leads into the vector, so it holds only until an entry is added or erased.
MidiPrograms::Started* MidiPrograms::ownerOf(long window)
{
    const long pid = WindowOwner ? WindowOwner(window) : 0;
    if (pid <= 0)
        return nullptr;
    const auto found = std::find_if(started_.begin(), started_.end(), [pid](const Started& s) { return s.id == pid; });
    return found == started_.end() ? nullptr : &*found;
}

bool MidiPrograms::closeWindow(long window)
{
    Started* own = ownerOf(window);
    const bool posted = PostClose(window);
    if (posted)
        closing_.insert(window);
    // A helper is handed to endChild once only. With the close posted it gets 3 seconds to go by
    // itself, with a failed post none.
    if (own && !own->ending) {
        own->ending = true;
        launcher_.endChild(own->id, posted ? kCloseGraceSeconds : 0);
    }
    return posted;
}

void MidiPrograms::CloseMidiMonitors()
{
    if (!FindWindowTitled || !PostClose)
        return;
    forgetEnded();
    long window = FindWindowTitled(kTimeCodeMonitorTitle);
    if (window == 0)
        window = FindWindowTitled(kMidiMonitorTitle);
    if (window != 0)
        closeWindow(window);
}

void MidiPrograms::endHelpers(const char* program)
{
    // Windows go first: closeWindow marks their owners as ending, so the last loop meets only
    // helpers without one. In the other order every helper of ours would lose its grace time.
    forgetEnded();
    // Windows are closed whoever started them: a helper left by an earlier
    // console is closed as the helpers always were.
    if (WindowsTitled && PostClose)
        for (const long window : WindowsTitled(TitleOf(program)))
            closeWindow(window);
    // Ours that show no window yet are still starting: no close can reach them.
    for (Started& s : started_)
        if (s.program == program && !s.ending) {
            s.ending = true;
            launcher_.endChild(s.id, 0);
        }
}

void MidiPrograms::CloseUnusedMidiMonitors()
{
    // A type without a helper gives null here, which differs from both programs, so both kinds are
    // ended.
    const char* used = MidiHelperOf(mem_.SyncType);
    for (const char* program : {kTimeCodeProgram, kMidiProgram})
        if (program != used)
            endHelpers(program);
}

void MidiPrograms::CloseAllMidiMonitors()
{
    for (const char* program : {kTimeCodeProgram, kMidiProgram})
        endHelpers(program);
}

} // namespace stagora
