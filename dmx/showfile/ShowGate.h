#pragma once
// The one gate that every road replacing the show in memory passes: a start
// naming a show or opening the day's file, Files > Open, a recent entry,
// Import, New, the FIL command, CAL and the day file after midnight.
// Work no show file holds is what the autosave holds beyond the show file it
// names itself (for a show without a file: beyond an empty show). Where an
// operator chose the road, the gate asks whether to save it, drop it or stay;
// where nobody can answer, the autosave is kept in a copy that never replaces
// a copy still holding other work, and the console says where.

#include "dmx/showfile/ShowFilePorts.h"

#include <functional>
#include <memory>
#include <string>

namespace stagora {

struct ShowMemory;

// A show's file by its whole path (absolute, links and dots resolved), so the
// same show named from two folders is one show; "Untitled" and "" stay.
std::string WholeShowPath(const std::string& path);

enum class ShowRoad {
    AtWindow,   // the operator chose it (a menu, a dialog): asked
    Unattended, // a command line from an inbox or macro, the calendar: kept and said
};

class ShowGate {
public:
    // Both are held by reference and must outlive the gate.
    ShowGate(ShowMemory& mem, const ShowFileServices& services);

    // True when the road may replace the show in memory with replacing
    // (empty for New); false leaves everything as it was.
    bool Pass(ShowRoad road, const std::string& replacing);

    // The autosave on disk differs from the show file it names.
    bool AutosaveHoldsUnsavedWork() const;
    // The same for any file the autosave writer wrote (a kept copy).
    bool HoldsUnsavedWork(const std::string& path) const;
    // Two files the autosave writer wrote hold the same work, whatever
    // show each names.
    bool SameWork(const std::string& one, const std::string& other) const;
    // Where the autosave would be kept now: the kept copy's name, or a
    // numbered one beside it when every earlier name holds other work, never
    // spare (the show about to open) nor the show in memory. Empty: no room.
    std::string KeptCopyPathFor(const std::string& spare) const;
    // The autosave copied there; false when it could not be written.
    bool KeepAutosaveAs(const std::string& path) const;
    // The autosave or a kept copy of the program folder: no show is saved there.
    bool IsConsoleOwnFile(const std::string& path) const;

    // What an unattended road said it kept, for the status bar once the new
    // show stands there; empty when nothing was kept. Taken once.
    std::string TakeNote();

    // Writes the autosave from the show in memory (the journal's rewrite).
    std::function<bool()> WriteAutosave;
    // What an open builds from the show it read (the fixtures and their plan
    // icons), on a show memory of its own: a show read aside compares as opened.
    std::function<void(ShowMemory&)> DeriveFromShow;
    // Files > Save (Save As for a show without a file): true when written.
    std::function<bool()> SaveShow;

private:
    // The file as the restore reads it, on a show memory of its own; null
    // when it is missing or no text.
    std::unique_ptr<ShowMemory> readAside(const std::string& path) const;

    ShowMemory& mem_;
    const ShowFileServices& services_;
    std::string note_;
};

} // namespace stagora
