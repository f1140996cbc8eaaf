/*
 * Checks how the text of a show file becomes entries in the show memory, working upwards through
 * the layers. The tokeniser, the number readers and the line splitter are first called directly,
 * two of them against a slower model written out here. Most later tests send whole show texts
 * through a reader and look at the tables it filled, together with the boxes, status texts and
 * window calls the rig recorded. Cue tables are indexed by position in ascending cue order, not by
 * cue number, so an expected index depends on which other cues were read.
 */
#include "files/SampleShow.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/JournalSeal.h"
#include "dmx/showfile/ShowFileFormat.h"
#include "dmx/showfile/ShowLines.h"
#include "dmx/showfile/ShowReader.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>

namespace stagora {
namespace {

using test::ShowFileRig;

// Puts the tokeniser's output into a list that can be compared. Tokens stand in slots 1 to 40 of a
// 41-slot array, and the first empty slot ends the list, so the array has to be new and empty for
// every line.
std::vector<std::string> Tokens(std::string_view line)
{
    std::string tokens[41];
    TokeniseShowLine(line, tokens);
    std::vector<std::string> out;
    for (int i = 1; i <= 40 && !tokens[i].empty(); ++i)
        out.push_back(tokens[i]);
    // Slot 0 is no token. A tokeniser that started counting at 0 would shift every keyword by one
    // place, and the loop above, which starts at 1, would not show it clearly.
    EXPECT_TRUE(tokens[0].empty());
    return out;
}

// Blanks and "<" separate and vanish, while the other separators stay at the end of the token they
// close, so "1@H80" gives "1@" and "H80". The reader can therefore still see which sign followed a
// number.
TEST(ShowReaderTokens, LinesCutAsTheFormatSays)
{
    using V = std::vector<std::string>;
    // A rest-of-line keyword takes effect as soon as its last letter is there, with no separator
    // needed: "TEXTURE 5" cuts into "TEXT" and "URE 5". Behind it, leading blanks go but inner and
    // trailing ones stay, and "<" is ordinary text. In "a,,b" the second comma becomes a token of
    // its own.
    const std::pair<std::string, V> cases[] = {
        {"CHAN 1@H80", {"CHAN", "1@", "H80"}},
        {"PATCH 1 3<5@100", {"PATCH", "1", "3", "5@", "100"}},
        {"12<1@100", {"12", "1@", "100"}},
        {"TEXT  Act  one  ", {"TEXT", "Act  one  "}},
        {"text  Act  one  ", {"text", "Act  one  "}},
        {"TEXTURE 5", {"TEXT", "URE 5"}},
        {"CUE\t5", {"CUE\t", "5"}},
        {"  CUE   5  ", {"CUE", "5"}},
        {"$$SHOWTEXT/shows/My Show.asc", {"$$SHOWTEXT", "/shows/My Show.asc"}},
        {"$$COLORPICTURE/pics/a b.bmp", {"$$COLORPICTURE", "/pics/a b.bmp"}},
        {"$MCI PLAY x.wav", {"$MCI", "PLAY x.wav"}},
        {"$Mci PLAY <x>,1", {"$Mci", "PLAY <x>,1"}},
        {"TEXT Stored from <<REC>> MCI Command", {"TEXT", "Stored from <<REC>> MCI Command"}},
        {"TEXT  <a", {"TEXT", "<a"}},
        {"CUE<5", {"CUE", "5"}},
        {"a,,b", {"a,", ",", "b"}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(Tokens(line), expected) << line;

    // The line holds 61 words for 40 slots. "CHAN" takes slot 1, so slot 40 receives "39" and the
    // numbers 40 to 60 are dropped without touching anything past the array.
    std::string many = "CHAN";
    for (int i = 1; i <= 60; ++i)
        many += " " + std::to_string(i);
    const V tokens = Tokens(many);
    ASSERT_EQ(tokens.size(), 40u);
    EXPECT_EQ(tokens.back(), "39");
}

// The tokenising rule, character by character as the format states it.
std::vector<std::string> RuleTokens(std::string_view line)
{
    // These are matched against a whole token, not against its end, so "$$SHOWTEXT" is not taken
    // for "TEXT" halfway through. Upper and lower case count as equal.
    static const std::string_view restOfLine[] = {
        "TEXT", "$TEXT", "$PARAMFILE", "$CHANNELPICTURE", "$BEAM", "$POSITION", "$MANUFACTURER", "$TYPE", "$FILTER",
        "$$COUNTDOWNDATE", "$$SHOWTEXT", "$$PICTURE", "$$COLORPICTURE", "$RecordedAt", "$Mci", "$Chaser1Interval",
        "$Chaser8Interval", "$Chaser1FromCue", "$Chaser8FromCue"};
    auto upper = [](std::string t) {
        for (char& c : t)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return t;
    };
    // The same layout as in Tokens: slot 0 stays unused and k names the slot being filled.
    std::vector<std::string> tokens(41);
    std::size_t k = 1;
    bool rest = false;
    for (char c : line) {
        // k reaches 41 when slot 40 is closed, and this check stops the walk before it would write
        // behind the vector.
        if (k > 40)
            break;
        // "<" separates like a blank, but a text after a rest-of-line keyword stands as written.
        if (c == '<' && !rest)
            c = ' ';
        // The token is trimmed after every character, so the tests below see it without its
        // blanks. A token of blanks only becomes empty: the search then finds nothing and the
        // minimum limits the erase to the token's size.
        std::string& t = tokens[k];
        t += c;
        t.erase(0, std::min(t.find_first_not_of(' '), t.size()));
        // When nothing but blanks is left, the search gives npos, and npos + 1 wraps to 0, which
        // erases from the front. After a rest-of-line keyword this step is left out, so trailing
        // blanks of a text survive.
        if (!rest)
            t.erase(std::min(t.find_last_not_of(' ') + 1, t.size()));
        // An empty token does not move k on, which is why a run of blanks makes no empty tokens.
        // In the rest of a line k never moves again, so commas and slashes stay inside the text.
        if (t.empty() || rest)
            continue;
        bool keyword = false;
        // Tested after every added character, which gives the "TEXTURE" cut: at the fourth letter
        // the token equals "TEXT", the slot is closed, and "URE 5" goes into the next one as text.
        for (std::string_view w : restOfLine)
            keyword = keyword || upper(t) == upper(std::string(w));
        if (keyword) {
            rest = true;
            ++k;
        } else if (std::string_view(",\t/;=>@ ").find(c) != std::string_view::npos) {
            // The separator was appended to t above, so a comma or "@" remains in the token it
            // closes, while a blank has already been trimmed away.
            ++k;
        }
    }
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= 40 && !tokens[i].empty(); ++i)
        out.push_back(tokens[i]);
    return out;
}

// Compares the tokeniser with RuleTokens on 20000 random lines. When either of them changes, the
// other has to follow, or a line here will differ and be printed.
TEST(ShowReaderTokens, RandomLinesCutAsTheCharacterRuleCutsThem)
{
    // The pieces are joined without anything between them, so keywords also arise across a joint,
    // such as "TEX" followed by "T", and separators meet in sequences the table of fixed cases
    // does not list.
    const std::string_view pieces[] = {
        " ", "  ", "<", ",", "\t", "/", ";", "=", ">", "@", "CHAN", "12", "H80", "&H", "TEXT", "text", "$TEXT",
        "$$SHOWTEXT", "$Mci", "$MCI", "$Chaser8FromCue", "$chaser1interval", "T", "TEX", "$", "$$", "x", "FL", "!"};
    // The fixed seed and the plain remainder make the same lines on every platform, so a line that
    // fails once fails again.
    std::mt19937 rng(95);
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        // Between 0 and 59 pieces, which includes the empty line as well as lines with more than
        // 40 tokens.
        for (int i = int(rng() % 60); i > 0; --i)
            line += pieces[rng() % std::size(pieces)];
        ASSERT_EQ(Tokens(line), RuleTokens(line)) << line;
    }
}

// Lines as a plain walk over the bytes finds them, whatever the pieces the
// bytes arrive in: CR LF, LF and a lone CR end a line, a CR LF split
// between two pieces is one end.
TEST(ShowReaderLines, LineEndsAreFoundAcrossAnyPieces)
{
    std::mt19937 rng(1101);
    // "\r\r\n" is two line ends with an empty line between them, and "\n\r" is two ends as well;
    // only CR directly followed by LF counts as one.
    const std::string_view pieces[] = {"\r\n", "\r", "\n", "\r\r\n", "\n\r", "CHAN 1@H80", "x", ""};
    for (int n = 0; n < 3000; ++n) {
        std::string bytes;
        for (int i = int(rng() % 40); i > 0; --i)
            bytes += pieces[rng() % std::size(pieces)];
        // One run in four ends in up to 899 further characters without a line end, enough to pass
        // the 401-character cut in a last line that is still open.
        if (rng() % 4 == 0)
            bytes += std::string(rng() % 900, 'y');
        std::vector<std::string> expected;
        std::string current;
        bool open = false;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                // Lines are handed over cut to 401 characters, one more than the longest line the
                // reader accepts. That one extra character is enough for the reader to tell a line
                // of 400 from one that is too long.
                expected.push_back(current.substr(0, 401));
                current.clear();
                open = false;
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
            } else {
                current += bytes[i];
                open = true;
            }
        }
        // A last line without an end counts only if it holds a byte, so "x\n" gives one line and
        // not a second, empty one.
        if (open)
            expected.push_back(current.substr(0, 401));

        ShowLineSplitter lines;
        std::vector<std::string> seen;
        // Each line is copied into a string, because the view handed over need not stay valid
        // after the call.
        auto onLine = [&seen](std::string_view line) {
            seen.emplace_back(line);
            return true;
        };
        // Pieces of 0 to 6 bytes. An empty piece may fall between CR and LF, and the splitter must
        // still remember the CR, or it would report an additional empty line. The loop ends
        // because the sizes drawn are not zero for ever.
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t size = std::min<std::size_t>(bytes.size() - at, rng() % 7);
            lines.feed(bytes.data() + at, size, onLine);
            at += size;
        }
        // Without this call a last line that has no line end would never be handed over.
        lines.finish(onLine);
        ASSERT_EQ(seen, expected) << n;
    }
}

// A rig with a short way to read a text. Every call makes a new reader over the same show memory,
// so tables carry over from one read to the next within a test, while counts kept by the reader
// start again.
struct ReaderRig : ShowFileRig {
    ShowReadResult read(std::string_view text, ShowReadMode mode = ShowReadMode::Show)
    {
        return ShowReader(*mem, services).ReadShowText(text, mode);
    }
};

// Every form of number the reader takes, with the value it stands for.
TEST(ShowReaderNumbers, FormsReadFromTheFrontOfAToken)
{
    // Reading stops at the first character that no longer fits, and what came before counts:
    // "1.5.3" is 1.5, "12D3" is 12, and "1E" is 1 because its exponent has no digits. Nothing
    // usable at the front gives 0, and so does "1E999", which is too large for a double.
    const std::pair<std::string_view, double> numbers[] = {
        {"12", 12},        {"12@", 12},     {"007", 7},        {"+5", 5},       {"-5", -5},     {".5", .5},
        {"-.5", -.5},      {"5.", 5},       {"2.5", 2.5},      {"1.5.3", 1.5},  {"1E3", 1000},  {"1e+2", 100},
        {"25E-1", 2.5},    {"1E", 1},       {"1Ex", 1},        {"12D3", 12},    {"1,5", 1},     {"  7", 7},
        {"\t7", 7},        {"&H80", 128},   {"&hff", 255},     {"&H", 0},       {"&H1G", 1},    {"abc", 0},
        {"", 0},           {",", 0},        {"FL", 0},         {"H80", 0},      {"0x10", 0},    {"1E999", 0},
        {"+", 0},          {"-", 0},        {".", 0},          {"- 5", 0},      {"1 2", 1},     {"12345678901", 12345678901},
        {"1234567890123456", 1234567890123456}, {"0.000001", 0.000001}};
    for (const auto& [token, value] : numbers)
        EXPECT_EQ(TokenNumber(token), value) << token;

    // Whole numbers: halves to the even neighbour, false when the field
    // cannot hold the value.
    struct Whole {
        // The token, the lowest and highest value its field takes (both included), whether it
        // fits, and the result if it does.
        std::string_view token;
        long lo, hi;
        bool fits;
        long value;
    };
    // Rounding comes before the range check: "32767.4" becomes 32767 and fits, "32767.5" becomes
    // 32768 and does not. "abc" is a fitting 0, but "1E999" is refused, although TokenNumber gives
    // 0 for both; a caller can thus tell an overflow from a token without a number.
    const Whole wholes[] = {
        {"2.5", kIntegerMin, kIntegerMax, true, 2},       {"3.5", kIntegerMin, kIntegerMax, true, 4},
        {"-2.5", kIntegerMin, kIntegerMax, true, -2},     {"12@", kIntegerMin, kIntegerMax, true, 12},
        {"32767", kIntegerMin, kIntegerMax, true, 32767}, {"32768", kIntegerMin, kIntegerMax, false, 0},
        {"-32768", kIntegerMin, kIntegerMax, true, -32768}, {"-32769", kIntegerMin, kIntegerMax, false, 0},
        {"32767.4", kIntegerMin, kIntegerMax, true, 32767}, {"32767.5", kIntegerMin, kIntegerMax, false, 0},
        {"&H7FFF", kIntegerMin, kIntegerMax, true, 32767}, {"&H8000", kIntegerMin, kIntegerMax, false, 0},
        {"1E4", kIntegerMin, kIntegerMax, true, 10000},   {"1E999", kIntegerMin, kIntegerMax, false, 0},
        {"abc", kIntegerMin, kIntegerMax, true, 0},       {"", kIntegerMin, kIntegerMax, true, 0},
        {"99999999999", kIntegerMin, kIntegerMax, false, 0}, {"0000000000012", kIntegerMin, kIntegerMax, true, 12},
        {"2147483647", kLongMin, kLongMax, true, 2147483647}, {"2147483648", kLongMin, kLongMax, false, 0},
        {"-2147483648", kLongMin, kLongMax, true, kLongMin}, {"1.9", 0, 220, true, 2},
        {"221", 0, 220, false, 0},                        {"-1", 0, 220, false, 0}};
    for (const Whole& w : wholes) {
        // A mark that no expected value in the table uses. It must still be there after a refused
        // token, since callers may rely on the old value of a field staying in place.
        long out = -7;
        EXPECT_EQ(WholeNumber(w.token, w.lo, w.hi, out), w.fits) << w.token;
        EXPECT_EQ(out, w.fits ? w.value : -7) << w.token;
    }

    // Levels of a CHAN line, channel by channel: hexadecimal after "H" (in a
    // cue also "&H"), "FL" full, else a percentage x 2.55; limited to 0..255.
    const std::pair<std::string_view, int> levels[] = {
        {"H80", 128}, {"h0a", 10},  {"&H80", 128}, {"&h80", 128}, {"HFF", 255},  {"H100", 255}, {"H", 0},
        {"HG", 0},    {"H7", 7},    {"FL", 255},   {"fl", 255},   {"FLAT", 0},   {"100", 255},  {"30", 76},
        {"10", 26},   {"1", 3},     {"40", 102},   {"150", 255},  {"-10", 0},    {"1.5", 4},    {"2.5E1", 64},
        {"abc", 0},   {"+40", 102}, {".4", 1},     {"H0", 0},     {"H000FF", 255}};
    // Entry i of the table goes to channel i + 1 of cue 1, so one read covers all the forms.
    // Percentages round halves to the even neighbour: 30 gives 76.5 and becomes 76, 10 gives 25.5
    // and becomes 26.
    ReaderRig rig;
    std::string text = "CUE 1\n";
    for (std::size_t i = 0; i < std::size(levels); ++i)
        text += "CHAN " + std::to_string(i + 1) + "@" + std::string(levels[i].first) + "\n";
    // Channel tokens in their forms: signs, fractions, hexadecimal.
    text += "CHAN +100@HFF 101.4@HFF 101.5@H01 &H67@HFF 104.9@H02 0@HFF 2049@HFF 2048@H03\n";
    text += "GROUP 2\nCHAN 1@&H80 2@H80 3@FL\n";
    rig.read(text);
    const ShowMemory& m = *rig.mem;
    for (std::size_t i = 0; i < std::size(levels); ++i)
        EXPECT_EQ(m.CueLevels(long(i + 1), 1), levels[i].second) << levels[i].first;
    // Channel numbers round in the same way: 101.4 goes to 101, 101.5 to 102 and 104.9 to 105,
    // while "&H67" is 103. 0 and 2049 are skipped without ending the line, as the level on 2048
    // behind them shows.
    const std::pair<long, int> channels[] = {{100, 255}, {101, 255}, {102, 1}, {103, 255},
                                             {105, 2},   {0, 0},     {2048, 3}};
    for (const auto& [channel, level] : channels)
        EXPECT_EQ(m.CueLevels(channel, 1), level) << channel;
    // "&H80" is 128 percent in a group.
    EXPECT_EQ(std::vector<int>({m.GroupLevels(1, 2), m.GroupLevels(2, 2), m.GroupLevels(3, 2)}),
              std::vector<int>({255, 128, 255}));
}

// Level lines in the writer's own form ("CHAN" in capitals) are read by a
// shorter road than those of other consoles ("Chan"): both roads give the
// same levels, whatever the line holds.
TEST(ShowReaderLevels, WrittenLevelLinesReadAsEveryOtherLevelLine)
{
    // Mostly the writer's entries, now and then without a blank between
    // them or with a piece of another form.
    const std::string_view odd[] = {"@",    "H80", ",",      "TEXT", "1@H80,", "9@H7G", "1.5@H10", "+3@H10", "4@ H10",
                                    "\t",   "$x",  "5@&H80", "5@FL", "7@40",   "12@H8", "12@H800", "99999@H20"};
    // Both spellings of the keyword receive the same random body, so the test needs no expected
    // levels of its own. A fixed seed keeps the bodies repeatable.
    std::mt19937 rng(2048);
    // Builds one entry as the writer might: a channel up to 3099, so some lie beyond the tables,
    // now and then with a leading zero, and two hexadecimal digits in either case.
    auto entry = [&rng] {
        std::string e = std::string(rng() % 8 == 0 ? 1 : 0, '0') + std::to_string(rng() % 3100) + "@";
        const char* hex = rng() % 2 ? "0123456789ABCDEF" : "0123456789abcdef";
        e += rng() % 2 ? 'H' : 'h';
        e += hex[rng() % 16];
        e += hex[rng() % 16];
        return e;
    };
    // The two rigs live through all 3000 rounds. Rounds do not mix, because opening cue 1 or group
    // 2 again first clears the levels the section had.
    ReaderRig written, other;
    // Collects channel 0 too, the place where an entry with an unusable channel number would most
    // easily end up.
    auto levels = [](const ShowMemory& m) {
        std::vector<int> v;
        for (long c = 0; c <= kMaxChannels; ++c) {
            v.push_back(m.CueLevels(c, 1));
            v.push_back(m.GroupLevels(c, 2));
        }
        return v;
    };
    for (int n = 0; n < 3000; ++n) {
        std::string body;
        for (int i = int(rng() % 20); i > 0; --i) {
            // One joint in sixteen has no separator, one has "<" and one has two blanks. This also
            // holds for the joint behind the keyword, so lines such as "CHAN12@H80" occur.
            const unsigned sep = rng() % 16;
            body += sep == 0 ? "" : sep == 1 ? "<" : sep == 2 ? "  " : " ";
            body += rng() % 12 == 0 ? std::string(odd[rng() % std::size(odd)]) : entry();
        }
        written.read("CUE 1\nCHAN" + body + "\nGROUP 2\nCHAN" + body + "\n");
        other.read("CUE 1\nChan" + body + "\nGROUP 2\nChan" + body + "\n");
        ASSERT_EQ(levels(*written.mem), levels(*other.mem)) << "CHAN" << body;
    }
}

// The same token can mean different levels: "&H80" is the raw level 128 in a cue, but 128 percent
// in a group, which is limited to 255. Plain "H80" is 128 in both.
TEST(ShowReaderLevels, CueAndGroupLevelForms)
{
    ReaderRig rig;
    const ShowMemory& m = *rig.mem;
    // Channels 3000, 0 and -1 are outside the table. They must leave no trace, above all not in
    // channel 0, which is checked below.
    rig.read("CUE 1\nCHAN 1@100 2@H80 3@150\nCHAN 4@30 5@10 6@1 7@40 8@&H80 9@h0a 3000@H10 0@H10 -1@H10\n"
             "GROUP 2\nCHAN 1@H80 2@&H80 3@120\n");
    const std::pair<long, int> cue[] = {{1, 255}, {2, 128}, {3, 255}, {4, 76}, {5, 26}, {6, 3},
                                        {7, 102}, {8, 128}, {9, 10},  {0, 0}};
    for (const auto& [channel, level] : cue)
        EXPECT_EQ(m.CueLevels(channel, 1), level) << channel;
    EXPECT_EQ(m.GroupLevels(1, 2), 128);
    EXPECT_EQ(m.GroupLevels(2, 2), 255); // "&H80" is 128 percent in a group
    EXPECT_EQ(m.GroupLevels(3, 2), 255);
    EXPECT_EQ(m.GroupCount, 48);
}

TEST(ShowReaderLevels, FullIsTheTopLevelWhereverALevelStands)
{
    ReaderRig rig;
    const ShowMemory& m = *rig.mem;
    // In "3@FL,4@H80" the comma stays on the token, so the reader gets "FL," and must still take
    // it as full. "FLAT" merely begins with those letters and gives 0. In a patch entry the
    // channel comes first and the dimmer second: "4<5@FL" puts channel 4 on dimmer 5.
    rig.read("Cue 1\nChan 1@FL 2@fl 3@FL,4@H80 5@FLAT\nGroup 2\nChan 1@FL\nPatch 1 4<5@FL 6<7@50\n");
    const std::pair<long, int> cue[] = {{1, 255}, {2, 255}, {3, 255}, {4, 128}, {5, 0}};
    for (const auto& [channel, level] : cue)
        EXPECT_EQ(m.CueLevels(channel, 1), level) << channel;
    EXPECT_EQ(m.GroupLevels(1, 2), 255);
    // A patch level is a percentage: full leaves the dimmer unscaled.
    EXPECT_EQ(m.PatchChannel[5], 4);
    EXPECT_EQ(m.PatchLevel[5], 100);
    EXPECT_EQ(m.PatchLevel[7], 50);
}

TEST(ShowReaderKeywords, KeywordsOfOtherConsolesInAnyCase)
{
    ReaderRig rig;
    ShowMemory& m = *rig.mem;
    // "Sub" opens a group just as "Group" does. "$$nchannel 5" opens the description of channel 5,
    // and the "$Text" and "$Type" lines after it belong to that channel. "Patch 1" comes after the
    // default patch, so it changes dimmer 5 alone and dimmer 6 keeps channel 6.
    rig.read("Clear All\nSet Patch Default\nPatch 1 4<5@80\n"
             "Cue 1\nText Opening look\nUp 2\nChan 1@H80\n$mci PLAY x.wav\n$recordedat 12/14/2026 05:00\n"
             "Sub 2\nText Front wash\nChan 3@HFF\n"
             "$$nchannel 5\n$Text Front left\n$Type PAR 64\n$chaser1interval 2.5\n");
    EXPECT_EQ(m.CueTexts[1], "Opening look");
    EXPECT_EQ(m.CueTimes(1, 1), 2);
    EXPECT_EQ(m.CueLevels(1, 1), 128);
    // The first index of CueStrings selects the kind of text: 1 is the "$Mci" command, 2 the
    // "LINK" line and 3 the "$RecordedAt" line.
    EXPECT_EQ(m.CueStrings(1, 1), "PLAY x.wav");
    EXPECT_EQ(m.CueStrings(3, 1), "12/14/2026 05:00");
    EXPECT_EQ(m.GroupTexts[2], "Front wash");
    EXPECT_EQ(m.GroupLevels(3, 2), 255);
    EXPECT_EQ(m.ChannelTexts[5], "Front left");
    EXPECT_EQ(m.ChannelTypes[5], "PAR 64");
    EXPECT_EQ(m.ChaserInterval[1], "2.5");
    EXPECT_EQ(m.PatchChannel[6], 6);
    EXPECT_EQ(m.PatchChannel[5], 4);
    EXPECT_EQ(m.PatchLevel[5], 80);
}

// 99999 ends its line, so channel 3 behind it stays at 0, while what was read before it stands.
// This differs from a number such as 2049, which is only outside the table and is skipped.
TEST(ShowReaderLevels, NumberTooLargeEndsTheLine)
{
    ReaderRig rig;
    rig.read("CUE 1\nCHAN 1@H10 99999@H20 3@H30\n");
    EXPECT_EQ(rig.mem->CueLevels(1, 1), 16);
    EXPECT_EQ(rig.mem->CueLevels(3, 1), 0);
}

TEST(ShowReaderCues, OutOfOrderCuesInsertWithAllTheirTables)
{
    ReaderRig rig;
    const ShowMemory& m = *rig.mem;
    // Cue 5 is stored first at index 1 with something in every table, then pushed to index 2 by
    // cue 3 and to index 3 by cue 4. A table left out of that shift would keep its entry at an old
    // index and give it to the wrong cue.
    rig.read("CUE 5\nTEXT Five\nUP 3\nDOWN 4\nFOLLOWON 2\nLINK 1L2\nCHAN 1@H40\n$Mci GO 2\n$RecordedAt today\n"
             "$MacroParameter 219 1\n"
             "CUE 3\nTEXT Three\nCHAN 2@H20\n"
             "CUE 4\n");
    ASSERT_EQ(m.CueCount, 3);
    EXPECT_EQ(m.CueNumbers[1], 3);
    EXPECT_EQ(m.CueNumbers[2], 4);
    EXPECT_EQ(m.CueNumbers[3], 5);
    EXPECT_EQ(m.CueTexts[3], "Five");
    EXPECT_EQ(m.CueTimes(1, 3), 3);
    EXPECT_EQ(m.CueTimes(2, 3), 4);
    EXPECT_EQ(m.CueFollowOn[3], 2);
    EXPECT_EQ(m.CueStrings(1, 3), "GO 2");
    EXPECT_EQ(m.CueStrings(2, 3), "1L2");
    EXPECT_EQ(m.CueStrings(3, 3), "today");
    EXPECT_EQ(m.CueMacroParameters(219, 3), 1);
    EXPECT_EQ(m.CueLevels(1, 3), 64);
    EXPECT_EQ(m.CueLevels(2, 1), 32);
    // Channel 1 belonged to cue 5 while that cue stood at index 1. The 0 shows that the insert
    // cleared the row as well as copying it upwards.
    EXPECT_EQ(m.CueLevels(1, 1), 0);
    // An inserted cue starts empty: no link, no times, no effect.
    EXPECT_EQ(m.CueStrings(2, 1), "");
    // -1 stands for a cue without follow-on; 0 would be a time.
    EXPECT_EQ(m.CueFollowOn[1], -1);
    EXPECT_EQ(m.CueMacroParameters(219, 2), 0);
    EXPECT_EQ(m.CueTexts[2], "");
}

// A second section for a cue that is already there does not add a cue. It clears the levels first,
// so channels 1 and 2 drop to 0 and only channel 3 holds its 48 (hexadecimal 30).
TEST(ShowReaderCues, SameSectionTwiceKeepsTheSecondLevels)
{
    ReaderRig rig;
    rig.read("CUE 2\nTEXT A\nCHAN 1@H10 2@H20\nCUE 2\nTEXT B\nCHAN 3@H30\n");
    const ShowMemory& m = *rig.mem;
    EXPECT_EQ(m.CueCount, 1);
    EXPECT_EQ(m.CueTexts[1], "B");
    EXPECT_EQ(m.CueLevels(1, 1), 0);
    EXPECT_EQ(m.CueLevels(3, 1), 48);
}

TEST(ShowReaderCues, TheStoreHoldsAtMost2999Cues)
{
    ReaderRig rig;
    std::string text;
    for (int n = 1; n <= 2999; ++n)
        text += "CUE " + std::to_string(n) + "\n";
    // These lines fill every table of the last cue. If the store made room for one more cue after
    // all, or let later lines through, one of the values checked below would change.
    text += "TEXT last\nUP 1\nDOWN 2\nFOLLOWON 3\nLINK 1L1\nCHAN 9@HFF\n$Mci GO\n$RecordedAt now\n"
            "$MacroParameter 219 4\n";
    // One cue beyond the end and one that belongs between cues 10 and 11. Both are refused, and
    // their TEXT and CHAN lines must reach neither the last cue, which was open before, nor the
    // cue at the place where 10.5 would go.
    text += "CUE 5000\nTEXT beyond\nCHAN 9@H01 10@H01\nCUE 10.5\nTEXT between\n";
    rig.read(text);
    const ShowMemory& m = *rig.mem;
    EXPECT_EQ(m.CueCount, 2999);
    EXPECT_EQ(m.CueNumbers[2999], 2999);
    EXPECT_EQ(m.CueTexts[2999], "last");
    EXPECT_EQ(m.CueLevels(9, 2999), 255);
    EXPECT_EQ(m.CueLevels(10, 2999), 0);
    EXPECT_EQ(m.CueTimes(2, 2999), 2);
    EXPECT_EQ(m.CueFollowOn[2999], 3);
    EXPECT_EQ(m.CueStrings(1, 2999), "GO");
    EXPECT_EQ(m.CueStrings(2, 2999), "1L1");
    EXPECT_EQ(m.CueStrings(3, 2999), "now");
    EXPECT_EQ(m.CueMacroParameters(219, 2999), 4);
    EXPECT_EQ(m.CueTexts[10], "");
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    // The numbers are listed in ascending order, although 5000 came first in the file.
    EXPECT_EQ(rig.prompts.log[0].text,
              "Too much Cues: the store holds 2999 Cues.\n2 Cues of the file left out: Cue No. 10.5, 5000.");
}

// A file of 3005 cues: the operator is told, in one box, how many were left
// out and from which number (on stderr where no box can be shown); a later
// section for a cue already read still replaces that cue, and the lines of a
// left-out section touch nothing.
TEST(ShowReaderCues, CuesBeyondTheStoreAreToldInOneBoxAndKnownCuesStillReplace)
{
    ReaderRig rig;
    std::string text = "CLEAR ALL\n";
    for (int n = 1; n <= 3005; ++n)
        text += "CUE " + std::to_string(n) + "\nTEXT cue " + std::to_string(n) + "\nCHAN 1@H10 700@H20\n";
    // Cue 3003 was already left out, so its second section adds nothing to the count, which stays
    // at 6. Cue 5 is in the store and is replaced although the store is full.
    text += "CUE 3003\nTEXT again\nCHAN 1@HFF\nCUE 5\nTEXT five again\nCHAN 2@H30\nUP 4\n";
    rig.read(text);
    const ShowMemory& m = *rig.mem;
    ASSERT_EQ(m.CueCount, 2999);
    EXPECT_EQ(m.CueTexts[2999], "cue 2999");
    EXPECT_EQ(m.CueLevels(1, 2999), 0x10);
    EXPECT_EQ(m.CueTexts[5], "five again");
    EXPECT_EQ(m.CueLevels(1, 5), 0) << "the section replaces the cue's levels";
    EXPECT_EQ(m.CueLevels(700, 5), 0);
    EXPECT_EQ(m.CueLevels(2, 5), 0x30);
    EXPECT_EQ(m.CueTimes(1, 5), 4);
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    EXPECT_EQ(rig.prompts.log[0].text,
              "Too much Cues: the store holds 2999 Cues.\n6 Cues of the file left out: Cue No. 3000 to 3005.");
    EXPECT_EQ(rig.prompts.log[0].title, "Cue memory full");

    // A file that fits says nothing.
    ReaderRig fits;
    fits.read("CUE 1\nCUE 2\nCUE 1\n");
    EXPECT_TRUE(fits.prompts.log.empty());

    // Where no box can be shown the same words go to stderr.
    ReaderRig unshown;
    // Without prompts the reader has nowhere to show a box, and must not lose the message for that
    // reason.
    unshown.services.prompts = nullptr;
    testing::internal::CaptureStderr();
    unshown.read(text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "stagora: Cue memory full: Too much Cues: the store holds 2999 Cues.\n"
              "6 Cues of the file left out: Cue No. 3000 to 3005.\n");
}

// The box names the numbers actually left out, in runs with no kept cue
// between them, whatever order the file lists its cues in (a store of five
// or ten here stands for the full 2999).
TEST(ShowReaderCues, TheBoxNamesTheNumbersLeftOut)
{
    // A run goes on until a kept cue lies between two numbers: with 50 as the last one kept, 55
    // and 60 become "55 to 60". In the last case 12 cues form 11 runs, of which eight are named;
    // "and more" stands for the rest, while the count still covers all 12.
    struct Case {
        const char* name;
        int store;
        std::vector<double> file;
        const char* leftOut;
    } cases[] = {
        {"descending", 5, {8, 7, 6, 5, 4, 3, 2, 1}, "3 Cues of the file left out: Cue No. 1 to 3."},
        {"ascending", 5, {1, 2, 3, 4, 5, 6, 7}, "2 Cues of the file left out: Cue No. 6 to 7."},
        {"between kept cues", 5, {10, 20, 30, 40, 50, 15, 5, 55, 60, 25, 26},
         "6 Cues of the file left out: Cue No. 5, 15, 25 to 26, 55 to 60."},
        {"one", 5, {1, 2, 3, 4, 5, 0.5}, "1 Cue of the file left out: Cue No. .5."},
        {"more runs than the box names", 10,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 1, 2.5, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101},
         "12 Cues of the file left out: Cue No. 1 to 2.5, 11, 21, 31, 41, 51, 61, 71 and more."},
    };
    for (const Case& c : cases) {
        ReaderRig rig;
        // The limit must be set before the read, since it decides which cues find room. The cues
        // that come first in the file are kept, so the descending list keeps 8 to 4 and leaves out
        // 3, 2 and 1.
        rig.mem->MaxCues = c.store;
        std::string text;
        for (double n : c.file)
            text += "CUE " + PlainForm(n) + "\n";
        rig.read(text);
        ASSERT_EQ(rig.prompts.log.size(), 1u) << c.name;
        EXPECT_EQ(rig.prompts.log[0].text,
                  "Too much Cues: the store holds " + std::to_string(c.store) + " Cues.\n" + c.leftOut)
            << c.name;
        EXPECT_EQ(rig.prompts.log[0].title, "Cue memory full") << c.name;
    }
}

TEST(ShowReaderLines, LongLinesAreReportedAndSkipped)
{
    ReaderRig rig;
    // The keyword and its blank make 5 characters, so these lines are exactly 400 and 401 long,
    // one on each side of the limit. The second is skipped whole, and the group takes its text
    // from the line after it.
    const std::string at400 = "TEXT " + std::string(395, 'a');
    const std::string at401 = "TEXT " + std::string(396, 'b');
    rig.read("CUE 1\n" + at400 + "\r\nGROUP 1\r\n" + at401 + "\r\nTEXT short\r\n");
    EXPECT_EQ(rig.mem->CueTexts[1], std::string(395, 'a'));
    EXPECT_EQ(rig.mem->GroupTexts[1], "short");
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    // The box shows the line cut to 80 characters.
    EXPECT_EQ(rig.prompts.log[0].text, "The line: TEXT " + std::string(75, 'b') +
                                           "...\nIs too long. Please correct it editing the Ascii file");
    EXPECT_EQ(rig.prompts.log[0].title, "Message 400");
    EXPECT_EQ(rig.status.text(1), "Message 400");
}

TEST(ShowReaderLines, OneBoxARead_TheOtherLongLinesAreCounted)
{
    // Binary bytes in the first long line print escaped; the box waits for
    // one OK, whatever the number of long lines.
    ReaderRig rig;
    // Control bytes and \x81 are shown as four-character escapes, while \xE9 is shown as it is.
    // The cut to 80 characters comes after the escaping: 2 + 4 x 4 + 1 + 61 = 80.
    const std::string binary = std::string("AB\x01\t\x7F\x81\xE9") + std::string(400, 'z');
    std::string text = "CUE 1\n" + binary + "\n";
    for (int i = 0; i < 68; ++i)
        text += std::string(401 + i, char('a' + i % 26)) + "\r\n";
    text += "TEXT read on\n";
    rig.read(text);
    EXPECT_EQ(rig.mem->CueTexts[1], "read on");
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    EXPECT_EQ(rig.prompts.log[0].text, "The line: AB\\x01\\x09\\x7F\\x81\xE9" + std::string(61, 'z') +
                                           "...\nIs too long. Please correct it editing the Ascii file");
    // The first long line has its box, so the status text counts only the 68 others.
    EXPECT_EQ(rig.status.text(1), "68 more lines too long");

    // The next read counts afresh; a read with one long line says no count.
    rig.read("CUE 1\n" + std::string(500, 'q') + "\n");
    // The log keeps the box of the first read, so two entries mean one box for each read.
    ASSERT_EQ(rig.prompts.log.size(), 2u);
    EXPECT_EQ(rig.status.text(1), "Message 400");
}

TEST(ShowReaderLines, IdentVersionOtherThan3Colon0IsReportedAndReadingGoesOn)
{
    // Another main number, another number behind the colon, and no number at all. Each gives the
    // message, and the cue after it is still read.
    for (const char* ident : {"IDENT 2:0", "IDENT 3:1", "IDENT x"}) {
        ReaderRig rig;
        rig.read(std::string(ident) + "\nCUE 1\nTEXT read\n");
        EXPECT_EQ(rig.status.text(1), "Message 401") << ident;
        EXPECT_EQ(rig.mem->CueTexts[1], "read");
    }
    // "IDENT 3" without the second part counts as 3:0, and a trailing blank does no harm. Zero
    // writes shows that the status line was not touched at all, which is more than showing no
    // message.
    for (const char* ident : {"IDENT 3:0 ", "IDENT 3"}) {
        ReaderRig rig;
        rig.read(ident);
        EXPECT_EQ(rig.status.writes(1), 0) << ident;
    }
}

TEST(ShowReaderLines, LinesAfterEnddataAreReadAndChanBeforeASectionIsNot)
{
    ReaderRig rig;
    // The first two lines stand before any section and have no cue to go to. "ENDDATA" neither
    // stops the reading nor closes cue 1, so the level on channel 2 and the last text, which has
    // no line end, still go into it.
    rig.read("CHAN 1@HFF\nTEXT nothing\nCUE 1\nENDDATA ! End\nCHAN 2@HFF\r\nMANUFACTURER X\nTEXT after");
    EXPECT_EQ(rig.mem->CueLevels(1, 1), 0);
    // A level with no open section might also end up in this special row of the cue table, which
    // lies apart from the stored cues.
    EXPECT_EQ(rig.mem->CueLevels(1, kCrossfadeStartRow), 0);
    EXPECT_EQ(rig.mem->CueLevels(2, 1), 255);
    EXPECT_EQ(rig.mem->CueTexts[1], "after");
    EXPECT_EQ(rig.mem->CueTexts[0], "");
}

TEST(ShowReaderLines, ConsoleOfAnotherProductEndsTheReadingInEdition2)
{
    ReaderRig rig;
    const std::string text = "CUE 1\nCONSOLE Lumacast \nCUE 2\n";
    EXPECT_EQ(rig.read(text), ShowReadResult::Read); // edition 0 takes any console
    EXPECT_EQ(rig.mem->CueCount, 2);

    ReaderRig tidewell;
    tidewell.services.edition = {2, "Tidewell", "Tidewell"};
    // The reading stops at the CONSOLE line, but cue 1 before it is already stored and stays. A
    // caller that gets Refused must not take the memory for unchanged.
    EXPECT_EQ(tidewell.read(text), ShowReadResult::Refused);
    EXPECT_EQ(tidewell.mem->CueCount, 1);
    ASSERT_EQ(tidewell.prompts.log.size(), 1u);
    EXPECT_EQ(tidewell.prompts.log[0].text, "Invalid file type");
    // The console name is compared without regard to case, and a refusal does not carry over to
    // the next read.
    EXPECT_EQ(tidewell.read("CONSOLE tidewell\nCUE 3\n"), ShowReadResult::Read);
}

TEST(ShowReaderLines, IndexesOutsideTheirTablesChangeNothing)
{
    ReaderRig rig;
    ShowMemory& m = *rig.mem;
    // A section header with an unusable number must also close the section before it, or its lines
    // would change the previous group or channel. The values lie just outside the limits where
    // possible: 402 and 0 for fixture group members, 65 for fixture groups, 2049 for patches.
    rig.read("GROUP -100\nCHAN 1@HFF\nTEXT g\n"
             "$$NCHANNEL -1\n$TEXT minus\n$COURB 5\n"
             "$$NCHANNEL 99999\n$TEXT huge\n"
             "$$LINE 0 1 2 3 4 5 6 7 8 9\n$$LINE -5 1 2 3 4 5 6 7 8 9\n"
             "$$FIXTUREGROUP 3\nCHAN 0@1 402@1 401@1\n$$FIXTUREGROUP 65\nCHAN 1@1\n"
             "CUE 1\n$MacroParameter 999 5\n$MacroParameter -1 5\n$MacroParameter 7 x\n$MacroParameter 8 12\n"
             "PATCH 1 -3<5@100 4<0@100 4<2049@100 2049<6@100\n");
    EXPECT_EQ(m.GroupTexts[0], "");
    EXPECT_EQ(m.GroupLevels(1, 0), 0);
    EXPECT_EQ(m.ChannelTexts[0], "");
    EXPECT_EQ(m.DimmerType[0], 0);
    EXPECT_EQ(m.PlanLines(0, 0), 0);
    EXPECT_EQ(m.PlanLines(1, 0), 0);
    // Members are stored one place lower than their channel: 401 is the last valid one and stands
    // at index 400.
    EXPECT_EQ(m.FixtureGroupMembers(400, 3), 1);
    EXPECT_EQ(m.FixtureGroupMembers(0, 3), 0);
    EXPECT_EQ(m.FixtureGroupMembers(0, 64), 0);
    EXPECT_EQ(m.CueMacroParameters(7, 1), 0);
    EXPECT_EQ(m.CueMacroParameters(8, 1), 12);
    EXPECT_EQ(m.PatchChannel[5], 0);
    EXPECT_EQ(m.PatchChannel[6], 0);
    EXPECT_EQ(m.PatchChannel[0], 0);
}

// What the writer puts down with a negative number reads back as itself,
// also from files written while the sign stood where the separating blank
// belongs ("6000-480", "$$SYNCTYPE-5").
TEST(ShowReaderKeywords, NegativeFieldsReadBackInBothForms)
{
    // The ten fields in the order of the line. The first is the number of the shape and also the
    // column it is stored in. Fields missing at the end read as 0, and anything after the tenth is
    // ignored. A minus behind a digit begins a new field, so "6000-480" is two fields.
    struct Case {
        const char* line;
        long fields[10];
    } cases[] = {
        {"$$LINE  3 5460 6000 -480 2220 0 0 0 0 1", {3, 5460, 6000, -480, 2220, 0, 0, 0, 0, 1}},
        {"$$LINE  3 5460 6000-480 2220 0 0 0 0 1", {3, 5460, 6000, -480, 2220, 0, 0, 0, 0, 1}},
        {"$$LINE  4-10-20-30-40 1 1 255 0 1", {4, -10, -20, -30, -40, 1, 1, 255, 0, 1}},
        {"$$LINE  5 -1 2 3 4 0 0 0 0 -7", {5, -1, 2, 3, 4, 0, 0, 0, 0, -7}},
        {"$$LINE 6 1 2", {6, 1, 2, 0, 0, 0, 0, 0, 0, 0}},
        {"$$LINE 7 1 2 3 4 5 6 7 8 9 10-11", {7, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        ReaderRig rig;
        rig.read(c.line);
        const long shape = c.fields[0];
        for (int f = 0; f <= 9; ++f)
            EXPECT_EQ(rig.mem->PlanLines(f, shape), c.fields[f]) << c.line << " field " << f;
    }
    ReaderRig rig;
    ShowMemory& m = *rig.mem;
    // The remark after "!" does not disturb the number. "$$SYNCTYPEX-1" only begins like the
    // keyword and must not replace the -5 read before it.
    rig.read("$$SYNCTYPE-5 ! Type of synchro\n$$MIDICHANNEL -3 ! Midi Active Channel\n"
             "$$FULLDUPLEXMODE-2 ! Full Duplex Mode\n$$SYNCTYPEX-1\n");
    EXPECT_EQ(m.SyncType, -5);
    EXPECT_EQ(m.MidiChannel, -3);
    EXPECT_EQ(m.FullDuplexMode, -2);
}

TEST(ShowReaderKeywords, PlanPatchAndClear)
{
    ReaderRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    // Shape number 150 is brought down to 100, the last one, and stored under that number. In the
    // patch, "0<7" takes dimmer 7 off every channel; 300 percent is refused while its channel is
    // kept; "H80" is 128 of 255 and gives 50 percent.
    rig.read("SET PATCH DEFAULT\n$$LINE 150 1 2 3 4 5 6 7 8 9\n"
             "PATCH 1 0<7@100 3<5@HFF 12<700@100 9<8@300 10<9@H80\nPATCH 2 4<4@50\nPATCH 3 1<1@1\n");
    EXPECT_EQ(m.PlanLines(0, 100), 100);
    EXPECT_EQ(m.PlanLines(9, 100), 9);
    EXPECT_EQ(m.PatchChannel[7], 0);
    EXPECT_EQ(m.Patch1Channel[7], 0);
    EXPECT_EQ(m.PatchChannel[5], 3);
    EXPECT_EQ(m.PatchLevel[5], 100);
    EXPECT_EQ(m.PatchChannel[700], 12); // beyond the 512 channels in use, still read
    EXPECT_EQ(m.PatchLevel[700], 100);
    EXPECT_EQ(m.PatchChannel[8], 9);
    EXPECT_EQ(m.PatchLevel[8], 100); // 300 % refused
    EXPECT_EQ(m.PatchLevel[9], 50);
    EXPECT_EQ(m.Patch2Channel[4], 4);
    EXPECT_EQ(m.Patch2Level[4], 50);
    EXPECT_EQ(m.PatchChannel[1], 1);
    EXPECT_EQ(m.PatchChannel[2048], 2048);
    // The reverse patch follows the patch that was read.
    EXPECT_EQ(m.UnpatchMap[3], 5);
    // Channel 3 feeds its own dimmer from the default patch and dimmer 5 from the PATCH line. The
    // list names both, while the single entry in UnpatchMap holds the higher one.
    EXPECT_EQ(m.ChannelDimmerLists[3], " 3, 5,");

    // Left in row 1 as if by an earlier show. "CLEAR CUES" has to empty the texts too, because the
    // next cue 1 takes the same row and would otherwise inherit the command.
    m.CueStrings(1, 1) = "old command";
    m.CueCount = 1;
    rig.read("CLEAR CUES\nCUE 1\nclear patch\n");
    EXPECT_EQ(m.CueStrings(1, 1), "");
    EXPECT_EQ(m.CueStrings(2, 1), "");
    EXPECT_EQ(m.PatchChannel[5], 0);
    EXPECT_EQ(m.Patch2Channel[4], 0);
    // Clearing the patch removes the channels but leaves the level at 100, so a dimmer patched
    // later is not held at zero.
    EXPECT_EQ(m.PatchLevel[5], 100);
}

TEST(ShowReaderKeywords, TimesChasersAndSettings)
{
    ReaderRig rig;
    ShowMemory& m = *rig.mem;
    m.InterfaceType = 4;
    m.ChaserCurrentCue[2] = 9;
    // "2,5" stops at the comma, gives 2 and shows the box about the decimal sign. Times with
    // colons are hours, minutes and seconds: 1:02:03.5 is 3600 + 120 + 3.5 = 3723.5, and 1:30 is
    // 90.
    rig.read("CUE 7\nUP 2,5\nDOWN 1:02:03.5\nFOLLOWON 1:30\n"
             "$CHASER2FROMCUE 8\n$Chaser3FromCue 7 \n$Chaser3Interval 0.25 s \n$CHASER3TIMERANDOM 1\n"
             "$$SYNCTYPE 11\n$$MIDICHANNEL 3\n$$FULLDUPLEXMODE 9\n$$FULLDUPLEX 1\n");
    EXPECT_EQ(m.CueTimes(1, 1), 2);
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    EXPECT_EQ(rig.prompts.log[0].text, "Only period [.] is as a valid decimal separator");
    EXPECT_EQ(m.CueTimes(2, 1), 3723.5);
    EXPECT_EQ(m.CueFollowOn[1], 90);
    EXPECT_EQ(m.ChaserFromCue[2], "8");
    // The text of the line is kept even when the cue does not exist, but the chaser's current cue
    // changes only when the number is found. Cue 7 is found at index 1, so chaser 3 holds 1 and
    // not 7.
    EXPECT_EQ(m.ChaserCurrentCue[2], 9); // no cue 8
    EXPECT_EQ(m.ChaserFromCue[3], "7 ");
    EXPECT_EQ(m.ChaserCurrentCue[3], 1);
    EXPECT_EQ(m.ChaserInterval[3], "0.25 s ");
    EXPECT_EQ(m.ChaserTimeRandom[3], 1);
    EXPECT_EQ(m.SyncType, 11);
    EXPECT_EQ(m.MidiChannel, 3);
    EXPECT_EQ(m.FullDuplexMode, 9);
    EXPECT_EQ(m.FullDuplexActive, 1);
    m.SlaveMode = 1;
    rig.read("$$FULLDUPLEX 0\n");
    m.SlaveMode = 0;
    rig.read("$$FULLDUPLEX 0\n");
    m.InterfaceType = 1;
    rig.read("$$FULLDUPLEX 1\n");
    // Every read is framed by "wait" and "arrow". The first switches to mode 3 and the third back
    // to mode 1. The second does not switch because SlaveMode is set, nor does the fourth, where
    // the interface type is 1.
    EXPECT_EQ(rig.windows.calls, (std::vector<std::string>{"wait", "ApplyModeMenuItem 3", "arrow", "wait", "arrow",
                                                           "wait", "ApplyModeMenuItem 1", "arrow", "wait", "arrow"}));
}

TEST(ShowReaderKeywords, CountDownDate)
{
    ReaderRig rig;
    ShowMemory& m = *rig.mem;
    rig.read("$$COUNTDOWNDATE24/12/2026 20.30.00\n");
    EXPECT_EQ(m.CountDownDate.year, 2026);
    EXPECT_EQ(m.CountDownDate.day, 24);
    EXPECT_EQ(m.CountDownDate.hour, 20);
    // 2026 is no leap year, so 334 days lie before December and 23 more before the 24th. With
    // 20:30 as 73800 seconds this makes 30918600.
    EXPECT_EQ(m.CountDownSecondOfYear, 86400L * (334 + 23) + 20 * 3600 + 30 * 60);
    rig.read("$$COUNTDOWNDATE not a date\n");
    EXPECT_EQ(m.CountDownDate.day, 24);
    rig.read("$$COUNTDOWNDATE00.00.00\n"); // no count-down: now
    EXPECT_EQ(m.CountDownDate.year, 2026);
    EXPECT_EQ(m.CountDownDate.month, 12);
    EXPECT_EQ(m.CountDownDate.day, 13);
    // The present time comes from the rig's clock, which stands still, so the hour and the second
    // can be checked exactly.
    EXPECT_EQ(m.CountDownDate.hour, 10);
    EXPECT_EQ(m.CountDownDate.second, 9);
}

TEST(ShowReaderKeywords, ChannelDescriptionsAndPictures)
{
    // Paths are taken only if the file exists, so the test makes two real files and names others
    // that it does not create. One byte of content is enough, as the reader does not look inside
    // them.
    test::TempFolder folder;
    folder.write("plan.bmp", "x");
    folder.write("fixture.prs", "x");
    ReaderRig rig;
    ShowMemory& m = *rig.mem;
    // The trailing blanks are deliberate: text and position lose them, the manufacturer keeps
    // them. The fixture group at the end shows the shift by one, with channels 3 and 4 stored at
    // places 2 and 3.
    rig.read("$$NCHANNEL 12\n$TEXT Key light  \n$POSITION Bar 1  \n$MANUFACTURER Maker  \n$COURB 15\n"
             "$NSPOTS 2\n$WATT 650\n$ICON 4\n$CHANX2 33\n$CHANY2 44\n$CHANX21 5\n$RangeAX -7\n$ROTATEINDEX 12\n"
             "$PARAMFILE " + folder.file("fixture.prs") + "\n$CHANNELPICTURE " + folder.file("missing.jpg") +
             "\n$$PICTURE" + folder.file("plan.bmp") + "\n$$COLORPICTURE" + folder.file("missing.bmp") +
             "\n$$SHOWTEXT" + folder.file("plan.bmp") + "\n$$FIXTUREGROUP 2\nTEXT Left side\nCHAN 3@1 4@1\n");
    EXPECT_EQ(m.ChannelTexts[12], "Key light");
    EXPECT_EQ(m.ChannelPositions[12], "Bar 1");
    EXPECT_EQ(m.ChannelManufacturers[12], "Maker  ");
    EXPECT_EQ(m.DimmerType[12], 15);
    EXPECT_EQ(m.ChannelSpotCounts[12], 2);
    EXPECT_EQ(m.ChannelWatts[12], 650);
    EXPECT_EQ(m.ChannelIcons[12], 4);
    EXPECT_EQ(m.PlanX(12, 2), 33);
    EXPECT_EQ(m.PlanY(12, 2), 44);
    EXPECT_EQ(m.ChannelRangeAX[12], -7);
    EXPECT_EQ(m.ChannelRotateIndex[12], 12);
    EXPECT_EQ(m.ChannelParamFiles[12], folder.file("fixture.prs"));
    EXPECT_EQ(m.ChannelPictures[12], "");
    EXPECT_EQ(m.PlanPictureFile, folder.file("plan.bmp"));
    EXPECT_EQ(m.ColorPictureFile, "");
    EXPECT_EQ(m.ShowFileName, ""); // taken only when the autosave is restored
    EXPECT_EQ(m.FixtureGroupTexts[2], "Left side");
    EXPECT_EQ(m.FixtureGroupMembers(2, 2), 1);
    EXPECT_EQ(m.FixtureGroupMembers(3, 2), 1);

    rig.read("$$SHOWTEXT" + folder.file("plan.bmp") + "\n", ShowReadMode::RestoreAutosave);
    EXPECT_EQ(m.ShowFileName, folder.file("plan.bmp"));
    // Even when an autosave is restored, a name whose file is gone does not replace the name
    // already held.
    rig.read("$$SHOWTEXT" + folder.file("gone.asc") + "\n", ShowReadMode::RestoreAutosave);
    EXPECT_EQ(m.ShowFileName, folder.file("plan.bmp"));
}

TEST(ShowReaderFiles, MissingFileChangesNothingAndCrLfOrLfLinesRead)
{
    test::TempFolder folder;
    ShowFileRig rig;
    ShowReader reader(*rig.mem, rig.services);
    EXPECT_EQ(reader.ReadShowFile(folder.file("none.asc")), ShowReadResult::Missing);
    // A missing file is noticed before the wait cursor is set, so no window call and no box
    // remains from the attempt.
    EXPECT_TRUE(rig.windows.calls.empty());
    EXPECT_TRUE(rig.prompts.log.empty());

    // All three line ends, an empty line, and a last line without an end in one file, so nothing
    // may settle on the first kind of line end it meets.
    folder.write("mixed.asc", "CUE 1\r\nTEXT one\nCUE 2\rTEXT two\r\n\r\nCUE 3\nTEXT three");
    EXPECT_EQ(reader.ReadShowFile(folder.file("mixed.asc")), ShowReadResult::Read);
    EXPECT_EQ(rig.mem->CueCount, 3);
    EXPECT_EQ(rig.mem->CueTexts[1], "one");
    EXPECT_EQ(rig.mem->CueTexts[2], "two");
    EXPECT_EQ(rig.mem->CueTexts[3], "three");
    EXPECT_EQ(rig.windows.calls, (std::vector<std::string>{"wait", "arrow"}));
}

// Only an autosave is appended to. A file anywhere else is read as it was
// written, whatever its last seal line says of what follows: a copy with a
// cue text typed in or its line ends turned to LF, a comment written by
// hand. The autosave of a console on the program folder, opened as a show,
// leaves a store cut short out and says so.
TEST(ShowReaderFiles, OnlyAnAutosaveLeavesOutAStoreCutShort)
{
    const std::string show = "CLEAR ALL\r\nCUE 1\r\nTEXT One\r\nCHAN  1@HFF\r\n";
    // The show with one sealed section after it. The seal describes the bytes that follow, so any
    // later change to them makes the section look as if it had not been written to its end.
    const std::string journal = show + SealedSection("\r\n\r\nCUE 2\r\nTEXT Two\r\nCHAN  2@HFF\r\n\r\n");
    std::string typed = journal, lf;
    // Replaces the 8 characters of "TEXT Two" by a longer text and leaves the seal line as it was.
    typed.replace(typed.find("TEXT Two"), 8, "TEXT Two, typed in");
    for (char c : journal)
        if (c != '\r')
            lf += c;
    // The second line has the look of a seal but was typed by hand. substr(11) drops "CLEAR ALL"
    // and its line end from the show, as a second one would clear the group again.
    const std::string byHand = "CLEAR ALL\r\n! SECTION 2 Cue list\r\nGROUP 1\r\nTEXT Front\r\nCHAN 3@H80\r\n" +
                               show.substr(11) + "CUE 2\r\nTEXT Two\r\n";
    const struct {
        const char* what;
        std::string text;
        std::string secondText;
    } files[] = {{"a cue text typed in", typed, "Two, typed in"},
                 {"LF line ends", lf, "Two"},
                 {"a comment like a seal", byHand, "Two"},
                 {"the journal as written", journal, "Two"}};
    test::TempFolder folder;
    std::filesystem::create_directory(folder.file("console-2"));
    for (const auto& f : files) {
        for (const std::string name : {"copy.asc", "stagora-kept.asc", "stagora.asc", "console-2/stagora.asc"}) {
            SCOPED_TRACE(std::string(f.what) + " in " + name);
            // The file name decides: stagora.asc in the program folder or in a console's folder
            // below it is an autosave, while the two other names are ordinary shows.
            // "stagora-kept.asc" does not match, because only the end of the name is compared.
            const bool cut = name.ends_with("stagora.asc");
            if (cut && f.text == byHand)
                continue; // no show of the operator's is called so there
            folder.write(name, f.text);
            ShowFileRig rig;
            // The reader compares the path with this folder, so it must be set before the file is
            // read.
            rig.mem->AppFolder = folder.folder();
            const ShowMemory& m = *rig.mem;
            ShowReader reader(*rig.mem, rig.services);
            ASSERT_EQ(reader.ReadShowFile(folder.file(name)), ShowReadResult::Read);
            // The second cue is left out only when the file is an autosave and its section no
            // longer agrees with its seal. Turning CR LF into LF is enough for that, since bytes
            // are then missing.
            const bool whole = !cut || f.text == journal;
            ASSERT_EQ(m.CueCount, whole ? 2 : 1);
            EXPECT_EQ(m.CueTexts[1], "One");
            if (whole) {
                EXPECT_EQ(m.CueTexts[2], f.secondText);
            }
            if (f.text == byHand) {
                EXPECT_EQ(m.GroupTexts[1], "Front");
            }
            EXPECT_EQ(reader.leftOutCutSection(), !whole);
            ASSERT_EQ(rig.prompts.log.size(), whole ? 0u : 1u);
            if (!whole) {
                EXPECT_EQ(rig.prompts.log[0].text,
                          folder.file(name) + " is the autosave of a console on this program folder, and it ends in "
                                              "a store that console had not written whole (cue 2): that store is "
                                              "left out; the rest of the file is read.");
            }
            // Text in memory (the gate's reading aside) is cut only where it is restored as an autosave.
            ShowFileRig inMemory;
            ShowReader(*inMemory.mem, inMemory.services).ReadShowText(f.text);
            EXPECT_EQ(inMemory.mem->CueCount, 2);
        }
    }
}

TEST(ShowReaderFiles, GroupSectionReplacesTheGroupLevels)
{
    ReaderRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    // This column belongs to the group table but holds no channel. Clearing the levels for a
    // repeated section must therefore go over the channels only, not over the whole row.
    m.GroupLevels(kGroupPercentColumn, 2) = 100; // the fader-percent mark stays
    rig.read("GROUP 2\nTEXT Front\nCHAN 1@HFF 2@HFF 3@HFF\nSUB 2\nCHAN 1@H10\n");
    EXPECT_EQ(m.GroupLevels(1, 2), 16);
    EXPECT_EQ(m.GroupLevels(2, 2), 0);
    EXPECT_EQ(m.GroupLevels(kGroupPercentColumn, 2), 100);
    EXPECT_EQ(m.GroupTexts[2], "Front");
}

TEST(ShowReaderCues, NegativeCueNumbersInTheOldFormStillOpenTheirCue)
{
    // Files written before kept no blank between CUE and a negative number.
    ReaderRig rig;
    const ShowMemory& m = *rig.mem;
    // The tokeniser does not cut at a minus, so "CUE-5" arrives as one token and the reader has to
    // separate the number itself. The two negative cues sort before cue 1, which moves to index 3
    // and must take its level on channel 1 along.
    rig.read("CUE 1\nTEXT One\nCHAN 1@HFF\nCUE-5\nTEXT Minus five\nCHAN 2@H80\n$Mci GO 1\ncue-.5\nTEXT Half\n");
    ASSERT_EQ(m.CueCount, 3);
    EXPECT_EQ(m.CueNumbers[1], -5);
    EXPECT_EQ(m.CueNumbers[2], -0.5);
    EXPECT_EQ(m.CueNumbers[3], 1);
    EXPECT_EQ(m.CueTexts[1], "Minus five");
    EXPECT_EQ(m.CueLevels(2, 1), 128);
    EXPECT_EQ(m.CueStrings(1, 1), "GO 1");
    EXPECT_EQ(m.CueTexts[2], "Half");
    EXPECT_EQ(m.CueTexts[3], "One");
    EXPECT_EQ(m.CueLevels(1, 3), 255);
    EXPECT_EQ(m.CueLevels(2, 3), 0);
}

TEST(ShowReaderLevels, ANumberTooLargeForADoubleEndsItsLine)
{
    ReaderRig rig;
    const ShowMemory& m = *rig.mem;
    // Cue 1 is still open when the unusable header comes. If the header were simply ignored,
    // "huge" and the level on channel 2 would change cue 1.
    rig.read("CUE 1\nTEXT One\nCHAN 1@HFF\n"
             "CUE 1E999\nTEXT huge\nCHAN 2@HFF\n"   // selects no cue: its lines change nothing
             "CUE 2\nCHAN 3@H10 1E999@H20 4@H30\n"); // the line ends at the number
    ASSERT_EQ(m.CueCount, 2);
    EXPECT_EQ(m.CueNumbers[1], 1);
    EXPECT_EQ(m.CueNumbers[2], 2);
    EXPECT_EQ(m.CueTexts[1], "One");
    EXPECT_EQ(m.CueLevels(2, 1), 0);
    EXPECT_EQ(m.CueLevels(3, 2), 16);
    EXPECT_EQ(m.CueLevels(4, 2), 0);
    EXPECT_EQ(m.CueTexts[0], "");
}

TEST(ShowReaderLines, ALineWithoutAnEndIsNeverHeldWholeNorShownWhole)
{
    // A file of some megabytes without a line break, then a line that reads.
    test::TempFolder folder;
    // 5 MiB, far more than any line the reader accepts. The short line after it shows that the
    // reading finds its place again at the next line end.
    const std::string huge(5u << 20, 'x');
    folder.write("flat.asc", "CUE 1\r\nTEXT " + huge + "\r\nTEXT after\r\n");
    ReaderRig rig;
    ASSERT_EQ(ShowReader(*rig.mem, rig.services).ReadShowFile(folder.file("flat.asc")), ShowReadResult::Read);
    EXPECT_EQ(rig.mem->CueTexts[1], "after");
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    // The box names the line by its first 80 characters.
    EXPECT_EQ(rig.prompts.log[0].text,
              "The line: TEXT " + huge.substr(0, 75) + "...\nIs too long. Please correct it editing the Ascii file");

    // The same from text in memory.
    ReaderRig inMemory;
    inMemory.read("CUE 1\nTEXT " + huge + "\nTEXT after");
    ASSERT_EQ(inMemory.prompts.log.size(), 1u);
    // Reading from memory gives the same words as reading from the file, so the line is cut in the
    // same way on both routes.
    EXPECT_EQ(inMemory.prompts.log[0].text, rig.prompts.log[0].text);
    EXPECT_EQ(inMemory.mem->CueTexts[1], "after");
}

TEST(ShowReaderLines, TheLineBufferStopsAt401Characters)
{
    ShowLineSplitter lines;
    std::vector<std::string> seen;
    auto onLine = [&seen](std::string_view line) {
        seen.emplace_back(line);
        return true;
    };
    auto feed = [&](std::string_view bytes) { lines.feed(bytes.data(), bytes.size(), onLine); };
    const std::string chunk(1u << 20, 'y');
    // The second line stays open at the end of this call, so all the following chunks add to the
    // same line.
    feed("CUE 1\r\nTEXT ");
    for (int i = 0; i < 8; ++i) {
        feed(chunk);
        // After 8 MiB the buffer still holds 401 characters at most, so the memory needed does not
        // grow with the length of a line.
        ASSERT_LE(lines.buffered(), 401u);
    }
    feed("\r\nTEXT a");
    lines.finish(onLine);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "CUE 1");
    // The keyword and 396 characters make 401, the length by which the reader knows that a line is
    // too long. A cut at 400 would let it pass as a valid one.
    EXPECT_EQ(seen[1], "TEXT " + std::string(396, 'y'));
    EXPECT_EQ(seen[2], "TEXT a");
}

// ---- Sections of other makers ----

// True when no cue or group of the show holds a level on channel c.
bool ChannelUnused(const ShowMemory& m, long c)
{
    // Starts below the stored cues, because the table has special rows there and a stray level
    // could end up in one of them. The groups are searched from their negative indexes for the
    // same reason.
    for (int k = -1; k <= kMaxCueIndex; ++k)
        if (m.CueLevels(c, k) != 0)
            return false;
    for (int g = -kMaxGroups; g <= kMaxGroups; ++g)
        if (m.GroupLevels(c, g) != 0)
            return false;
    return true;
}

TEST(ShowReaderForeignSections, AMakersOwnSectionEndsTheSectionBeforeIt)
{
    ReaderRig rig;
    const ShowMemory& m = *rig.mem;
    // "$SEQUENCE" is unknown and closes cue 1. "$CUE 2" is not "CUE 2" and opens nothing, so the
    // familiar lines behind it have no target. Without the closing, cue 1 would get the text, the
    // time and the link of another maker's cue.
    rig.read("CUE 1\nCHAN 1/HFF\n$SEQUENCE 2\n$CUE 2 400.0\nTEXT Step\nUP 9\nCHAN 5/HFF\nLINK 2L1\n"
             "$MacroParameter 219 3\n$Mci GO 9\n");
    ASSERT_EQ(m.CueCount, 1);
    EXPECT_EQ(m.CueLevels(1, 1), 255);
    EXPECT_TRUE(ChannelUnused(m, 5));
    EXPECT_EQ(m.CueTexts[1], "");
    EXPECT_EQ(m.CueTimes(1, 1), 0);
    EXPECT_EQ(m.CueStrings(1, 1), "");
    EXPECT_EQ(m.CueStrings(2, 1), "");
    EXPECT_EQ(m.CueMacroParameters(219, 1), 0);

    ReaderRig groups;
    const ShowMemory& g = *groups.mem;
    // "$GROUP 1.0" must neither open group 1 nor let group 3 run on. Channel 3 occurs only in the
    // foreign section, so the search over all rows finds its level wherever it might have gone.
    groups.read("GROUP 3\nTEXT Front\nCHAN 1/HFF 2/H80\n$GROUP 1.0\nTEXT Stray\nCHAN 1/H10 3/HFF\n"
                "$MACROGRPARAMETER 5 7\n");
    EXPECT_EQ(g.GroupTexts[3], "Front");
    EXPECT_EQ(g.GroupLevels(1, 3), 255);
    EXPECT_EQ(g.GroupLevels(2, 3), 128);
    EXPECT_EQ(g.GroupMacroParameters(5, 3), 0);
    EXPECT_TRUE(ChannelUnused(g, 3));

    // A channel description ends too; fixture groups as well.
    ReaderRig channels;
    const ShowMemory& c = *channels.mem;
    channels.read("$$NCHANNEL 4\n$TEXT Key\n$SPECIALFUNCTION 1 0 0\n$TEXT Other\n$COURB 5\n"
                  "$$FIXTUREGROUP 2\nTEXT Movers\n$MASTPAGE 1 0 0 0\nTEXT Stray\nCHAN 1@1\n");
    EXPECT_EQ(c.ChannelTexts[4], "Key");
    EXPECT_EQ(c.DimmerType[4], 0);
    EXPECT_EQ(c.FixtureGroupTexts[2], "Movers");
    EXPECT_EQ(c.FixtureGroupMembers(0, 2), 0);
}

TEST(ShowReaderForeignSections, KnownSectionsAndLinesThatActAloneGoOn)
{
    ReaderRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    // Unknown words with two dollar signs, such as "$$WAIT", leave cue 1 open, unlike "$SEQUENCE"
    // with one. Patch, setting and chaser lines need no open section and work after it. Then each
    // known header follows a foreign one, to show that it opens its section again.
    rig.read("CUE 1\nUP 2\n$$WAIT 0\n$$TEXT Voil\xC3\xA0\nCHAN 1/HFF\n$$PARTTIME 3\nCHAN 2/H80\n"
             "$SEQUENCE 2\n"
             "PATCH 1 3<7@100\nSET PATCH DEFAULT\nPATCH 1 3<9@50\n$$SYNCTYPE 11\n$Chaser1FromCue 1\n"
             "$CHASER1TIMERANDOM 1\n$$LINE 4 1 2 3 4 5 6 7 8 9\n"
             "$CUE 3 1.0\nCUE 2\nTEXT Two\nCHAN 3/HFF\n"
             "$GROUP 1.0\nGROUP 4\nTEXT Back\nCHAN 4/HFF\n"
             "$PART 1\nSUB 5\nCHAN 5/HFF\n"
             "$TRACK 1\n$$NCHANNEL 6\n$TEXT Six\n"
             "$MAP 1\n$$FIXTUREGROUP 7\nTEXT Seven\n");
    EXPECT_EQ(m.CueTimes(1, 1), 2);
    EXPECT_EQ(m.CueLevels(1, 1), 255);
    EXPECT_EQ(m.CueLevels(2, 1), 128);
    // The default patch comes after "3<7" and undoes it, while "3<9@50" comes later and stays. The
    // lines thus act in the order of the file.
    EXPECT_EQ(m.PatchChannel[7], 7);
    EXPECT_EQ(m.PatchChannel[9], 3);
    EXPECT_EQ(m.PatchLevel[9], 50);
    EXPECT_EQ(m.SyncType, 11);
    EXPECT_EQ(m.ChaserFromCue[1], "1");
    EXPECT_EQ(m.ChaserCurrentCue[1], 1);
    EXPECT_EQ(m.ChaserTimeRandom[1], 1);
    EXPECT_EQ(m.PlanLines(9, 4), 9);
    EXPECT_EQ(m.CueTexts[2], "Two");
    EXPECT_EQ(m.CueLevels(3, 2), 255);
    EXPECT_EQ(m.ChannelTexts[6], "Six");
    EXPECT_EQ(m.FixtureGroupTexts[7], "Seven");
    EXPECT_EQ(m.GroupTexts[4], "Back");
    EXPECT_EQ(m.GroupLevels(4, 4), 255);
    EXPECT_EQ(m.GroupLevels(5, 5), 255);

    // CLEAR acts alone after a maker's section.
    rig.read("$X 1\nCLEAR GROUPS\n");
    EXPECT_EQ(m.GroupTexts[4], "");
    EXPECT_EQ(m.GroupLevels(4, 4), 0);
}

TEST(ShowReaderForeignSections, OwnKeywordFamiliesBeyondTheirRangeStandAlone)
{
    // Spot 21 and chaser 9 are past the console's tables, not another
    // maker's sections: the channel and the cue go on.
    ReaderRig rig;
    const ShowMemory& m = *rig.mem;
    // The text after "$CHANX21" and the level after "$CHASER9FROMCUE" would be lost if either word
    // closed the open section, as "$SPECIALFUNCTION" does in the test of foreign sections.
    rig.read("$$NCHANNEL 3\n$CHANX21 5\n$TEXT Three\nCUE 1\n$CHASER9FROMCUE 1\nCHAN 1/HFF\n");
    EXPECT_EQ(m.ChannelTexts[3], "Three");
    EXPECT_EQ(m.CueLevels(1, 1), 255);
}

} // namespace
} // namespace stagora
