#pragma once
// The show file writer: the whole show as USITT ASCII 3.0 text with the
// console's own "$" and "$$" keywords, and the sections that the autosave
// journal "stagora.asc" appends after each stored group, recorded or
// renumbered cue and saved channel description.
//
// Journal use (settings and session code):
//   - whole rewrite:  WriteShowFile(mem, services, AutosavePath(mem))
//   - one section:    AppendShowSection(mem, services, number, "group" | "cue" | "Cue" | "chan")
//   - restore:        ShowReader(mem, services).ReadShowFile(AutosavePath(mem),
//                                                            ShowReadMode::RestoreAutosave)
// Every channel loop runs over 1..2048, whatever ChannelCount is, so a show
// saved on a smaller interface keeps all of its data.

#include "dmx/showfile/ShowFilePorts.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stagora {

struct ShowMemory;

enum class JournalSection { Group, Cue, Chan };
enum class ShowPiece { Settings, Group, Cue, Channel };

// The services are held by reference and must outlive the writer.
class ShowWriter {
public:
    ShowWriter(const ShowMemory& mem, const ShowFileServices& services);

    // The whole show file, CR LF ended lines, as WriteShowFile writes it.
    std::string ShowFileText() const;
    // The show as the work it holds, to compare one show with another: as
    // ShowFileText, but with the show's name, the countdown date and the
    // console's own settings of the header at their values of an empty show,
    // and each channel's plan icon from icons (by channel) where given.
    std::string WorkText(const std::vector<std::int16_t>* icons = nullptr) const;
    // One journal section: group g (1..48), cue index k (1..CueCount) or
    // channel c (1..2048). Empty for a number outside those bounds.
    std::string JournalSectionText(JournalSection kind, int number) const;

    // Takes the text written so far and leaves it empty.
    using TextSink = std::function<void(std::string& text)>;
    // Size of text at which writeShow hands it to its sink.
    static constexpr std::size_t kSpillSize = std::size_t(1) << 20;
    // The whole show file into out; with a sink, out is handed to it between
    // records whenever it holds kSpillSize bytes or more, and the caller
    // takes what is left at the end.
    void writeShow(std::string& out, const TextSink& sink) const;

    // The show as written, piece by piece, but for the banner (its time),
    // the counts and the cues' levels: the settings (header values, both
    // patches, chasers, fixture groups, pictures and lines) once, then each
    // group, each cue and each described channel. key: the group, the cue's
    // number, the channel (0 for the settings).
    using PieceVisit = std::function<void(ShowPiece piece, double key, std::string_view text)>;
    void VisitPieces(const PieceVisit& visit) const;

private:
    void writeHeader(std::string& out) const;
    void writeShowSettings(std::string& out) const;
    void writePatch(std::string& out, int page) const;
    void writeGroup(std::string& out, int g) const;
    void writeGroupRecord(std::string& out, int g) const;
    long groupLevel(long c, int g) const;
    void writeCue(std::string& out, int k, bool levels = true) const;
    void writeCueHead(std::string& out, int k) const;
    void writeCueLevels(std::string& out, int k) const;
    void writeMacroParameters(std::string& out, int k) const;
    void writeChasers(std::string& out) const;
    void writeFixtureGroups(std::string& out) const;
    void writeChannels(std::string& out) const;
    void writeChannel(std::string& out, int c) const;
    void writeShapes(std::string& out) const;
    void writeGroupSection(std::string& out, int g) const;
    void writeCueSection(std::string& out, int k) const;
    void writeChanSection(std::string& out, int c) const;
    void writeSpots(std::string& out, int c) const;
    bool groupHasLevels(int g) const;

    const ShowMemory& mem_;
    const ShowFileServices& services_;
    mutable bool asWork_ = false;
    mutable const std::vector<std::int16_t>* workIcons_ = nullptr;
};

// The autosave journal of the program folder (an old upper-case name is found too).
std::string AutosavePath(const ShowMemory& mem);

// Writes the whole show to path through a temporary file renamed over it, so
// a failed write leaves the old file whole. On failure: false, and a warning
// box when services.prompts is given. The path is used exactly as given.
// head: lines written before the show (the autosave's base); written: set
// to the hash (StableHash) of the bytes written.
bool WriteShowFile(const ShowMemory& mem, const ShowFileServices& services, const std::string& path,
                   const std::string& head = {}, std::uint64_t* written = nullptr);

// The warning of a file the show was to be written to and was not: what
// ("show", "export") could not be written to path, whose older file is kept.
void WarnNotWritten(const ShowFileServices& services, const std::string& what, const std::string& path);

// Appends one journal section to AutosavePath(mem), creating the file when
// missing. kind "group", "cue" (also "Cue", as the recording panel passes
// it) or "chan"; any other word, or a number out of bounds, appends
// nothing. False when the file cannot be written.
bool AppendShowSection(const ShowMemory& mem, const ShowFileServices& services, int number, const std::string& kind);
bool AppendShowSection(const ShowMemory& mem, const ShowFileServices& services, int number, JournalSection kind);

} // namespace stagora
