#pragma once
// The autosaved show "stagora.asc": a whole show written at every settings
// write, then one section appended for each stored group, recorded or
// renumbered cue and saved channel, sealed and on the disk before the store
// returns (JournalSeal.h). A section can set a cue but never take
// one away, so whenever the cues the journal would restore (their numbers,
// in order) no longer match the cue store (a cue deleted, moved to another
// number), the journal starts again from the whole show. A section cut
// short (a full disk) is taken off the file again, the operator is told
// once, and the next store, or the console's pulse while the disk stays
// full, writes the whole show again.
// Every edit of a cue's own values (the cue editor's cells, the chaser
// panel's links and fade times) journals the cues it changed as a store does.
// Everything else the show file holds (the chaser panel's values, the
// patches, channel descriptions, the header's settings ...) is changed in many places: the journal watches
// the show itself, and writes it whole when it differs from what the file
// holds (cue levels a writer did not journal too).

#include "dmx/showfile/AutosaveBase.h"
#include "dmx/showfile/ShowFilePorts.h"
#include "dmx/showfile/ShowWriter.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stagora {

struct ShowMemory;

class AutosaveJournal {
public:
    AutosaveJournal(ShowMemory& mem, const ShowFileServices& services);

    // The whole show, through a temporary file renamed over the old one.
    bool WriteAutosave();
    // Appends the section of kind "group", "cue" (or "Cue") or "chan" for
    // that number; any other kind appends nothing. Rewrites the whole show
    // instead when there is none yet to append to (no autosave written or
    // restored in this run, or its file gone) and when the cue store no
    // longer matches the journal.
    bool AppendShowSection(int number, const std::string& kind);
    // Called after cues are deleted or moved: rewrites the whole show when
    // the journal would restore other cues than the store holds.
    bool JournalCueStoreChange();
    // A run of cue changes (a collective edit of many cues): the sections
    // and store changes asked for until its end are written then, at once,
    // as one whole show. Runs may nest; the outermost end writes.
    void BeginRun();
    bool EndRun();
    // After a show is opened: the whole show as the new autosave.
    bool AutosaveOpenedShow();
    // After a show is opened or saved, when the show in memory is what its
    // file holds: the whole show as the new autosave, with that state of
    // the file as its base (none for a show without a file of its own).
    // fileBytes: the hash of the file's bytes as they were read or written.
    bool AutosaveSavedShow(std::optional<std::uint64_t> fileBytes);
    // The hash of the work the show in memory holds, as the gate measures an
    // autosave written from it; unset or none: the base records no work.
    std::function<std::optional<std::uint64_t>()> WorkHashOfShow;
    // Reads the journal into the show memory (whole show, then the sections
    // in order). False when there is no journal. A last section cut short
    // (the console stopped in the middle of its write) is left out, and
    // CutSectionNote() says so; the next store writes the whole show.
    bool RestoreAutosave();
    const std::string& CutSectionNote() const { return cutNote_; }
    // Writes the whole show when it differs from what the file holds; called
    // often (the console's pulse), it costs a pass over the show's texts
    // with a checksum of each cue's levels. Nothing is watched before the
    // file was written or read in this run, nor during a run of cue changes.
    // While the last write has failed (a full disk), each call tries the
    // whole show again, so that what was stored reaches the file once there
    // is room, with no change needed.
    bool JournalShowChanges();

    std::string AutosaveFilePath() const;

private:
    // A hash of each piece the writer gives (ShowWriter::VisitPieces), by
    // kind and key.
    using ShowDigest = std::map<std::pair<int, double>, std::size_t>;
    ShowDigest digest() const;
    // The file's digest once the section of that piece is appended; none
    // when the show differs from the file in more than that piece.
    std::optional<ShowDigest> digestAfterSection(ShowPiece piece, double key) const;

    std::vector<double> cueNumbersInStore() const;
    void noteCueSection(double number);
    bool appendSection(int number, const std::string& kind);
    bool told(bool ok);
    bool rewrite();
    bool writeAutosave(const ShowFileServices& services);

    ShowMemory& mem_;
    const ShowFileServices& services_;
    // The cue numbers, in store order, that reading the journal gives.
    std::vector<double> journalCues_;
    bool journalKnown_ = false;
    // The show's digest as the file holds it; none: not watched.
    std::optional<ShowDigest> written_;
    int runDepth_ = 0;
    bool runChanged_ = false;
    bool failureSaid_ = false;
    // The box that says a write failed stands (the pulse writes meanwhile).
    bool failureBoxOpen_ = false;
    // The file lacks what the show holds (its last write failed, or its last
    // section was cut and left out): the pulse writes it whole.
    bool rewriteDue_ = false;
    std::string cutNote_;
    // Carried by every whole write; read back with the autosave.
    AutosaveBase base_;
};

} // namespace stagora
