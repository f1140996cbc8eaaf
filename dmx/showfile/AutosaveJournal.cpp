#include "dmx/showfile/AutosaveJournal.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/HeldShowRead.h"
#include "dmx/showfile/ShowReader.h"
#include "dmx/showfile/ShowWriter.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace stagora {

AutosaveJournal::AutosaveJournal(ShowMemory& mem, const ShowFileServices& services)
    : mem_(mem), services_(services)
{
}

std::string AutosaveJournal::AutosaveFilePath() const { return AutosavePath(mem_); }

std::vector<double> AutosaveJournal::cueNumbersInStore() const
{
    std::vector<double> numbers;
    const int count = std::clamp(mem_.CueCount, 0, int(kMaxCueIndex));
    numbers.reserve(std::size_t(count));
    for (int k = 1; k <= count; ++k)
        numbers.push_back(mem_.CueNumbers[k]);
    return numbers;
}

// A cue section read back finds its number among the cues or inserts it in
// number order, as the reader places a CUE line.
void AutosaveJournal::noteCueSection(double number)
{
    const auto at = std::lower_bound(journalCues_.begin(), journalCues_.end(), number);
    if (at == journalCues_.end() || *at != number)
        journalCues_.insert(at, number);
}

bool AutosaveJournal::WriteAutosave() { return writeAutosave(services_); }

// The journal's own rewrites say their failure through told(), once.
bool AutosaveJournal::rewrite()
{
    ShowFileServices quiet = services_;
    quiet.prompts = nullptr;
    return writeAutosave(quiet);
}

bool AutosaveJournal::writeAutosave(const ShowFileServices& services)
{
    const bool ok = WriteShowFile(mem_, services, AutosaveFilePath(), AutosaveBaseLine(base_));
    journalKnown_ = ok;
    if (ok)
        journalCues_ = cueNumbersInStore();
    // Failed, it is tried again at the next change, not at every pulse: the
    // operator was told, and a large show would be written over and over.
    written_ = digest();
    return ok;
}

AutosaveJournal::ShowDigest AutosaveJournal::digest() const
{
    ShowDigest pieces;
    ShowFileServices plain;
    plain.edition = services_.edition;
    ShowWriter(mem_, plain).VisitPieces([&pieces](ShowPiece piece, double key, std::string_view text) {
        // Two cues under one number (never stored so) still count both.
        std::size_t& hash = pieces[{int(piece), key}];
        hash = hash * 1000003u ^ std::hash<std::string_view>{}(text);
    });
    return pieces;
}

std::optional<AutosaveJournal::ShowDigest> AutosaveJournal::digestAfterSection(ShowPiece piece, double key) const
{
    ShowDigest now = digest();
    ShowDigest expected = *written_;
    const std::pair<int, double> carried{int(piece), key};
    if (const auto at = now.find(carried); at != now.end())
        expected[carried] = at->second;
    else
        expected.erase(carried);
    if (expected != now)
        return std::nullopt;
    return now;
}

bool AutosaveJournal::JournalShowChanges()
{
    if (!written_ || runDepth_ > 0 || digest() == *written_)
        return true;
    return told(rewrite());
}

bool AutosaveJournal::AppendShowSection(int number, const std::string& kind)
{
    if (runDepth_ > 0) {
        runChanged_ = true;
        return true;
    }
    return told(appendSection(number, kind));
}

void AutosaveJournal::BeginRun() { ++runDepth_; }

bool AutosaveJournal::EndRun()
{
    if (runDepth_ == 0 || --runDepth_ > 0 || !runChanged_)
        return true;
    runChanged_ = false;
    // A section per cue would each find the cue numbers changed and write
    // the whole show again: one whole show holds them all.
    return told(rewrite());
}

bool AutosaveJournal::JournalCueStoreChange()
{
    if (runDepth_ > 0) {
        runChanged_ = true;
        return true;
    }
    if (journalKnown_ && journalCues_ == cueNumbersInStore())
        return true;
    return told(rewrite());
}

bool AutosaveJournal::AutosaveOpenedShow() { return told(rewrite()); }

bool AutosaveJournal::AutosaveSavedShow(std::optional<std::uint64_t> fileBytes)
{
    base_ = {};
    const std::string& show = mem_.ShowFileName;
    if (FileExists(show)) {
        base_.file = fileBytes;
        base_.show = show;
        if (WorkHashOf) {
            ShowFileServices plain;
            plain.edition = services_.edition;
            base_.work = WorkHashOf(ShowWriter(mem_, plain).ShowFileText());
        }
    }
    return told(rewrite());
}

// A failed write is said once, not at every cue stored after it, and said
// again only after one has succeeded.
bool AutosaveJournal::told(bool ok)
{
    if (ok) {
        failureSaid_ = false;
        return true;
    }
    if (failureSaid_)
        return false;
    failureSaid_ = true;
    const std::string text = "The autosave " + AutosaveFilePath() +
                             " could not be written (is the disk full?).\r"
                             "What was just stored is kept in memory, but a crash would lose it: save the show.";
    if (services_.prompts)
        services_.prompts->messageBox(text, services_.edition.BrandTitle, MsgButtons::Ok, MsgIcon::Warning);
    else if (services_.status)
        services_.status->setText(1, text);
    return false;
}

bool AutosaveJournal::appendSection(int number, const std::string& kind)
{
    const bool cueKind = kind == "cue" || kind == "Cue";
    // A section only ever follows a whole show: alone, it would be taken at
    // the next start for an autosave without patch or other records.
    if ((cueKind || kind == "group" || kind == "chan") && (!journalKnown_ || !FileExists(AutosaveFilePath())))
        return rewrite();
    if (cueKind && number >= 1 && number <= mem_.CueCount) {
        noteCueSection(mem_.CueNumbers[number]);
        if (journalCues_ != cueNumbersInStore())
            return rewrite(); // a renumbered cue would leave its old number behind
    }
    // A setting changed since the file was last written goes with this
    // store: the whole show carries both. (A channel's section lacks some
    // of what the show file holds for it: the watch writes the show after it.)
    std::optional<ShowDigest> after = written_;
    if (written_ && cueKind && number >= 1 && number <= mem_.CueCount)
        after = digestAfterSection(ShowPiece::Cue, mem_.CueNumbers[number]);
    else if (written_ && kind == "group" && number >= 1 && number <= kMaxGroups)
        after = digestAfterSection(ShowPiece::Group, number);
    if (written_ && !after)
        return rewrite();
    if (stagora::AppendShowSection(mem_, services_, number, kind)) {
        written_ = std::move(after);
        return true;
    }
    // The file lacks what was just stored (a store again of a cue, group or
    // channel it holds would otherwise stay at its older state there): the
    // next store writes the whole show.
    journalKnown_ = false;
    return false;
}

bool AutosaveJournal::RestoreAutosave()
{
    const std::string path = AutosaveFilePath();
    if (!FileExists(path))
        return false;
    HeldShowRead held(mem_, services_);
    const ShowReadResult result = ShowReader(mem_, held.services()).ReadShowFile(path, ShowReadMode::RestoreAutosave);
    held.finish();
    base_ = AutosaveBaseOfFile(path);
    // What was read is the journal's state from now on.
    journalKnown_ = result == ShowReadResult::Read;
    journalCues_ = cueNumbersInStore();
    if (journalKnown_)
        written_ = digest();
    else
        written_.reset();
    return result != ShowReadResult::Missing;
}

} // namespace stagora
