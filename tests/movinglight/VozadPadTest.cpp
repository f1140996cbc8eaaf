// The pad of the Moving Light Window's model: pointer moves, presses and
// releases, the swap boxes, the view buttons, the arrow images with their
// repeat, and the value boxes.

#include "VozadFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace stagora {
namespace {

class VozadPadTest : public VozadTest {
protected:
    void SetUp() override
    {
        VozadTest::SetUp();
        ml.onPadRedraw = [this] { ++redraws; };
        ml.joyrel = [this](int x, int y, int b) { joy.emplace_back(x, y, b); };
        ml.StartArrowRepeat = [this](int ms) { repeatMs = ms; };
        ml.StopArrowRepeat = [this] { repeatMs = 0; };
        ml.MovePointer = [this](long x, long y) { pointer.emplace_back(x, y); };
    }
    // Shows fixture n on a pad of the designed size.
    void show(long n)
    {
        rebuild();
        VozadTest::show(n);
        ml.padWidth = 7245;
        ml.padHeight = 6060;
    }
    scanner& shown() { return m.Fixtures[m.CurrentFixture]; }

    int redraws = 0, repeatMs = -1;
    std::vector<std::tuple<int, int, int>> joy;
    std::vector<std::pair<long, long>> pointer;
};

TEST_F(VozadPadTest, ALeftDragMovesPanAndTiltThroughTheSliders)
{
    define(1, {"PAN", "TILT", "DIMMER"});
    show(1);
    ASSERT_EQ(shown().PanMode, 11);
    const int sends = output.sends;
    ml.PadMouseMove(1, 7245, 6060 / 2.0);
    EXPECT_EQ(m.PresetA[1], 255);
    EXPECT_EQ(m.PresetA[2], 128);
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 255);
    EXPECT_EQ(ml.row(2)->Label4, m.LevelLabels[128]);
    EXPECT_GT(output.sends, sends);

    // No button held, or the arrows' view: nothing changes.
    for (auto [button, zoom] : {std::pair{0, 0L}, std::pair{1, 3L}}) {
        shown().Zoom = zoom;
        const int before = output.sends;
        ml.PadMouseMove(button, 0, 0);
        EXPECT_EQ(m.PresetA[1], 255) << button << zoom;
        EXPECT_EQ(output.sends, before) << button << zoom;
    }
    // A release redraws, except in the arrows' view.
    redraws = 0;
    EXPECT_FALSE(ml.PadMouseUp());
    EXPECT_EQ(redraws, 0);
    shown().Zoom = 0;
    EXPECT_TRUE(ml.PadMouseUp());
    EXPECT_EQ(redraws, 1);
}

TEST_F(VozadPadTest, PressesOnThePad)
{
    define(1, {"PAN", "TILT"});
    show(1);
    m.PresetA[1] = 128;
    m.PresetA[2] = 64;
    // Left: the pointer goes to the light's point; nothing is written.
    redraws = 0;
    ml.PadMouseDown(1, 0, 0);
    ASSERT_EQ(pointer.size(), 1u);
    EXPECT_EQ(pointer[0], std::make_pair(3622L, 1515L));
    EXPECT_EQ(m.PresetA[1], 128);
    EXPECT_EQ(redraws, 1);
    // Right: the light goes straight to the point.
    ml.PadMouseDown(2, 0, 6060);
    EXPECT_EQ(m.PresetA[1], 0);
    EXPECT_EQ(m.PresetA[2], 255);
    // Middle: nothing.
    ml.PadMouseDown(4, 7245, 0);
    EXPECT_EQ(m.PresetA[1], 0);
    // The arrows' view has no point to go to.
    shown().Zoom = 3;
    ml.PadMouseDown(1, 0, 0);
    EXPECT_EQ(pointer.size(), 1u);
}

TEST_F(VozadPadTest, NoPanChannelWritesNothingYetSends)
{
    define(1, {"DIMMER", "GOBO"});
    show(1);
    m.PresetA[0] = 0;
    const int sends = output.sends;
    ml.PadMouseMove(1, 3000, 3000);
    for (long c = 0; c <= 2; ++c)
        EXPECT_EQ(m.PresetA[c], 0) << c;
    EXPECT_EQ(output.sends, sends + 1);
}

TEST_F(VozadPadTest, AllSelectedCarriesOnlyTheChangedLevels)
{
    // Two 16-bit fixtures; the second is selected, the shown one is not.
    define(1, {"PAN+", "PAN FINE", "TILT+", "TILT FINE"});
    define(5, {"PAN+", "PAN FINE", "TILT+", "TILT FINE"});
    show(1);
    ASSERT_EQ(shown().PanMode, 1);
    for (long c = 5; c <= 8; ++c)
        m.ChannelMarks[c] = 2;
    ml.Check1.setValue(true);
    ml.PadMouseMove(1, 7245 / 2.0, 6060 / 2.0); // 128/0, 128/0
    EXPECT_EQ(std::vector<long>({m.PresetA[1], m.PresetA[2], m.PresetA[3], m.PresetA[4]}),
              std::vector<long>({128, 0, 128, 0}));
    EXPECT_EQ(std::vector<long>({m.PresetA[5], m.PresetA[6], m.PresetA[7], m.PresetA[8]}),
              std::vector<long>({128, 0, 128, 0}));
    // A move within the coarse step changes only the fine levels.
    m.PresetA[5] = m.PresetA[7] = 7;
    ml.PadMouseMove(1, 7245 / 2.0 + 5, 6060 / 2.0 + 5);
    EXPECT_EQ(m.PresetA[1], 128);
    EXPECT_GT(m.PresetA[2], 0);
    EXPECT_EQ(m.PresetA[6], m.PresetA[2]);
    EXPECT_EQ(m.PresetA[8], m.PresetA[4]);
    EXPECT_EQ(m.PresetA[5], 7);
    EXPECT_EQ(m.PresetA[7], 7);
}

TEST_F(VozadPadTest, SwapPanMirrorsTheRangeAndKeepsSixteenBit)
{
    define(1, {"PAN+", "PAN FINE", "TILT+", "TILT FINE"});
    m.ChannelRangeAX[1] = 1000;
    m.ChannelRangeBX[1] = 3000;
    show(1);
    ml.Check2.setValue(true);
    EXPECT_EQ(m.ChannelTexts[1], "Pan+I");
    EXPECT_EQ(shown().PanMode, 3);
    EXPECT_EQ(shown().RangeAX, 4245);
    EXPECT_EQ(shown().RangeBX, 6245);
    EXPECT_EQ(m.ChannelRangeAX[1], 4245);
    EXPECT_EQ(m.ChannelRangeBX[1], 6245);
    ml.Check2.setValue(false);
    EXPECT_EQ(m.ChannelTexts[1], "Pan+");
    EXPECT_EQ(shown().RangeAX, 1000);
    EXPECT_EQ(shown().RangeBX, 3000);

    ml.Check3.setValue(true);
    EXPECT_EQ(m.ChannelTexts[3], "Tilt+I");
    EXPECT_EQ(shown().PanMode, 4);
}

TEST_F(VozadPadTest, ALabelInCapitalsIsRewrittenWithoutMirroring)
{
    define(1, {"PANI", "TILT"});
    m.ChannelRangeAX[1] = 1000;
    m.ChannelRangeBX[1] = 3000;
    // Showing the fixture ticks "Swap Pan", which runs its handler.
    show(1);
    EXPECT_TRUE(ml.Check2.value());
    EXPECT_EQ(m.ChannelTexts[1], "PanI");
    EXPECT_EQ(shown().RangeAX, 1000);
    EXPECT_EQ(m.ChannelRangeBX[1], 3000);
}

TEST_F(VozadPadTest, ViewButtonsAndTheZoomCentre)
{
    define(1, {"PAN+", "PAN FINE", "TILT", "DIMMER"});
    show(1);
    m.PresetA[1] = 2;
    m.PresetA[2] = 3;
    m.PresetA[3] = 4;
    m.PresetA[4] = 5;
    ml.MovingLightToolbarClick(3);
    EXPECT_EQ(shown().Zoom, 1);
    EXPECT_TRUE(ml.Toolbar2[3].pressed);
    EXPECT_EQ(m.ZoomCentrePan, 2 * 256 + 3);
    EXPECT_EQ(m.ZoomCentreTilt, 4 * 256 + 5); // the layout is 16-bit by the mode

    ml.MovingLightToolbarClick(4);
    EXPECT_TRUE(ml.arrowsShown);
    ml.MovingLightToolbarClick(2);
    EXPECT_EQ(shown().Zoom, 2);
    EXPECT_FALSE(ml.arrowsShown);
    EXPECT_FALSE(ml.Toolbar2[9].enabled);
    // No range: one warning per click, though the button redraws the pad twice.
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].title, kEmptyRangeTitle);
    ml.MovingLightToolbarClick(2);
    EXPECT_EQ(prompts.log.size(), 2u);
    ml.MovingLightToolbarClick(1);
    EXPECT_EQ(shown().Zoom, 0);
    EXPECT_TRUE(ml.Toolbar2[9].enabled);
    EXPECT_FALSE(ml.padDrawing.shapes.empty());
}

TEST_F(VozadPadTest, NoRedrawDuringAJoystickCrossfade)
{
    define(1, {"PAN", "TILT"});
    show(1);
    m.CrossfadeState = 0;
    m.JoystickMode = 1;
    shown().Zoom = 3;
    ml.disegnalabel();
    EXPECT_FALSE(ml.padDrawing.shapes.empty()); // the full-range picture stays
    m.JoystickMode = 0;
    ml.disegnalabel();
    EXPECT_TRUE(ml.padDrawing.shapes.empty());
}

TEST_F(VozadPadTest, AHeldArrowStepsAtThePressThenOnTheRepeat)
{
    define(1, {"PAN", "TILT"});
    show(1);
    ml.ArrowImageMouseDown(3, 1);
    EXPECT_EQ(joy, (std::vector<std::tuple<int, int, int>>{{80, 30, 0}}));
    EXPECT_EQ(repeatMs, 50);
    EXPECT_EQ(ml.NoBeep, 0);
    ml.ArrowRepeatTick();
    ml.ArrowRepeatTick();
    EXPECT_EQ(joy.size(), 3u);
    ml.ArrowImageMouseUp();
    EXPECT_EQ(ml.NoBeep, 1);
    EXPECT_EQ(repeatMs, 0);
    ml.ArrowRepeatTick(); // a late tick after the release
    EXPECT_EQ(joy.size(), 3u);

    // A click with the right button: one coarse step, the fast pace.
    joy.clear();
    ml.ArrowImageMouseDown(3, 2);
    ml.ArrowImageMouseUp();
    EXPECT_EQ(joy, (std::vector<std::tuple<int, int, int>>{{95, 0, 0}}));
    ml.ArrowImageMouseDown(5, 2);
    EXPECT_EQ(repeatMs, 30);
    EXPECT_EQ(std::get<0>(joy.back()), 50);
    joy.clear();
    ml.frecce(0, 1);
    EXPECT_TRUE(joy.empty());
}

TEST_F(VozadPadTest, AValueBoxShowingFullGoesToZero)
{
    define(1, {"PAN", "TILT", "DIMMER"});
    m.PresetA[1] = 254;
    m.PresetA[2] = 0;
    m.PresetA[3] = 100;
    show(1);
    ASSERT_EQ(ml.row(1)->Label4, "FL");
    ASSERT_EQ(ml.row(2)->Label4, "");
    for (int j = 1; j <= 3; ++j)
        ml.ValueBoxClick(j);
    EXPECT_EQ(m.PresetA[1], 0);
    EXPECT_EQ(m.PresetA[2], 255);
    EXPECT_EQ(m.PresetA[3], 255);
}

} // namespace
} // namespace stagora
