/*
 * Checks the conversions between pixels and twips, which change both arguments in place, and then
 * the stock warnings and the clearing of the status lines, through fake prompts and real status
 * texts.
 */
#include "dmx/engine/WindowUnits.h"

#include "dmx/engine/StatusPanels.h"

#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

TEST(WindowUnits, TwipsToPixelsRoundsToTheNearestPixel)
{
    // At 15 twips per pixel the border lies at half a pixel: 1012 / 15 = 67.47 gives 67 and 1013 /
    // 15 = 67.53 gives 68.
    struct Case {
        long twips, pixels;
    } cases[] = {{1000, 67}, {1012, 67}, {1013, 68}, {0, 0}, {-1013, -68}, {15 * 20 + 7, 20}, {15 * 20 + 8, 21}};
    for (const Case& c : cases) {
        long x = c.twips, y = c.twips;
        TwipsToPixels(x, y, 15, 15);
        EXPECT_EQ(x, c.pixels) << c.twips;
        EXPECT_EQ(y, c.pixels) << c.twips;
    }
    // Exactly half a pixel goes to the even neighbour: 22.5 px -> 22, 23.5 px -> 24 (at 2 twips per pixel).
    long x = 45, y = 47;
    TwipsToPixels(x, y, 2, 2);
    EXPECT_EQ(x, 22);
    EXPECT_EQ(y, 24);
}

TEST(WindowUnits, TwipsPerPixelFromTheScreensDpi)
{
    // An inch has 1440 twips, so 1440 / 96 = 15.
    EXPECT_EQ(TwipsPerPixel(96), 15);
    EXPECT_EQ(TwipsPerPixel(120), 12);
    EXPECT_EQ(TwipsPerPixel(144), 10);
    EXPECT_EQ(TwipsPerPixel(0), 15); // no screen: the common 96 DPI
}

TEST(WindowUnits, PixelsToTwipsRefusesWhatLeavesSixteenBits)
{
    long x = 100, y = 200;
    EXPECT_TRUE(PixelsToTwips(x, y, 15, 12));
    EXPECT_EQ(x, 1500);
    EXPECT_EQ(y, 2400);
    x = 2184; // 32760 twips fits
    y = 2185; // 32775 does not
    // One value out of range holds back both: 2185 * 15 = 32775 is above 32767, so x stays 2184
    // although its 32760 would fit.
    EXPECT_FALSE(PixelsToTwips(x, y, 15, 15));
    EXPECT_EQ(x, 2184);
    EXPECT_EQ(y, 2185);
}

TEST(WindowUnits, StockWarnings)
{
    test::FakePrompts prompts;
    ShowWarning(prompts, "Number out of range");
    ShowRestartWarning(prompts);
    // Asserted first because the lines below index both entries.
    ASSERT_EQ(prompts.log.size(), 2u);
    EXPECT_EQ(prompts.log[0].text, "Number out of range");
    EXPECT_EQ(prompts.log[0].title, "Number out of range");
    EXPECT_EQ(prompts.log[1].text, "You may have to restart this software to activate changes");
    EXPECT_EQ(prompts.log[1].title, "Warning, you may have to restart software to applicate changes");
}

TEST(WindowUnits, ClearStatusLinesBlanksBothDialogueLines)
{
    StatusTexts status;
    status.setText(1, "Crossfade with Cue No.  3");
    status.setText(2, "Next cue  4");
    status.setText(5, "MST 512");
    ClearStatusLines(status);
    // The lines are filled with 37 spaces, not emptied, and panel 5 is left alone.
    EXPECT_EQ(status.text(1), std::string(37, ' '));
    EXPECT_EQ(status.text(2), std::string(37, ' '));
    EXPECT_EQ(status.text(5), "MST 512");
}

} // namespace
} // namespace stagora
