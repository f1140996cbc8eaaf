#include "dmx/showfile/ShowGate.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/OpenShow.h"
#include "dmx/showfile/ShowFileClear.h"
#include "dmx/showfile/ShowFileFormat.h"
#include "dmx/showfile/ShowReader.h"
#include "dmx/showfile/ShowWriter.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace stagora {

namespace {

constexpr int kKeptCopyNames = 99;

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

// The whole show as the writer writes it, under one name for all: two shows
// compare equal when they hold the same work.
std::string WrittenWork(ShowMemory& m, const ShowFileEdition& edition)
{
    ShowFileServices plain;
    plain.edition = edition;
    m.ShowFileName = "Untitled";
    return ShowWriter(m, plain).ShowFileText();
}

std::string KeptCopyName(int n)
{
    const std::string kept = kKeptAutosaveFileName;
    return n == 1 ? kept : kept.substr(0, kept.size() - 4) + "-" + std::to_string(n) + ".asc";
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

ShowGate::ShowGate(ShowMemory& mem, const ShowFileServices& services) : mem_(mem), services_(services) {}

bool ShowGate::AutosaveHoldsUnsavedWork() const { return HoldsUnsavedWork(AutosavePath(mem_)); }

bool ShowGate::HoldsUnsavedWork(const std::string& path) const
{
    std::unique_ptr<ShowMemory> aside = readAside(path);
    if (!aside)
        return false;
    ShowFileServices quiet;
    quiet.edition = services_.edition;
    const std::string own = aside->ShowFileName;
    const std::string work = WrittenWork(*aside, services_.edition);
    // The show file over it, as an open reads it: a show without a file of
    // its own (or naming the very file) is measured against an empty show
    // with every channel on its own dimmer.
    ShowOpener(*aside, quiet).ClearShow();
    if (FileExists(own) && !SameFile(own, path))
        ShowReader(*aside, quiet).ReadShowFile(own);
    else
        SetIdentityPatches(*aside, true); // the empty show a first start gives
    if (DeriveFromShow)
        DeriveFromShow(*aside);
    return WrittenWork(*aside, services_.edition) != work;
}

std::unique_ptr<ShowMemory> ShowGate::readAside(const std::string& path) const
{
    if (!FileExists(path))
        return nullptr;
    // Read aside, from the same start as the restore, so the show in memory
    // and the stage stay as they are.
    auto aside = std::make_unique<ShowMemory>();
    aside->ChannelCount = mem_.ChannelCount;
    aside->AppFolder = mem_.AppFolder;
    SetIdentityPatches(*aside, false);
    ShowFileServices quiet;
    quiet.edition = services_.edition;
    if (ShowReader(*aside, quiet).ReadShowFile(path, ShowReadMode::RestoreAutosave) == ShowReadResult::NotText)
        return nullptr;
    if (DeriveFromShow)
        DeriveFromShow(*aside);
    return aside;
}

bool ShowGate::SameWork(const std::string& one, const std::string& other) const
{
    const std::unique_ptr<ShowMemory> a = readAside(one), b = readAside(other);
    if (!a || !b)
        return false;
    // The count-down date a start sets by itself is no one's work.
    a->CountDownDate = b->CountDownDate = CivilDateTime{};
    return WrittenWork(*a, services_.edition) == WrittenWork(*b, services_.edition);
}

std::string ShowGate::KeptCopyPathFor(const std::string& spare) const
{
    std::string autosave;
    ReadWholeFile(AutosavePath(mem_), autosave);
    for (int n = 1; n <= kKeptCopyNames; ++n) {
        const std::string path = SessionFilePath(mem_, KeptCopyName(n));
        if (SameFile(path, spare) || SameFile(path, mem_.ShowFileName))
            continue;
        std::string there;
        if (!FileExists(path) || (ReadWholeFile(path, there) && there == autosave) || !HoldsUnsavedWork(path))
            return path;
    }
    return {};
}

bool ShowGate::KeepAutosaveAs(const std::string& path) const
{
    std::string autosave;
    return !path.empty() && ReadWholeFile(AutosavePath(mem_), autosave) && WriteFileAtomically(path, autosave);
}

bool ShowGate::IsConsoleOwnFile(const std::string& path) const
{
    const std::filesystem::path whole(WholeShowPath(path));
    // A second console keeps its own session files beside the program folder's.
    const auto inFolder = [&](const std::string& folder) {
        std::error_code error;
        return std::filesystem::equivalent(whole.parent_path(), std::filesystem::path(folder), error);
    };
    if (!inFolder(mem_.AppFolder) && !inFolder(SessionFilesFolder(mem_)))
        return false;
    const std::string name = ToUpperAscii(whole.filename().string());
    if (name == ToUpperAscii(kAutosaveFileName))
        return true;
    for (int n = 1; n <= kKeptCopyNames; ++n)
        if (name == ToUpperAscii(KeptCopyName(n)))
            return true;
    return false;
}

bool ShowGate::Pass(ShowRoad road, const std::string& replacing)
{
    // What was set since the journal's last section counts too.
    if (WriteAutosave)
        WriteAutosave();
    if (!AutosaveHoldsUnsavedWork())
        return true;
    const std::string& show = mem_.ShowFileName;
    const std::string named = show.empty() || show == "Untitled" ? "The show in memory (Untitled)" : show;
    if (road == ShowRoad::Unattended || !services_.prompts) {
        const std::string kept = KeptCopyPathFor(replacing);
        const bool copied = KeepAutosaveAs(kept);
        const std::string what = replacing.empty() ? std::string("the new show") : replacing;
        note_ = copied ? "The work on " + named + " that no show file held is kept as " + kept
                       : named + " holds work no show file has, which could not be kept: " + what +
                             " is not opened";
        std::fprintf(stderr, "stagora: %s\n", note_.c_str());
        if (services_.status)
            services_.status->setText(1, note_);
        if (!copied)
            note_.clear();
        return copied;
    }
    const bool untitled = !FileExists(show);
    const std::string text =
        named + " holds work that no show file has.\r\r" +
        (untitled ? std::string("Yes: save it in a file first.\r") : "Yes: save it in " + show + " first.\r") +
        (replacing.empty() ? std::string("No: drop it and start the new show.\r")
                           : "No: drop it and open " + replacing + ".\r") +
        "Cancel: go on with it; nothing changes.";
    switch (services_.prompts->messageBox(text, services_.edition.BrandTitle, MsgButtons::YesNoCancel,
                                          MsgIcon::Warning)) {
    case MsgResult::Yes: return SaveShow && SaveShow();
    case MsgResult::No: return true;
    default: return false;
    }
}

std::string ShowGate::TakeNote()
{
    std::string note;
    note.swap(note_);
    return note;
}

} // namespace stagora
