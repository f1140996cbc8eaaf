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

BandPass::BandPass(BandEdges edges, double sampleRate)
{
    const double nyquist = sampleRate / 2;
    const double low = edges.low;
    const double high = std::min(edges.high, 0.45 * sampleRate);
    if (!(sampleRate > 0) || !(low > 0) || high <= low || high >= nyquist)
        return;
    // Band edges pre-warped for the bilinear transform.
    const double fs2 = 2 * sampleRate;
    const double w1 = fs2 * std::tan(std::numbers::pi * low / sampleRate);
    const double w2 = fs2 * std::tan(std::numbers::pi * high / sampleRate);
    const double w0sq = w1 * w2;
    const double bandwidth = w2 - w1;
    // The second-order Butterworth low-pass pole in the upper half plane;
    // s -> (s^2 + w0^2) / (B s) turns it into two band-pass poles, whose
    // conjugates come from the other prototype pole.
    const Complex proto = std::polar(1.0, 0.75 * std::numbers::pi);
    const Complex pb = proto * bandwidth;
    const Complex root = std::sqrt(pb * pb - 4.0 * w0sq);
    const Complex analog[2] = {(pb + root) / 2.0, (pb - root) / 2.0};
    Biquad sections[2];
    for (int i = 0; i < 2; ++i) {
        const Complex z = (1.0 + analog[i] / fs2) / (1.0 - analog[i] / fs2);
        sections[i] = SectionFor(z);
    }
    // Unity gain at the centre of the band.
    const double centre = 2 * std::atan(std::sqrt(w0sq) / fs2);
    const double gain = std::abs(Response(sections[0], centre) * Response(sections[1], centre));
    if (!(gain > 0))
        return;
    const double each = 1 / std::sqrt(gain);
    for (Biquad& s : sections) {
        s.b0 *= each;
        s.b2 *= each;
    }
    first_ = sections[0];
    second_ = sections[1];
    passes_ = true;
}

void BandPass::reset()
{
    first_.z1 = first_.z2 = second_.z1 = second_.z2 = 0;
}

int BarFromRms(double rms)
{
    if (!(rms > 0))
        return 0;
    const double db = 20 * std::log10(rms * std::numbers::sqrt2);
    const double bar = (db - kFloorDb) * kFullBar / -kFloorDb;
    return int(std::lround(std::clamp(bar, 0.0, double(kFullBar))));
}

BandAnalyser::BandAnalyser(double sampleRate) : sampleRate_(sampleRate)
{
    for (const BandEdges& e : kBandEdges)
        filters_.emplace_back(e, sampleRate);
    window_ = std::max<std::size_t>(1, std::size_t(std::lround(std::max(sampleRate, 0.0) * kWindowSeconds)));
    squares_.assign(window_, {});
}

void BandAnalyser::push(double x)
{
    std::array<float, kBands>& slot = squares_[next_];
    for (int b = 0; b < kBands; ++b) {
        const double y = filters_[std::size_t(b)].step(x);
        slot[std::size_t(b)] = float(y * y);
    }
    next_ = (next_ + 1) % window_;
}

void BandAnalyser::process(const float* samples, std::size_t count)
{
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
    std::array<double, kBands> sums{};
    for (const auto& slot : squares_)
        for (int b = 0; b < kBands; ++b)
            sums[std::size_t(b)] += slot[std::size_t(b)];
    std::array<std::uint8_t, kBands> out{};
    for (int b = 0; b < kBands; ++b)
        out[std::size_t(b)] = std::uint8_t(BarFromRms(std::sqrt(sums[std::size_t(b)] / double(window_))));
    return out;
}

void BandAnalyser::reset()
{
    for (BandPass& f : filters_)
        f.reset();
    squares_.assign(window_, {});
    next_ = 0;
}

} // namespace stagora::bandtrap
