#pragma once
// Where the capture program's sound comes from: the default input of the
// sound system, or a WAV file played in real time.

#include "dmx/Durareza/bandtrap/WavFile.h"
#include "dmx/engine/Ports.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace stagora::bandtrap {

class SoundSource {
public:
    virtual ~SoundSource() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Appends the interleaved frames that arrived since the last call.
    virtual void Take(std::vector<float>& out) = 0;
};

// A file heard as if it came in now: each call hands over the frames whose
// time has come since the first call, read from the file as they come;
// after its end the file is silence.
class WavPlayback final : public SoundSource {
public:
    WavPlayback(std::unique_ptr<WavStream> sound, const Clock& clock) : sound_(std::move(sound)), clock_(clock) {}
    int sampleRate() const override { return sound_->sampleRate(); }
    int channels() const override { return sound_->channels(); }
    void Take(std::vector<float>& out) override;
    // Seconds of the file skipped so far because the program was held up.
    double skippedSeconds() const { return double(skipped_) / std::max(1, sound_->sampleRate()); }

private:
    std::unique_ptr<WavStream> sound_;
    const Clock& clock_;
    double startedAt_ = -1;
    std::size_t position_ = 0; // frames handed over, silence included
    std::size_t skipped_ = 0;  // frames never handed over
};

} // namespace stagora::bandtrap
