// Hostile bitmaps: mutated files loaded, expanded, coded and drawn never read
// or write outside their blocks (run it under the address sanitizer too).

#include "BmpBuilder.h"
#include "support/TempFolder.h"
#include "visualiser/formats/Dib.h"
#include "visualiser/formats/LzwCodec.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>

using namespace stagora::vis;
using stagora::vis::test::Bmp;

namespace {

// Returns nearly valid files to mutate, one for each of five forms: plain 8-bit, RLE8, RLE4, a
// 12-byte core header and 24-bit. Random bytes alone would seldom get past the header checks.
std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    Bmp plain8;
    plain8.palette = test::GreyPalette();
    plain8.rows = std::string(8, '\x05');
    seeds.push_back(plain8.file());
    Bmp rle8 = plain8;
    rle8.compression = kRle8;
    // Two 7s, an absolute run of 1, 2, 3 with its pad byte, an end of line, then further runs. The
    // length 17 must be given, because the text holds zero bytes and would otherwise stop at the
    // first.
    rle8.rows = std::string("\x02\x07\x00\x03\x01\x02\x03\x00\x00\x00\x02\x01\x01\x04\x09\x00\x01", 17);
    seeds.push_back(rle8.file());
    Bmp rle4 = rle8;
    rle4.bitCount = 4;
    rle4.compression = kRle4;
    // Four-bit pixels reach 16 colours. file() works out the pixel offset from the palette's size,
    // so the rows move up with it.
    rle4.palette.resize(16);
    seeds.push_back(rle4.file());
    Bmp core = plain8;
    core.headerSize = 12;
    seeds.push_back(core.file());
    Bmp colour;
    colour.bitCount = 24;
    colour.rows = std::string(24, '\x40');
    seeds.push_back(colour.file());
    return seeds;
}

} // namespace

TEST(DibFuzz, MutatedBitmapsNeverBreakLoadingExpandingOrDrawing)
{
    DibErrorReportsScope quiet;
    const std::vector<std::string> seeds = Seeds();
    // A fixed seed gives the same mutations on a repeated run, so a failing round can be found
    // again.
    std::mt19937 rng(20261213);
    QImage target(16, 16, QImage::Format_RGB32);
    int loaded = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string bytes = seeds[rng() % seeds.size()];
        const int edits = 1 + int(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % bytes.size();
            switch (rng() % 5) {
            case 0: bytes[at] = char(rng()); break;
            case 1: bytes[at] = char(0xFF); break;
            // At least one byte stays, so the modulo by the size in the next edit never divides by
            // zero.
            case 2: bytes.resize(at + 1); break;
            case 3: bytes.insert(at, std::string(1 + rng() % 8, char(rng()))); break;
            default: bytes[14 + rng() % 40 % std::max<size_t>(1, bytes.size() - 14)] = char(rng() % 3 ? 0 : 0x80); break;
            }
        }
        QByteArray data(bytes.data(), qsizetype(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        CDib dib;
        if (!dib.LoadStream(buffer))
            continue;
        ++loaded;
        QPainter painter(&target);
        // Drawing comes before Expand, so coded bitmaps are also drawn in their coded form. Tile
        // gets offsets from -2 to 2, negative ones included.
        dib.Draw(painter, QRect(0, 0, 16, 16));
        dib.Tile(painter, QRect(0, 0, 16, 16), int(rng() % 5) - 2, int(rng() % 5) - 2);
        painter.end();
        dib.Expand();
        dib.Compress();
        // Indices run to 299, past the end of a 256-entry palette.
        dib.GetPaletteColor(int(rng() % 300));
        CDib copy;
        copy.CopyFrom(dib);
        copy.ToImage();
    }
    // The mutations must leave enough bitmaps loadable to reach the decoders.
    EXPECT_GT(loaded, 1000);
}

TEST(DibFuzz, MutatedPackedFilesNeverBreakTheDecoder)
{
    DibErrorReportsScope quiet;
    stagora::test::TempFolder folder;
    // Packed forms of the seed bitmaps, made by the coder itself.
    std::vector<std::string> seeds;
    for (const std::string& bmp : Seeds()) {
        folder.write("seed.bmp", bmp);
        CDib dib;
        ASSERT_EQ(dib.LoadFile(QString::fromStdString(folder.file("seed.bmp"))), 1);
        // A core-header bitmap cannot be saved.
        if (dib.SavePacked(QString::fromStdString(folder.file("seed.qvi"))))
            seeds.push_back(folder.read("seed.qvi"));
    }
    // Of the five seeds, the core-header one is refused by SavePacked, which leaves four.
    ASSERT_EQ(seeds.size(), 4u);
    std::mt19937 rng(1944);
    const QString path = QString::fromStdString(folder.file("mutant.qvi"));
    int loaded = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string bytes = seeds[rng() % seeds.size()];
        // Cutting can leave just the three signature bytes. The size test then ends the edits, as
        // the modulo below would otherwise be by zero.
        for (int e = 1 + int(rng() % 4); e > 0 && bytes.size() > 3; --e) {
            const size_t at = 3 + rng() % (bytes.size() - 3);   // keep the signature
            if (rng() % 4 == 0)
                bytes.resize(at);
            else
                bytes[at] = char(rng());
        }
        folder.write("mutant.qvi", bytes);
        CDib dib;
        loaded += dib.LoadAny(path);
        // Runs whether or not the load succeeded, so a bitmap left empty by a refused file must
        // cope with it too.
        dib.ToImage();
    }
    EXPECT_GT(loaded, 50);
}
