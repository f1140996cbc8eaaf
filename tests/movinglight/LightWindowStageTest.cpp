// What the Moving Light Window and its tool windows set reaches the stage at
// once on the running console: the levels read back from the output block of
// the shared map, where every send leaves the bytes the driver put out.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/mltools/CopyWizard.h"
#include "dmx/mltools/LevelWheel.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "shell/console/StartedConsole.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace stagora {
namespace {

// The demo show's wash (33-38, fixture 1) and Spot 575 (41-52, fixture 2),
// and a second Spot 575 at 53-64 (fixture 3) as the spot library makes it.
constexpr long kWash = 33, kSpot = 41, kSecondSpot = 53;

struct LightsOnStage {
    test::StartedConsole c;
    ShowMemory& m = c.mem();
    Vozad& ml = c.console().lightWindow();

    explicit LightsOnStage(int engine)
    {
        for (long i = 0; i < 12; ++i) {
            const long from = kSpot + i, to = kSecondSpot + i;
            m.ChannelTexts[to] = m.ChannelTexts[from];
            m.ChannelManufacturers[to] = m.ChannelManufacturers[from];
            m.ChannelTypes[to] = m.ChannelTypes[from];
            m.DimmerType[to] = m.DimmerType[from];
            m.ChannelBeams[to] = "SCAN53/12";
        }
        c.console().fixtureList().aggiornacomboscanners();
        if (engine == 1) {
            EXPECT_TRUE(c.useStepTimer());
        }
        // A dark rig to start from, each channel on the dimmer of its number.
        for (long ch = kWash; ch <= kSecondSpot + 11; ++ch) {
            EXPECT_EQ(m.PatchChannel[ch], ch);
            m.PresetA[ch] = m.PresetB[ch] = 0;
        }
        c.console().desk().manda();
    }
    ~LightsOnStage()
    {
        if (m.StepTimerId > 0)
            c.console().crossfade().StopStepTimer();
    }
    int stage(long ch)
    {
        std::lock_guard lock(m.OutputLock);
        return int(m.ExternalMap[kOutputBlock + ch - 1]);
    }
    std::vector<int> stage(long first, long last)
    {
        std::vector<int> levels;
        for (long ch = first; ch <= last; ++ch)
            levels.push_back(stage(ch));
        return levels;
    }
    // The step thread sends in its own time; the window thread's send is done.
    bool onStage(long first, const std::vector<int>& levels)
    {
        return test::WaitUntil([&] { return stage(first, first + long(levels.size()) - 1) == levels; }, 5);
    }
    void show(long fixture)
    {
        if (m.CurrentFixture > 0)
            ml.Deattivazione();
        m.CurrentFixture = fixture;
        ml.ShowWindowOnCurrentFixture();
    }
    // The second spot shown at 255 110 255 232 255 255, shutter 200 and dimmer 180.
    void showSecondSpotSet()
    {
        show(3);
        const int levels[] = {255, 110, 255, 232, 255, 255, 0, 0, 0, 0, 200, 180};
        for (int j = 1; j <= 12; ++j)
            ml.row(j)->HScroll1.setValue(levels[j - 1]);
    }
};

class LightWindowStage : public ::testing::TestWithParam<int> {};

TEST_P(LightWindowStage, ADropCopyPutsTheTargetOnStageAtOnce)
{
    LightsOnStage s(GetParam());
    ASSERT_EQ(s.m.FixtureCount, 3);
    ASSERT_EQ(s.m.Fixtures[3].FirstChan, kSecondSpot);
    s.showSecondSpotSet();
    ASSERT_TRUE(s.onStage(kSecondSpot, {255, 110, 255, 232, 255, 255, 0, 0, 0, 0, 200, 180}));
    ASSERT_EQ(s.stage(kSpot, kSpot + 11), std::vector<int>(12, 0));

    // "Copy" dropped on the first spot's button, Yes and Yes: every channel.
    s.c.rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    s.ml.CopyValuesToFixtureDrop(3);
    EXPECT_EQ(s.m.CurrentFixture, 2);
    EXPECT_EQ(s.ml.row(2)->Label4, "43");
    EXPECT_TRUE(s.onStage(kSpot, {255, 110, 255, 232, 255, 255, 0, 0, 0, 0, 200, 180}))
        << ::testing::PrintToString(s.stage(kSpot, kSpot + 11));

    // The wash shares COLOR, GOBO, SHUTTER and DIMMER; its PAN and TILT stay.
    s.showSecondSpotSet();
    s.c.rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    s.ml.CopyValuesToFixtureDrop(2);
    EXPECT_EQ(s.m.CurrentFixture, 1);
    EXPECT_TRUE(s.onStage(kWash, {0, 0, 255, 255, 200, 180})) << ::testing::PrintToString(s.stage(kWash, kWash + 5));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, LightWindowStage, ::testing::Values(0, 1));

TEST(LightWindowStage, EveryToolThatSetsPresetAPutsItOnStageAtOnce)
{
    struct Case {
        const char* what;
        std::function<void(LightsOnStage&)> act;
        long channel;
        int level;
    };
    const Case cases[] = {
        {"Home Position",
         [](LightsOnStage& s) {
             const int k = s.m.CueCount + 1;
             s.m.CueCount = k;
             s.m.CueTexts[k] = "HOME";
             s.m.CueLevels(kSpot + 8, k) = 70;
             s.ml.MovingLightToolbarClick(27);
         },
         kSpot + 8, 70},
        {"a colour preset for the fixture shown",
         [](LightsOnStage& s) {
             const int k = s.m.CueCount + 1;
             s.m.CueCount = k;
             s.m.CueTexts[k] = "CP1 Amber";
             s.m.CueLevels(kSpot + 4, k) = 77;
             s.ml.PresetTabClick(2);
             s.ml.Combo1.setListIndex(0);
         },
         kSpot + 4, 77},
        {"a gobo preset for the selected fixtures",
         [](LightsOnStage& s) {
             const int k = s.m.CueCount + 1;
             s.m.CueCount = k;
             s.m.CueTexts[k] = "GP1 Stars";
             s.m.CueLevels(kSecondSpot + 5, k) = 66;
             for (long ch = kSecondSpot; ch <= kSecondSpot + 11; ++ch)
                 s.m.ChannelMarks[ch] = 2;
             s.ml.Check1.setValue(true);
             s.ml.PresetTabClick(3);
             s.ml.Combo1.setListIndex(0);
         },
         kSecondSpot + 5, 66},
        {"a value box",
         [](LightsOnStage& s) { s.ml.ValueBoxClick(10); }, kSpot + 9, 255},
        {"a colour picked",
         [](LightsOnStage& s) {
             s.m.ChannelTexts[kSpot + 4] = "CYAN";
             s.ml.attiva2();
             s.ml.color2(55, 0, 0);
         },
         kSpot + 4, 200},
        {"the lamp-on's first channel",
         [](LightsOnStage& s) {
             s.m.ChannelManufacturers[kSpot] = "HALDEN";
             s.c.rig->prompts.answers = {MsgResult::Yes};
             s.ml.MovingLightToolbarClick(28);
         },
         kSpot, 230},
        {"the level wheel's 50",
         [](LightsOnStage& s) {
             s.m.SelectedChannels[0] = 1;
             s.m.SelectedChannels[1] = Integer(kSpot + 10);
             s.c.console().levelWheel().Command1Click(5);
         },
         kSpot + 10, 128},
        {"the copy wizard into the cue on stage at B",
         [](LightsOnStage& s) {
             // Preset B's next cue on stage, the second spot selected.
             CueStore& cues = s.c.console().cues();
             cues.SelectNextCueEntry(0);
             s.c.console().desk().Slider4.setValue(100);
             for (long ch = kSecondSpot; ch <= kSecondSpot + 11; ++ch)
                 s.m.ChannelMarks[ch] = 2;
             s.ml.row(8)->HScroll1.setValue(99); // PRISM
             s.ml.CopyParametersButtonClick();
             s.ml.row(8)->Check4.setValue(true);
             // Loaded as its window loads it when shown.
             Howto& wizard = s.c.console().copyWizard();
             wizard.Load(19200);
             wizard.CopyWizardNext();
             wizard.CopyWizardAnswer(1);
             s.c.rig->prompts.answers = {MsgResult::Yes};
             wizard.CopyWizardNext();
         },
         kSecondSpot + 7, 99},
    };
    for (const Case& c : cases) {
        LightsOnStage s(0);
        s.show(2);
        ASSERT_NE(s.stage(c.channel), c.level) << c.what;
        c.act(s);
        EXPECT_EQ(s.stage(c.channel), c.level) << c.what;
    }
}

} // namespace
} // namespace stagora
