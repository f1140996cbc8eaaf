// The bitmap object: header rules, loading and its refusals, saving, copying,
// colour table and drawing, with pixels checked on QImages.

#include "BmpBuilder.h"
#include "DibFixture.h"
#include "support/TempFolder.h"
#include "visualiser/formats/Dib.h"

#include <QBuffer>
#include <QFile>
#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

using namespace stagora::vis;
using stagora::vis::test::Bmp;

namespace {

using DibTest = test::DibFixture;

// As a file this picture takes 78 bytes: a 14-byte file header, a 40-byte bitmap header, four
// 4-byte colours and two 4-byte rows. Tests below patch or cut the file at offsets that rest on
// this layout.
Bmp Colours4x2()
{
    Bmp b;
    b.clrUsed = 4;
    b.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // The length is given because the data holds zero bytes; a plain literal would end at the
    // first one and leave the string empty.
    b.rows = std::string("\x00\x01\x02\x03\x03\x02\x01\x00", 8);
    return b;
}

} // namespace

TEST_F(DibTest, LoadsRowsAfterHeaderAndTableWhateverTheBitsOffset)
{
    Bmp b = Colours4x2();
    // 999 lies past the end of the 78-byte file, so the load can succeed only if the rows are
    // found from the header and table sizes: 14 + 40 + 16 = 70.
    b.offBits = 999;
    CDib dib;
    ASSERT_EQ(load(dib, b.file()), 1);
    EXPECT_EQ(dib.width(), 4);
    EXPECT_EQ(dib.height(), 2);
    EXPECT_EQ(dib.GetColorCount(), 4);
    const QImage img = dib.ToImage();
    // Stored rows are bottom-up: the first stored row is the picture's bottom.
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(dib.GetPaletteColor(1), 0x0000FFu);   // COLORREF: red in the low byte
    // Index 4 is one past the last of the four entries and answers 0.
    EXPECT_EQ(dib.GetPaletteColor(4), 0u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(DibTest, LongerHeadersReadAsCoreHeaders)
{
    for (uint32_t size : {108u, 124u}) {
        Bmp b;
        b.headerSize = size;
        b.width = 5;
        b.height = 3;
        b.bitCount = 24;
        CDib dib;
        ASSERT_EQ(load(dib, b.file()), 1) << size;
        EXPECT_FALSE(dib.hasInfoHeader());
        // 16-bit width from offset 4, height from offset 6 (the top of the 32-bit width).
        EXPECT_EQ(dib.headerCopy().width, 5);
        // A core header has its 16-bit height at offset 6, which here is the upper half of the
        // 32-bit width 5, hence 0.
        EXPECT_EQ(dib.headerCopy().height, 0);
        // Offset 8, the core header's planes, is the low half of the 32-bit height 3.
        EXPECT_EQ(dib.headerCopy().planes, 3);
    }
}

TEST_F(DibTest, RefusedFilesAndTheirMessages)
{
    struct Case {
        const char* name;
        std::string bytes;
        // The boxes expected, in the order shown; a size refusal puts its own box before the
        // general one.
        std::vector<std::string> boxes;
    };
    Bmp negative = Colours4x2();
    negative.height = -2;
    Bmp wide = Colours4x2();
    wide.width = 40000;
    Bmp shortRows = Colours4x2();
    // Two rows of four bytes need 8, and only 5 are left.
    shortRows.rows.resize(5);
    Bmp hugeHeader = Colours4x2();
    std::string hugeHeaderFile = hugeHeader.file();
    // The bitmap header starts at offset 14 with its own size, low byte first, so the bytes 00 10
    // read as 0x1000.
    hugeHeaderFile[14] = '\x00';
    hugeHeaderFile[15] = '\x10';   // header size 4096 in a 78-byte file
    Bmp hugeTable = Colours4x2();
    // 200 entries of four bytes claim an 800-byte table, while the palette still holds four
    // colours.
    hugeTable.clrUsed = 200;
    Bmp tallRows = Colours4x2();
    // Neither side is over 32768, so the refusal rests on the row bytes: 32768 * 3 * 32768 is 3
    // GiB, more than a signed 32-bit int can hold.
    tallRows.width = 32768;
    tallRows.height = 32768;
    tallRows.bitCount = 24;
    const std::vector<Case> cases = {
        {"negative height", negative.file(), {"DIB too big", "Cannot load DIB"}},
        {"over 32768 wide", wide.file(), {"DIB too big", "Cannot load DIB"}},
        {"rows over 256 MiB", tallRows.file(), {"DIB too big", "Cannot load DIB"}},
        {"rows past the data", shortRows.file(), {"Cannot load DIB"}},
        {"header past the data", hugeHeaderFile, {"Cannot load DIB"}},
        {"colour table past the data", hugeTable.file(), {"Cannot load DIB"}},
        {"MB", "MB" + Colours4x2().file().substr(2), {"Cannot load DIB"}},
        {"13 bytes", Colours4x2().file().substr(0, 13), {"Cannot load DIB"}},
    };
    for (const Case& c : cases) {
        // The log gathers boxes across loads, so it is emptied for each case to be compared with
        // its own boxes alone.
        prompts.log.clear();
        CDib dib;
        EXPECT_EQ(load(dib, c.bytes), 0) << c.name;
        EXPECT_FALSE(dib.hasData()) << c.name;
        EXPECT_EQ(messages(), c.boxes) << c.name;
    }
    prompts.log.clear();
    {
        // Only the boxes are held back: the load still returns 0. Leaving the block turns reports
        // on again, as the last check of this test confirms.
        DibErrorReportsScope off;
        CDib dib;
        EXPECT_EQ(load(dib, negative.file()), 0);
    }
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(DibErrorReports());
}

TEST_F(DibTest, TrueColourHasNoPaletteAndZeroSizeDrawsNothing)
{
    Bmp b;
    b.bitCount = 24;
    b.width = 1;
    b.height = 1;
    // One 24-bit pixel is stored blue, green, red, then one byte pads the row to four.
    b.rows = std::string("\x10\x20\x30\x00", 4);
    CDib dib;
    ASSERT_EQ(load(dib, b.file()), 1);
    EXPECT_EQ(dib.palette(), nullptr);
    EXPECT_EQ(dib.GetPaletteColor(0), 0u);
    EXPECT_EQ(dib.ToImage().pixel(0, 0), qRgb(0x30, 0x20, 0x10));

    Bmp empty = Colours4x2();
    // A picture of zero width loads, but Draw returns 0 and leaves the white target untouched.
    empty.width = 0;
    empty.rows.clear();
    CDib none;
    ASSERT_EQ(load(none, empty.file()), 1);
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    EXPECT_EQ(none.Draw(painter, QRect(0, 0, 4, 4)), 0);
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(DibTest, EveryDepthDrawsItsPixels)
{
    struct Case {
        uint16_t bits;
        std::string row;   // one stored row, padded to 4 bytes
        std::vector<uint32_t> palette;
        QRgb first, second;
    };
    // Pixels are packed from the high end of a byte: 0x40 is the bits 0, 1, so black then white,
    // and 0x21 is entry 2, then entry 1. The 16-bit pixels are stored low byte first, so 00 7C is
    // 0x7C00.
    const std::vector<Case> cases = {
        {1, std::string("\x40\0\0\0", 4), {0x000000, 0xFFFFFF}, qRgb(0, 0, 0), qRgb(255, 255, 255)},
        {4, std::string("\x21\0\0\0", 4), {0, 0x0000FF, 0x00FF00}, qRgb(0, 255, 0), qRgb(0, 0, 255)},
        {8, std::string("\x01\x00\0\0", 4), {0x808080, 0x102030}, qRgb(0x10, 0x20, 0x30), qRgb(0x80, 0x80, 0x80)},
        // 5-5-5: red full, then blue full; five bits widen to eight with white kept white.
        {16, std::string("\x00\x7C\x1F\x00", 4), {}, qRgb(255, 0, 0), qRgb(0, 0, 255)},
        {24, std::string("\x01\x02\x03\x04\x05\x06\0\0", 8), {}, qRgb(3, 2, 1), qRgb(6, 5, 4)},
        {32, std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8), {}, qRgb(3, 2, 1), qRgb(6, 5, 4)},
    };
    for (const Case& c : cases) {
        Bmp b;
        b.width = 2;
        b.height = 1;
        b.bitCount = c.bits;
        // The count must match the short table, since 0 at 8 bits or fewer stands for a full one
        // and the rows would be looked for further on. The deeper cases have no table and pass 0.
        b.clrUsed = uint32_t(c.palette.size());
        b.palette = c.palette;
        b.rows = c.row;
        CDib dib;
        ASSERT_EQ(load(dib, b.file()), 1) << c.bits;
        const QImage img = dib.ToImage();
        EXPECT_EQ(img.pixel(0, 0), c.first) << c.bits;
        EXPECT_EQ(img.pixel(1, 0), c.second) << c.bits;
    }
}

TEST_F(DibTest, TileWithOffsetMinusOneStartsEachRowWithTheLastColumn)
{
    Bmp b;
    b.width = 3;
    b.height = 2;
    b.palette = test::GreyPalette();
    b.rows = std::string("\x0A\x14\x1E\x00\x28\x32\x3C\x00", 8);   // bottom 10 20 30, top 40 50 60
    CDib dib;
    ASSERT_EQ(load(dib, b.file()), 1);
    QImage target(7, 4, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    // Target column x shows source column (x - 1) modulo 3, wrapped upwards: x = 0 gives column 2,
    // the 60, and x = 1 gives column 0, the 40. The 7-pixel width also cuts the last tile short.
    ASSERT_EQ(dib.Tile(painter, QRect(0, 0, 7, 4), -1, 0), 1);
    painter.end();
    const int top[] = {60, 40, 50, 60, 40, 50, 60};
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(qRed(target.pixel(x, 0)), top[x]) << x;
        EXPECT_EQ(qRed(target.pixel(x, 2)), top[x]) << x;
    }
    // Target row 1 is the picture's bottom row, shifted the same way, so it starts with 30.
    EXPECT_EQ(qRed(target.pixel(0, 1)), 30);
}

TEST_F(DibTest, SavesWhatItLoadedAndCopies)
{
    stagora::test::TempFolder folder;
    const Bmp b = Colours4x2();
    CDib dib;
    ASSERT_EQ(load(dib, b.file()), 1);
    ASSERT_EQ(dib.SetPaletteColor(2, 0x00123456), 1);
    const QString path = QString::fromStdString(folder.file("out.bmp"));
    ASSERT_EQ(dib.SaveFile(path, 0), 1);
    // The whole file is compared, so the save may differ from the loaded bytes only in entry 2,
    // which starts at 14 + 40 + 2 * 4 = 62.
    std::string expected = b.file();
    // COLORREF 0x00123456 is blue 0x12, green 0x34, red 0x56: stored blue first.
    expected[14 + 40 + 8] = '\x12';
    expected[14 + 40 + 9] = '\x34';
    expected[14 + 40 + 10] = '\x56';
    EXPECT_EQ(folder.read("out.bmp"), expected);
    EXPECT_TRUE(IsDibFile(path));

    auto copy = Duplicate(dib);
    ASSERT_TRUE(copy);
    // The copy carries the changed colour, not the one in the loaded file.
    EXPECT_EQ(copy->GetPaletteColor(2), 0x00123456u);
    EXPECT_EQ(copy->ToImage(), dib.ToImage());

    CDib blank;
    ASSERT_EQ(blank.CreateBlank(3, 2), 1);
    // Two rows of 12 bytes: three 24-bit pixels take 9 bytes and are padded to 12.
    EXPECT_EQ(blank.headerCopy().sizeImage, 24u);
    EXPECT_EQ(blank.ToImage().pixel(2, 1), qRgb(0, 0, 0));
}

TEST_F(DibTest, ResourcesAreReadWhereTheyAreAndCopiedNoFurtherThanThey)
{
    CDib withHeader;
    ASSERT_EQ(withHeader.LoadFromResource("CHECK", "DATA"), 1);
    EXPECT_EQ(withHeader.storage(), CDib::ResourceWithFileHeader);
    // The DATA resource holds a whole bitmap file, so its bitmap header comes after the 14-byte
    // file header; the BITMAP one below has none.
    EXPECT_EQ(withHeader.headerOffset(), 14);
    CDib bare;
    ASSERT_EQ(bare.LoadFromResource("CHECK", "BITMAP"), 1);
    EXPECT_EQ(bare.storage(), CDib::BitmapResource);
    EXPECT_EQ(bare.ToImage(), withHeader.ToImage());
    EXPECT_EQ(withHeader.ToImage().pixel(1, 1), qRgb(255, 0, 0));
    // A resource is never written into.
    EXPECT_EQ(withHeader.SetPaletteColor(1, 0), 0);

    CDib copy;
    ASSERT_EQ(copy.CopyFrom(withHeader), 1);
    EXPECT_EQ(copy.dataSize(), 64u);   // the resource's 78 bytes less its file header
    EXPECT_EQ(copy.ToImage(), withHeader.ToImage());

    CDib missing;
    // A resource that is not found returns 0 without a box, unlike a refused file.
    EXPECT_EQ(missing.LoadFromResource("NOPE", "DATA"), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(DibTest, LockCountsSurviveABlockReplacement)
{
    Bmp b = Colours4x2();
    b.compression = kRle8;
    // Run-length pairs: four pixels of entry 1, end of line, four of entry 2, end of bitmap.
    b.rows = std::string("\x04\x01\x00\x00\x04\x02\x00\x01", 8);
    CDib dib;
    ASSERT_EQ(load(dib, b.file()), 1);
    dib.Lock(0);
    dib.Lock(0);
    // Expanding replaces the packed block while two locks are held; both must carry over, or the
    // Unlock calls below would no longer balance.
    ASSERT_EQ(dib.Expand(), 1);
    EXPECT_EQ(dib.lockCount(), 2);
    EXPECT_EQ(dib.Width(), 4);
    EXPECT_EQ(dib.flags() & 1, 1);
    // Unlock returns 1 while a lock remains and 0 once the last is gone.
    EXPECT_EQ(dib.Unlock(false), 1);
    EXPECT_EQ(dib.Unlock(false), 0);
    // Width() answers only under a lock, whereas width() in the first test is read without one.
    EXPECT_EQ(dib.Width(), 0);   // not locked
}

int main(int argc, char** argv)
{
    // Created before the tests run and kept on main's stack, so it outlives them all. Qt takes its
    // own options out of argv first, then GoogleTest takes its share.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
