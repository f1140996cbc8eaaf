#pragma once
// The show player server on fakes: a fake clock, scripted boxes and the
// scripted serial port, with a temporary program folder.

#include "platform/ioport/SimBus.h"
#include "relay/RelayFakes.h"
#include "relay/Relaydeck.h"
#include "support/TempFolder.h"

namespace stagora::test {

struct RelayRig {
    FakeClock clock;
    CountingPump pump;
    FakePrompts prompts;
    ScriptedComm comm{clock};
    TempFolder dir;
    std::unique_ptr<ioport::SimBus> bus = ioport::SimBus::withRelayBoards();
    relay::Relaydeck deck{{clock, pump, prompts, comm, bus.get(), dir.folder()}};

    relay::Outcome run(const std::string& command) { return deck.DispatchRelayCommand(command); }
    // Seconds on the fake clock since the rig was made.
    double elapsed() const { return clock.monotonicSeconds() - 1000.0; }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& p : prompts.log)
            if (p.kind == "message")
                out.push_back(p.text);
        return out;
    }
};

inline std::string PortGone(const std::string& port)
{
    return "COM Port n. " + port + " not available. Change the Serial Port setting to another port.";
}

} // namespace stagora::test
