#include "dmx/engine/Encoding.h"
#include "dmx/engine/FileUtil.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The id of a process of ours that has ended (and was reaped).
static pid_t EndedPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(FileUtil, AKilledWritesLeftoversGoOnTheNextWriteOfTheSameFile)
{
    test::TempFolder dir;
    const std::string dead = std::to_string(EndedPid());
    const std::string alive = std::to_string(::getppid()); // the test runner: it may be writing
    dir.write("show.asc", "old");
    for (const std::string& name : {"show.asc.tmp" + dead, "show.asc.tmp" + alive, "other.asc.tmp" + dead,
                                    "show.asc.tmp" + dead + "x", "show.asc.tmpx" + dead, std::string("show.asc.bak")})
        dir.write(name, "left");
    ASSERT_TRUE(WriteFileAtomically(dir.file("show.asc"), "new"));
    EXPECT_EQ(dir.read("show.asc"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.file("show.asc.tmp" + dead)));
    for (const std::string& kept : {"show.asc.tmp" + alive, "other.asc.tmp" + dead, "show.asc.tmp" + dead + "x",
                                    "show.asc.tmpx" + dead, std::string("show.asc.bak")})
        EXPECT_TRUE(std::filesystem::exists(dir.file(kept))) << kept;
    // A leftover that is no regular file (a folder of that name) stays too.
    std::filesystem::create_directory(dir.file("show.asc.tmp" + dead));
    ASSERT_TRUE(WriteFileAtomically(dir.file("show.asc"), "again"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("show.asc.tmp" + dead)));
}

TEST(FileUtil, ASymbolicLinkIsWrittenThroughAndKept)
{
    test::TempFolder dir;
    std::filesystem::create_directory(dir.file("shows"));
    dir.write("shows/real.asc", "old");
    ::chmod(dir.file("shows/real.asc").c_str(), 0600);
    // A relative link, and a link to that link.
    std::filesystem::create_symlink("shows/real.asc", dir.file("link.asc"));
    std::filesystem::create_symlink("link.asc", dir.file("chain.asc"));
    // Leftovers of killed writes named after either link go as the target's
    // do; a live writer's stays.
    const std::string dead = std::to_string(EndedPid());
    const std::string alive = std::to_string(::getppid());
    for (const std::string& name : {"chain.asc.tmp" + dead, "link.asc.tmp" + dead, "shows/real.asc.tmp" + dead,
                                    "link.asc.tmp" + alive})
        dir.write(name, "left");
    ASSERT_TRUE(WriteFileAtomically(dir.file("chain.asc"), "new"));
    for (const std::string& name : {"chain.asc.tmp" + dead, "link.asc.tmp" + dead, "shows/real.asc.tmp" + dead})
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    ASSERT_TRUE(std::filesystem::remove(dir.file("link.asc.tmp" + alive)));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("chain.asc")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.asc")));
    EXPECT_EQ(dir.read("shows/real.asc"), "new");
    struct stat st{};
    ASSERT_EQ(::stat(dir.file("shows/real.asc").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3) << "no temporary file beside";
    // A dangling link names the file to create.
    std::filesystem::create_symlink("shows/new.asc", dir.file("fresh.asc"));
    ASSERT_TRUE(WriteFileAtomically(dir.file("fresh.asc"), "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("fresh.asc")));
    EXPECT_EQ(dir.read("shows/new.asc"), "made");
}
