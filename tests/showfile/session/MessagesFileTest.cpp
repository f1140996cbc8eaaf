/*
 * Loads the console's message texts from the file of the configured language into a table indexed
 * by line number, and checks the shipped files themselves. The fixture tests put files into a
 * temporary program folder and collect the prompts in a log, where a missing file shows up. The
 * tests of the shipped files need no console memory and look at the bytes directly.
 */
#include "dmx/engine/Encoding.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/MessagesFile.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace stagora {
namespace {

std::string ReadData(const std::string& name)
{
    std::ifstream in(std::string(STAGORA_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct MessagesFixture : ::testing::Test {
    test::TempFolder dir;
    test::FakePrompts prompts;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    MessagesFixture() { mem->AppFolder = dir.folder(); }
    // Copies, so that a test can remove or replace one without touching the shipped files.
    void shipDataFiles()
    {
        for (const char* name : {"STAGORAE.MSG", "STAGORAF.MSG", "STAGORAI.MSG"})
            dir.write(name, ReadData(name));
    }
};

TEST_F(MessagesFixture, FileIsChosenByLanguage)
{
    shipDataFiles();
    struct Case {
        int language;
        const char* text45;
    };
    // 7 has no file of its own and falls back to the English one, without a prompt.
    for (const Case c : {Case{0, "Cue on stage:"}, Case{1, "Cue en sc\xE8ne :"}, Case{2, "Cue in scena:"},
                         Case{7, "Cue on stage:"}}) {
        mem->Language = c.language;
        MessagesFile(*mem, &prompts).LoadMessages();
        EXPECT_EQ(mem->Messages[45], c.text45) << c.language;
    }
    EXPECT_TRUE(prompts.log.empty());
}

TEST_F(MessagesFixture, MissingFileWarnsWithFolderAndPath)
{
    MessagesFile(*mem, &prompts).LoadMessages();
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].title, "Warning! File not found");
    EXPECT_EQ(prompts.log[0].text, " " + dir.path() + " " + dir.file("STAGORAE.MSG"));
    EXPECT_EQ(mem->Messages[25], "");
}

TEST_F(MessagesFixture, LinesAreTakenWholeAndOnlyUpTo480)
{
    std::string file = "one\r\n  \"quoted\", with, commas  \r\n";
    for (int n = 3; n <= 10; ++n)
        file += "line " + std::to_string(n) + "\r\n";
    // Stands for a text from an earlier load: the file has 10 lines, so entry 11 must be emptied,
    // or texts of two files would mix.
    mem->Messages[11] = "stale";
    dir.write("STAGORAE.MSG", file);
    MessagesFile(*mem, &prompts).LoadMessages();
    EXPECT_EQ(mem->Messages[1], "one");
    EXPECT_EQ(mem->Messages[2], "  \"quoted\", with, commas  ");
    EXPECT_EQ(mem->Messages[10], "line 10");
    EXPECT_EQ(mem->Messages[11], "");

    // These lines end in LF alone, which must split them just as CR LF does.
    std::string longFile;
    for (int n = 1; n <= 500; ++n)
        longFile += "m" + std::to_string(n) + "\n";
    dir.write("STAGORAE.MSG", longFile);
    MessagesFile(*mem, &prompts).LoadMessages();
    EXPECT_EQ(mem->Messages[480], "m480");
    EXPECT_EQ(mem->Messages[481], ""); // beyond the table
}

TEST_F(MessagesFixture, ConfiguredLanguageIsLoadedOnceKnown)
{
    shipDataFiles();
    MessagesFile messages(*mem, &prompts);
    messages.LoadMessages(); // start-up: the language is not read yet
    EXPECT_EQ(mem->Messages[26], "Warning");
    // False means that no new texts were loaded: here because the language has not changed,
    // further down because the file is missing. Only the second leaves a prompt.
    EXPECT_FALSE(messages.LoadMessagesForConfiguredLanguage()); // still English
    mem->Language = 2;
    EXPECT_TRUE(messages.LoadMessagesForConfiguredLanguage());
    EXPECT_EQ(mem->Messages[26], "Attenzione");

    // A missing file for the configured language keeps the texts loaded.
    std::filesystem::remove(dir.file("STAGORAF.MSG"));
    mem->Language = 1;
    EXPECT_FALSE(messages.LoadMessagesForConfiguredLanguage());
    EXPECT_EQ(mem->Messages[26], "Attenzione");
    ASSERT_EQ(prompts.log.size(), 1u);
    // The prompt is in Italian because those are the texts still loaded, although the language is
    // now 1. Searching backwards from position 0 tests for a prefix.
    EXPECT_EQ(prompts.log[0].text.rfind("File non trovato: ", 0), 0u);
}

// Every message that a part of the console shows by number has a text in
// all three languages; all other lines are empty.
TEST(MessageDataFiles, ShippedFilesHoldEveryUsedMessage)
{
    // The check works both ways: a number listed here needs a text in all three files, and a text
    // whose number is not listed fails. A message newly shown must be added here and to each file.
    const std::vector<int> used{2,   4,   5,   6,   15,  23,  25,  26,  28,  34,  36,  39,  40,  41,  42,  44,
                                45,  46,  53,  55,  57,  58,  59,  61,  62,  63,  64,  65,  73,  74,  75,  76,
                                82,  84,  85,  86,  87,  88,  89,  99,  122, 127, 137, 214, 215, 216, 277, 278,
                                279, 282, 284, 285, 289, 346, 351, 362, 363, 364, 400, 401, 402, 407};
    for (const char* name : {"STAGORAE.MSG", "STAGORAF.MSG", "STAGORAI.MSG"}) {
        const std::string data = ReadData(name);
        std::vector<std::string> lines;
        std::size_t pos = 0;
        while (pos < data.size()) {
            const std::size_t end = data.find("\r\n", pos);
            // Has to stop the test: npos + 2 wraps round to 1, and the loop would go on from there
            // without end.
            ASSERT_NE(end, std::string::npos) << name << ": every line ends in CR LF";
            lines.push_back(data.substr(pos, end - pos));
            pos = end + 2;
        }
        ASSERT_EQ(lines.size(), 480u) << name;
        for (int n = 1; n <= 480; ++n) {
            const std::string& line = lines[std::size_t(n - 1)];
            const bool isUsed = std::find(used.begin(), used.end(), n) != used.end();
            EXPECT_EQ(!line.empty(), isUsed) << name << " message " << n;
            // The lines were split at CR LF, so a lone LF would still be inside one.
            EXPECT_EQ(line.find('\n'), std::string::npos);
            // 8-bit text that survives the trip to the windows and back.
            EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(line)), line) << name << " message " << n;
        }
    }
}

// The files are Windows-1252, one byte a letter: a copy re-saved in UTF-8
// would show two odd characters for every accented one.
TEST(MessageDataFiles, ShippedFilesAreWindows1252)
{
    struct Case {
        const char* name;
        int message;
        const char* bytes;
    };
    // A hex escape takes in every hex digit that follows it, so a text with a letter from a to f
    // straight after an accented one would need its literal split in two.
    for (const Case c : {Case{"STAGORAF.MSG", 5, "Pr\xE9paration de l'enregistrement"},
                         Case{"STAGORAF.MSG", 15, "est d\xE9j\xE0 enregistr\xE9. Le remplacer ?"},
                         Case{"STAGORAI.MSG", 25, "Operazione annullata: nulla \xE8 stato modificato."},
                         Case{"STAGORAI.MSG", 58, "un tempo non pu\xF2 essere negativo"}}) {
        const std::vector<std::string> lines = SplitFileLines(ReadData(c.name));
        ASSERT_GE(lines.size(), std::size_t(c.message)) << c.name;
        EXPECT_EQ(lines[std::size_t(c.message - 1)], c.bytes) << c.name << " message " << c.message;
    }
    // The English texts have no accented letter: seven-bit bytes read the same in either form.
    const std::string english = ReadData("STAGORAE.MSG");
    // Where char is signed, a byte such as 0xE9 is negative and would pass as below 0x80 without
    // the cast.
    EXPECT_TRUE(std::all_of(english.begin(), english.end(), [](char b) { return (unsigned char)b < 0x80; }));
}

} // namespace
} // namespace stagora
