#pragma once
// Clip files written byte by byte as the player records them, and a rig of
// the clip players on fake ports.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/shell/ClipPlayers.h"
#include "support/CountingOutput.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>
#include <string>

namespace stagora::test {

struct ClipBytes {
    std::string bytes;
    explicit ClipBytes(int channels)
    {
        bytes.push_back(char(channels & 0xFF));
        bytes.push_back(char((channels >> 8) & 0xFF));
    }
    ClipBytes& raw(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes.push_back(char(v));
        return *this;
    }
    ClipBytes& repeat(int value, int times)
    {
        bytes.append(std::size_t(times), char(value));
        return *this;
    }
    // The frame's time: a 32-bit float, low byte first.
    ClipBytes& time(float seconds)
    {
        const auto bits = std::bit_cast<std::uint32_t>(seconds);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(char((bits >> shift) & 0xFF));
        return *this;
    }
};

// Counts the sends and keeps the output layer as each send found it.
class SnapshotOutput : public CountingOutput {
public:
    explicit SnapshotOutput(const ShowMemory& mem) : mem_(mem) {}
    void SendOutput() override
    {
        CountingOutput::SendOutput();
        std::vector<int> levels(kMaxChannels + 1);
        for (long c = 0; c <= kMaxChannels; ++c)
            levels[std::size_t(c)] = mem_.OutputLayer[c];
        sent.push_back(std::move(levels));
    }
    // The level channel c had at the last send.
    int last(long c) const { return sent.empty() ? -1 : sent.back()[std::size_t(c)]; }
    std::vector<std::vector<int>> sent;

private:
    const ShowMemory& mem_;
};

struct ClipRig {
    TempFolder dir;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    FakeClock clock;
    SnapshotOutput output{*mem};
    StatusTexts status;
    ClipPlayers clips{*mem, clock, output, status};
    int crossfadeEnds = 0;
    int stagesKept = 0;
    std::string inbox = "OEM Message";

    ClipRig()
    {
        mem->ChannelCount = 1024;
        clips.EndCrossfade = [this] {
            ++crossfadeEnds;
            mem->CrossfadeState = -1;
        };
        clips.KeepStage = [this] { ++stagesKept; };
        clips.InboxText = [this] { return inbox; };
    }
    std::string file(const std::string& name, const std::string& bytes)
    {
        dir.write(name, bytes);
        return dir.file(name);
    }
    // The clip's number while it plays on, else 0.
    long play(const std::string& command)
    {
        mem->CommandLine = command;
        if (command.rfind("QDZ", 0) == 0)
            return clips.PlayCompressedClip();
        return clips.PlayTextClip();
    }
    // The console's pulse over this much time.
    void run(double seconds)
    {
        const double end = clock.monotonicSeconds() + seconds;
        while (clock.monotonicSeconds() < end) {
            clock.advance(0.005);
            if (clips.Playing())
                clips.Tick();
        }
    }
};

} // namespace stagora::test
