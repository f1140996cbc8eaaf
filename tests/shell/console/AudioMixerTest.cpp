// The audio mixer in the running console: discovery at start-up, the last
// channels driving the lines after each send, the Audio Mixer menu and the
// Volume Control panel it opens.

#include "WindowRig.h"
#include "dmx/engine/Output.h"
#include "dmx/media/MixerAccess.h"
#include "dmx/media/VolumePanel.h"
#include "dmx/media/ui/VolumeWindow.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "platform/mixer/Mixer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

using namespace stagora;

namespace {

mixer::MemoryMixer TwoSourceCard()
{
    mixer::MemoryMixer card;
    auto line = [](const std::string& name) {
        mixer::MemoryMixer::Line l;
        l.name = name;
        l.volumeValues = {65535, 65535};
        l.muteValues = {0};
        return l;
    };
    mixer::MemoryMixer::Destination speakers{line("Master"), {line("Wave"), line("Synth")}};
    speakers.line.componentType = mixer::kSpeakers;
    speakers.sources[0].meter = true;
    speakers.sources[0].meterValue = 31000;
    card.destinations.push_back(speakers);
    return card;
}

TEST(AudioMixer, TheLastChannelsDriveTheCardAndTheMenuOpensThePanel)
{
    mixer::MemoryMixer card = TwoSourceCard();
    test::WindowRig w;
    Console& console = w.rig.console;
    console.setMixer(card);
    w.showDemo();
    EXPECT_EQ(console.mixerAccess().AudioLineCount, 2) << "found at start-up";
    EXPECT_EQ(console.mixerAccess().MixerLineCount, 2);

    // Item 1 switches the feature on; each send then sets the volumes.
    MainMenus& menus = console.menus();
    console.mem().AudioMixerOnLastChannels = 0;
    menus.Click("menuaudioitem", 1);
    EXPECT_TRUE(menus.Checked("menuaudioitem", 1));
    menus.Click("menuaudioitem", 5);
    EXPECT_EQ(console.mem().PresetA[console.mem().ChannelCount], 128);
    card.sets.clear();
    console.output().SendOutput();
    ASSERT_FALSE(card.sets.empty());
    EXPECT_EQ(card.destinations[0].line.volumeValues, (std::vector<std::int32_t>{32896, 32896}));

    // Item 10: the Volume Control panel on the card's lines.
    menus.Click("menuaudioitem", 10);
    w.app.processEvents();
    VolumeWindow* panel = w.window.tools()->showVolumePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "Volume Control - (Test Mixer)");
    EXPECT_EQ(panel->width(), 3 * 92 + 15);
    EXPECT_TRUE(panel->strip(2).frame->isVisible());
    EXPECT_FALSE(panel->strip(3).frame->isVisible());
    EXPECT_EQ(panel->strip(1).name->text(), "Wave");
    EXPECT_EQ(panel->strip(0).mute->text(), "Mute All");
    EXPECT_TRUE(panel->strip(1).meter->isVisible());

    // The operator's moves reach the card; the meter timer lights the bar.
    panel->strip(2).volume->setValue(65535);
    EXPECT_EQ(card.destinations[0].sources[1].volumeValues, (std::vector<std::int32_t>{0, 0}));
    panel->strip(0).mute->click();
    EXPECT_EQ(card.destinations[0].line.muteValues, std::vector<std::int32_t>{1});
    console.volumePanel().MeterTick();
    EXPECT_EQ(panel->strip(1).meter->lit(), 10);
    panel->close();
    w.app.processEvents();
    EXPECT_FALSE(console.volumePanel().MeterTimerEnabled());
}

} // namespace
