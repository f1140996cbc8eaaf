/*
 * Checks how the console's settings travel between ShowMemory and STAGORA.CFG in the program
 * folder. Writing turns the memory into 48 lines of a quoted label and a value; reading finds each
 * setting by its place in the file, checks the label there and stores the value. The tests fill a
 * memory, write the file, often change its bytes, and read it into a fresh memory to see what
 * arrives. They cover bad values, short files, foreign labels, line ends and file replacement.
 */
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/showfile/ConfigFile.h"
#include "dmx/showfile/ShowFileFormat.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace stagora {
namespace {

// Names that go into the labels. Reading accepts a file written under other names, which several
// tests below rely on.
const EditionLabels kEdition{"Stagora Light", "Orvalume"};

// Gives a test its own temporary program folder. A test that replaces mem has to set AppFolder
// again, since the new memory does not know the folder.
struct ConfigFixture : ::testing::Test {
    test::TempFolder dir;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ConfigFixture() { mem->AppFolder = dir.folder(); }

    // Writes mem to the file and gives back its lines with their CR LF kept, so that joining them
    // restores the file's bytes and a size includes the line end. The file stays in the folder for
    // a later read. The walk counts on CR LF at the end of each line.
    std::vector<std::string> writtenLines()
    {
        ConfigFile cfg(*mem, kEdition);
        EXPECT_TRUE(cfg.WriteConfigFile());
        std::vector<std::string> lines;
        std::string all = dir.read("STAGORA.CFG");
        for (std::size_t pos = 0; pos < all.size();) {
            const std::size_t end = all.find("\r\n", pos);
            lines.push_back(all.substr(pos, end - pos + 2));
            pos = end + 2;
        }
        return lines;
    }
    // Replaces the file and reads it into the current mem, so values set beforehand show what the
    // read left alone. The result of ReadConfig is not checked here; tests that need it call
    // ReadConfig themselves.
    void readFrom(const std::string& bytes)
    {
        dir.write("STAGORA.CFG", bytes);
        ConfigFile(*mem, kEdition).ReadConfig();
    }
};

TEST_F(ConfigFixture, LinesAreByteExact)
{
    mem->IncludeGroupsInCues = 1;
    mem->SyncType = 111;
    mem->Language = 2;
    mem->CrossfadeCounter = -7;
    const auto lines = writtenLines();
    // Stops the test before the fixed indexes below are used. An index is the setting's place in
    // the file, so a setting added in the middle moves the later ones.
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[0], "\"INCLUDE GROUPS IN MEMORIES (Y=1 , N=0) \",1\r\n");
    // 41 for the quoted label with its inner trailing blank, then the comma, the digit and CR LF
    // make 45. The size catches a blank that is hard to see in the text.
    EXPECT_EQ(lines[0].size(), 45u);
    // A text value is quoted even when empty; numbers stand bare, a negative one with just its
    // sign.
    EXPECT_EQ(lines[24], "\"Recent file1\",\"\"\r\n");
    EXPECT_EQ(lines[24].size(), 19u);
    EXPECT_EQ(lines[9], "\"SYNCHRONIZE CROSSFADE (0=No, 1=Clock, 2= Midi Time Code...)\",111\r\n");
    EXPECT_EQ(lines[10], "\"LANGUAGE(0=ENG, 1=FRA, 2=ITA)\",2\r\n");
    EXPECT_EQ(lines[21], "\"Crossfade Counter\",-7\r\n");
}

TEST_F(ConfigFixture, WholeFileMatchesGolden)
{
    // The golden file's labels were taken from the settings table itself.
    mem->RestartAtLastCue = 1;
    mem->SyncType = 111;
    mem->Language = 2;
    mem->CrossfadeCounter = -7;
    // The comma inside the path and those in the location show that a text value keeps its commas,
    // both here and when the golden file is read back below.
    mem->RecentFiles[1] = "/home/op/shows/a, b.asc";
    mem->SiteLocation = "45.46, 9.19, Milano";
    mem->DualInputOutput = 1;
    ConfigFile cfg(*mem, kEdition);
    std::ifstream in(std::string(STAGORA_FIXTURES) + "/session/STAGORA.CFG", std::ios::binary);
    // The braces make this a variable; with parentheses the line would be taken as the declaration
    // of a function.
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(cfg.ConfigText(), expected);
}

TEST_F(ConfigFixture, GoldenReadsBackUnderAnotherEdition)
{
    std::ifstream in(std::string(STAGORA_FIXTURES) + "/session/STAGORA.CFG", std::ios::binary);
    dir.write("STAGORA.CFG", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    // A new memory starts with 1 here, the same as the file holds, so it is cleared first to prove
    // that the value came from the file.
    mem->RestartAtLastCue = 0;
    ConfigFile(*mem, EditionLabels{"Other", "Elsewhere"}).ReadConfig();
    EXPECT_EQ(mem->RestartAtLastCue, 1);
    EXPECT_EQ(mem->SyncType, 111);
    EXPECT_EQ(mem->Language, 2);
    EXPECT_EQ(mem->CrossfadeCounter, -7);
    EXPECT_EQ(mem->RecentFiles[1], "/home/op/shows/a, b.asc");
    EXPECT_EQ(mem->SiteLocation, "45.46, 9.19, Milano");
    EXPECT_EQ(mem->DualInputOutput, 1);
}

// The 32 settings in the loop, the five numbers after it, nine recent files and two locations make
// 48, as many as the file has lines. A new setting belongs in this list too.
TEST_F(ConfigFixture, EverySettingRoundTrips)
{
    // The loop gives out 2 to 33, a different number for each field, so that two settings
    // exchanged in reading would show in the compared text.
    int v = 2;
    for (int* p : {&mem->IncludeGroupsInCues, &mem->MapExternalMemory, &mem->RestartAtLastCue,
                   &mem->AudioMixerOnLastChannels, &mem->StartMaximized, &mem->HexDisplay, &mem->SlaveMode,
                   &mem->AutoStartCrossfade, &mem->SyncType, &mem->Language, &mem->JoystickMode,
                   &mem->FullDuplexMode, &mem->CardLinkChoice, &mem->ShowPlanIcons, &mem->RelaxDmxTiming,
                   &mem->PauseOnDoubleGo, &mem->MmTimerEngine, &mem->SyncPriority, &mem->FullDuplexActive,
                   &mem->CounterChannel, &mem->NoQuitConfirmation, &mem->StartMinimized, &mem->WheelDivisor,
                   &mem->ChaserSendCommand, &mem->ConnectKeyboardController, &mem->ConnectTouchServer,
                   &mem->MidiChannel, &mem->StartOnSecondMonitor, &mem->SkipDayFileAtMidnight,
                   &mem->StartTouchPanel, &mem->GroupLtpMode, &mem->ChaserHoldOnFollowOn})
        *p = v++;
    mem->PortChoice = 888;
    // Close to the upper limit of 32 bits, and together with the negative value below well outside
    // 16 bits, so these two settings need the wider range.
    mem->CrossfadeCounter = 2000000000;
    mem->CrossfadesPerUnit = -123456;
    mem->CounterEventInMinutes = 1;
    mem->DualInputOutput = 1;
    for (int i = 1; i <= 9; ++i)
        mem->RecentFiles[i] = "/shows/show " + std::to_string(i) + ".asc";
    mem->SiteLocation = "Lat, Long, City";
    mem->WinampLocation = "/usr/bin/player";
    ConfigFile(*mem, kEdition).WriteConfigFile();

    auto fresh = std::make_unique<ShowMemory>();
    fresh->AppFolder = dir.folder();
    ConfigFile(*fresh, kEdition).ReadConfig();
    // Comparing the two texts covers all lines at once, without a check per field.
    EXPECT_EQ(ConfigFile(*fresh, kEdition).ConfigText(), ConfigFile(*mem, kEdition).ConfigText());
    // Not a setting set by this test: reading derives it from the port choice, 888 + 16.
    EXPECT_EQ(fresh->CardPort2, 904);
}

// -5 and 4000 are refused and become 0, leaving the second port alone. The choice 3 is kept but
// gives no second port either. The other three are card addresses and set it 16 higher, as 80
// gives 96.
TEST_F(ConfigFixture, PortChoiceIsCheckedAfterReading)
{
    struct Case {
        int value;
        int port;
        long cardPort2;
    };
    for (const Case c : {Case{-5, 0, 7}, Case{4000, 0, 7}, Case{3, 3, 7}, Case{888, 888, 904}, Case{80, 80, 96},
                         Case{3576, 3576, 3592}}) {
        mem = std::make_unique<ShowMemory>();
        mem->AppFolder = dir.folder();
        // A mark that no case would derive, so an untouched second port can be told from one that
        // was set.
        mem->CardPort2 = 7;
        mem->PortChoice = c.value;
        writtenLines();
        // Differs from each expected port, so a read that skipped the setting would not pass
        // unnoticed.
        mem->PortChoice = 1;
        ConfigFile(*mem, kEdition).ReadConfig();
        EXPECT_EQ(mem->PortChoice, c.port) << c.value;
        EXPECT_EQ(mem->CardPort2, c.cardPort2) << c.value;
    }
}

// No file is written beforehand. The two settings checked keep the values a new memory starts
// with, and the second port, set here, is not derived anew.
TEST_F(ConfigFixture, MissingFileKeepsEverySetting)
{
    mem->CardPort2 = 5;
    ConfigFile(*mem, kEdition).ReadConfig();
    EXPECT_EQ(mem->RestartAtLastCue, 1);
    EXPECT_EQ(mem->CardPort2, 5);
    EXPECT_EQ(mem->PortChoice, 0);
}

TEST_F(ConfigFixture, BadValuesLeaveTheirSettingAndLaterLinesStillRead)
{
    // Written into the file as 9 and reset to 0 further down, so finding 9 at the end proves that
    // reading went on past the bad lines.
    mem->JoystickMode = 9;
    auto lines = writtenLines();
    // The limit depends on the setting: 40000 is too large for this one, while 70000 is accepted
    // for the crossfades per unit below.
    lines[0] = "\"INCLUDE GROUPS IN MEMORIES (Y=1 , N=0) \",40000\r\n"; // over 16 bits
    lines[2] = "\"RESTART FROM BEGINNING AT LAST CUE (Y=1 , N=0) \",abc\r\n"; // not a number
    lines[5] = "\"DECIMAL OR HEXADECIMAL DISPLAY (0=D , 1=H)\",\r\n";           // label without value
    lines[9] = "\"SYNCHRONIZE CROSSFADE (0=No, 1=Clock, 2= Midi Time Code...)\",  12  \r\n"; // blanks around
    lines[21] = "\"Crossfade Counter\",3000000000\r\n";                    // over 32 bits
    lines[22] = "\"Number of Crossfade to have an unit\",70000\r\n";       // fits 32 bits
    lines[10] = "\"LANGUAGE(0=ENG, 1=FRA, 2=ITA)\",1\n";                    // LF only
    // The length of 33 is given because a string built from the literal alone would end at the
    // NUL. It counts the 31 characters up to the closing quote plus CR LF.
    lines[24] = std::string("\"Recent file1\",\"/shows/a\0b.asc\"\r\n", 33); // a NUL in a text
    lines[25] = "\"Recent file2\",\"/shows/b.asc\"\r\n";
    std::string file;
    for (const auto& l : lines)
        file += l;
    // From here the fields get values that differ from those in the edited lines, so a refused
    // line is recognised by its old value. This has to come after writtenLines, which would
    // otherwise have put them into the file.
    mem->IncludeGroupsInCues = 4;
    mem->RestartAtLastCue = 1;
    mem->HexDisplay = 3;
    mem->CrossfadeCounter = 11;
    mem->JoystickMode = 0;
    mem->RecentFiles[1] = "/shows/kept.asc";
    readFrom(file);
    EXPECT_EQ(mem->RecentFiles[1], "/shows/kept.asc");
    EXPECT_EQ(mem->RecentFiles[2], "/shows/b.asc");
    EXPECT_EQ(mem->IncludeGroupsInCues, 4);
    EXPECT_EQ(mem->RestartAtLastCue, 1);
    EXPECT_EQ(mem->HexDisplay, 3);
    EXPECT_EQ(mem->SyncType, 12);
    EXPECT_EQ(mem->Language, 1);
    EXPECT_EQ(mem->CrossfadeCounter, 11);
    EXPECT_EQ(mem->CrossfadesPerUnit, 70000);
    EXPECT_EQ(mem->JoystickMode, 9);
}

// Ten lines are kept, index 0 to 9, ending with the sync type. The joystick mode 5 and wheel
// divisor 20 are written beyond the cut and must not arrive; a short file is no error.
TEST_F(ConfigFixture, ShortFileSetsOnlyItsLines)
{
    for (int* p : {&mem->IncludeGroupsInCues, &mem->MapExternalMemory, &mem->AudioMixerOnLastChannels,
                   &mem->StartMaximized, &mem->HexDisplay, &mem->SlaveMode, &mem->AutoStartCrossfade,
                   &mem->SyncType})
        *p = 1;
    // Set against its starting value of 1, so that the 0 found later can come from nothing but the
    // file.
    mem->RestartAtLastCue = 0;
    mem->JoystickMode = 5;
    mem->WheelDivisor = 20;
    auto lines = writtenLines();
    std::string file;
    for (int i = 0; i < 10; ++i)
        file += lines[std::size_t(i)];
    // A new memory drops the values just written. The complete file still in the folder is
    // overwritten by readFrom before anything is read.
    mem = std::make_unique<ShowMemory>();
    mem->AppFolder = dir.folder();
    readFrom(file);
    EXPECT_EQ(mem->IncludeGroupsInCues, 1);
    EXPECT_EQ(mem->SyncType, 1);
    EXPECT_EQ(mem->RestartAtLastCue, 0);
    EXPECT_EQ(mem->JoystickMode, 0);
    EXPECT_EQ(mem->WheelDivisor, 0);
    EXPECT_EQ(mem->Language, 0);
}

TEST_F(ConfigFixture, QuoteInARecentPathIsRefusedAndShiftsNothing)
{
    // A quote would end the value early and a line break would push the later settings down a
    // line; a comma does no harm between the quotes.
    EXPECT_FALSE(ConfigFile::StorableSettingText("/shows/\"best\".asc"));
    EXPECT_FALSE(ConfigFile::StorableSettingText("two\r\nlines"));
    EXPECT_TRUE(ConfigFile::StorableSettingText("/shows/a, b.asc"));
    mem->RecentFiles[2] = "/shows/\"best\".asc";
    mem->RecentFiles[3] = "/shows/ok.asc";
    mem->NoQuitConfirmation = 1;
    mem->WinampLocation = "/usr/bin/player";
    mem->ChaserHoldOnFollowOn = 1;
    const auto lines = writtenLines();
    // The refused path is written as an empty text instead of being left out, so the line count
    // holds and recent file 3 and the settings after it still stand at their places.
    EXPECT_EQ(lines[25], "\"Recent file2\",\"\"\r\n");

    auto fresh = std::make_unique<ShowMemory>();
    fresh->AppFolder = dir.folder();
    ConfigFile(*fresh, kEdition).ReadConfig();
    EXPECT_EQ(fresh->RecentFiles[2], "");
    EXPECT_EQ(fresh->RecentFiles[3], "/shows/ok.asc");
    EXPECT_EQ(fresh->NoQuitConfirmation, 1);
    EXPECT_EQ(fresh->WinampLocation, "/usr/bin/player");
    EXPECT_EQ(fresh->ChaserHoldOnFollowOn, 1);
}

// Each line carries its own label: a file edited by hand whose labels no
// longer stand at their settings' lines sets nothing, while the files the
// console writes (under any edition's names) read whole, and so does one an
// editor saved with a byte order mark or with its labels' case and blanks
// changed.
TEST_F(ConfigFixture, LabelsMustStandAtTheirSettings)
{
    // The four values lie at the start, in the middle and in the later part of the file, so a
    // partly read file can be told from a whole one.
    mem->IncludeGroupsInCues = 1;
    mem->MidiChannel = 5;
    mem->RecentFiles[1] = "/shows/a.asc";
    mem->SiteLocation = "45.46, 9.19, Milano";
    const std::vector<std::string> lines = writtenLines();
    std::string whole;
    for (const auto& l : lines)
        whole += l;
    // Joins the lines behind a given first text, leaving out the one at index skip. Passing
    // lines.size() leaves none out.
    auto joined = [&](std::size_t skip, const std::string& before) {
        std::string text = before;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (i != skip)
                text += lines[i];
        return text;
    };
    // The three edits change a name in a label, its case and its blanks. The last two also alter
    // the length of their lines, which does not matter as long as the lines keep their order.
    std::string relabelled = whole;
    relabelled.replace(relabelled.find("Orvalume Card"), 8, "Other Edition"); // another edition's name
    relabelled.replace(relabelled.find("Recent file1"), 12, "RECENT FILE1 ");  // case, a blank
    relabelled.replace(relabelled.find("(Y=1 , N=0) \""), 13, "(Y=1 , N=0)\"");  // a trailing blank taken off
    struct Case {
        const char* what;
        std::string text;
        bool read;
    } cases[] = {
        {"as written", whole, true},
        {"byte order mark", std::string(kUtf8ByteOrderMark) + whole, true},
        {"labels edited but still theirs", relabelled, true},
        {"the first lines only", joined(lines.size(), "").substr(0, whole.find("\"Recent file2")), true},
        {"a comment on top", joined(lines.size(), "' settings of the stage left desk\r\n"), false},
        {"a line taken out", joined(3, ""), false},
        {"a label replaced", joined(lines.size(), "").replace(whole.find("MIDI Channel"), 12, "Channel MIDI"), false},
        {"a mark and a comment", std::string(kUtf8ByteOrderMark) + joined(lines.size(), "#\r\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mem = std::make_unique<ShowMemory>();
        mem->AppFolder = dir.folder();
        dir.write("STAGORA.CFG", c.text);
        EXPECT_EQ(ConfigFile(*mem, kEdition).ReadConfig(), c.read);
        // This flag hides the string of the same name above. It is false for the file cut off
        // before recent file 2, which is accepted although it lacks the later settings.
        const bool whole = c.read && c.text.find("Recent file2") != std::string::npos;
        EXPECT_EQ(mem->IncludeGroupsInCues, c.read ? 1 : 0);
        EXPECT_EQ(mem->RecentFiles[1], c.read ? "/shows/a.asc" : "");
        EXPECT_EQ(mem->MidiChannel, whole ? 5 : 0);
        EXPECT_EQ(mem->SiteLocation, whole ? "45.46, 9.19, Milano" : "");
    }
}

// The bench's settings, written under another edition's names, read whole
// once its script has put the engine in.
TEST_F(ConfigFixture, TheBenchSettingsReadWhole)
{
    std::ifstream in(std::string(STAGORA_FIXTURES) + "/../../bench/console-load/STAGORA.CFG", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The replacement below needs the marker; without it the position would be npos and replace
    // would throw instead of failing with a clear message.
    ASSERT_NE(text.find("@ENGINE@"), std::string::npos);
    text.replace(text.find("@ENGINE@"), 8, "1");
    dir.write("STAGORA.CFG", text);
    ASSERT_TRUE(ConfigFile(*mem, kEdition).ReadConfig());
    EXPECT_EQ(mem->PortChoice, 3352);
    // The 1 put in for the marker arrives in this setting.
    EXPECT_EQ(mem->MmTimerEngine, 1);
    EXPECT_EQ(mem->NoQuitConfirmation, 1);
    EXPECT_EQ(mem->DualInputOutput, 1);
}

// CR CR LF counts as one end, but CR CR before another character as two, so the splitter has to
// look past the second CR. Text after the last end is a line of its own, as b in "a\nb", while an
// end at the very end of the data adds no empty line.
TEST(SettingsLines, CrLfLfALoneCrAndCrCrLfEachEndALine)
{
    struct Case {
        const char* data;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb\r\n\r", {"a", "", "b", ""}},
        {"\r", {""}},
        {"", {}},
        // CR LF ends converted twice; an empty line stays one.
        {"a\r\r\nb\r\r\n", {"a", "b"}},
        {"a\r\r\n\r\r\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitFileLines(c.data), c.lines) << c.data;
}

TEST_F(ConfigFixture, EveryLineEndReadsTheSameSettings)
{
    std::ifstream in(std::string(STAGORA_FIXTURES) + "/session/STAGORA.CFG", std::ios::binary);
    const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const char* end : {"\r", "\n", "\r\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        std::string text;
        // Takes the golden text apart at its CR LF and puts the other line end in place. It counts
        // on the golden file ending in CR LF.
        for (std::size_t pos = 0; pos < golden.size();) {
            const std::size_t eol = golden.find("\r\n", pos);
            text += golden.substr(pos, eol - pos) + end;
            pos = eol + 2;
        }
        mem = std::make_unique<ShowMemory>();
        mem->AppFolder = dir.folder();
        readFrom(text);
        EXPECT_EQ(mem->SyncType, 111) << int(end[0]);
        EXPECT_EQ(mem->CrossfadeCounter, -7) << int(end[0]);
        EXPECT_EQ(mem->RecentFiles[1], "/home/op/shows/a, b.asc") << int(end[0]);
        EXPECT_EQ(mem->Language, 2) << int(end[0]);
        EXPECT_EQ(mem->DualInputOutput, 1) << int(end[0]) << ": the last line too";
    }
}

TEST_F(ConfigFixture, WriteReplacesTheFileWhole)
{
    // The filler holds a character that the settings text does not use, so anything left of the
    // old content is found by a single search.
    dir.write("STAGORA.CFG", std::string(10000, '#'));
    writtenLines();
    const std::string data = dir.read("STAGORA.CFG");
    EXPECT_EQ(data.find('#'), std::string::npos);
    // The folder must hold the settings file and nothing else once the write is done.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "STAGORA.CFG"); // no temporary left behind
}

TEST_F(ConfigFixture, OldFileFoundWhateverItsCase)
{
    mem->Language = 1;
    writtenLines();
    // Leaves the file under its lower-case name, so on a file system that tells case apart the
    // read has to look for it regardless of case. The language of 1 differs from the 0 of a new
    // memory and so proves that the file was found.
    std::filesystem::rename(dir.file("STAGORA.CFG"), dir.file("stagora.cfg"));
    auto fresh = std::make_unique<ShowMemory>();
    fresh->AppFolder = dir.folder();
    ConfigFile(*fresh, kEdition).ReadConfig();
    EXPECT_EQ(fresh->Language, 1);
}

} // namespace
} // namespace stagora
