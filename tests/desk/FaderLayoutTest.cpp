#include "dmx/desk/FaderLayout.h"

#include <gtest/gtest.h>

using namespace stagora;

TEST(FaderLayout, ColumnsDivideTheBankIn33Parts)
{
    // W chosen so that Frame4 keeps its design width of 8040.
    FaderLayoutInput in{8040 + 1395 + 100, 6800, 9600, 19200};
    const FaderPanelLayout L = LayoutFaderPanel(in);
    EXPECT_EQ(L.Frame4.width, 8040);
    EXPECT_EQ(L.columns[1].fader.left, 8040 / 33 - 200);
    EXPECT_EQ(L.columns[1].fader.width, 8040 / 33 - 8040 / 500);
    EXPECT_EQ(L.columns[2].fader.left, L.columns[1].fader.right() + 16);
    EXPECT_NEAR(8040 - L.columns[32].fader.right(), 216, 40);
    EXPECT_EQ(L.columns[33].fader.left, L.columns[1].fader.left);
    EXPECT_EQ(L.columns[33].fader.height, L.columns[1].fader.height) << "both banks share the fader height";
    EXPECT_EQ(L.Frame6.left, L.columns[1].fader.left);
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
