// A recorded show played frame by frame through the real step, chaser engines,
// send routine and driver merge on simulated cards: every frame's output block
// of the shared map and the bytes of the four card links must stay exactly as
// the stored recording. Any change to the hot paths that moves one byte of one
// frame shows here.
//
// To record again (only when a change of output is meant):
//   STAGORA_RECORD_FRAMES=1 engine_output_test --gtest_filter='FrameIdentity*'
#include "EngineOverSend.h"
#include "OutputFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace stagora::test {
namespace {

// Dimmer codes over the whole range: highest-wins, latest change and latest
// non-zero, each with on/off, constant, both curves, master skipped, snap and
// 16-bit pairs.
constexpr Long kCodes[] = {0, 0, 0, 1, 3, 5, 6, 10, 11, 13, 15, 16, 4, 14, 20, 21, 22, 0, 25, 26, 40, 44, 45, 60, 62, 65, 0, 2};

class FrameIdentityTest : public OutputFixture {
protected:
    FrameIdentityTest()
    {
        twoCards();
        mem->ChannelCount = 2048;
        mem->DualInputOutput = 1; // four universes: both links of both cards
        mem->CrossfadeStepsPerSecond = 25;
        mem->EngineTimerInterval = 40;
        for (long d = 1; d <= 2048; ++d) {
            mem->PatchLevel[d] = 50 + (d * 13) % 120;
            // Two quiet stretches with a lone pair and snap channels among
            // plain ones; elsewhere every code in turn.
            const bool quiet = (d >= 720 && d < 800) || (d >= 1400 && d < 1600);
            mem->DimmerType[d] = quiet ? 0 : kCodes[d % std::size(kCodes)];
            if (d >= 100 && d < 164)
                mem->PatchChannel[d] = 2049 - d; // reversed
            else if (d >= 600 && d < 700)
                mem->PatchChannel[d] = (d * 37) % 2048 + 1; // scattered, some shared
            else if (d >= 200 && d < 216)
                mem->PatchChannel[d] = 0; // unpatched
        }
        mem->PatchChannel[216] = 5000; // outside the channels
        for (long d : {750L, 1450L, 1580L})
            mem->DimmerType[d] = 2;
        for (long d : {777L, 1500L})
            mem->DimmerType[d] = 4;
        mem->DimmerType[1520] = 14;
        for (int i = 0; i < 256; ++i) {
            mem->CurveTable[i] = i * i / 255;
            mem->CurveTable[256 + i] = 255 - i;
        }
        mem->CurveTable[300] = 400; // beyond a byte
        // The crossfade's cues (1-4: fades in and out, a cut) on the lower
        // half of the channels; the chasers' cues (5-7, all fading) on every
        // channel, so the upper half shows the chasers' own levels.
        const double times[][2] = {{2, 3}, {1.5, 1.5}, {0, 0}, {3, 2}, {2, 0.5}, {1.5, 1}, {3, 3}};
        for (int k = 1; k <= int(std::size(times)); ++k) {
            engine.addCue(k, {}, times[k - 1][0], times[k - 1][1]);
            for (long ch = 1; ch <= (k <= 4 ? 1024 : 2048); ++ch)
                mem->CueLevels(ch, k) = Integer((ch * 7 + k * 31 + (ch % (k + 2)) * 19) % 256);
        }
        mem->CurrentCue = 1;
        engine.cues.RefreshCueLists();
        engine.cues.PutListedCuesOnStage();
        engine.crossfade.StartStepTimer();
    }

    // One frame's bytes as a 64-bit FNV-1a digest.
    std::string digest() const
    {
        std::uint64_t h = 1469598103934665603ull;
        auto add = [&](Byte b) {
            h ^= b;
            h *= 1099511628211ull;
        };
        for (int i = 0; i < kExternalBlockSize; ++i)
            add(mem->ExternalMap[kOutputBlock + i]);
        for (Long port : {kCard1, kCard2})
            for (int link : {1, 2})
                for (int s = 1; s <= 512; ++s)
                    add(cardOut(port, link, s));
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return text;
    }

    // The show's cues: GOs, the grand master, a group, the external layer,
    // overrides and two chasers (one fading, one snapping), over 600 frames.
    // Each frame is one tick of the engine the show runs on.
    std::vector<std::string> play(bool stepEngine)
    {
        mem->MmTimerEngine = stepEngine ? 1 : 0;
        engine.chasers.Timer3Enabled = !stepEngine;
        mem->ChaserFromCue[1] = "5";
        mem->ChaserInterval[1] = "0";
        mem->ChaserFromCue[2] = "6";
        mem->ChaserInterval[2] = "1";
        std::vector<std::string> frames;
        for (int f = 0; f < 600; ++f) {
            switch (f) {
            case 0:
            case 130:
            case 260:
            case 390:
                engine.crossfade.GoCrossfade();
                break;
            case 30:
                engine.chasers.RefreshStepCache();
                engine.chasers.ToggleChaser(1);
                break;
            case 60:
                engine.chasers.RefreshStepCache();
                engine.chasers.ToggleChaser(2);
                break;
            case 150:
                for (long ch = 1; ch <= 300; ++ch)
                    mem->GroupLayer[ch] = (ch * 3) % 256;
                send.SendOutput();
                break;
            case 200:
                mem->GrandMaster = 70;
                break;
            case 300:
                for (long ch = 1000; ch <= 1100; ++ch)
                    mem->ExternalLayer[ch] = (ch * 11) % 256;
                mem->OutputLayer[40] = 255;
                send.SendOutput();
                break;
            case 420:
                for (int i = 0; i < 2048; i += 97) {
                    mem->ExternalMap[kOverrideFlagsBlock + i] = 1;
                    mem->ExternalMap[kOverrideLevelsBlock + i] = Byte(i % 256);
                }
                break;
            case 480:
                engine.chasers.ToggleChaser(1);
                mem->GrandMaster = 100;
                break;
            }
            engine.clock.advance(0.04);
            if (!stepEngine)
                engine.chasers.ChaserEngineTick();
            timer.tick();
            frames.push_back(digest());
        }
        return frames;
    }

    void compare(bool stepEngine, const std::string& name)
    {
        const std::vector<std::string> frames = play(stepEngine);
        for (Long port : {kCard1, kCard2})
            for (int link : {1, 2}) {
                int lit = 0;
                for (int s = 1; s <= 512; ++s)
                    lit += cardOut(port, link, s) != 0;
                ASSERT_GT(lit, 100) << "the show reaches card " << port << " link " << link;
            }
        const std::string path = std::string(STAGORA_FIXTURES) + "/engine/" + name;
        if (std::getenv("STAGORA_RECORD_FRAMES")) {
            std::ofstream out(path);
            for (const std::string& f : frames)
                out << f << '\n';
            GTEST_SKIP() << "recorded " << path;
        }
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        std::vector<std::string> recorded;
        for (std::string line; std::getline(in, line);)
            recorded.push_back(line);
        ASSERT_EQ(recorded.size(), frames.size());
        for (std::size_t f = 0; f < frames.size(); ++f)
            ASSERT_EQ(frames[f], recorded[f]) << "first differing frame " << f;
    }

    EngineOverSend engine{*mem, prompts, send};
    ManualStepTimer& timer = engine.timer;
};

TEST_F(FrameIdentityTest, StepTimerEngineShowIsFrameByFrameAsRecorded)
{
    compare(true, "frames-step-engine.txt");
}

TEST_F(FrameIdentityTest, InternalChaserEngineShowIsFrameByFrameAsRecorded)
{
    compare(false, "frames-internal-engine.txt");
}

} // namespace
} // namespace stagora::test
