// Reports, the exchange with other consoles and clips as the running
// console wires them: menus, commands, converters and the grid window.

#include "StartedConsole.h"
#include "support/FullDisk.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/fixtures/PatchGrid.h"
#include "dmx/shell/ClipPlayers.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/showfile/ShowExchange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace stagora {
namespace {

using test::ConsoleRig;
using test::StartedConsole;
using Start = test::FakeLauncher::Start;

// The size test comes first because the unsigned subtraction would wrap for a tail longer than the
// text. "a.asc" with ".asc" compares 4 characters from position 1; an empty tail matches any text.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A started console whose two converters are stub files in a folder of their own. What a
// conversion does is set per test through the launcher's run hook, so the tests decide what a
// converter leaves behind and whether it ends well.
struct ExchangeConsole : StartedConsole {
    test::TempFolder programs;
    ExchangeConsole()
    {
        // Set before any menu click, since the exchange builds the converters' paths from this
        // folder.
        console().exchange().ProgramsFolder = programs.folder();
        programs.write(ShowExchange::kAdbConverter, "#!/bin/sh\n");
        programs.write(ShowExchange::kControllerConverter, "#!/bin/sh\n");
        std::filesystem::create_directories(dir.file("adb"));
        dir.write("adb/board.asc", "what the other console saved");
        // A mark set in memory after the start: an import has to leave it, so the tests below look
        // for it after the new show is in.
        mem().FixtureGroupTexts[3] = "Movers";
    }
    test::FakeLauncher& launcher() { return rig->launcher; }
    test::FakePrompts& prompts() { return rig->prompts; }
    // A converter that writes the demo show with one cue renamed as ascii.asc.
    void converterWrites(const std::string& cueText)
    {
        // cueText is copied into the lambda: the caller's string may be a temporary, gone by the
        // time a menu click runs the converter.
        launcher().run = [this, cueText](const Start& s) {
            std::string show;
            ReadWholeFile(std::string(STAGORA_DATA) + "/demo.asc", show);
            // The leading line break ends the demo's last line, whether or not it had one. Being
            // appended, cue 77 comes last, which is why the test finds its text at CueCount.
            show += "\r\nCUE 77\r\nTEXT " + cueText + "\r\n";
            // Binary keeps the CR LF pairs as written. The stream is a temporary, closed at the
            // end of this statement, so the file is complete before true reports the conversion
            // done.
            std::ofstream(s.folder + "/ascii.asc", std::ios::binary) << show;
            return true;
        };
    }
};

TEST(Exchange, AdbImportReadsWhatTheConverterWrote)
{
    ExchangeConsole c;
    c.dir.write("adb/ascii.asc", "IDENT 3:0\r\n"); // from an earlier conversion
    c.converterWrites("Converted");
    c.prompts().files = {c.dir.file("adb/board.asc")};
    // The import runs inside Click, so the converter's work and the dialog's answer have to be in
    // place before it. Entry 1 is the ADB import, entry 2 the Strand one.
    c.console().menus().Click("menuimportitem", 1);
    ASSERT_EQ(c.launcher().ran.size(), 1u);
    EXPECT_EQ(c.launcher().ran[0].program, c.programs.file(ShowExchange::kAdbConverter));
    EXPECT_TRUE(c.launcher().ran[0].args.empty());
    EXPECT_EQ(c.launcher().ran[0].folder, c.dir.file("adb"));
    EXPECT_FALSE(FileExists(c.dir.file("adb/adbascii"))); // never copied into the user's folder
    const std::string converted = c.dir.file("adb/ascii.asc");
    // The show is named after the converted file, not after board.asc, which the dialog chose.
    EXPECT_EQ(c.mem().ShowFileName, converted);
    EXPECT_TRUE(EndsWith(c.console().MainCaption(), "     File: " + converted));
    EXPECT_EQ(c.mem().CueTexts[c.mem().CueCount], "Converted");
    EXPECT_EQ(c.mem().FixtureGroupTexts[3], "Movers");
}

// An ascii.asc from an earlier conversion is there in both cases, so finding the file is not
// enough for the import: it has to tell an old file from one just written, even where the
// converter reports success.
TEST(Exchange, AdbImportKeepsTheShowWhenTheConverterGivesNoNewFile)
{
    struct Case {
        const char* what;
        bool ends;
    } cases[] = {{"writes nothing", true}, {"does not finish", false}};
    for (const Case& k : cases) {
        ExchangeConsole c;
        c.dir.write("adb/ascii.asc", "IDENT 3:0\r\n");
        c.launcher().run = [&k](const Start&) { return k.ends; };
        // The state before the click, taken from the console itself, so that the test depends on
        // no particular show.
        const std::string show = c.mem().ShowFileName;
        const int cues = c.mem().CueCount;
        const std::string cue1 = c.mem().CueTexts[1];
        c.prompts().files = {c.dir.file("adb/board.asc")};
        c.console().menus().Click("menuimportitem", 1);
        EXPECT_EQ(c.mem().ShowFileName, show) << k.what;
        EXPECT_EQ(c.mem().CueCount, cues) << k.what;
        EXPECT_EQ(c.mem().CueTexts[1], cue1) << k.what;
        ASSERT_FALSE(c.prompts().log.empty()) << k.what;
        EXPECT_EQ(c.prompts().log.back().title, "Warning") << k.what;
    }
}

TEST(Exchange, AdbImportWithoutItsConverterChangesNothing)
{
    ExchangeConsole c;
    // Only the stub goes; the file to import is still there, so the missing converter is the one
    // reason to stop, and it is noticed before anything is run.
    std::filesystem::remove(c.programs.file(ShowExchange::kAdbConverter));
    const std::string show = c.mem().ShowFileName;
    c.prompts().files = {c.dir.file("adb/board.asc")};
    c.console().menus().Click("menuimportitem", 1);
    EXPECT_TRUE(c.launcher().ran.empty());
    EXPECT_EQ(c.mem().ShowFileName, show);
    ASSERT_EQ(c.prompts().log.size(), 2u); // the dialog, then why nothing came in
    EXPECT_EQ(c.prompts().log[1].text,
              "The ADB converter adbascii is not installed beside the console: the show is unchanged.");
}

TEST(Exchange, StrandImportReadsTheChosenFile)
{
    ExchangeConsole c;
    std::filesystem::create_directories(c.dir.file("strand"));
    const std::string chosen = ConsoleRig::CopyDemoShow(c.dir, "strand/show.alq");
    c.prompts().files = {chosen};
    c.console().menus().Click("menuimportitem", 2);
    EXPECT_EQ(c.mem().ShowFileName, chosen);
    EXPECT_TRUE(EndsWith(c.console().MainCaption(), "     File: " + chosen));
    EXPECT_EQ(c.mem().FixtureGroupTexts[3], "Movers");

    // A cancelled dialog warns and changes nothing.
    c.prompts().log.clear();
    // No further file was queued, so this dialog ends without a choice.
    c.console().menus().Click("menuimportitem", 2);
    EXPECT_EQ(c.mem().ShowFileName, chosen);
    ASSERT_EQ(c.prompts().log.size(), 2u); // the dialog, then the warning
}

TEST(Exchange, ExportsKeepThePathsCase)
{
    ExchangeConsole c;
    // One path for each click, in this order. The capitals matter where file names are
    // case-sensitive: a path put into lower case would leave nothing to read under these names.
    c.prompts().files = {c.dir.file("Out.Asc"), c.dir.file("Desk.alq")};
    c.console().menus().Click("menuexportitem", 1);
    c.console().menus().Click("menuexportitem", 2);
    EXPECT_NE(c.dir.read("Out.Asc").find("CONSOLE VISION10 \r\n"), std::string::npos);
    // 12 is the length of the whole first line: 10 characters, the trailing space among them, and
    // CR LF.
    EXPECT_EQ(c.dir.read("Desk.alq").substr(0, 12), "IDENT 3:0 \r\n");
    EXPECT_EQ(c.prompts().requests[1].filter,
              "Strand converted USITT Asci Files (*.alq)|*.alq|Strand converted USITT Asci Files (*.txt)|*.txt");
    // The log holds the file dialogs too, so only boxes of the kind "message" count as complaints.
    for (const test::PromptRecord& box : c.prompts().log)
        EXPECT_NE(box.kind, "message") << box.text;
}

// Both export entries to a place that cannot take the file: nothing is
// written, an older file stays, and the box says so as Save's does.
TEST(Exchange, AnExportThatCannotBeWrittenSaysSoAsSaveDoes)
{
    struct Case {
        const char* what;
        int entry;
        const char* file;
        bool fullDisk;
    } cases[] = {
        {"ADB, a folder that is not there", 1, "gone/Out.asc", false},
        {"Strand, a folder that is not there", 2, "gone/Desk.alq", false},
        {"ADB, a full disk over an older export", 1, "Out.asc", true},
        {"Strand, a full disk", 2, "Desk.alq", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ExchangeConsole c;
        const std::string path = c.dir.file(k.file);
        // Only the ADB case on a full disk starts with a file in place; it decides below both what
        // must be on disk and how the box ends.
        const bool older = k.fullDisk && k.entry == 1;
        if (older)
            c.dir.write(k.file, "older export");
        c.prompts().files = {path};
        {
            // The full disk lasts only for this block: it is lifted before the file is read back
            // and the folder removed. The optional lets the other cases run without it.
            std::optional<test::FullDisk> full;
            if (k.fullDisk) {
                // Without a disk that is really full the export would succeed, so the case stops
                // here rather than blame the console.
                ASSERT_TRUE(full.emplace().active());
            }
            c.console().menus().Click("menuexportitem", k.entry);
        }
        if (older)
            EXPECT_EQ(c.dir.read(k.file), "older export");
        else
            EXPECT_FALSE(FileExists(path));
        ASSERT_EQ(c.prompts().log.size(), 2u); // the dialog, then the box
        // Nothing claimed unchanged where there was no file.
        EXPECT_EQ(c.prompts().log[1].text, "The export could not be written to the file " + path +
                                               (older ? ". The file on disk is unchanged." : ". No file was made there."));
        EXPECT_EQ(c.prompts().log[1].title, c.console().brand.BrandTitle);
    }
}

TEST(Exchange, ControllerExportWritesTheImageAndStartsItsConverter)
{
    ExchangeConsole c;
    c.console().menus().Click("Ex7346item", 10);
    ASSERT_FALSE(c.prompts().log.empty());
    EXPECT_EQ(c.prompts().log[0].title, "Download this show to a Halden 7346 controller");
    const std::string image = c.dir.read("app/download.bin");
    // The size grows by 514 bytes a cue: 5 cues make 4224 + 2570 - 128 + 1 = 6667.
    EXPECT_EQ(image.size(), std::size_t(4224 + 514 * c.mem().CueCount - 128 + 1));
    ASSERT_EQ(c.launcher().started.size(), 1u);
    EXPECT_EQ(c.launcher().started[0].program, c.programs.file(ShowExchange::kControllerConverter));
    EXPECT_EQ(c.launcher().started[0].folder, c.mem().AppFolder);

    // Cleared so that the count below is of the second entry's boxes alone.
    c.prompts().log.clear();
    c.console().menus().Click("Ex7346item", 20);
    ASSERT_EQ(c.prompts().log.size(), 1u);
    EXPECT_EQ(c.prompts().log[0].title, "Function not jet implemented");
}

// Both listings go into the same backup.asc, so the first has to be read before the second click
// replaces it. Each click also starts one program, hence two starts at the end.
TEST(Reports, PrintMenusWriteTheListingsIntoTheProgramFolder)
{
    StartedConsole c;
    c.console().menus().Click("PrintItem", 20);
    EXPECT_NE(c.dir.read("app/backup.asc").find("Total Cues number =   " + std::to_string(c.mem().CueCount)),
              std::string::npos);
    c.console().menus().Click("PrintItem", 10);
    EXPECT_NE(c.dir.read("app/backup.asc").find("! CHANNELS (MANUFACTURER SPECIFIC) "), std::string::npos);
    EXPECT_EQ(c.rig->launcher.started.size(), 2u);
}

TEST(Reports, WriStatusPageNamesTheCuesOnStage)
{
    StartedConsole c;
    c.run("CUE 2");
    c.runFor(0.2);
    c.run("WRI");
    const std::string page = c.dir.read("app/OVLStatus.HTM");
    EXPECT_NE(page.find("ACTIVE FILE OPENED:"), std::string::npos);
    EXPECT_NE(page.find("Active Memory:     "), std::string::npos);
    EXPECT_NE(page.find("Next Memory:     "), std::string::npos);
    // 16 is the length of the closing tags, 7 characters each, with CR LF: the page has to be
    // written to its very end.
    EXPECT_EQ(page.substr(page.size() - 16), "</BODY></HTML>\r\n");
}

// One window serves both views and GridMode tells them apart: 100 for the usage report, 0 for the
// patch. The patch view is opened over the report without closing it, so the mode has to change
// back.
TEST(Reports, TheGridWindowServesTheUsageReportAndThePatchView)
{
    StartedConsole c;
    int shown = 0;
    c.console().patchGrid().onShow = [&] { ++shown; };
    c.console().menus().Click("menuchannelitem", 5);
    EXPECT_EQ(c.mem().GridMode, 100);
    EXPECT_EQ(shown, 1);
    c.console().patchGrid().Command3Click(1);
    EXPECT_TRUE(FileExists(c.dir.file("app/channels.txt")));
    c.console().menus().Click("menuchannelitempatch", 3);
    EXPECT_EQ(c.mem().GridMode, 0);
    // One row more than there are channels.
    EXPECT_EQ(c.console().patchGrid().Grid1.rows.size(), std::size_t(c.mem().ChannelCount) + 1);
    int closed = 0;
    c.console().patchGrid().onClose = [&] { ++closed; };
    c.console().patchGrid().Command1Click();
    EXPECT_EQ(closed, 1);
}

TEST(Reports, EscStopsAPlayingClipAndTheConsoleKeepsItsChannels)
{
    StartedConsole c;
    // The clip replaces the channel count with its own 8 while it plays, so the console's count is
    // kept here to compare after ESC.
    const long channels = c.mem().ChannelCount;
    // The lengths are given because the bytes include zeros: built from the bare literal, the
    // string would end at the first of them, after 1 byte instead of 5.
    std::string clip("\x08\x00\x81\xff\x80", 5);
    clip += std::string(8, '\x40') + std::string("\x00\x00\x00\x00", 4);
    clip += std::string("\x81\x80\x80\x41\x00\x00\x20\x41", 8); // channel 1 to 65 at 10 s
    c.dir.write("clip.qdz", clip);
    c.run("QDZ  " + c.dir.file("clip.qdz"));
    // Well short of the clip's 10 s, so it is ESC that stops it and not its own end.
    c.runFor(0.5);
    EXPECT_TRUE(c.console().clips().Playing());
    EXPECT_EQ(c.mem().ChannelCount, 8);
    c.run("ESC");
    // ESC is given a moment of console time to take effect before the state is checked.
    c.runFor(0.05);
    EXPECT_FALSE(c.console().clips().Playing());
    EXPECT_EQ(c.mem().ChannelCount, channels);
}

TEST(Patch, SetPatchDefaultFromTheMenuRebuildsTheReversePatch)
{
    StartedConsole c;
    // Moved off its default, so that finding 2 here again proves the reset; the reverse map has to
    // agree with it.
    c.mem().PatchChannel[2] = 7;
    c.rig->prompts.answers = {MsgResult::Yes};
    c.rig->prompts.inputs = {"1", "4"};
    c.console().menus().Click("menuchannelitempatch", 5);
    EXPECT_EQ(c.mem().PatchChannel[2], 2);
    EXPECT_EQ(c.mem().UnpatchMap[2], 2);
    // The second patch asks its own question, so a new Yes is queued for it.
    c.rig->prompts.answers = {MsgResult::Yes};
    c.console().menus().Click("MenuPatch2item", 2);
    EXPECT_EQ(c.mem().Patch2Channel[2], 2);
}

} // namespace
} // namespace stagora
