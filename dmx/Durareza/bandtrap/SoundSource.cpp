#include "dmx/Durareza/bandtrap/SoundSource.h"

#include <algorithm>

namespace stagora::bandtrap {

void WavPlayback::Take(std::vector<float>& out)
{
    const double now = clock_.monotonicSeconds();
    if (startedAt_ < 0)
        startedAt_ = now;
    const int rate = sound_->sampleRate();
    const double total = std::max(0.0, (now - startedAt_) * rate);
    // A program held up for more than a second skips what it missed, as
    // live sound would be missed, rather than analyse it in one go.
    if (total - double(position_) > rate) {
        const std::size_t resume = std::size_t(total) - std::size_t(rate);
        skipped_ += resume - position_;
        position_ = resume;
    }
    const std::size_t frames = std::size_t(total) > position_ ? std::size_t(total) - position_ : 0;
    const std::size_t read = sound_->Read(position_, frames, out);
    // After the end (or where the file can no longer be read) it is silent.
    out.resize(out.size() + (frames - read) * std::size_t(sound_->channels()), 0.0f);
    position_ += frames;
}

} // namespace stagora::bandtrap
