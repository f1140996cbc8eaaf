// What each keyword of a show file line does to the show memory. Every
// index taken from the file is checked against both bounds of its table; a
// number too large for its field ends the handling of the line.

#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ShowFileClear.h"
#include "dmx/showfile/ShowReader.h"

#include <algorithm>
#include <unordered_map>

namespace stagora {

// Turns the tokens of one line into a change of the show memory. findKeyword maps the upper-cased
// first token to an entry, dispatch switches from the entry to a handler, and the handler takes
// its values from the later tokens. Lines depend on their order: a cue, group or fixture group
// line sets kind_ and section_, "$$NCHANNEL" sets channel_, and the lines after it fill whatever
// those name. Values that do not parse or fit are mostly dropped without a word, so a damaged line
// costs little more than itself. TakesLineAlone uses the same table to judge a line without
// touching the show memory.
enum class ShowReader::Keyword {
    Clear, Console, Nothing, Ident, Set, Patch, Cue, Group, FixtureGroup, Chan, Text, Up, Down, FollowOn,
    Mci, Link, RecordedAt, MacroParameter, MacroGrParameter, ChaserFromCue, ChaserInterval, ChaserTimeRandom,
    ChaserCueRandom, ColorPicture, Picture, ShowText, Line, NChannel, SyncType, MidiChannel, FullDuplex,
    FullDuplexMode, CountDownDate,
    // channel description keywords (after $$NCHANNEL)
    ChText, ChCourb, ChNSpots, ChManufacturer, ChType, ChWatt, ChBeam, ChPosition, ChFilter, ChIcon,
    ChParamFile, ChPicture, ChX, ChY, ChRangeAX, ChRangeAY, ChRangeBX, ChRangeBY, ChRotateIndex,
};

// Numbered keywords share one Keyword and differ in arg: "$CHANX7" is {ChX, 7}. Keywords without a
// number carry 0.
struct ShowReader::KeywordEntry {
    Keyword keyword;
    int arg = 0; // chaser or spot number
};

namespace {

// A cue or group level: hexadecimal after "H" (in cues also "&H"), "FL" for
// full, else a percentage; limited to 0..255.
long LevelFromToken(std::string_view token, bool ampersandHex)
{
    // The form the writer uses, "H" and two hexadecimal digits, is tried first because it is by
    // far the commonest; every other form falls through to the slower readings below.
    if (long level; WriterHexLevel(token, level))
        return level;
    const long hex = DmxLevelValue(token, ampersandHex);
    if (hex >= 0) // already whole and never negative
        return std::min(hex, 255L);
    // The value is clamped before it is rounded, so the conversion to long cannot overflow: 20
    // gives 51, 120 gives 306 and is cut to 255, and -5 gives 0.
    const double v = TokenNumber(token) * (255.0 / 100.0);
    return long(RoundHalfEven(std::clamp(v, 0.0, 255.0)));
}

// Looks keywords up by a view of the line's upper-cased first token.
struct KeywordHash {
    using is_transparent = void;
    // With is_transparent here and std::equal_to<> in the table, find takes a string_view without
    // building a std::string. The standard gives equal text the same hash in both types, which is
    // what makes this lookup work.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

} // namespace

// Expects the token already upper-cased, since the table is matched exactly, and returns null for
// an unknown word. The entries are static and not changed once built, so callers may hold the
// pointer.
const ShowReader::KeywordEntry* ShowReader::findKeyword(std::string_view upperToken)
{
    // The level lines are most of a show: they skip the table.
    static constexpr KeywordEntry kChan{Keyword::Chan, 0};
    if (upperToken == "CHAN")
        return &kChan;
    using Table = std::unordered_map<std::string, KeywordEntry, KeywordHash, std::equal_to<>>;
    // Built once, at the first lookup of anything but "CHAN". A new keyword needs its place in the
    // enum, a row here, and a case in dispatch or ReadChannelKeyword.
    static const Table table = [] {
        Table t;
        const std::pair<const char*, Keyword> plain[] = {
            {"CLEAR", Keyword::Clear}, {"CONSOLE", Keyword::Console}, {"ENDDATA", Keyword::Nothing},
            {"MANUFACTURER", Keyword::Nothing}, {"IDENT", Keyword::Ident}, {"SET", Keyword::Set},
            {"PATCH", Keyword::Patch}, {"CUE", Keyword::Cue}, {"GROUP", Keyword::Group}, {"SUB", Keyword::Group},
            {"$$FIXTUREGROUP", Keyword::FixtureGroup}, {"CHAN", Keyword::Chan}, {"TEXT", Keyword::Text},
            {"UP", Keyword::Up}, {"DOWN", Keyword::Down}, {"FOLLOWON", Keyword::FollowOn}, {"$MCI", Keyword::Mci},
            {"LINK", Keyword::Link}, {"$RECORDEDAT", Keyword::RecordedAt},
            {"$MACROPARAMETER", Keyword::MacroParameter}, {"$MACROGRPARAMETER", Keyword::MacroGrParameter},
            {"$$COLORPICTURE", Keyword::ColorPicture}, {"$$PICTURE", Keyword::Picture},
            {"$$SHOWTEXT", Keyword::ShowText}, {"$$LINE", Keyword::Line}, {"$$NCHANNEL", Keyword::NChannel},
            {"$$SYNCTYPE", Keyword::SyncType}, {"$$MIDICHANNEL", Keyword::MidiChannel},
            {"$$FULLDUPLEX", Keyword::FullDuplex}, {"$$FULLDUPLEXMODE", Keyword::FullDuplexMode},
            {"$$COUNTDOWNDATE", Keyword::CountDownDate}, {"$TEXT", Keyword::ChText}, {"$COURB", Keyword::ChCourb},
            {"$NSPOTS", Keyword::ChNSpots}, {"$MANUFACTURER", Keyword::ChManufacturer},
            {"$TYPE", Keyword::ChType}, {"$WATT", Keyword::ChWatt}, {"$BEAM", Keyword::ChBeam},
            {"$POSITION", Keyword::ChPosition}, {"$FILTER", Keyword::ChFilter}, {"$ICON", Keyword::ChIcon},
            {"$PARAMFILE", Keyword::ChParamFile}, {"$CHANNELPICTURE", Keyword::ChPicture},
            {"$RANGEAX", Keyword::ChRangeAX}, {"$RANGEAY", Keyword::ChRangeAY}, {"$RANGEBX", Keyword::ChRangeBX},
            {"$RANGEBY", Keyword::ChRangeBY}, {"$ROTATEINDEX", Keyword::ChRotateIndex}};
        for (const auto& [name, keyword] : plain)
            t[name] = {keyword, 0};
        // "$CHASER2INTERVAL" becomes {ChaserInterval, 2}. Because just the numbers 1..kMaxChasers
        // get an entry, the handlers index the chaser tables with arg without checking it again.
        for (int k = 1; k <= kMaxChasers; ++k) {
            const std::string chaser = "$CHASER" + std::to_string(k);
            t[chaser + "FROMCUE"] = {Keyword::ChaserFromCue, k};
            t[chaser + "INTERVAL"] = {Keyword::ChaserInterval, k};
            t[chaser + "TIMERANDOM"] = {Keyword::ChaserTimeRandom, k};
            t[chaser + "CUERANDOM"] = {Keyword::ChaserCueRandom, k};
        }
        // Spots are numbered 1..20 in the same way, and this loop is the bound on the second index
        // of PlanX and PlanY. Raising it requires those tables to have room.
        for (int s = 1; s <= 20; ++s) {
            t["$CHANX" + std::to_string(s)] = {Keyword::ChX, s};
            t["$CHANY" + std::to_string(s)] = {Keyword::ChY, s};
        }
        return t;
    }();
    const auto it = table.find(upperToken);
    return it == table.end() ? nullptr : &it->second;
}

// Marks the lines whose token text is left unfilled. ReadChanLine must therefore work from span(),
// not token().
bool ShowReader::IsLevelLine(const KeywordEntry& entry) { return entry.keyword == Keyword::Chan; }

// The result tells the caller whether to go on reading. CheckConsole alone can make it false; a
// handler that rejects its values still lets the read continue.
bool ShowReader::dispatch(const KeywordEntry& entry)
{
    switch (entry.keyword) {
    case Keyword::Clear: ClearShowData(); break;
    case Keyword::Console: return CheckConsole();
    case Keyword::Nothing: break;
    case Keyword::Ident: CheckIdentVersion(); break;
    case Keyword::Set: ReadSetLine(); break;
    case Keyword::Patch: ReadPatchLine(); break;
    case Keyword::Cue: SelectCue(token(2)); break;
    case Keyword::Group: SelectGroup(); break;
    case Keyword::FixtureGroup: SelectFixtureGroup(); break;
    case Keyword::Chan: ReadChanLine(); break;
    case Keyword::Text: ReadTextLine(); break;
    case Keyword::Up: ReadCueTime(1); break;
    case Keyword::Down: ReadCueTime(2); break;
    case Keyword::FollowOn: ReadFollowOn(); break;
    // The argument is the row of CueStrings: 1 for "$MCI", 2 for "LINK", 3 for "$RECORDEDAT".
    // Other code finds the strings by these numbers, so they must stay as they are.
    case Keyword::Mci: ReadCueString(1); break;
    case Keyword::Link: ReadCueString(2); break;
    case Keyword::RecordedAt: ReadCueString(3); break;
    case Keyword::MacroParameter: ReadCueMacroParameter(); break;
    case Keyword::MacroGrParameter: ReadGroupMacroParameter(); break;
    case Keyword::ChaserFromCue: ReadChaserFromCue(entry.arg); break;
    case Keyword::ChaserInterval: mem_.ChaserInterval[entry.arg] = token(2); break;
    case Keyword::ChaserTimeRandom:
    case Keyword::ChaserCueRandom: {
        long v;
        // A value that is no whole number, or does not fit an Integer, leaves the setting as it
        // was.
        if (WholeNumber(token(2), kIntegerMin, kIntegerMax, v))
            (entry.keyword == Keyword::ChaserTimeRandom ? mem_.ChaserTimeRandom : mem_.ChaserCueRandom)[entry.arg] =
                Integer(v);
        break;
    }
    case Keyword::ColorPicture: ReadPicture(mem_.ColorPictureFile); break;
    case Keyword::Picture: ReadPicture(mem_.PlanPictureFile); break;
    case Keyword::ShowText: ReadShowName(); break;
    case Keyword::Line: ReadPlanLine(); break;
    case Keyword::NChannel: ReadChannelNumber(); break;
    case Keyword::SyncType:
    case Keyword::MidiChannel:
    case Keyword::FullDuplexMode: {
        long v;
        if (WholeNumber(token(2), kIntegerMin, kIntegerMax, v))
            (entry.keyword == Keyword::SyncType      ? mem_.SyncType
             : entry.keyword == Keyword::MidiChannel ? mem_.MidiChannel
                                                     : mem_.FullDuplexMode) = int(v);
        break;
    }
    case Keyword::FullDuplex: ReadFullDuplex(); break;
    case Keyword::CountDownDate: ReadCountDownDate(); break;
    // What is left are the channel description keywords, which act on the channel chosen by the
    // last "$$NCHANNEL" line.
    default: ReadChannelKeyword(entry); break;
    }
    return true;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number stands at the front of the token: digits, after a sign or a
// point, or "&H" and a hexadecimal digit. The handlers read a word as 0,
// but a word is no value a show line was written with.
bool LeadsWithNumber(std::string_view t)
{
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    if (t.size() >= 3 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h'))
        return kHexDigitValues[static_cast<unsigned char>(t[2])] >= 0;
    // One sign and then one point may stand before the digit, in that order: "-.5" passes, while
    // "-" or "." alone and "at" do not.
    if (!t.empty() && (t[0] == '-' || t[0] == '+'))
        t.remove_prefix(1);
    if (!t.empty() && t[0] == '.')
        t.remove_prefix(1);
    return !t.empty() && IsDigit(t[0]);
}

// A whole number at the front of the token that fits lo..hi.
bool NumberIn(std::string_view token, long lo, long hi)
{
    long v;
    // Both tests are needed. WholeNumber may read a word as 0, which lies inside a range such as
    // kIntegerMin..kIntegerMax, so the leading digit has to be checked first.
    return LeadsWithNumber(token) && WholeNumber(token, lo, hi, v);
}

// A patch level: a percentage, or "H" and a hexadecimal digit.
bool LeadsWithPatchLevel(std::string_view t)
{
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    if (t.size() >= 2 && (t[0] == 'H' || t[0] == 'h'))
        return kHexDigitValues[static_cast<unsigned char>(t[1])] >= 0;
    return LeadsWithNumber(t);
}

} // namespace

// Works on the tokens passed in, so it needs no reader and changes no show memory. Each case
// repeats the limits of its handler but is stricter about words, because ordinary prose must not
// pass for a show. When a handler's range changes, the matching case here has to follow.
bool ShowReader::TakesLineAlone(const std::string_view* tokens)
{
    const std::string first = ToUpperAscii(tokens[1]);
    // Longer words skip the lookup. The limit leaves room for the longest names, such as
    // "$CHASER1TIMERANDOM" with 18 characters; a keyword of more than 24 would go unrecognised
    // here.
    const KeywordEntry* entry = first.size() <= 24 ? findKeyword(first) : nullptr;
    if (!entry) {
        // The glued forms older files wrote: "CUE-5", "$$SYNCTYPE-1".
        if (first.rfind("CUE-", 0) == 0)
            return LeadsWithNumber(std::string_view(first).substr(3));
        // The cut is made before the minus, so the sign stays with the value: "$$SYNCTYPE-1" gives
        // the name "$$SYNCTYPE" and the value "-1". The four settings accepted are the same ones
        // ReadGluedSetting takes.
        const std::size_t minus = first.find('-');
        if (first.rfind("$$", 0) != 0 || minus == std::string::npos)
            return false;
        entry = findKeyword(std::string_view(first).substr(0, minus));
        if (!entry || (entry->keyword != Keyword::SyncType && entry->keyword != Keyword::MidiChannel &&
                       entry->keyword != Keyword::FullDuplex && entry->keyword != Keyword::FullDuplexMode))
            return false;
        return NumberIn(std::string_view(first).substr(minus), kIntegerMin, kIntegerMax);
    }
    const std::string_view value = tokens[2];
    switch (entry->keyword) {
    case Keyword::Clear: {
        const std::string what = ToUpperAscii(value);
        return what == "ALL" || what == "CUES" || what == "GROUPS" || what == "PATCH";
    }
    case Keyword::Set: return ToUpperAscii(value) == "PATCH" && ToUpperAscii(tokens[3]) == "DEFAULT";
    case Keyword::Nothing: // ENDDATA, MANUFACTURER: marks that carry nothing
        // "MANUFACTURER" shares the Nothing keyword but proves nothing, so the word itself is
        // compared. After "ENDDATA" just an empty token or one beginning with "!" is accepted,
        // which keeps out a sentence that happens to start with the word.
        return first == "ENDDATA" && (value.empty() || value[0] == '!');
    case Keyword::Ident: return LeadsWithNumber(value);
    case Keyword::Patch: {
        std::string page(value);
        page.erase(std::remove(page.begin(), page.end(), ' '), page.end());
        if (page != "1" && page != "2")
            return false;
        // One complete triple of channel, dimmer and level is proof enough. Channel 0 is allowed
        // but dimmer 0 is not, as in ReadPatchLine. The last triple starts at token 30 and ends at
        // 32, well inside the 40 tokens.
        for (int t = 3; t <= 30 && !tokens[t].empty(); t += 3)
            if (NumberIn(tokens[t], 0, kMaxChannels) && NumberIn(tokens[t + 1], 1, kMaxChannels) &&
                LeadsWithPatchLevel(tokens[t + 2]))
                return true;
        return false;
    }
    case Keyword::Cue: {
        double x;
        return LeadsWithNumber(value) && TokenValue(value, x);
    }
    case Keyword::Group: return NumberIn(value, 1, kMaxGroups);
    case Keyword::FixtureGroup: return NumberIn(value, 1, 64);
    case Keyword::NChannel: return NumberIn(value, 1, kMaxChannels);
    case Keyword::Line: {
        long shape;
        return LeadsWithNumber(value) && WholeValue(std::min(TokenNumber(value), 100.0), 1, 100, shape);
    }
    case Keyword::SyncType:
    case Keyword::MidiChannel:
    case Keyword::FullDuplex:
    case Keyword::FullDuplexMode:
    case Keyword::ChaserTimeRandom:
    case Keyword::ChaserCueRandom: return NumberIn(value, kIntegerMin, kIntegerMax);
    case Keyword::ChaserFromCue:
    case Keyword::ChaserInterval: return !value.empty();
    case Keyword::CountDownDate: {
        CivilDateTime date{};
        return ParseCountDownDate(value, date);
    }
    case Keyword::ColorPicture:
    // This asks the disk, so the same line may count on one computer and not on another that lacks
    // the picture.
    case Keyword::Picture: return FileExists(std::string(value));
    default:
        // CONSOLE, the show's own name (taken back from the autosave only),
        // and the lines that fill a section or a channel: taken, if at
        // all, only after a line that opened it.
        return false;
    }
}

int ShowReader::currentCue() const
{
    // Checked again on every call instead of once in SelectCue, because CueCount can change within
    // a read. A section_ beyond the present count gives 0, which callers take as "no cue", and
    // their line is dropped.
    return kind_ == SectionKind::Cue && section_ >= 1 && section_ <= std::min(mem_.CueCount, int(kMaxCueIndex))
               ? section_
               : 0;
}

int ShowReader::currentGroup() const
{
    return kind_ == SectionKind::Group && section_ >= 1 && section_ <= kMaxGroups ? section_ : 0;
}

// Channel 0 counts as selected, and it is also the value channel_ starts with. The -1 that
// ReadChannelNumber stores for a bad number does not count.
bool ShowReader::channelSelected() const { return channel_ >= 0 && channel_ <= kMaxChannels; }

void ShowReader::stopCrossfadeBeforeClear()
{
    // Has to run before the cue store is emptied, so that no crossfade goes on working with cues
    // that are being removed.
    if (mem_.CrossfadeState >= 0 && services_.windows)
        services_.windows->StopCrossfade();
}

// ---- Sections ----

void ShowReader::SelectCue(std::string_view number)
{
    // The section is closed before the number is looked at. If the number is bad or the store is
    // full, the lines that follow are then dropped instead of landing in the previous cue.
    kind_ = SectionKind::Cue;
    section_ = 0;
    const int maxCues = std::clamp(mem_.MaxCues, 0, int(kMaxCueIndex));
    const int count = std::clamp(mem_.CueCount, 0, int(kMaxCueIndex));
    double value;
    // A number too large for one selects nothing.
    if (!TokenValue(number, value))
        return;
    // Kept to the 15 digits the writer puts down, so that a cue reads back
    // as the same cue.
    const double x = RoundSignificant15(value);
    // A later section for a number already read replaces that cue in place,
    // also in a full store; a new cue that finds no room is left out and
    // counted, so that the operator is told at the end of the read.
    if (count >= maxCues && CueIndexOfNumber(mem_, x) == 0) {
        // Each number counts once; past a bound (a file of nothing but
        // CUE lines) every further section counts, so memory stays small.
        if (leftOutCues_.size() < kCountedLeftOutCues)
            leftOutCues_.insert(x);
        else if (!leftOutCues_.count(x))
            ++uncountedLeftOut_;
        return;
    }
    // A result below 1 means no slot was given; section_ is still 0 then, so the rest of the
    // section is ignored.
    const int k = InsertCueSlot(mem_, x);
    if (k < 1)
        return;
    // The slot may hold an earlier cue of the same number, so its levels and follow-on are reset
    // before the new section fills them. Without this, channels missing from the later section
    // would keep their old levels. section_ is set last, once the slot is ready.
    mem_.CueNumbers[k] = x;
    mem_.CueLevels.clearRow(k);
    mem_.CueFollowOn[k] = -1;
    section_ = k;
}

void ShowReader::SelectGroup()
{
    kind_ = SectionKind::Group;
    mem_.GroupCount = kMaxGroups;
    long g;
    // Any Integer is stored, even one that names no group. currentGroup turns numbers outside
    // 1..kMaxGroups into 0, so after "GROUP 99" the section's lines have no effect.
    section_ = WholeNumber(token(2), kIntegerMin, kIntegerMax, g) ? int(g) : 0;
    const int group = currentGroup();
    if (!group)
        return;
    // A group section replaces the group's levels, so the journal's latest
    // section of a group is the group (the fader-percent mark, past the
    // channels, stays).
    for (long c = 1; c <= kMaxChannels; ++c)
        mem_.GroupLevels(c, group) = 0;
}

void ShowReader::SelectFixtureGroup()
{
    kind_ = SectionKind::FixtureGroup;
    long g;
    // Unlike a group section, this one clears nothing: a second section for the same fixture group
    // replaces just the members it names. The range 1..64 is checked by the handlers that use
    // section_.
    section_ = WholeNumber(token(2), kIntegerMin, kIntegerMax, g) ? int(g) : 0;
}

// ---- Lines of a section ----

void ShowReader::ReadChanLine()
{
    const int cue = currentCue();
    const int group = currentGroup();
    const bool fixtureGroup = kind_ == SectionKind::FixtureGroup && section_ >= 1 && section_ <= 64;
    if (!cue && !group && !fixtureGroup)
        return;
    Integer* cueRow = cue ? mem_.CueLevels.row(cue) : nullptr;
    // Fifteen pairs at most, the channel at token p and its level at p + 1. A channel out of range
    // skips its own pair, while one that is no whole number ends the line; pairs already stored
    // stay.
    for (int p = 2; p <= 30; p += 2) {
        // Tokens are filled in order: after an empty one there are no more pairs.
        if (span(p).empty())
            return;
        long first;
        if (!WholeNumber(span(p), kIntegerMin, kIntegerMax, first))
            return;
        if (fixtureGroup) {
            long member;
            // Positions in the file count from 1 and the table from 0, hence the upper limit
            // kMaxFixtures + 1: position 1 goes to row 0, and the last one to row kMaxFixtures.
            if (first < 1 || first > kMaxFixtures + 1)
                continue;
            if (!WholeNumber(span(p + 1), kIntegerMin, kIntegerMax, member))
                return;
            mem_.FixtureGroupMembers(first - 1, section_) = Integer(member);
            continue;
        }
        if (first < 1 || first > kMaxChannels)
            continue;
        // The "&H" form is passed as allowed for cues but not for groups, so the same token can
        // give different levels in the two.
        const long level = LevelFromToken(span(p + 1), cue != 0);
        if (cueRow)
            cueRow[first] = Integer(level);
        else
            mem_.GroupLevels(first, group) = Integer(level);
    }
}

bool ShowReader::ReadWrittenLevelLine(std::string_view line)
{
    // Most of a show's bytes are these lines; they give the same levels as
    // ReadChanLine gives for them, without cutting tokens first.
    const int cue = currentCue();
    const int group = cue ? 0 : currentGroup();
    auto blank = [](char c) { return c == ' ' || c == '<'; };
    const char* p = line.data();
    const char* const end = p + line.size();
    // The comparison is case-sensitive and the next character must be a blank, so "Chan 1@HFF" and
    // "CHANX1 5" are left to the general path.
    if (end - p < 4 || std::string_view(p, 4) != "CHAN" || (p + 4 < end && !blank(p[4])))
        return false;
    // Fixture group sections end here as well, since their pairs hold members and not levels;
    // ReadChanLine handles them.
    if (!cue && !group)
        return false;
    p += 4;
    // Pairs are collected first and stored once the whole line has been accepted. That keeps the
    // promise that a refused line has changed nothing, so the caller can read it again by the
    // general path.
    long channels[15], levels[15];
    int pairs = 0;
    while (pairs < 15) {
        while (p < end && blank(*p))
            ++p;
        if (p == end)
            break;
        // Up to four digits, "@", "H" and two hexadecimal digits, then a blank or the end.
        long channel = 0;
        const char* digits = p;
        // Takes up to five digits so that a number longer than four is noticed and refused below,
        // rather than being cut to its first four.
        while (p < end && p - digits < 5 && *p >= '0' && *p <= '9')
            channel = channel * 10 + (*p++ - '0');
        long level;
        // The length is tested before any character is looked at, so nothing past the end of the
        // line is read. "1@HFF 2@H80" passes twice and gives channel 1 level 255 and channel 2
        // level 128.
        if (p == digits || p - digits > 4 || end - p < 4 || *p != '@' ||
            !WriterHexLevel(std::string_view(p + 1, 3), level) || (p + 4 < end && !blank(p[4])))
            return false;
        p += 4;
        channels[pairs] = channel;
        levels[pairs++] = level;
    }
    Integer* cueRow = cue ? mem_.CueLevels.row(cue) : nullptr;
    for (int i = 0; i < pairs; ++i) {
        if (channels[i] < 1 || channels[i] > kMaxChannels)
            continue;
        if (cueRow)
            cueRow[channels[i]] = Integer(levels[i]);
        else
            mem_.GroupLevels(channels[i], group) = Integer(levels[i]);
    }
    return true;
}

void ShowReader::ReadTextLine()
{
    std::string text;
    // The tokeniser leaves the rest of a "TEXT" line in one token, so the loop normally adds token
    // 2 and then empty ones. A "TEXT" line with nothing after it replaces the old text with an
    // empty one.
    for (int t = 2; t <= kShowLineTokens; ++t)
        text += token(t);
    text = TrimTrailingBlanks(text);
    if (const int cue = currentCue())
        mem_.CueTexts[cue] = text;
    else if (const int group = currentGroup())
        mem_.GroupTexts[group] = text;
    else if (kind_ == SectionKind::FixtureGroup && section_ >= 1 && section_ <= 64)
        mem_.FixtureGroupTexts[section_] = text;
}

bool ShowReader::tokenTime(double& seconds) const
{
    // Parsing works on a copy, so the token table stays as read. Just TimeParse::Ok counts as a
    // time; after any other result the callers keep the value already stored.
    std::string text = token(2);
    seconds = 0;
    return ParseTimeText(text, seconds, services_.prompts) == TimeParse::Ok;
}

void ShowReader::ReadCueTime(int which)
{
    double seconds;
    // The cue is tested first on purpose: outside a cue section the time is not parsed at all, and
    // so no prompt can come up for a line that would be dropped anyway.
    if (const int cue = currentCue(); cue && tokenTime(seconds))
        mem_.CueTimes(which, cue) = seconds;
}

void ShowReader::ReadFollowOn()
{
    double seconds;
    if (const int cue = currentCue(); cue && tokenTime(seconds))
        mem_.CueFollowOn[cue] = seconds;
}

void ShowReader::ReadCueString(int slot)
{
    if (const int cue = currentCue())
        mem_.CueStrings(slot, cue) = token(2);
}

void ShowReader::ReadCueMacroParameter()
{
    const int cue = currentCue();
    long n, value;
    // The parameter number must lie in 0..220 and the value must pass the strict test; if either
    // fails, nothing is stored.
    if (!cue || !WholeNumber(token(2), 0, 220, n) || !StrictWholeNumber(token(3), kIntegerMin, kIntegerMax, value))
        return;
    mem_.CueMacroParameters(n, cue) = Integer(value);
}

void ShowReader::ReadGroupMacroParameter()
{
    const int group = currentGroup();
    long n, value;
    if (!group || !WholeNumber(token(2), 0, 220, n) ||
        !StrictWholeNumber(token(3), kIntegerMin, kIntegerMax, value))
        return;
    mem_.GroupMacroParameters(n, group) = Integer(value);
}

// ---- Patch, clear, identity ----

void ShowReader::ReadPatchLine()
{
    std::string page = token(2);
    page.erase(std::remove(page.begin(), page.end(), ' '), page.end());
    if (page != "1" && page != "2")
        return;
    const bool active = page == "1";
    auto& channels = active ? mem_.PatchChannel : mem_.Patch2Channel;
    auto& levels = active ? mem_.PatchLevel : mem_.Patch2Level;
    // Triples run channel, dimmer, level. A token that cannot be read ends the line and keeps the
    // triples before it, while a dimmer or channel out of range loses just its own triple.
    for (int t = 3; t <= 30; t += 3) {
        long c, d, p;
        if (!WholeNumber(token(t), kLongMin, kLongMax, c) || !WholeNumber(token(t + 1), kLongMin, kLongMax, d) ||
            !WholeNumber(token(t + 2), kLongMin, kLongMax, p))
            return;
        // Every dimmer of the file is taken, whatever the interface in use.
        if (d < 1 || d > kMaxChannels || c < 0 || c > kMaxChannels)
            continue;
        channels[d] = c;
        // A hexadecimal level is brought to the percent scale used by the patch: "HFF" is 255 /
        // 2.55 = 100, and "H80" is 128 / 2.55, about 50.2, stored as 50.
        const long hex = DmxLevelValue(token(t + 2), false);
        long level = p;
        if (hex >= 0 && !WholeValue(hex / 2.55, 0, 200, level))
            level = -1;
        // Percentages up to 200 are accepted. With a level outside 0..200 the dimmer still gets
        // its channel but keeps the level it had.
        if (level >= 0 && level <= 200)
            levels[d] = level;
        (active ? mem_.PatchEntryRead : mem_.Patch2EntryRead)[d] = 1;
        // Page 1 is held twice, as the active patch and as its own copy, so both are written
        // together here. Page 2 goes to the Patch2 tables alone.
        if (active) {
            mem_.Patch1Channel[d] = channels[d];
            mem_.Patch1Level[d] = levels[d];
        }
        patchChanged_ = true;
    }
}

void ShowReader::ReadSetLine()
{
    if (ToUpperAscii(token(2)) != "PATCH" || ToUpperAscii(token(3)) != "DEFAULT")
        return;
    // One to one at full: dimmer 7 gets channel 7 with level 100.
    for (long d = 1; d <= kMaxChannels; ++d) {
        mem_.PatchChannel[d] = d;
        mem_.PatchLevel[d] = 100;
    }
    patchChanged_ = true;
}

// "ALL" does the work of "CUES" and "GROUPS" and adds the channel descriptions and the active
// patch, while "PATCH" clears the channels of both pages too. Any other word clears nothing.
// patchChanged_ is set wherever patch channels are cleared.
void ShowReader::ClearShowData()
{
    const std::string what = ToUpperAscii(token(2));
    const bool all = what == "ALL";
    if (all || what == "CUES") {
        stopCrossfadeBeforeClear();
        ClearCueStore(mem_, all, true);
    }
    if (all || what == "GROUPS")
        ClearGroupStore(mem_);
    if (all) {
        ClearChannelDescriptions(mem_);
        mem_.PatchChannel.clear();
        mem_.PatchEntryRead.clear();
        patchChanged_ = true;
    }
    if (what == "PATCH") {
        mem_.PatchChannel.clear();
        mem_.Patch1Channel.clear();
        mem_.Patch2Channel.clear();
        mem_.PatchEntryRead.clear();
        mem_.Patch2EntryRead.clear();
        patchChanged_ = true;
    }
}

void ShowReader::CheckIdentVersion()
{
    const std::string version = ToUpperAscii(token(2));
    const auto colon = version.find(':');
    const double major = TokenNumber(std::string_view(version).substr(0, colon));
    double minor = 0;
    // Just the part between the first and second colon is the minor number: "3:0:2" gives 0 and
    // passes, "3:1" gives 1 and brings the message. Either way the read goes on.
    if (colon != std::string::npos) {
        const auto next = version.find(':', colon + 1);
        minor = TokenNumber(std::string_view(version).substr(colon + 1, next == std::string::npos ? next : next - colon - 1));
    }
    if ((major != 3 || minor > 0) && services_.status)
        services_.status->setText(1, mem_.Messages[401]);
}

bool ShowReader::CheckConsole()
{
    const ShowFileEdition& edition = services_.edition;
    // Names are compared without regard to case, and for a BrandType other than 2 every console is
    // accepted. A mismatch returns false, which ends the read even when there are no prompts to
    // show the box.
    if (edition.BrandType != 2 || ToUpperAscii(token(2)) == ToUpperAscii(edition.BrandProductName))
        return true;
    if (services_.prompts)
        services_.prompts->messageBox("Invalid file type", edition.BrandTitle, MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

// ---- Show-wide keywords ----

void ShowReader::ReadPicture(std::string& target)
{
    // A picture missing from this computer leaves the current one in place.
    if (FileExists(token(2)))
        target = token(2);
}

void ShowReader::ReadShowName()
{
    // The file name a show was saved under is taken back only when the
    // autosave is restored; a show opened or imported keeps the name it was
    // opened under, so Save never overwrites another file.
    if (mode_ != ShowReadMode::RestoreAutosave)
        return;
    // The name is completed from the restore's base line where needed, and is taken over just when
    // that file exists; otherwise the show keeps the name it has.
    const std::string name = WholeAutosaveShowName(token(2), restoreBase_);
    if (FileExists(name))
        mem_.ShowFileName = name;
}

void ShowReader::ReadPlanLine()
{
    // The shape number and its nine fields. Older files wrote a negative
    // field against the one before it ("6000-480"): a sign after a digit
    // begins the next field.
    std::string_view fields[10];
    int count = 0;
    for (int t = 2; t <= kShowLineTokens && count < 10; ++t) {
        std::string_view rest = token(t);
        if (rest.empty())
            break;
        while (!rest.empty() && count < 10) {
            // Starting at 1 keeps a leading minus with its own field, so "6000-480" splits into
            // "6000" and "-480". The fields are views into the token table, which must not change
            // until they have been read below.
            std::size_t cut = 1;
            while (cut < rest.size() &&
                   !(rest[cut] == '-' && ((rest[cut - 1] >= '0' && rest[cut - 1] <= '9') || rest[cut - 1] == '.')))
                ++cut;
            fields[count++] = rest.substr(0, cut);
            rest.remove_prefix(cut);
        }
    }
    long shape;
    // A number above 100 is treated as shape 100, and one below 1 ends the line. TakesLineAlone
    // applies the same limit.
    if (!WholeValue(std::min(TokenNumber(fields[0]), 100.0), 1, 100, shape))
        return;
    mem_.PlanLines(0, shape) = shape;
    for (int field = 1; field <= 9; ++field) {
        long v;
        if (WholeNumber(fields[field], kLongMin, kLongMax, v))
            mem_.PlanLines(field, shape) = v;
    }
}

bool ShowReader::ReadGluedSetting(std::string_view first)
{
    const std::size_t minus = first.find('-');
    if (minus == std::string_view::npos || minus == 0)
        return false;
    const KeywordEntry* entry = findKeyword(ToUpperAscii(first.substr(0, minus)));
    if (!entry || (entry->keyword != Keyword::SyncType && entry->keyword != Keyword::MidiChannel &&
                   entry->keyword != Keyword::FullDuplex && entry->keyword != Keyword::FullDuplexMode))
        return false;
    const std::string value(first.substr(minus));
    // Moves the tokens up one place, from the last down so that none is overwritten, to make room
    // for the value; the old token 40 is dropped. "$$SYNCTYPE-5" then has "-5" as token 2, where
    // the handlers look for it.
    for (int i = kShowLineTokens; i >= 3; --i)
        tokens_[i] = std::move(tokens_[i - 1]);
    tokens_[2] = value;
    // The spans must be pointed at the moved tokens, or span() and token() would disagree about
    // the same position.
    for (int i = 0; i <= kShowLineTokens; ++i)
        spans_[i] = tokens_[i];
    return dispatch(*entry);
}

void ShowReader::ReadChannelNumber()
{
    long c;
    // With -1 no channel is selected, so the description lines after a bad number are dropped
    // instead of going to the previous channel.
    channel_ = WholeNumber(token(2), kIntegerMin, kIntegerMax, c) ? c : -1;
}

void ShowReader::ReadChaserFromCue(int chaser)
{
    mem_.ChaserFromCue[chaser] = token(2);
    // Rounded just as SelectCue rounds cue numbers, which is what makes the exact comparison below
    // work.
    const double x = RoundSignificant15(TokenNumber(token(2)));
    // Relies on cue numbers standing in rising order: with cues 1, 2.5 and 4, the number 2.5 gives
    // slot 2, and 3 stops at cue 4. Cues read later are not seen, and without a match the chaser's
    // current cue stays as it was.
    for (int k = 1; k <= std::min(mem_.CueCount, int(kMaxCueIndex)); ++k) {
        if (mem_.CueNumbers[k] == x) {
            mem_.ChaserCurrentCue[chaser] = Integer(k);
            return;
        }
        if (mem_.CueNumbers[k] > x)
            return;
    }
}

void ShowReader::ReadFullDuplex()
{
    long v;
    if (!WholeNumber(token(2), kIntegerMin, kIntegerMax, v))
        return;
    // The setting is stored for every interface, but the mode menu is switched just for types 4 to
    // 6. A value other than 1 selects item 1, unless SlaveMode is 1.
    mem_.FullDuplexActive = int(v);
    const long type = mem_.InterfaceType;
    if ((type < 4 || type > 6) || !services_.windows)
        return;
    if (v == 1)
        services_.windows->ApplyModeMenuItem(3);
    else if (mem_.SlaveMode != 1)
        services_.windows->ApplyModeMenuItem(1);
}

void ShowReader::ReadCountDownDate()
{
    ParseCountDownDate(token(2), mem_.CountDownDate);
    // A zero date is replaced by the present time when a clock is there. The second of the year is
    // derived from the date, so it has to be worked out after this step.
    if (IsZeroDate(mem_.CountDownDate) && services_.clock)
        mem_.CountDownDate = services_.clock->now();
    mem_.CountDownSecondOfYear = SecondOfYear(mem_, mem_.CountDownDate);
}

void ShowReader::ReadChannelKeyword(const KeywordEntry& entry)
{
    if (!channelSelected())
        return;
    const long c = channel_;
    const std::string& value = token(2);
    long v = 0;
    // Writes its result to v, which may be used just when the call returned true.
    auto whole = [&](long lo, long hi) { return WholeNumber(value, lo, hi, v); };
    using LongTable = CheckedArray<Long, 0, kMaxChannels>;
    using IntegerTable = CheckedArray<Integer, 0, kMaxChannels>;
    LongTable* longTable = nullptr;
    IntegerTable* integerTable = nullptr;
    // Number fields pick their table here and share one check and one store below, where a value
    // that does not fit leaves the old one. Texts, files and plan positions match no case and go
    // on to the second switch.
    switch (entry.keyword) {
    case Keyword::ChCourb: longTable = &mem_.DimmerType; break;
    case Keyword::ChRangeAX: longTable = &mem_.ChannelRangeAX; break;
    case Keyword::ChRangeAY: longTable = &mem_.ChannelRangeAY; break;
    case Keyword::ChRangeBX: longTable = &mem_.ChannelRangeBX; break;
    case Keyword::ChRangeBY: longTable = &mem_.ChannelRangeBY; break;
    case Keyword::ChRotateIndex: longTable = &mem_.ChannelRotateIndex; break;
    case Keyword::ChNSpots: integerTable = &mem_.ChannelSpotCounts; break;
    case Keyword::ChWatt: integerTable = &mem_.ChannelWatts; break;
    case Keyword::ChIcon: integerTable = &mem_.ChannelIcons; break;
    default: break;
    }
    if (longTable) {
        if (whole(kLongMin, kLongMax))
            (*longTable)[c] = v;
        return;
    }
    if (integerTable) {
        if (whole(kIntegerMin, kIntegerMax))
            (*integerTable)[c] = Integer(v);
        return;
    }
    switch (entry.keyword) {
    case Keyword::ChText: mem_.ChannelTexts[c] = TrimTrailingBlanks(value); break;
    case Keyword::ChPosition: mem_.ChannelPositions[c] = TrimTrailingBlanks(value); break;
    case Keyword::ChManufacturer: mem_.ChannelManufacturers[c] = value; break;
    case Keyword::ChType: mem_.ChannelTypes[c] = value; break;
    case Keyword::ChBeam: mem_.ChannelBeams[c] = value; break;
    case Keyword::ChFilter: mem_.ChannelFilters[c] = value; break;
    // As with the show's pictures, a path is taken just when the file exists on this computer;
    // otherwise the channel keeps its old one.
    case Keyword::ChParamFile:
        if (FileExists(value))
            mem_.ChannelParamFiles[c] = value;
        break;
    case Keyword::ChPicture:
        if (FileExists(value))
            mem_.ChannelPictures[c] = value;
        break;
    case Keyword::ChX:
    case Keyword::ChY:
        // entry.arg is the spot, held to 1..20 by the keyword table, so "$CHANX3 120" sets PlanX
        // for the selected channel and spot 3.
        if (whole(kIntegerMin, kIntegerMax))
            (entry.keyword == Keyword::ChX ? mem_.PlanX : mem_.PlanY)(c, entry.arg) = Integer(v);
        break;
    default: break;
    }
}

} // namespace stagora
