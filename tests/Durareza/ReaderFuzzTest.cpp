// Mutation runs over what the analyser and the capture program read from
// outside: settings files from any folder and WAV files. Nothing may crash,
// every control stays in its range, every target is one its bar can take,
// and only the known texts reach the console.

#include "Mutations.h"
#include "Tones.h"
#include "ViraredeRig.h"

#include "dmx/Durareza/bandtrap/BandAnalyser.h"
#include "dmx/Durareza/bandtrap/WavFile.h"

#include <gtest/gtest.h>

#include <regex>

namespace stagora {
namespace {

// The seed is a file the model wrote itself, so each mutation starts from something it accepts.
// The model is not reset between rounds: the ranges must hold whatever earlier files left behind.
TEST(ViraredeReaderFuzz, SettingsFilesLeaveEveryControlInRange)
{
    test::ViraredeRig r;
    r.ConnectConsole();
    r.v.HScroll2[1].setValue(37);
    r.v.SelectCrossfade();
    r.v.SelectChaser(4);
    ASSERT_TRUE(r.v.WriteViraredeFile(r.home.file("seed.saf")));
    const std::string seed = r.home.read("seed.saf");
    // The NUL is built by count because a literal holding only a NUL would convert to an empty
    // string.
    test::Mutator mutator(test::FuzzSeed(), {"\"", ",", "\r\n", "\n", "\r", " 2", " 3", "-1", "1E300", "51", "101",
                                             "12.5", "\"TriggerTo\",", "&H10", " ", "\t", std::string(1, '\0')});
    // The whole text must match: Group10 100 passes, Group5 101 and Group5 07 do not.
    const std::regex known(R"((Group([1-9]|10) ([0-9]|[1-9][0-9]|100))|(Cue ([1-9]|10))|(Chaser[1-8] (on|off|step))|CFD)");
    for (int i = 0, n = test::FuzzIterations(3000); i < n; ++i) {
        r.v.ApplyViraredeSettings(mutator.mutate(seed));
        for (int band = 0; band < kBandCount; ++band) {
            ASSERT_GE(r.v.HScroll2[band].value(), 1);
            ASSERT_LE(r.v.HScroll2[band].value(), 50);
            ASSERT_GE(r.v.Hscroll3[band].value(), 0);
            ASSERT_LE(r.v.Hscroll3[band].value(), 100);
            ASSERT_EQ(r.v.AutoGain[band], r.v.Check2[band].value());
        }
        // Bars count from 1, bands from 0. Targets 0 and 1 suit each bar, 2 only bars 1 to 8 and 3
        // only bar 1, so a 2 on bar 9 fails.
        for (int k = 1; k <= kBarCount; ++k) {
            const int t = r.v.TriggerTo[k];
            ASSERT_TRUE(t == 0 || t == 1 || (t == 2 && k <= 8) || (t == 3 && k == 1)) << "bar " << k << ": " << t;
            ASSERT_TRUE(r.v.Check1[k].value() == 0 || r.v.Check1[k].value() == 1);
        }
        // Raw levels step through all byte values every 256 rounds, so the damaged settings meet
        // low and high input.
        r.SetAllRaw(i % 256);
        r.v.TriggerFromBands();
        for (const std::string& text : r.TakeTexts())
            ASSERT_TRUE(std::regex_match(text, known)) << text;
    }
}

TEST(ViraredeReaderFuzz, WavFilesAreReadWhollyOrRefused)
{
    const std::string seeds[] = {
        test::WavBytes(test::Sine(1000, 0.5, 0.01, 8000, 2), 8000, 2),
        test::WavBytes(test::Sine(300, 0.5, 0.01, 8000, 1), 8000, 1, 24),
        test::WavBytes(test::Sine(300, 0.5, 0.01, 8000, 1), 8000, 1, 32, true, true),
    };
    // Tokens with zero bytes are given a length, since a plain literal would end at its first
    // zero.
    test::Mutator mutator(test::FuzzSeed(), {"RIFF", "WAVE", "fmt ", "data", std::string("\xFE\xFF", 2),
                                             std::string("\xFF\xFF\xFF\xFF", 4), std::string(4, '\0'),
                                             std::string("\x03\x00", 2), std::string("\x20\x00", 2)});
    // Counts the files accepted; without the check at the end, a reader that refused everything
    // would pass.
    int read = 0;
    for (int i = 0, n = test::FuzzIterations(3000); i < n; ++i) {
        const auto wav = bandtrap::ParseWav(mutator.mutate(seeds[i % 3]));
        if (!wav)
            continue;
        ++read;
        // Checked first because the remainder below divides by the channel count.
        ASSERT_GE(wav->channels, 1);
        ASSERT_LE(wav->channels, 32);
        // Only whole frames may come back, as the analyser is handed a frame count and a channel
        // count, not the number of samples.
        ASSERT_EQ(wav->samples.size() % std::size_t(wav->channels), 0u);
        // A new analyser for each file, at whatever sample rate the mutated header gave.
        bandtrap::BandAnalyser analyser(wav->sampleRate);
        analyser.processInterleaved(wav->samples.data(), wav->frames(), wav->channels);
        for (int bar : analyser.bars())
            ASSERT_LE(bar, bandtrap::kTopBar);
    }
    EXPECT_GT(read, 0);
}

} // namespace
} // namespace stagora
