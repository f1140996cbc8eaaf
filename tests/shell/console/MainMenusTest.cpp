// The main window's menus and toolbar on a started console: the Clear
// submenu, the count-down inputs, printing, cue stepping, Stop Audio, the
// companion programs and the about box, with fake ports and real files.

#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/shell/AboutBox.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/ui/AboutWindow.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/showfile/ProgramFolderHold.h"
#include "StartedConsole.h"
#include "support/FullDisk.h"
#include "WindowRig.h"

#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <QStatusBar>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

using namespace stagora;

namespace {

struct MenusConsole : test::StartedConsole {
    MainMenus& menus() { return console().menus(); }
    test::FakePrompts& prompts() { return rig->prompts; }
    test::FakeLauncher& launcher() { return rig->launcher; }
    const std::string& status1() { return console().status().text(1); }
    // The texts of the message boxes shown so far.
    std::vector<std::string> boxTitles()
    {
        std::vector<std::string> titles;
        for (const auto& p : prompts().log)
            if (p.kind == "message")
                titles.push_back(p.title);
        return titles;
    }
};

// ---- Clear submenu ----

TEST(MainMenus, ClearIntensityChannelsKeepsTypesTwoAndAbove)
{
    MenusConsole c;
    for (long ch = 1; ch <= 6; ++ch) {
        c.mem().PresetA[ch] = 200;
        c.mem().DimmerType[ch] = ch - 1; // types 0 .. 5
    }
    c.menus().Click("menuchannelitemclear", 8);
    EXPECT_EQ(c.mem().PresetA[1], 0);
    EXPECT_EQ(c.mem().PresetA[2], 0);
    for (long ch = 3; ch <= 6; ++ch)
        EXPECT_EQ(c.mem().PresetA[ch], 200) << "channel " << ch;
}

TEST(MainMenus, ClearPresetPulsesLampChannelsWithLevelOneThenZero)
{
    for (int item : {4, 6}) {
        MenusConsole c;
        LevelLayer& layer = item == 4 ? c.mem().PresetA : c.mem().PresetB;
        c.mem().DimmerType[1] = 41; // above 40: a lamp or reset channel
        c.mem().DimmerType[2] = 40;
        layer[1] = 0;
        layer[2] = 180;
        // Each send as the menu makes it: (channel 1, channel 2).
        std::vector<std::pair<int, int>> sends;
        auto record = [&] { sends.emplace_back(layer[1], layer[2]); };
        c.menus().SendOutput = record;
        c.menus().manda = record;
        c.menus().Click("menuchannelitemclear", item);
        const std::vector<std::pair<int, int>> expected = {{1, 180}, {0, 0}};
        EXPECT_EQ(sends, expected) << "item " << item;
    }
}

TEST(MainMenus, ClearEverythingAsksFirst)
{
    for (bool yes : {false, true}) {
        MenusConsole c;
        c.mem().PresetA[5] = 99;
        c.prompts().answers.push_back(yes ? MsgResult::Yes : MsgResult::No);
        c.menus().Click("menuchannelitemclear", 2);
        EXPECT_EQ(c.boxTitles(), std::vector<std::string>{"Warning: Are you sure to clear all?"});
        EXPECT_EQ(c.mem().PresetA[5], yes ? 0 : 99);
    }
}

// ---- Count-down and counter ----

TEST(MainMenus, CountDownDateSetsTheSecondOfTheYearAndRefusesNoDate)
{
    MenusConsole c;
    c.prompts().inputs.push_back("31/12/2026 23.59.59");
    c.menus().Click("menuspecialitem", 1);
    EXPECT_EQ(c.mem().CountDownSecondOfYear, 31535999);
    EXPECT_EQ(c.mem().CountDownDate.day, 31);
    EXPECT_TRUE(c.boxTitles().empty());

    for (const std::string answer : {"next friday", ""}) {
        c.prompts().log.clear();
        c.prompts().inputs.push_back(answer);
        c.menus().Click("menuspecialitem", 1);
        EXPECT_EQ(c.boxTitles(), std::vector<std::string>{"Invalid input"});
        EXPECT_EQ(c.mem().CountDownSecondOfYear, 31535999);
        EXPECT_EQ(c.mem().CountDownDate.month, 12);
    }
    // Cancel: no message, the date stays.
    c.prompts().log.clear();
    c.prompts().inputs.push_back(std::nullopt);
    c.menus().Click("menuspecialitem", 1);
    EXPECT_TRUE(c.boxTitles().empty());
    EXPECT_EQ(c.mem().CountDownSecondOfYear, 31535999);
}

TEST(MainMenus, CounterInputsTakeTheLeadingNumber)
{
    struct Case {
        int item;
        std::optional<std::string> answer;
        long ShowMemory::*field;
        long expected;
    };
    const Case cases[] = {
        {2, "2 hours", &ShowMemory::CounterEventInMinutes, 2},
        {2, "", &ShowMemory::CounterEventInMinutes, 0},
        {2, std::nullopt, &ShowMemory::CounterEventInMinutes, 7}, // Cancel keeps the value
        {4, "150", &ShowMemory::CrossfadeCounter, 150},
        {5, "3.6", &ShowMemory::CrossfadesPerUnit, 4},
    };
    for (const Case& k : cases) {
        MenusConsole c;
        c.mem().*k.field = 7;
        c.prompts().inputs.push_back(k.answer);
        c.menus().Click("menuspecialitem", k.item);
        EXPECT_EQ(c.mem().*k.field, k.expected) << "item " << k.item << " answer " << k.answer.value_or("(cancel)");
    }
}

// ---- Printing ----

TEST(MainMenus, PrintWritesTheListingAndOpensItInTheTextEditor)
{
    MenusConsole c;
    c.menus().TextEditor = "/opt/fake/editor";
    std::string written;
    c.menus().PrintShowListing = [&](const std::string& path) {
        written = path;
        c.dir.write("app/backup.asc", "listing");
        return true;
    };
    c.menus().Click("PrintItem", 10);
    const std::string listing = c.mem().AppFolder + "backup.asc";
    EXPECT_EQ(written, listing);
    ASSERT_EQ(c.launcher().started.size(), 1u);
    EXPECT_EQ(c.launcher().started[0].program, "/opt/fake/editor");
    EXPECT_EQ(c.launcher().started[0].args, std::vector<std::string>{listing});
    EXPECT_TRUE(c.boxTitles().empty());
}

TEST(MainMenus, PrintWithoutEditorSaysSoFromTheMenuAndNothingFromTheToolbar)
{
    MenusConsole c;
    c.launcher().succeed = false;
    c.menus().PrintShowListing = [&](const std::string&) {
        c.dir.write("app/backup.asc", "listing");
        return true;
    };
    c.menus().Click("PrintItem", 10);
    EXPECT_EQ(c.boxTitles(), std::vector<std::string>{"Text editor not found"});
    EXPECT_NE(c.prompts().log.back().text.find(c.mem().AppFolder + "backup.asc"), std::string::npos);
    EXPECT_EQ(c.dir.read("app/backup.asc"), "listing");

    c.prompts().log.clear();
    c.menus().ToolbarClick(3);
    EXPECT_TRUE(c.prompts().log.empty());
    EXPECT_EQ(c.launcher().started.size(), 2u);
}

// The opener may start and find no viewer (xdg-open ends with status 4): a
// listing printed from the menu says so as a missing editor does; the
// toolbar's button stays silent, as it is without an editor.
TEST(MainMenus, AListingNoViewerShowsIsSaidFromTheMenu)
{
    struct Case {
        const char* what;
        void (*press)(MainMenus&);
        bool says;
    } cases[] = {
        {"Print a complete Show Data", [](MainMenus& m) { m.Click("PrintItem", 10); }, true},
        {"Print only Cue List", [](MainMenus& m) { m.Click("PrintItem", 20); }, true},
        {"toolbar Print", [](MainMenus& m) { m.ToolbarClick(3); }, false},
    };
    for (const Case& k : cases) {
        for (const int status : {0, 4}) {
            SCOPED_TRACE(std::string(k.what) + ", the opener ends with " + std::to_string(status));
            MenusConsole c;
            const auto write = [&](const std::string&) {
                c.dir.write("app/backup.asc", "listing");
                return true;
            };
            c.menus().PrintShowListing = write;
            c.menus().PrintCueList = write;
            k.press(c.menus());
            ASSERT_EQ(c.launcher().started.size(), 1u);
            EXPECT_TRUE(c.boxTitles().empty()) << "nothing is said while the opener runs";
            ASSERT_EQ(c.launcher().watches.size(), 1u) << "the opener's end is heard";
            c.launcher().watches.back()(status);
            if (k.says && status != 0) {
                EXPECT_EQ(c.boxTitles(), std::vector<std::string>{"Text editor not found"});
                EXPECT_NE(c.prompts().log.back().text.find(c.mem().AppFolder + "backup.asc"), std::string::npos);
            } else {
                EXPECT_TRUE(c.boxTitles().empty());
            }
            EXPECT_EQ(c.dir.read("app/backup.asc"), "listing");
        }
    }
}

// A full program folder: the listing is not written, and no box or editor
// says or opens one; an older listing stays as it was.
TEST(MainMenus, AListingThatCannotBeWrittenSaysSoAndStartsNoEditor)
{
    struct Case {
        const char* what;
        void (*press)(MainMenus&);
        bool olderListing;
    } cases[] = {
        {"Print a complete Show Data", [](MainMenus& m) { m.Click("PrintItem", 10); }, true},
        {"Print only Cue List", [](MainMenus& m) { m.Click("PrintItem", 20); }, false},
        {"toolbar Print", [](MainMenus& m) { m.ToolbarClick(3); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        MenusConsole c;
        const std::string listing = c.mem().AppFolder + "backup.asc";
        if (k.olderListing)
            c.dir.write("app/backup.asc", "older listing");
        {
            test::FullDisk full;
            ASSERT_TRUE(full.active());
            k.press(c.menus());
        }
        if (k.olderListing)
            EXPECT_EQ(c.dir.read("app/backup.asc"), "older listing");
        else
            EXPECT_FALSE(FileExists(listing));
        EXPECT_TRUE(c.launcher().started.empty()) << "no editor on a listing that was not written";
        ASSERT_EQ(c.boxTitles().size(), 1u);
        const test::PromptRecord& box = c.prompts().log.back();
        EXPECT_NE(box.title, "Text editor not found");
        EXPECT_EQ(box.text, "The listing could not be written to the file " + listing +
                                (k.olderListing ? ". The file on disk is unchanged." : ". No file was made there."));
    }
}

// ---- Toolbar: cue stepping and Stop Audio ----

TEST(MainMenus, PreviousOnTheFirstCueReloadsIt)
{
    MenusConsole c;
    c.mem().CurrentCue = 1;
    const int cue1Level = c.mem().CueLevels(1, 1);
    c.mem().PresetA[1] = cue1Level == 77 ? 78 : 77;
    c.menus().ToolbarClick(5);
    EXPECT_EQ(c.mem().CurrentCue, 1);
    EXPECT_EQ(c.mem().PresetA[1], cue1Level);
    EXPECT_EQ(c.console().cues().Combo1().selected, 0);
    EXPECT_EQ(c.console().cues().Combo2().selected, 1);
}

TEST(MainMenus, NextOnTheLastCueKeepsThePresetBList)
{
    MenusConsole c;
    c.mem().CurrentCue = c.mem().CueCount;
    c.console().cues().SelectNextCueEntry(2);
    c.menus().ToolbarClick(6);
    EXPECT_EQ(c.mem().CurrentCue, c.mem().CueCount);
    EXPECT_EQ(c.console().cues().Combo1().selected, c.mem().CueCount - 1);
    EXPECT_EQ(c.console().cues().Combo2().selected, 2);
}

TEST(MainMenus, ANoLightCueMovesTheListsAndSendsNothing)
{
    MenusConsole c;
    c.mem().CurrentCue = 1;
    c.mem().CueTexts[2] = "nolight walk-in";
    c.mem().PresetA[1] = 33;
    int sends = 0;
    c.menus().manda = [&] { ++sends; };
    c.menus().ToolbarClick(6);
    EXPECT_EQ(c.mem().CurrentCue, 2);
    EXPECT_EQ(c.mem().PresetA[1], 33);
    EXPECT_EQ(c.console().cues().Combo1().selected, 1);
    EXPECT_EQ(c.console().cues().Combo2().selected, 2);
    EXPECT_EQ(sends, 0);

    c.mem().CueTexts[3] = "Full stage";
    c.menus().ToolbarClick(6);
    EXPECT_EQ(sends, 1);
}

TEST(MainMenus, StopAudioWithoutAPlayerStillStopsTheMediaDevices)
{
    MenusConsole c;
    c.mem().MediaDevice = "waveaudio";
    int playerStops = 0;
    c.menus().StopMediaPlayer = [&] { ++playerStops; };
    c.rig->media.sent.clear();
    c.menus().ToolbarClick(19);
    EXPECT_EQ(c.rig->media.sent, (std::vector<std::string>{"stop cdaudio ", "close all "}));
    EXPECT_EQ(c.mem().MediaDevice, "None");
    EXPECT_EQ(playerStops, 1);
}

TEST(MainMenus, StopAudioTellsTheOutsidePlayerToStop)
{
    MenusConsole c;
    std::vector<std::pair<std::uint32_t, std::int32_t>> got;
    const winmsg::Handle player = c.rig->hub.createWindow("Winamp v1.x", "player", [&](const winmsg::Message& m) {
        got.emplace_back(m.msg, m.wParam);
        return 0;
    });
    ASSERT_NE(player, 0);
    c.menus().ToolbarClick(19);
    c.rig->hub.pump(100);
    EXPECT_EQ(got, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{winmsg::WM_COMMAND, 40001}}));
}

// ---- Items whose work is not built yet ----

TEST(MainMenus, AnItemNotBuiltYetSaysSoInStatusPanelOne)
{
    struct Case {
        std::string array;
        int index;
        std::string caption;
    };
    const Case cases[] = {
        {"menucueitem", 2, "Cue Edit Window"},
        {"menuwindowitem", 10, "Dmx Output Monitor"},
        {"menuspecialit", 2, "Sunrise and Sunset information"},
    };
    for (const Case& k : cases) {
        MenusConsole c;
        const int before = c.console().status().writes(1);
        if (k.array == "Toolbar1")
            c.menus().ToolbarClick(k.index);
        else
            c.menus().Click(k.array, k.index);
        EXPECT_EQ(c.status1(), "\"" + k.caption + "\" is not available yet") << k.array << " " << k.index;
        EXPECT_GT(c.console().status().writes(1), before);
    }
}

// ---- Instruction manual ----

TEST(MainMenus, TheManualOpensInTheDesktopsViewerOrSaysWhyNot)
{
    struct Case {
        const char* name;
        bool toolbar;       // the toolbar's button, else the Help item
        bool installed;     // the page is in the program folder
        bool viewerStarts;  // the viewer program can be started
        int viewerEnds;     // the status it ends with (-1: still running)
        const char* box;    // words of the message shown; null for none
    } cases[] = {
        {"Help item", false, true, true, 0, nullptr},
        {"toolbar button", true, true, true, -1, nullptr},
        {"not installed", false, false, true, -1, "is not installed"},
        {"no viewer", false, true, false, -1, "in a web browser"},
        {"opener finds no browser", false, true, true, 3, "in a web browser"},
        {"opener fails", true, true, true, 4, "in a web browser"},
    };
    for (const Case& k : cases) {
        MenusConsole c;
        const std::string page = c.mem().AppFolder + "stagorae.html";
        if (k.installed)
            c.dir.write("app/stagorae.html", "<html></html>");
        c.launcher().succeed = k.viewerStarts;
        const std::size_t started = c.launcher().started.size();
        if (k.toolbar)
            c.menus().ToolbarClick(25);
        else
            c.menus().Click("menuhelpitem", 0);
        if (k.installed) {
            ASSERT_EQ(c.launcher().started.size(), started + 1) << k.name;
            EXPECT_EQ(c.launcher().started.back().program, "xdg-open") << k.name;
            EXPECT_EQ(c.launcher().started.back().args, std::vector<std::string>{page}) << k.name;
            if (k.viewerEnds >= 0) {
                ASSERT_EQ(c.launcher().watches.size(), 1u) << k.name << ": the opener's end is heard";
                c.launcher().watches.back()(k.viewerEnds);
            }
        } else {
            EXPECT_EQ(c.launcher().started.size(), started) << k.name;
        }
        std::string shown;
        for (const auto& p : c.prompts().log)
            if (p.kind == "message")
                shown += p.text;
        if (k.box) {
            EXPECT_NE(shown.find(k.box), std::string::npos) << k.name << ": " << shown;
            EXPECT_NE(shown.find(page), std::string::npos) << k.name << ": the box names the page";
        } else {
            EXPECT_EQ(shown, "") << k.name;
        }
    }
}

// The page the build wrote: one row per word of the command table, each with
// its form, line and example (the build checked the console's handlers
// against the table).
TEST(MainMenus, TheManualListsEveryCommandTheConsoleRunsWithItsLine)
{
    std::string page;
    ASSERT_TRUE(ReadWholeFile(STAGORA_MANUAL_PAGE, page));
    const std::size_t from = page.find("<table class=\"commands\">");
    ASSERT_NE(from, std::string::npos);
    const std::string list = page.substr(from, page.find("</table>", from) - from);
    std::size_t rows = 0;
    for (std::size_t at = list.find("<tr>"); at != std::string::npos; at = list.find("<tr>", at + 1))
        ++rows;
    std::size_t words = 0;
    for (const CommandHeadRow& row : CommandHeadTable())
        for (const CommandWord& word : row.words) {
            ++words;
            EXPECT_NE(list.find("<td><code>" + word.form + "</code></td><td>" + word.help + "</td><td><code>" +
                                word.example + "</code></td></tr>"),
                      std::string::npos)
                << word.head;
        }
    EXPECT_GE(words, 51u) << "the 51 commands, some under several heads";
    EXPECT_EQ(rows, words + 1) << "a heading row, then one row a word";
    EXPECT_EQ(page.find("<!-- COMMAND LIST -->"), std::string::npos);
}

// The chaser panel's boxes send the operator to the manual's Chaser section
// and its example; storing a group and patching a moving light from the spot
// library have sections of their own.
TEST(MainMenus, TheManualHasTheSectionsTheConsoleSendsTheOperatorTo)
{
    std::string page;
    ASSERT_TRUE(ReadWholeFile(STAGORA_MANUAL_PAGE, page));
    for (const char* heading : {"<h2 id=\"chaser\">Chaser</h2>", "<h3 id=\"chaser-example\">Chaser example</h3>",
                                "<h2 id=\"groups\">Storing a group</h2>",
                                "<h2 id=\"spotlibrary\">Patching a moving light from the spot library</h2>"})
        EXPECT_NE(page.find(heading), std::string::npos) << heading;
}

// The manual quotes the questions of Files > New as the console asks them.
TEST(MainMenus, TheManualQuotesTheQuestionsOfNewAsTheConsoleAsksThem)
{
    std::string page;
    ASSERT_TRUE(ReadWholeFile(STAGORA_MANUAL_PAGE, page));
    std::replace(page.begin(), page.end(), '\n', ' ');
    std::string messages;
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/STAGORAE.MSG", messages));
    const std::vector<std::string> lines = SplitFileLines(messages);
    ASSERT_GE(lines.size(), 84u);
    for (const std::size_t n : {82u, 84u}) {
        const std::string& asked = lines[n - 1]; // message n
        ASSERT_FALSE(asked.empty()) << n;
        EXPECT_NE(page.find("\"" + asked + "\""), std::string::npos) << asked;
    }
}

// ---- Channels To Cues ----

// The menu item of the running window builds one cue per channel: cues 50,
// 51 and 52 for channels 10 to 12 at 100 % with 3 s.
TEST(MainMenusWindow, ChannelsToCuesBuildsOneCuePerChannel)
{
    test::WindowRig w;
    w.showDemo();
    QAction* item = nullptr;
    for (QMenu* menu : w.window.menuBar()->findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            if (a->text() == "Channels To Cues")
                item = a;
    ASSERT_NE(item, nullptr);
    w.rig.prompts.answers = {MsgResult::Yes};
    w.rig.prompts.inputs = {"10", "12", "100", "50", "3"};
    const ShowMemory& m = w.rig.console.mem();
    const int currentBefore = m.CurrentCue;
    item->trigger();

    ASSERT_EQ(m.CueCount, 8);
    EXPECT_EQ(w.rig.console.cues().Combo2().lines.size(), 8u) << "the cue lists show the new cues";
    for (int k = 6; k <= 8; ++k) {
        const long channel = 10 + (k - 6);
        EXPECT_EQ(m.CueNumbers[k], 50 + (k - 6));
        EXPECT_EQ(m.CueLevels(channel, k), 255);
        EXPECT_EQ(m.CueLevels(channel + 1, k) + m.CueLevels(channel - 1, k), 0);
        EXPECT_EQ(m.CueTexts[k], "This Cue contains Channel N. " + std::to_string(channel));
        EXPECT_EQ(m.CueTimes(1, k), 3);
        EXPECT_EQ(m.CueTimes(2, k), 3);
    }
    EXPECT_EQ(m.CurrentCue, currentBefore) << "the new cues are stored, the cue on stage stays current";
    EXPECT_NE(w.rig.console.status().text(1), "\"Channels To Cues\" is not available yet");
}

// ---- Companion programs ----

struct CompanionConsole {
    test::TempFolder dir;
    test::TempFolder programs;
    std::unique_ptr<test::ConsoleRig> rig;
    std::vector<std::string> commands; // "Kill ..." lines as they ran

    // beforeLoad: what runs already when the console starts.
    explicit CompanionConsole(std::initializer_list<std::string> installed, int touchServer = 0, int touchPanel = 0,
                              int keyboard = 0, const std::function<void(CompanionConsole&)>& beforeLoad = {})
    {
        for (const std::string& name : installed)
            programs.write(name, "#!/bin/sh\n");
        rig = std::make_unique<test::ConsoleRig>(dir.path());
        if (beforeLoad)
            beforeLoad(*this);
        // No settings file: start-up keeps these.
        mem().ConnectTouchServer = touchServer;
        mem().StartTouchPanel = touchPanel;
        mem().ConnectKeyboardController = keyboard;
        menus().ProgramsFolder = programs.folder();
        rig->console.interpreter().registerHead(
            "KIL", [this](const std::string& line, CommandOrigin) { commands.push_back(line); });
        rig->console.MainWindowLoad();
        rig->console.FaderScreenLoad("");
        rig->console.FaderScreenActivate();
    }
    ShowMemory& mem() { return rig->console.mem(); }
    MainMenus& menus() { return rig->console.menus(); }
    std::vector<std::string> startedPrograms() const
    {
        std::vector<std::string> names;
        for (const auto& s : rig->launcher.started) {
            EXPECT_TRUE(s.args.empty()) << s.program;
            names.push_back(s.program.substr(s.program.rfind('/') + 1));
        }
        return names;
    }
    // A window of another program with this title; counts its WM_CLOSE.
    winmsg::Handle fakeWindow(const std::string& title, int& closes, const std::string& windowClass = "Fake")
    {
        return rig->hub.createWindow(windowClass, title, [&closes](const winmsg::Message& m) {
            if (m.msg == winmsg::WM_CLOSE)
                ++closes;
            return 0;
        });
    }
};

TEST(Companions, StartAtLoadFromTheProgramsFolderOnlyWhenInstalled)
{
    {
        CompanionConsole c({"Touch"}, 1, 0);
        EXPECT_TRUE(c.menus().Checked("menuspecialit", 5));
        EXPECT_FALSE(c.menus().Checked("menuspecialit", 3));
        EXPECT_TRUE(c.startedPrograms().empty());
    }
    {
        CompanionConsole c({"Touch", "OVLClient"}, 1, 1);
        EXPECT_EQ(c.startedPrograms(), (std::vector<std::string>{"OVLClient", "Touch"}));
        EXPECT_EQ(c.rig->launcher.started[0].program, c.programs.folder() + "OVLClient");
    }
}

TEST(Companions, UncheckingTheTouchPanelWarnsThenClosesItsOwnPanel)
{
    CompanionConsole c({"Touch"}, 0, 1);
    int closes = 0;
    std::size_t boxesAtClose = 0;
    const winmsg::Handle panel = c.rig->hub.createWindow("Touch", "Stage left", [&](const winmsg::Message& m) {
        if (m.msg == winmsg::WM_CLOSE) {
            ++closes;
            boxesAtClose = c.rig->prompts.log.size();
        }
        return 0;
    });
    c.menus().Click("menuspecialit", 3);
    c.rig->hub.pump(100);
    ASSERT_EQ(c.rig->prompts.log.size(), 1u);
    EXPECT_EQ(c.rig->prompts.log[0].title, "Close your Touch Screen Panel");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(boxesAtClose, 1u);
    EXPECT_TRUE(c.commands.empty()) << "no close by title, which reaches the first panel of any console";
    EXPECT_EQ(c.mem().StartTouchPanel, 0);
    EXPECT_FALSE(c.menus().Checked("menuspecialit", 3));

    // Checking it again, once the panel has gone, starts a fresh copy.
    c.rig->hub.destroyWindow(panel);
    c.rig->launcher.started.clear();
    c.menus().Click("menuspecialit", 3);
    EXPECT_EQ(c.startedPrograms(), std::vector<std::string>{"Touch"});
    EXPECT_EQ(c.mem().StartTouchPanel, 1);
}

TEST(Companions, UncheckingTheServerClosesItsWindow)
{
    CompanionConsole c({"OVLClient"}, 1, 0);
    int closes = 0, others = 0;
    ASSERT_NE(c.fakeWindow("OVLClient", closes), 0);
    ASSERT_NE(c.fakeWindow("OVLClient settings", others), 0);
    c.menus().Click("menuspecialit", 5);
    c.rig->hub.pump(100);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(c.mem().ConnectTouchServer, 0);
    EXPECT_FALSE(c.menus().Checked("menuspecialit", 5));
}

TEST(Companions, ExitClosesWhatTheSettingsName)
{
    for (int on : {0, 1}) {
        CompanionConsole c({"OVLClient", "Touch"}, on, on, on);
        int server = 0, keyboard = 0, panel = 0;
        c.fakeWindow("OVLClient", server);
        c.fakeWindow("7368 Client", keyboard);
        c.fakeWindow("Panel", panel, "Touch");
        c.rig->console.FaderUnload();
        c.rig->hub.pump(100);
        EXPECT_EQ(server, on);
        EXPECT_EQ(keyboard, on);
        EXPECT_EQ(panel, on);
        EXPECT_TRUE(c.commands.empty());
    }
}

// A console that ended without closing its companions (killed, or its
// settings never saved) left a server and a panel running. The next start
// takes them over: no second one starts, the menu shows them ticked
// whatever the settings said, and unticking or the exit closes every one.
TEST(Companions, TheNextStartTakesOverWhatRunsAndClosesEveryOne)
{
    for (const int setting : {1, 0}) {
        SCOPED_TRACE(setting ? "settings say on" : "settings say off");
        int servers = 0, panels = 0, notOurs = 0;
        std::vector<winmsg::Handle> serverWindows;
        CompanionConsole c({"OVLClient", "Touch"}, setting, setting, 0, [&](CompanionConsole& c) {
            // Two of each, as left by two crashes before; a panel's title is its own.
            for (int i = 0; i < 2; ++i)
                serverWindows.push_back(c.fakeWindow("OVLClient", servers));
            c.fakeWindow("Stage left", panels, "Touch");
            c.fakeWindow("", panels, "Touch");
            c.fakeWindow("OVLClient settings", notOurs);
        });
        EXPECT_TRUE(c.startedPrograms().empty());
        EXPECT_TRUE(c.menus().Checked("menuspecialit", 5));
        EXPECT_TRUE(c.menus().Checked("menuspecialit", 3));
        EXPECT_EQ(c.mem().ConnectTouchServer, 1);
        EXPECT_EQ(c.mem().StartTouchPanel, 1);

        // Unticking the server closes both; ticking it again starts one.
        c.menus().Click("menuspecialit", 5);
        c.rig->hub.pump(100);
        EXPECT_EQ(servers, 2);
        EXPECT_FALSE(c.menus().Checked("menuspecialit", 5));
        for (const winmsg::Handle w : serverWindows)
            c.rig->hub.destroyWindow(w); // they have ended
        c.menus().Click("menuspecialit", 5);
        EXPECT_EQ(c.startedPrograms(), std::vector<std::string>{"OVLClient"});
        // The exit closes both panels.
        c.rig->console.FaderUnload();
        c.rig->hub.pump(100);
        EXPECT_EQ(panels, 2);
        EXPECT_EQ(notOurs, 0);
    }
}

// Companions of another console (another program folder) that share the
// session are left alone; those whose folder cannot be told count as ours.
TEST(Companions, AnotherConsolesCompanionsAreNeitherTakenOverNorClosed)
{
    const struct {
        const char* name;
        std::string folderOfThem; // what the process's folder reads as
        bool ours;
    } cases[] = {
        {"same folder", "/shows/a/", true},
        {"another console's folder", "/shows/b/", false},
        {"folder not told", "", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        int servers = 0, panels = 0;
        CompanionConsole c({"OVLClient", "Touch"}, 1, 1, 0, [&](CompanionConsole& c) {
            c.menus().CompanionsFolder = "/shows/a/";
            c.menus().ProgramFolderOfProcess = [&k](long pid) {
                EXPECT_EQ(pid, long(::getpid()));
                return k.folderOfThem;
            };
            c.fakeWindow("OVLClient", servers);
            c.fakeWindow("Touch", panels, "Touch");
        });
        EXPECT_EQ(c.startedPrograms(),
                  k.ours ? std::vector<std::string>{} : (std::vector<std::string>{"OVLClient", "Touch"}));
        c.rig->console.FaderUnload();
        c.rig->hub.pump(100);
        EXPECT_EQ(servers, k.ours ? 1 : 0);
        EXPECT_EQ(panels, k.ours ? 1 : 0);
    }
}

// A console closes only the companions it started or took over. Those
// another console that runs has are found (none is started beside them)
// but neither taken, ticked nor closed. Those nobody has (started by hand,
// or left by a console that ended) are the folder holder's to take over; a
// second console on the folder takes them only once no console holds it.
TEST(Companions, AConsoleClosesOnlyWhatItStartedOrTookOver)
{
    const struct {
        const char* name;
        bool anotherHasThem;
        bool second;     // started while another console held the folder
        bool folderHeld; // by a console, when this one looks
        bool ours;
    } cases[] = {
        {"another console has them", true, false, false, false},
        {"another console has them, a second console", true, true, true, false},
        {"nobody has them, the folder's holder", false, false, true, true},
        {"nobody has them, a second console, the folder held", false, true, true, false},
        {"nobody has them, a second console, the folder free", false, true, false, true},
    };
    for (const auto& k : cases) {
        for (const int setting : {1, 0}) {
            SCOPED_TRACE(std::string(k.name) + (setting ? ", settings on" : ", settings off"));
            int servers = 0, panels = 0;
            ProgramFolderHold holder;
            CompanionConsole c({"OVLClient", "Touch"}, setting, setting, 0, [&](CompanionConsole& c) {
                if (k.second) {
                    ASSERT_EQ(holder.Hold(c.dir.file("app")), ProgramFolderHold::Result::Held);
                }
                c.menus().ClaimCompanion = [&](long pid) {
                    EXPECT_EQ(pid, long(::getpid()));
                    return !k.anotherHasThem;
                };
                c.menus().ProgramFolderHeld = [&] { return k.folderHeld; };
                c.fakeWindow("OVLClient", servers);
                c.fakeWindow("Touch", panels, "Touch");
            });
            ASSERT_EQ(c.mem().SessionFolder.empty(), !k.second);
            EXPECT_TRUE(c.startedPrograms().empty()) << "none beside those that run";
            EXPECT_EQ(c.menus().Checked("menuspecialit", 5), setting || k.ours);
            EXPECT_EQ(c.menus().Checked("menuspecialit", 3), setting || k.ours);
            if (!setting && !k.ours) {
                // Ticked, it starts none beside them either.
                c.menus().Click("menuspecialit", 5);
                c.menus().Click("menuspecialit", 3);
                EXPECT_TRUE(c.startedPrograms().empty());
            }
            c.menus().Click("menuspecialit", 5);
            c.rig->hub.pump(100);
            EXPECT_EQ(servers, k.ours ? 1 : 0);
            c.rig->console.FaderUnload();
            c.rig->hub.pump(100);
            EXPECT_EQ(panels, k.ours ? 1 : 0);
        }
    }
}

// The ticks say what runs. A second console that left the server and the
// panel to those of the first console on its folder starts its own once the
// first has closed them at its exit, once each; unticked, it starts none.
TEST(Companions, ASecondConsoleStartsWhatItTicksOnceTheFirstHasClosedIt)
{
    for (const int setting : {1, 0}) {
        SCOPED_TRACE(setting ? "ticked" : "unticked");
        int servers = 0, panels = 0;
        winmsg::Handle server = 0, panel = 0;
        ProgramFolderHold holder;
        CompanionConsole second({"OVLClient", "Touch"}, setting, setting, 0, [&](CompanionConsole& c) {
            ASSERT_EQ(holder.Hold(c.dir.file("app")), ProgramFolderHold::Result::Held);
            c.menus().ClaimCompanion = [](long) { return false; }; // the first console has them
            c.menus().ProgramFolderHeld = [] { return true; };
            server = c.fakeWindow("OVLClient", servers);
            panel = c.fakeWindow("Touch", panels, "Touch");
        });
        second.rig->run(2);
        EXPECT_TRUE(second.startedPrograms().empty());
        // The first console ends: its server and panel close.
        second.rig->hub.destroyWindow(server);
        second.rig->hub.destroyWindow(panel);
        second.rig->run(1.1);
        const std::vector<std::string> started =
            setting ? std::vector<std::string>{"OVLClient", "Touch"} : std::vector<std::string>{};
        EXPECT_EQ(second.startedPrograms(), started);
        EXPECT_EQ(second.menus().Checked("menuspecialit", 5), setting == 1);
        EXPECT_EQ(second.menus().Checked("menuspecialit", 3), setting == 1);
        // Its own are starting: none beside them.
        second.rig->run(2);
        EXPECT_EQ(second.startedPrograms(), started);
    }
}

// Ended a moment after its start, the console still closes the panel and
// the server it started, which show their windows only while it ends; one
// that never shows a window holds the exit no longer than a start may take.
// One that has ended already is not waited for.
TEST(Companions, AnExitRightAfterTheStartWaitsForTheCompanionsWindows)
{
    const struct {
        const char* name;
        bool shows;   // its window comes during the wait
        bool idTold;  // the launcher tells the started program's id
        bool runs;    // the started program has not ended
        double waited; // seconds the exit takes, its start 1 s before
    } cases[] = {
        {"they show their windows", true, false, true, 0.05},
        {"they never do", false, false, true, MainMenus::kCompanionStartSeconds - 1},
        {"they never do and still run", false, true, true, MainMenus::kCompanionStartSeconds - 1},
        {"they have ended", false, true, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        double now = 100;
        int closes = 0, sleeps = 0;
        CompanionConsole c({"OVLClient", "Touch"}, 1, 1, 0, [&](CompanionConsole& c) {
            c.rig->launcher.firstId = k.idTold ? 5000 : 0;
            c.menus().CompanionRuns = [&](long pid) {
                EXPECT_GE(pid, 5000);
                return k.runs;
            };
            c.menus().MonotonicSeconds = [&now] { return now; };
            c.menus().Sleep = [&](int ms) {
                if (k.shows && sleeps == 0) {
                    c.fakeWindow("OVLClient", closes);
                    c.fakeWindow("Panel", closes, "Touch");
                }
                ++sleeps;
                now += ms / 1000.0;
            };
        });
        EXPECT_EQ(c.startedPrograms(), (std::vector<std::string>{"OVLClient", "Touch"}));
        now += 1;
        c.rig->console.FaderUnload();
        c.rig->hub.pump(100);
        EXPECT_EQ(closes, k.shows ? 2 : 0);
        // Without windows each waits out the rest of its start's bound.
        EXPECT_NEAR(now - 101, k.waited, 0.2);
    }
}

TEST(Companions, TheAnalyserStartsFromItsMenuItem)
{
    CompanionConsole c({"Virarede"});
    c.menus().Click("menuspecialit", 1);
    EXPECT_EQ(c.startedPrograms(), std::vector<std::string>{"Virarede"});
}

// A signal that comes while a box of the start stands (a show of more cues
// than the store holds) closes the box; the start then runs to its end and
// the console leaves by its exit road. No companion is started meanwhile,
// nor the first cue by "AUTO START IN CROSSFADE",
// nor from the menu while a box of the exit macro stands: a program still
// starting has no window for the exit to close, and would stay on without
// its console.
TEST(Companions, NoneStartsOnceTheExitIsAsked)
{
    std::string show = "CLEAR ALL\r\n";
    for (int n = 1; n <= 3005; ++n)
        show += "CUE " + std::to_string(n) + "\r\nCHAN 1@H10\r\n";
    for (const bool exitAsked : {false, true}) {
        SCOPED_TRACE(exitAsked ? "exit asked at the box" : "no exit");
        test::WindowRig w;
        test::TempFolder programs;
        for (const char* name : {"Touch", "OVLClient", "Virarede"})
            programs.write(name, "#!/bin/sh\n");
        w.rig.console.menus().ProgramsFolder = programs.folder();
        w.rig.console.mem().StartTouchPanel = 1;
        w.rig.console.mem().ConnectTouchServer = 1;
        w.rig.console.mem().AutoStartCrossfade = 1;
        w.dir.write("big.asc", show);
        // A line of the exit macro that opens a box.
        w.dir.write("app/OVLClose.ovl", "PREPP1\r\n");
        std::vector<std::string> boxes;
        w.rig.prompts.whileOpen = [&] {
            boxes.push_back(w.rig.prompts.log.back().title);
            if (!exitAsked)
                return;
            if (boxes.back() == "Cue memory full")
                w.window.closeWithoutQuestion(); // what SIGTERM, SIGINT and SIGHUP run
            else
                w.rig.console.menus().Click("menuspecialit", 1);
        };
        w.window.openFaderScreen(w.dir.file("big.asc"));
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0], "Cue memory full");
        EXPECT_EQ(w.window.exitRoadTaken(), exitAsked);
        std::vector<std::string> started;
        for (const auto& s : w.rig.launcher.started)
            started.push_back(s.program.substr(s.program.rfind('/') + 1));
        if (exitAsked) {
            EXPECT_GE(boxes.size(), 2u) << "the exit macro's box stood";
            EXPECT_TRUE(started.empty()) << started.front();
            EXPECT_EQ(w.rig.console.mem().CurrentCue, 0) << "the start put its first cue on stage";
        } else {
            EXPECT_EQ(started, (std::vector<std::string>{"OVLClient", "Touch"}));
            EXPECT_NE(w.rig.console.mem().CurrentCue, 0) << "the start's GO";
        }
    }
}

// ---- About box ----

TEST(AboutBox, TextNamesVersionInterfaceAndFolders)
{
    ShowMemory mem;
    BrandNames brand;
    brand.BrandTitle = "Halden Orvalume";
    brand.BrandProductName = "Orvalume";
    mem.LibraryVersion = "Library Version = 2.10";
    mem.InterfaceType = 0;
    mem.InterfaceDescription = "DMX Interface not present";
    mem.InterfaceIdent = {1, 2, 0x5A5};
    mem.ShowFileName = "/shows/demo.asc";
    mem.AppFolder = "/home/op/.local/share/stagora/";
    mem.StartTime = "13/12/2026 20:00:00";
    const AboutContent about = BuildAboutContent(mem, brand, "/home/op/.config/stagora/");
    EXPECT_EQ(about.caption, "About Halden Orvalume");
    EXPECT_EQ(about.text, "\rYou are running Halden Orvalume Ver. 9.79\r Dynamic Link Library Version = 2.10\r"
                          "Hardware: DMX Interface not present\r"
                          "Current File: /shows/demo.asc\r"
                          "Application Directory: /home/op/.local/share/stagora\r"
                          "Windows Directory: /home/op/.config/stagora\r"
                          "Orvalume has been started at: 13/12/2026 20:00:00\r");
    EXPECT_TRUE(about.firmLineVisible);
}

TEST(AboutBox, CardAddressesAndSerial)
{
    struct Case {
        long type;
        int link;
        long dual;
        int port;
        long port1, port2;
        std::string lines;
    };
    const Case cases[] = {
        {4, 2, 0, 0xD8, 0, 0, "\rLink 2 of a Double Link Card at Address:  D000"},
        {5, 1, 0, 0xD8, 0, 0, "\rLink 1 of a Double Link Card at Address:  D800"},
        {4, 0, 0, 0xD8, 0, 0, "\rSingle Link Card at Address:  D000"},
        {4, 0, 1, 0, 0xC8, 0, "\r1st Card at Address:  C800"},
        {4, 0, 3, 0, 0xC8, 0xD0, "\r1st Card at Address:  C800\r2nd Card at Address:  D000"},
        {4, 2, 1, 0xD8, 0, 0, ""},
        {2, 2, 0, 0xD8, 0, 0, ""}, // a parallel adapter has no card address
    };
    for (const Case& k : cases) {
        ShowMemory mem;
        mem.InterfaceType = k.type;
        mem.CardLinkChoice = k.link;
        mem.DualLinkCard = k.dual;
        mem.PortChoice = k.port;
        mem.CardPort1 = k.port1;
        mem.CardPort2 = k.port2;
        mem.InterfaceDescription = "card";
        mem.InterfaceIdent = {0, 0, 0xBEEF};
        const std::string text = BuildAboutContent(mem, {}, "/w").text;
        EXPECT_NE(text.find("Hardware: card" + k.lines + "\rHardware Serial Number: BEEF\rCurrent File: "),
                  std::string::npos)
            << k.type << "/" << k.link << "/" << k.dual << ": " << text;
    }
}

TEST(AboutBox, OtherEditionsHideTheFirmLine)
{
    for (int type : {1, 2, 3}) {
        BrandNames brand;
        brand.BrandType = type;
        EXPECT_FALSE(BuildAboutContent(ShowMemory{}, brand, "/w").firmLineVisible) << type;
    }
}

// ---- The window ----

TEST(MainMenusWindow, TheBarTheToolbarAndTheirChecks)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    QStringList titles;
    for (QAction* a : w.window.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Files", "&Channels", "C&ues", "Ch&asers", "&View", "&Window", "Mo&de",
                                   "&Special Functions", "Audio Mi&xer", "&Help"}));
    int buttons = 0, separators = 0;
    for (QAction* a : w.window.toolbar()->actions())
        if (a->isSeparator())
            ++separators;
        else if (a->objectName().startsWith("Toolbar1_"))
            ++buttons;
    EXPECT_EQ(buttons, 21);
    EXPECT_EQ(separators, 5);

    w.window.show();
    w.rig.console.menus().Click("menuviewitem", 1);
    EXPECT_FALSE(w.window.toolbar()->isVisible());
    EXPECT_FALSE(w.rig.console.menus().Checked("menuviewitem", 1));
    w.rig.console.menus().Click("menuviewitem", 1);
    EXPECT_TRUE(w.window.toolbar()->isVisible());
}

TEST(MainMenusWindow, ShowAllAndCloseAllWindowsLeaveTheMainWindowAndTheFaderScreen)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    w.window.show();
    ASSERT_TRUE(w.rig.console.menus().ShowWindow("frmAbout"));
    auto* tool = new QWidget;
    tool->setAttribute(Qt::WA_DeleteOnClose);
    tool->show();
    QApplication::processEvents();
    auto visibleTools = [&] {
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && t != &w.window && !qobject_cast<QMenu*>(t))
                ++n;
        return n;
    };
    EXPECT_EQ(visibleTools(), 2);
    tool->setGeometry(300, 300, 100, 100);
    w.rig.console.menus().Click("menuwindowitem", 18);
    EXPECT_EQ(tool->geometry(), QRect(0, 0, 600, 400));
    w.rig.console.menus().Click("menuwindowitem", 20);
    QApplication::processEvents();
    EXPECT_EQ(visibleTools(), 0);
    EXPECT_TRUE(w.window.isVisible());
    EXPECT_TRUE(w.window.faderScreen()->isVisible());
}

TEST(MainMenusWindow, FaderPanelShowsTheFaderScreenMaximisedAndWhole)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    w.window.show();
    // The main window as a user left it, smaller than the screen.
    const QRect screen = w.window.screen()->availableGeometry();
    w.window.setGeometry(screen.x() + 10, screen.y() + 10, screen.width() * 3 / 4, screen.height() * 3 / 4);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    w.rig.console.menus().Click("menuwindowitem", 1);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(w.window.isMaximized());
    EXPECT_GE(w.window.width(), screen.width() * 9 / 10);
    FaderScreen* fad = w.window.faderScreen();
    ASSERT_TRUE(fad->isVisible());
    // Laid out to the larger size: the right-hand column stands at the
    // screen's right, and the fixture groups end above the status bar,
    // clear of the edition's panel.
    QGroupBox* groups = nullptr;
    for (QGroupBox* box : fad->findChildren<QGroupBox*>())
        if (box->title() == "Fixture Group")
            groups = box;
    ASSERT_NE(groups, nullptr);
    EXPECT_GE(groups->geometry().right(), fad->width() * 9 / 10);
    EXPECT_LE(groups->geometry().bottom(), fad->statusBar()->geometry().top());
    QLabel* last = nullptr;
    for (QLabel* label : groups->findChildren<QLabel*>())
        if (label->text() == "64")
            last = label;
    ASSERT_NE(last, nullptr);
    const QRect lastPlace(last->mapTo(fad, QPoint(0, 0)), last->size());
    EXPECT_LE(lastPlace.bottom(), fad->statusBar()->geometry().top()) << "fixture group 64 is not cut";
    EXPECT_TRUE(groups->rect().contains(QRect(last->mapTo(groups, QPoint(0, 0)), last->size())));
}

TEST(MainMenusWindow, TheMakersLogoShowsTheHiddenModeItems)
{
    test::WindowRig w;
    w.window.openFaderScreen("");
    OutputModes& modes = w.rig.console.outputModes();
    modes.SetItemVisible(kModeMapExternal, false);
    modes.SetItemVisible(kModeNoPatchExternal, false);
    ASSERT_TRUE(w.rig.console.menus().ShowWindow("frmAbout"));
    auto* about = w.window.findChild<AboutWindow*>("frmAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->infoText().startsWith("\nYou are running "));
    auto* logo = about->findChild<QLabel*>("Image2");
    ASSERT_NE(logo, nullptr);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(logo, &release);
    EXPECT_TRUE(modes.ItemVisible(kModeMapExternal));
    EXPECT_TRUE(modes.ItemVisible(kModeNoPatchExternal));
    ASSERT_FALSE(w.rig.launcher.started.empty());
    EXPECT_EQ(w.rig.launcher.started.back().args.size(), 1u);
    about->close();
}

} // namespace
