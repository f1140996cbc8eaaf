// The lamp row of the status bar: its model (layout, count, clicks, sync) and
// the bar that draws it, offscreen.

#include "QtApp.h"
#include "visualiser/LampRow.h"
#include "visualiser/ui/LampBar.h"

#include <QImage>
#include <QResizeEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace stagora::vis;

namespace {

CLampRow RowOf(int lamps)
{
    CLampRow row;
    row.SetLampCount(lamps);
    return row;
}

TEST(LampRow, PaneWidthAndLampSquares)
{
    const struct {
        int lamps, paneWidth, height;
        LampRect first;
        int step;
    } cases[] = {
        {1, 0, 18, {2, 2, 16, 16}, 0},     // width 18 from the height
        {3, 0, 18, {2, 2, 16, 16}, 16},    // 16 per lamp and 2
        {1, 60, 18, {23, 2, 37, 16}, 0},   // a wide pane centres the lamp
        {2, 40, 30, {2, 6, 19, 23}, 19},   // a narrow cell: the square is the cell's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lamps * 100 + c.paneWidth);
        CLampRow row = RowOf(c.lamps);
        const int width = c.paneWidth ? c.paneWidth : row.CalcLampPaneWidth(c.height);
        if (!c.paneWidth) {
            EXPECT_EQ(width, 16 * c.lamps + 2);
        }
        row.LayoutLampRow({0, 0, width, c.height});
        for (int i = 0; i < c.lamps; ++i) {
            const LampRect expected {c.first.left + i * c.step, c.first.top, c.first.right + i * c.step,
                                     c.first.bottom};
            EXPECT_EQ(row.GetLampRect(i), expected) << i;
        }
    }
    CLampRow none;
    EXPECT_EQ(none.CalcLampPaneWidth(18), 18);
    EXPECT_EQ(none.CalcLampPaneWidth(0), 3);
    none.LayoutLampRow({0, 0, 18, 18}); // nothing to lay out
    EXPECT_EQ(none.HitTest(8, 8), -1);
}

TEST(LampRow, CountIsLimitedAndKeptLampsKeepTheirLooks)
{
    CLampRow row;
    EXPECT_EQ(row.SetLampCount(12), 1);
    EXPECT_EQ(row.LampCount, 8);
    EXPECT_EQ(row.SetLampCount(-1), 1); // taken as 16 bits
    EXPECT_EQ(row.LampCount, 8);

    row.SetLampCount(5);
    for (int i = 0; i < 5; ++i) {
        row.SetLampColour(i, 0, 0x000100u * i);
        row.LampArray[i].Rect = {i, i, i + 10, i + 10};
        row.LampArray[i].Shape = kLampSquare;
    }
    row.SetLampCount(3);
    ASSERT_EQ(row.LampCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row.Lamp(i)->Colours[0], 0x000100u * i);
        EXPECT_EQ(row.GetLampRect(i), (LampRect {i, i, i + 10, i + 10}));
        EXPECT_EQ(row.Lamp(i)->Shape, kLampSquare);
    }
    row.SetLampCount(4);
    const CStatusLamp& fresh = *row.Lamp(3);
    EXPECT_EQ(fresh.State, 0);
    EXPECT_EQ(fresh.Shape, 0);
    const std::uint32_t defaults[4] = {0x003F00, 0x00DF00, 0x0F5F0F, 0x5FFF5F};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(fresh.Colours[k], defaults[k]);
    EXPECT_EQ(row.SetLampCount(0), 1);
    EXPECT_EQ(row.Lamp(0), nullptr);
}

TEST(LampRow, ColoursOutsideTheLampsOrSlotsAreIgnored)
{
    CLampRow row = RowOf(1);
    for (const auto& [lamp, slot] : {std::pair {1, 0}, {-1, 0}, {0, 4}, {0, -1}, {8, 3}})
        row.SetLampColour(lamp, slot, 0xFFFFFF);
    const std::uint32_t defaults[4] = {0x003F00, 0x00DF00, 0x0F5F0F, 0x5FFF5F};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(row.Lamp(0)->Colours[k], defaults[k]);
    row.SetLampColour(0, 3, 0x123456);
    EXPECT_EQ(row.Lamp(0)->Colours[3], 0x123456u);
}

TEST(LampRow, ReleasingOutsideTheLampChangesNoFlag)
{
    CLampRow row = RowOf(2);
    row.LayoutLampRow({0, 0, row.CalcLampPaneWidth(18), 18}); // lamps at 2..15 and 18..31
    EXPECT_EQ(row.Press(20, 8, false), 1);
    EXPECT_EQ(row.Lamp(1)->State, kLampPressed);
    EXPECT_EQ(row.Press(5, 8, false), -1); // one lamp at a time
    EXPECT_TRUE(row.Move(40, 8));          // out: drawn unpressed
    EXPECT_EQ(row.Lamp(1)->State, 0);
    EXPECT_FALSE(row.Move(41, 8));
    EXPECT_TRUE(row.Move(30, 15));         // back in
    EXPECT_TRUE(row.Move(32, 15));
    EXPECT_EQ(row.Release(40, 8), 1);      // drawn, nothing toggled
    EXPECT_EQ(row.ViewFlags, 0);
    EXPECT_EQ(row.Lamp(1)->State, 0);
    EXPECT_EQ(row.PressedLamp, -1);
    EXPECT_FALSE(row.Move(20, 8));
    EXPECT_EQ(row.Release(20, 8), -1);

    EXPECT_EQ(row.Press(1, 8, false), -1); // the rim around a lamp is no lamp
    EXPECT_EQ(row.Press(5, 8, true), -1);  // another button is down
    EXPECT_EQ(row.PressedLamp, -1);
}

TEST(LampRow, AClickTogglesTheFlagOrPutsItBackToTheShownState)
{
    CLampRow row = RowOf(2);
    row.LayoutLampRow({0, 0, row.CalcLampPaneWidth(18), 18});
    row.Press(20, 8, false);
    EXPECT_EQ(row.Release(20, 8), 1);
    EXPECT_EQ(row.ViewFlags, 0x2);
    EXPECT_EQ(row.ViewFlagsShown, 0x2);
    EXPECT_EQ(row.Lamp(1)->State, kLampOn);

    // A command switched lamp 0's flag on and no sync ran yet: the click
    // switches it back off, and nothing needs drawing.
    row.ViewFlags |= 0x1;
    row.Press(5, 8, false);
    EXPECT_EQ(row.Release(5, 8), -1);
    EXPECT_EQ(row.ViewFlags, 0x2);
    EXPECT_EQ(row.Lamp(0)->State, 0);
    EXPECT_EQ(row.SyncLampRow(), 0);
}

TEST(LampRow, SyncShowsEveryChangedFlag)
{
    CLampRow row = RowOf(3);
    row.ViewFlags = 0x8005; // bit 15 has no lamp
    EXPECT_EQ(row.SyncLampRow(), 0x5);
    EXPECT_EQ(row.Lamp(0)->State, kLampOn);
    EXPECT_EQ(row.Lamp(1)->State, 0);
    EXPECT_EQ(row.Lamp(2)->State, kLampOn);
    EXPECT_EQ(row.ViewFlagsShown, 0x8005);
    EXPECT_EQ(row.SyncLampRow(), 0);
    row.ViewFlags = 0x4;
    EXPECT_EQ(row.SyncLampRow(), 0x1);
    EXPECT_EQ(row.Lamp(0)->State, 0);

    CLampRow none;
    none.ViewFlags = 1;
    EXPECT_EQ(none.SyncLampRow(), 0);
    EXPECT_EQ(none.ViewFlagsShown, 0);
}

// The bar: the lamps are the program's, so each test has its own bar and the
// last bar gone clears them.
class LampBarTest : public ::testing::Test {
protected:
    void SetUp() override { stagora::test::VisualiserApp(); }

    // A pane 18 high is given room for one lamp of 16 and its rim, then the
    // bar is shown and lays the pane out at its own height.
    static QWidget& Pane(CLampBar& bar)
    {
        QWidget& pane = *bar.LampPaneWidget();
        QResizeEvent resized(QSize(40, 18), QSize());
        QCoreApplication::sendEvent(&pane, &resized);
        EXPECT_EQ(pane.minimumWidth(), 18);
        EXPECT_EQ(pane.maximumWidth(), 18);
        if (LampRow().LampCount == 1) {
            EXPECT_EQ(LampRow().GetLampRect(0), (LampRect {2, 2, 16, 16}));
        }
        bar.show();
        QCoreApplication::processEvents();
        const int h = pane.height();
        EXPECT_EQ(pane.width(), h); // one lamp: a square pane
        if (LampRow().LampCount == 1) {
            EXPECT_EQ(LampRow().GetLampRect(0), (LampRect {2, 2, h - 2, h - 2}));
        }
        return pane;
    }
    static QRgb Centre(QWidget& pane) { return pane.grab().toImage().pixel(pane.height() / 2, pane.height() / 2) & 0xFFFFFF; }
};

TEST_F(LampBarTest, TheVisualiserBarStartsFollowingWithARedLampTurnedGreenBySync)
{
    {
        CfollowStatusBar bar;
        EXPECT_EQ(ViewFlags(), 0);
        EXPECT_EQ(bar.Create(2009), 1);
        EXPECT_EQ(LampRow().LampPane, 2009);
        EXPECT_EQ(ViewFlags() & kFollowDmx, kFollowDmx);
        ASSERT_EQ(LampRow().LampCount, 1);
        const std::uint32_t colours[4] = {0x0000DF, 0x00DF00, 0x5F5FFF, 0x5FFF5F};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(LampRow().Lamp(0)->Colours[k], colours[k]);

        QWidget& pane = Pane(bar);
        const int h = pane.height(), middle = h / 2;
        EXPECT_EQ(Centre(pane), 0xDF0000u); // off: red

        bar.SyncLampRow();
        EXPECT_EQ(LampRow().Lamp(0)->State, kLampOn);
        const QImage lamp = pane.grab().toImage();
        EXPECT_EQ(lamp.pixel(middle, middle) & 0xFFFFFF, 0x00DF00u); // on: green
        // Light rim, dark shadow on the upper left; the lamp's square holds it.
        const QRgb light = pane.palette().color(QPalette::Light).rgb();
        const QRgb dark = pane.palette().color(QPalette::Dark).rgb();
        EXPECT_EQ(lamp.pixel(h - 3, middle), light);
        EXPECT_EQ(lamp.pixel(middle, h - 3), light);
        EXPECT_EQ(lamp.pixel(2, middle), dark);
        EXPECT_EQ(lamp.pixel(middle, 2), dark);
        EXPECT_EQ(lamp.pixel(0, 0), pane.palette().color(QPalette::Window).rgb());

        // A click on it holds; the pressed colour shows while the button is down.
        QTest::mousePress(&pane, Qt::LeftButton, {}, QPoint(middle, middle));
        EXPECT_EQ(Centre(pane), 0x5FFF5Fu);
        QTest::mouseRelease(&pane, Qt::LeftButton, {}, QPoint(middle, middle));
        EXPECT_EQ(ViewFlags() & kFollowDmx, 0);
        EXPECT_EQ(Centre(pane), 0xDF0000u);
    }
    // The last bar gone, so are the lamps and the flags.
    EXPECT_EQ(ViewFlags(), 0);
    EXPECT_EQ(LampRow().LampCount, 0);
    EXPECT_EQ(LampRow().InstanceCount, 0);
}

TEST_F(LampBarTest, APressDraggedOutAndReleasedLeavesTheFlag)
{
    CfollowStatusBar bar;
    bar.Create(2009);
    QWidget& pane = Pane(bar);
    bar.SyncLampRow();
    QTest::mousePress(&pane, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent away(QEvent::MouseMove, QPointF(30, 8), pane.mapToGlobal(QPointF(30, 8)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&pane, &away);
    EXPECT_EQ(LampRow().Lamp(0)->State, kLampOn);
    QTest::mouseRelease(&pane, Qt::LeftButton, {}, QPoint(30, 8));
    EXPECT_EQ(ViewFlags(), kFollowDmx);
    EXPECT_EQ(Centre(pane), 0x00DF00u);
}

TEST_F(LampBarTest, ABarWithoutLampsDrawsOnlyTheBar)
{
    CLampBar bar;
    bar.Create(7);
    EXPECT_EQ(LampRow().LampCount, 0);
    QWidget& pane = Pane(bar);
    const QImage image = pane.grab().toImage();
    const QRgb background = pane.palette().color(QPalette::Window).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), background) << x << "," << y;
    {
        CLampBar second;
        EXPECT_EQ(LampRow().InstanceCount, 2);
    }
    EXPECT_EQ(LampRow().InstanceCount, 1); // the first bar keeps the row
}

} // namespace
