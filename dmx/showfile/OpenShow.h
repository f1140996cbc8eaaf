#pragma once
// Putting a show file into the show memory around the reader: the full open
// (open dialog, recent files, the FIL command), the short open (a show named
// on the command line, the calendar's day file) and the last step of the
// restore at start-up.

#include "dmx/showfile/ShowFilePorts.h"
#include "dmx/showfile/ShowGate.h"
#include "dmx/showfile/ShowReader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace stagora {

struct ShowMemory;

// The path, blanks removed at both ends, ends in ".asc" in any case.
bool HasShowExtension(const std::string& path);

// The services are held by reference and must outlive the opener.
class ShowOpener {
public:
    ShowOpener(ShowMemory& mem, const ShowFileServices& services);

    // Full open: the file becomes the current show, every show table is
    // cleared (cue and group counts included), the file is read and every
    // window that shows show data is refreshed. A running crossfade is
    // stopped first. The caller has checked that the file exists. A file
    // that is no show (no text, or text without a line of a show) is
    // refused with a box before anything is cleared (so by each open below too).
    // Each open that replaces the show passes the gate first, as road: turned
    // back there, it gives Declined and nothing changes.
    ShowReadResult OpenShow(const std::string& path, ShowRoad road);
    // The same for a road that took its passage at its first dialog.
    ShowReadResult OpenShow(const std::string& path, ShowRoad road, ShowGate::Passage taken);
    // Short open: clears almost the same tables (not the fixture groups, the
    // copy flags or the cue macro parameters), reads the file and rebuilds
    // the fixture list and the group faders (down with their cleared percents).
    // Its roads (the first start, the calendar) find nobody to ask. The
    // caller says what the gate kept (SayGateNote) once its refresh is through.
    ShowReadResult LoadShowFile(const std::string& path);
    // The same, with the autosave left as it is and no gate: the start, which
    // passes it in its own way, decides.
    ShowReadResult LoadShowFileLeavingAutosave(const std::string& path);
    // Every show table cleared as the full open clears them, no file read:
    // the start that takes the autosave back over a show it loaded.
    void ClearShow();
    // An import from another console: as the short open, with the cue
    // effect parameters cleared too and the plan's picture kept; no cue is
    // on stage afterwards. The operator chose it, at a dialog that took the
    // passage taken (empty: Declined). The caller says what the gate kept
    // (SayGateNote) once its own refresh is through.
    ShowReadResult ImportShowFile(const std::string& path, ShowGate::Passage taken);
    // What the gate kept on the last road, in the status bar; nothing when none.
    void SayGateNote();
    // A file that is no show gets one box, and the show stays: true then.
    bool RefusedAsNoShow(const std::string& path);
    ShowGate& gate() { return gate_; }
    // The cue command FIL: the path is CommandLine from its tenth character
    // on; an existing ".asc" file (any case) is opened, and with automatic
    // start the first cue is crossfaded. A missing ".asc" file or a folder
    // is said in the status bar; anything else does nothing.
    void RunFileCommand();
    // The autosaved levels back onto the stage: group layer from the merged
    // group row, Preset A from the crossfade start row, Preset B from cue 1.
    void RestorePresetsFromShow();
    // Every road that replaces the show passes here (the opens in this
    // class, Files > New at its end): an open 2D plan drops what it drew.
    void PlanToRedraw();

    // Writes the autosave from the show in memory; each open ends with it,
    // so a crash after an open restores the opened show. Unset: none.
    std::function<bool()> AutosaveShow;
    // The same where the show in memory is what its file holds (an open, a
    // Save): that state of the file (the hash of its bytes as read or
    // written) becomes the autosave's base. Unset: as AutosaveShow.
    std::function<bool(std::optional<std::uint64_t> fileBytes)> AutosaveSavedShow;
    void AutosaveAsSaved(std::optional<std::uint64_t> fileBytes);
    // The hash of the bytes of the file the last open read, taken before it
    // read them: a file written again meanwhile counts as written since.
    std::optional<std::uint64_t> LastReadBytes() const { return lastReadBytes_; }
    // The show in memory is about to be replaced: what names its cues
    // elsewhere lets go of them. Unset: nothing.
    std::function<void()> ShowReplaced;

private:
    void beginOpen(const std::string& path);
    ShowReadResult loadShowFile(const std::string& path);
    void refreshAfterLoad();
    void tookShowAsRead(ShowReadResult result);
    void autosave();
    void clearShowTables(bool fullOpen);
    void clearPlan();

    ShowMemory& mem_;
    const ShowFileServices& services_;
    ShowGate gate_;
    std::optional<std::uint64_t> lastReadBytes_;
};

} // namespace stagora
