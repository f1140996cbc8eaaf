// Image objects by depth, the palette search and luminance recolouring.

#include "BmpBuilder.h"
#include "DibFixture.h"
#include "visualiser/formats/DibRecolor.h"
#include "visualiser/formats/PaletteSearch.h"

#include <QApplication>

using namespace stagora::vis;

namespace {

// Adds ways to get from test data to image objects: bitmap loads a built file, picture lays out
// colours as a 24-bit bitmap and wraps it with NewImageFor, which takes over the bitmap.
class DibImageTest : public test::DibFixture {
protected:
    std::unique_ptr<CDib> bitmap(const test::Bmp& b)
    {
        auto dib = std::make_unique<CDib>();
        // An ASSERT cannot stand in a function that returns a value, so a failed load is reported
        // here and the test goes on with the bitmap as it is.
        EXPECT_EQ(load(*dib, b.file()), 1);
        return dib;
    }
    // A picture of the given colours, one pixel each, as a 24-bit image.
    std::unique_ptr<CDibImage> picture(const std::vector<ColorTriple>& pixels, int width)
    {
        test::Bmp b;
        b.bitCount = 24;
        b.width = width;
        // The number of pixels must be a multiple of the width; a remainder would have no row to
        // go to.
        b.height = int(pixels.size()) / width;
        const uint32_t rowBytes = RowBytes(width, 24);
        b.rows.assign(size_t(rowBytes) * size_t(b.height), '\0');
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Pixels are given from the top but stored from the bottom. With six pixels of width
            // 3, pixel 4 is x 1, y 1 and goes to stored row 0 at byte 3; the bytes are in blue,
            // green, red order.
            const int x = int(i) % width, y = int(i) / width;
            char* p = b.rows.data() + size_t(b.height - 1 - y) * rowBytes + size_t(x) * 3;
            p[0] = char(pixels[i].blue);
            p[1] = char(pixels[i].green);
            p[2] = char(pixels[i].red);
        }
        return NewImageFor(bitmap(b));
    }
    static std::vector<ColorTriple> Colours(const CColorTable& table)
    {
        return std::vector<ColorTriple>(table.colors, table.colors + table.count);
    }
};

struct RecordingStatus : StatusDisplay {
    void SetTitle(const std::string& t) override { titles.push_back(t); }
    void SetLabel(int, const std::string&) override {}
    void SetValue(int line, const std::string& t) override
    {
        if (line == 1)
            colours = t;
    }
    void ShowStatus() override { shown = true; }
    void Reset() override { reset = true; }
    std::vector<std::string> titles;
    std::string colours;
    bool shown = false, reset = false;
};

// The members of a triple run blue, green, red, so the third one is the darkest blue and not a
// red.
const ColorTriple kBlack{0, 0, 0}, kWhite{255, 255, 255}, kBlue1{1, 0, 0};

} // namespace

TEST_F(DibImageTest, PixelsByDepthCountRowsFromTheTop)
{
    test::Bmp one;
    one.bitCount = 1;
    one.width = 8;
    one.height = 2;
    one.clrUsed = 2;
    one.palette = {0x000000, 0x00FF00};
    // Each row of eight pixels is one byte padded to four. The first four bytes are the bottom
    // row, and 0x80 sets the leftmost pixel of the row above it.
    one.rows = std::string("\x00\x00\x00\x00\x80\x00\x00\x00", 8);   // top row: first pixel index 1
    auto image = NewImageFor(bitmap(one));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->BitsPerPixel(), 1);
    // BeginColors comes before the reads that pass true and get palette colours. The 4-bit image
    // further down deals in indices alone and does without it.
    ASSERT_EQ(image->BeginColors(), 1);
    ASSERT_EQ(image->LockBits(), 1);
    ColorTriple t;
    EXPECT_EQ(image->ReadPixel(0, 0, t, false), 1);
    EXPECT_EQ(t, (ColorTriple{1, 0, 0}));   // the index in blue
    image->ReadPixel(0, 0, t, true);
    EXPECT_EQ(t, (ColorTriple{0, 255, 0}));
    image->ReadPixel(0, 1, t, true);
    EXPECT_EQ(t, kBlack);
    // Outside the image: the base answer, nothing written.
    EXPECT_EQ(image->ReadPixel(8, 0, t, true), 0);
    // t held black before the refused read and now holds red 255, so a caller must go by the
    // answer 0 and not by the colour.
    EXPECT_EQ(t, (ColorTriple{0, 0, 255}));
    EXPECT_EQ(image->WritePixel(0, -1, kWhite), 0);
    image->UnlockBits();

    test::Bmp four;
    four.bitCount = 4;
    four.width = 8;
    four.height = 1;
    four.palette.resize(16);
    four.rows = std::string("\x12\x34\x56\x78", 4);
    auto nibbles = NewImageFor(bitmap(four));
    ASSERT_EQ(nibbles->LockBits(), 1);
    // Two pixels share a byte, the even one in the high half. Pixel 5 is the low half of byte 2,
    // so 0x56 becomes 0x5F and pixel 4 keeps its 5; the index is passed in blue.
    EXPECT_EQ(nibbles->WritePixel(5, 0, ColorTriple{0x0F, 0, 0}), 1);
    int length = 0;
    const uint8_t* row = nibbles->RowAddress(0, length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row), 4), "\x12\x34\x5F\x78");
    // The length matches the eight pixels of the row, not its four bytes.
    EXPECT_EQ(length, 8);
    nibbles->UnlockBits();

    for (uint16_t bits : {16, 32}) {
        test::Bmp b;
        b.bitCount = bits;
        b.width = 1;
        b.height = 1;
        // Four bytes fill the single row at both depths: one 32-bit pixel, or one 16-bit pixel
        // with two bytes of padding.
        b.rows = std::string(4, '\0');
        EXPECT_FALSE(NewImageFor(bitmap(b))) << bits;
    }
}

TEST_F(DibImageTest, ColourScaleAndTwentyFourBitRowsAtTheirPlace)
{
    ColorTriple t;
    SetFromColor(t, 0x01000050);
    // Read as a plain colour, 0x01000050 would be red 80 and nothing else. The 1 in its high byte
    // makes it a place on the colour scale; with a zero there, the next value is split into its
    // three bytes.
    EXPECT_EQ(t, (ColorTriple{191, 255, 0}));
    SetFromColor(t, 0x00123456);
    EXPECT_EQ(t, (ColorTriple{0x12, 0x34, 0x56}));

    // A core-header 24-bit bitmap: its rows follow the 12-byte header, not 40 bytes on.
    test::Bmp core;
    core.headerSize = 12;
    core.width = 1;
    core.height = 1;
    core.rows = std::string("\x0A\x0B\x0C\x00", 4);
    std::string file = core.file();
    // Bmp writes width and height as 32-bit fields, while a core header has four 16-bit ones at
    // offsets 4, 6, 8 and 10. The width's low half already lies right; the others are patched,
    // counted after the 14-byte file header.
    file[14 + 6] = 1;    // height
    file[14 + 8] = 1;    // planes
    file[14 + 9] = 0;
    file[14 + 10] = 24;  // bit count
    file[14 + 11] = 0;
    auto dib = std::make_unique<CDib>();
    ASSERT_EQ(load(*dib, file), 1);
    auto image = NewImageFor(std::move(dib));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->LockBits(), 1);
    image->ReadPixel(0, 0, t, false);
    EXPECT_EQ(t, (ColorTriple{0x0A, 0x0B, 0x0C}));
    image->UnlockBits();
}

TEST_F(DibImageTest, PaletteSearch)
{
    const ColorTriple grey{128, 128, 128}, green{0, 200, 0};
    auto plain = picture({grey, grey, grey, grey}, 2);
    CColorTable table;
    RecordingStatus status;
    FindPaletteShown(table, *plain, 2, &status);
    // A limit of two leaves room for black and white only, and the grey of the picture is not
    // searched for; the status is not shown either.
    EXPECT_EQ(Colours(table), (std::vector<ColorTriple>{kBlack, kWhite}));
    EXPECT_FALSE(status.shown);

    FindPaletteShown(table, *plain, 16, &status);
    EXPECT_EQ(Colours(table), (std::vector<ColorTriple>{kBlack, kWhite, kBlue1, grey}));
    EXPECT_TRUE(status.shown);
    EXPECT_TRUE(status.reset);
    EXPECT_EQ(status.colours, "4 of 16");

    auto few = picture({grey, green, grey, kBlack, green, grey}, 3);
    FindPalette(table, *few, 200);
    // Black, white and the darkest blue come first, then grey and green. The picture's own black
    // is already there and is not added twice.
    EXPECT_EQ(table.count, 5);
    const std::vector<ColorTriple> first = Colours(table);
    // The same table is passed again: a search must start it afresh and not append to the last
    // result.
    FindPalette(table, *few, 200);
    EXPECT_EQ(Colours(table), first);

    CDibImage24 empty(0, 0);
    FindPaletteShown(table, empty, 16, nullptr);
    // With no pixels to look at, the three fixed colours remain. The null status must be accepted
    // as well.
    EXPECT_EQ(table.count, 3);

    int index = 0;
    // Two equal greys are set by hand at 3 and 4 to show that a tie goes to the lower index.
    table.count = 5;
    table.colors[3] = grey;
    table.colors[4] = grey;
    EXPECT_EQ(NearestColor(&table, grey, index), 0);
    EXPECT_EQ(index, 3);
    CColorTable none;
    // An empty table has no nearest colour: the answer and the index are both -1, so the index
    // must not be used without a check.
    EXPECT_EQ(NearestColor(&none, grey, index), -1);
    EXPECT_EQ(index, -1);
}

TEST_F(DibImageTest, RecolouringByBrightness)
{
    CDibRecolor recolor;
    const ColorTriple c1{10, 20, 30}, c2{101, 201, 51}, c3{200, 200, 200}, c4{1, 2, 3};
    // Packs red into the low byte, the order SetColors takes and GetPaletteColor returns, while
    // the triples list blue first.
    auto colour = [](const ColorTriple& c) { return uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16; };
    recolor.SetColors(colour(ColorTriple{5, 5, 5}), colour(c1), colour(c2), colour(c3), colour(c4));
    EXPECT_EQ(recolor.middle(), 12750);
    EXPECT_EQ(recolor.light(), 25500);
    test::Bmp b;
    // A grey's brightness is 100 times its level: 0x3F is 63 and gives 6300. For other colours
    // green weighs 59 and blue 11, so 95 and 70 below give 5605 + 770 = 6375.
    b.palette = {0x000000, 0x3F3F3F, 0x7F7F7F, 0xFFFFFF};   // brightness 0, 6300, 12700, 25500
    b.clrUsed = 4;
    b.rows = std::string(8, '\0');
    auto dib = bitmap(b);
    ASSERT_EQ(recolor.Recolor(dib.get()), 1);
    EXPECT_EQ(dib->GetPaletteColor(0), colour(c1));
    EXPECT_EQ(dib->GetPaletteColor(3), colour(c3));
    // Brightness 6375 (green 95, blue 70) is a quarter: the average of colours 1 and 2, cut toward zero.
    EXPECT_EQ(recolor.MapColor(ColorTriple{70, 95, 0}), (ColorTriple{55, 110, 40}));
    // Brightness 7500: (5250 x 20 + 7500 x 201) / 12750 = 126 for green.
    EXPECT_EQ(recolor.MapColor(ColorTriple{75, 75, 75}).green, 126);
    EXPECT_EQ(recolor.MapColor(ColorTriple{0, 0, 0}), c1);
    EXPECT_EQ(recolor.MapColor(ColorTriple{255, 255, 255}), c3);

    // The thresholds are given in falling order. Light becomes 0.2 x 25500 = 5100, and dark and
    // middle come down to the same value, which leaves no range to blend over.
    recolor.SetThresholds(0.8f, 0.5f, 0.2f);
    EXPECT_EQ(recolor.dark(), 5100);
    EXPECT_EQ(recolor.middle(), 5100);
    EXPECT_EQ(recolor.light(), 5100);
    EXPECT_EQ(recolor.MapColor(ColorTriple{50, 50, 50}), (ColorTriple{5, 5, 5}));   // 5000: colour 0
    EXPECT_EQ(recolor.MapColor(ColorTriple{52, 52, 52}), c4);                     // 5200: colour 4
    EXPECT_EQ(recolor.MapColor(ColorTriple{51, 51, 51}), c2);                     // 5100: colour 2
}

TEST_F(DibImageTest, RecolourCopyLeavesResourcesAloneAndRefusesOtherDepths)
{
    CDibRecolor recolor;
    // The low byte is red, so colours 1, 2 and 3 are pure red, green and blue. The last two checks
    // of this test read them back.
    recolor.SetColors(0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF);
    CDib resource;
    ASSERT_EQ(resource.LoadFromResource("CHECK", "DATA"), 1);
    const QImage before = resource.ToImage();
    auto result = recolor.RecolorCopy(&resource);
    ASSERT_TRUE(result.bitmap);
    // A set copy tells that the result is a new bitmap in memory; the resource must still draw as
    // it did before.
    ASSERT_TRUE(result.copy);
    EXPECT_EQ(result.bitmap->storage(), CDib::Memory);
    EXPECT_EQ(resource.ToImage(), before);
    EXPECT_NE(result.bitmap->ToImage(), before);

    test::Bmp four;
    four.bitCount = 4;
    four.palette.resize(16);
    four.rows = std::string(8, '\0');
    auto dib = bitmap(four);
    EXPECT_FALSE(recolor.RecolorCopy(dib.get()).bitmap);

    // A 24-bit memory bitmap is recoloured in place, pixel by pixel.
    auto image = picture({ColorTriple{0, 0, 0}, ColorTriple{255, 255, 255}}, 2);
    // The image still owns this bitmap, so the pointer is good only while image lives.
    CDib* pixels = image->dib();
    auto inPlace = recolor.RecolorCopy(pixels);
    // The same pointer comes back with no copy, so the caller has been given nothing new to own.
    EXPECT_EQ(inPlace.bitmap, pixels);
    EXPECT_FALSE(inPlace.copy);
    EXPECT_EQ(pixels->ToImage().pixel(0, 0), qRgb(255, 0, 0));       // black: colour 1
    EXPECT_EQ(pixels->ToImage().pixel(1, 0), qRgb(0, 0, 255));       // white: colour 3
}
