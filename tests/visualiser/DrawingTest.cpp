// Software drawing: reports, pixel images and surfaces, the drawing context
// and the depth buffer with its rasteriser, in memory.

#include "visualiser/ColourLibrary.h"
#include "visualiser/DrawReports.h"
#include "visualiser/DrawingContext.h"
#include "visualiser/Matrix.h"
#include "visualiser/ReportBox.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace stagora::vis;

namespace {

// Colours keep red in the low byte, while the pixel format chosen in SetUp puts it in the third,
// so a colour must pass through ColourToPixel before it is compared with a raw pixel.
constexpr std::uint32_t kRed = 0x000000FF, kWhite = 0x00FFFFFF;

// Stands in for the beep, the message box and the process exit, so a test can outlive an error
// report. The -1 in ends means EndProcess was not called, which keeps it apart from a real exit
// code of 0 or 1.
struct FakePort : ErrorReportPort {
    int beeps = 0, ends = -1;
    std::string text, caption;
    void Beep() override { ++beeps; }
    void ShowError(const std::string& t, const std::string& c) override { text = t, caption = c; }
    void EndProcess(int code) override { ends = code; }
};

class Drawing : public ::testing::Test {
protected:
    // The pixel format is global and one test switches it to 16 bits, so it is set anew before
    // each test. The assertion stops a test from running on a format that was refused.
    void SetUp() override { ASSERT_EQ(SetPixelFormat(32, 0xFF0000, 0x00FF00, 0x0000FF), 1); }
    // Both hooks are global and refer to locals of the test body, so they are cleared before the
    // next test can report through them.
    void TearDown() override
    {
        SetErrorReportPort(nullptr);
        SetReportBoxHandler(nullptr);
    }
};

TEST_F(Drawing, OnlyLevelThreeIsAnErrorThatEndsTheProgram)
{
    // The level is judged by its low byte: 0x102 is 258, whose low byte is 2, so it stays silent
    // just like a plain 2.
    for (int level : {0, 1, 2, 4, 8, 255, 0x102}) {
        FakePort port;
        SetErrorReportPort(&port);
        ReportMessage("here", 1, "Blt failed.", kDrawSurfaceLost, level);
        EXPECT_EQ(port.beeps, 0) << level;
        EXPECT_EQ(port.ends, -1) << level;
    }
    FakePort port;
    SetErrorReportPort(&port);
    // 259 is 0x103, so its low byte is 3 and it counts as an error. With error code 0 the text is
    // the message alone, with no explanation or line break after it.
    ReportMessage("here", 1, "Creation of DirectDraw HEL failed.", 0, 259);
    EXPECT_EQ(port.beeps, 1);
    EXPECT_EQ(port.caption, "ERROR");
    EXPECT_EQ(port.text, "ERROR : Creation of DirectDraw HEL failed.");
    EXPECT_EQ(port.ends, 1);
    // A non-zero code adds a line break, the text for that code and a closing line break. The
    // plain level 3 takes the same path as 259.
    ReportMessage("here", 1, "Restore failed.", kDrawSurfaceLost, 3);
    EXPECT_EQ(port.text, "ERROR : Restore failed.\nAccess to this surface is being refused because the surface memory "
                         "is gone. The DirectDrawSurface object representing this surface should have Restore "
                         "called on it.\n");
}

TEST_F(Drawing, AnErrorReportExitsWithCodeOne)
{
    // No port is set here, so the report really ends the process. EXPECT_EXIT runs the statement
    // in a child process and matches the text against what that child wrote to stderr.
    EXPECT_EXIT(ReportMessage("here", 1, "Creation of DirectDraw2 interface failed.", 0, 259),
                ::testing::ExitedWithCode(1), "ERROR : Creation of DirectDraw2 interface failed.");
}

TEST_F(Drawing, ErrorTextsAndCreatingOnce)
{
    EXPECT_STREQ(GetErrorText(0), "No error.");
    EXPECT_STREQ(GetErrorText(kDrawOutOfMemory), GetErrorText(kDrawOutOfVideoMemory));
    EXPECT_STREQ(GetErrorText(kDrawInvalidParams),
                 "One or more of the parameters passed to the function are incorrect.");
    EXPECT_STREQ(GetErrorText(12345), "Unrecognized error value.");
    // The drawing object is shared state that an earlier test may have left behind, so it is
    // released first. Create then gives 1 when it makes the object, 0 when one exists already, and
    // 1 again after a Release.
    Release();
    EXPECT_EQ(Create(), 1);
    EXPECT_EQ(Create(), 0);
    EXPECT_EQ(SetCooperativeLevel(nullptr, 8), 1);
    Release();
    EXPECT_EQ(Create(), 1);
    Release();
}

// Rows lie Pitch bytes apart, so the offset is counted in bytes: with 4 bytes per pixel, (1, 1) is
// at 4 + Pitch. Nothing checks the range, and the callers lock a surface before they read its
// Bits.
std::uint32_t PixelAt(const CPixelImage& image, int x, int y)
{
    return ReadPixel(image.Bits + x * image.BytesPerPixel + y * image.Pitch);
}

void Put(CPixelImage& image, int x, int y, std::uint32_t pixel)
{
    WritePixel(image.Bits + x * image.BytesPerPixel + y * image.Pitch, pixel);
}

TEST_F(Drawing, ResizeCreatesClearsAndReleases)
{
    CDDDC dc;
    EXPECT_EQ(dc.Resize(4, 3), 1);
    ASSERT_TRUE(dc.BackSurface && dc.BackgroundSurface);
    dc.BackSurface->Lock(0);
    Put(*dc.BackSurface, 1, 1, ColourToPixel(kRed));
    dc.BackSurface->Unlock();
    // With 3 rows per column, index 5 is column 1, row 2. The value only has to differ from
    // 0xFFFF, so that the next Resize can be seen to reset it.
    dc.ZBuffer.Depth[5] = 7;
    // Asking for the size already in use must still wipe both surfaces and the depths. Were it
    // skipped as no change, the red pixel and the 7 would survive into the next picture.
    EXPECT_EQ(dc.Resize(4, 3), 1);
    for (CDDSurface* s : {dc.BackSurface.get(), dc.BackgroundSurface.get()}) {
        s->Lock(0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(PixelAt(*s, x, y), 0u);
        s->Unlock();
    }
    for (int i = 0; i < dc.ZBuffer.Count; ++i)
        EXPECT_EQ(dc.ZBuffer.Depth[i], 0xFFFF);

    // One zero side is enough to refuse the size. The old surfaces and depths are let go as well,
    // so after a 0 the context holds nothing to draw on.
    EXPECT_EQ(dc.Resize(0, 300), 0);
    EXPECT_FALSE(dc.BackSurface);
    EXPECT_FALSE(dc.BackgroundSurface);
    EXPECT_EQ(dc.Width, 0);
    EXPECT_EQ(dc.ZBuffer.Depth, nullptr);

    // The flag is read when the surfaces are cleared, so it has to be set before Resize; the
    // pixels then start white instead of black.
    dc.BeamBack = 1;
    EXPECT_EQ(dc.Resize(2, 2), 1);
    dc.BackSurface->Lock(0);
    EXPECT_EQ(PixelToColour(PixelAt(*dc.BackSurface, 1, 1)), kWhite);
    dc.BackSurface->Unlock();
}

TEST_F(Drawing, SizesThatOverflowAreRefusedWithTheMemoryBox)
{
    std::vector<ReportText> boxes;
    SetReportBoxHandler([&](const ReportText& r) { boxes.push_back(r); });
    // 70000 x 70000 x 4 bytes is far beyond 32 bits, so the size has to be worked out in a wider
    // type or it would wrap to a small one that succeeds. The image object still comes back, and
    // Valid tells that it has no memory.
    auto image = CPixelImage::CreateMemoryImage(70000, 70000, 0); // 19.6e9 bytes
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Valid, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Out of Memory");
    EXPECT_EQ(boxes[0].details, "There was not enough memory to allocate 19600000000 byte !");
    EXPECT_NE(boxes[0].title.find("ERROR : Memory"), std::string::npos);
    CDDDC dc;
    // The context turns the failed image into a 0 and keeps no surface, so callers need not look
    // at Valid themselves.
    EXPECT_EQ(dc.Resize(70000, 70000), 0);
    EXPECT_FALSE(dc.BackSurface);
}

TEST_F(Drawing, CopyRectClipsToBothImages)
{
    auto source = CPixelImage::CreateMemoryImage(6, 5, 0);
    auto target = CPixelImage::CreateMemoryImage(3, 2, 0);
    // Each pixel holds its own coordinates, row in the tens and column in the units, so a wrong
    // offset shows up in the value.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            Put(*source, x, y, 10 * y + x);
    // The 6 x 5 request starts at (2, 1) in the source, which leaves 4 x 4 there, and the target
    // cuts that to 3 x 2. Target (0, 0) therefore gets 12 and target (2, 1) gets 24.
    EXPECT_EQ(target->CopyRect(0, 0, 6, 5, source.get(), 2, 1), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelAt(*target, x, y), std::uint32_t(10 * (y + 1) + x + 2)) << x << "," << y;

    EXPECT_EQ(target->CopyRect(3, 0, 2, 2, source.get(), 0, 0), 0); // outside the target
    EXPECT_EQ(target->CopyRect(0, 0, 2, 2, source.get(), 6, 0), 0); // outside the source
    EXPECT_EQ(target->CopyRect(0, 0, 2, 2, nullptr, 0, 0), 0);

    // Only images created from here on are 2 bytes wide; target keeps its 4. A copy between the
    // two moves raw bytes, so it is refused rather than converted.
    ASSERT_EQ(SetPixelFormat(16, 0xF800, 0x07E0, 0x001F), 1);
    auto narrow = CPixelImage::CreateMemoryImage(3, 2, 0);
    EXPECT_EQ(narrow->BytesPerPixel, 2);
    EXPECT_EQ(narrow->CopyRect(0, 0, 3, 2, target.get(), 0, 0), 0);
}

TEST_F(Drawing, CopyRectFromRetriesWhileBusyAndRestoresALostSurfaceOnce)
{
    auto source = CDDSurface::CreateSurface(4, 4, 1); // white
    // Each row gives the faults to inject and then the calls they should cause. The attempts
    // include the failing ones: three busy answers and one success make 4, and a lost surface
    // costs one failed copy plus the one after its restore.
    const struct {
        int busy;
        bool lost;
        std::int32_t restore;
        int width;
        int attempts, restores;
        bool copied;
    } cases[] = {
        {0, false, 0, 0, 0, 0, false},   // width 0: nothing at all
        {3, false, 0, 2, 4, 0, true},    // busy three times, then copied
        {60, false, 0, 2, 50, 0, false}, // gives up after 50 tries
        {0, true, 0, 2, 2, 1, true},     // lost: one restore, one more copy
        {0, true, kDrawGeneric, 2, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.busy * 10 + c.lost);
        auto target = CDDSurface::CreateSurface(4, 4, 0); // black
        // The surface gets a pointer and counts its attempts and restores in this struct, so each
        // case needs fresh faults that stay alive through the copy.
        SurfaceFaults faults;
        faults.busyCopies = c.busy;
        faults.lost = c.lost;
        faults.restoreResult = c.restore;
        target->SetFaults(&faults);
        // The 2 x 2 block placed at (1, 1) ends at (2, 2). That pixel shows whether the copy took
        // place, and (3, 3) shows that nothing spilled past the block.
        target->CopyRectFrom(1, 1, c.width, 2, source.get(), 0, 0);
        EXPECT_EQ(faults.copyAttempts, c.attempts);
        EXPECT_EQ(faults.restores, c.restores);
        target->Lock(0);
        EXPECT_EQ(PixelToColour(PixelAt(*target, 2, 2)), c.copied ? kWhite : 0u);
        EXPECT_EQ(PixelToColour(PixelAt(*target, 3, 3)), 0u);
        target->Unlock();
    }
}

TEST_F(Drawing, SnapshotWhitensWhatWasNeverDrawnAndScalesEndToEnd)
{
    CDDDC dc;
    ASSERT_EQ(dc.Resize(3, 2), 1);
    CDDSurface& back = *dc.BackSurface;
    back.Lock(0);
    // The red value rises by 100 per column and is the same in both rows, so a sampled value tells
    // which column it came from.
    const std::uint32_t reds[] = {0, 100, 200};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            Put(back, x, y, ColourToPixel(reds[x]));
    back.Unlock();
    // Depths run down the columns, so with a height of 2 this index is column 1, row 0. The other
    // five cells keep 0xFFFF, the mark of a pixel never drawn.
    dc.ZBuffer.Depth[1 * 2 + 0] = 10; // (1, 0) was drawn

    // Zero for both sides means the context's own size, 3 x 2. The last argument of 2 turns
    // undrawn pixels white; 1 and 0, used further down, leave them as they are on the surface.
    auto same = dc.Picture(0, 0, 1, 2);
    ASSERT_TRUE(same && same->filled);
    EXPECT_EQ(same->colours[1], 100u);
    EXPECT_EQ(same->colours[0], kWhite);
    // The colours are stored row by row, unlike the depths, so 3 + 1 is column 1, row 1.
    EXPECT_EQ(same->colours[3 + 1], kWhite);
    EXPECT_EQ(dc.Picture(0, 0, 1, 1)->colours[0], 0u);
    EXPECT_EQ(dc.Picture(0, 0, 1, 0)->colours[2], 200u);

    // Columns 0..5 of the wider picture sample source columns 0, 0.4 ... 2.
    auto wide = dc.Picture(6, 2, 1, 0);
    ASSERT_TRUE(wide && wide->filled);
    // The step is (3 - 1) / (6 - 1) = 0.4 source columns, and 0.4 x 100 gives 40 per pixel. A
    // difference of 1 is allowed for rounding between columns.
    const int expected[] = {0, 40, 80, 120, 160, 200};
    for (int x = 0; x < 6; ++x)
        EXPECT_NEAR(int(wide->colours[x] & 0xFF), expected[x], 1) << x;
    // The last pixel falls exactly on source column 2, so it must be exact and must not blend in a
    // column beyond the edge.
    EXPECT_EQ(wide->colours[5], 200u);

    // One pixel wide or high samples the first column or row.
    auto thin = dc.Picture(1, 1, 1, 0);
    ASSERT_TRUE(thin && thin->filled);
    EXPECT_EQ(thin->colours[0], 0u);
    // With two pixels the step is the whole width, so pixel 1 lands on source column 2.
    EXPECT_EQ(dc.Picture(2, 1, 1, 0)->colours[1], 200u);
}

// --- Depth buffer and rasteriser

struct Frame {
    // This must stay declared before surface: members are initialised in order of declaration, and
    // surface is bound to what dc has just created.
    CDDDC dc;
    CPixelImage& surface;
    // The comma operator makes Resize run before BackSurface is dereferenced. The reference points
    // at the object dc holds, so a later Resize that replaces it would leave surface dangling.
    explicit Frame(int w, int h) : surface((dc.Resize(w, h), *dc.BackSurface))
    {
        // The lock is kept after the constructor so that the drawing routines and Lit can reach
        // the pixels through Bits.
        surface.Lock(0);
        dc.ZBuffer.NearDistance = 1;
        dc.ZBuffer.FarDistance = 100;
    }
    // Returns (column, row) pairs as a set, so the order of drawing does not matter. Only exact
    // matches count, which means a shaded pixel would not be found under the plain ink.
    std::set<std::pair<int, int>> Lit(std::uint32_t pixel) const
    {
        std::set<std::pair<int, int>> lit;
        for (int y = 0; y < surface.Height; ++y)
            for (int x = 0; x < surface.Width; ++x)
                if (PixelAt(surface, x, y) == pixel)
                    lit.insert({x, y});
        return lit;
    }
};

TEST_F(Drawing, DepthBufferIsColumnMajorAndShadesByDepth)
{
    CZBuffer z;
    ASSERT_EQ(z.Allocate(4, 3), 1);
    EXPECT_EQ(z.Count, 12);
    // With 3 rows per column, 7 = 2 x 3 + 1, which is column 2, row 1.
    z.Depth[7] = 1234;
    EXPECT_EQ(z.DepthAt(2, 1), 1234);
    EXPECT_EQ(z.DepthAt(0, 0), 0xFFFF);
    EXPECT_EQ(z.Allocate(0, 3), 0);
    EXPECT_EQ(z.Free(), 0);

    z.NearDistance = 1;
    z.FarDistance = 100;
    EXPECT_EQ(z.Shade(0x0000FF, 32768), 202u);
    EXPECT_EQ(z.Shade(0x7F0000FF, 32768), 0x7F0000CAu); // the fourth byte passes
    // With equal intensities of 1 at both ends depth has no influence, so the colour comes back
    // unchanged. Other tests use this to compare fills exactly.
    z.FrontIntensity = z.BackIntensity = 1;
    EXPECT_EQ(z.Shade(0x00A0B0FF, 32768), 0x00A0B0FFu);
}

TEST_F(Drawing, LinesFollowTheIntegerStepping)
{
    const ColourPixel ink{kRed, ColourToPixel(kRed)};
    using Set = std::set<std::pair<int, int>>;
    {
        Frame f(8, 6);
        f.dc.ZBuffer.DrawLine(0, 0, 100, 5, 2, 100, &ink, &f.surface);
        // The steps are not those of rounding to the nearest row: at column 1 the true height is
        // 0.4, yet the pixel is in row 1. The exact set pins the starting error of the stepping.
        EXPECT_EQ(f.Lit(ink.Pixel), (Set{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
    }
    {
        Frame f(8, 6);
        f.dc.ZBuffer.DrawLine(0, 3, 100, 1, 0, 100, &ink, &f.surface);
        // The line stays in column 0 for three rows and moves over only at row 0. DrawDepthLine
        // below, given the same ends, already moves at row 1.
        EXPECT_EQ(f.Lit(ink.Pixel), (Set{{1, 0}, {0, 1}, {0, 2}, {0, 3}}));
    }
    {
        Frame f(8, 6); // the depth line's own error start going up
        f.dc.ZBuffer.DrawDepthLine(0, 3, 100, 1, 0, 100, &ink, &f.surface);
        EXPECT_EQ(f.Lit(ink.Pixel), (Set{{0, 3}, {0, 2}, {1, 1}, {1, 0}}));
        EXPECT_EQ(f.dc.ZBuffer.DepthAt(1, 1), 100);
    }
    {
        Frame f(4, 4); // depths truncate: 0 to 1 over three steps never reaches 1
        CZBuffer& z = f.dc.ZBuffer;
        z.FillColumn(0, 0, 0, 3, 1, &ink, &f.surface);
        z.FillColumn(1, 0, 1, 3, 0, &ink, &f.surface);
        // Two steps from 0 to 5 give 0, 2.5 and 5, which are stored as 0, 2 and 5.
        z.FillColumn(2, 0, 0, 2, 5, &ink, &f.surface);
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(z.DepthAt(0, y), 0);
        EXPECT_EQ(z.DepthAt(1, 0), 1);
        EXPECT_EQ(z.DepthAt(1, 1), 0);
        EXPECT_EQ(z.DepthAt(2, 1), 2);
        EXPECT_EQ(z.DepthAt(2, 2), 5);
    }
}

TEST_F(Drawing, EqualDepthPassesOnlyTheOverlayLine)
{
    const ColourPixel ink{kWhite, ColourToPixel(kWhite)};
    const struct {
        const char* routine;
        bool drawn;
    } cases[] = {{"DrawLine", true}, {"DrawDepthLine", true}, {"DrawEdge", false}, {"FillColumn", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.routine);
        Frame f(4, 4);
        CZBuffer& z = f.dc.ZBuffer;
        // With 4 rows per column this fills column 2 with the very depth about to be drawn. The
        // two line routines accept an equal depth, while edges and fills need a smaller one.
        for (int y = 0; y < 4; ++y)
            z.Depth[2 * 4 + y] = 500;
        const std::string r = c.routine;
        if (r == "DrawLine")
            z.DrawLine(2, 0, 500, 2, 3, 500, &ink, &f.surface);
        else if (r == "DrawDepthLine")
            z.DrawDepthLine(2, 0, 500, 2, 3, 500, &ink, &f.surface);
        else if (r == "DrawEdge")
            z.DrawEdge(2, 0, 500, 2, 3, 500, &ink, &f.surface);
        else
            z.FillColumn(2, 0, 500, 3, 500, &ink, &f.surface);
        EXPECT_EQ(f.Lit(ink.Pixel).size(), c.drawn ? 4u : 0u);
    }
}

TEST_F(Drawing, HiddenEdgePixelsStillWidenTheirColumn)
{
    const ColourPixel ink{kRed, ColourToPixel(kRed)};
    Frame f(4, 6);
    CZBuffer& z = f.dc.ZBuffer;
    // Depth 0 is the smallest there is, so the edge drawn at depth 100 cannot win this pixel.
    z.Depth[1 * 6 + 0] = 0; // something nearer at (1, 0)
    // The column spans only grow as edges are added, so they have to be emptied before the edges
    // of a new shape.
    z.ResetColumns();
    z.DrawEdge(0, 0, 100, 3, 0, 100, &ink, &f.surface);
    z.DrawEdge(0, 4, 100, 3, 4, 100, &ink, &f.surface);
    // The span must run from 0 to 4 although the pixel at row 0 is hidden. If hidden pixels were
    // left out, column 1 would hold row 4 alone and the visible part between the edges would not
    // be filled.
    EXPECT_EQ(z.Columns[1].Empty, 0);
    EXPECT_EQ(z.Columns[1].Top, 0);
    EXPECT_EQ(z.Columns[1].Bottom, 4);
    EXPECT_EQ(z.DepthAt(1, 0), 0); // still hidden
    // A vertical edge records both ends but draws its rows but the last.
    z.ResetColumns();
    z.DrawEdge(3, 1, 200, 3, 3, 200, &ink, &f.surface);
    EXPECT_EQ(z.Columns[3].Top, 1);
    EXPECT_EQ(z.Columns[3].Bottom, 3);
    EXPECT_EQ(z.DepthAt(3, 2), 200);
    EXPECT_EQ(z.DepthAt(3, 3), 0xFFFF);
}

// Positions run from -1 to 1 across the image and depth from 0 to 1. The flag belongs to the edge
// that starts at this vertex.
void AddVertex(CPointList& list, double x, double y, double depth, int flag)
{
    list.Add(CPoint4{x, y, depth, 1}, flag);
}

TEST_F(Drawing, PolygonOnOnePointDrawsOnePixelAtTheSmallestDepth)
{
    const ColourPixel ink{kRed, ColourToPixel(kRed)};
    Frame f(5, 5);
    CPointList polygon;
    AddVertex(polygon, 0, 0, 0.9, 0);
    AddVertex(polygon, 0, 0, 0.5, 0);
    AddVertex(polygon, 0, 0, 0.7, 0);
    f.dc.ZBuffer.FillPolygon(polygon, 3, &ink, &f.surface);
    // (0.5 x 0 + 0.5) x 4.9 = 2.45 -> column and row 2; depth 0.5 x 65534.9 -> 32767.
    EXPECT_EQ(f.dc.ZBuffer.DepthAt(2, 2), 32767);
    int drawn = 0;
    // Counting the cells that differ from 0xFFFF proves that the collapsed polygon touched no
    // neighbour of its one pixel.
    for (int i = 0; i < 25; ++i)
        drawn += f.dc.ZBuffer.Depth[i] != 0xFFFF;
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(PixelToColour(PixelAt(f.surface, 2, 2)), 202u); // shaded, as at depth 32768
}

TEST_F(Drawing, EdgeModeTwoOutlinesInBlackButFlaggedEdges)
{
    const std::uint32_t green = 0x0000FF00;
    const ColourPixel ink{green, ColourToPixel(green)};
    Frame f(11, 11);
    CZBuffer& z = f.dc.ZBuffer;
    // Switches depth shading off, so the filled pixels are exactly green.
    z.FrontIntensity = z.BackIntensity = 1;
    z.EdgeMode = 2;
    f.dc.BackSurface->Clear(); // black; make the background recognisable
    // Outlines are black like a cleared surface, so grey is painted underneath to tell an outlined
    // pixel from an untouched one. Put leaves the depths alone, so the polygon still passes
    // everywhere.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            Put(f.surface, x, y, ColourToPixel(0x00808080));
    CPointList square;
    // Corners at columns and rows 1 and 9; the edge from vertex 1 (right side) is flagged.
    AddVertex(square, -0.8, 0.8, 0.5, 0);
    // 0.8 becomes (0.5 x 0.8 + 0.5) x 10.9 = 9.81, hence 9, and -0.8 becomes 1.09, hence 1.
    AddVertex(square, 0.8, 0.8, 0.5, 1);
    AddVertex(square, 0.8, -0.8, 0.5, 0);
    AddVertex(square, -0.8, -0.8, 0.5, 0);
    z.FillPolygon(square, 4, &ink, &f.surface);
    auto at = [&](int x, int y) { return PixelToColour(PixelAt(f.surface, x, y)); };
    EXPECT_EQ(at(5, 5), green);  // inside
    EXPECT_EQ(at(5, 1), 0u);     // top edge outlined
    EXPECT_EQ(at(1, 5), 0u);     // left edge
    EXPECT_EQ(at(5, 9), 0u);     // bottom edge
    EXPECT_EQ(at(9, 5), green);  // right edge flagged: filled, not outlined
    EXPECT_EQ(at(0, 0), 0x00808080u);
    EXPECT_EQ(at(10, 5), 0x00808080u);
}

TEST_F(Drawing, RoutinesStayInsideTheBufferAndSkipInvalidImages)
{
    const ColourPixel ink{kRed, ColourToPixel(kRed)};
    Frame f(4, 3);
    CZBuffer& z = f.dc.ZBuffer;
    // Both ends lie outside the 4 x 3 buffer and are pulled to (0, 0) and (3, 2). The calls after
    // it do the same with columns, rows and depths beyond 16 bits.
    z.DrawLine(-50, -50, 10, 400, 300, 10, &ink, &f.surface);
    z.DrawDepthLine(-5, 2, -9, 90, 2, 70000, &ink, &f.surface);
    z.FillColumn(-3, -10, 0, 99, 0, &ink, &f.surface);
    z.DrawEdge(7, 7, 0, 7, -7, 0, &ink, &f.surface);
    EXPECT_NE(PixelAt(f.surface, 0, 0), 0u); // clamped ends are drawn
    EXPECT_EQ(PixelAt(f.surface, 3, 2), ink.Pixel);
    EXPECT_EQ(z.DepthAt(3, 0), 0); // the vertical edge clamped to rows 0 to 2
    EXPECT_EQ(z.DepthAt(3, 1), 0);

    Frame g(4, 3);
    // Valid is lowered for the one call only. The memory stays in place, so Lit can still read the
    // pixels and show that none was drawn.
    g.surface.Valid = 0;
    g.dc.ZBuffer.DrawLine(0, 0, 10, 3, 2, 10, &ink, &g.surface);
    g.surface.Valid = 1;
    EXPECT_TRUE(g.Lit(ink.Pixel).empty());
    auto small = CPixelImage::CreateMemoryImage(2, 2, 0); // smaller than the buffer
    g.dc.ZBuffer.DrawLine(0, 0, 10, 3, 2, 10, &ink, small.get());
    // The buffer has a pixel (3, 2) but the 2 x 2 image does not. The line is refused as a whole,
    // so not even the depth is written.
    EXPECT_EQ(g.dc.ZBuffer.DepthAt(3, 2), 0xFFFF);
}

} // namespace
