// The compressed clip: the bytes the encoder writes for known masks, the
// frames the decoder gives back, and what it makes of damaged clips.

#include "dmx/QDR2000/ClipCodec.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

using namespace stagora;

namespace {

using Bytes = std::vector<int>;

// Checks the clip format from both ends: clips are spelled out as lists of integers, which are
// compared with the encoder's output or turned into a string for the decoder. A clip is a two-byte
// channel count, low byte first, then records made of a run-coded mask, the changed levels and a
// four-byte time. The mask holds one bit per channel, highest bit first, so 128 in its first byte
// is channel 1. Later records carry changes alone, so a reader has to keep one level array from
// record to record.
Bytes ToBytes(const std::string& s)
{
    Bytes out;
    // Through uint8_t first: where char is signed, byte 128 would otherwise come out as -128 and
    // not match the lists.
    for (char c : s)
        out.push_back(int(std::uint8_t(c)));
    return out;
}

std::string FromBytes(const Bytes& b)
{
    std::string s;
    for (int v : b)
        s.push_back(char(v));
    return s;
}

// The parentheses matter: Bytes(3, 9) is 9, 9, 9, while braces would make a list of the two items
// 3 and 9.
Bytes Repeat(int value, int times) { return Bytes(std::size_t(times), value); }

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Shifts the float's bits out lowest byte first, whatever the machine's own order: 1.5 is
// 0x3FC00000 and gives 0, 0, 192, 63.
Bytes TimeBytes(float t)
{
    std::uint32_t bits;
    std::memcpy(&bits, &t, 4);
    return {int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF), int(bits >> 24)};
}

Bytes Encode(const Bytes& mask)
{
    std::vector<std::uint8_t> m(mask.begin(), mask.end());
    std::string out;
    EncodeChangeMask(m, out);
    return ToBytes(out);
}

// Mask bytes 0, 1, 2 ... wrapping past 255: every byte unlike the one before.
Bytes Distinct(int count, int from = 1)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        out.push_back((from + i) % 256);
    return out;
}

} // namespace

// A code below 128 repeats the next byte 129 - code times, a code above 128 is followed by code -
// 128 bytes taken as they are, and 128 ends the mask. So 129, 128, 66, 0, 128 reads as the single
// byte 128, then 129 - 66 = 63 zeros, then the end: 64 mask bytes for 512 channels.
TEST(ClipEncoder, MasksAreRunCodedAsTheClipFormatWritesThem)
{
    struct Case {
        const char* what;
        Bytes mask;
        Bytes expected;
    };
    // Long runs are split: 255 zeros become codes 1 and 2, which is 128 + 127, and 260 ones become
    // 128 + 128 + 4. A run of exactly 129 still goes out as one item, code 0.
    const Case cases[] = {
        {"512 channels, channel 1 changed", Join({{128}, Repeat(0, 63)}), {129, 128, 66, 0, 128}},
        {"2048 channels, channel 1 changed", Join({{128}, Repeat(0, 255)}), {129, 128, 1, 0, 2, 0, 128}},
        {"129 equal bytes after a differing one", Join({{7}, Repeat(9, 129)}), {129, 7, 0, 9, 128}},
        {"127 differing bytes, then a run", Join({Distinct(127), Repeat(0, 2)}),
         Join({{255}, Distinct(127), {127, 0, 128}})},
        {"last byte unlike the one before", Join({Repeat(0, 63), {5}}), {66, 0, 129, 5, 128}},
        {"two differing bytes", {3, 4}, {130, 3, 4, 128}},
        {"one run of the whole mask", Repeat(255, 64), {65, 255, 128}},
        {"a run longer than two items", Repeat(1, 260), {1, 1, 1, 1, 125, 1, 128}},
        {"a single mask byte", {42}, {129, 42, 128}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.mask), c.expected) << c.what;
}

TEST(ClipEncoder, FrameRecordsCarryOnlyChangedChannels)
{
    std::vector<std::int32_t> before(512, 0), after(512, 0);
    after[0] = 200;
    std::string out;
    const FrameRecordCounts counts = WriteFrameRecord(out, after, before, 1.5);
    EXPECT_EQ(ToBytes(out), Join({{129, 128, 66, 0, 128, 200}, TimeBytes(1.5f)}));
    EXPECT_EQ(counts.changes, 1);
    // Counts the coded bytes with their end code (129, 128, 66, 0, 128), not the 64 bytes of the
    // plain mask.
    EXPECT_EQ(counts.maskBytes, 5);

    std::vector<std::int32_t> wide(2048, 0), wideAfter(2048, 0);
    wideAfter[0] = 7;
    // The writers append to the string they are given, so it has to be emptied between records.
    out.clear();
    WriteFrameRecord(out, wideAfter, wide, 0);
    EXPECT_EQ(ToBytes(out), Join({{129, 128, 1, 0, 2, 0, 128, 7}, TimeBytes(0)}));

    // Nothing changed: nothing written. Levels count by their low byte.
    out.clear();
    after = before;
    // The low byte of 0x100 is 0, as before, so channel 4 is no change although the integers
    // differ.
    after[3] = 0x100;
    EXPECT_EQ(WriteFrameRecord(out, after, before, 2).changes, 0);
    EXPECT_TRUE(out.empty());
}

TEST(ClipEncoder, FirstRecordCarriesEveryChannel)
{
    std::vector<std::int32_t> levels(1024);
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = int(i % 256);
    std::string out;
    WriteClipHeader(out, 1024);
    WriteFirstFrameRecord(out, levels, 0.01);
    // 1024 is 0, 4 with the low byte first. The 128 mask bytes of 255 are expected as two runs of
    // 64, not as one run of 128, and levels of 0 are carried too.
    Bytes expected = {0, 4, 65, 255, 65, 255, 128};
    for (std::int32_t v : levels)
        expected.push_back(v);
    expected = Join({expected, TimeBytes(0.01f)});
    EXPECT_EQ(ToBytes(out), expected);
}

TEST(ClipDecoder, GivesBackEveryEncodedFrame)
{
    std::mt19937 rng(62);
    for (const int channels : {512, 1024, 2048}) {
        std::vector<std::vector<std::int32_t>> frames;
        std::vector<std::int32_t> frame(std::size_t(channels), 0);
        for (auto& v : frame)
            v = int(rng() % 256);
        frames.push_back(frame);
        for (int f = 0; f < 60; ++f) {
            // Sparse changes, dense changes and runs of the same mask byte.
            const int changes = int(rng() % 5 == 0 ? rng() % channels : rng() % 20);
            for (int k = 0; k < changes; ++k)
                frame[rng() % channels] = int(rng() % 256);
            // Flipping the low bit of every third channel gives mask bytes 0x92, 0x49, 0x24 in
            // turn, apart from the random changes. Neighbours differ, so this exercises long
            // stretches of literal bytes.
            if (f % 7 == 0)
                for (int ch = 0; ch < channels; ch += 3)
                    frame[std::size_t(ch)] ^= 1;
            frames.push_back(frame);
        }
        std::string clip;
        WriteClipHeader(clip, channels);
        WriteFirstFrameRecord(clip, frames[0], 0);
        std::vector<float> times = {0};
        for (std::size_t f = 1; f < frames.size(); ++f)
            if (WriteFrameRecord(clip, frames[f], frames[f - 1], 0.04 * double(f)).changes > 0)
                times.push_back(float(0.04 * double(f)));

        // The record reader does not take the header, so the two count bytes are cut off and the
        // size is passed as mask bytes, channels / 8.
        std::istringstream in(clip.substr(2));
        // -1 is no level a clip can hold, so a channel the first record failed to set would show.
        std::vector<std::int32_t> levels(std::size_t(channels), -1);
        std::size_t record = 0;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            // An unchanged frame wrote no record. Reading one for it would set the next record
            // against the wrong frame.
            if (f > 0 && frames[f] == frames[f - 1])
                continue;
            const auto t = ReadFrameRecord(in, levels, channels / 8);
            ASSERT_TRUE(t.has_value()) << channels << " frame " << f;
            EXPECT_FLOAT_EQ(float(*t), times[record++]);
            ASSERT_EQ(levels, frames[f]) << channels << " frame " << f;
        }
        EXPECT_FALSE(ReadFrameRecord(in, levels, channels / 8).has_value());
    }
}

TEST(ClipDecoder, OpenRefusesWhatItCannotPlay)
{
    test::TempFolder dir;
    const Bytes frame = Join({{129, 128, 66, 0, 128, 9}, TimeBytes(2.5f)});
    struct Case {
        const char* what;
        Bytes bytes;
        bool plays;
    };
    // The counts are signed 16-bit, low byte first: 8, 8 is 8 + 8 x 256 = 2056, a multiple of 8
    // but too many, and 0, 0xFE is -512.
    const Case cases[] = {
        {"512 channels", Join({{0, 2}, frame}), true},
        {"8 channels", Join({{8, 0}, {129, 128, 128, 9}, TimeBytes(1)}), true},
        {"2048 channels", Join({{0, 8}, frame}), true},
        {"no channels", Join({{0, 0}, frame}), false},
        {"not a multiple of 8", Join({{12, 0}, frame}), false},
        {"more than 2048", Join({{8, 8}, frame}), false},
        {"negative", Join({{0, 0xFE}, frame}), false},
        {"header only", {0, 2}, false},
        {"five bytes", {0, 2, 128, 0, 0}, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        dir.write("c.qdz", FromBytes(c.bytes));
        ClipReader reader;
        EXPECT_EQ(reader.open(dir.file("c.qdz")), c.plays) << c.what;
        if (!c.plays) {
            std::vector<std::int32_t> levels(2048);
            EXPECT_FALSE(reader.next(levels).has_value()) << c.what;
        }
    }
    // The last case left an empty file under this name, so a good clip is written again.
    dir.write("c.qdz", FromBytes(Join({{0, 2}, frame})));
    ClipReader reader;
    ASSERT_TRUE(reader.open(dir.file("c.qdz")));
    EXPECT_EQ(reader.channels(), 512);
    EXPECT_DOUBLE_EQ(reader.duration(), 2.5);
    // The reader already has a good clip open here, and must still report the missing file.
    EXPECT_FALSE(reader.open(dir.file("missing.qdz")));
}

TEST(ClipDecoder, MaskBytesARecordLeavesOutAreClear)
{
    // The second record's mask stops after one byte: only channel 1 is
    // carried, not channels 9-16 that the first record's mask had set.
    const std::string clip = FromBytes(Join({{130, 0xFF, 0xFF, 67, 0, 128}, Repeat(10, 16), TimeBytes(1),
                                             {129, 0x80, 128, 99}, TimeBytes(2), {129, 0x40, 128, 77},
                                             TimeBytes(3)}));
    std::istringstream in(clip);
    std::vector<std::int32_t> levels(512, 0);
    ASSERT_TRUE(ReadFrameRecord(in, levels, 64).has_value());
    // Were the old 0xFF kept for channels 9-16, eight more levels would be taken and the time
    // bytes swallowed as levels.
    const auto t = ReadFrameRecord(in, levels, 64);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, 2.0);
    EXPECT_EQ(levels[0], 99);
    for (int ch = 1; ch < 16; ++ch)
        EXPECT_EQ(levels[std::size_t(ch)], 10) << ch;
    const auto t3 = ReadFrameRecord(in, levels, 64);
    ASSERT_TRUE(t3.has_value());
    EXPECT_EQ(*t3, 3.0);
    // Mask 0x40 is channel 2, so 77 lands in levels[1].
    EXPECT_EQ(levels[1], 77);
}

TEST(ClipDecoder, DamagedRecords)
{
    std::vector<std::int32_t> levels(512, 5);
    {
        // A time that is no number reads 0.
        std::istringstream in(FromBytes(Join({{129, 0x80, 128, 1}, TimeBytes(std::nanf(""))})));
        // An empty optional is not equal to 0.0, so this also checks that the record was accepted.
        EXPECT_EQ(ReadFrameRecord(in, levels, 64), 0.0);
        std::istringstream inf(FromBytes(Join({{129, 0x80, 128, 1}, TimeBytes(INFINITY)})));
        EXPECT_EQ(ReadFrameRecord(inf, levels, 64), 0.0);
    }
    // A record cut short anywhere is the end of the clip.
    const Bytes whole = Join({{129, 0x80, 66, 0, 128, 1}, TimeBytes(1)});
    // The cuts run from 0 to 9 of the 10 bytes, so even the longest piece lacks the last byte of
    // its time.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        std::istringstream in(FromBytes(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut))));
        EXPECT_FALSE(ReadFrameRecord(in, levels, 64).has_value()) << cut;
    }
    {
        // An over-long mask: what lies past the frame's mask bytes is dropped
        // and the record still reads to its time.
        std::istringstream in(FromBytes(Join({{129, 0x80, 0, 0, 0, 0, 0, 0, 128, 50}, TimeBytes(4)})));
        // Each pair 0, 0 is a run of 129 zeros, so the mask comes to 1 + 3 x 129 = 388 bytes where
        // the frame has 64.
        EXPECT_EQ(ReadFrameRecord(in, levels, 64), 4.0);
        EXPECT_EQ(levels[0], 50);
        EXPECT_EQ(levels[1], 5);
        // Nothing is left over: the surplus mask was read through, not taken for levels or time.
        EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    }
}

TEST(ClipDecoder, ARecordingThatNeverChangesIsTheHeaderAndOneRecord)
{
    std::vector<std::int32_t> still(512, 40);
    std::string clip;
    WriteClipHeader(clip, 512);
    WriteFirstFrameRecord(clip, still, 0.001);
    for (int f = 1; f < 100; ++f)
        WriteFrameRecord(clip, still, still, 0.04 * f);
    // Header, one run of 64 mask bytes, end code, 512 levels and time: 521 bytes. The 99 later
    // calls add nothing.
    EXPECT_EQ(clip.size(), 2u + 2u + 1u + 512u + 4u);
    test::TempFolder dir;
    dir.write("still.qdz", clip);
    ClipReader reader;
    ASSERT_TRUE(reader.open(dir.file("still.qdz")));
    EXPECT_NEAR(reader.duration(), 0.0, 0.01);
    std::vector<std::int32_t> levels(512);
    EXPECT_TRUE(reader.next(levels).has_value());
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.next(levels).has_value());
}
