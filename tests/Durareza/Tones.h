/*
 * Builds test sound in memory, so that the tests need no recorded files. Sine gives interleaved
 * float samples, and WavBytes turns such samples into the bytes of a complete WAV file, writing
 * its numbers through PutLe. The sample data is encoded first and the headers are put together
 * afterwards, because they carry its size.
 */
#pragma once
// Generated sound for the capture program's tests: sines, silence, and WAV
// files holding them.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace stagora::test {

// Interleaved frames of a sine of `amplitude` (1 = full scale) on every channel.
inline std::vector<float> Sine(double hz, double amplitude, double seconds, int rate = 48000, int channels = 2)
{
    // A part of a frame at the end is dropped.
    const auto frames = std::size_t(seconds * rate);
    std::vector<float> out(frames * std::size_t(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        const float v = float(amplitude * std::sin(2 * std::numbers::pi * hz * double(f) / rate));
        for (int c = 0; c < channels; ++c)
            out[f * std::size_t(channels) + std::size_t(c)] = v;
    }
    return out;
}

// Writes the low byte first and drops what lies above `bytes`, so a negative sample cast to
// unsigned keeps its two's complement form: -1 in 2 bytes is FF FF.
inline void PutLe(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// A RIFF WAVE file: integer PCM of `bits` bits, or 32-bit float.
inline std::string WavBytes(const std::vector<float>& samples, int rate, int channels, int bits = 16,
                            bool isFloat = false, bool extensible = false)
{
    std::string data;
    for (float s : samples) {
        const double v = std::fmax(-1.0, std::fmin(1.0, s));
        if (isFloat) {
            std::uint32_t u;
            const float f = float(v);
            std::memcpy(&u, &f, 4);
            PutLe(data, u, 4);
        } else if (bits == 8) {
            // 8-bit samples are unsigned around 128: -1, 0 and 1 become 1, 128 and 255.
            PutLe(data, std::uint32_t(std::lround(v * 127) + 128), 1);
        } else {
            // For 16 bits this is 32767, so full scale cannot overflow either way.
            const double scale = std::ldexp(1.0, bits - 1) - 1;
            PutLe(data, std::uint32_t(std::int32_t(std::lround(v * scale))), bits / 8);
        }
    }
    const int width = isFloat ? 4 : bits / 8;
    std::string fmt;
    PutLe(fmt, extensible ? 0xFFFE : (isFloat ? 3 : 1), 2);
    PutLe(fmt, std::uint32_t(channels), 2);
    PutLe(fmt, std::uint32_t(rate), 4);
    PutLe(fmt, std::uint32_t(rate * channels * width), 4);
    PutLe(fmt, std::uint32_t(channels * width), 2);
    PutLe(fmt, std::uint32_t(width * 8), 2);
    if (extensible) {
        // The 22 bytes that follow: 2 + 4 + 2 + 14.
        PutLe(fmt, 22, 2);
        PutLe(fmt, std::uint32_t(width * 8), 2);
        PutLe(fmt, 0, 4);
        PutLe(fmt, isFloat ? 3 : 1, 2); // the sub-format's first two bytes
        fmt += std::string(14, '\0');
    }
    std::string out = "RIFF";
    // Counts everything after this field: "WAVE" and both chunks with their 8-byte headers.
    PutLe(out, std::uint32_t(4 + 8 + fmt.size() + 8 + data.size()), 4);
    out += "WAVE";
    out += "fmt ";
    PutLe(out, std::uint32_t(fmt.size()), 4);
    out += fmt;
    out += "data";
    PutLe(out, std::uint32_t(data.size()), 4);
    out += data;
    return out;
}

} // namespace stagora::test
