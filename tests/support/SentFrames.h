#pragma once
#include "dmx/engine/ShowMemory.h"
#include "support/CountingOutput.h"

#include <vector>

namespace stagora::test {

// Keeps every frame the model sends: the output layer's levels at the send,
// channels 0..ChannelCount, so a test reads what went out, not what a layer
// holds now.
class SentFrames : public CountingOutput {
public:
    explicit SentFrames(const ShowMemory& mem) : mem_(mem) {}
    void SendOutput() override
    {
        CountingOutput::SendOutput();
        std::vector<int> frame(std::size_t(mem_.ChannelCount + 1));
        for (long c = 0; c <= mem_.ChannelCount; ++c)
            frame[std::size_t(c)] = int(mem_.OutputLayer[c]);
        frames.push_back(std::move(frame));
    }
    // The channels' levels in the last frame sent (-1 for each before any).
    std::vector<int> last(const std::vector<long>& channels) const
    {
        std::vector<int> levels;
        for (long c : channels)
            levels.push_back(frames.empty() || c < 0 || std::size_t(c) >= frames.back().size()
                                 ? -1
                                 : frames.back()[std::size_t(c)]);
        return levels;
    }
    std::vector<std::vector<int>> frames;

private:
    const ShowMemory& mem_;
};

} // namespace stagora::test
