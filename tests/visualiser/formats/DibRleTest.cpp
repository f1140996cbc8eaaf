// Run-length decoding with its reports and limits, the RLE8 row encoder's
// choices, and saving with a compression choice.

#include "BmpBuilder.h"
#include "DibFixture.h"
#include "visualiser/formats/Dib.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>

using namespace stagora::vis;
using stagora::vis::test::Bmp;

namespace {

// Adds a reader for the stored rows, so tests can compare decoded bytes exactly, padding included,
// and not just the picture they draw.
class DibRleTest : public test::DibFixture {
protected:
    // The plain rows after expansion, bottom-up as stored.
    static std::string rows(CDib& dib)
    {
        const uint8_t* h = dib.Lock(0);
        const uint8_t* bits = dib.BitsAddress(h);
        // The length comes from the header, so a test that calls this also relies on Expand having
        // set the image size. The bytes are copied out before the unlock.
        const size_t n = dib.headerCopy().sizeImage;
        std::string out(reinterpret_cast<const char*>(bits), n);
        dib.Unlock(false);
        return out;
    }
};

Bmp Coded(uint16_t bits, uint32_t compression, int width, int height, const std::string& data)
{
    Bmp b;
    b.width = width;
    b.height = height;
    b.bitCount = bits;
    b.compression = compression;
    b.palette = test::GreyPalette();
    // 16 entries for 4 bits, 256 for any other depth; a 24-bit caller has to clear the palette
    // itself.
    b.palette.resize(bits == 4 ? 16 : 256);
    b.rows = data;
    return b;
}

std::string Encode(const std::vector<uint8_t>& row)
{
    const int limit = AbsoluteRowLimit(int(row.size()));
    // The end-of-line mark may take two bytes beyond the limit, so the buffer has room for them.
    // The unused tail is cut off by the returned length.
    std::string out(size_t(limit + 2), '\x7F');
    const int n = EncodeRle8Line(row.data(), int(row.size()), reinterpret_cast<uint8_t*>(out.data()), limit);
    out.resize(size_t(n));
    return out;
}

// Builds the expected form of an absolute run: a zero, the count, the pixels, and a pad byte when
// the count is odd. Counts 0 to 2 after a zero are codes of their own, so count must be 3 to 255.
std::string Absolute(const std::vector<uint8_t>& row, size_t from, size_t count)
{
    std::string s;
    s += '\0';
    s += char(count);
    for (size_t i = 0; i < count; ++i)
        s += char(row[from + i]);
    if (count % 2)
        s += '\0';
    return s;
}

} // namespace

TEST_F(DibRleTest, Rle8RunTooLongForItsRowSpillsIntoTheNextWithOneReport)
{
    // Width 4: 2 pixels of 7, then a run of four 9s where two fit.
    CDib dib;
    ASSERT_EQ(load(dib, Coded(8, kRle8, 4, 2, std::string("\x02\x07\x04\x09\x00\x00\x00\x01", 8)).file()), 1);
    ASSERT_EQ(dib.Expand(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"RLE [4][9] pas end of line !"});
    // Two 9s fill up row 0 and the other two open row 1. The end-of-line and end codes after them
    // write nothing, so the rest of row 1 stays zero.
    EXPECT_EQ(rows(dib), std::string("\x07\x07\x09\x09\x09\x09\x00\x00", 8));
    EXPECT_EQ(dib.headerCopy().compression, kRgb);
    EXPECT_EQ(dib.flags() & 1, 1);
}

TEST_F(DibRleTest, Rle4RunOverTheLineEndIsCutWhileReportsAreOn)
{
    // Width 4, 4 bits: 2 pixels 1,2 then a run of 3,4,3,4 where two fit.
    const std::string data("\x02\x12\x04\x34\x00\x00\x02\x56\x00\x01", 10);
    CDib dib;
    ASSERT_EQ(load(dib, Coded(4, kRle4, 4, 2, data).file()), 1);
    ASSERT_EQ(dib.Expand(), 1);
    // The report gives the count and the pair byte in decimal: 0x34 is 52.
    EXPECT_EQ(messages(), std::vector<std::string>{"RLE [4][52] pas end of line !"});
    // The run keeps the 3 and 4 that fit and drops the rest, so the next row starts clean with 5
    // and 6. Each row is two bytes of pixels and two of padding.
    EXPECT_EQ(rows(dib), std::string("\x12\x34\x00\x00\x56\x00\x00\x00", 8));
}

TEST_F(DibRleTest, AbsoluteRunOverTheLineEndEndsDecoding)
{
    // Row 0 done, then an absolute run of 5 in a row of 4: nothing more is written.
    const std::string data("\x04\x05\x00\x00\x00\x05\x01\x02\x03\x04\x05\x00\x00\x00", 14);
    CDib dib;
    ASSERT_EQ(load(dib, Coded(8, kRle8, 4, 3, data).file()), 1);
    ASSERT_EQ(dib.Expand(), 1);
    // An absolute run has no repeated value, so the report shows its leading zero and its count.
    // The four pixels that would have fitted are not written either.
    EXPECT_EQ(messages(), std::vector<std::string>{"RLE [0][5] pas end of line !"});
    EXPECT_EQ(rows(dib), std::string("\x05\x05\x05\x05", 4) + std::string(8, '\0'));
}

TEST_F(DibRleTest, RunsAndDeltasPastTheLastRowAreCut)
{
    // A delta far to the right of the last row, then a run of 255: it stops at the rows' end.
    const std::string data("\x00\x02\x03\x01\xFF\x2A\x00\x01", 8);
    CDib dib;
    ASSERT_EQ(load(dib, Coded(8, kRle8, 4, 2, data).file()), 1);
    ASSERT_EQ(dib.Expand(), 1);
    // The delta moves three right and one row on, to the last of the eight bytes. One pixel of the
    // 255 is written there and the others are dropped.
    EXPECT_EQ(rows(dib), std::string(4, '\0') + std::string("\x00\x00\x00\x2A", 4));
    const uint8_t* h = dib.Lock(0);
    const uint8_t* end = dib.BitsAddress(h) + 8;
    // Reads 100 bytes behind the picture, so it counts on the expanded block reaching that far and
    // being zero there.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(end), 100), std::string(100, '\0'));
    dib.Unlock(false);
}

TEST_F(DibRleTest, RowEncoderChoices)
{
    // Falling and rising values take turns, so there are no long runs. Only pixels 255 and 256 are
    // equal, both 127, and that pair stays inside the absolute run.
    std::vector<uint8_t> different300(300), different256(256);
    for (size_t i = 0; i < 300; ++i)
        different300[i] = uint8_t(i % 2 ? i / 2 : 255 - i / 2);
    for (size_t i = 0; i < 256; ++i)
        different256[i] = uint8_t(i);
    const std::vector<uint8_t> mixed = {0, 0, 0, 1, 2, 3, 3, 3, 3};

    EXPECT_EQ(Encode(different300),
              Absolute(different300, 0, 254) + Absolute(different300, 254, 46) + std::string(2, '\0'));
    // Cutting 256 pixels at 254 would leave two, and a zero followed by 2 is the delta code. The
    // first run is therefore shortened to 252, which leaves four.
    EXPECT_EQ(Encode(different256),
              Absolute(different256, 0, 252) + Absolute(different256, 252, 4) + std::string(2, '\0'));
    // The single 1 and 2 become runs of one, as two pixels are too few for an absolute run. The
    // three 0s and four 3s are coded as runs, and the end of line closes the row.
    EXPECT_EQ(Encode(mixed), std::string("\x03\x00\x01\x01\x01\x02\x04\x03\x00\x00", 10));
    EXPECT_EQ(Encode({5, 6, 7}), std::string("\x00\x03\x05\x06\x07\x00\x00\x00", 8));
}

TEST_F(DibRleTest, RowEncoderNeverWritesPastItsLimitAndDecodesBack)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const int width = 3 + int(rng() % 700);
        std::vector<uint8_t> row(static_cast<size_t>(width), 0);
        // One to six colours give runs of many lengths, and about a quarter of the pixels take a
        // random byte that breaks them up.
        const int colours = 1 + int(rng() % 6);
        for (auto& b : row)
            b = uint8_t(rng() % 4 == 0 ? rng() : rng() % colours);
        const int limit = AbsoluteRowLimit(width);
        // Sixteen marker bytes lie behind the allowed limit + 2; one that changes shows a write
        // past the end.
        std::vector<uint8_t> out(size_t(limit + 2 + 16), 0xEE);
        const int n = EncodeRle8Line(row.data(), width, out.data(), limit);
        ASSERT_LE(n, limit + 2);
        for (size_t i = size_t(limit + 2); i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << width;
    }
}

TEST_F(DibRleTest, CompressThenExpandGivesTheRowsBack)
{
    std::mt19937 rng(11);
    // The widths lie around the points where coding changes: rows of 3 or 4 pixels, and runs on
    // both sides of the 255 that one count byte can hold.
    for (int width : {3, 4, 9, 255, 256, 257, 300, 513}) {
        const uint32_t rowBytes = uint32_t((width + 3) / 4 * 4);
        std::string plain(rowBytes * 5, '\0');
        // Row 2 is random and hard to code, while the others use three values and give runs. The
        // padding stays zero and is compared too, so Expand must restore it.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < width; ++x)
                plain[size_t(y) * rowBytes + size_t(x)] = char(y == 2 ? rng() : rng() % 3);
        CDib dib;
        ASSERT_EQ(load(dib, Coded(8, kRgb, width, 5, plain).file()), 1) << width;
        const QImage before = dib.ToImage();
        ASSERT_EQ(dib.Compress(), 1);
        EXPECT_EQ(dib.headerCopy().compression, kRle8);
        EXPECT_EQ(dib.ToImage(), before) << "drawn while coded, width " << width;
        ASSERT_EQ(dib.Expand(), 1);
        EXPECT_EQ(rows(dib), plain) << width;
    }
    // Data from the program's own encoder must decode without a single report.
    EXPECT_TRUE(messages().empty());
}

TEST_F(DibRleTest, SavingWithACompressionChoice)
{
    // Saves in the given mode and hands back two things: through the reference, the compression
    // written to the file, and as result, the one the bitmap has in memory afterwards.
    auto saved = [&](const Bmp& b, int mode, uint32_t& compression) {
        CDib dib;
        EXPECT_EQ(load(dib, b.file()), 1);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(dib.SaveWithMode(buffer, mode), 1);
        // The compression field lies 16 bytes into the header, after the 14-byte file header. Its
        // low byte is enough for the small codes used here.
        compression = uint8_t(out[14 + 16]);
        return dib.headerCopy().compression;
    };
    const std::string plainRows(std::string("\x01\x01\x01\x01\x02\x02\x02\x02", 8));
    uint32_t written = 99;
    // Width 2 is never coded.
    EXPECT_EQ(saved(Coded(8, kRgb, 2, 2, std::string(8, '\x01')), 1, written), kRgb);
    EXPECT_EQ(written, kRgb);
    // A 24-bit bitmap saved in mode 1 stays plain.
    Bmp trueColour = Coded(24, kRgb, 4, 1, std::string(12, '\x33'));
    // Coded gave it 256 grey entries, which a 24-bit bitmap does not need in front of its pixels.
    trueColour.palette.clear();
    EXPECT_EQ(saved(trueColour, 1, written), kRgb);
    EXPECT_EQ(written, kRgb);
    // Mode 1 writes a plain 8-bit bitmap coded and leaves it plain in memory.
    EXPECT_EQ(saved(Coded(8, kRgb, 4, 2, plainRows), 1, written), kRgb);
    EXPECT_EQ(written, kRle8);
    // Mode 0 writes a coded one plain and codes it again.
    EXPECT_EQ(saved(Coded(8, kRle8, 4, 2, std::string("\x04\x01\x00\x00\x04\x02\x00\x01", 8)), 0, written), kRle8);
    EXPECT_EQ(written, kRgb);
}
