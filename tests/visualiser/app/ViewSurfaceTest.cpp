// The view's own screen picture: its pixel format, no palette, a failed
// primary surface, presents clipped to the window, and signed points of a
// context-menu request.
#include "../QtApp.h"

#include "visualiser/ColourLibrary.h"
#include "visualiser/PixelImage.h"
#include "visualiser/ui/ViewDD.h"

#include <QContextMenuEvent>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace stagora::vis::test {
namespace {

// Makes surface creation fail on demand: CreateSurfaces asks this hook for the primary surface, so
// a null answer leads it down its failure path.
class FailingView : public CViewDD {
protected:
    std::unique_ptr<CScreenSurface> CreatePrimarySurface() override { return nullptr; }
};

// Keeps the last reported point and a call count. Calls tells a request that never arrived from
// one at 0,0, since X and Y start at zero.
class RecordingView : public CViewDD {
public:
    void OnContextMenuAt(std::int32_t x, std::int32_t y) override
    {
        X = x;
        Y = y;
        ++Calls;
    }
    std::int32_t X = 0, Y = 0, Calls = 0;
};

class ViewSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stagora::test::VisualiserApp();
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The masks and pixel
        // values expected below rest on this setting, so it is made before each test.
        ASSERT_EQ(SetPixelFormat(32, 0xFF0000, 0xFF00, 0xFF), 1);
    }
};

TEST_F(ViewSurfaceTest, The32BitDisplayHasItsMasksAndNoPalette)
{
    CViewDD view;
    view.resize(40, 30);
    ASSERT_TRUE(view.CreateSurfaces());
    EXPECT_EQ(view.SurfacesReady, 1);
    SurfaceDescription d;
    ASSERT_TRUE(view.GetSurfaceDescription(d));
    EXPECT_EQ(d.size, 108u);
    EXPECT_EQ(d.bitCount, 32u);
    EXPECT_EQ(d.redMask, 0xFF0000u);
    EXPECT_EQ(d.greenMask, 0xFF00u);
    EXPECT_EQ(d.blueMask, 0xFFu);
    EXPECT_EQ(view.Palette, nullptr);
    // Having no palette is no error here: the call still answers true. The failed view below must
    // give the same answer.
    EXPECT_TRUE(view.RealizeViewPalette());
    view.ReleaseSurfaces();
    EXPECT_EQ(view.SurfacesReady, 0);
    EXPECT_EQ(view.PrimarySurface2, nullptr);
}

TEST_F(ViewSurfaceTest, AFailedPrimarySurfaceLeavesEveryMemberEmpty)
{
    FailingView view;
    view.resize(40, 30);
    EXPECT_FALSE(view.CreateSurfaces());
    EXPECT_EQ(view.SurfacesReady, 0);
    EXPECT_EQ(view.PrimarySurface, nullptr);
    EXPECT_EQ(view.PrimarySurface2, nullptr);
    EXPECT_EQ(view.WindowClipper, nullptr);
    EXPECT_EQ(view.Palette, nullptr);
    SurfaceDescription d;
    EXPECT_FALSE(view.GetSurfaceDescription(d));
    // The description is asked for after the failure, and its bit count must still read zero.
    EXPECT_EQ(d.bitCount, 0u);
    EXPECT_TRUE(view.RealizeViewPalette());
}

TEST_F(ViewSurfaceTest, APresentCopiesItsAreaClippedToTheWindow)
{
    CViewDD view;
    view.resize(20, 10);
    ASSERT_TRUE(view.CreateSurfaces());
    // The back surface, 30 x 15, is larger than the 20 x 10 window, so the copy below is cut by
    // the window and not by a lack of source pixels.
    auto back = CDDSurface::CreateSurface(30, 15, 0);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->Lock(0));
    for (int y = 0; y < back->Height; ++y)
        for (int x = 0; x < back->Width; ++x)
            WritePixel(back->Bits + y * back->Pitch + x * 4, ColourToPixel(0x00336699));
    back->Unlock();

    // Reaches past the window's right and bottom edges.
    view.Present(*back, {15, 6, 28, 14});
    // The area runs from 15,6 to 28,14 with right and bottom exclusive; in a 20 x 10 window,
    // columns 15 to 19 and rows 6 to 9 are left. The checks take both corners of that part and one
    // pixel just left of it and just above it.
    EXPECT_EQ(view.Presents, 1);
    const QImage& screen = view.PrimarySurface2->Picture();
    // The colour 0x00336699 has red in its low byte: red 0x99, green 0x66, blue 0x33. As a pixel
    // it is 0x996633; the mask drops the top byte, which is no part of the colour.
    EXPECT_EQ(screen.pixel(15, 6) & 0xFFFFFF, 0x996633u);
    EXPECT_EQ(screen.pixel(19, 9) & 0xFFFFFF, 0x996633u);
    EXPECT_EQ(screen.pixel(14, 6) & 0xFFFFFF, 0u);
    EXPECT_EQ(screen.pixel(15, 5) & 0xFFFFFF, 0u);

    // An empty area counts as a present and copies nothing.
    view.Present(*back, {3, 3, 3, 8});
    EXPECT_EQ(view.Presents, 2);
    EXPECT_EQ(screen.pixel(3, 3) & 0xFFFFFF, 0u);
}

TEST_F(ViewSurfaceTest, AContextMenuLeftOfAndAboveTheFirstScreenKeepsItsSign)
{
    // Screens left of or above the first one have negative coordinates. If a point went through
    // unsigned 16-bit halves, -1 would come out as 65535; -32768 is the lowest value a signed half
    // can hold.
    struct Case {
        QPoint global;
    } cases[] = {{{-300, -40}}, {{-1, 5}}, {{70, -32768}}, {{1920, 1080}}};
    for (const Case& c : cases) {
        RecordingView view;
        // The local point stays 2,2 in each case, so only the global point can give the expected
        // values. sendEvent delivers before it returns, and the results can be read at once.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), c.global);
        QCoreApplication::sendEvent(&view, &event);
        EXPECT_EQ(view.Calls, 1);
        EXPECT_EQ(view.X, c.global.x());
        EXPECT_EQ(view.Y, c.global.y());
    }
}

} // namespace
} // namespace stagora::vis::test
