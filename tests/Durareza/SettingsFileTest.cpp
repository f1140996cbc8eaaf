// The analyser's settings files: the 32 lines written, read back by
// position, loaded at start-up, saved at exit, and opened and saved from
// the File menu.

#include "ViraredeRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace stagora {
namespace {

using Texts = std::vector<std::string>;
using test::ViraredeRig;

// The settings of an analyser nobody has changed.
const char* const kBuiltIn =
    "\"Gain Setting 0\",10\r\n\"Auto Gain  0\",0\r\n\"Triggering Level 0\",20\r\n"
    "\"Gain Setting 1\",10\r\n\"Auto Gain  1\",0\r\n\"Triggering Level 1\",20\r\n"
    "\"Gain Setting 2\",11\r\n\"Auto Gain  2\",0\r\n\"Triggering Level 2\",20\r\n"
    "\"Gain Setting 3\",1\r\n\"Auto Gain  3\",0\r\n\"Triggering Level 3\",50\r\n"
    "\"Mute 1\",0\r\n\"Mute 2\",0\r\n\"Mute 3\",0\r\n\"Mute 4\",0\r\n\"Mute 5\",0\r\n"
    "\"Mute 6\",0\r\n\"Mute 7\",0\r\n\"Mute 8\",0\r\n\"Mute 9\",0\r\n\"Mute 10\",0\r\n"
    "\"TriggerTo\",\" 0\"\r\n\"TriggerTo\",\" 0\"\r\n\"TriggerTo\",\" 0\"\r\n\"TriggerTo\",\" 0\"\r\n"
    "\"TriggerTo\",\" 0\"\r\n\"TriggerTo\",\" 0\"\r\n\"TriggerTo\",\" 0\"\r\n\"TriggerTo\",\" 0\"\r\n"
    "\"TriggerTo\",\" 0\"\r\n\"TriggerTo\",\" 0\"\r\n";

// kBuiltIn with line n (1-based) replaced.
std::string WithLine(int n, const std::string& line, std::string text = kBuiltIn)
{
    // The text must hold line n: a find that fails gives npos, and adding 2 wraps it round to 1,
    // so the wrong part would be replaced.
    std::size_t at = 0;
    for (int i = 1; i < n; ++i)
        at = text.find("\r\n", at) + 2;
    // Only the text before the line end is replaced, so the CRLF stays and the other lines keep
    // their numbers. That lets calls be chained in any order.
    text.replace(at, text.find("\r\n", at) - at, line);
    return text;
}

TEST(ViraredeSettings, WritesTheThirtyTwoLabelledLines)
{
    ViraredeRig r;
    ASSERT_TRUE(r.v.WriteViraredeFile(r.home.file("a.saf")));
    EXPECT_EQ(r.home.read("a.saf"), kBuiltIn);

    r.v.HScroll2[2].setValue(37);
    r.v.Check2[0].setValue(1);
    r.v.Hscroll3[3].setValue(75);
    r.v.Check1[10].setValue(1);
    r.v.SelectCrossfade();
    r.v.SelectChaser(2);
    r.v.SelectCue(5);
    ASSERT_TRUE(r.v.WriteViraredeFile(r.home.file("b.saf")));
    std::string expected = WithLine(7, "\"Gain Setting 2\",37");
    expected = WithLine(2, "\"Auto Gain  0\",1", expected);
    expected = WithLine(12, "\"Triggering Level 3\",75", expected);
    expected = WithLine(22, "\"Mute 10\",1", expected);
    expected = WithLine(23, "\"TriggerTo\",\" 3\"", expected);
    expected = WithLine(24, "\"TriggerTo\",\" 2\"", expected);
    expected = WithLine(27, "\"TriggerTo\",\" 1\"", expected);
    EXPECT_EQ(r.home.read("b.saf"), expected);

    // Read into another analyser, it writes the same file again.
    ViraredeRig other;
    other.v.ReadViraredeFile(r.home.file("b.saf"));
    ASSERT_TRUE(other.v.WriteViraredeFile(other.home.file("c.saf")));
    EXPECT_EQ(other.home.read("c.saf"), expected);
    // The file holds only numbers, so the auto gain flags and button colours that depend on them
    // must be brought up to date by the reading itself.
    EXPECT_EQ(other.v.AutoGain[0], 1);
    EXPECT_EQ(other.v.Command4Colour, kRed);
    EXPECT_EQ(other.v.Command3Colour[2], kBlue);
}

// A refused line must leave its control alone, not clamp it: a gain of 80 leaves the starting 10
// and does not become the highest gain.
TEST(ViraredeSettings, ValuesAreReadByPositionAndRefusedOutsideTheirRange)
{
    struct Case {
        const char* name;
        std::string file;
        int gain0, gain1, trigger0;
        int mute3;
        int target10;
    };
    const Case cases[] = {
        {"built in", kBuiltIn, 10, 10, 20, 0, 0},
        {"gain of 80 skipped", WithLine(1, "\"Gain Setting 0\",80"), 10, 10, 20, 0, 0},
        {"12.6 gives 13", WithLine(4, "\"Gain Setting 1\",12.6"), 10, 13, 20, 0, 0},
        {"12.5 to even", WithLine(4, "\"Gain Setting 1\",12.5"), 10, 12, 20, 0, 0},
        {"gain 0 skipped", WithLine(1, "\"Gain Setting 0\",0"), 10, 10, 20, 0, 0},
        {"trigger 101 skipped", WithLine(3, "\"Triggering Level 0\",101"), 10, 10, 20, 0, 0},
        {"trigger 100", WithLine(3, "\"Triggering Level 0\",100"), 10, 10, 100, 0, 0},
        {"grey check box skipped", WithLine(15, "\"Mute 3\",2"), 10, 10, 20, 0, 0},
        {"no value: the last one read", WithLine(14, "\"Mute 2\",1", WithLine(15, "\"Mute 3\"")), 10, 10, 20, 1, 0},
        {"text for a number", WithLine(3, "\"Triggering Level 0\",\"x\""), 10, 10, 0, 0, 0},
        {"chaser for bar 10 reads as group", WithLine(32, "\"TriggerTo\",\" 2\""), 10, 10, 20, 0, 0},
        {"unknown target skipped", WithLine(32, "\"TriggerTo\",\" 7\""), 10, 10, 20, 0, 1},
        {"crossfade only for bar 1", WithLine(32, "\"TriggerTo\",\" 3\""), 10, 10, 20, 0, 1},
        {"huge number", WithLine(1, "\"Gain Setting 0\",1E300"), 10, 10, 20, 0, 0},
    };
    for (const Case& c : cases) {
        ViraredeRig r;
        r.ConnectConsole();
        // The built-in target is 0 both in the file and in a new analyser, so bar 10 is made a cue
        // first. Afterwards 1 means the line was skipped and 0 that it was applied.
        r.v.SelectCue(10); // a target a skipped line leaves
        r.home.write("s.saf", c.file);
        r.v.ReadViraredeFile(r.home.file("s.saf"));
        EXPECT_EQ(r.v.HScroll2[0].value(), c.gain0) << c.name;
        EXPECT_EQ(r.v.HScroll2[1].value(), c.gain1) << c.name;
        EXPECT_EQ(r.v.Hscroll3[0].value(), c.trigger0) << c.name;
        EXPECT_EQ(r.v.Check1[3].value(), c.mute3) << c.name;
        EXPECT_EQ(r.v.TriggerTo[10], c.target10) << c.name;
    }
}

TEST(ViraredeSettings, AShortFileGivesTheLastValueReadToTheRest)
{
    ViraredeRig r;
    std::string text = kBuiltIn;
    text = WithLine(13, "\"Mute 1\",1", text);
    text.resize(text.find("\"Mute 2\""));
    r.home.write("short.saf", text);
    r.v.ReadViraredeFile(r.home.file("short.saf"));
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(r.v.Check1[k].value(), 1) << k;
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(r.v.TriggerTo[k], 1) << k;

    // An empty file has nothing to give.
    ViraredeRig e;
    // The console is connected so that any target set by the reading would show up as a text.
    e.ConnectConsole();
    e.home.write("empty.saf", "");
    e.v.ReadViraredeFile(e.home.file("empty.saf"));
    EXPECT_EQ(e.v.Hscroll3[0].value(), 20);
    EXPECT_TRUE(e.link.texts.empty());
}

// Each bar's target is applied as if its button had been pressed. A group bar turns its chaser
// off, and bars 9 and 10 have no chaser, so ten group bars give eight texts.
TEST(ViraredeSettings, LoadingSendsEveryBarsSetupAndCrossfadeOnce)
{
    ViraredeRig r;
    r.ConnectConsole();
    r.home.write("all.saf", kBuiltIn);
    r.v.ReadViraredeFile(r.home.file("all.saf"));
    EXPECT_EQ(r.TakeTexts(), (Texts{"Chaser1 off", "Chaser2 off", "Chaser3 off", "Chaser4 off", "Chaser5 off",
                                    "Chaser6 off", "Chaser7 off", "Chaser8 off"}));
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(r.v.Command1Colour[k], kMagenta) << k;

    // Bar 1 takes the crossfade, bar 2 a cue and bar 3 a chaser; the rest stay groups.
    std::string mixed = WithLine(23, "\"TriggerTo\",\" 3\"");
    mixed = WithLine(24, "\"TriggerTo\",\" 1\"", mixed);
    mixed = WithLine(25, "\"TriggerTo\",\" 2\"", mixed);
    r.home.write("mixed.saf", mixed);
    r.v.ReadViraredeFile(r.home.file("mixed.saf"));
    const Texts sent = r.TakeTexts();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "CFD"), 1);
    // Bar 1 comes first in the file, yet its crossfade text must follow the setup of all the other
    // bars.
    EXPECT_EQ(sent.back(), "CFD");
    EXPECT_EQ(Texts(sent.begin(), sent.begin() + 5), (Texts{"Group2 0", "Chaser2 off", "Group3 0", "Chaser3 on", "Chaser4 off"}));
    EXPECT_EQ(r.v.TriggerTo[1], 3);
    EXPECT_EQ(r.v.Command4Colour, kRed);
}

TEST(ViraredeSettings, IniIsReadAtStartAndWrittenAtExitInTheProgramFolder)
{
    ViraredeRig r;
    r.v.HScroll2[0].setValue(33);
    r.v.CloseVirarede();
    EXPECT_EQ(r.home.read("Virarede.ini"), WithLine(1, "\"Gain Setting 0\",33"));

    // A new analyser over the same program folder starts from it.
    test::FakePrompts prompts;
    test::FakeCapture bandtrap;
    test::RecordingLink link;
    // This analyser shares only the folders with the first one, so a gain of 33 can come only from
    // the ini file.
    Virarede next({prompts, bandtrap, link}, {r.home.folder(), r.windir.folder(), "/opt"});
    next.StartVirarede();
    EXPECT_EQ(next.HScroll2[0].value(), 33);

    // An old file under another case is the same file.
    std::filesystem::rename(r.home.file("Virarede.ini"), r.home.file("VIRAREDE.INI"));
    // Where the file system tells case apart, the name must be matched without regard to case,
    // since the rename leaves no Virarede.ini behind.
    Virarede upper({prompts, bandtrap, link}, {r.home.folder(), r.windir.folder(), "/opt"});
    upper.LoadViraredeIni();
    EXPECT_EQ(upper.HScroll2[0].value(), 33);
}

TEST(ViraredeSettings, FileMenuOpensOnlySafFilesAndSettingsStillGoToTheProgramFolder)
{
    test::TempFolder elsewhere;
    elsewhere.write("show.saf", WithLine(1, "\"Gain Setting 0\",44"));
    elsewhere.write("SHOW2.SAF ", WithLine(1, "\"Gain Setting 0\",45"));
    // This holds valid settings, so only its extension can keep the gain of 46 out.
    elsewhere.write("show.txt", WithLine(1, "\"Gain Setting 0\",46"));
    struct Case {
        std::optional<std::string> chosen;
        int gain;
    };
    const Case cases[] = {
        {std::nullopt, 10},                   // cancelled
        {elsewhere.file("show.txt"), 10},     // not .saf
        {elsewhere.file("missing.saf"), 10},  // not there
        {elsewhere.file("show.saf"), 44},
        {elsewhere.file("SHOW2.SAF "), 45},   // blanks after the name
    };
    for (const Case& c : cases) {
        // A new analyser for each choice, so a gain of 10 means that nothing was loaded.
        ViraredeRig r;
        r.prompts.files.push_back(c.chosen);
        r.v.FileOpen();
        EXPECT_EQ(r.v.HScroll2[0].value(), c.gain) << c.chosen.value_or("(cancelled)");
        // One entry is the file prompt itself; a refused or missing file brings up no message.
        ASSERT_EQ(r.prompts.log.size(), 1u);
        EXPECT_EQ(r.prompts.log[0].title, "OVL Sound Durareza Files (*.saf)|*.saf");
        // Opening a file elsewhere must not move the place where the settings are saved at exit.
        r.v.CloseVirarede();
        EXPECT_TRUE(std::filesystem::exists(r.home.file("Virarede.ini")));
    }
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("Virarede.ini")));
}

TEST(ViraredeSettings, SaveAsWritesTheChosenFileOrSaysWhyNot)
{
    ViraredeRig r;
    r.prompts.files = {std::nullopt, std::string(), r.home.file("saved.saf"), r.home.file("no/such/folder/x.saf")};
    r.v.FileSaveAs();
    r.v.FileSaveAs();
    // The first two choices name no file, and starting the analyser writes none here, so the
    // folder must still be empty.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.home.path()), {}), 0);
    r.v.FileSaveAs();
    EXPECT_EQ(r.home.read("saved.saf"), kBuiltIn);
    EXPECT_EQ(r.prompts.log.size(), 3u);
    r.v.FileSaveAs();
    // The failed save adds two entries, its prompt and then the message.
    ASSERT_EQ(r.prompts.log.size(), 5u);
    EXPECT_EQ(r.prompts.log[4].kind, "message");
}

} // namespace
} // namespace stagora
