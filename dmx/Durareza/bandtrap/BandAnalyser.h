#pragma once
// The capture program's analysis: ten frequency bands of the incoming
// sound, each a Butterworth band-pass (second-order sections whose state
// carries over from block to block), and the level of each band over the
// last 20 ms as a bar in one byte of the band record.
//
// Bar scale, per bar: the RMS of the filtered signal in dB, 0 dB being a
// full-scale sine, laid on a line from the bar's floor (bar 0) to 0 dB (the
// bar's full-scale value), going on above it up to 255. The analyser shows
// raw x gain / 4 and fires above its band's trigger level, so the full-scale
// values are chosen for its shipped settings: 40 x 10 / 4 for Bass and
// Medium and 36 x 11 / 4 for Treble give level 100 (a full bar) for a
// full-scale beat, and with the floor 35 dB down the trigger level of 20 is
// crossed from about 28 dB below full scale: a band 30 dB down stays quiet.
// The sub-bass bar, shipped at gain 1 and trigger level 50, keeps the whole
// byte over 60 dB and fires from about 12 dB below full scale.
//
// Filter orders: a tone in the heart of one band stays more than 30 dB down
// in its neighbours, so it does not fire them. The wide bands (250 Hz to
// 4 kHz) need more sections for their skirts to fall as fast in octaves as
// the narrow ones'; the low bands keep fewer, as each section adds delay.
//
// Silence after sound: a filter's state decays towards 0 without reaching
// it and would sit in the subnormal range, where every operation costs many
// times its usual time. Every few samples a state far below anything a bar
// can show is set to 0, so silence after sound costs what silence costs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stagora::bandtrap {

constexpr int kBands = 10;
constexpr int kTopBar = 255;
constexpr double kWindowSeconds = 0.020;
constexpr int kMaxSections = 10;
// Filter state below this (about -400 dB, far under every bar's floor) is
// taken as silence. Between two looks, every kSettleSamples, it cannot decay
// from there into the subnormal range, some 5800 dB further down: the
// fastest pole at any rate loses less than 1200 dB in that time. The squares
// are kept in double, where they stay clear of that range too.
constexpr double kSilentState = 1e-20;
constexpr int kSettleSamples = 64;

struct BandSpec {
    double low, high; // edges, Hz
    int sections;     // the low-pass prototype's order: even, up to kMaxSections
    double floorDb;   // this RMS and below read 0
    int fullScaleBar; // what a full-scale sine at the band's centre reads
};
// Bar 1 to 10.
inline constexpr std::array<BandSpec, kBands> kBandSpecs{{
    {20, 60, 6, -60, 255},
    {60, 100, 6, -35, 40}, {100, 160, 6, -35, 40}, {160, 250, 6, -35, 40},
    {250, 630, 10, -35, 40}, {630, 1600, 10, -35, 40}, {1600, 4000, 10, -35, 40},
    {4000, 6300, 6, -35, 36}, {6300, 10000, 6, -35, 36}, {10000, 16000, 6, -35, 36},
}};

// One second-order section, transposed direct form II.
struct Biquad {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    double step(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

class BandPass {
public:
    // A band that does not fit below half the sample rate passes nothing.
    BandPass(const BandSpec& band, double sampleRate);
    double step(double x)
    {
        if (count_ == 0)
            return 0.0;
        for (int i = 0; i < count_; ++i)
            x = sections_[std::size_t(i)].step(x);
        return x;
    }
    void reset();
    // Sets state that has decayed below kSilentState to 0.
    void settle();
    const std::array<Biquad, kMaxSections>& sections() const { return sections_; }

private:
    std::array<Biquad, kMaxSections> sections_;
    int count_ = 0; // 0: the band passes nothing
};

class BandAnalyser {
public:
    explicit BandAnalyser(double sampleRate);

    double sampleRate() const { return sampleRate_; }
    // Feeds mono samples, full scale = 1.0.
    void process(const float* samples, std::size_t count);
    // Feeds interleaved frames of `channels` channels; the channels are averaged.
    void processInterleaved(const float* samples, std::size_t frames, int channels);
    // The bars of the last 20 ms, each on its own scale.
    std::array<std::uint8_t, kBands> bars() const;
    // Forgets the signal: the filters and the window start from silence.
    void reset();
    const std::vector<BandPass>& filters() const { return filters_; }

private:
    void push(double x);

    double sampleRate_;
    std::vector<BandPass> filters_;
    std::size_t window_;                      // samples in 20 ms
    std::vector<std::array<double, kBands>> squares_; // ring of the last window's squared outputs
    std::size_t next_ = 0;
    int untilSettle_ = kSettleSamples;
};

// A RMS level (full scale sine = 1/sqrt(2)) as a bar on the band's scale.
int BarFromRms(double rms, const BandSpec& band);

} // namespace stagora::bandtrap
