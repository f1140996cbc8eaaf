#pragma once
// Slave capture: every 20 ms while the console is a slave, the frames the
// interface receives on its DMX input land in Preset B (slot s of universe u
// at element 512(u-1) + s); with "Unpa&tch to preset A" ticked they are also
// copied through the reverse patch into Preset A and sent.

#include "dmx/engine/InputCommands.h"

namespace stagora {

class StatusPanels;

class SlaveCapture {
public:
    SlaveCapture(ShowMemory& mem, DmxInput& input, StatusPanels& status, InputDesk& desk,
                 InputServices& services);
    SlaveCapture(const SlaveCapture&) = delete;
    SlaveCapture& operator=(const SlaveCapture&) = delete;

    // The main window's Timer1 tick.
    void CaptureSlaveInput();

private:
    // Returns the slots received in this tick, all universes together.
    long captureIntoPresetB();
    long captureUsb();
    long captureCards(LevelLayer& presetB);
    void unpatchToPresetA();

    ShowMemory& mem_;
    DmxInput& input_;
    StatusPanels& status_;
    InputDesk& desk_;
    InputServices& services_;
};

} // namespace stagora
