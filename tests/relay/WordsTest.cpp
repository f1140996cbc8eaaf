/*
 * Checks how a relay command line is cut into a table of words, and how such words are then read
 * as hexadecimal bytes, decimal values or port numbers. SplitCommandWords fills words 1 to 3 and
 * SplitArgumentWords fills from word 4 on, both in a CommandWordTable the caller owns. The tests
 * walk tables of input and expected result, and print the input when a case fails.
 */
#include "relay/RelayFakes.h"
#include "relay/RelayWords.h"

#include <gtest/gtest.h>

namespace stagora::relay {
namespace {

using test::Spaced;

TEST(RelayWords, CommandWordsAreCommandArgumentAndRest)
{
    struct Case {
        const char* text;
        const char* w1;
        const char* w2;
        const char* w3;
    };
    // One blank after a word is dropped and further blanks stay with the rest, so three blanks
    // before "cue 1" leave two in word 3. A tab, "=" or "/" also ends a word but stays on it; a
    // comma does not end one.
    for (const Case& c : {
             Case{"NET host cue 1", "NET", "host", "cue 1"},
             Case{"NET=host x", "NET=", "host", "x"},
             Case{"NET host   cue 1", "NET", "host", "  cue 1"},
             Case{"NET\thost cue", "NET\t", "host", "cue"},
             Case{"  VER", "VER", "", ""},
             Case{"PAR 1 1 1", "PAR", "1", "1 1"},
             Case{"SBH 1,9600,n,8,1  6366640D", "SBH", "1,9600,n,8,1", " 6366640D"},
             Case{"NET host cue 1  ", "NET", "host", "cue 1  "},
             Case{"SFL a/b.sfl", "SFL", "a/", "b.sfl"},
             Case{"   ", "", "", ""},
             Case{"", "", "", ""},
         }) {
        CommandWordTable w;
        // A value from an earlier line, far past word 3, must be gone after the split.
        w[20] = "left over";
        SplitCommandWords(w, c.text);
        EXPECT_EQ(w[1], c.w1) << c.text;
        EXPECT_EQ(w[2], c.w2) << c.text;
        EXPECT_EQ(w[3], c.w3) << c.text;
        EXPECT_EQ(w[20], "") << c.text;
    }
    CommandWordTable w;
    // With the last argument false a slash no longer ends a word, so the path stays whole.
    SplitCommandWords(w, "VIP /home/me/door.txt", false);
    EXPECT_EQ(w[2], "/home/me/door.txt");
}

TEST(RelayWords, ArgumentWordsKeepTheirSeparators)
{
    struct Case {
        const char* text;
        std::vector<std::string> words; // from word 4 on
    };
    // Each separator stays on the word it ends. A second blank becomes a word of its own: "3  5 0"
    // fills words 4 to 7 with "3 ", " ", "5 " and "0".
    for (const Case& c : {
             Case{"1 1", {"1 ", "1"}},
             Case{"1  1", {"1 ", " ", "1"}},
             Case{"17 0", {"17 ", "0"}},
             Case{"3/5/0", {"3/", "5/", "0"}},
             Case{"3  5 0", {"3 ", " ", "5 ", "0"}},
         }) {
        CommandWordTable w;
        SplitArgumentWords(w, c.text);
        for (std::size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(w[4 + i], c.words[i]) << c.text << " word " << 4 + i;
        // The word after the last expected one must be empty, or the split made too many.
        EXPECT_EQ(w[4 + c.words.size()], "") << c.text;
    }
    // From word 30 on, the rest collects in word 30.
    std::string many;
    // Value v lands in word v + 3, so 26 is the last with a word to itself.
    for (int v = 1; v <= 28; ++v)
        many += std::to_string(v) + (v < 28 ? " " : "");
    CommandWordTable w;
    SplitArgumentWords(w, many);
    EXPECT_EQ(w[29], "26 ");
    EXPECT_EQ(w[30], "27 28");
    EXPECT_EQ(w[31], "");
}

TEST(RelayWords, HexadecimalGroups)
{
    struct Case {
        const char* text;
        const char* bytes;
    };
    // Characters are taken in pairs. A pair that starts with no hexadecimal digit gives no byte,
    // and a lone digit gives a small one: " 6366640D" is read as " 6", "36", "66", "40", "D", and
    // the first pair is dropped.
    for (const Case& c : {
             Case{"6366640d", "63 66 64 0D"},
             Case{"6366640D", "63 66 64 0D"},
             Case{"636", "63 06"},
             Case{" 6366640D", "36 66 40 0D"},
             Case{"6 7", "06 07"},
             Case{"G1ff-1", "FF"},
             Case{"", ""},
         })
        EXPECT_EQ(Spaced(HexGroupsToBytes(c.text)), c.bytes) << c.text;
    EXPECT_EQ(Spaced(HexGroupsToBytes("0102030405", 3)), "01 02 03");
    // The limit counts pairs, not bytes: "zz" uses up one of the three.
    EXPECT_EQ(Spaced(HexGroupsToBytes("01zz0304", 3)), "01 03");
    // Without padding a byte below 0x10 is one digit, so 0F 0A 00 becomes "FA0".
    EXPECT_EQ(BytesToHex(test::Bytes({0x90, 0x50, 0x0F, 0x0A, 0x00}), false), "9050FA0");
    EXPECT_EQ(BytesToHex(test::Bytes({0x12, 0x0A, 0xFF}), true), "120AFF");
}

TEST(RelayWords, ValuesOfDecimalByteWords)
{
    struct Case {
        const char* word;
        double value;
    };
    // Blanks between digits are skipped, and reading stops at the first character that does not
    // fit: "&O19" is octal 1, as 9 is no octal digit.
    for (const Case& c : {
             Case{"99 ", 99}, Case{" ", 0}, Case{"1 2", 12}, Case{"99.5", 99.5}, Case{"-1", -1},
             Case{"1e2", 100}, Case{"x", 0}, Case{"&H1F", 31}, Case{"&hff", 255}, Case{"&O17", 15},
             Case{"&O19", 1}, Case{"7\t\n", 7},
         })
        EXPECT_EQ(ValueOfWord(c.word), c.value) << c.word;
}

TEST(RelayWords, PortNumbers)
{
    struct Case {
        const char* text;
        std::optional<int> port;
    };
    // Zero is a number here, distinct from text that holds none.
    for (const Case& c : {Case{"1", 1}, Case{"1,", 1}, Case{"12", 12}, Case{" 3 ", 3}, Case{"x", std::nullopt},
                          Case{"", std::nullopt}, Case{"1.5", std::nullopt}, Case{"-1", std::nullopt},
                          Case{"0", 0}})
        EXPECT_EQ(PortNumberOf(c.text), c.port) << c.text;
}

} // namespace
} // namespace stagora::relay
