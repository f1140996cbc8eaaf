#include "dmx/Durareza/bandtrap/WavFile.h"

#include "dmx/engine/FileUtil.h"

#include <cstdint>
#include <cstring>

namespace stagora::bandtrap {

namespace {

constexpr int kMaxChannels = 32;
constexpr int kMinRate = 1000, kMaxRate = 384000;
constexpr std::uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;

std::uint32_t U32(std::string_view b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at)
{
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

float Sample(const char* p, int bits, bool isFloat)
{
    const auto* u = reinterpret_cast<const std::uint8_t*>(p);
    if (isFloat) {
        float f;
        std::memcpy(&f, p, sizeof f);
        return f;
    }
    switch (bits) {
    case 8: return (int(u[0]) - 128) / 128.0f;
    case 16: return float(std::int16_t(u[0] | u[1] << 8)) / 32768.0f;
    case 24: {
        const std::int32_t v = std::int32_t(std::uint32_t(u[0]) << 8 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 24);
        return float(v / 256) / 8388608.0f;
    }
    default: {
        const std::int32_t v = std::int32_t(std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 |
                                            std::uint32_t(u[3]) << 24);
        return float(double(v) / 2147483648.0);
    }
    }
}

} // namespace

std::optional<WavAudio> ParseWav(std::string_view b)
{
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return std::nullopt;
    WavAudio out;
    int bits = 0;
    bool isFloat = false, haveFormat = false;
    std::size_t blockAlign = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const std::size_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || size > available)
                return std::nullopt;
            std::uint16_t tag = U16(b, body);
            out.channels = U16(b, body + 2);
            out.sampleRate = int(U32(b, body + 4));
            blockAlign = U16(b, body + 12);
            bits = U16(b, body + 14);
            if (tag == kFormatExtensible) {
                if (size < 40)
                    return std::nullopt;
                tag = U16(b, body + 24);
            }
            isFloat = tag == kFormatFloat;
            const bool validInt = tag == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool validFloat = isFloat && bits == 32;
            if ((!validInt && !validFloat) || out.channels < 1 || out.channels > kMaxChannels ||
                out.sampleRate < kMinRate || out.sampleRate > kMaxRate ||
                blockAlign != std::size_t(out.channels) * std::size_t(bits / 8))
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return std::nullopt;
            // A recording cut short keeps what arrived.
            const std::size_t frames = std::min(size, available) / blockAlign;
            out.samples.resize(frames * std::size_t(out.channels));
            const std::size_t bytesPerSample = std::size_t(bits / 8);
            for (std::size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = Sample(b.data() + body + i * bytesPerSample, bits, isFloat);
            return out;
        }
        at = body + size + (size & 1); // past the end: the loop ends
    }
    return std::nullopt;
}

std::optional<WavAudio> ReadWavFile(const std::string& path)
{
    std::string data;
    if (!ReadWholeFile(path, data))
        return std::nullopt;
    return ParseWav(data);
}

} // namespace stagora::bandtrap
