#pragma once
// The Moving Light Window's model on a fresh show memory, with the fader
// screen's mix and refresh behind it, the frames it sends kept and the
// other windows recorded.

#include "RecordingLightViews.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "support/Fakes.h"
#include "support/FixtureDefinitions.h"
#include "support/SentFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stagora {

using Strings = std::vector<std::string>;

class VozadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildLevelLabels(m);
        m.ChannelCount = 2048;
        ml.setViews(&views);
        ml.manda = [this] { desk.manda(); };
        ml.livellogr = [this] { desk.livellogr(); };
        desk.ShowOnLightWindow = [this](long ch) { ml.ShowPresetALevel(ch); };
    }
    // A fixture at first with these labels (its channel count).
    void define(long first, const Strings& labels)
    {
        test::DefineFixture(m, first, long(labels.size()));
        for (std::size_t i = 0; i < labels.size(); ++i)
            m.ChannelTexts[first + long(i)] = labels[i];
    }
    void define(long first, long count)
    {
        test::DefineFixture(m, first, count);
        for (long c = first; c < first + count; ++c)
            m.ChannelTexts[c] = "P" + std::to_string(c - first + 1);
    }
    void rebuild() { list.aggiornacomboscanners(); }
    void show(long fixture)
    {
        m.CurrentFixture = fixture;
        ml.Attivazione();
    }
    // Moves slider j as the user would.
    void move(int j, int v) { ml.row(j)->HScroll1.setValue(v); }
    // Channel ch in the last frame sent (-1 before any).
    int sent(long ch) const { return output.last({ch})[0]; }

    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    test::SentFrames output{m};
    FaderDesk desk{m, output};
    test::FakePrompts prompts;
    test::RecordingLightViews views;
    test::FakeClock clock;
    Vozad ml{m, prompts, &clock};
    ToolbarFixtureSelector list{m, &ml};
};

} // namespace stagora
