/*
 * Turns a stream of mono samples into ten byte-sized bar levels. Each sample runs through ten
 * band-pass filters, and the squares of their outputs fill one slot of a ring that spans the
 * window; bars() averages that ring per band, takes the root and hands it to BarFromRms. The
 * filter coefficients are worked out once, in the BandPass constructor, so a change of sample rate
 * needs a new BandAnalyser. Filter state, ring and settle counter belong together, and reset()
 * clears them together.
 */
#include "dmx/Durareza/bandtrap/BandAnalyser.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace stagora::bandtrap {

namespace {

using Complex = std::complex<double>;

// A section with zeros at z = 1 and z = -1 (the band-pass's zeros at DC and
// at infinity) and the conjugate pole pair of z-plane pole p.
Biquad SectionFor(Complex p)
{
    Biquad s;
    s.b0 = 1;
    s.b1 = 0;
    s.b2 = -1;
    // Multiplying out (1 - p/z)(1 - conj(p)/z) gives these two. std::norm is the squared
    // magnitude, which is what a2 needs.
    s.a1 = -2 * p.real();
    s.a2 = std::norm(p);
    return s;
}

Complex Response(const Biquad& s, double omega)
{
    const Complex z1 = std::polar(1.0, -omega);
    const Complex z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
}

} // namespace

BandPass::BandPass(const BandSpec& band, double sampleRate)
{
    const double nyquist = sampleRate / 2;
    const double low = band.low;
    // At 32000 Hz the top band's edge moves from 16000 to 14400 Hz. At 22050 Hz it would be
    // 9922.5, below the low edge of 10000, so the band is dropped by the next test.
    const double high = std::min(band.high, 0.45 * sampleRate);
    const int order = band.sections;
    // Leaving here keeps count_ at 0. The negated comparisons also catch a NaN, for which a plain
    // <= would be false.
    if (!(sampleRate > 0) || !(low > 0) || high <= low || high >= nyquist || order < 2 || order % 2 != 0 ||
        order > kMaxSections)
        return;
    // Band edges pre-warped for the bilinear transform.
    const double fs2 = 2 * sampleRate;
    const double w1 = fs2 * std::tan(std::numbers::pi * low / sampleRate);
    const double w2 = fs2 * std::tan(std::numbers::pi * high / sampleRate);
    const double w0sq = w1 * w2;
    const double bandwidth = w2 - w1;
    // Each upper-half-plane pole of the Butterworth low-pass prototype turns
    // under s -> (s^2 + w0^2) / (B s) into two band-pass poles; their
    // conjugates come from the prototype's lower-half-plane poles.
    std::array<Biquad, kMaxSections> sections;
    for (int k = 0; k < order / 2; ++k) {
        // Order 6 gives angles of 105, 135 and 165 degrees: all in the left half-plane, so the
        // filter is stable.
        const Complex proto = std::polar(1.0, std::numbers::pi / 2 + std::numbers::pi * (2 * k + 1) / (2 * order));
        const Complex pb = proto * bandwidth;
        const Complex root = std::sqrt(pb * pb - 4.0 * w0sq);
        const Complex analog[2] = {(pb + root) / 2.0, (pb - root) / 2.0};
        for (int i = 0; i < 2; ++i) {
            const Complex z = (1.0 + analog[i] / fs2) / (1.0 - analog[i] / fs2);
            sections[std::size_t(2 * k + i)] = SectionFor(z);
        }
    }
    // Unity gain at the centre of the band, shared evenly by the sections.
    const double centre = 2 * std::atan(std::sqrt(w0sq) / fs2);
    Complex response = 1.0;
    for (int i = 0; i < order; ++i)
        response *= Response(sections[std::size_t(i)], centre);
    const double gain = std::abs(response);
    if (!(gain > 0) || !std::isfinite(gain))
        return;
    // Each of the sections takes the order-th root, so their product is 1/gain. b1 is 0 and needs
    // no scaling.
    const double each = std::pow(gain, -1.0 / order);
    for (int i = 0; i < order; ++i) {
        sections[std::size_t(i)].b0 *= each;
        sections[std::size_t(i)].b2 *= each;
    }
    sections_ = sections;
    // Set last, so a design given up above passes nothing.
    count_ = order;
}

void BandPass::reset()
{
    for (Biquad& s : sections_)
        s.z1 = s.z2 = 0;
}

void BandPass::settle()
{
    for (int i = 0; i < count_; ++i) {
        Biquad& s = sections_[std::size_t(i)];
        if (std::fabs(s.z1) < kSilentState)
            s.z1 = 0;
        if (std::fabs(s.z2) < kSilentState)
            s.z2 = 0;
    }
}

int BarFromRms(double rms, const BandSpec& band)
{
    if (!(rms > 0))
        return 0;
    const double db = 20 * std::log10(rms * std::numbers::sqrt2);
    // With floor -35 and full scale 40, a level of -17.5 dB gives 17.5 x 40 / 35 = 20.
    const double bar = (db - band.floorDb) * band.fullScaleBar / -band.floorDb;
    return int(std::lround(std::clamp(bar, 0.0, double(kTopBar))));
}

BandAnalyser::BandAnalyser(double sampleRate) : sampleRate_(sampleRate)
{
    for (const BandSpec& band : kBandSpecs)
        filters_.emplace_back(band, sampleRate);
    // 960 slots at 48000 Hz. At least one is kept, as push() takes a remainder by window_ and
    // bars() divides by it.
    window_ = std::max<std::size_t>(1, std::size_t(std::lround(std::max(sampleRate, 0.0) * kWindowSeconds)));
    squares_.assign(window_, {});
}

void BandAnalyser::push(double x)
{
    std::array<double, kBands>& slot = squares_[next_];
    for (int b = 0; b < kBands; ++b) {
        const double y = filters_[std::size_t(b)].step(x);
        slot[std::size_t(b)] = y * y;
    }
    next_ = (next_ + 1) % window_;
    if (--untilSettle_ == 0) {
        for (BandPass& f : filters_)
            f.settle();
        untilSettle_ = kSettleSamples;
    }
}

void BandAnalyser::process(const float* samples, std::size_t count)
{
    // A NaN let into a filter would stay in its state for good, since settle() does not catch it
    // either.
    for (std::size_t i = 0; i < count; ++i)
        push(std::isfinite(samples[i]) ? samples[i] : 0.0);
}

void BandAnalyser::processInterleaved(const float* samples, std::size_t frames, int channels)
{
    if (channels <= 1) {
        process(samples, frames);
        return;
    }
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
            const float v = samples[f * std::size_t(channels) + std::size_t(c)];
            sum += std::isfinite(v) ? v : 0.0f;
        }
        push(sum / channels);
    }
}

std::array<std::uint8_t, kBands> BandAnalyser::bars() const
{
    // Summed afresh on each call, so no rounding error builds up. Slots not yet filled hold 0 and
    // count as silence.
    std::array<double, kBands> sums{};
    for (const auto& slot : squares_)
        for (int b = 0; b < kBands; ++b)
            sums[std::size_t(b)] += slot[std::size_t(b)];
    std::array<std::uint8_t, kBands> out{};
    for (std::size_t b = 0; b < std::size_t(kBands); ++b)
        out[b] = std::uint8_t(BarFromRms(std::sqrt(sums[b] / double(window_)), kBandSpecs[b]));
    return out;
}

void BandAnalyser::reset()
{
    for (BandPass& f : filters_)
        f.reset();
    squares_.assign(window_, {});
    next_ = 0;
    untilSettle_ = kSettleSamples;
}

} // namespace stagora::bandtrap
