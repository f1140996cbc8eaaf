// The Level wheel: the relative change of the selected channels, the
// percentage buttons and pictures, the mouse wheel and its speeds, and the
// window's load, activation and close.

#include "dmx/desk/FaderDesk.h"
#include "dmx/mltools/LevelWheel.h"
#include "support/SentFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace stagora {
namespace {

struct WheelRig {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ruota wheel{*mem};
    // The fader screen's mix behind it, the frames it sends kept.
    test::SentFrames output{*mem};
    FaderDesk desk{*mem, output};
    int mixes = 0, redraws = 0, escapes = 0, topmostCleared = 0, lightWindows = 0;
    std::vector<bool> shown; // onTop of each showing

    WheelRig()
    {
        wheel.manda = [this] {
            ++mixes;
            desk.manda();
        };
        wheel.livellogr = [this] { ++redraws; };
        wheel.EscapeAll = [this] {
            ++escapes;
            mem->SelectedChannels[0] = 0;
            wheel.Hide();
        };
        wheel.ClearTopmost = [this] { ++topmostCleared; };
        wheel.ShowFirstSelectedFixture = [this] { ++lightWindows; };
        wheel.ShowWindow = [this](bool onTop) { shown.push_back(onTop); };
    }
    void select(std::initializer_list<long> channels)
    {
        mem->SelectedChannels[0] = Integer(channels.size());
        long i = 1;
        for (long c : channels)
            mem->SelectedChannels[i++] = Integer(c);
    }
};

TEST(LevelWheel, TheSliderMovesTheSelectedChannelsTogether)
{
    WheelRig r;
    r.wheel.Show(true);
    r.mem->PresetA[1] = 100;
    r.mem->PresetA[2] = 250;
    r.select({1, 2});
    r.wheel.slider1.setValue(-10);
    EXPECT_EQ(r.mem->PresetA[1], 110);
    EXPECT_EQ(r.mem->PresetA[2], 255);
    EXPECT_EQ(r.output.last({1, 2}), (std::vector<int>{110, 255})) << "on stage at once";
    r.wheel.slider1.setValue(0);
    EXPECT_EQ(r.mem->PresetA[1], 100);
    EXPECT_EQ(r.mem->PresetA[2], 245);
    EXPECT_EQ(r.output.last({1, 2}), (std::vector<int>{100, 245}));
    EXPECT_EQ(r.mixes, 2);
    EXPECT_EQ(r.redraws, 2);

    // An empty list changes no level but mixes and redraws; the next move
    // with channels applies the whole distance.
    r.select({});
    r.wheel.slider1.setValue(-30);
    EXPECT_EQ(r.mixes, 3);
    EXPECT_EQ(r.redraws, 3);
    EXPECT_EQ(r.mem->PresetA[1], 100);
    r.select({1});
    r.wheel.slider1.setValue(-31);
    EXPECT_EQ(r.mem->PresetA[1], 131);

    // Activated again with the slider at -40, a move to -41 raises by 41.
    r.wheel.slider1.setValue(-40);
    r.wheel.Activate();
    r.mem->PresetA[1] = 10;
    r.wheel.slider1.setValue(-41);
    EXPECT_EQ(r.mem->PresetA[1], 51);

    // A listed number outside the channels is skipped.
    r.select({0, 5000, 1});
    r.wheel.slider1.setValue(-42);
    EXPECT_EQ(r.mem->PresetA[1], 52);
}

TEST(LevelWheel, ButtonsAndPictures)
{
    WheelRig r;
    r.wheel.Show(false);
    r.select({7});
    r.wheel.slider1.setValue(-20);
    struct Case {
        int button, level;
    };
    for (const Case& c : {Case{1, 26}, Case{3, 76}, Case{5, 128}, Case{7, 178}, Case{9, 230}, Case{0, 0},
                          Case{10, 255}}) {
        r.wheel.Command1Click(c.button);
        EXPECT_EQ(r.mem->PresetA[7], c.level) << "button " << c.button;
        EXPECT_EQ(r.output.last({7}), std::vector<int>{c.level}) << "button " << c.button;
    }
    r.wheel.Image1Click(6);
    EXPECT_EQ(r.mem->PresetA[7], 0);
    r.wheel.Image1Click(1);
    EXPECT_EQ(r.mem->PresetA[7], 255);
    r.wheel.Image1Click(3);
    EXPECT_EQ(r.mem->PresetA[7], 153);
    EXPECT_EQ(r.output.last({7}), std::vector<int>{153});
    // Neither moves the slider nor its last applied value.
    EXPECT_EQ(r.wheel.slider1.value(), -20);
    EXPECT_EQ(r.wheel.WheelLastValue, -20);
}

TEST(LevelWheel, MouseWheelAndSpeeds)
{
    WheelRig r;
    r.wheel.Show(true);
    r.wheel.WheelSpeedMenuClick(3);
    EXPECT_EQ(r.mem->WheelDivisor, 10);
    r.wheel.slider1.setValue(-250);
    r.wheel.WheelMoved(120);
    EXPECT_EQ(r.wheel.slider1.value(), -255);
    r.wheel.WheelSpeedMenuClick(1);
    EXPECT_EQ(r.mem->WheelDivisor, 60);
    EXPECT_TRUE(r.wheel.speedTicked(1));
    EXPECT_FALSE(r.wheel.speedTicked(3));
    r.wheel.slider1.setValue(0);
    r.wheel.WheelMoved(-120);
    EXPECT_EQ(r.wheel.slider1.value(), 2);
    r.wheel.WheelSpeedMenuClick(2);
    r.wheel.WheelMoved(120);
    EXPECT_EQ(r.wheel.slider1.value(), -4);
    // Disabled: no item ticked, the wheel moves nothing.
    r.wheel.WheelSpeedMenuClick(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(r.wheel.speedTicked(i));
    r.wheel.WheelMoved(120);
    EXPECT_EQ(r.wheel.slider1.value(), -4);

    // Loading ticks the configured speed, none for 0.
    WheelRig medium;
    medium.mem->WheelDivisor = 20;
    medium.wheel.Load();
    EXPECT_TRUE(medium.wheel.speedTicked(2));
    WheelRig off;
    off.wheel.Load();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(off.wheel.speedTicked(i));
}

TEST(LevelWheel, CloseAndReopen)
{
    WheelRig r;
    r.wheel.MainWindowWidth = [] { return 12000L; };
    r.wheel.Show(true, true);
    EXPECT_EQ(r.wheel.Left, 9500);
    EXPECT_EQ(r.wheel.Top, 0);
    EXPECT_TRUE(r.wheel.Command2.visible());
    r.wheel.Command2Click();
    EXPECT_EQ(r.lightWindows, 1);

    // Closing during a crossfade keeps the selection and the place unsaved.
    r.select({3});
    r.wheel.slider1.setValue(-5);
    r.mem->CrossfadeState = 0;
    r.mem->RecordTarget = 0;
    r.wheel.QueryUnload(600, 700);
    EXPECT_EQ(r.mem->SelectedChannels[0], 1);
    EXPECT_EQ(r.mem->RecordTarget, 0);
    EXPECT_EQ(r.escapes, 0);
    EXPECT_FALSE(r.wheel.Loaded());

    // Otherwise the selection empties, recording takes Preset A, and the
    // window comes back where it was closed with the slider at 0.
    r.mem->CrossfadeState = -1;
    r.wheel.Show(false);
    r.wheel.QueryUnload(600, 700);
    EXPECT_EQ(r.mem->SelectedChannels[0], 0);
    EXPECT_EQ(r.mem->RecordTarget, -1);
    EXPECT_EQ(r.escapes, 1);
    EXPECT_EQ(r.topmostCleared, 1);
    EXPECT_FALSE(r.wheel.Command2.visible());
    r.mem->PresetA[3] = 40;
    r.select({3});
    const int mixes = r.mixes;
    r.wheel.Show(true);
    EXPECT_EQ(r.wheel.Top, 600);
    EXPECT_EQ(r.wheel.Left, 700);
    EXPECT_EQ(r.wheel.slider1.value(), 0);
    EXPECT_EQ(r.mixes, mixes); // the reset of the slider changes no level
    EXPECT_EQ(r.mem->PresetA[3], 40);
    EXPECT_EQ(r.shown.size(), 3u);
}

// Closed at the screen's top left corner, it opens there again, not 2500
// twips left of the main window's right edge.
TEST(LevelWheel, ClosedAtTheScreensCornerReopensThere)
{
    WheelRig r;
    r.wheel.MainWindowWidth = [] { return 12000L; };
    r.mem->CrossfadeState = -1;
    for (int opening = 0; opening < 2; ++opening) {
        r.wheel.Show(false);
        r.wheel.QueryUnload(0, 0);
        r.wheel.Show(false);
        EXPECT_EQ(r.wheel.Top, 0);
        EXPECT_EQ(r.wheel.Left, 0);
    }
}

} // namespace
} // namespace stagora
