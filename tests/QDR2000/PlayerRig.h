#pragma once
// A player over its own driver core on a simulated bus, a simulated card
// driver, a fake clock and scripted prompts, in a temporary program folder.

#include "dmx/QDR2000/Player.h"
#include "driver/DriverCore.h"
#include "platform/ioport/SimBus.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <memory>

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
        player = std::make_unique<Player>(PlayerPorts{*driver, cards, clock, prompts, dir.folder(), isNt5});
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
