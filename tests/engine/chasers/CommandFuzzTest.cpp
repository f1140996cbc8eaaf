/*
 * Feeds 20000 randomly edited command lines to the engine's command handlers and checks that
 * levels, cue count and grand master stay in range. A round picks a seed line, makes up to three
 * edits, calls the handler its first three letters name, then moves the clock 50 ms and runs the
 * engine ticks. One show memory lasts the whole run, so what a line starts can still be under way
 * when later lines arrive.
 */
#include "dmx/engine/GroupCommand.h"
#include "dmx/engine/TextUtil.h"
#include "engine/playback/PlaybackRig.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace stagora {
namespace {

class NullGroupPanel : public GroupPanel {
public:
    int FaderValue(int g) override { return (g >= 0 && g <= 48) ? faders[std::size_t(g)] : 0; }
    void SetFaderValue(int g, int v) override
    {
        // A failed ASSERT returns from this function at once, so a bad group number is reported
        // and not used as an index.
        ASSERT_TRUE(g >= 1 && g <= 48) << g;
        ASSERT_TRUE(v >= 0 && v <= 255) << v;
        faders[std::size_t(g)] = v;
    }
    void BlackoutGroups() override { faders.fill(255); }
    bool RadioMode() override { return radio; }
    void SetFadeTime(int) override {}
    void TimedFade(int g) override { ASSERT_TRUE(g >= 1 && g <= 48) << g; }
    std::array<int, 49> faders{};
    bool radio = false;
};

// Command lines arrive from remote panels and files: mutated lines of every
// engine command must leave the show memory whole and never crash.
TEST(CommandFuzz, MutatedEngineCommandsKeepTheShowWhole)
{
    test::PlaybackRig rig;
    NullGroupPanel panel;
    GroupCommand groups(rig.mem, panel);
    rig.mem.ChannelCount = 512;
    for (int k = 1; k <= 6; ++k)
        rig.addCue(k, {{1, 40 * k}, {511, 255}, {512, 9}}, k % 3 * 0.5, 0.2);
    rig.mem.DimmerType[511] = 2;
    rig.mem.DimmerType[512] = 2;
    rig.mem.CueStrings(2, 6) = "2L3";
    rig.cues.RefreshCueLists();
    rig.cues.PutListedCuesOnStage();
    rig.chasers.Timer3Enabled = true;
    // A chaser without a start cue does not start; this gives the Chaser1 lines something to run.
    rig.mem.ChaserFromCue[1] = "1";

    const std::vector<std::string> seeds = {
        "Chaser1 ON",    "Chaser0 OFF",    "Chaser3 REL",  "Chaser2 INT 2,5", "Chaser4 CUE 3",
        "Chaser5 RTI 1", "Chaser6 RCU 1",  "Chaser1 STE",  "Chaser9 TOG",     "Group12 FAD10",
        "Group5 50",     "Group0 TOG",     "Group3 104",   "MEM 3 0",         "MEM 12,5 10",
        "CNL 5 50",      "CIR 512@104",    "CUE 4",        "CUE5",            "BOU",
        "CLR",           "PRE Blue",       "FRZ 1",        "FRZ -3",
    };
    // Signs, dot and E can build odd numbers such as 1E3, and \xff is a negative value where char
    // is signed.
    const std::string alphabet = " ,;/<=>@\t-.0123456789eE+LlAZaz\xff";
    // The fixed seed gives the same lines on each run, so a failure can be repeated.
    std::mt19937 random(20261213);
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };

    for (int round = 0; round < 20000; ++round) {
        std::string line = seeds[pick(seeds.size())];
        const int edits = int(pick(4));
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = line.empty() ? 0 : pick(line.size() + 1);
            switch (pick(3)) {
            case 0:
                line.insert(at, 1, alphabet[pick(alphabet.size())]);
                break;
            case 1:
                if (!line.empty() && at < line.size())
                    line.erase(at, 1);
                break;
            default:
                line.insert(at, std::to_string(int(random()) % 100000));
                break;
            }
        }
        // An edit to the first letters can leave a head that no handler takes; the line is dropped
        // but the ticks below still run. Handlers get the line itself, blanks and case included,
        // not this trimmed copy.
        const std::string head = ToUpperAscii(TrimBlanks(line).substr(0, 3));
        if (head == "CHA")
            rig.chasers.RunCHA(line);
        else if (head == "GRO")
            groups.RunGRO(line);
        else if (head == "MEM")
            rig.memoryRun.RunMEM(line);
        else if (head == "CNL" || head == "CIR")
            rig.commands.RunCNL(line);
        else if (head == "CUE")
            rig.commands.RunCUE(line);
        else if (head == "BOU")
            rig.commands.RunBOU(line);
        else if (head == "CLR")
            rig.commands.RunCLR(line);
        else if (head == "PRE")
            rig.commands.RunPRE(line);
        else if (head == "FRZ")
            rig.commands.RunFRZ(line);
        rig.clock.advance(0.05);
        rig.chasers.ChaserEngineTick();
        rig.memoryRun.MemoryRunTick();
        rig.crossfade.Timer1Tick();
        rig.crossfade.InternalEngineTick();
    }
    // Index 0 and the channels above the 512 in use are checked too.
    for (long ch = 0; ch <= 2048; ++ch) {
        ASSERT_TRUE(rig.mem.PresetA[ch] >= 0 && rig.mem.PresetA[ch] <= 255) << ch;
        for (int n = 1; n <= 8; ++n)
            ASSERT_TRUE(rig.mem.ChaserLayers[std::size_t(n)][ch] >= 0 &&
                        rig.mem.ChaserLayers[std::size_t(n)][ch] <= 255)
                << n << " " << ch;
    }
    EXPECT_EQ(rig.mem.CueCount, 6);
    EXPECT_TRUE(rig.mem.GrandMaster == 0 || rig.mem.GrandMaster == 100);
}

} // namespace
} // namespace stagora
