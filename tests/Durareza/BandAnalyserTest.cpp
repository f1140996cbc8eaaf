// The capture program's analysis on generated sound, its record, and the
// WAV files it can play instead of the sound card.

#include "Tones.h"

#include "dmx/Durareza/BandRecord.h"
#include "dmx/Durareza/bandtrap/BandAnalyser.h"
#include "dmx/Durareza/bandtrap/BandtrapCore.h"
#include "dmx/Durareza/bandtrap/SoundSource.h"
#include "dmx/Durareza/bandtrap/WavFile.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include <unistd.h>

namespace stagora::bandtrap {
namespace {

using Bars = std::array<std::uint8_t, kBands>;

Bars Analyse(const std::vector<float>& frames, int rate = 48000, int channels = 2)
{
    BandAnalyser a(rate);
    // Fed in 20 ms blocks, as the program's tick does.
    const std::size_t block = std::size_t(rate / 50) * std::size_t(channels);
    for (std::size_t at = 0; at < frames.size(); at += block) {
        const std::size_t n = std::min(block, frames.size() - at);
        a.processInterleaved(frames.data() + at, n / std::size_t(channels), channels);
    }
    return a.bars();
}

double CentreOf(const BandSpec& band) { return std::sqrt(band.low * band.high); }

TEST(BandtrapAnalysis, ATopAtTheHeartOfABandLightsThatBarMost)
{
    for (int b = 0; b < kBands; ++b) {
        const double centre = CentreOf(kBandSpecs[std::size_t(b)]);
        const Bars bars = Analyse(test::Sine(centre, 0.5, 0.5));
        // Most for its own scale: the share of each bar's full-scale value.
        std::array<double, kBands> shares{};
        for (int k = 0; k < kBands; ++k)
            shares[std::size_t(k)] = double(bars[std::size_t(k)]) / kBandSpecs[std::size_t(k)].fullScaleBar;
        EXPECT_EQ(std::max_element(shares.begin(), shares.end()) - shares.begin(), b) << centre << " Hz";
        // Half scale is 6 dB down: the sub-bass bar 6/60 of 255 below full,
        // the others 6/35 of their full-scale value (40, Treble 36) below it.
        // Under a cycle of the sub-bass tone fits in the 20 ms window: its
        // reading sways by about a decibel.
        const double expected = b == 0 ? 255 * (1 - 6.02 / 60) : (b < 7 ? 40 : 36) * (1 - 6.02 / 35);
        EXPECT_NEAR(bars[std::size_t(b)], expected, b == 0 ? 6 : 1) << centre << " Hz";
    }
    const Bars low = Analyse(test::Sine(40, 1.0, 0.5));
    EXPECT_GE(low[0], 242);
}

// Each bar's steady gain for a sine, in dB, after the filter has settled.
double GainDb(const BandSpec& band, double hz)
{
    const double rate = 48000;
    BandPass filter(band, rate);
    double squares = 0;
    const int settled = int(rate) / 2, count = int(rate) / 2;
    for (int n = 0; n < settled + count; ++n) {
        const double y = filter.step(std::sin(2 * std::numbers::pi * hz * n / rate));
        if (n >= settled)
            squares += y * y;
    }
    return 20 * std::log10(std::sqrt(2 * squares / count));
}

// A Butterworth band-pass passes its centre whole and its two edges 3 dB down.
TEST(BandtrapAnalysis, EachBandIsButterworthFlatAtItsCentreAndThreeDecibelsDownAtItsEdges)
{
    for (const BandSpec& band : kBandSpecs)
        for (const auto& [hz, db] : {std::pair{CentreOf(band), 0.0}, {band.low, -3.01}, {band.high, -3.01}})
            EXPECT_NEAR(GainDb(band, hz), db, 0.1) << band.low << "-" << band.high << " at " << hz << " Hz";
}

// At the analyser's shipped settings a bar fires from about 28 dB below full
// scale: a tone at the heart of one band must be further down than that in
// every other band but the sub-bass one, whose trigger level sits 12 dB down.
TEST(BandtrapAnalysis, ATopAtTheHeartOfABandIsOverThirtyDecibelsDownInEveryOther)
{
    for (int b = 0; b < kBands; ++b)
        for (int other = 0; other < kBands; ++other) {
            if (other == b)
                continue;
            const double hz = CentreOf(kBandSpecs[std::size_t(b)]);
            EXPECT_LT(GainDb(kBandSpecs[std::size_t(other)], hz), other == 0 ? -15 : -30)
                << hz << " Hz in bar " << other + 1;
        }
}

TEST(BandtrapAnalysis, BarsRunFromTheirFloorToTheirFullScaleValueAndOnToTheTopOfTheByte)
{
    const double sine = 1 / std::sqrt(2.0); // RMS of a full-scale sine
    const auto down = [&](double db) { return sine * std::pow(10.0, db / 20); };
    struct Case {
        int bar; // 1 to 10
        double rms;
        int expected;
    };
    const Case cases[] = {
        // Sub bass: 0 at 60 dB down, 255 at full scale.
        {1, 0, 0}, {1, down(-70), 0}, {1, down(-60), 0}, {1, down(-40), 85}, {1, down(-20), 170}, {1, sine, 255},
        {1, 2 * sine, 255},
        // Bass and Medium: 0 at 35 dB down, 40 at full scale, up to 255 above it.
        {2, down(-40), 0}, {2, down(-35), 0}, {6, down(-17.5), 20}, {6, sine, 40}, {7, down(7), 48},
        {5, 1e12, 255},
        // Treble: 36 at full scale.
        {10, down(-35), 0}, {8, down(-17.5), 18}, {9, sine, 36},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarFromRms(c.rms, kBandSpecs[std::size_t(c.bar - 1)]), c.expected) << c.bar << ": " << c.rms;
}

TEST(BandtrapAnalysis, SilenceGivesNothingAndOddSamplesAreTakenAsSilence)
{
    for (int b : Analyse(std::vector<float>(48000 * 2, 0.0f)))
        EXPECT_EQ(b, 0);
    std::vector<float> odd(9600, std::numeric_limits<float>::quiet_NaN());
    std::fill(odd.begin(), odd.begin() + 100, std::numeric_limits<float>::infinity());
    for (int b : Analyse(odd))
        EXPECT_EQ(b, 0);
    // A band above half the rate passes nothing.
    const Bars slow = Analyse(test::Sine(3000, 1.0, 0.5, 8000, 1), 8000, 1);
    EXPECT_EQ(slow[9], 0);
}

// Subnormal numbers cost many times a normal one: a filter state that decays
// into them after the sound ends makes silence expensive for good. After
// any sound, a few seconds of digital silence (the narrowest band rings for
// about 2.6 s down to -400 dB) leave the filters as silence alone does: at
// rest, every state exactly 0, and never a subnormal on the way.
TEST(BandtrapAnalysis, AfterSoundTheFiltersComeToRestInsteadOfDecayingIntoSubnormals)
{
    const struct {
        const char* what;
        std::vector<float> sound;
        int rate;
    } cases[] = {
        {"full-scale sub-bass beat", test::Sine(35, 1.0, 2.0, 48000, 1), 48000},
        {"tones in every band", [] {
             std::vector<float> mix(48000, 0.0f);
             for (const BandSpec& band : kBandSpecs) {
                 const auto tone = test::Sine(CentreOf(band), 0.1, 1.0, 48000, 1);
                 for (std::size_t i = 0; i < mix.size(); ++i)
                     mix[i] += tone[i];
             }
             return mix;
         }(), 48000},
        {"a quiet tone at 8 kHz sampling", test::Sine(400, 0.001, 1.0, 8000, 1), 8000},
        {"a treble tone at 96 kHz sampling", test::Sine(12000, 1.0, 1.0, 96000, 1), 96000},
    };
    for (const auto& c : cases) {
        BandAnalyser a(c.rate);
        a.process(c.sound.data(), c.sound.size());
        const std::vector<float> silence(std::size_t(c.rate / 50), 0.0f);
        int subnormal = 0;
        for (int block = 0; block < 50 * 5; ++block) {
            a.process(silence.data(), silence.size());
            for (const BandPass& f : a.filters())
                for (const Biquad& s : f.sections())
                    subnormal += std::fpclassify(s.z1) == FP_SUBNORMAL || std::fpclassify(s.z2) == FP_SUBNORMAL;
        }
        EXPECT_EQ(subnormal, 0) << c.what;
        for (const BandPass& f : a.filters())
            for (const Biquad& s : f.sections())
                EXPECT_TRUE(s.z1 == 0 && s.z2 == 0) << c.what << ": still " << s.z1 << ", " << s.z2;
        for (int b : a.bars())
            EXPECT_EQ(b, 0) << c.what;
    }
}

TEST(BandtrapRecord, StopZeroesAndPausesStartResumesAndTheHandleIsHighByteFirst)
{
    BandtrapCore core;
    ASSERT_TRUE(core.recordOpen());
    SharedMemory view = SharedMemory::openExisting(kBandRecordName, kBandRecordSize);
    ASSERT_TRUE(view.isOpen());
    core.SetWindowHandle(0x1234);
    EXPECT_EQ(view.data()[16], 0x12);
    EXPECT_EQ(view.data()[17], 0x34);

    const auto tone = test::Sine(1000, 1.0, 0.2);
    core.Feed(tone.data(), tone.size() / 2, 2);
    EXPECT_EQ(view.data()[RecordByteOfBar(6)], 40);
    core.Stop();
    for (int k = 1; k <= kBarCount; ++k)
        EXPECT_EQ(view.data()[RecordByteOfBar(k)], 0) << k;
    core.Feed(tone.data(), tone.size() / 2, 2);
    EXPECT_EQ(view.data()[RecordByteOfBar(6)], 0);
    core.Start();
    core.Feed(tone.data(), tone.size() / 2, 2);
    EXPECT_EQ(view.data()[RecordByteOfBar(6)], 40);
}

TEST(BandtrapRecord, LeavingClearsTheRecord)
{
    SharedMemory view = SharedMemory::create(kBandRecordName, kBandRecordSize);
    {
        BandtrapCore core;
        core.SetWindowHandle(77);
        const auto tone = test::Sine(1000, 1.0, 0.2);
        core.Feed(tone.data(), tone.size() / 2, 2);
        ASSERT_GT(view.data()[RecordByteOfBar(6)], 0);
    }
    for (int b = 0; b < kBandRecordSize; ++b)
        EXPECT_EQ(view.data()[b], 0) << b;
}

TEST(BandtrapWav, ReadsEachSampleFormat)
{
    const std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    struct Case {
        int bits;
        bool isFloat, extensible;
        double tolerance;
    };
    const Case cases[] = {
        {8, false, false, 1.0 / 64}, {16, false, false, 1e-4}, {24, false, false, 1e-6},
        {32, false, false, 1e-8},    {32, true, false, 0},     {16, false, true, 1e-4}, {32, true, true, 0},
    };
    for (const Case& c : cases) {
        const auto wav = ParseWav(test::WavBytes(samples, 44100, 2, c.bits, c.isFloat, c.extensible));
        ASSERT_TRUE(wav) << c.bits << (c.isFloat ? " float" : "");
        EXPECT_EQ(wav->sampleRate, 44100);
        EXPECT_EQ(wav->channels, 2);
        EXPECT_EQ(wav->frames(), 3u);
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(wav->samples[i], samples[i], c.tolerance + 1.0 / (1 << 15) * (c.bits <= 16))
                << c.bits << " sample " << i;
    }
}

TEST(BandtrapWav, RefusesWhatIsNotSuchAFileAndKeepsWhatArrivedOfACutOne)
{
    const std::string good = test::WavBytes(test::Sine(440, 0.5, 0.01, 8000, 1), 8000, 1);
    auto with = [&](std::size_t at, const std::string& bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // Each refusal says, after the file's name, what is wrong with it.
    const std::tuple<const char*, std::string, const char*> refused[] = {
        {"empty", "", "is not a WAV file"},
        {"not RIFF", with(0, "RIFX"), "is not a WAV file"},
        {"not WAVE", with(8, "AVI "), "is not a WAV file"},
        {"compressed", with(20, std::string("\x55\x00", 2)), "holds sound in a coding this program does not play"},
        {"no channels", with(22, std::string("\x00\x00", 2)), "has 0 channels"},
        {"rate too low", with(24, std::string("\x10\x00\x00\x00", 4)), "has 16 samples a second"},
        {"block size off", with(32, std::string("\x04\x00", 2)), "is a damaged WAV file"},
        {"12 bits", with(34, std::string("\x0C\x00", 2)), "holds sound in a coding this program does not play"},
        {"fmt larger than the file", with(16, std::string("\xFF\xFF\xFF\x7F", 4)), "is a damaged WAV file"},
        {"no data chunk", good.substr(0, 36), "is a damaged WAV file: it holds no sound data"},
        {"no sound in the data", test::WavBytes({}, 8000, 1), "holds no sound"},
    };
    test::TempFolder dir;
    for (const auto& [name, bytes, problem] : refused) {
        EXPECT_FALSE(ParseWav(bytes)) << name;
        dir.write("sound.wav", bytes);
        EXPECT_EQ(SoundFileProblem(dir.file("sound.wav")).rfind(problem, 0), 0u)
            << name << ": " << SoundFileProblem(dir.file("sound.wav"));
    }
    EXPECT_EQ(SoundFileProblem(dir.file("none.wav")), "does not exist");
    EXPECT_EQ(SoundFileProblem(dir.path()), "is not a file");
    dir.write("sound.wav", good);
    EXPECT_EQ(SoundFileProblem(dir.file("sound.wav")), "");
    const auto cut = ParseWav(good.substr(0, good.size() - 21));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->frames(), 80u - 11u);
}

// A file is read a stretch at a time as it plays: any stretch, across the
// reader's own, is the file's sound; a file cut short while it plays goes
// silent where it ends.
TEST(BandtrapWav, AFileIsReadAsItPlaysAndGoesSilentWhereItWasCut)
{
    test::TempFolder dir;
    const auto tone = test::Sine(1000, 0.5, 1.0, 44100, 2);
    const std::string bytes = test::WavBytes(tone, 44100, 2, 24);
    dir.write("tone.wav", bytes);
    const auto whole = ParseWav(bytes);
    ASSERT_TRUE(whole);
    auto stream = WavStream::Open(dir.file("tone.wav"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->sampleRate(), 44100);
    EXPECT_EQ(stream->channels(), 2);
    EXPECT_EQ(stream->frames(), 44100u);
    std::vector<float> got;
    for (std::size_t at = 0; at < 44100; at += 882)
        EXPECT_EQ(stream->Read(at, 882, got), 882u);
    EXPECT_EQ(got, whole->samples);
    got.clear();
    EXPECT_EQ(stream->Read(20000, 30000, got), 24100u); // to the end, over several stretches
    EXPECT_TRUE(std::equal(got.begin(), got.end(), whole->samples.begin() + 2 * 20000));
    EXPECT_EQ(stream->Read(44100, 10, got), 0u);

    // Cut to its first 1000 frames (44-byte header, 6 bytes a frame).
    ASSERT_EQ(::truncate(dir.file("tone.wav").c_str(), 44 + 6 * 1000), 0);
    got.clear();
    EXPECT_EQ(stream->Read(990, 20, got), 10u);
    EXPECT_EQ(stream->Read(5000, 882, got), 0u);
    EXPECT_EQ(got.size(), 2u * 10u);
}

TEST(BandtrapWav, PlaysInRealTimeThenFallsSilent)
{
    test::FakeClock clock;
    // 1/8 s; at 1024 a second, times in 64ths of a second stay exact.
    auto sound = WavStream::FromBytes(test::WavBytes(std::vector<float>(2 * 128, 0.5f), 1024, 2));
    ASSERT_TRUE(sound);
    WavPlayback play(std::move(sound), clock);
    std::vector<float> out;
    play.Take(out);
    EXPECT_TRUE(out.empty());
    clock.advance(1.0 / 64);
    play.Take(out);
    EXPECT_EQ(out.size(), 2u * 16u);
    clock.advance(1.0 / 8);
    out.clear();
    play.Take(out);
    ASSERT_EQ(out.size(), 2u * 128u);
    EXPECT_EQ(out[2 * 111], 0.5f);
    EXPECT_EQ(out[2 * 112], 0.0f); // past the end
    // Held up for five seconds: only the last second comes.
    clock.advance(5);
    out.clear();
    play.Take(out);
    EXPECT_EQ(out.size(), 2u * 1024u);
    EXPECT_EQ(play.skippedSeconds(), 4.0);
}

} // namespace
} // namespace stagora::bandtrap
