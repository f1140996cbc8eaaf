#include "dmx/engine/Encoding.h"
#include "dmx/engine/FileUtil.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace stagora;

TEST(Encoding, Windows1252RoundTrip)
{
    const std::string cp = "Caf\xE9 \x80 \x93x\x94";
    const std::string utf8 = Cp1252ToUtf8(cp);
    EXPECT_EQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");
    EXPECT_EQ(Utf8ToCp1252(utf8), cp);
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");
    EXPECT_EQ(Utf8ToCp1252("\xE4"), "?");
}

TEST(Encoding, ExactConversionRefusesWhatWindows1252CannotHold)
{
    std::string out = "untouched";
    EXPECT_FALSE(Utf8ToCp1252Exact("arrow \xE2\x86\x92", out)); // U+2192
    EXPECT_FALSE(Utf8ToCp1252Exact("cut \xE2\x82", out));       // a sequence cut short
    EXPECT_EQ(out, "untouched");
    ASSERT_TRUE(Utf8ToCp1252Exact("Caf\xC3\xA9 \xE2\x82\xAC", out));
    EXPECT_EQ(out, "Caf\xE9 \x80");
    // Every 8-bit text read from a file comes back byte for byte, the five
    // unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) included.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    ASSERT_TRUE(Utf8ToCp1252Exact(Cp1252ToUtf8(all), out));
    EXPECT_EQ(out, all);
}

TEST(FileUtil, AtomicWriteAndCaseInsensitiveLookup)
{
    test::TempFolder dir;
    dir.write("STAGORA.CFG", "old");
    const std::string found = FindInFolder(dir.folder(), "stagora.cfg");
    EXPECT_EQ(found, dir.file("STAGORA.CFG"));
    ASSERT_TRUE(WriteFileAtomically(found, "new contents"));
    EXPECT_EQ(dir.read("STAGORA.CFG"), "new contents");
    EXPECT_FALSE(WriteFileAtomically(dir.file("no/such/folder/x"), "x"));
    EXPECT_EQ(FindInFolder(dir.folder(), "absent.txt"), dir.file("absent.txt"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(dir.path()));
}
