#pragma once
// The Moving Light Window's model over the full rig, as the console runs it:
// the fader screen's mix sending on two simulated cards, "All Selected
// Scanners" ticked with every fixture selected, fixture 200 shown.

#include "FullRig.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/SendRoutine.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "support/Fakes.h"
#include "tests/engine/output/SimulatedDriver.h"

#include <memory>

namespace stagora::bench {

struct LightWindowRig {
    explicit LightWindowRig(bool sixteenBit)
    {
        BuildLevelLabels(m);
        DefineFullRig(m, sixteenBit);
        for (long c = 1; c <= 2000; ++c)
            m.ChannelMarks[c] = 2;
        for (long d = 1; d <= kMaxChannels; ++d)
            m.PatchChannel[d] = d;
        for (Long port : {3352, 3360}) {
            sim.bus->addCard(port);
            sim.library->DMXINIT(port, 512, 1);
        }
        m.CardPort1 = 3352;
        m.CardPort2 = 3360;
        m.DualInputOutput = 1;
        ml.manda = [this] { desk.manda(); };
        ml.livellogr = [this] { desk.livellogr(); };
        desk.ShowOnLightWindow = [this](long ch) { ml.ShowPresetALevel(ch); };
        list.aggiornacomboscanners();
        m.CurrentFixture = 200;
        ml.Attivazione();
        ml.SetVisible(true);
        ml.Check1.setValue(true);
    }

    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    test::SimulatedDriver sim;
    test::FakePrompts prompts;
    ExternalMapModule map{prompts, "stagora"};
    SendRoutine send{m, *sim.library, map};
    FaderDesk desk{m, send};
    Vozad ml{m, prompts};
    ToolbarFixtureSelector list{m, &ml};
};

} // namespace stagora::bench
