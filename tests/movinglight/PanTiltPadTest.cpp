// The pan/tilt pad's geometry at its designed size (7245 x 6060): the
// fixture's point, what each view draws, the way back from a pointer to
// levels, and the arrow images' joystick positions.

#include "dmx/engine/ShowMemory.h"
#include "dmx/movinglight/PanTiltPad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace stagora {
namespace {

// Doubles, since the pad functions get pointer positions and sizes that need not be whole; the
// points and shapes that come back are whole numbers.
constexpr double W = 7245, H = 6060;

// The tests call free functions that read show memory and a scanner passed to them, so nothing has
// to be listed or selected first. A test sets levels in PresetA, makes a scanner with fixture(),
// then compares the point, shapes or levels returned.
class PanTiltPadTest : public ::testing::Test {
protected:
    // Pan at 1 (fine at 2), tilt at 3 (fine at 4).
    scanner fixture(long mode, long zoom = 0, const char* pan = "PAN", const char* tilt = "TILT")
    {
        // The labels go into the shared show memory, not into the scanner. A later fixture() call
        // therefore relabels channels 1 and 3 for scanners made earlier too.
        m.ChannelTexts[1] = pan;
        m.ChannelTexts[3] = tilt;
        scanner f;
        f.FirstChan = 1;
        f.LastChan = 5;
        f.PanAdr = 1;
        f.TiltAdr = 3;
        f.PanMode = mode;
        f.Zoom = zoom;
        return f;
    }
    // Keeps only the levels of the writes, in the order they come: pan before tilt, and coarse
    // before fine on a 16-bit axis. The channel numbers are dropped, so these tests do not check
    // them.
    std::vector<int> levels(const scanner& f, long w, long h, double x, double y)
    {
        std::vector<int> out;
        for (const PadWrite& pw : PadPointerLevels(m, f, w, h, x, y))
            out.push_back(pw.level);
        return out;
    }
    // The pointers lead into d.shapes, so the drawing must outlive the result; pass a named
    // drawing, not a temporary.
    static std::vector<const PadShape*> texts(const PadDrawing& d)
    {
        std::vector<const PadShape*> out;
        for (const PadShape& s : d.shapes)
            if (s.kind == PadShape::Text)
                out.push_back(&s);
        return out;
    }

    // Must stay above m: members are initialised in the order declared, and m binds to *mem.
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
};

TEST_F(PanTiltPadTest, TheFixturesPointInFullRange)
{
    struct Case {
        long mode;
        const char* panLabel;
        long coarse, fine;
        long x;
    };
    // Level 128 of 256 across 7245 is 3622.5, reported as 3622. The PANI label mirrors that point:
    // 7245 - 3622 = 3623.
    for (const Case& c : {Case{11, "PAN", 128, 0, 3622}, Case{12, "PANI", 128, 0, 3623}, Case{13, "PANI", 128, 0, 3623},
                          Case{1, "PAN+", 128, 0, 3622}, Case{14, "PAN", 0, 0, 0}}) {
        const scanner f = fixture(c.mode, 0, c.panLabel);
        m.PresetA[1] = c.coarse;
        m.PresetA[2] = c.fine;
        const auto p = FixturePadPoint(m, f, W, H);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->x, c.x) << c.mode << " " << c.panLabel;
    }
}

TEST_F(PanTiltPadTest, EachAxisIsJudgedByItsLabel)
{
    // A 16-bit pan and an 8-bit tilt, though the mode says 8-bit for both.
    const scanner f = fixture(11, 0, "PAN+", "TILT");
    m.PresetA[1] = 0;
    m.PresetA[2] = 255; // the fine pan: 7245 x 255 / 65536
    m.PresetA[3] = 128;
    m.PresetA[4] = 255; // not read: tilt is 8-bit
    const auto p = FixturePadPoint(m, f, W, H);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->x, 28);
    // 6060 x 128 / 256 = 3030. Had channel 4 counted as a fine level, the point would lie about 23
    // lower, near 3053.
    EXPECT_EQ(p->y, 3030);
}

TEST_F(PanTiltPadTest, ZoomCentresAndArrowsHasNoPoint)
{
    // In the full range level 10 would put the point near x 283. With Zoom 1 the level does not
    // matter: the point is the middle of the pad.
    m.PresetA[1] = 10;
    EXPECT_EQ(FixturePadPoint(m, fixture(11, 1), W, H)->x, 3622);
    EXPECT_EQ(FixturePadPoint(m, fixture(11, 1), W, H)->y, 3030);
    EXPECT_FALSE(FixturePadPoint(m, fixture(11, 3), W, H).has_value());
    EXPECT_TRUE(DrawPad(m, fixture(11, 3), W, H).shapes.empty());
}

TEST_F(PanTiltPadTest, FullRangeDrawsGridLettersNumbersRangeAndCrosshair)
{
    const PadDrawing d = DrawPad(m, fixture(11), W, H);
    ASSERT_FALSE(d.emptyRange);
    // No range yet: a 3-pixel red dot at the top-left corner.
    const auto box = std::find_if(d.shapes.begin(), d.shapes.end(), [](const PadShape& s) { return s.kind == PadShape::Box; });
    // Stops the test when no box was drawn, before the iterator is dereferenced below.
    ASSERT_NE(box, d.shapes.end());
    EXPECT_EQ(std::vector<long>({box->x1, box->y1, box->x2, box->y2}), std::vector<long>({0, 0, 0, 0}));
    EXPECT_EQ(box->penWidth, 3);
    EXPECT_FALSE(box->foreground);
    EXPECT_EQ(box->colour, kRed);
    const auto t = texts(d);
    // 20 row numbers and 20 column letters, added in turn: row n is at index 2n - 2 and its letter
    // at 2n - 1, so " 20" is 38 and "T" is 39.
    ASSERT_EQ(t.size(), 40u);
    // Pitch 345 across and 288 down: row " 1" left of the edge, column "A".
    EXPECT_EQ(t[0]->text, " 1");
    EXPECT_EQ(t[0]->x1, -65);
    EXPECT_EQ(t[0]->y1, 288);
    EXPECT_EQ(t[1]->text, "A");
    // The letter stands 20 to the right of its grid line: 345 + 20.
    EXPECT_EQ(t[1]->x1, 365);
    EXPECT_EQ(t[39]->text, "T");
    EXPECT_EQ(t[38]->text, " 20");
    // The circle is third from the end, so a shape added after the crosshair moves this index.
    const PadShape& circle = d.shapes[d.shapes.size() - 3];
    EXPECT_EQ(circle.kind, PadShape::Circle);
    EXPECT_EQ(circle.x2, 200);
}

TEST_F(PanTiltPadTest, SelectedRangeDrawsTheFullRangeColumnsInside)
{
    scanner f = fixture(11, 2);
    f.RangeAX = 1000;
    f.RangeBX = 3000;
    f.RangeAY = 1000;
    f.RangeBY = 4000;
    const PadDrawing d = DrawPad(m, f, W, H);
    std::vector<long> columns;
    std::string letters;
    // Column letters are told from row numbers by their y of 30 alone.
    for (const PadShape* s : texts(d))
        if (s->y1 == 30) {
            columns.push_back(s->x1 - 20);
            letters += s->text;
        }
    EXPECT_EQ(letters, "CDEFGH");
    // Line C is at 3 x 345 = 1035, 35 inside the range; scaled by 7245 / 2000 that is 127. The
    // pitch is rounded to 1250 before it is added, hence 2627 for E, where exact scaling gives
    // 2626.
    EXPECT_EQ(columns, std::vector<long>({127, 1377, 2627, 3877, 5127, 6377}));

    f.RangeBX = f.RangeAX; // no width: the message only
    const PadDrawing empty = DrawPad(m, f, W, H);
    EXPECT_TRUE(empty.emptyRange);
    EXPECT_TRUE(empty.shapes.empty());
}

TEST_F(PanTiltPadTest, FullRangePointerToLevels)
{
    struct Case {
        long mode;
        long w;
        double x;
        std::vector<int> pan; // coarse (and fine)
    };
    // Coarse and fine are limited apart. 70000 is 273 x 256 + 112, so coarse stops at 255 while
    // fine stays 112; the right edge, 65536, likewise gives 255 and 0, not 255 and 255. Positions
    // left of the pad count as 0.
    for (const Case& c : {Case{1, 7245, 0, {0, 0}}, Case{1, 7245, 7245 / 2.0, {128, 0}}, Case{1, 7245, 7245, {255, 0}},
                          Case{2, 7245, 0, {255, 0}}, Case{2, 7245, 7245, {0, 0}}, Case{11, 7245, 7245, {255}},
                          Case{1, 65536, 70000, {255, 112}}, Case{1, 7245, -50, {0, 0}}, Case{11, 7245, -50, {0}},
                          Case{11, 7245, 9000, {255}}}) {
        const std::vector<int> got = levels(fixture(c.mode), c.w, 6060, c.x, 0);
        // Tilt gives as many levels as pan, hence twice the size. It must be an ASSERT, as the
        // next line steps that far into got.
        ASSERT_EQ(got.size(), c.pan.size() * 2) << c.mode << " " << c.x;
        EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + long(c.pan.size())), c.pan) << c.mode << " " << c.x;
    }
    // No pan/tilt layout: nothing to write.
    EXPECT_TRUE(levels(fixture(0), 7245, 6060, 100, 100).empty());
    EXPECT_TRUE(levels(fixture(11, 3), 7245, 6060, 100, 100).empty());
}

TEST_F(PanTiltPadTest, ZoomAroundTheCentres)
{
    // On a 16-bit axis the centre is coarse x 256 + fine. The pad then spans 1920 to each side in
    // pan and 3840 in tilt.
    m.ZoomCentrePan = m.ZoomCentreTilt = 32768;
    const scanner sixteen = fixture(1, 1);
    // 30848 = 120/128, 34688 = 135/128; tilt 28928 = 113/0, 36608 = 143/0.
    EXPECT_EQ(levels(sixteen, 7245, 6060, 0, 0), std::vector<int>({120, 128, 113, 0}));
    EXPECT_EQ(levels(sixteen, 7245, 6060, 7245, 6060), std::vector<int>({135, 128, 143, 0}));

    // On an 8-bit axis the same fields hold a plain level. The span is 7.5 to each side in pan and
    // 15 in tilt.
    m.ZoomCentrePan = m.ZoomCentreTilt = 100;
    const scanner eight = fixture(11, 1);
    EXPECT_EQ(levels(eight, 7245, 6060, 0, 0), std::vector<int>({92, 85}));
    EXPECT_EQ(levels(eight, 7245, 6060, 7245, 6060), std::vector<int>({108, 115}));
    std::vector<int> pans;
    // The extra 1 puts the pointer just past each fifteenth of the width, clear of the boundary
    // itself.
    for (int i = 0; i <= 15; ++i)
        pans.push_back(levels(eight, 7245, 6060, 7245.0 * i / 15 + 1, 0)[0]);
    // Step i stands for 92.5 + i, and halves go to the even neighbour: 92.5 gives 92, 93.5 and
    // 94.5 both give 94. Odd levels therefore do not occur.
    EXPECT_EQ(pans, std::vector<int>({92, 94, 94, 96, 96, 98, 98, 100, 100, 102, 102, 104, 104, 106, 106, 108}));
}

TEST_F(PanTiltPadTest, SelectedRangeBackwardsLowersPanGoingRight)
{
    scanner f = fixture(11, 2);
    f.RangeAX = 5000;
    f.RangeBX = 1000;
    f.RangeAY = 0;
    f.RangeBY = 6060;
    // The left edge stands for A at 5000 and the right edge for B at 1000, so x 1000 means about
    // 4448 and x 6000 about 1687.
    EXPECT_GT(levels(f, 7245, 6060, 1000, 0)[0], levels(f, 7245, 6060, 6000, 0)[0]);
    f.RangeBX = f.RangeAX; // A on B: every point is the corner's
    // Unlike the drawing, which is empty for such a range, the pointer still yields levels.
    EXPECT_EQ(levels(f, 7245, 6060, 0, 0)[0], levels(f, 7245, 6060, 7000, 0)[0]);
}

TEST(PadArrows, JoystickPositions)
{
    struct Case {
        int image, button, x, y;
    };
    // Images 1 to 9 lie in rows of three, with 5 at rest on 50. Button 1 goes to 30 or 80, button
    // 2 to 0 or 95; button 4 acts like button 2 here.
    for (const Case& c : {Case{5, 1, 50, 50}, Case{5, 2, 50, 50}, Case{3, 1, 80, 30}, Case{3, 2, 95, 0}, Case{1, 4, 0, 0},
                          Case{7, 1, 30, 80}, Case{9, 2, 95, 95}, Case{4, 1, 30, 50}}) {
        const auto p = ArrowJoystickPosition(c.image, c.button);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->x, c.x) << c.image << " " << c.button;
        EXPECT_EQ(p->y, c.y) << c.image << " " << c.button;
    }
    EXPECT_FALSE(ArrowJoystickPosition(0, 1).has_value());
    EXPECT_FALSE(ArrowJoystickPosition(10, 1).has_value());
}

} // namespace
} // namespace stagora
