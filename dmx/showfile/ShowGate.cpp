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

namespace stagora {

namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

// The operator's work as the writer writes it, under one name for all: two
// shows compare equal when they hold the same work. What the writer stamps
// by itself (the banner's time, the countdown date) and the console's own
// settings the header carries are no work of the show.
std::string WrittenWork(ShowMemory& m, const ShowFileEdition& edition)
{
    ShowFileServices plain;
    plain.edition = edition;
    m.ShowFileName = "Untitled";
    m.CountDownDate = {};
    m.SyncType = 0;
    m.MidiChannel = 0;
    m.FullDuplexActive = 0;
    m.FullDuplexMode = 0;
    return ShowWriter(m, plain).ShowFileText();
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
    const std::string stake = stakeText();
    return !stake.empty() && holdsUnsavedWork(stake, autosaveUnwritten_ ? std::string() : AutosavePath(mem_));
}

bool ShowGate::HoldsUnsavedWork(const std::string& path) const
{
    std::string text;
    return FileExists(path) && ReadWholeFile(path, text) && holdsUnsavedWork(text, path);
}

std::uint64_t ShowGate::WorkHashOfText(const std::string& text) const { return StableHash(workOfText(text)); }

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

std::unique_ptr<ShowMemory> ShowGate::readAside(const std::string& text) const
{
    // From the same start as the restore, so the show in memory and the
    // stage stay as they are.
    auto aside = std::make_unique<ShowMemory>();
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

bool ShowGate::holdsUnsavedWork(const std::string& text, const std::string& where) const
{
    const auto aside = readAside(text);
    const std::string own = aside->ShowFileName;
    const std::string work = WrittenWork(*aside, services_.edition);
    const AutosaveBase base = AutosaveBaseOfText(text);
    // A base of the show file it names: its own work is what differs from
    // it, whatever that file holds now. A file gone since, or a copy of the
    // console's own, is measured as it is.
    if (base.work && FileExists(own) && !IsConsoleOwnFile(own) && WholeShowPath(base.show) == WholeShowPath(own))
        return StableHash(work) != *base.work;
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
    if (WrittenWork(*aside, services_.edition) == work)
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
    return !FileExists(seed) || workOfFile(seed) != work;
}

std::string ShowGate::workOfText(const std::string& text) const
{
    return WrittenWork(*readAside(text), services_.edition);
}

std::string ShowGate::workOfFile(const std::string& path) const
{
    std::string text;
    return ReadWholeFile(path, text) ? workOfText(text) : std::string();
}

std::string ShowGate::KeptCopyPathFor(const std::string& spare) const
{
    return keptCopyPathForWork(workOfText(stakeText()), spare);
}

std::string ShowGate::KeptCopyPathForFile(const std::string& file, const std::string& spare) const
{
    return keptCopyPathForWork(workOfFile(file), spare);
}

std::string ShowGate::keptCopyPathForWork(const std::string& work, const std::string& spare) const
{
    std::vector<std::string> names;
    for (int n = 1; n <= kKeptCopyNames; ++n) {
        const std::string path = SessionFilePath(mem_, KeptCopyName(n));
        if (!SameFile(path, spare) && !SameFile(path, mem_.ShowFileName))
            names.push_back(path);
    }
    // The same work kept before is kept there again: one copy per work, the
    // banner's time and the settings aside.
    const std::size_t workHash = std::hash<std::string>{}(work);
    for (const std::string& path : names) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error)
            continue;
        const std::int64_t time = std::filesystem::last_write_time(path, error).time_since_epoch().count();
        if (error)
            continue;
        CopyWork& known = copyWork_[path];
        std::string there;
        if (known.size != size || known.time != time || known.work == 0) {
            there = workOfFile(path);
            known = {size, time, std::hash<std::string>{}(there)};
        }
        if (known.work != workHash)
            continue;
        if (there.empty())
            there = workOfFile(path);
        if (there == work)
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

ShowGate::Passage ShowGate::Pass(ShowRoad road, const std::string& replacing, Passage passage)
{
    if (!passage)
        return passage;
    // What was set since the journal's last section counts too; when the
    // autosave cannot be written, the show in memory is the work at stake.
    autosaveUnwritten_ = WriteAutosave && !WriteAutosave();
    if (!AutosaveHoldsUnsavedWork())
        return passage;
    const std::string& show = mem_.ShowFileName;
    const std::string named =
        "the show in memory (" + (show.empty() || show == "Untitled" ? std::string("Untitled") : show) + ")";
    const std::string namedFirst = "T" + named.substr(1);
    const std::string notOpened = replacing.empty() ? "no new show is started" : replacing + " is not opened";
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
    const std::string start = replacing.empty() ? std::string("start the new show") : "open " + replacing;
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
