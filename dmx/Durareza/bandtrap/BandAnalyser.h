#pragma once
// The capture program's analysis: ten frequency bands of the incoming
// sound, each a fourth-order Butterworth band-pass (two biquads whose state
// carries over from block to block), and the level of each band over the
// last 20 ms as a bar of 0 to 255, the whole range of the band record.
//
// Bar scale: the RMS of the filtered signal in dB, 0 dB being a full-scale
// sine; -60 dB and below give 0, 0 dB and above give 255. The analyser
// reads raw x gain / 4, so a full-scale beat crosses even the sub-bass
// trigger level of 50 at that band's gain of 1.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stagora::bandtrap {

constexpr int kBands = 10;
constexpr int kFullBar = 255;
constexpr double kFloorDb = -60.0;
constexpr double kWindowSeconds = 0.020;

struct BandEdges {
    double low, high; // Hz
};
// Bar 1 to 10.
inline constexpr std::array<BandEdges, kBands> kBandEdges{{
    {20, 60},
    {60, 100}, {100, 160}, {160, 250},
    {250, 630}, {630, 1600}, {1600, 4000},
    {4000, 6300}, {6300, 10000}, {10000, 16000},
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
    BandPass(BandEdges edges, double sampleRate);
    double step(double x) { return passes_ ? second_.step(first_.step(x)) : 0.0; }
    void reset();

private:
    Biquad first_, second_;
    bool passes_ = false;
};

class BandAnalyser {
public:
    explicit BandAnalyser(double sampleRate);

    double sampleRate() const { return sampleRate_; }
    // Feeds mono samples, full scale = 1.0.
    void process(const float* samples, std::size_t count);
    // Feeds interleaved frames of `channels` channels; the channels are averaged.
    void processInterleaved(const float* samples, std::size_t frames, int channels);
    // The bars (0..255) of the last 20 ms.
    std::array<std::uint8_t, kBands> bars() const;
    // Forgets the signal: the filters and the window start from silence.
    void reset();

private:
    void push(double x);

    double sampleRate_;
    std::vector<BandPass> filters_;
    std::size_t window_;                      // samples in 20 ms
    std::vector<std::array<float, kBands>> squares_; // ring of the last window's squared outputs
    std::size_t next_ = 0;
};

// A RMS level (full scale sine = 1/sqrt(2)) as a bar of 0..255.
int BarFromRms(double rms);

} // namespace stagora::bandtrap
