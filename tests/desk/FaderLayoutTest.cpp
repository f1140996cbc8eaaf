#include "dmx/desk/FaderLayout.h"

#include <gtest/gtest.h>

using namespace stagora;

TEST(FaderLayout, ColumnsDivideTheBankIn33Parts)
{
    // W chosen so that Frame4 keeps its design width of 8040: each fader
    // about 227.6 wide with gaps of 16.08, the first at about 43.6, the 32nd
    // ending about 216 short of the frame's right edge.
    FaderLayoutInput in{8040 + 1395 + 100, 6800, 9600, 19200};
    const FaderPanelLayout L = LayoutFaderPanel(in);
    EXPECT_EQ(L.Frame4.width, 8040);
    EXPECT_NEAR(L.columns[1].fader.left, 43.6, 0.05);
    for (int i = 1; i <= 32; ++i) {
        EXPECT_NEAR(L.columns[i].fader.width, 227.6, 0.05) << i;
        if (i > 1) {
            EXPECT_NEAR(L.columns[i].fader.left - L.columns[i - 1].fader.right(), 16.08, 1e-9) << i;
        }
    }
    EXPECT_NEAR(8040 - L.columns[32].fader.right(), 216, 0.1);
    EXPECT_EQ(L.columns[33].fader.left, L.columns[1].fader.left);
    EXPECT_EQ(L.columns[33].fader.height, L.columns[1].fader.height) << "both banks share the fader height";
    EXPECT_EQ(L.Frame6.left, L.columns[1].fader.left);
    EXPECT_NEAR(L.Gruppo1[32].left + L.Frame6.left, L.columns[32].fader.left, 1e-9) << "group buttons under the faders";
    EXPECT_EQ(L.Frame3.left, in.faderScreenWidth - 1395 - 100);
    EXPECT_EQ(L.Frame7.width, L.Frame3.width);
    EXPECT_EQ(L.Frame1.top, L.Frame4.height + 400);
}

TEST(FaderLayout, FontsFollowTheMainWindowWidth)
{
    FaderLayoutInput narrow{9000, 6000, 19100, 19200};
    EXPECT_FALSE(LayoutFaderPanel(narrow).fullWidth);
    EXPECT_EQ(LayoutFaderPanel(narrow).StartMaximized, 0);
    EXPECT_EQ(LayoutFaderPanel(narrow).levelFontPt, 7);
    FaderLayoutInput wide{9000, 6000, 19101, 19200};
    EXPECT_TRUE(LayoutFaderPanel(wide).fullWidth);
    EXPECT_EQ(LayoutFaderPanel(wide).numberFontPt, 9);
    EXPECT_EQ(LayoutFaderPanel(wide).levelFontPt, 10);
    // Tiny sizes (a minimised window) must not fail.
    FaderLayoutInput tiny{0, 0, 0, 0};
    EXPECT_NO_THROW(LayoutFaderPanel(tiny));
}
