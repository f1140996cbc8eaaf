// Buffered streams, the LZW coder's codes and dictionary, and packed bitmap files.

#include "BmpBuilder.h"
#include "DibFixture.h"
#include "support/TempFolder.h"
#include "visualiser/formats/LzwCodec.h"

#include <QFile>

#include <random>

using namespace stagora::vis;

namespace {

using LzwTest = test::DibFixture;

void Fill(CGlobalBlock& block, const std::string& bytes)
{
    block.Allocate(bytes.size());
    std::memcpy(block.address(), bytes.data(), bytes.size());
}

std::string Bytes(const CGlobalBlock& block, size_t count)
{
    return std::string(reinterpret_cast<const char*>(block.address()), count);
}

// Codes in, bytes out (or the reverse) through memory streams.
std::string Code(bool encode, const std::string& in, size_t room, int* result = nullptr)
{
    CGlobalBlock source;
    Fill(source, in);
    CGlobalBlock target;
    target.Allocate(room);
    int r = 0;
    {
        CMemDibIn input(&source);
        CMemDibOut output(&target);
        CLzwCodec codec;
        r = encode ? codec.Encode(&input, &output) : codec.Decode(&input, &output);
    }
    if (result)
        *result = r;
    return Bytes(target, room);
}

struct BrokenIn : CMemDibIn {
    BrokenIn() { error_ |= kNoBuffer; }
};

} // namespace

TEST_F(LzwTest, StreamsReadAndWriteNibblesHighFirst)
{
    CGlobalBlock block;
    Fill(block, "\x12\x34\x56");
    CMemDibIn in(&block);
    std::vector<uint32_t> nibbles;
    uint32_t value = 0;
    while (in.ReadNibble(value))
        nibbles.push_back(value & 0x0F);
    EXPECT_EQ(nibbles, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));

    CGlobalBlock out;
    out.Allocate(4);
    {
        CMemDibOut stream(&out);
        for (uint32_t n : {0xA, 0xB, 0xC})
            stream.WriteNibble(n);
    }
    // The odd nibble's byte ends with a low half 0.
    EXPECT_EQ(Bytes(out, 2), "\xAB\xC0");
    CGlobalBlock bits;
    bits.Allocate(1);
    {
        CMemDibOut stream(&bits);
        for (uint32_t bit : {1, 0, 1})
            stream.WriteBit(bit);
    }
    EXPECT_EQ(Bytes(bits, 1), "\xA0");
}

TEST_F(LzwTest, StreamErrorsReportWithTheirTexts)
{
    BrokenIn broken;
    EXPECT_EQ(broken.ErrorCode(), 0x3000u);
    EXPECT_EQ(broken.ReportError("LZW Input", "formats\\clzwcode", 204), 1);
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].text, "LZW Input :  at line 204 of formats\\clzwcode.\n");
    EXPECT_EQ(prompts.log[0].title, "Error");

    // A file that did not open: the decoder reports it and writes nothing.
    prompts.log.clear();
    CFileLzwIn missing;
    missing.Open("/nonexistent/x.qvi", nullptr, 8);
    CGlobalBlock target;
    target.Allocate(4);
    {
        CMemDibOut output(&target);
        CLzwCodec codec;
        EXPECT_EQ(codec.Decode(&missing, &output), 0);
    }
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].text, "LZW Input : No input file(CFileLzwIn) at line 281 of formats\\clzwcode.\n");
    EXPECT_EQ(Bytes(target, 4), std::string(4, '\0'));
}

TEST_F(LzwTest, CodesAndTheEntriesTheyMake)
{
    EXPECT_EQ(Code(true, "\x41\x42\x41", 5), "\x04\x10\x42\x04\x10");   // 65, 66, 65
    EXPECT_EQ(Code(true, "AAAA", 5), std::string("\x04\x11\x41\x04\x10", 5));   // 65, 321, 65
    EXPECT_EQ(Code(true, "", 2), "\xFF\xF0");   // the single code 4095

    CLzwCodec codec;
    EXPECT_EQ(codec.AddEntry(65, 0x42), 322);
    EXPECT_EQ(codec.AddEntry(66, 0x41), 321);
    EXPECT_EQ(codec.FindEntry(65, 0x42), 322);
    EXPECT_EQ(codec.FindEntry(-1, 0x42), 0x42);
    EXPECT_EQ(codec.ByteForCode(512), 0x42);   // 0x42's reservation moved on

    // 65 then 321: 321 is not yet defined, but byte 65 reserves it.
    EXPECT_EQ(Code(false, std::string("\x04\x11\x41", 3), 4), std::string("AAA\0", 4));
}

TEST_F(LzwTest, RandomDataOverSeveralDictionaryRestartsComesBackWhole)
{
    std::mt19937 rng(5);
    std::string data;
    while (data.size() < 200000)
        data += rng() % 3 ? char(rng() % 7) : char(rng());
    int result = 0;
    const std::string packed = Code(true, data, data.size() * 2, &result);
    ASSERT_EQ(result, 1);
    const std::string unpacked = Code(false, packed, data.size(), &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(unpacked, data);
}

TEST_F(LzwTest, InconsistentCodesStopTheDecoder)
{
    // The code 4095 first (no byte reserves it), and a code beyond the free ones.
    for (const std::string& stream : {std::string("\xFF\xF0", 2), std::string("\x04\x1F\xFF", 3)}) {
        int result = 1;
        const std::string out = Code(false, stream, 8, &result);
        EXPECT_EQ(result, 0);
    }
}

TEST_F(LzwTest, PackedFilesLoadWhateverTheirNameAndRefuseImpossibleLengths)
{
    stagora::test::TempFolder folder;
    test::Bmp b;
    b.palette = test::GreyPalette();
    b.rows = std::string("\x01\x02\x03\x04\x04\x03\x02\x01", 8);
    CDib dib;
    ASSERT_EQ(load(dib, b.file()), 1);
    const QString packed = QString::fromStdString(folder.file("picture.bmp"));
    ASSERT_EQ(dib.SavePacked(packed), 1);
    EXPECT_TRUE(IsPackedDibFile(packed));
    EXPECT_FALSE(IsDibFile(packed));
    CDib back;
    ASSERT_EQ(back.LoadAny(packed), 1);
    EXPECT_EQ(back.ToImage(), dib.ToImage());

    // A length that the code stream could never unpack to is refused before allocation.
    // 200 MiB from a stream of some 60 bytes: the picture would load, padded with zeros.
    std::string bytes = folder.read("picture.bmp");
    bytes[4] = '\0';
    bytes[5] = '\0';
    bytes[6] = '\x80';
    bytes[7] = '\x0C';
    folder.write("huge.qvi", bytes);
    CDib huge;
    EXPECT_EQ(huge.LoadAny(QString::fromStdString(folder.file("huge.qvi"))), 0);
    EXPECT_TRUE(prompts.log.empty());

    // A file that cannot be written is not reported as saved.
    EXPECT_EQ(dib.SavePacked("/nonexistent/folder/x.qvi"), 0);
}
