// A long random-mutation run over the show file reader: show files from the
// fixtures, cut, bent and spliced, must never crash or hang the reader, and
// what it leaves in the show memory must stay within the tables' rules. What
// the writer then makes of it must read back to the same text.
// STAGORA_FUZZ_ITERATIONS and STAGORA_FUZZ_SEED change the run.

#include "files/SampleShow.h"
#include "support/TempFolder.h"

#include "dmx/showfile/ShowReader.h"
#include "dmx/showfile/ShowWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace stagora {
namespace {

std::vector<std::string> Corpus()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(STAGORA_FIXTURES) + "/showfile")) {
        if (entry.path().extension() != ".asc")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        files.push_back(s.str());
    }
    return files;
}

const char* const kDictionary[] = {
    "CUE ", "CHAN ", "GROUP ", "SUB ", "TEXT", "TEXT ", "UP ", "DOWN ", "FOLLOWON ", "LINK ", "PATCH 1 ", "PATCH 2 ",
    "CLEAR ALL", "CLEAR CUES", "CLEAR GROUPS", "CLEAR PATCH", "SET PATCH DEFAULT", "IDENT 3:0", "IDENT 2:9",
    "CONSOLE Orvalume", "CONSOLE x", "ENDDATA", "$Mci ", "$RecordedAt ", "$MacroParameter ", "$MACROGRPARAMETER ",
    "$$FIXTUREGROUP ", "$$NCHANNEL ", "$TEXT ", "$COURB ", "$NSPOTS ", "$CHANX1 ", "$CHANY20 ", "$RangeBY ",
    "$ROTATEINDEX ", "$PARAMFILE /", "$$SHOWTEXT/", "$$PICTURE/tmp", "$$COLORPICTURE", "$$LINE ", "$$COUNTDOWNDATE",
    "$$FULLDUPLEX ", "$Chaser8FromCue ", "$Chaser1Interval ", "$CHASER3CUERANDOM ", "@", "<", "@H", "@&H", "H",
    "&H", "FF", "0", "-1", "2048", "2049", "2999", "3000", "32767", "32768", "99999", "-32769", "2147483648",
    "1E300", "-1E300", "1E-300", "1E999", "CUE-", "$SEQUENCE 2", "$CUE 2 400.0", "$GROUP 1.0", "$$WAIT 0", ".5", "0.5", "1:02:03.5", "2,5", "::::", "1:2:3:4", "\t", ",", "/", ";", "=",
    ">", " ", "\r", "\n", "\r\n", "!", "24/12/2026 20.30.00", "31/02/2026", "00.00.00", "&HFFFFFFFFFFFF",
    "<<REC>>", "TEXT <", "-480", "6000-480", "$$LINE  3 5460 6000-480 ", "$$SYNCTYPE-", "$$MIDICHANNEL-3",
    "$$FULLDUPLEX-1", "-.5-", "5.-3",
};

class Mutator {
public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    std::string mutate(std::string text, const std::vector<std::string>& corpus)
    {
        const int steps = 1 + pick(8);
        for (int i = 0; i < steps; ++i) {
            switch (pick(8)) {
            case 0: // flip a byte
                if (!text.empty())
                    text[pick(text.size())] = char(pick(256));
                break;
            case 1: { // insert a few interesting bytes
                static const char alphabet[] = " \t\r\n,/;<=>@H&0123456789.-:$!ACEHLNPTUX";
                const std::size_t at = pick(text.size() + 1);
                const int n = 1 + pick(4);
                for (int k = 0; k < n; ++k)
                    text.insert(text.begin() + long(at), alphabet[pick(sizeof alphabet - 1)]);
                break;
            }
            case 2: // delete a range
                if (!text.empty()) {
                    const std::size_t at = pick(text.size());
                    text.erase(at, 1 + pick(std::min<std::size_t>(64, text.size() - at)));
                }
                break;
            case 3: { // duplicate a range
                if (text.empty())
                    break;
                const std::size_t at = pick(text.size());
                const std::string piece = text.substr(at, 1 + pick(200));
                text.insert(pick(text.size() + 1), piece);
                break;
            }
            case 4:
            case 5: { // a word of the format
                const char* word = kDictionary[pick(std::size(kDictionary))];
                text.insert(pick(text.size() + 1), word);
                break;
            }
            case 6: { // a line of another file
                const std::string& other = corpus[pick(corpus.size())];
                const std::size_t at = pick(other.size());
                const std::size_t end = other.find('\n', at);
                text.insert(pick(text.size() + 1), other.substr(at, end == std::string::npos ? end : end - at + 1));
                break;
            }
            default: { // a long line
                const std::string line = "\r\nTEXT " + std::string(390 + pick(40), char('A' + pick(26))) + "\r\n";
                text.insert(pick(text.size() + 1), line);
                break;
            }
            }
        }
        return text;
    }

    std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

private:
    std::mt19937 rng_;
};

long EnvNumber(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

void CheckShowMemory(const ShowMemory& m, long channelCount)
{
    ASSERT_EQ(m.ChannelCount, channelCount);
    ASSERT_GE(m.CueCount, 0);
    ASSERT_LE(m.CueCount, kMaxCueIndex);
    ASSERT_TRUE(m.GroupCount == 32 || m.GroupCount == 48) << m.GroupCount;
    for (int k = 2; k <= m.CueCount; ++k)
        ASSERT_LT(m.CueNumbers[k - 1], m.CueNumbers[k]) << k;
    for (int k = 1; k <= m.CueCount; ++k)
        for (long c = 0; c <= kMaxChannels; ++c)
            ASSERT_TRUE(m.CueLevels(c, k) >= 0 && m.CueLevels(c, k) <= 255);
    for (long d = 0; d <= kMaxChannels; ++d) {
        ASSERT_TRUE(m.PatchChannel[d] >= 0 && m.PatchChannel[d] <= kMaxChannels);
        ASSERT_TRUE(m.PatchLevel[d] >= 0 && m.PatchLevel[d] <= 200);
        ASSERT_TRUE(m.Patch2Channel[d] >= 0 && m.Patch2Channel[d] <= kMaxChannels);
        ASSERT_TRUE(m.UnpatchMap[d] >= 0 && m.UnpatchMap[d] <= kMaxChannels);
    }
    for (long k = 0; k <= 100; ++k)
        ASSERT_TRUE(m.PlanLines(0, k) == 0 || m.PlanLines(0, k) == k);
}

TEST(ShowReaderFuzz, MutatedFilesNeverBreakTheReader)
{
    const std::vector<std::string> corpus = Corpus();
    ASSERT_GE(corpus.size(), 3u);
    const long iterations = EnvNumber("STAGORA_FUZZ_ITERATIONS", 6000);
    const unsigned seed = unsigned(EnvNumber("STAGORA_FUZZ_SEED", 20261213));
    Mutator mutator(seed);

    auto rig = std::make_unique<test::ShowFileRig>();
    for (long i = 0; i < iterations; ++i) {
        if (i % 200 == 0) {
            // A fresh memory now and then; channel counts and editions vary.
            rig = std::make_unique<test::ShowFileRig>();
            rig->mem->ChannelCount = 512L * long(1 + mutator.pick(4));
            rig->services.edition.BrandType = int(mutator.pick(3));
            rig->mem->InterfaceType = long(mutator.pick(7));
            rig->mem->MaxCues = mutator.pick(4) == 0 ? 50 : kMaxCueIndex;
        }
        const std::string input = mutator.mutate(corpus[mutator.pick(corpus.size())], corpus);
        const ShowReadMode mode = mutator.pick(2) ? ShowReadMode::Show : ShowReadMode::RestoreAutosave;
        ShowReader(*rig->mem, rig->services).ReadShowText(input, mode);
        rig->prompts.log.clear();
        CheckShowMemory(*rig->mem, rig->mem->ChannelCount);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "iteration " << i << ", seed " << seed;
            return;
        }
        if (i % 25 == 0) {
            // Whatever the reader kept, the writer's text of it reads back to
            // the same text once the show has been through one round.
            test::ShowFileRig& r = *rig;
            const std::string first = ShowWriter(*r.mem, r.services).ShowFileText();
            ShowReader(*r.mem, r.services).ReadShowText(first);
            const std::string second = ShowWriter(*r.mem, r.services).ShowFileText();
            ShowReader(*r.mem, r.services).ReadShowText(second);
            const std::string third = ShowWriter(*r.mem, r.services).ShowFileText();
            ASSERT_EQ(second, third) << "iteration " << i << ", seed " << seed;
        }
    }
}

// Short files of a few lines of real shows (as written, in lower case, with
// any line end, behind a byte order mark) among lines of notes: whenever the
// open would refuse one as no show, reading it must change nothing a save
// would write. So a show, however small or cut, is never refused for want of
// a line the reader would have taken.
TEST(ShowReaderFuzz, AFileRefusedAsNoShowIsOneTheReaderTakesNothingFrom)
{
    std::vector<std::string> showLines;
    for (const std::string& file : Corpus()) {
        std::istringstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            showLines.push_back(line);
        }
    }
    // Picture lines name files of the machine that wrote the show.
    showLines.push_back("$$PICTURE " + std::string(STAGORA_DATA) + "/demo.asc");
    static const char* const kNotes[] = {"Lighting notes for Friday", "Bring the gel rolls", "! a comment",
                                         "Lamp 5 is out", "", "   ", "Ask the crew at 6"};
    static const char* const kEnds[] = {"\r\n", "\n", "\r"};
    const long iterations = EnvNumber("STAGORA_FUZZ_ITERATIONS", 6000) / 2;
    const unsigned seed = unsigned(EnvNumber("STAGORA_FUZZ_SEED", 20261217));
    std::mt19937 rng(seed);
    auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };

    test::TempFolder folder;
    test::ShowFileRig untouched;
    const std::string nothing = ShowWriter(*untouched.mem, untouched.services).ShowFileText();
    long refused = 0;
    for (long i = 0; i < iterations; ++i) {
        std::string text = pick(8) == 0 ? "\xEF\xBB\xBF" : "";
        for (std::size_t l = 1 + pick(3); l > 0; --l) {
            std::string line = pick(3) ? showLines[pick(showLines.size())] : kNotes[pick(std::size(kNotes))];
            if (pick(4) == 0)
                std::transform(line.begin(), line.end(), line.begin(),
                               [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
            text += line + kEnds[pick(std::size(kEnds))];
        }
        folder.write("f.asc", text);
        if (WhyNoShowFile(folder.file("f.asc")).empty())
            continue;
        ++refused;
        test::ShowFileRig rig;
        ShowReader(*rig.mem, rig.services).ReadShowText(text);
        ASSERT_EQ(ShowWriter(*rig.mem, rig.services).ShowFileText(), nothing)
            << "refused as no show, yet read:\n" << text << "(iteration " << i << ", seed " << seed << ")";
    }
    // The run tried both sides of the rule.
    EXPECT_GT(refused, iterations / 20);
    EXPECT_LT(refused, iterations * 19 / 20);
}

} // namespace
} // namespace stagora
