#pragma once
// The one gate that every road replacing the show in memory passes: a start
// naming a show or opening the day's file, Files > Open, a recent entry,
// Import, New, the FIL command, CAL and the day file after midnight.
// Work no show file holds is what the autosave holds beyond the state of
// its show file it started from (its last open or Save), so a file saved
// since by another console or program is nobody's unsaved work; where that
// state is not recorded, beyond the show file as it is now (for a show
// without a file: beyond an empty show). When the autosave could not be
// written, the show in memory is the work at stake.
// Where an operator chose the road, the gate asks whether to save it, drop
// it (a copy is kept) or stay; where nobody can answer, the work is kept in
// a copy that never replaces a copy still holding other work, and the
// console says where. Work that can be neither saved nor kept is never
// replaced. One road replaces the show at a time.

#include "dmx/showfile/ConsoleFiles.h"
#include "dmx/showfile/ShowFilePorts.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;

// A show's file by its whole path (absolute, links and dots resolved), so the
// same show named from two folders is one show; "Untitled" and "" stay.
std::string WholeShowPath(const std::string& path);

// text would be written whole at path now (room on the disk, no folder in
// its place); nothing is written.
bool CouldBeWritten(const std::string& path, const std::string& text);

enum class ShowRoad {
    AtWindow,   // the operator chose it (a menu, a dialog): asked
    Unattended, // a command line from an inbox or macro, the calendar: kept and said
};

class ShowGate {
public:
    // A road between its question and its open. While one is held no other
    // road replaces the show, so an answer acts on the show it asked about.
    class Passage {
    public:
        Passage() = default;
        Passage(Passage&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
        Passage& operator=(Passage&&) = delete;
        ~Passage();
        explicit operator bool() const { return gate_ != nullptr; }

    private:
        friend class ShowGate;
        explicit Passage(ShowGate* gate) : gate_(gate) {}
        ShowGate* gate_ = nullptr;
    };

    // Both are held by reference and must outlive the gate.
    ShowGate(ShowMemory& mem, const ShowFileServices& services);

    // The one-road rule: a held passage, or an empty one, said, while another
    // road stands between its question and its open. Pass takes it first;
    // the start, which asks in its own way, takes it itself.
    Passage TakeRoad(ShowRoad road, const std::string& replacing);

    // A held passage when the road may replace the show in memory with
    // replacing (empty for New); keep it until the show is replaced. Empty:
    // everything stays as it was.
    Passage Pass(ShowRoad road, const std::string& replacing);
    // The same for a road that took its passage before its first question
    // or dialog (Files > New, Open, Import), so that no other road replaces
    // the show while they stand. An empty held passage passes nothing.
    // shown: the words for what is opened in the question, when not replacing.
    Passage Pass(ShowRoad road, const std::string& replacing, Passage held, const std::string& shown = {});

    // The work at stake differs from the state of its show file it started
    // from (see holdsUnsavedWork).
    bool AutosaveHoldsUnsavedWork() const;
    // The same for any file the autosave writer wrote (a kept copy, a
    // second console's autosave).
    bool HoldsUnsavedWork(const std::string& path) const;
    // The hash of the work an autosave's text holds, as the judgement
    // measures it.
    std::uint64_t WorkHashOfText(const std::string& text) const;
    // The same for the show in memory, as an autosave written from it holds
    // it: the base an open or a Save records. Measured on the console's own
    // memory where it stands as a read left it; read aside otherwise, once
    // for each state of the show.
    std::uint64_t WorkHashOfShowInMemory() const;
    // The show in memory is as a read of a whole show file and what an open
    // builds from it left it: as reading its text again would leave it.
    void ShowReadIntoMemory();
    // The show file in memory was written (by another console or program)
    // since this console's autosave last took it as its base.
    bool ShowFileSavedSince() const;
    // Save over the show file in memory: asked first when it was saved by
    // someone else since; false (said) when it is to stay as it is.
    bool SaveOverAllowed();
    // Where the work at stake would be kept now: a kept copy already holding
    // the same work, else the first name free or holding nothing unsaved,
    // never spare (the show about to open) nor the show in memory. Empty:
    // every name holds other work.
    std::string KeptCopyPathFor(const std::string& spare) const;
    // The same for the work a file the autosave writer wrote holds (another
    // console's autosave), to be kept among this console's copies.
    std::string KeptCopyPathForFile(const std::string& file, const std::string& spare) const;
    // The work at stake copied there; false when it could not be written.
    bool KeepAutosaveAs(const std::string& path) const;
    // The work at stake would fit at path now (a name KeptCopyPathFor gave):
    // known before a box offers to keep it there.
    bool CanKeepAs(const std::string& path) const;
    // Why the work could not be kept at kept (as KeptCopyPathFor gave it).
    std::string WhyNotKept(const std::string& kept) const;
    // A file a console on the program folder writes by itself (ConsoleFiles.h): no show is saved there.
    bool IsConsoleOwnFile(const std::string& path) const { return ConsoleOwnFile(path) != ConsoleFile::None; }
    ConsoleFile ConsoleOwnFile(const std::string& path) const;

    // What an unattended road or a Drop kept, for the status bar once the new
    // show stands there; empty when nothing was kept. Taken once.
    std::string TakeNote();

    // Writes the autosave from the show in memory (the journal's rewrite).
    std::function<bool()> WriteAutosave;
    // What an open builds from the show it read (the fixtures and their plan
    // icons), on a show memory of its own: a show read aside compares as opened.
    std::function<void(ShowMemory&)> DeriveFromShow;
    // Each channel's plan icon as the operator chose it (by channel): icons
    // the console's views fill in by themselves count as none. Unset: as
    // they stand.
    std::function<std::vector<std::int16_t>(const ShowMemory&)> OperatorsIcons;
    // Files > Save, before the show opening (empty for New) replaces it; a
    // show without a file of its own is saved as, never over opening. True
    // when written.
    std::function<bool(const std::string& opening)> SaveShow;

private:
    // The bytes a kept copy gets: the autosave's, or the show in memory as
    // the writer writes it when the autosave could not be written.
    std::string stakeText() const;
    // A show memory of the gate's own. Its pages go back to the system once
    // the judgement that read it is through: the console's memory stays
    // where it was.
    struct AsideFree {
        const ShowGate* gate = nullptr;
        void operator()(ShowMemory* aside) const;
    };
    using Aside = std::unique_ptr<ShowMemory, AsideFree>;
    // Held over a judgement that may read many shows aside (every kept
    // copy): their pages are given back once, at its end.
    class Judging {
    public:
        explicit Judging(const ShowGate& gate);
        ~Judging();
        Judging(const Judging&) = delete;
        Judging& operator=(const Judging&) = delete;

    private:
        const ShowGate& gate_;
    };
    void giveBackPages() const;
    mutable int judging_ = 0;
    mutable bool asideFreed_ = false;
    // The show text read into a memory of its own, as an open builds it.
    Aside readAside(const std::string& text) const;
    // The operator's work a show memory holds, as the writer writes it.
    std::string workText(const ShowMemory& m) const;
    // The work at stake (the show in memory, or the autosave's text).
    std::uint64_t stakeWorkHash() const;
    // The one judgement every road passes. The work of an autosave's text
    // (read from where, or the stake in memory when empty) is what differs
    // from the state it started from, the base it records: a show file
    // saved since by someone else is nobody's unsaved work. Without a base
    // (an autosave written before bases were, a show without a file of its
    // own, an autosave seeded from another console's), it is what differs
    // from its show file as it is now, and for a second console's autosave
    // beside the one it started from, what differs from that too.
    // ofMemory: the text is the show in memory as the writer writes it.
    bool holdsUnsavedWork(const std::string& text, const std::string& where, bool ofMemory = false) const;
    std::optional<std::uint64_t> workHashOfFile(const std::string& path) const;
    std::string keptCopyPathForWork(std::optional<std::uint64_t> work, const std::string& spare) const;
    // Said on stderr and in the status bar, and in a box when box.
    void say(const std::string& text, bool box);

    ShowMemory& mem_;
    const ShowFileServices& services_;
    std::string note_;
    bool roadHeld_ = false;
    bool autosaveUnwritten_ = false;
    // The autosave was written from the show in memory by this road.
    bool stakeInMemory_ = false;
    // The work of the show in memory, by the hash of the show as the writer
    // writes it as work with its icons as they stand, so that a show that
    // has not changed is not read aside again.
    struct MemoryWork {
        std::uint64_t key = 0;
        std::uint64_t work = 0;
    };
    mutable std::optional<MemoryWork> memoryWork_;
    // The work of each kept copy by its size and time, so that a pass does
    // not read again every copy it has read before.
    struct CopyWork {
        std::uintmax_t size = 0;
        std::int64_t time = 0;
        std::optional<std::uint64_t> work;
    };
    mutable std::map<std::string, CopyWork> copyWork_;
};

} // namespace stagora
