/*
 * Gives each test its own DriverCore over a simulated bus and wraps the pointer-taking calls in
 * helpers that take plain values. A test plants an adapter or card, registers its port with init
 * and then makes further calls, while the bus pointer lets it change or inspect the hardware
 * behind the core. The helpers preset results to -1, so an argument that a call leaves alone can
 * be told from one it wrote.
 */
#pragma once
// A driver core of its own over a simulated bus, with short-hand calls.

#include "driver/DriverCore.h"
#include "platform/ioport/SimBus.h"

#include <gtest/gtest.h>

#include <memory>

namespace stagora::driver::testing {

using ioport::SimBus;
using ioport::SimCard;
using ioport::SimParallelAdapter;

constexpr int32_t kLpt1 = 888;
constexpr int32_t kLpt2 = 632;
constexpr int32_t kCard = 3352;

class DriverFixture : public ::testing::Test {
protected:
    DriverFixture() { makeCore(); }

    // A library as just loaded, over an empty bus.
    void makeCore()
    {
        auto owned = std::make_unique<SimBus>();
        // Taken before the move empties owned. The core owns the bus, so this pointer is good only
        // until makeCore runs again or the fixture ends.
        bus = owned.get();
        core = std::make_unique<DriverCore>(std::move(owned));
    }

    SimParallelAdapter& adapter(uint16_t base = 0x378) { return bus->addAdapter(base); }
    SimCard& card(int32_t port = kCard) { return bus->addCard(port); }

    void init(int32_t port, int32_t channels = 512, int32_t driveMode = 1)
    {
        core->DMXINIT(&port, &channels, &driveMode);
    }
    int32_t sense(int32_t port, int32_t* inputPresent = nullptr)
    {
        int32_t status = -1;
        int32_t input = -1;
        core->DMXSENSE(&port, &status, inputPresent ? inputPresent : &input);
        return status;
    }
    struct Ident {
        int32_t status = -1, type = -1, ident1 = -1, ident2 = -1, serial = -1;
    };
    Ident ident(int32_t port)
    {
        Ident r;
        core->DMXIDENT(&port, &r.status, &r.type, &r.ident1, &r.ident2, &r.serial);
        return r;
    }
    int32_t drive(int32_t port, int32_t startCode = 0)
    {
        int32_t result = -1;
        core->DMXDRIVE(&port, &startCode, &result);
        return result;
    }
    const InterfaceSlot& lpt1() const { return core->parallelSlot(0); }

    SimBus* bus = nullptr;
    std::unique_ptr<DriverCore> core;
};

} // namespace stagora::driver::testing
