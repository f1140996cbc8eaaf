// DMX channel references over the shared external map: decoding modes, the
// change cache, scaled and table reads, their records, and the map itself
// shared with a console in another process.
#include "visualiser/DmxChannel.h"
#include "visualiser/DmxInput.h"

#include "dmx/engine/ExternalMap.h"
#include "support/Fakes.h"
#include "support/Mutation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace stagora::vis {
namespace {

// Runs channel references against the external map, the shared memory in which a console leaves
// its output levels. The fixture opens and clears the map and writes levels straight into its
// bytes. A reference reads one or two channels, combines them by its mode and reports a change
// through a flag that the caller passes in; scaled and table references keep their last result
// until that flag is set. Further tests write, read and damage the references' records, and the
// last ones open maps themselves, in this process, in a child process and on a file.
class DmxChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenExternalMap(prompts));
        std::fill(DmxInputMap().View(), DmxInputMap().View() + kDmxMapSize, 0);
    }
    void TearDown() override { CloseExternalMap(); }

    // Channels count from 1, so channel 1 is byte 4096 of the map.
    static void Set(int channel, std::uint8_t value) { DmxInputMap().View()[4095 + channel] = value; }

    static CDmxChannel Reference(std::int32_t mode, std::uint16_t high = 0, std::uint16_t low = 0)
    {
        CDmxChannel c;
        c.Mode = mode;
        c.High = high;
        c.Low = low;
        c.FirstChannel = 1;
        c.SecondChannel = 2;
        // Makes the next decode report a change whatever bytes it finds.
        c.ForceChange();
        return c;
    }

    test::FakePrompts prompts;
};

// Here min and max are the range GetRange must report for the mode; they do not depend on the
// levels.
struct ModeCase {
    std::int32_t mode;
    std::uint16_t high, low;
    std::uint8_t first, second;
    std::uint16_t value, min, max;
};

TEST_F(DmxChannelTest, ModesDecodeAndReportTheirRange)
{
    // Worked cases: mode 3 takes bits Low to High of the first channel, so 5 and 2 pick four bits
    // of 0xFF, which is 15. Modes 5 and 6 put the second channel above one half of the first: 0x12
    // * 16 = 288, plus the upper half 10 or the lower half 11. Mode 8 takes bits of the 16-bit
    // value: bits 4 to 11 of 0x1234 are 0x23, and a High of 40 acts as 15. Modes 4 and 9 hold the
    // value between Low and High.
    const ModeCase cases[] = {
        {0, 0, 0, 0xAB, 0, 0x0B, 0, 15},
        {1, 0, 0, 0xAB, 0, 0x0A, 0, 15},
        {2, 0, 0, 0xAB, 0x12, 0xAB, 0, 255},
        {3, 5, 2, 0xFF, 0, 15, 0, 15},
        {3, 0, 0, 0xFF, 0, 1, 0, 1},
        {4, 200, 10, 5, 0, 10, 10, 200},
        {4, 200, 10, 250, 0, 200, 10, 200},
        {4, 200, 10, 100, 0, 100, 10, 200},
        {5, 0, 0, 0xAB, 0x12, 298, 0, 4095},
        {6, 0, 0, 0xAB, 0x12, 299, 0, 4095},
        {7, 0, 0, 0x34, 0x12, 4660, 0, 65535},
        {8, 11, 4, 0x34, 0x12, 0x23, 0, 255},
        {8, 15, 0, 0x34, 0x12, 4660, 0, 65535},
        {8, 40, 0, 0x34, 0x12, 4660, 0, 65535},
        {9, 0x1000, 0x0100, 0x34, 0x12, 0x1000, 0x0100, 0x1000},
        {9, 0x2000, 0x0100, 0x34, 0x12, 0x1234, 0x0100, 0x2000},
        // No bit field: Low above 15 or High below Low.
        {3, 20, 16, 0xFF, 0, 0, 0, 0},
        {8, 2, 5, 0xFF, 0xFF, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " high " << c.high << " low " << c.low);
        Set(1, c.first);
        Set(2, c.second);
        CDmxChannel ref = Reference(c.mode, c.high, c.low);
        std::int32_t changed = 0;
        EXPECT_EQ(ref.DecodeDmxChannel(changed), c.value);
        EXPECT_EQ(changed, 1);
        // No case expects 7, so a range left unwritten would show.
        std::uint16_t min = 7, max = 7;
        ref.GetRange(min, max);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
}

TEST_F(DmxChannelTest, UnknownModeDecodesZeroAndLeavesTheRange)
{
    Set(1, 200);
    CDmxChannel ref = Reference(10);
    std::int32_t changed = 0;
    EXPECT_EQ(ref.DecodeDmxChannel(changed), 0);
    std::uint16_t min = 3, max = 4;
    ref.GetRange(min, max);
    EXPECT_EQ(min, 3);
    EXPECT_EQ(max, 4);
}

TEST_F(DmxChannelTest, ChangeIsReportedAfterPlacingOrReadingAndOnlyForNewBytes)
{
    Set(10, 42);
    Set(11, 1);
    CDmxChannel ref;
    ref.Mode = 7;
    // With 0 as the second argument the address itself becomes the first channel; with 1 it is
    // added to the channels already set.
    ref.SetAddress(10, 0);
    EXPECT_EQ(ref.FirstChannel, 10);
    EXPECT_EQ(ref.SecondChannel, 11);

    std::int32_t changed = 0;
    // The second channel is the high byte: 1 * 256 + 42.
    EXPECT_EQ(ref.DecodeDmxChannel(changed), 256 + 42);
    EXPECT_EQ(changed, 1);
    // Unchanged bytes leave the caller's flag as it was and do not clear it, so one flag can
    // gather the changes of several reads in a pass.
    for (std::int32_t flag : {0, 1}) {
        std::int32_t f = flag;
        EXPECT_EQ(ref.DecodeDmxChannel(f), 256 + 42);
        EXPECT_EQ(f, flag);
    }
    Set(11, 2); // only the second channel moves
    changed = 0;
    EXPECT_EQ(ref.DecodeDmxChannel(changed), 512 + 42);
    EXPECT_EQ(changed, 1);

    // The same bytes, but just moved or just read: a change all the same.
    ref.SetAddress(0, 1);
    changed = 0;
    ref.DecodeDmxChannel(changed);
    EXPECT_EQ(changed, 1);

    CArchiveWriter out;
    ref.Serialize(out);
    CArchiveReader in(out.Bytes());
    ASSERT_TRUE(ref.Serialize(in));
    changed = 0;
    ref.DecodeDmxChannel(changed);
    EXPECT_EQ(changed, 1);
}

TEST_F(DmxChannelTest, SetAddressMovesOnlyChannelsInUse)
{
    CDmxChannel ref;
    ref.FirstChannel = 3;
    // A channel of -1 is not in use, and neither way of setting the address may turn it into a
    // real one.
    ref.SecondChannel = -1;
    ref.SetAddress(100, 1);
    EXPECT_EQ(ref.FirstChannel, 103);
    EXPECT_EQ(ref.SecondChannel, -1);
    ref.SetAddress(7, 0);
    EXPECT_EQ(ref.FirstChannel, 7);
    EXPECT_EQ(ref.SecondChannel, -1);
}

TEST_F(DmxChannelTest, ChannelsOutsideTheOutputBlockReadZero)
{
    // The bytes beside the output block must not leak in.
    DmxInputMap().View()[4095] = 99;  // last override level
    // Every channel holds 99, so a read that strays into the block shows up as well.
    for (int c = 1; c <= kDmxChannelCount; ++c)
        Set(c, 99);
    // Valid channels are 1 to 2048. The base is added to the first channel: 5 + 2048 = 2053 lies
    // past the end, and 2000 + 60000 = 62000 is more than a signed 16-bit number can hold, yet it
    // must also read 0.
    struct Place {
        std::int16_t first;
        std::uint16_t base;
    } const places[] = {{0, 0}, {-1, 0}, {2049, 0}, {5, 2048}, {-3, 0}, {2000, 60000}};
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << p.first << " + " << p.base);
        CDmxChannel ref;
        ref.FirstChannel = p.first;
        ref.SecondChannel = -1;
        if (p.base)
            ref.SetAddress(p.base, 1);
        ref.ForceChange();
        std::int32_t changed = 0;
        EXPECT_EQ(ref.DecodeDmxChannel(changed), 0);
    }
    CDmxChannel edge;
    // The last valid channel, to show that the limit is not one too low.
    edge.FirstChannel = 2048;
    edge.SecondChannel = -1;
    edge.ForceChange();
    std::int32_t changed = 0;
    EXPECT_EQ(edge.DecodeDmxChannel(changed), 99);
}

TEST_F(DmxChannelTest, ScaledReadRecomputesWhenThePassHasChanged)
{
    Set(1, 51);
    CScaledDmxChannel ref;
    ref.FirstChannel = 1;
    ref.SecondChannel = -1;
    ref.Offset = 1.0;
    ref.ForceChange();
    std::int32_t changed = 0;
    // The default scale maps 255 to 1, so 51 gives 51 / 255 = 0.2, plus the offset of 1.
    EXPECT_DOUBLE_EQ(ref.ReadScaled(changed), 1.2);
    // Setting Scale does not count as a change, so the next read still returns the stored result.
    ref.Scale = 2.0;
    changed = 0;
    EXPECT_DOUBLE_EQ(ref.ReadScaled(changed), 1.2); // nothing changed: the old value
    changed = 1;                                    // an earlier read of this pass changed
    // Now the new scale is used: 51 * 2 + 1.
    EXPECT_DOUBLE_EQ(ref.ReadScaled(changed), 103.0);
}

TEST_F(DmxChannelTest, LinearMappingSpansTheRange)
{
    CScaledDmxChannel ref;
    ref.Mode = 7;
    // The arguments are two pairs of result and raw value: raw 0 gives -pi and raw 65535 gives pi.
    ref.SetLinear(-M_PI, 0, M_PI, 65535);
    double low = 0, high = 0;
    ref.GetScaledRange(low, high);
    EXPECT_NEAR(low, -M_PI, 1e-12);
    EXPECT_NEAR(high, M_PI, 1e-12);
    // The mapping stays as it was and only the raw range shrinks to 0 to 255, so the top is now
    // just 255 steps above -pi.
    ref.Mode = 2;
    ref.GetScaledRange(low, high);
    EXPECT_NEAR(high, -M_PI + 255 * 2 * M_PI / 65535, 1e-12);
}

TEST_F(DmxChannelTest, TablePositionFollowsTheBreakpoints)
{
    CTableDmxChannel ref;
    ref.FirstChannel = 1;
    ref.SecondChannel = -1;
    ref.SetBreakpoints({10, 20, 40});
    // The whole part counts the breakpoints at or below the level, and the fraction is the way to
    // the next one, with 0 and 255 as the outer ends. Level 30 has passed two and is halfway from
    // 20 to 40, so 2.5; level 83 has passed three and is (83 - 40) / (255 - 40) = 0.2 further, so
    // 3.2.
    const struct {
        std::uint8_t dmx;
        double position;
    } cases[] = {{0, 0}, {5, 0.5}, {10, 1}, {15, 1.5}, {30, 2.5}, {40, 3}, {255, 4}, {83, 3.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.dmx));
        Set(1, c.dmx);
        // The first level is 0, the same as the cleared map, so the change is forced and not left
        // to the bytes.
        ref.ForceChange();
        std::int32_t changed = 0;
        EXPECT_DOUBLE_EQ(ref.ReadPosition(changed), c.position);
    }
    // Unchanged: the stored position, even if the table moved meanwhile.
    ref.SetBreakpoints({100});
    std::int32_t changed = 0;
    EXPECT_DOUBLE_EQ(ref.ReadPosition(changed), 3.2);
    EXPECT_EQ(changed, 0);
}

TEST_F(DmxChannelTest, TableEdgesGiveFinitePositions)
{
    Set(1, 0x2C);
    Set(2, 0x01); // 300 in 16 bits
    CTableDmxChannel ref;
    ref.Mode = 7;
    ref.FirstChannel = 1;
    ref.SecondChannel = 2;
    // Above the last breakpoint the fraction is measured towards 255. With a last breakpoint of
    // 255 that distance is 0, and with 280 it is negative, so the position stays at the whole
    // count of 2.
    const struct {
        std::vector<std::uint16_t> table;
        double position;
    } cases[] = {
        {{}, 0},         // no table
        {{10, 255}, 2},  // above a last breakpoint of 255: no fraction
        {{10, 280}, 2},
        {{300}, 1},
    };
    for (const auto& c : cases) {
        ref.SetBreakpoints(c.table);
        ref.ForceChange();
        std::int32_t changed = 0;
        EXPECT_DOUBLE_EQ(ref.ReadPosition(changed), c.position) << c.table.size();
    }
}

TEST_F(DmxChannelTest, CopiesTakeTheSettingsAndShareTheTable)
{
    CTableDmxChannel source;
    source.Mode = 4;
    source.High = 9;
    source.Low = 3;
    source.FirstChannel = 5;
    source.SecondChannel = -1;
    source.SetBreakpoints({1, 2});
    CTableDmxChannel copy(source);
    EXPECT_EQ(copy.Mode, 4);
    EXPECT_EQ(copy.High, 9);
    EXPECT_EQ(copy.Low, 3);
    EXPECT_EQ(copy.FirstChannel, 5);
    EXPECT_EQ(copy.SecondChannel, -1);
    EXPECT_EQ(copy.Breakpoints.get(), source.Breakpoints.get());
    // The source gets a new table and the shared one is left alone, so the copy keeps both of its
    // breakpoints.
    source.SetBreakpoints({});
    ASSERT_EQ(copy.BreakpointCount(), 2);
    EXPECT_EQ((*copy.Breakpoints)[1], 2);

    CScaledDmxChannel scaled;
    scaled.Scale = 3;
    scaled.Offset = 4;
    CScaledDmxChannel scaledCopy;
    scaledCopy = scaled;
    EXPECT_EQ(scaledCopy.Scale, 3);
    EXPECT_EQ(scaledCopy.Offset, 4);
}

TEST_F(DmxChannelTest, DeviceNamesKeepThirtyNineCharacters)
{
    const std::string longName(50, 'x');
    // The name field has 40 bytes, the last of them for the closing zero.
    CDevice device(longName.c_str());
    EXPECT_EQ(std::string(device.Name()), std::string(39, 'x'));
    CScaledChannelDevice channel;
    EXPECT_STREQ(channel.Name(), "");
}

TEST_F(DmxChannelTest, RecordsHaveTheirSizesAndReadBack)
{
    CScaledChannelDevice device;
    device.SetName("Zoom");
    device.Mode = 9;
    device.High = 500;
    device.Low = 20;
    device.FirstChannel = 12;
    device.SecondChannel = 13;
    device.Scale = 0.5;
    device.Offset = -2;
    CArchiveWriter out;
    device.Serialize(out);
    // 40 bytes of name, 12 of channel settings and two doubles of 8 bytes each.
    ASSERT_EQ(out.Bytes().size(), 68u);
    // High comes first, little-endian, after the 40-byte name.
    EXPECT_EQ(out.Bytes()[40], 500 & 0xFF);
    EXPECT_EQ(out.Bytes()[41], 500 >> 8);

    CScaledChannelDevice back;
    CArchiveReader in(out.Bytes());
    ASSERT_TRUE(back.Serialize(in));
    EXPECT_STREQ(back.Name(), "Zoom");
    EXPECT_EQ(back.Mode, 9);
    EXPECT_EQ(back.High, 500);
    EXPECT_EQ(back.Low, 20);
    EXPECT_EQ(back.FirstChannel, 12);
    EXPECT_EQ(back.SecondChannel, 13);
    EXPECT_EQ(back.Scale, 0.5);
    EXPECT_EQ(back.Offset, -2);

    CDmxChannel plain;
    CScaledDmxChannel scaled;
    CArchiveWriter plainOut, scaledOut, tableOut;
    plain.Serialize(plainOut);
    scaled.Serialize(scaledOut);
    CTableDmxChannel table;
    table.SetBreakpoints({10, 20, 40});
    table.Serialize(tableOut);
    EXPECT_EQ(plainOut.Bytes().size(), 12u);
    EXPECT_EQ(scaledOut.Bytes().size(), 28u);
    // 12 bytes of settings, a 4-byte count and then 2 bytes for each of the three breakpoints.
    EXPECT_EQ(tableOut.Bytes().size(), 16u + 6u);
    CTableDmxChannel tableBack;
    CArchiveReader tableIn(tableOut.Bytes());
    ASSERT_TRUE(tableBack.Serialize(tableIn));
    ASSERT_EQ(tableBack.BreakpointCount(), 3);
    EXPECT_EQ((*tableBack.Breakpoints)[2], 40);
}

TEST_F(DmxChannelTest, DamagedRecordsAreRefused)
{
    CTableDmxChannel table;
    table.SetBreakpoints({10, 20});
    CArchiveWriter out;
    table.Serialize(out);
    auto bytes = out.Bytes();

    // The table really holds two breakpoints, 4 bytes after a head of 16. A count of 3 claims more
    // than is there; with the true count of 2, cutting 3 bytes leaves a single byte of the table.
    const struct {
        const char* what;
        std::int32_t count;
        std::size_t cut;
    } cases[] = {{"negative count", -1, 0}, {"count past the record", 3, 0}, {"short", 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = bytes;
        // Overwrites the breakpoint count, which follows the 12 bytes of settings, low byte first.
        for (int i = 0; i < 4; ++i)
            b[12 + i] = std::uint8_t(std::uint32_t(c.count) >> (8 * i));
        b.resize(b.size() - c.cut);
        CTableDmxChannel back;
        CArchiveReader in(b);
        EXPECT_FALSE(back.Serialize(in));
        // The failure is also kept by the archive, so a caller can ask it after a series of reads.
        EXPECT_FALSE(in.Ok());
    }
    CScaledChannelDevice device;
    // One byte short of the 68 that a scaled device takes.
    const std::vector<std::uint8_t> shortDevice(67, 0);
    CArchiveReader in(shortDevice);
    EXPECT_FALSE(device.Serialize(in));
}

TEST_F(DmxChannelTest, MutatedRecordsNeverReadPastTheirBytes)
{
    CTableDmxChannel table;
    table.SetBreakpoints({10, 20, 40, 80});
    CArchiveWriter out;
    table.Serialize(out);
    const std::string good(out.Bytes().begin(), out.Bytes().end());
    std::mt19937 rng(69);
    for (int i = 0; i < 3000; ++i) {
        const std::string bad = test::MutateBytes(good, rng);
        const std::vector<std::uint8_t> bytes(bad.begin(), bad.end());
        CArchiveReader in(bytes);
        CTableDmxChannel back;
        if (back.Serialize(in)) {
            // A record that was accepted must have had room for its head and for every breakpoint
            // it claims.
            ASSERT_LE(16u + 2u * std::size_t(back.BreakpointCount()), bytes.size());
            std::int32_t changed = 0;
            // A reference just read counts as changed, so the position is really worked out here,
            // on mutated settings and breakpoints that may be out of order.
            const double p = back.ReadPosition(changed);
            ASSERT_TRUE(std::isfinite(p));
        }
    }
}

TEST_F(DmxChannelTest, ArchivedStringsTakeTheirThreeLengthForms)
{
    // 254 is the longest text with a one-byte length and 255 the first with a three-byte one;
    // 70000 needs seven.
    for (std::size_t n : {std::size_t(0), std::size_t(254), std::size_t(255), std::size_t(70000)}) {
        CArchiveWriter out;
        out.WriteString(std::string(n, 'g'));
        const std::size_t head = n < 0xFF ? 1 : n < 0xFFFF ? 3 : 7;
        ASSERT_EQ(out.Bytes().size(), head + n);
        CArchiveReader in(out.Bytes());
        EXPECT_EQ(in.ReadString().size(), n);
        EXPECT_TRUE(in.Ok());
    }
    // The length says five characters but only two follow: the result is empty, not a part of the
    // text.
    const std::vector<std::uint8_t> cut = {5, 'a', 'b'};
    CArchiveReader in(cut);
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_FALSE(in.Ok());
}

// Runs body in a child process; the child's exit status (0 = its checks held).
int InChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    // _exit leaves the child without running exit handlers or static destructors, which belong to
    // the parent's test run.
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that did not exit normally, for instance one ended by a signal, gives 100 and so
    // cannot pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(ExternalMapInput, VisualiserFirstThenTheConsoleWrites)
{
    CloseExternalMap();
    test::FakePrompts prompts;
    ASSERT_TRUE(OpenExternalMap(prompts));
    CDmxChannel ref;
    ref.FirstChannel = 1;
    ref.SecondChannel = -1;
    ref.ForceChange();
    std::int32_t changed = 0;
    EXPECT_EQ(ref.DecodeDmxChannel(changed), 0); // no console yet: 0
    for (int c : {1, 512, 2048})
        EXPECT_EQ(ReadDmxByte(c), 0) << c;

    // The child answers with its exit status, because a failed expectation inside it would not
    // reach the parent's test results.
    const int status = InChild([] {
        test::FakePrompts consolePrompts;
        ExternalMapModule console(consolePrompts, "stagora");
        console.CreateSharedMemory(kExternalMapName, kExternalMapSize);
        // The console must find the map the visualiser made. Had it created one of its own, its
        // levels would never arrive here.
        if (!console.isMapped() || console.created())
            return 1;
        ExternalMapBytes bytes;
        bytes[kOutputBlock + 0] = 201; // channel 1
        console.SetExternalMap(bytes);
        return 0;
    });
    ASSERT_EQ(status, 0);
    changed = 0;
    EXPECT_EQ(ref.DecodeDmxChannel(changed), 201);
    // No ForceChange was called since the first read: the new byte alone sets the flag.
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(prompts.log.empty());
    CloseExternalMap();
}

TEST(ExternalMapInput, AMapThatCannotBeHadIsReportedOnceAndReadsZero)
{
    CloseExternalMap();
    // Takes the map's name first with a block far too small, so opening the real map fails. It has
    // to stay open until the end of the test.
    auto squatter = SharedMemory::create(kExternalMapName, 100);
    ASSERT_TRUE(squatter.isOpen());
    // Filled with ones, so a read from this block would not pass for the expected 0.
    std::fill(squatter.data(), squatter.data() + 100, 0xFF);
    test::FakePrompts prompts;
    EXPECT_FALSE(OpenExternalMap(prompts));
    ASSERT_EQ(prompts.log.size(), 1u);
    CDmxChannel ref;
    ref.FirstChannel = 1;
    ref.SecondChannel = -1;
    ref.ForceChange();
    std::int32_t changed = 0;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(ref.DecodeDmxChannel(changed), 0);
    EXPECT_EQ(ReadDmxByte(2048), 0);
    // The three frames and the direct read add no further message to the one from opening.
    EXPECT_EQ(prompts.log.size(), 1u);
    CloseExternalMap();
}

TEST(MemoryMap, FileFormZeroesTheFirstBytesOfAnExistingFile)
{
    char folder[] = "/tmp/vis-memmap-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so folder has to be a writable array.
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/map.bin";
    {
        std::ofstream f(file, std::ios::binary);
        f << std::string(32, 'A');
    }
    CMemoryMap map;
    ASSERT_EQ(map.OpenFile("FILEMAP", file, 16), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(map.View()[i], 0) << i;
    map.View()[0] = 'Z';
    EXPECT_EQ(map.Close(), 0);
    // A second Close finds nothing to do and still reports success.
    EXPECT_EQ(map.Close(), 0);
    std::ifstream f(file, std::ios::binary);
    std::string back((std::istreambuf_iterator<char>(f)), {});
    // Mapping 16 bytes of a 32-byte file must not shorten it; the rest keeps its old contents.
    ASSERT_EQ(back.size(), 32u);
    EXPECT_EQ(back[0], 'Z');
    EXPECT_EQ(back[15], 0);
    EXPECT_EQ(back.substr(16), std::string(16, 'A'));

    // A missing file is made, private to the user, and grown to the size.
    const std::string fresh = std::string(folder) + "/fresh.bin";
    ASSERT_EQ(map.OpenFile("FILEMAP2", fresh, 64), 0);
    map.Close();
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 64);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The folder on this path does not exist, so the file cannot be made and 1 is returned.
    EXPECT_EQ(map.OpenFile("FILEMAP3", std::string(folder) + "/no/such/dir", 8), 1);

    // Both files go first because rmdir removes an empty folder only.
    std::remove(file.c_str());
    std::remove(fresh.c_str());
    ::rmdir(folder);
}

TEST(MemoryMap, PagingFormIsZeroFilledSharedAndClosesOnce)
{
    CMemoryMap first, second;
    ASSERT_EQ(first.Open("VIS_PAGING", 256), 0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(first.View()[i], 0);
    // The same name gives the second object the same memory, so a byte written through one is seen
    // through the other.
    ASSERT_EQ(second.Open("VIS_PAGING", 256), 0);
    first.View()[7] = 77;
    EXPECT_EQ(second.View()[7], 77);
    EXPECT_EQ(first.Close(), 0);
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(first.Close(), 0);
    // Closing the first object does not close the second, which is ended by its own call.
    EXPECT_EQ(second.Close(), 0);
    // A name with a slash in it is refused.
    EXPECT_EQ(first.Open("bad/name", 16), 1);
}

} // namespace
} // namespace stagora::vis
