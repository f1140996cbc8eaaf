#pragma once
// Sound files the capture program can play through its analysis instead of
// the sound card: RIFF WAVE with integer PCM of 8, 16, 24 or 32 bits or
// 32-bit float, any number of channels. The file is outside input: anything
// that is not such a file, or whose sizes do not add up, is refused.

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

std::optional<WavAudio> ParseWav(std::string_view bytes);
// Nothing when the file does not play; `why` then says what is wrong with
// it, as SoundFileProblem does.
std::optional<WavAudio> ReadWavFile(const std::string& path, std::string* why = nullptr);

// What keeps the file at `path` from playing, as it follows the file's name
// ("does not exist", "is not a WAV file", "holds no sound" ...); empty when
// it plays.
std::string SoundFileProblem(const std::string& path);

} // namespace stagora::bandtrap
