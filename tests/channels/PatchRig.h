/*
 * Builds a patch and its grid on a show memory of its own, with fake prompts and a fake launcher.
 * The constructor fills that memory and hooks the callbacks to counters. A test then scripts its
 * answers, runs a command and reads the counters, the prompt log or the memory.
 */
#pragma once
// The patch commands and the grid window's model on fake ports.

#include "dmx/engine/ShowMemory.h"
#include "dmx/fixtures/PatchCommands.h"
#include "dmx/fixtures/PatchGrid.h"
#include "support/Fakes.h"

#include <memory>
#include <string>

namespace stagora::test {

struct PatchRig {
    std::unique_ptr<ShowMemory> owned = std::make_unique<ShowMemory>();
    ShowMemory& mem = *owned;
    FakePrompts prompts;
    FakeLauncher launcher;
    infor10 grid{mem, prompts};
    // Built after mem, prompts, launcher and grid because it is given all four; keep it below
    // them.
    PatchCommands patch{mem, prompts, launcher, grid};
    int rebuilds = 0, sends = 0, configWrites = 0, warnings = 0, closes = 0, channelViews = 0;
    bool configWritten = true;

    PatchRig()
    {
        mem.ChannelCount = 512;
        for (int n = 1; n <= kMaxMessages; ++n)
            mem.Messages[n] = "Message " + std::to_string(n);
        for (long d = 1; d <= kMaxChannels; ++d) {
            mem.PatchChannel[d] = d;
            mem.PatchLevel[d] = 100;
        }
        patch.BuildReversePatch = [this] { ++rebuilds; };
        // Both objects count into sends, and likewise into channelViews, so a total does not tell
        // which one called.
        patch.SendOutput = [this] { ++sends; };
        patch.ShowPatchByChannels = [this] { ++channelViews; };
        grid.SendOutput = [this] { ++sends; };
        // configWritten is read at each call, so a test can clear it to play a failed write; the
        // attempt still counts.
        grid.WriteConfig = [this] {
            ++configWrites;
            return configWritten;
        };
        grid.WarnAndRefreshCaption = [this] { ++warnings; };
        grid.onClose = [this] { ++closes; };
        grid.ShowPatchByChannels = [this] { ++channelViews; };
        grid.BrandProductName = "Orvalume";
        grid.BrandTitle = "Orvalume DMX";
    }
    // Fixture i covers channels first..last.
    void fixture(long i, long first, long last)
    {
        // The count only grows: fixture 3 followed by fixture 1 leaves it at 3.
        mem.FixtureCount = std::max(mem.FixtureCount, i);
        mem.Fixtures[i].FirstChan = first;
        mem.Fixtures[i].LastChan = last;
    }
    void answers(std::initializer_list<std::optional<std::string>> inputs) { prompts.inputs = inputs; }
    std::string lastMessage() const
    {
        for (auto it = prompts.log.rbegin(); it != prompts.log.rend(); ++it)
            if (it->kind == "message")
                return it->text;
        return {};
    }
    int messages() const
    {
        int n = 0;
        for (const auto& p : prompts.log)
            n += p.kind == "message";
        return n;
    }
};

} // namespace stagora::test
