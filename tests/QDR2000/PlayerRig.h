#pragma once
// A player over its own driver core on a simulated bus, a simulated card
// driver, a fake clock and scripted prompts, in a temporary program folder.

#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/QDR2000/Player.h"
#include "driver/DriverCore.h"
#include "platform/ioport/SimBus.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace stagora::qdr::test {

using ioport::SimBus;
using ioport::SimCard;
using ioport::SimParallelAdapter;
using stagora::test::FakeClock;
using stagora::test::FakePrompts;
using stagora::test::TempFolder;

struct PlayerRig {
    PlayerRig()
    {
        auto owned = std::make_unique<SimBus>();
        bus = owned.get();
        core = std::make_unique<driver::DriverCore>(std::move(owned));
        driver = std::make_unique<PlayerDriverOver<driver::DriverCore>>(*core);
    }

    // A player on what the bus and the card driver now hold; `settings`
    // (when given) is written as the settings file first.
    Player& start(bool isNt5 = false)
    {
        player = std::make_unique<Player>(PlayerPorts{*driver, cards, clock, prompts, dir.folder(), STAGORA_DATA, isNt5});
        player->ReadOsVersion();
        player->LoadConfig();
        return *player;
    }

    // An adapter at 0x378 of the generation that records (long identity).
    SimParallelAdapter& adapter(uint16_t base = 0x378, bool frameHandshake = true)
    {
        SimParallelAdapter& a = bus->addAdapter(base);
        a.config.identity = SimParallelAdapter::longIdentity(frameHandshake, 0x12345);
        return a;
    }
    // A card behind the PCI driver.
    SimCard& pciCard(int32_t port = 3352)
    {
        cards.config.pciDriver = true;
        cards.config.cardPorts.push_back(port);
        return bus->addCard(port);
    }

    // Writes the working clip: frames of `channels` levels, channel 1 of
    // frame k at level levels1[k], due at times[k].
    void writeClip(const std::vector<int>& levels1, const std::vector<double>& times, int channels = 512)
    {
        dir.write("NIGHTCASE.QDZ", clipBytes(levels1, times, channels));
    }
    // The bytes of such a clip.
    static std::string clipBytes(const std::vector<int>& levels1, const std::vector<double>& times, int channels = 512)
    {
        std::string clip;
        WriteClipHeader(clip, channels);
        std::vector<std::int32_t> before(std::size_t(channels), 0), frame = before;
        for (std::size_t k = 0; k < levels1.size(); ++k) {
            frame[0] = levels1[k];
            if (k == 0)
                WriteFirstFrameRecord(clip, frame, times[k]);
            else
                WriteFrameRecord(clip, frame, before, times[k]);
            before = frame;
        }
        return clip;
    }

    // The window's timer waits at least a millisecond; the fake clock moves
    // on at least this much, so that a wait below its resolution still ends.
    static constexpr double kLeast = 1e-9;

    // Moves the clock on as the window's timer would and polls, until
    // `seconds` have passed or nothing runs any more.
    void runFor(double seconds)
    {
        const double end = clock.monotonicSeconds() + seconds;
        while (player->Running()) {
            const double wait = player->SecondsUntilPoll();
            if (wait < 0 || clock.monotonicSeconds() + wait > end + 1e-9)
                break;
            clock.advance(std::max(wait, kLeast));
            player->Poll();
        }
        if (clock.monotonicSeconds() < end)
            clock.advance(end - clock.monotonicSeconds());
    }
    // Polls until the player is idle; gives the seconds that took.
    double runToEnd(double limit = 1e6)
    {
        const double start = clock.monotonicSeconds();
        while (player->Running() && clock.monotonicSeconds() - start < limit) {
            clock.advance(std::max(kLeast, player->SecondsUntilPoll()));
            player->Poll();
        }
        return clock.monotonicSeconds() - start;
    }

    TempFolder dir;
    SimBus* bus = nullptr;
    std::unique_ptr<driver::DriverCore> core;
    std::unique_ptr<PlayerDriverOver<driver::DriverCore>> driver;
    SimCardDriver cards;
    FakeClock clock;
    FakePrompts prompts;
    std::unique_ptr<Player> player;
};

} // namespace stagora::qdr::test
