#pragma once
// Sound files the capture program can play through its analysis instead of
// the sound card: RIFF WAVE with integer PCM of 8, 16, 24 or 32 bits or
// 32-bit float, any number of channels. The file is outside input: anything
// that is not such a file, or whose sizes do not add up, is refused.
//
// A show track may run for hours: a file is read a stretch at a time as it
// plays, and checking one reads its header and nothing of its sound.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stagora::bandtrap {

struct WavAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, full scale = 1.0
    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

// A WAV file's sound, read on demand.
class WavStream {
public:
    // Reads the file's header; nothing when the file does not play, `why`
    // then saying what is wrong with it, as SoundFileProblem does.
    static std::unique_ptr<WavStream> Open(const std::string& path, std::string* why = nullptr);
    // The same over a whole file's bytes.
    static std::unique_ptr<WavStream> FromBytes(std::string bytes, std::string* why = nullptr);
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }
    // Appends up to `count` frames from frame `from` on to `out`, interleaved,
    // full scale = 1.0; returns how many. Fewer at the end of the sound, or
    // where the file can no longer be read.
    std::size_t Read(std::size_t from, std::size_t count, std::vector<float>& out);

private:
    WavStream() = default;
    // Reads the header of the file or bytes the stream holds.
    static std::unique_ptr<WavStream> Finish(std::unique_ptr<WavStream> stream, std::uint64_t fileSize,
                                             std::string* why);
    // Up to `size` bytes from `at` on; how many arrived.
    std::size_t ReadAt(std::uint64_t at, std::size_t size, char* into);

    int fd_ = -1;         // the file, or
    std::string memory_;  // its bytes
    int sampleRate_ = 0, channels_ = 0, bits_ = 0;
    bool isFloat_ = false;
    std::uint64_t dataAt_ = 0;
    std::size_t frames_ = 0;
    std::string buffer_;  // one stretch of raw frames
};

// The whole sound of a file's bytes.
std::optional<WavAudio> ParseWav(std::string_view bytes);

// What keeps the file at `path` from playing, as it follows the file's name
// ("does not exist", "is not a WAV file", "holds no sound" ...); empty when
// it plays.
std::string SoundFileProblem(const std::string& path);

} // namespace stagora::bandtrap
