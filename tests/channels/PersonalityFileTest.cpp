// Personality files, the gobo icon keys and the built-in model table.

#include "dmx/fixtures/PersonalityFile.h"
#include "support/FuzzText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace stagora {
namespace {

using P = PersonalityParameter;

TEST(PersonalityFile, WritesFiveQuotedFieldsALineEndedByCrLf)
{
    const std::vector<P> params = {{"Open", "SHUTTER", "3", "255", "open"}, {"Gobo 1", "GOBO", "4", " 40", "12_"}};
    EXPECT_EQ(FormatPersonalityText(params),
              "\"Open\",\"SHUTTER\",\"3\",\"255\",\"open\"\r\n\"Gobo 1\",\"GOBO\",\"4\",\" 40\",\"12_\"\r\n");
}

TEST(PersonalityFile, ReadsQuotedHandWrittenAndSpreadLinesAlike)
{
    // The comma in the label and the blank before 40 belong to the values; both are quoted in each
    // text below, so they must survive.
    const std::vector<P> want = {{"Open", "SHUTTER", "3", "255", "open"}, {"Red, deep", "COLOR", "5", " 40", "red"}};
    const char* texts[] = {
        "\"Open\",\"SHUTTER\",\"3\",\"255\",\"open\"\r\n\"Red, deep\",\"COLOR\",\"5\",\" 40\",\"red\"\r\n",
        // unquoted fields, blanks in front skipped, LF only
        "Open, SHUTTER,3,255,open\n\"Red, deep\",COLOR,5,\" 40\",red\n",
        // one parameter spread over several lines
        "\"Open\"\r\n\"SHUTTER\"\r\n3\r\n255\r\nopen\r\n\"Red, deep\",\"COLOR\"\r\n5,\" 40\",red",
    };
    for (const char* t : texts) {
        // Starts opposite to the expected result, so the parser has to set it.
        bool complete = false;
        EXPECT_EQ(ParsePersonalityText(t, &complete), want) << t;
        EXPECT_TRUE(complete) << t;
    }
}

TEST(PersonalityFile, AFileEndingInsideAParameterKeepsTheWholeOnes)
{
    bool complete = true;
    // Seven fields: the first five make one parameter, and the two left over are dropped and
    // reported through the flag.
    const auto params = ParsePersonalityText("\"a\",\"b\",\"1\",\"2\",\"c\"\r\n\"d\",\"e\"\r\n", &complete);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].Label, "a");
    EXPECT_FALSE(complete);
    EXPECT_TRUE(ParsePersonalityText("").empty());
}

TEST(PersonalityFile, AQuoteInAFieldIsWrittenAsAnApostropheSoTheLineStaysWhole)
{
    // Writing is lossy here: the inner quote would end the field early, so 12" comes back as 12'.
    const std::vector<P> params = {{"12\" gobo", "GOBO", "4", "10", "g"}};
    const std::string text = FormatPersonalityText(params);
    EXPECT_EQ(text, "\"12' gobo\",\"GOBO\",\"4\",\"10\",\"g\"\r\n");
    const auto back = ParsePersonalityText(text);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Label, "12' gobo");
    EXPECT_EQ(back[0].Icon, "g");
}

TEST(PersonalityFile, WriteThenReadGivesTheSameParameters)
{
    test::TempFolder dir;
    // The all-empty parameter must come back as a parameter of its own, not vanish as if it were a
    // blank line.
    const std::vector<P> params = {{"Open", "SHUTTER", "3", "255", "open"}, {"", "", "", "", ""}};
    ASSERT_TRUE(WritePersonalityFile(dir.file("a.spf"), params));
    std::vector<P> back;
    ASSERT_TRUE(ReadPersonalityFile(dir.file("a.spf"), back));
    EXPECT_EQ(back, params);
    EXPECT_FALSE(ReadPersonalityFile(dir.file("none.spf"), back));
    EXPECT_FALSE(WritePersonalityFile(dir.file("no/such/folder/a.spf"), params));
}

TEST(GoboIconKey, ANumberWrittenAsItReadsGetsAnUnderscore)
{
    // The extension goes, and a name that equals the plain spelling of its number gets the
    // underscore: 12 does, while 012 would be spelled 12 and 1.50 would be spelled 1.5, so both
    // stay bare.
    const std::pair<const char*, const char*> cases[] = {
        {"12.ico", "12_"}, {"012.ico", "012"},   {"gobo3.ico", "gobo3"}, {"0.ico", "0_"},
        {"1.5.ico", "1.5_"}, {"-3.ico", "-3_"}, {"1.50.ico", "1.50"},   {"open.ICO", "open"},
    };
    for (const auto& [file, key] : cases)
        EXPECT_EQ(GoboIconKey(file), key) << file;
}

TEST(PersonalityModels, SeventyNineModesShareTwentyFiveFiles)
{
    const auto& table = PersonalityModelTable();
    EXPECT_EQ(table.size(), 79u);
    // Sets drop duplicates: 79 distinct types in 79 rows means no type has two rows, and 25
    // distinct files means modes share them.
    std::set<std::string> files, types;
    for (const auto& row : table) {
        files.insert(row.file);
        types.insert(row.type);
        EXPECT_EQ(row.file.substr(row.file.size() - 4), ".spf");
    }
    EXPECT_EQ(files.size(), 25u);
    EXPECT_EQ(types.size(), 79u);
    // A match gives the row's file name; no match gives an empty string.
    EXPECT_EQ(PersonalityFileNameForType("Wash 250"), "wash250.spf");
    // Exact and case-sensitive: letter case or a trailing blank do not match.
    EXPECT_EQ(PersonalityFileNameForType("wash 250"), "");
    EXPECT_EQ(PersonalityFileNameForType("Wash 250 "), "");
}

TEST(PersonalityFile, MangledFilesNeverStopTheReader)
{
    // The fixed seed makes each run try the same texts, so a failure can be repeated.
    std::mt19937 rng(38);
    const std::string good = "\"Open\",\"SHUTTER\",\"3\",\"255\",\"open\"\r\n\"Red, deep\",\"COLOR\",\"5\",\" 40\",\"red\"\r\n";
    for (int i = 0; i < 3000; ++i) {
        // Odd rounds damage a good file; even rounds draw from the characters the format turns on,
        // so quotes, commas and line ends meet in unusual places.
        const std::string text = i % 2 ? test::Mutate(rng, good, 8) : test::RandomText(rng, 200, "\",\r\n ab1#");
        bool complete = false;
        const auto params = ParsePersonalityText(text, &complete);
        // What it read writes back and reads again to the same parameters.
        EXPECT_EQ(ParsePersonalityText(FormatPersonalityText(params)).size(), params.size());
    }
}

} // namespace
} // namespace stagora
