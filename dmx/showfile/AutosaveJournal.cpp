#include "dmx/showfile/AutosaveJournal.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/HeldShowRead.h"
#include "dmx/showfile/ShowReader.h"
#include "dmx/showfile/ShowWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
    rewriteDue_ = !ok;
    if (ok)
        journalCues_ = cueNumbersInStore();
    written_ = digest();
    return ok;
}

namespace {

// A cue's levels, cheaply: four levels a word, four words side by side, so
// a show of thousands of wide cues costs a millisecond or two a pass.
std::size_t LevelsHash(const Integer* levels, std::size_t count)
{
    std::uint64_t lane[4] = {1, 2, 3, 4};
    constexpr std::size_t perWord = sizeof(std::uint64_t) / sizeof(Integer);
    const std::size_t words = count / perWord;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t word;
        std::memcpy(&word, levels + i * perWord, sizeof word);
        lane[i & 3] = (lane[i & 3] ^ word) * 0x100000001b3ull;
    }
    for (std::size_t i = words * perWord; i < count; ++i)
        lane[0] = (lane[0] ^ std::uint16_t(levels[i])) * 0x100000001b3ull;
    return std::size_t(lane[0] ^ (lane[1] << 1) ^ (lane[2] << 2) ^ (lane[3] << 3));
}

} // namespace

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
    // Every writer of a cue's levels journals the cue; one that did not
    // (or whose section failed) still reaches the file with the next pass.
    for (int k = 1; k <= std::min<int>(mem_.CueCount, kMaxCueIndex); ++k)
        if (const Integer* row = mem_.CueLevels.row(k)) {
            std::size_t& hash = pieces[{int(ShowPiece::Cue), mem_.CueNumbers[k]}];
            hash = hash * 1000003u ^ LevelsHash(row + 1, std::size_t(kMaxChannels));
        }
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
    if (!written_ || runDepth_ > 0 || (!rewriteDue_ && digest() == *written_))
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
        if (WorkHashOfShow)
            base_.work = WorkHashOfShow();
    }
    return told(rewrite());
}

// A failed write is said once, not at every cue stored after it, and said
// again only after one has succeeded.
bool AutosaveJournal::told(bool ok)
{
    const std::string writtenAgain =
        "The autosave " + AutosaveFilePath() + " is written again: it holds all that was stored.";
    if (ok) {
        // The operator was told that a crash would lose the stores: now it
        // would not. While the box that told it stands, its answer says so.
        if (failureSaid_ && !failureBoxOpen_ && services_.status)
            services_.status->setText(1, writtenAgain);
        failureSaid_ = false;
        return true;
    }
    // Failed again while the box stands: the box says it already.
    if (failureSaid_ || failureBoxOpen_) {
        failureSaid_ = true;
        return false;
    }
    failureSaid_ = true;
    const std::string text = "The autosave " + AutosaveFilePath() +
                             " could not be written (is the disk full?).\r"
                             "What was just stored is kept in memory, but a crash would lose it: save the show.";
    if (!services_.prompts) {
        if (services_.status)
            services_.status->setText(1, text);
        return false;
    }
    // The pulse tries the write again while the box stands: once it is
    // answered, the status bar says how the autosave stands then.
    failureBoxOpen_ = true;
    services_.prompts->messageBox(text, services_.edition.BrandTitle, MsgButtons::Ok, MsgIcon::Warning);
    failureBoxOpen_ = false;
    if (services_.status)
        services_.status->setText(1, failureSaid_ ? "The autosave " + AutosaveFilePath() +
                                                        " is still not written: a crash would lose what was "
                                                        "stored since it last was. Save the show."
                                                  : writtenAgain);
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
    // next store, or the next pulse, writes the whole show.
    journalKnown_ = false;
    rewriteDue_ = true;
    return false;
}

bool AutosaveJournal::RestoreAutosave()
{
    const std::string path = AutosaveFilePath();
    if (!FileExists(path))
        return false;
    HeldShowRead held(mem_, services_);
    ShowReader reader(mem_, held.services());
    const ShowReadResult result = reader.ReadShowFile(path, ShowReadMode::RestoreAutosave);
    held.finish();
    base_ = AutosaveBaseOfFile(path);
    cutNote_.clear();
    if (reader.leftOutCutSection()) {
        const std::string what = reader.cutSectionSubject();
        cutNote_ = "The autosave " + path + " ends in a store cut short when the console stopped" +
                   (what.empty() ? std::string() : " (" + what + ")") +
                   ": it is left out, and the show is back as it was before that store.";
    }
    // What was read is the journal's state from now on; a cut section is
    // no end to append after: the next store writes the whole show.
    journalKnown_ = result == ShowReadResult::Read && !reader.leftOutCutSection();
    rewriteDue_ = result == ShowReadResult::Read && reader.leftOutCutSection();
    journalCues_ = cueNumbersInStore();
    if (journalKnown_ || rewriteDue_)
        written_ = digest();
    else
        written_.reset();
    return result != ShowReadResult::Missing;
}

} // namespace stagora
