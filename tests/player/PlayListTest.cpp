// Play lists as the players read them, and the reader under mutated input.

#include "platform/player/PlayList.h"

#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>

namespace stagora::player {
namespace {

using Entries = std::vector<std::string>;

// Relative entries are joined to the folder given as the second argument and the result is
// normalised, so "../b.wav" against "/lists" comes out as "/b.wav". An absolute path is kept as it
// stands.
TEST(PlayList, M3uLinesAreEntriesFoundBesideTheList)
{
    struct Case {
        const char* name;
        std::string text;
        Entries entries;
    } cases[] = {
        {"plain", "a.wav\nb.wav\n", {"/lists/a.wav", "/lists/b.wav"}},
        {"remarks and blanks", "#EXTM3U\n#EXTINF:12,Song\n\n  a.wav  \n", {"/lists/a.wav"}},
        {"CR LF and no last break", "a.wav\r\n/abs/b.mp3", {"/lists/a.wav", "/abs/b.mp3"}},
        {"byte-order mark", "\xEF\xBB\xBF" "a.wav\n", {"/lists/a.wav"}},
        {"sub-folder and parent", "sub/a.wav\n../b.wav\n", {"/lists/sub/a.wav", "/b.wav"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M3uEntries(c.text, "/lists"), c.entries) << c.name;
}

TEST(PlayList, AsxRefsAreEntries)
{
    // Tag and attribute names match in either case, quotes may be single or double, and spaces may
    // surround the equals sign. The last two entries give nothing: one ref has no href, the
    // other's quote never closes.
    const std::string asx = "<ASX version=\"3.0\">\n<Entry><Ref HREF=\"one.mp3\"/></Entry>\n"
                            "<entry><title>x</title><ref href = '/music/R&amp;B.wav' /></entry>\n"
                            "<entry><ref/></entry><entry><ref href=\"unclosed/></entry></ASX>";
    EXPECT_EQ(AsxEntries(asx, "/lists"), (Entries{"/lists/one.mp3", "/music/R&B.wav"}));
}

TEST(PlayList, FilesByTheirKind)
{
    test::TempFolder t;
    // The upper-case extension shows that the kind of list is chosen without regard to case.
    t.write("set.M3U", "a.wav\nb.wav\n");
    t.write("set.asx", "<asx><entry><ref href=\"c.wav\"/></entry></asx>");
    EXPECT_EQ(ReadPlayList(t.file("set.M3U")), (Entries{t.file("a.wav"), t.file("b.wav")}));
    EXPECT_EQ(ReadPlayList(t.file("set.asx")), (Entries{t.file("c.wav")}));
    // Any other file is its own one entry, whether or not it exists.
    EXPECT_EQ(ReadPlayList("/music/song.mp3"), (Entries{"/music/song.mp3"}));
    // A missing list gives no entries, unlike the missing song above, which still names itself.
    EXPECT_EQ(ReadPlayList(t.file("missing.m3u")), Entries{});
    EXPECT_EQ(ReadPlayList(""), Entries{});
    // A list too large to be a list is refused whole.
    t.write("huge.m3u", std::string(kMaxPlayListBytes + 1, 'a'));
    EXPECT_EQ(ReadPlayList(t.file("huge.m3u")), Entries{});
    std::string many;
    // Five lines over the limit: the surplus is dropped and the rest kept, where a file over the
    // byte limit yields nothing.
    for (std::size_t i = 0; i < kMaxPlayListEntries + 5; ++i)
        many += "x\n";
    t.write("many.m3u", many);
    EXPECT_EQ(ReadPlayList(t.file("many.m3u")).size(), kMaxPlayListEntries);
}

TEST(PlayList, MutatedListsNeverBreakTheReader)
{
    const std::string m3u = "#EXTM3U\r\n#EXTINF:3,One\r\none.wav\r\n/abs/two.mp3\r\n";
    const std::string asx = "<asx><entry><ref href=\"one.wav\"/></entry><entry><ref href='t&amp;wo.mp3'/></entry></asx>";
    // A fixed seed makes a failing round repeat on the next run.
    std::mt19937 rng(46);
    for (int i = 0; i < 3000; ++i) {
        // Each mutated text goes through both readers, so each also meets the other's format.
        // Whatever the damage, the entry limit holds and no entry is empty.
        for (const std::string& text : {test::MutateBytes(m3u, rng), test::MutateBytes(asx, rng)}) {
            for (const Entries& e : {M3uEntries(text, "/lists"), AsxEntries(text, "/lists")}) {
                ASSERT_LE(e.size(), kMaxPlayListEntries);
                for (const std::string& entry : e)
                    ASSERT_FALSE(entry.empty());
            }
        }
    }
}

} // namespace
} // namespace stagora::player
