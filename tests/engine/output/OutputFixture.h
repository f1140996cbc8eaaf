#pragma once
// A console's output side over a driver core of its own on a simulated bus.

#include "SimulatedDriver.h"

#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/SendRoutine.h"
#include "dmx/engine/ShowMemory.h"
#include "platform/usbdmx/UsbDmxSim.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace stagora::test {

constexpr Long kCard1 = 3352;
constexpr Long kCard2 = 3360;

// A name of our own, so that suites running side by side never share a block.
inline std::string testMapName(const char* what)
{
    return std::string("STAGORA_TEST_") + what + "_" + std::to_string(::getpid());
}

class OutputFixture : public ::testing::Test {
protected:
    OutputFixture()
    {
        UsbDmxSim::reset(0);
        for (long d = 1; d <= kMaxChannels; ++d) {
            mem->PatchChannel[d] = d;
            mem->PatchLevel[d] = 100;
        }
    }

    // Cards at kCard1 and kCard2 registered for transmission.
    void twoCards()
    {
        for (Long port : {kCard1, kCard2}) {
            sim.bus->addCard(port);
            sim.library->DMXINIT(port, 512, 1);
            Long result = 0;
            sim.library->DMXDRIVE(port, 0, result);
        }
        mem->CardPort1 = kCard1;
        mem->CardPort2 = kCard2;
    }
    Byte cardOut(Long port, int link, int slot) const
    {
        return sim.bus->cardAt(port)->peek((link == 1 ? 0x200 : 0x400) + uint32_t(slot - 1));
    }

    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    SimulatedDriver sim;
    FakePrompts prompts;
    ExternalMapModule map{prompts, "stagora"};
    SendRoutine send{*mem, *sim.recorder, map};
};

} // namespace stagora::test
