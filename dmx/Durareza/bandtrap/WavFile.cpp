#include "dmx/Durareza/bandtrap/WavFile.h"

#include "dmx/engine/FileUtil.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sys/stat.h>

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

// Where a file's sound lies and how it is coded.
struct WavLayout {
    int sampleRate = 0, channels = 0, bits = 0;
    bool isFloat = false;
    std::string_view data; // whole frames only
};

std::optional<WavLayout> Refuse(std::string* why, std::string text)
{
    if (why)
        *why = std::move(text);
    return std::nullopt;
}

std::optional<WavLayout> Layout(std::string_view b, std::string* why)
{
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return Refuse(why, "is not a WAV file");
    WavLayout out;
    bool haveFormat = false;
    std::size_t blockAlign = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const std::size_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || size > available)
                return Refuse(why, "is a damaged WAV file: its format is cut short");
            std::uint16_t tag = U16(b, body);
            out.channels = U16(b, body + 2);
            out.sampleRate = int(U32(b, body + 4));
            blockAlign = U16(b, body + 12);
            out.bits = U16(b, body + 14);
            if (tag == kFormatExtensible) {
                if (size < 40)
                    return Refuse(why, "is a damaged WAV file: its format is cut short");
                tag = U16(b, body + 24);
            }
            out.isFloat = tag == kFormatFloat;
            const bool validInt =
                tag == kFormatPcm && (out.bits == 8 || out.bits == 16 || out.bits == 24 || out.bits == 32);
            const bool validFloat = out.isFloat && out.bits == 32;
            if (!validInt && !validFloat)
                return Refuse(why, "holds sound in a coding this program does not play (it plays PCM of 8, 16, 24 or "
                                   "32 bits and 32-bit float)");
            if (out.channels < 1 || out.channels > kMaxChannels)
                return Refuse(why, "has " + std::to_string(out.channels) + " channels (this program plays 1 to " +
                                       std::to_string(kMaxChannels) + ")");
            if (out.sampleRate < kMinRate || out.sampleRate > kMaxRate)
                return Refuse(why, "has " + std::to_string(out.sampleRate) +
                                       " samples a second (this program plays " + std::to_string(kMinRate) + " to " +
                                       std::to_string(kMaxRate) + ")");
            if (blockAlign != std::size_t(out.channels) * std::size_t(out.bits / 8))
                return Refuse(why, "is a damaged WAV file: its frame size does not match its format");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return Refuse(why, "is a damaged WAV file: its sound comes before its format");
            // A recording cut short keeps what arrived.
            const std::size_t frames = std::min(size, available) / blockAlign;
            if (frames == 0)
                return Refuse(why, "holds no sound");
            out.data = b.substr(body, frames * blockAlign);
            return out;
        }
        at = body + size + (size & 1); // past the end: the loop ends
    }
    return Refuse(why, haveFormat ? "is a damaged WAV file: it holds no sound data"
                                  : "is a damaged WAV file: it has no format");
}

WavAudio Decode(const WavLayout& layout)
{
    WavAudio out;
    out.sampleRate = layout.sampleRate;
    out.channels = layout.channels;
    const std::size_t bytesPerSample = std::size_t(layout.bits / 8);
    out.samples.resize(layout.data.size() / bytesPerSample);
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = Sample(layout.data.data() + i * bytesPerSample, layout.bits, layout.isFloat);
    return out;
}

// The file's bytes; false, with why, when there are none to read.
bool ReadSoundBytes(const std::string& path, std::string& data, std::string& why)
{
    const auto failed = [&why](const char* what) {
        const int e = errno;
        why = e == 0 ? std::string(what) : std::string(what) + ": " + std::strerror(e);
        return false;
    };
    struct stat st {};
    errno = 0;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        if (path.empty() || errno == ENOENT) {
            why = "does not exist";
            return false;
        }
        return failed("cannot be reached");
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a file";
        return false;
    }
    errno = 0;
    return ReadWholeFile(path, data) || failed("cannot be read");
}

} // namespace

std::optional<WavAudio> ParseWav(std::string_view b)
{
    const auto layout = Layout(b, nullptr);
    if (!layout)
        return std::nullopt;
    return Decode(*layout);
}

std::optional<WavAudio> ReadWavFile(const std::string& path, std::string* why)
{
    std::string data, problem;
    std::optional<WavLayout> layout;
    if (ReadSoundBytes(path, data, problem))
        layout = Layout(data, &problem);
    if (!layout) {
        if (why)
            *why = problem;
        return std::nullopt;
    }
    return Decode(*layout);
}

std::string SoundFileProblem(const std::string& path)
{
    std::string data, problem;
    if (ReadSoundBytes(path, data, problem))
        Layout(data, &problem);
    return problem;
}

} // namespace stagora::bandtrap
