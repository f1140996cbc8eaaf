#include "dmx/showfile/AutosaveJournal.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/HeldShowRead.h"
#include "dmx/showfile/ShowReader.h"
#include "dmx/showfile/ShowWriter.h"

#include <algorithm>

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
    const bool ok = WriteShowFile(mem_, services, AutosaveFilePath());
    journalKnown_ = ok;
    if (ok)
        journalCues_ = cueNumbersInStore();
    return ok;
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
    if (stagora::AppendShowSection(mem_, services_, number, kind))
        return true;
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
    // What was read is the journal's state from now on.
    journalKnown_ = result == ShowReadResult::Read;
    journalCues_ = cueNumbersInStore();
    return result != ShowReadResult::Missing;
}

} // namespace stagora
