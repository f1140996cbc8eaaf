// Paths with "\" (key paths, the worked examples) and with "/" (file paths
// here), trimming and first-occurrence replacement.

#include "visualiser/PathText.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace stagora::vis;

namespace {
// The separator is passed in by each case, so both kinds of path are tested on one system. In the
// tables below a leading "c:" counts as a drive with K and as plain name text with F.
constexpr char K = kKeySeparator;
constexpr char F = kFileSeparator;
} // namespace

// The number picks the piece: 0 the folder, 1 the name, 2 the whole path unchanged. The separator
// between folder and name belongs to neither, so "\x" and "x" both give an empty folder.
TEST(PathText, SplitPath)
{
    // With K the drive's colon ends a folder too, but unlike the separator it stays in it:
    // "c:file" gives "c:" and "file". A later "\" wins over the colon, so "a:b\c" splits into
    // "a:b" and "c".
    struct {
        const char* path;
        char sep;
        const char* folder;
        const char* name;
    } cases[] = {
        {"c:file", K, "c:", "file"},
        {"name", K, "", "name"},
        {"c:\\data\\x.bmp", K, "c:\\data", "x.bmp"},
        {"a:b\\c", K, "a:b", "c"},
        {"\\x", K, "", "x"},
        {"/data/x.bmp", F, "/data", "x.bmp"},
        {"c:file", F, "", "c:file"}, // no drives here
        {"/x", F, "", "x"},
        {"name", F, "", "name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitPath(c.path, 0, c.sep), c.folder) << c.path;
        EXPECT_EQ(SplitPath(c.path, 1, c.sep), c.name) << c.path;
        EXPECT_EQ(SplitPath(c.path, 2, c.sep), c.path) << c.path;
    }
}

// Four-way split and its reverse. The folder keeps its separators at both ends, and the extension
// starts after the first dot of the name, not the last: "a.b.c" is "a" and "b.c", with that dot in
// neither part.
TEST(PathText, SplitAndJoinParts)
{
    struct {
        const char* path;
        char sep;
        PathParts parts;
    } cases[] = {
        {"a.b.c", K, {"", "", "a", "b.c"}},
        {"c:\\data/gobos\\star.bmp", K, {"c:", "\\data/gobos\\", "star", "bmp"}},
        {"c:x", K, {"c:", "", "x", ""}},
        {"/home/u/a.b.c", F, {"", "/home/u/", "a", "b.c"}},
        {"c:x.y", F, {"", "", "c:x", "y"}},
        {"a\\b.c", F, {"", "", "a\\b", "c"}},
        {"", F, {"", "", "", ""}},
    };
    // Each part is compared by itself, so a failure shows which of the four went wrong.
    for (const auto& c : cases) {
        const PathParts p = SplitPathParts(c.path, c.sep);
        EXPECT_EQ(p.drive, c.parts.drive) << c.path;
        EXPECT_EQ(p.folder, c.parts.folder) << c.path;
        EXPECT_EQ(p.name, c.parts.name) << c.path;
        EXPECT_EQ(p.extension, c.parts.extension) << c.path;
    }
    // The dot comes back only between a name and an extension that are both asked for and present:
    // "star.bmp", but "bmp" alone and "star" without a trailing dot. The value 15 asks for every
    // part and rebuilds the whole path.
    struct {
        const char* path;
        int flags;
        const char* joined;
    } joins[] = {
        {"c:\\data\\star.bmp", kPartName | kPartExtension, "star.bmp"},
        {"c:\\data\\star.bmp", kPartDrive | kPartFolder, "c:\\data\\"},
        {"c:\\data\\star.bmp", kPartName, "star"},
        {"c:\\data\\star.bmp", kPartExtension, "bmp"},
        {"c:\\data\\star", kPartName | kPartExtension, "star"},
        {"c:\\data\\star.bmp", 15, "c:\\data\\star.bmp"},
    };
    for (const auto& j : joins)
        EXPECT_EQ(JoinPathParts(j.path, j.flags, K), j.joined) << j.path << " " << j.flags;
}

// A ".." takes away the folder before it only if a separator stands in front of that folder. In
// "a\b\..\..\c" the first ".." removes "b", leaving "a\..\c"; "a" opens the path, so the second
// ".." stays. "\a\..\b" does shrink to "\b".
TEST(PathText, Normalise)
{
    // A "." goes only when it stands between two separators: "a\.\.\b" becomes "a\b", while ".\a"
    // is left as it is.
    struct {
        const char* path;
        char sep;
        const char* normal;
    } cases[] = {
        {"a\\b\\..\\c", K, "a\\c"},
        // No folder is left before the second one.
        {"a\\b\\..\\..\\c", K, "a\\..\\c"},
        {"x\\a\\..\\..\\b", K, "x\\..\\b"},
        // Set aside where it cannot be resolved; the rest still is.
        {"a\\..\\b\\c\\..\\d", K, "a\\..\\b\\d"},
        {"a\\.\\.\\b", K, "a\\b"},
        {"\\..\\a", K, "\\..\\a"},
        {"\\a\\..\\b", K, "\\b"},
        {".\\a", K, ".\\a"},
        {"a\\..", K, "a\\.."},
        {"", K, ""},
        {"/data/gobos/../x", F, "/data/x"},
        {"a/b/../../c", F, "a/../c"},
        {"a/./b", F, "a/b"},
        {"/../x", F, "/../x"},
        {"a\\..\\b", F, "a\\..\\b"}, // "\" is a plain character in file names here
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalisePath(c.path, c.sep), c.normal) << c.path;
}

// Both directions normalise their result, so these cases also depend on the rules of the Normalise
// test.
TEST(PathText, RelativeAndAbsolute)
{
    // The folder is cut off only where it ends at a separator, so "/data/gobosX/a" is not inside
    // "/data/gobos". Case is ignored with K and counts with F. A path outside the folder comes
    // back whole, and a closing separator on the folder makes no difference.
    struct {
        const char* path;
        const char* folder;
        char sep;
        const char* relative;
    } relatives[] = {
        {"C:\\Data\\Gobos\\star.bmp", "c:\\data\\gobos", K, "star.bmp"},
        {"C:\\Data\\Gobos\\star.bmp", "c:\\data\\gobos\\", K, "star.bmp"},
        {"c:\\other\\star.bmp", "c:\\data", K, "c:\\other\\star.bmp"},
        {"c:\\data\\..\\data\\x", "", K, "c:\\data\\x"},
        {"/data/gobos/star.bmp", "/data/gobos", F, "star.bmp"},
        {"/data/gobos/sub/star.bmp", "/data/./gobos/", F, "sub/star.bmp"},
        // Names here differ by case.
        {"/Data/gobos/star.bmp", "/data/gobos", F, "/Data/gobos/star.bmp"},
        {"/data/gobosX/a", "/data/gobos", F, "/data/gobosX/a"},
        {"", "/data", F, ""},
    };
    for (const auto& r : relatives)
        EXPECT_EQ(MakeRelative(r.path, r.folder, r.sep), r.relative) << r.path << " in " << r.folder;

    // The folder goes in front unless the path starts with a separator or, with K, a drive;
    // "\x.bmp" does not pick up the "c:" of its folder. Normalising follows the joining:
    // "..\x.bmp" in "c:\data\gobos" passes through "c:\data\gobos\..\x.bmp" to "c:\data\x.bmp".
    struct {
        const char* path;
        const char* folder;
        char sep;
        const char* absolute;
    } absolutes[] = {
        {"star.bmp", "c:\\data\\gobos\\", K, "c:\\data\\gobos\\star.bmp"},
        {"star.bmp", "c:\\data\\gobos", K, "c:\\data\\gobos\\star.bmp"},
        {"\\x.bmp", "c:\\data", K, "\\x.bmp"},
        {"d:x.bmp", "c:\\data", K, "d:x.bmp"},
        {"..\\x.bmp", "c:\\data\\gobos", K, "c:\\data\\x.bmp"},
        {"star.bmp", "", K, "star.bmp"},
        {"star.bmp", "/data/gobos", F, "/data/gobos/star.bmp"},
        {"/x.bmp", "/data", F, "/x.bmp"},
        {"c:x.bmp", "/data", F, "/data/c:x.bmp"},
        {"../x", "/data/gobos/", F, "/data/x"},
        {"/data/./x", "/y", F, "/data/x"}, // normalised in every case
    };
    for (const auto& a : absolutes)
        EXPECT_EQ(MakeAbsolute(a.path, a.folder, a.sep), a.absolute) << a.path << " in " << a.folder;
}

TEST(PathText, CurrentFolderAndShortNames)
{
    stagora::test::TempFolder dir;
    // The current folder belongs to the whole process, so it is remembered here and put back for
    // the tests that run after this one.
    const QString before = QDir::currentPath();
    ChangeFolder(dir.path());
    std::string current;
    EXPECT_EQ(GetCurrentFolder(current), 1);
    // The system reports the current folder with symbolic links resolved, so the expected path has
    // to be resolved as well.
    EXPECT_EQ(current, QDir(QString::fromStdString(dir.path())).canonicalPath().toStdString());
    ChangeFolder(dir.path() + "/missing"); // ignored
    EXPECT_EQ(GetCurrentFolder(current), 1);
    EXPECT_EQ(current, QDir(QString::fromStdString(dir.path())).canonicalPath().toStdString());
    QDir::setCurrent(before);

    stagora::test::FakePrompts prompts;
    dir.write("Gobo.bmp", "x");
    // An existing file and an empty name come back as given and without a message.
    EXPECT_EQ(ShortName(dir.file("Gobo.bmp"), &prompts), dir.file("Gobo.bmp"));
    EXPECT_EQ(ShortName("", &prompts), "");
    EXPECT_TRUE(prompts.log.empty());
    EXPECT_EQ(ShortName("/nope/x", &prompts), "/nope/x");
    // Stops the test here if the message is missing, as the next line reads the first log entry.
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].text, "ShortName( \"/nope/x\" ) = \"/nope/x\" caused a error : 0");
    // One slash and 255 letters make 256 characters. The message then carries 257, one more than
    // the length, where the short missing name gave 0; the name itself still comes back unchanged.
    const std::string longPath = "/" + std::string(255, 'a');
    EXPECT_EQ(ShortName(longPath, &prompts), longPath);
    ASSERT_EQ(prompts.log.size(), 2u);
    EXPECT_TRUE(prompts.log[1].text.ends_with(" caused a error : 257")) << prompts.log[1].text;
}

TEST(PathText, TrimAndReplace)
{
    // Spaces and tabs go from both ends and stay inside the text; a text of nothing else becomes
    // empty.
    EXPECT_EQ(TrimBlanks("\t a b \t"), "a b");
    EXPECT_EQ(TrimBlanks("a\tb"), "a b");
    EXPECT_EQ(TrimBlanks("  \t "), "");
    EXPECT_EQ(TrimBlanks("x"), "x");

    // Only the first match changes, so "1.5.5" becomes "1,5.5". An empty search text changes
    // nothing, and the two texts may differ in length.
    struct {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"1.5", ".", ",", "1,5"},
        {"1.5.5", ".", ",", "1,5.5"},
        {"1.5", ".", ".", "1.5"},
        {"15", ".", ",", "15"},
        {"", ".", ",", ""},
        {"1.5", "", ",", "1.5"},
        {"a--b", "--", "-", "a-b"},
    };
    for (const auto& c : cases) {
        // ReplaceFirst changes its argument in place, so each case works on a copy.
        std::string text = c.text;
        ReplaceFirst(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text << " " << c.from << " " << c.to;
    }
}
