#pragma once
// The show file reader: reads a show file line by line into the show memory.
// Each line is cut into at most 40 tokens and handed to the handler of the
// keyword its first token names. The reader never clears the show memory by
// itself (the file's CLEAR lines and the callers do), so the autosave
// journal's sections, appended after ENDDATA, are read and win.
//
// Restore at start-up (settings and session code):
//   ShowReader(mem, services).ReadShowFile(AutosavePath(mem), ShowReadMode::RestoreAutosave);
// Only that mode takes the file's "$$SHOWTEXT" line as the show's file name.

#include "dmx/showfile/AutosaveBase.h"
#include "dmx/showfile/ShowFilePorts.h"

#include <cstdio>
#include <set>
#include <string>
#include <string_view>

namespace stagora {

struct ShowMemory;

enum class ShowReadMode {
    Show,            // opening, day files, imports, the text editor's update
    RestoreAutosave, // the autosave journal at start-up: "$$SHOWTEXT" names the show
};

enum class ShowReadResult {
    Missing, // no such file: nothing read, nothing changed
    Read,    // read to its end
    Refused, // a CONSOLE line of another product ended the reading (edition 2)
    Failed,  // the file exists but could not be read; what was read stays
    NotText, // the file is no show (no text, or no line of a show): refused, nothing changed
    Declined, // the show in memory stays (its work was not to be dropped): nothing changed
};

// Why the file is plainly no show file, whatever its name (a picture, an
// archive, random bytes, one endless line), or empty when it may be one: its
// first 64 KB hold a NUL byte, or no line end at all.
std::string WhyPlainlyNotText(const std::string& path);
// Why the file is no show file: plainly no text, or text none of whose lines
// the reader takes by itself with the values it needs (notes, a letter,
// whose lines may well begin "Set", "Clear", "Group" or "Text"); empty when
// it may be one.
std::string WhyNoShowFile(const std::string& path);

// Cuts one line into tokens 1..40 of tokens (entry 0 stays empty), by the
// show file rules: "<" counts as a blank, a delimiter other than the blank
// stays at the end of the token it ends, and after a rest-of-line keyword
// ("TEXT", "$Mci" ...) the rest of the line is one token, as written ("<"
// included: the console writes texts that hold it).
void TokeniseShowLine(std::string_view line, std::string* tokens /* 41 entries */);

// The same cut as spans of the line: tokens 1..count, entry 0 and the rest
// empty. A rest-of-line token is the line's text as it stands; restOfLine
// says the last token is one.
struct ShowLineSpans {
    int count = 0;
    bool restOfLine = false;
};
ShowLineSpans SplitShowLine(std::string_view line, std::string_view* tokens /* 41 entries */);

// The services are held by reference and must outlive the reader.
class ShowReader {
public:
    ShowReader(ShowMemory& mem, const ShowFileServices& services);
    ShowReader(const ShowReader&) = delete;
    ShowReader& operator=(const ShowReader&) = delete;

    // Reads the file at path (used exactly as given).
    ShowReadResult ReadShowFile(const std::string& path, ShowReadMode mode = ShowReadMode::Show);
    // True when the reader takes the line by itself, with the values its
    // keyword needs: a cue, group or channel number, a patch triple, CLEAR
    // with what to clear, a setting's number, a version. A line that only
    // fills a section ("TEXT", "UP", "CHAN") or that names a keyword without
    // its values ("Set up at 6", "Clear the stage") is no proof of a show.
    static bool IsShowLine(std::string_view line);

    // Reads show file text that is already in memory (the text editor's
    // "Update to Program memory", tests), by the same rules.
    ShowReadResult ReadShowText(std::string_view text, ShowReadMode mode = ShowReadMode::Show);

    // True when the last read changed the patch (PATCH, SET PATCH DEFAULT, CLEAR).
    bool patchChanged() const { return patchChanged_; }
    // The last read left out an appended section that a stop midway had
    // cut short (JournalSeal.h); what it was storing, when that reached
    // the file ("cue 12"), else empty. Only an autosave is read so: the
    // restore, or any read of a file that is the autosave of a console on
    // the program folder (ConsoleFiles.h), which says so itself.
    bool leftOutCutSection() const { return cutSectionLeftOut_; }
    const std::string& cutSectionSubject() const { return cutSectionSubject_; }
    // Only the first over-long line of a read gets its box; the others are
    // counted: "N more lines too long" in status panel 1 (again after the
    // caller's own status texts, when it calls this last).
    void ShowSkippedLongLines() const;

private:
    enum class SectionKind { Cue, Group, FixtureGroup };
    enum class Keyword;
    struct KeywordEntry;

    void begin(ShowReadMode mode);
    void finish();
    // One line of the file; false ends the reading.
    bool readLine(std::string_view line);
    // Reads up to limit bytes of file.
    bool readStream(std::FILE* file, std::size_t limit);
    void reportLongLine(std::string_view line);
    // A Show read of an autosave that left its last store out says so.
    void reportLeftOutCut(const std::string& path);
    // One box for the cues that found the store full: how many, from which number.
    void reportLeftOutCues();
    static const KeywordEntry* findKeyword(std::string_view upperToken);
    static bool IsLevelLine(const KeywordEntry& entry);
    static bool TakesLineAlone(const std::string_view* tokens);
    bool dispatch(const KeywordEntry& entry);

    // Token n of the line as a span; valid for every keyword.
    std::string_view span(int n) const { return n >= 0 && n <= kShowLineTokens ? spans_[n] : std::string_view{}; }
    // Token n as text of the token table; not filled for level lines (CHAN).
    const std::string& token(int n) const
    {
        static const std::string empty;
        return n >= 0 && n <= kShowLineTokens ? tokens_[n] : empty;
    }
    int currentCue() const;   // the section's cue index, 0 when none
    int currentGroup() const; // 1..48, 0 when none
    bool channelSelected() const;
    bool tokenTime(double& seconds) const; // token 2 as a cue time
    void stopCrossfadeBeforeClear();

    // ---- Keyword handlers ----
    void SelectCue(std::string_view number);
    void SelectGroup();
    void SelectFixtureGroup();
    void ReadChanLine();
    // A level line exactly as the writer writes it ("CHAN  1@HFF 2@H80"),
    // read straight from its characters into a cue or group; false, having
    // changed nothing, for any other line.
    bool ReadWrittenLevelLine(std::string_view line);
    void ReadTextLine();
    void ReadCueTime(int which);
    void ReadFollowOn();
    void ReadCueString(int slot);
    void ReadCueMacroParameter();
    void ReadGroupMacroParameter();
    void ReadPatchLine();
    void ClearShowData();
    void CheckIdentVersion();
    bool CheckConsole();
    void ReadSetLine();
    void ReadPlanLine();
    // A setting that older files wrote with its negative value against the
    // keyword ("$$SYNCTYPE-5"): read as the keyword and its value. False
    // when the token is no such setting.
    bool ReadGluedSetting(std::string_view first);
    void ReadPicture(std::string& target);
    void ReadShowName();
    void ReadChannelNumber();
    void ReadChaserFromCue(int chaser);
    void ReadFullDuplex();
    void ReadCountDownDate();
    void ReadChannelKeyword(const KeywordEntry& entry);

    ShowMemory& mem_;
    const ShowFileServices& services_;
    std::string* tokens_; // the show memory's CommandTokens, entries 0..40
    std::string_view spans_[kShowLineTokens + 1];

    // Reader state: lives for one read.
    ShowReadMode mode_ = ShowReadMode::Show;
    int section_ = 0;
    SectionKind kind_ = SectionKind::Cue;
    long channel_ = 0;
    bool patchChanged_ = false;
    bool cutSectionLeftOut_ = false;
    std::string cutSectionSubject_;
    // A restore's base line, which may hold the show's path whole.
    AutosaveBase restoreBase_;
    long longLines_ = 0;
    // The numbers of new cues that found the store full, and how many more
    // sections came once that many were counted.
    static constexpr std::size_t kCountedLeftOutCues = 65536;
    // Runs of left-out numbers the closing box names; the rest are "more".
    static constexpr int kShownLeftOutRuns = 8;
    std::set<double> leftOutCues_;
    long uncountedLeftOut_ = 0;
};

} // namespace stagora
