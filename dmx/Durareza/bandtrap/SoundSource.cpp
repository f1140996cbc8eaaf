#include "dmx/Durareza/bandtrap/SoundSource.h"

#include <algorithm>

namespace stagora::bandtrap {

void WavPlayback::Take(std::vector<float>& out)
{
    const double now = clock_.monotonicSeconds();
    if (startedAt_ < 0)
        startedAt_ = now;
    const double total = std::max(0.0, (now - startedAt_) * audio_.sampleRate);
    // A program held up for more than a second skips what it missed, as
    // live sound would be missed, rather than analyse it in one go.
    if (total - double(position_) > audio_.sampleRate)
        position_ = std::size_t(total) - std::size_t(audio_.sampleRate);
    const std::size_t frames = std::size_t(total) > position_ ? std::size_t(total) - position_ : 0;
    const auto channels = std::size_t(audio_.channels);
    const std::size_t from = std::min(position_, audio_.frames());
    const std::size_t until = std::min(position_ + frames, audio_.frames());
    out.insert(out.end(), audio_.samples.begin() + std::ptrdiff_t(from * channels),
               audio_.samples.begin() + std::ptrdiff_t(until * channels));
    // After the end the file is silent.
    out.resize(out.size() + (frames - (until - from)) * channels, 0.0f);
    position_ += frames;
}

} // namespace stagora::bandtrap
