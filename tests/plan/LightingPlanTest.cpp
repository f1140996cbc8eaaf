// The plan's redraw, recolour, life cycle and spot placement and selection.

#include "PlanRig.h"

#include <gtest/gtest.h>

namespace stagora::test {
namespace {

// Channel 3 yields no element at all because its spot 1 has x 0, although its spot 2 is fully
// placed. Channel 5 has both coordinates of spot 1 set, so its spot 2 is drawn too, even at the
// corner.
TEST(PlanRedraw, DrawsPlacedChannelsInOrderAndSkipsThoseWithoutSpotOne)
{
    PlanRig r;
    r.place(3, 1, 0, 900, 2); // spot 1 half placed: the channel is hidden
    r.place(3, 2, 700, 700);
    r.place(5, 1, 1200, 600, 2); // spot 2 stays at (0, 0)
    r.mem.ChannelIcons[5] = 0;
    r.open();

    // An ASSERT, because the references below index into the list and would run past its end if
    // the count were wrong.
    ASSERT_EQ(r.plan.Elements().size(), 2u);
    EXPECT_EQ(r.plan.PlanIconCount, 2);
    const PlanElement& first = r.plan.Elements()[0];
    // The label is the channel number after one space, the same form that PlanRig::labelOf
    // compares with.
    EXPECT_EQ(first.text, " 5");
    EXPECT_EQ(first.spot, 1);
    EXPECT_EQ(first.iconX, 1200);
    EXPECT_EQ(first.labelY, 900); // 300 below the icon
    const PlanElement& corner = r.plan.Elements()[1];
    EXPECT_EQ(corner.spot, 2);
    EXPECT_EQ(corner.iconX, 0);
    EXPECT_EQ(corner.iconY, 0);
    EXPECT_EQ(corner.labelX, 0);
    EXPECT_EQ(corner.labelY, 300);
    // An icon number of 0 becomes 10, and icon mode 0 shows it.
    EXPECT_EQ(r.mem.ChannelIcons[5], 10);
    EXPECT_EQ(first.picture, 10);
}

// Channels 40 and 41 both belong to fixture 12, but 40 alone is its FirstChan. So 40 is labelled
// with the fixture's number and 41 keeps its own.
TEST(PlanRedraw, IconModesAndFixtureNumbers)
{
    PlanRig r;
    r.place(40, 1, 1000, 1000, 1);
    r.place(41, 1, 1500, 1000, 1);
    r.mem.ChannelFixture[40] = 12;
    r.mem.ChannelFixture[41] = 12;
    r.mem.Fixtures[12].Fixture = 12;
    r.mem.Fixtures[12].FirstChan = 40;
    r.plan.ShowFixtureNumbers = 1;
    // Set before open, whose activation redraws. The later change to mode 1 needs an explicit
    // attivagraf before the elements show it.
    r.mem.ShowPlanIcons = 2;
    r.mem.ChannelIcons[40] = 4;
    r.open();

    EXPECT_EQ(r.plan.Elements()[0].text, "#12");
    EXPECT_EQ(r.plan.Elements()[1].text, " 41");
    // The field was set directly, without a toolbar click, and the button still has to show as
    // pressed.
    EXPECT_TRUE(r.plan.ButtonPressed(kFixtureNumbersButton));
    // Mode 2: no picture, a level label 100 below the icon's top with its template text.
    EXPECT_EQ(r.plan.Elements()[0].picture, 0);
    EXPECT_TRUE(r.plan.Elements()[0].levelLabel);
    EXPECT_EQ(r.plan.Elements()[0].levelY, 1100);
    EXPECT_EQ(r.plan.Elements()[0].levelText, " ");

    r.mem.ShowPlanIcons = 1;
    r.plan.attivagraf();
    EXPECT_TRUE(r.plan.ButtonPressed(kHideIconsButton));
    EXPECT_EQ(r.plan.Elements()[0].picture, 0);
    EXPECT_FALSE(r.plan.Elements()[0].levelLabel);
}

// An unselected label is white at level 0 and otherwise takes its level as both red and green, so
// 128 gives PlanRgb(128, 128, 0). Red for a selected channel appears when RecolourLabels is called
// with true.
TEST(PlanRecolour, LabelsFollowLevelsAndSelection)
{
    PlanRig r;
    r.place(1, 1, 500, 500, 1);
    r.place(2, 1, 1000, 500, 1);
    r.place(3, 1, 1500, 500, 1);
    // Channel 3 is a moving light's first channel: its dimmer's level counts.
    r.mem.ChannelBeams[3] = "SCAN101/16";
    r.mem.ChannelFixture[3] = 1;
    // Channel 3 leads through ChannelFixture to fixture 1 and from there to channel 9. The 64 sent
    // on channel 9 must therefore win over the 255 on channel 3 itself.
    r.mem.Fixtures[1].DimAdr = 9;
    r.mem.ShowPlanIcons = 2;
    r.open();
    // What is sent counts, not Preset A (which holds the next cue while
    // the crossfader stands at B).
    r.mem.OutputLayer[1] = 0;
    r.mem.OutputLayer[2] = 128;
    r.mem.OutputLayer[3] = 255; // its own level is not shown
    r.mem.OutputLayer[9] = 64;
    // With 200 everywhere in Preset A, a plan that read from it would paint the three labels
    // PlanRgb(200, 200, 0) and fail the colour checks below.
    for (long ch : {1, 2, 3, 9})
        r.mem.PresetA[ch] = 200;
    // Slot 0 holds the number of selected channels and the channels follow from slot 1, so these
    // two lines select channel 1 alone.
    r.mem.SelectedChannels[0] = 1;
    r.mem.SelectedChannels[1] = 1;

    r.plan.RecolourLabels(false); // the level refresh paints no red
    EXPECT_EQ(r.plan.Elements()[0].back, kPlanWhite);
    EXPECT_EQ(r.plan.Elements()[1].back, PlanRgb(128, 128, 0));
    EXPECT_EQ(r.plan.Elements()[2].back, PlanRgb(64, 64, 0));
    EXPECT_EQ(r.plan.Elements()[1].levelText, "L128");

    r.plan.RecolourLabels(true);
    EXPECT_EQ(r.plan.Elements()[0].back, kPlanRed);
    EXPECT_EQ(r.plan.Elements()[1].back, PlanRgb(128, 128, 0));

    // Labelled with its fixture's number, the moving light shows the same level.
    r.mem.Fixtures[1].FirstChan = 3;
    r.mem.Fixtures[1].Fixture = 1;
    r.plan.ShowFixtureNumbers = 1;
    r.plan.attivagraf();
    ASSERT_EQ(r.plan.Elements()[2].text, "#1");
    EXPECT_EQ(r.plan.Elements()[2].back, PlanRgb(64, 64, 0)) << "at the redraw";
    // The dimmer changes after the redraw, so the new colour and text can come only from
    // RecolourLabels updating the existing element.
    r.mem.OutputLayer[9] = 32;
    r.plan.RecolourLabels(false);
    EXPECT_EQ(r.plan.Elements()[2].back, PlanRgb(32, 32, 0));
    EXPECT_EQ(r.plan.Elements()[2].levelText, "L32");
}

// Load puts grid size and fill back to 60 and 1, and Activate marks the plan as shown. Unload
// clears that mark and keeps the window's place, which the Activate after the next Load hands
// back.
TEST(PlanLifeCycle, ActivationRedrawsOnceAndTheWindowReturnsToItsPlace)
{
    PlanRig r;
    r.plan.GridSize = 200;
    r.plan.Fill = 5;
    r.plan.Load(20000, 10000);
    EXPECT_EQ(r.plan.GridSize, 60);
    EXPECT_EQ(r.plan.Fill, 1);
    EXPECT_EQ(r.plan.LabelOffset, 300);
    EXPECT_EQ(r.mem.PlanShown, 0);
    r.plan.Activate();
    EXPECT_EQ(r.mem.PlanShown, 1);

    r.plan.QueryUnload();
    EXPECT_TRUE(r.neighbours.called("WriteConfig"));
    // The four values are left, top, width and height, in the order in which they are checked
    // after the reload.
    r.plan.Unload({1000, 200, 9000, 6000});
    EXPECT_EQ(r.mem.PlanShown, 0);
    r.plan.Load(20000, 10000);
    const LightingPlan::Place back = r.plan.Activate();
    EXPECT_TRUE(back.redrawn);
    EXPECT_EQ(back.left, 1000);
    EXPECT_EQ(back.top, 200);
    EXPECT_EQ(back.width, 9000);
    EXPECT_EQ(back.height, 6000);
    // A second activation without a Load in between reports no redraw.
    EXPECT_FALSE(r.plan.Activate().redrawn);
}

// The work area is the window less its frame and fixed margins: 12000 - 120 - 255 - 375 = 11250
// across and 9000 - 255 - 420 = 8325 down. The scroll ranges are what remains of the picture:
// 28800 - 11250 = 17550 and 16200 - 8325 = 7875.
TEST(PlanLifeCycle, WorkAreaAndScrollRanges)
{
    PlanRig r;
    r.plan.Load(28800, 16200);
    LightingPlan::Metrics m;
    m.windowWidth = 12000;
    m.windowHeight = 9000;
    m.frameWidth = 120;
    m.frameHeight = 420;
    std::int16_t x = 0, y = 0;
    r.plan.GetWorkArea(m, x, y);
    EXPECT_EQ(x, 12000 - 120 - 255 - 375);
    EXPECT_EQ(y, 9000 - 255 - 420);
    r.plan.InitScrollBars(m);
    EXPECT_EQ(r.plan.HScrollMax, 28800 - x);
    EXPECT_EQ(r.plan.VScrollMax, 16200 - y);
    // The window is now larger than the picture, so the plain subtraction would go negative. The
    // ranges must stop at 0.
    m.windowWidth = 60000;
    m.windowHeight = 60000;
    r.plan.InitScrollBars(m);
    EXPECT_EQ(r.plan.HScrollMax, 0);
    EXPECT_EQ(r.plan.VScrollMax, 0);

    // ClampWindowSize changes its arguments in place. A width of 3000 is raised to the minimum of
    // 4500, while a height of 9000 passes unchanged.
    double w = 3000, h = 9000;
    LightingPlan::ClampWindowSize(w, h);
    EXPECT_EQ(w, 4500);
    EXPECT_EQ(h, 9000);
}

TEST(PlanSpots, ToGridSnapsToTheNearestLineAndHalfRoundsDown)
{
    PlanRig r;
    r.plan.GridSize = 60;
    const std::pair<double, double> cases[] = {{30, 0},  {31, 60},   {89, 60}, {90, 60},
                                               {91, 120}, {95, 120}, {-10, 0}, {60, 60}};
    for (auto [in, out] : cases)
        EXPECT_EQ(r.plan.ToGrid(in), out) << in;
    // The fraction stays.
    EXPECT_DOUBLE_EQ(r.plan.ToGrid(29.75), -0.25);
    // Both results fit a remainder taken from the rounded value and applied to the unrounded one.
    // 29.75 counts as 30, and 29.75 - 30 = -0.25; 95.5 counts as 96, which is 36 past 60, and 95.5
    // - 36 + 60 = 119.5. A caller that needs a whole number must round the result itself.
    EXPECT_DOUBLE_EQ(r.plan.ToGrid(95.5), 119.5);
}

// DragSource 7 makes DragOnGrid place the channel held in EditChannel[0]. The drop goes to the
// nearest grid line plus 1: 1234 is nearest to 21 * 60 = 1260 and is stored as 1261, and 2215 is
// nearest to 2220 and becomes 2221.
TEST(PlanSpots, GridDropLandsOnADot)
{
    PlanRig r;
    r.mem.ChannelSpotCounts[7] = 1;
    r.open();
    r.mem.DragSource = 7;
    r.mem.EditChannel[0] = 7;
    r.plan.DragOnGrid(1234, 2215);
    EXPECT_EQ(r.mem.PlanX(7, 1), 1 + 21 * 60);
    EXPECT_EQ(r.mem.PlanY(7, 1), 1 + 37 * 60);
    EXPECT_EQ(r.plan.Elements().back().text, " 7");
    // PlanIconCount has to agree with the element list after a drop, just as it does after a
    // redraw.
    EXPECT_EQ(r.plan.PlanIconCount, long(r.plan.Elements().size()));
}

// A refused drop must leave both the show memory and the element list alone. Channel 5 is refused
// because its spot is already placed, channel 6 because it has no spots.
TEST(PlanSpots, DropWarnings)
{
    PlanRig r;
    r.place(5, 1, 800, 800, 1);
    r.mem.ChannelSpotCounts[6] = 0;
    r.open();
    const std::size_t before = r.plan.Elements().size();
    r.mem.DragSource = 7;
    r.mem.EditChannel[0] = 5;
    r.plan.DragOnGrid(3000, 3000);
    ASSERT_EQ(r.prompts.log.size(), 1u);
    EXPECT_EQ(r.prompts.log[0].text, "Channel No.  5 is already loaded ");
    EXPECT_EQ(r.prompts.log[0].title, "Warning");
    EXPECT_EQ(r.mem.PlanX(5, 1), 800);
    EXPECT_EQ(r.plan.Elements().size(), before);

    r.mem.EditChannel[0] = 6;
    r.plan.DragOnGrid(3000, 3000);
    EXPECT_EQ(r.prompts.log.back().text, "Spot number is 0 for Channel No.  6");
    EXPECT_EQ(r.prompts.log.back().title, "Warning");

    // Another drag source does nothing.
    r.mem.DragSource = 0;
    // Channel 9 has one unplaced spot and would be accepted, so the drag source alone is what
    // stops this drop.
    r.mem.EditChannel[0] = 9;
    r.mem.ChannelSpotCounts[9] = 1;
    r.plan.DragOnGrid(3000, 3000);
    EXPECT_EQ(r.mem.PlanX(9, 1), 0);
}

// Spots of one drop lie 500 apart, and a wrapped spot goes 500 down. From 9200 the second spot is
// at 9700, and the third, which would be at 10200 and past the width, goes to 1000 in the row
// below. A first spot that wraps starts at 500 instead.
TEST(PlanSpots, SpotsNearTheRightEdgeWrapToARowBelow)
{
    struct Case {
        double x;
        long xs[3], ys[3];
    };
    // Picture 10000 wide, no grid, drop at y 2000.
    const Case cases[] = {
        {9600, {500, 1000, 1500}, {2500, 2500, 2500}}, // the first spot wraps: x 500
        {9200, {9200, 9700, 1000}, {2000, 2000, 2500}}, // the third wraps: x 1000
    };
    for (const Case& c : cases) {
        // Each case needs a fresh rig, because a second drop of channel 4 would be refused as
        // already loaded.
        PlanRig r;
        r.mem.ChannelSpotCounts[4] = 3;
        r.open(10000, 8000);
        // With the grid on, places would be snapped and shifted by 1, and the figures in the table
        // would not hold.
        r.plan.PlanToolbarClick(kShowGridButton); // grid off
        r.mem.DragSource = 7;
        r.mem.EditChannel[0] = 4;
        r.plan.DragOnGrid(c.x, 2000);
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(r.mem.PlanX(4, s), c.xs[s - 1]) << c.x << " spot " << s;
            EXPECT_EQ(r.mem.PlanY(4, s), c.ys[s - 1]) << c.x << " spot " << s;
        }
    }
}

TEST(PlanSpots, MovingAnIcon)
{
    PlanRig r;
    r.place(8, 1, 2000, 2000, 2);
    r.place(8, 2, 3000, 2000);
    r.open();
    // Element numbers count from 1, so a 0 from labelOf means that the spot is not on the plan.
    const int k = r.labelOf(8, 2);
    ASSERT_GT(k, 0);

    // Grid on: the corner lands on a whole multiple of the grid, never below 1.
    ASSERT_TRUE(r.plan.IconMouseDown(k, PlanMouse::Right, 100, 50));
    // Picking up an icon sets DragSource to 8, which makes DragOnGrid move that spot instead of
    // placing a channel. The grab point (100, 50) is taken off the drops that follow.
    EXPECT_EQ(r.mem.DragSource, 8);
    // A move cuts down to the grid line, unlike a first drop, which takes the nearest: 1333 - 100
    // = 1233 gives 1200 although 1260 is closer. No 1 is added either.
    r.plan.DragOnGrid(1333, 1290);
    EXPECT_EQ(r.mem.PlanX(8, 2), 1200);
    EXPECT_EQ(r.mem.PlanY(8, 2), 1200);
    EXPECT_EQ(r.plan.Element(k)->labelY, 1200 + 300);
    // 20 - 100 and 10 - 50 are both negative, and the grid move raises them to 1. A stored 0 on
    // spot 1 would hide the whole channel.
    r.plan.DragOnGrid(20, 10);
    EXPECT_EQ(r.mem.PlanX(8, 2), 1);
    EXPECT_EQ(r.mem.PlanY(8, 2), 1);

    // Without the grid the whole part is kept, 0 and below too.
    r.plan.PlanToolbarClick(kShowGridButton);
    r.plan.DragOnGrid(50.7, 20);
    // 50.7 - 100 is -49.3 and is stored as -50, so the result goes downwards and not towards zero.
    EXPECT_EQ(r.mem.PlanX(8, 2), -50);
    EXPECT_EQ(r.mem.PlanY(8, 2), -30);
    // A place past the 16-bit range stays at its edge.
    r.plan.DragOnGrid(40000, 70000);
    // The drop gives 39900 and 69950, both too large for a 16-bit field. Without the limit they
    // would wrap round to some other place.
    EXPECT_EQ(r.mem.PlanX(8, 2), 32767);
    EXPECT_EQ(r.mem.PlanY(8, 2), 32767);

    // Spot 1 moved to a 0 coordinate: the channel disappears at the next redraw.
    const int one = r.labelOf(8, 1);
    r.plan.IconMouseDown(one, PlanMouse::Right, 100, 0);
    // Grabbed 100 from its left edge and dropped at x 100, the icon lands on exactly 0. This needs
    // the grid off, since with it on the lowest place is 1.
    r.plan.DragOnGrid(100, 500);
    EXPECT_EQ(r.mem.PlanX(8, 1), 0);
    r.plan.attivagraf();
    // Spot 2 still has a place at this point, but without spot 1 the channel draws nothing.
    EXPECT_TRUE(r.plan.Elements().empty());

    // The left button does not move an icon.
    EXPECT_FALSE(r.plan.IconMouseDown(one, PlanMouse::Left, 0, 0));
}

TEST(PlanSpots, MovingAFixtureIconKeepsItsFixtureLabel)
{
    PlanRig r;
    r.place(20, 1, 2000, 2000, 1);
    r.mem.ChannelFixture[20] = 3;
    r.mem.Fixtures[3].Fixture = 3;
    r.mem.Fixtures[3].FirstChan = 20;
    // The label must read exactly "#3" before and after the move, so this text must not find its
    // way into it.
    r.mem.ChannelTexts[20] = " lamp on";
    r.plan.ShowFixtureNumbers = 1;
    r.open();
    ASSERT_EQ(r.plan.Elements()[0].text, "#3");
    r.plan.IconMouseDown(1, PlanMouse::Right, 0, 0);
    // The icon is held at its corner, so nothing is taken off the drop, and 3001 is cut down to 50
    // * 60 = 3000.
    r.plan.DragOnGrid(3001, 3001);
    // "#3" stands for fixture 3's first channel.
    EXPECT_EQ(r.mem.EditChannel[0], 20);
    EXPECT_EQ(r.mem.PlanX(20, 1), 3000);
    EXPECT_EQ(r.plan.Elements()[0].text, "#3");
}

// Places run in steps of 500 up to x 8500. The first row starts at 1000 and holds channels 1 to
// 16; the next starts at 500 and holds 17 to 33, so 34 opens the third row.
TEST(PlanSpots, AutoLoadPlacesUnplacedSpotsInRows)
{
    PlanRig r;
    r.mem.ChannelCount = 512;
    for (long ch = 1; ch <= 40; ++ch)
        r.mem.ChannelSpotCounts[ch] = 1;
    // Without an icon, channel 1 makes autofill ask the neighbour for one. The recording neighbour
    // answers 7, which is the picture checked below.
    r.mem.ChannelIcons[1] = 0;
    r.place(41, 1, 0, 700, 1); // one coordinate set: counts as placed
    // The icon look-up reads its channel from EditChannel[0], so autofill has to change that slot.
    // The 99 shows that the old value is put back afterwards.
    r.mem.EditChannel[0] = 99;
    r.open(9500, 9000);
    r.plan.autofill();

    EXPECT_EQ(r.mem.PlanX(1, 1), 1000);
    EXPECT_EQ(r.mem.PlanY(1, 1), 500);
    EXPECT_EQ(r.mem.PlanX(16, 1), 8500); // 16 in the first row
    EXPECT_EQ(r.mem.PlanY(16, 1), 500);
    EXPECT_EQ(r.mem.PlanX(17, 1), 500);
    EXPECT_EQ(r.mem.PlanY(17, 1), 1000);
    EXPECT_EQ(r.mem.PlanX(33, 1), 8500); // 17 in every later row
    EXPECT_EQ(r.mem.PlanY(33, 1), 1000);
    EXPECT_EQ(r.mem.PlanX(34, 1), 500);
    EXPECT_EQ(r.mem.PlanY(34, 1), 1500);
    EXPECT_EQ(r.mem.PlanX(41, 1), 0);
    EXPECT_EQ(r.mem.PlanY(41, 1), 700);
    EXPECT_TRUE(r.neighbours.called("LookUpChannelIcon 1"));
    EXPECT_EQ(r.plan.Elements()[0].picture, 7);
    EXPECT_EQ(r.mem.EditChannel[0], 99);

    const std::size_t placed = r.plan.Elements().size();
    // A second fill finds no unplaced spot left and must not add elements twice.
    r.plan.autofill();
    EXPECT_EQ(r.plan.Elements().size(), placed);
}

// Channels 2 and 6 are plain, 30 to 33 belong to fixture 5 and 34 to fixture 6. Of the fixtures'
// channels, the first ones, 30 and 34, are on the plan.
struct LabelRig : PlanRig {
    LabelRig()
    {
        place(2, 1, 500, 500, 1);
        place(6, 1, 1000, 500, 1);
        place(30, 1, 1500, 500, 1);
        place(34, 1, 2000, 500, 1);
        for (long ch : {30, 31, 32, 33})
            mem.ChannelFixture[ch] = 5;
        mem.ChannelFixture[34] = 6;
        mem.Fixtures[5].Fixture = 5;
        mem.Fixtures[5].FirstChan = 30;
        mem.Fixtures[6].Fixture = 6;
        mem.Fixtures[6].FirstChan = 34;
        open();
        // Calls made while opening are dropped, so a test sees just what its own clicks cause.
        neighbours.calls.clear();
    }
};

TEST(PlanLabels, PlainChannelClickSelectsAndDragSelectsARange)
{
    LabelRig r;
    // The result tells whether a drag may follow: true after a selecting click, false after a
    // click that deselects a red label.
    EXPECT_TRUE(r.plan.PlanLabelMouseDown(r.labelOf(6), PlanMouse::Left, 0));
    EXPECT_EQ(r.mem.DragSource, 0);
    EXPECT_TRUE(r.neighbours.called("AddRangeToSelection 6..6"));
    EXPECT_TRUE(r.neighbours.called("ShowLevelWheel"));

    r.neighbours.calls.clear();
    // The click left 6 as the start of the range, so dragging to 2 gives 6..2. The ends must be
    // swapped before the range is added, which the recorded text 2..6 proves.
    r.plan.LabelDragOver(r.labelOf(2));
    EXPECT_TRUE(r.neighbours.called("SwapRangeEnds"));
    EXPECT_TRUE(r.neighbours.called("AddRangeToSelection 2..6"));

    // Over a red label, or while something else is dragged: nothing.
    r.neighbours.calls.clear();
    // The recording neighbour does not fill the selection list, so the test sets it by hand before
    // painting label 2 red.
    r.mem.SelectedChannels[0] = 1;
    r.mem.SelectedChannels[1] = 2;
    r.plan.RecolourLabels(true);
    r.plan.LabelDragOver(r.labelOf(2));
    // Source 8 is an icon being moved. Passing over labels during such a move must not select
    // channels.
    r.mem.DragSource = 8;
    r.plan.LabelDragOver(r.labelOf(6));
    EXPECT_TRUE(r.neighbours.calls.empty());
}

TEST(PlanLabels, RedLabelClickDeselectsWithoutADrag)
{
    LabelRig r;
    // A nonzero Selected marks the fixture as selected. Deselecting its first channel must clear
    // it too, or fixture and channel selection would disagree.
    r.mem.Fixtures[5].Selected = -1;
    r.mem.SelectedChannels[0] = 1;
    r.mem.SelectedChannels[1] = 30;
    r.plan.RecolourLabels(true);
    EXPECT_FALSE(r.plan.PlanLabelMouseDown(r.labelOf(30), PlanMouse::Left, 0));
    EXPECT_TRUE(r.neighbours.called("RemoveFromSelection 30"));
    EXPECT_TRUE(r.neighbours.called("RefreshSelectionWindow"));
    EXPECT_EQ(r.mem.Fixtures[5].Selected, 0);
    EXPECT_FALSE(r.neighbours.called("AddRangeToSelection 30..30"));
}

// A plain click leaves channel 30 in ShiftProv as the start for a later shift click. The shift
// click on 34 then adds the first channels it meets as ranges of one channel and sets ShiftProv
// back to 0.
TEST(PlanLabels, FixtureClicksSelectOneOrAShiftRange)
{
    LabelRig r;
    EXPECT_TRUE(r.plan.PlanLabelMouseDown(r.labelOf(30), PlanMouse::Left, 0));
    EXPECT_EQ(r.mem.CurrentFixture, 5);
    EXPECT_EQ(r.plan.ShiftProv, 30);
    EXPECT_NE(r.mem.Fixtures[5].Selected, 0);
    // The recording neighbour writes "M.L." when ShowLevelWheel is called with true, as happens
    // for a fixture but not for a plain channel.
    EXPECT_TRUE(r.neighbours.called("ShowLevelWheel M.L."));

    r.neighbours.calls.clear();
    r.plan.PlanLabelMouseDown(r.labelOf(34), PlanMouse::Left, 1);
    // Only fixtures' first channels between the two are selected.
    EXPECT_TRUE(r.neighbours.called("AddRangeToSelection 30..30"));
    EXPECT_TRUE(r.neighbours.called("AddRangeToSelection 34..34"));
    EXPECT_FALSE(r.neighbours.called("AddRangeToSelection 31..31"));
    EXPECT_NE(r.mem.Fixtures[6].Selected, 0);
    EXPECT_EQ(r.plan.ShiftProv, 0);
}

TEST(PlanLabels, FixtureNumberLabelTurnsNumbersOffFirst)
{
    LabelRig r;
    const int k = r.labelOf(30);
    r.plan.PlanToolbarClick(kFixtureNumbersButton);
    ASSERT_EQ(r.plan.Element(k)->text, "#5");
    // The click has to turn "#5" back into " 30" before it reads the channel, so that
    // EditChannel[0] receives 30 and not the fixture's number 5.
    r.plan.PlanLabelMouseDown(k, PlanMouse::Left, 0);
    EXPECT_EQ(r.plan.ShowFixtureNumbers, 0);
    EXPECT_FALSE(r.plan.ButtonPressed(kFixtureNumbersButton));
    EXPECT_EQ(r.plan.Element(k)->text, " 30");
    EXPECT_EQ(r.mem.EditChannel[0], 30);
}

TEST(PlanLabels, RightClickOpensOptionsOrClearsTheFixtureSelection)
{
    LabelRig r;
    r.plan.PlanLabelMouseDown(r.labelOf(6), PlanMouse::Right, 0);
    EXPECT_TRUE(r.neighbours.called("ShowChannelOptions 6"));

    // A "#" label reads as its fixture's first channel.
    const int k = r.labelOf(30);
    r.plan.PlanToolbarClick(kFixtureNumbersButton);
    ASSERT_EQ(r.plan.Element(k)->text, "#5");
    // This stands for an earlier click. If clearing the selection kept it, the next shift click
    // would start from a fixture that is no longer selected.
    r.plan.ShiftProv = 30;
    r.neighbours.calls.clear();
    r.plan.PlanLabelMouseDown(k, PlanMouse::Right, 0);
    EXPECT_EQ(r.mem.EditChannel[0], 30);
    // Comparing the whole list also checks the order of the calls and that the options window was
    // not opened.
    EXPECT_EQ(r.neighbours.calls,
              (std::vector<std::string>{"UnselectAllFixtures", "EscapeAll", "HideLevelWheel"}));
    EXPECT_EQ(r.plan.ShiftProv, 0);

    r.neighbours.calls.clear();
    r.plan.PlanLabelMouseDown(r.labelOf(6), PlanMouse::Middle, 0);
    EXPECT_TRUE(r.neighbours.calls.empty());
}

// A double click on the icon leads to the same window as a right click on a plain channel's label.
TEST(PlanLabels, IconDoubleClickOpensChannelOptions)
{
    LabelRig r;
    r.plan.IconDblClick(r.labelOf(2));
    EXPECT_TRUE(r.neighbours.called("ShowChannelOptions 2"));
}

// Channel 6 has its icon's corner at (1000, 500) and its label 300 lower, at y 800. So (1100, 600)
// meets the icon and (1010, 810) the label, and both report the same element number.
TEST(PlanLabels, HitTestFindsLabelsAboveIcons)
{
    LabelRig r;
    const int k = r.labelOf(6);
    EXPECT_EQ(r.plan.HitTest(1100, 600).part, PlanHit::Icon);
    EXPECT_EQ(r.plan.HitTest(1100, 600).k, k);
    EXPECT_EQ(r.plan.HitTest(1010, 810).part, PlanHit::Label);
    EXPECT_EQ(r.plan.HitTest(1010, 810).k, k);
    EXPECT_EQ(r.plan.HitTest(9000, 9000).part, PlanHit::None);
}

} // namespace
} // namespace stagora::test
