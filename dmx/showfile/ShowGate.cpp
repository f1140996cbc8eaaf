#include "dmx/showfile/ShowGate.h"

#include "dmx/engine/AtomicFile.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/AutosaveBase.h"
#include "dmx/showfile/JournalSeal.h"
#include "dmx/showfile/OpenShow.h"
#include "dmx/showfile/Session.h"
#include "dmx/showfile/ShowFileClear.h"
#include "dmx/showfile/ShowFileFormat.h"
#include "dmx/showfile/ShowReader.h"
#include "dmx/showfile/ShowWriter.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace stagora {

namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

// The writer with no clock: its banner carries no time.
ShowFileServices PlainServices(const ShowFileEdition& edition)
{
    ShowFileServices plain;
    plain.edition = edition;
    return plain;
}

} // namespace

std::string WholeShowPath(const std::string& path)
{
    if (path.empty() || path == "Untitled")
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    const std::filesystem::path whole = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal().string() : whole.string();
}

ShowGate::Passage::~Passage()
{
    if (!gate_)
        return;
    gate_->roadHeld_ = false;
    gate_->autosaveUnwritten_ = false;
    gate_->stakeInMemory_ = false;
}

void ShowGate::AsideFree::operator()(ShowMemory* aside) const
{
    delete aside;
    if (!gate)
        return;
    gate->asideFreed_ = true;
    if (gate->judging_ == 0)
        gate->giveBackPages();
}

void ShowGate::giveBackPages() const
{
    if (!asideFreed_)
        return;
    asideFreed_ = false;
#if defined(__GLIBC__)
    // The allocator keeps the pages of a freed block this large for the
    // next one: given back, they leave the console's memory where it was.
    malloc_trim(0);
#endif
}

ShowGate::Judging::Judging(const ShowGate& gate) : gate_(gate) { ++gate_.judging_; }

ShowGate::Judging::~Judging()
{
    if (--gate_.judging_ == 0)
        gate_.giveBackPages();
}

ShowGate::ShowGate(ShowMemory& mem, const ShowFileServices& services) : mem_(mem), services_(services) {}

std::string ShowGate::stakeText() const
{
    if (autosaveUnwritten_)
        return ShowWriter(mem_, services_).ShowFileText();
    std::string text;
    ReadWholeFile(AutosavePath(mem_), text);
    // A kept copy is read whole when opened: a store cut short stays out of it.
    text.resize(WholeJournalPart(text).size());
    return text;
}

bool ShowGate::AutosaveHoldsUnsavedWork() const
{
    const Judging judging(*this);
    const std::string stake = stakeText();
    return !stake.empty() &&
           holdsUnsavedWork(stake, autosaveUnwritten_ ? std::string() : AutosavePath(mem_), stakeInMemory_);
}

bool ShowGate::HoldsUnsavedWork(const std::string& path) const
{
    const Judging judging(*this);
    std::string text;
    return FileExists(path) && ReadWholeFile(path, text) && holdsUnsavedWork(text, path);
}

std::uint64_t ShowGate::WorkHashOfText(const std::string& text) const { return StableHash(workText(*readAside(text))); }

std::uint64_t ShowGate::WorkHashOfShowInMemory() const
{
    const ShowFileServices plain = PlainServices(services_.edition);
    // Known by the show as work but for its icons, as they stand: the
    // header's stamp and settings change nothing a read aside measures.
    const std::uint64_t key = StableHash(ShowWriter(mem_, plain).WorkText());
    if (!memoryWork_ || memoryWork_->key != key)
        memoryWork_ = MemoryWork{key, WorkHashOfText(ShowWriter(mem_, plain).ShowFileText())};
    return memoryWork_->work;
}

void ShowGate::ShowReadIntoMemory()
{
    // Reading its text again would give this memory back: its own work is
    // the work of that text.
    const ShowFileServices plain = PlainServices(services_.edition);
    memoryWork_ = MemoryWork{StableHash(ShowWriter(mem_, plain).WorkText()), StableHash(workText(mem_))};
}

std::string ShowGate::workText(const ShowMemory& m) const
{
    // Two shows compare equal when they hold the same work: what the writer
    // stamps by itself, the console's own settings in the header and the
    // icons the console's views fill in are no work of the show.
    const ShowFileServices plain = PlainServices(services_.edition);
    const ShowWriter writer(m, plain);
    if (!OperatorsIcons)
        return writer.WorkText();
    const std::vector<std::int16_t> icons = OperatorsIcons(m);
    return writer.WorkText(&icons);
}

std::uint64_t ShowGate::stakeWorkHash() const
{
    return stakeInMemory_ ? WorkHashOfShowInMemory() : WorkHashOfText(stakeText());
}

bool ShowGate::ShowFileSavedSince() const
{
    const std::string& show = mem_.ShowFileName;
    if (!FileExists(show) || IsConsoleOwnFile(show))
        return false;
    const AutosaveBase base = AutosaveBaseOfFile(AutosavePath(mem_));
    if (!base.file || WholeShowPath(base.show) != WholeShowPath(show))
        return false;
    const std::optional<std::uint64_t> now = FileBytesHash(show);
    return now && *now != *base.file;
}

bool ShowGate::SaveOverAllowed()
{
    if (!ShowFileSavedSince())
        return true;
    const std::string& show = mem_.ShowFileName;
    const std::string since = " was saved by another console or program since this console opened or saved it";
    if (services_.prompts &&
        services_.prompts->messageBox(show + since + ".\r\rYes: save this show over it.\rNo: leave " + show +
                                          " as it is; nothing is saved (Save As saves this show under another name).",
                                      services_.edition.BrandTitle, MsgButtons::YesNo,
                                      MsgIcon::Warning) == MsgResult::Yes)
        return true;
    say(show + " is not saved: it" + since + ".", false);
    return false;
}

ShowGate::Aside ShowGate::readAside(const std::string& text) const
{
    // From the same start as the restore, so the show in memory and the
    // stage stay as they are.
    Aside aside(new ShowMemory(), AsideFree{this});
    aside->ChannelCount = mem_.ChannelCount;
    aside->AppFolder = mem_.AppFolder;
    SetIdentityPatches(*aside, false);
    ShowFileServices quiet;
    quiet.edition = services_.edition;
    ShowReader(*aside, quiet).ReadShowText(text, ShowReadMode::RestoreAutosave);
    if (DeriveFromShow)
        DeriveFromShow(*aside);
    return aside;
}

bool ShowGate::holdsUnsavedWork(const std::string& text, const std::string& where, bool ofMemory) const
{
    Aside aside;
    std::string own;
    if (ofMemory) {
        // The name a read of its text takes: the file it names, where there is one.
        own = TrimBlanks(mem_.ShowFileName);
        if (!FileExists(own))
            own.clear();
    } else {
        aside = readAside(text);
        own = aside->ShowFileName;
    }
    const AutosaveBase base = AutosaveBaseOfText(text);
    // A base of the show file it names: its own work is what differs from
    // it, whatever that file holds now. A file gone since, or a copy of the
    // console's own, is measured as it is.
    const bool fromBase =
        base.work && FileExists(own) && !IsConsoleOwnFile(own) && WholeShowPath(base.show) == WholeShowPath(own);
    // Measured against the show file, the text's show is read aside anyway.
    if (!fromBase && !aside)
        aside = readAside(text);
    const std::uint64_t work = aside ? StableHash(workText(*aside)) : WorkHashOfShowInMemory();
    if (fromBase)
        return work != *base.work;
    // The show file over it, as an open reads it: a show without a file of
    // its own (or naming the very file) is measured against an empty show
    // with every channel on its own dimmer.
    ShowFileServices quiet;
    quiet.edition = services_.edition;
    ShowOpener(*aside, quiet).ClearShow();
    if (FileExists(own) && !SameFile(own, where))
        ShowReader(*aside, quiet).ReadShowFile(own);
    else
        SetIdentityPatches(*aside, true); // the empty show a first start gives
    if (DeriveFromShow)
        DeriveFromShow(*aside);
    if (StableHash(workText(*aside)) == work)
        return false;
    // A second console starts from the first one's autosave: while its own
    // holds just that, none of it is this console's work, and no road asks
    // to save it into the first console's show behind its back.
    const std::filesystem::path folder = std::filesystem::path(where.empty() ? AutosavePath(mem_) : where).parent_path();
    const bool autosave = where.empty() || ToUpperAscii(std::filesystem::path(where).filename().string()) ==
                                               ToUpperAscii(kAutosaveFileName);
    std::error_code error;
    if (!autosave || std::filesystem::equivalent(folder, std::filesystem::path(mem_.AppFolder), error))
        return true;
    const std::string seed = FindInFolder(folder.string() + "/", Session::kSeededAutosaveFileName);
    return !FileExists(seed) || workHashOfFile(seed) != work;
}

std::optional<std::uint64_t> ShowGate::workHashOfFile(const std::string& path) const
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return std::nullopt;
    return WorkHashOfText(text);
}

std::string ShowGate::KeptCopyPathFor(const std::string& spare) const
{
    const Judging judging(*this);
    return keptCopyPathForWork(stakeWorkHash(), spare);
}

std::string ShowGate::KeptCopyPathForFile(const std::string& file, const std::string& spare) const
{
    const Judging judging(*this);
    return keptCopyPathForWork(workHashOfFile(file), spare);
}

std::string ShowGate::keptCopyPathForWork(std::optional<std::uint64_t> work, const std::string& spare) const
{
    std::vector<std::string> names;
    for (int n = 1; n <= kKeptCopyNames; ++n) {
        const std::string path = SessionFilePath(mem_, KeptCopyName(n));
        if (!SameFile(path, spare) && !SameFile(path, mem_.ShowFileName))
            names.push_back(path);
    }
    // The same work kept before is kept there again: one copy per work, the
    // banner's time and the settings aside.
    for (const std::string& path : names) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error)
            continue;
        const std::int64_t time = std::filesystem::last_write_time(path, error).time_since_epoch().count();
        if (error)
            continue;
        CopyWork& known = copyWork_[path];
        if (known.size != size || known.time != time || !known.work)
            known = {size, time, workHashOfFile(path)};
        if (work && known.work == work)
            return path;
    }
    for (const std::string& path : names)
        if (!FileExists(path) || !HoldsUnsavedWork(path))
            return path;
    return {};
}

bool ShowGate::KeepAutosaveAs(const std::string& path) const
{
    if (path.empty())
        return false;
    const std::string text = stakeText();
    return !text.empty() && WriteFileAtomically(path, text);
}

bool ShowGate::CanKeepAs(const std::string& path) const
{
    return CouldBeWritten(path, stakeText());
}

bool CouldBeWritten(const std::string& path, const std::string& text)
{
    // A folder or anything else but a file in its place takes no copy.
    std::error_code error;
    if (path.empty() || text.empty() || (std::filesystem::exists(path, error) && !FileExists(path)))
        return false;
    // Written beside it whole and left uncommitted: the room is there, and
    // nothing on the disk changes.
    AtomicFile trial(path);
    return trial.write(text);
}

std::string ShowGate::WhyNotKept(const std::string& kept) const
{
    if (!kept.empty())
        return kept + " could not be written, the disk may be full";
    const std::filesystem::path folder = std::filesystem::path(SessionFilePath(mem_, KeptCopyName(1))).parent_path();
    return "the " + std::to_string(kKeptCopyNames) + " names for kept copies, " + KeptCopyName(1) + " to " +
           KeptCopyName(kKeptCopyNames) + " in " + folder.string() + ", all hold other work";
}

ConsoleFile ShowGate::ConsoleOwnFile(const std::string& path) const { return ConsoleFileOf(mem_, path); }

void ShowGate::say(const std::string& text, bool box)
{
    std::fprintf(stderr, "stagora: %s\n", text.c_str());
    if (services_.status)
        services_.status->setText(1, text);
    if (box && services_.prompts)
        services_.prompts->messageBox(text, services_.edition.BrandTitle, MsgButtons::Ok, MsgIcon::Warning);
}

ShowGate::Passage ShowGate::TakeRoad(ShowRoad road, const std::string& replacing)
{
    if (!roadHeld_) {
        roadHeld_ = true;
        return Passage(this);
    }
    // Another road's question stands (or its save): whatever answer it gets
    // acts on the show it asked about, so this one waits its turn.
    say((replacing.empty() ? std::string("No new show is started") : replacing + " is not opened") +
            ": another road is replacing the show and its question stands. Try again once it is answered.",
        road == ShowRoad::AtWindow);
    return {};
}

ShowGate::Passage ShowGate::Pass(ShowRoad road, const std::string& replacing)
{
    return Pass(road, replacing, TakeRoad(road, replacing));
}

ShowGate::Passage ShowGate::Pass(ShowRoad road, const std::string& replacing, Passage passage,
                                 const std::string& shown)
{
    if (!passage)
        return passage;
    const Judging judging(*this);
    // What was set since the journal's last section counts too; when the
    // autosave cannot be written, the show in memory is the work at stake.
    // Either way the stake is the show in memory as the writer writes it.
    autosaveUnwritten_ = WriteAutosave && !WriteAutosave();
    stakeInMemory_ = bool(WriteAutosave);
    if (!AutosaveHoldsUnsavedWork())
        return passage;
    const std::string& show = mem_.ShowFileName;
    const std::string named =
        "the show in memory (" + (show.empty() || show == "Untitled" ? std::string("Untitled") : show) + ")";
    const std::string namedFirst = "T" + named.substr(1);
    const std::string& opening = shown.empty() ? replacing : shown;
    const std::string notOpened = opening.empty() ? "no new show is started" : opening + " is not opened";
    const std::string kept = KeptCopyPathFor(replacing);
    // Every Drop keeps a copy, so a wrong answer costs nothing; work that
    // can be neither saved nor kept stays in memory.
    const auto notKept = [&](bool box) {
        say(namedFirst + " holds work no show file has, which could not be kept (" + WhyNotKept(kept) + "): " +
                notOpened + ".",
            box);
    };
    const auto keep = [&] {
        if (!KeepAutosaveAs(kept)) {
            notKept(true);
            return false;
        }
        note_ = "The work on " + named + " that no show file held is kept as " + kept;
        std::fprintf(stderr, "stagora: %s\n", note_.c_str());
        if (services_.status)
            services_.status->setText(NotePanel(mem_.SyncType), note_);
        return true;
    };
    if (road == ShowRoad::Unattended || !services_.prompts)
        return keep() ? std::move(passage) : Passage();
    // Known before asking: a No the box offers must be one that can be kept.
    const bool keepable = CanKeepAs(kept);
    // A kept copy is no file of the show's own: Save asks for one.
    const bool ownFile = FileExists(show) && !IsConsoleOwnFile(show);
    const std::string start = opening.empty() ? std::string("start the new show") : "open " + opening;
    const std::string text =
        namedFirst + " holds work that no show file has.\r\r" +
        (ownFile ? "Yes: save it in " + show + " first.\r" : std::string("Yes: save it in a file first.\r")) +
        (keepable ? "No: drop it and " + start + "; a copy of it is kept as " + kept + ".\r"
                  : "No: " + notOpened + ", for it could not be kept (" + WhyNotKept(kept) + ").\r") +
        "Cancel: go on with it; nothing changes.";
    switch (services_.prompts->messageBox(text, services_.edition.BrandTitle, MsgButtons::YesNoCancel,
                                          MsgIcon::Warning)) {
    case MsgResult::Yes: return SaveShow && SaveShow(replacing) ? std::move(passage) : Passage();
    case MsgResult::No:
        if (!keepable) {
            // The box said it already: said once more where it is logged, not in a second box.
            notKept(false);
            return {};
        }
        return keep() ? std::move(passage) : Passage();
    default: return {};
    }
}

std::string ShowGate::TakeNote()
{
    std::string note;
    note.swap(note_);
    return note;
}

} // namespace stagora
