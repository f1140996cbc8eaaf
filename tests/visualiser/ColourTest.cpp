// Colour arithmetic on 0x00BBGGRR and the display pixel routines.

#include "visualiser/ColourArithmetic.h"
#include "visualiser/ColourLibrary.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace stagora::vis;
using stagora::test::FakePrompts;

TEST(ColourArithmetic, MultiplyScaleMix)
{
    const std::uint32_t white = 0xFFFFFF, colour = 0x336699;
    // Each component is ((a + 1) x (b + 1) - 1) / 256. With 255 on one side that is (256 x (b + 1)
    // - 1) / 256, which truncates to b, so white changes nothing; with 0 it is b / 256 = 0.
    EXPECT_EQ(MultiplyColours(white, colour), colour);
    EXPECT_EQ(MultiplyColours(colour, white), colour);
    EXPECT_EQ(MultiplyColours(0, colour), 0u);
    // (129 x 129 - 1) / 256 = 65 in every component; the top byte is dropped.
    EXPECT_EQ(MultiplyColours(0xFF808080, 0x7F808080), 0x414141u);

    // The rows fit component x (factor + 2) / 256, truncated. 254 is therefore the factor that
    // changes nothing, 126 halves (128 x 128 / 256 = 64), and 0 still leaves 255 x 2 / 256 = 1.
    struct {
        std::uint32_t colour, factor, expected;
    } scales[] = {
        {0x808080, 126, 0x404040},
        {0x336699, 254, 0x336699},
        {0xFFFFFF, 254, 0xFFFFFF},
        {0xFFFFFF, 0, 0x010101},   // about 1/128
        {0x808080, 0x17E, 0x404040}, // only the factor's low byte counts
        {0xFF336699, 254, 0x336699},
    };
    for (const auto& s : scales)
        EXPECT_EQ(ScaleColour(s.colour, s.factor), s.expected) << std::hex << s.colour << " by " << s.factor;

    const std::uint32_t a = 0x102030, b = 0xF0E0D0;
    // The share of the second colour is held to 0..1, and a share that is not a number counts as
    // 0, giving the first colour.
    EXPECT_EQ(MixColours(a, b, 2), b);
    EXPECT_EQ(MixColours(a, b, -1), a);
    EXPECT_EQ(MixColours(a, b, 0), a);
    EXPECT_EQ(MixColours(a, b, 1), b);
    EXPECT_EQ(MixColours(a, b, std::nan("")), a);
    EXPECT_EQ(MixColours(0, 0xFFFFFF, 0.5), 0x7F7F7Fu); // 127.5 truncated
}

namespace {
// The chosen format lives in globals, PixelBits and the ConversionRoutines table, so the library
// is loaded and unloaded around each test to keep one format from reaching the next.
class PixelFormats : public ::testing::Test {
protected:
    void SetUp() override { LoadColourLibrary(); }
    void TearDown() override { UnloadColourLibrary(); }
    FakePrompts prompts;
};
} // namespace

TEST_F(PixelFormats, StartsEmptyAndSilent)
{
    EXPECT_EQ(PixelBits, 0);
    EXPECT_EQ(ConversionRoutines.ColourToPixel, nullptr);
    EXPECT_EQ(ConversionRoutines.WritePixel, nullptr);
    // Zero for everything is refused like a bad format but without a message. A zero depth with
    // masks given does bring the message, as the refused formats below show.
    EXPECT_EQ(SetPixelFormat(0, 0, 0, 0, &prompts), 0);
    EXPECT_TRUE(prompts.log.empty());
    // Drawing with no format converts to 0 and writes nothing.
    unsigned char bytes[4] = {9, 9, 9, 9};
    EXPECT_EQ(ColourToPixel(0xFFFFFF), 0u);
    WritePixel(bytes, 0x12345678);
    EXPECT_EQ(bytes[0], 9);
}

TEST_F(PixelFormats, ColoursToPixelsAndBack)
{
    // Red sits in the lowest byte of a colour, while the masks say where each part goes in a
    // pixel. With red at 0xFF0000, colour 0x336699 has its red 0x99 moved to the top and becomes
    // 0x996633. The last column is what returns, which differs from the colour where narrow fields
    // lost bits.
    struct Case {
        std::uint32_t bits, red, green, blue, colour, pixel, back;
    } cases[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 0x336699, 0x996633, 0x336699},
        {32, 0xFF, 0xFF00, 0xFF0000, 0x336699, 0x336699, 0x336699},
        {24, 0xFF0000, 0xFF00, 0xFF, 0x0000FF, 0xFF0000, 0x0000FF},
        {16, 0xF800, 0x07E0, 0x1F, 0x0000FF, 0xF800, 0x0000FF},
        {16, 0xF800, 0x07E0, 0x1F, 0xFFFFFF, 0xFFFF, 0xFFFFFF},
        {16, 0xF800, 0x07E0, 0x1F, 0x00FF00, 0x07E0, 0x00FF00},
        // 5 and 6 bit fields widen by repeating their bits: 10000 -> 10000100.
        {16, 0xF800, 0x07E0, 0x1F, 0x808080, 0x8410, 0x848284},
        {16, 0x7C00, 0x03E0, 0x1F, 0xFFFFFF, 0x7FFF, 0xFFFFFF},
        {16, 0x7C00, 0x03E0, 0x1F, 0, 0, 0},
        // 8 bits: red in the top three, green in the next three, blue last.
        {8, 0, 0, 0, 0xFFFFFF, 0xFF, 0xFFFFFF},
        {8, 0, 0, 0, 0x0000FF, 0xE0, 0x0000FF},
        {8, 0, 0, 0, 0x00FF00, 0x1C, 0x00FF00},
        {8, 0, 0, 0, 0xFF0000, 0x03, 0xFF0000},
        // Ten-bit fields: white fills them, and comes back white.
        {32, 0x3FF00000, 0xFFC00, 0x3FF, 0xFFFFFF, 0x3FFFFFFF, 0xFFFFFF},
        // Only the low 8 bits of the bit count mean anything.
        {0x120, 0xFF0000, 0xFF00, 0xFF, 0x336699, 0x996633, 0x336699},
    };
    // Each format is set over the one before without unloading, so a row also checks that nothing
    // of the earlier format remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "bits " << c.bits << " colour " << c.colour);
        ASSERT_EQ(SetPixelFormat(c.bits, c.red, c.green, c.blue, &prompts), 1);
        EXPECT_EQ(PixelBits, c.bits & 0xFF);
        EXPECT_EQ(ColourToPixel(c.colour), c.pixel);
        EXPECT_EQ(PixelToColour(c.pixel), c.back);
        // The table's entries give the same.
        EXPECT_EQ(ConversionRoutines.ColourToPixel(c.colour), c.pixel);
        EXPECT_EQ(ConversionRoutines.PixelToColour(c.pixel), c.back);
    }
    EXPECT_TRUE(prompts.log.empty());
}

TEST_F(PixelFormats, PixelsTakeTheirBytesOnly)
{
    // The byte counts are the expected pixel sizes and also place the guard byte that the checks
    // below look at.
    struct {
        std::uint32_t bits, red, green, blue;
        int bytes;
    } formats[] = {
        {8, 0, 0, 0, 1},
        {16, 0xF800, 0x07E0, 0x1F, 2},
        {24, 0xFF0000, 0xFF00, 0xFF, 3},
        {32, 0xFF0000, 0xFF00, 0xFF, 4},
    };
    for (const auto& f : formats) {
        ASSERT_EQ(SetPixelFormat(f.bits, f.red, f.green, f.blue), 1);
        EXPECT_EQ(BytesPerPixel(), f.bytes);
        unsigned char memory[8];
        std::memset(memory, 0xAA, sizeof memory);
        // Keeps just the bytes the format has, 0x2211 for 16 bits. Four bytes are handled apart
        // because shifting a 32-bit value by 32 is undefined.
        const std::uint32_t pixel = 0x44332211u & (f.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * f.bytes)) - 1);
        // At an odd address: surfaces of 24 bits are not aligned.
        WritePixel(memory + 1, pixel);
        EXPECT_EQ(memory[0], 0xAA);
        EXPECT_EQ(memory[1], 0x11) << "little-endian";
        EXPECT_EQ(memory[1 + f.bytes], 0xAA) << f.bits << " bits wrote past its pixel";
        EXPECT_EQ(ReadPixel(memory + 1), pixel);
        std::uint32_t read = 0;
        // The table's reader hands the pixel back through a pointer, unlike the ReadPixel
        // function, which returns it.
        ConversionRoutines.ReadPixel(memory + 1, &read);
        EXPECT_EQ(read, pixel);
        // Zero overwrites the pixel through the table's entry, while the 0xAA behind it must
        // survive once more.
        ConversionRoutines.WritePixel(memory + 1, 0);
        EXPECT_EQ(memory[1 + f.bytes], 0xAA);
        EXPECT_EQ(ReadPixel(memory + 1), 0u);
    }
}

TEST_F(PixelFormats, RefusedFormatsSayUnknown)
{
    struct {
        std::uint32_t bits, red, green, blue;
    } refused[] = {
        {12, 0xF00, 0xF0, 0xF},           // no such display depth
        {16, 0xFF0000, 0xFF00, 0xFF},     // red outside 16 bits
        {32, 0xFF0000, 0xFFFF00, 0xFF},   // red and green overlap
        {32, 0xF0F000, 0xFF00, 0xFF},     // a hole in red
        {32, 0xFF0000, 0, 0xFF},          // no green
        {0, 0xFF0000, 0xFF00, 0xFF},
    };
    int shown = 0;
    for (const auto& r : refused) {
        // A good format is set first, so the zero depth and empty table afterwards show that a
        // refusal drops the working format instead of keeping it.
        ASSERT_EQ(SetPixelFormat(32, 0xFF0000, 0xFF00, 0xFF), 1);
        EXPECT_EQ(SetPixelFormat(r.bits, r.red, r.green, r.blue, &prompts), 0) << r.bits << std::hex << " " << r.red;
        EXPECT_EQ(PixelBits, 0);
        EXPECT_EQ(ConversionRoutines.ColourToPixel, nullptr);
        // One more message per refusal, no more and no fewer. The ASSERT also protects the back()
        // call, which needs a log that is not empty.
        ASSERT_EQ(prompts.log.size(), std::size_t(++shown));
        EXPECT_EQ(prompts.log.back().text, "Unknown Pixel Format.");
    }
}
