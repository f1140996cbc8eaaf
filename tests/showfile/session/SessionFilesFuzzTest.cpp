// The settings, backup, panel and hand-off files are outside input: mangled
// copies of good files must never crash a reader or break its guarantees.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/showfile/ConfigFile.h"
#include "dmx/showfile/HandOffIni.h"
#include "dmx/showfile/LevelBackup.h"
#include "dmx/showfile/MessagesFile.h"
#include "dmx/showfile/TouchPanelCommands.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>

namespace stagora {
namespace {

// Feeds mutated copies of good session files to their readers and checks what must still hold in
// ShowMemory afterwards, then pins the field splitter and number parser with fixed inputs. Each
// round makes a new ShowMemory over the one shared folder, writes a mangled file and runs its
// reader on that memory, one file kind after another. The panel, messages and hand-off calls have
// no result checked; they mainly have to return.
std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(STAGORA_FIXTURES) + "/session/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SessionFilesFuzz, ReadersSurviveMangledFiles)
{
    test::TempFolder dir;
    // The fixed seed gives the same generator sequence on every run, so a failing round can be
    // repeated.
    std::mt19937 rng(20261213);
    const std::string config = Fixture("STAGORA.CFG");
    const std::string backup = Fixture("mem0_512.bak");
    const std::string handOff = Fixture("stagora_start.ini");
    std::string panel;
    // These 2542 lines, Value 0 to Value 2541, serve below both as Touch.ini and as STAGORAE.MSG.
    for (int i = 0; i < 101 * 25 + 17; ++i)
        panel += "\"Label\",\"Value " + std::to_string(i) + "\"\r\n";

    for (int round = 0; round < 1500; ++round) {
        auto mem = std::make_unique<ShowMemory>();
        mem->AppFolder = dir.folder();
        mem->ChannelCount = 512;

        // Every third round the settings as bytes of no settings file.
        std::string settings = test::MutateBytes(config, rng);
        if (round % 3 == 0)
            for (char& c : settings)
                c = char(rng());
        dir.write("STAGORA.CFG", settings);
        ConfigFile file(*mem, EditionLabels{"T", "P"});
        // Must be taken before ReadConfig: it is the baseline that a refused file has to leave
        // unchanged.
        const std::string defaults = file.ConfigText();
        if (!file.ReadConfig()) {
            ASSERT_EQ(file.ConfigText(), defaults) << "a file not read sets nothing";
        }
        // The cast matters where char is signed: byte 0xE9 would compare as -23 and fail, though
        // only control bytes below 0x20 are barred.
        for (int slot = 1; slot <= 9; ++slot)
            for (char c : mem->RecentFiles[slot])
                ASSERT_GE(static_cast<unsigned char>(c), 0x20) << "slot " << slot;
        // These ranges are checked after a refused file too, so the defaults must lie within them.
        ASSERT_GE(mem->PortChoice, 0);
        ASSERT_LE(mem->PortChoice, 3576);
        ASSERT_GE(mem->SyncType, -32768);
        ASSERT_LE(mem->SyncType, 32767);

        dir.write("mem0.bak", test::MutateBytes(backup, rng));
        // A marker value set just before the read, so a refused backup that still touched the
        // master shows up.
        mem->GrandMaster = 55;
        if (LevelBackup(*mem).ReadLevelBackup())
            ASSERT_LE(mem->GrandMaster, 100);
        else
            ASSERT_EQ(mem->GrandMaster, 55);

        dir.write("Touch.ini", test::MutateBytes(panel, rng));
        ReadTouchPanelCommands(*mem);

        dir.write("STAGORAE.MSG", test::MutateBytes(panel, rng));
        MessagesFile(*mem, nullptr).LoadMessages();

        test::TempFolder win;
        std::filesystem::create_directories(win.folder());
        win.write("stagora.ini", test::MutateBytes(handOff, rng));
        HandOffIni(*mem, win.folder(), nullptr).WriteHandOffIni(1, "T");
        ASSERT_EQ(mem->FirstInstanceWindow, 0); // nothing vouched for the file's handle
    }
}

TEST(SessionFilesFuzz, FieldSplitterTable)
{
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    // Blanks around a field and text after its closing quote are dropped, an unclosed quote
    // swallows later commas, and a trailing comma adds an empty field.
    for (const Case& c : {
             Case{"", {}},
             Case{"\"a, b\",12", {"a, b", "12"}},
             Case{"  \"x\"  , 7 ", {"x", "7"}},
             Case{"\"x\"junk,7", {"x", "7"}},
             Case{"\"label\",", {"label", ""}},
             Case{"\"open quote, here", {"open quote, here"}},
             Case{"a,b,c", {"a", "b", "c"}},
             Case{"\"\",\"\"", {"", ""}},
         }) {
        EXPECT_EQ(SplitSettingsFields(c.line), c.fields) << c.line;
    }
    EXPECT_EQ(ReadWholeNumber("32767", -32768, 32767), 32767);
    // One past the upper bound gives no value; it is not clamped to 32767.
    EXPECT_EQ(ReadWholeNumber("32768", -32768, 32767), std::nullopt);
    EXPECT_EQ(ReadWholeNumber("-7", -32768, 32767), -7);
    EXPECT_EQ(ReadWholeNumber("2.5", -32768, 32767), 2);
    // Trailing letters refuse the whole text instead of yielding 12.
    EXPECT_EQ(ReadWholeNumber("12abc", -32768, 32767), std::nullopt);
    EXPECT_EQ(ReadWholeNumber("", -32768, 32767), std::nullopt);
    EXPECT_EQ(ReadWholeNumber("1e400", -32768, 32767), std::nullopt);
}

} // namespace
} // namespace stagora
