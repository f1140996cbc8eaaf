// The Files menu of a started console: File New part by part, the open
// dialog and its recent files, Save and Save As, and calendar day files,
// with scripted answers, a fake clock and real files in a temporary folder.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/desk/ChaserPanel.h"
#include "dmx/fixtures/ChannelOptions.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/showfile/ShowFileMenu.h"
#include "dmx/showfile/TextEditor.h"
#include "WindowRig.h"
#include "support/FuzzText.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <set>

using namespace stagora;
using test::PromptRecord;

namespace {

const std::string kCaption = "Halden Orvalume Ver. 9.79     File: ";
const std::string kNewCaption = kCaption + "Untitled"; // as at start
const std::string kCancelled = "Operation cancelled: nothing has been changed."; // message 25

// A console started on the demo show (5 cues) with the English messages.
struct FilesConsole {
    test::TempFolder dir;
    std::unique_ptr<test::ConsoleRig> rig;
    std::string show;

    explicit FilesConsole(int syncType = 0, const CivilDateTime& today = {2026, 12, 13, 0, 0, 0, 1})
    {
        show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
        rig = std::make_unique<test::ConsoleRig>(dir.path());
        std::string messages;
        ReadWholeFile(std::string(STAGORA_DATA) + "/STAGORAE.MSG", messages);
        dir.write("app/STAGORAE.MSG", messages);
        rig->clock.date = today;
        mem().SyncType = syncType; // no settings file: start-up keeps it
        console().MainWindowLoad();
        console().FaderScreenLoad(show);
        console().FaderScreenActivate();
        prompts().log.clear();
    }
    Console& console() { return rig->console; }
    ShowMemory& mem() { return rig->console.mem(); }
    test::FakePrompts& prompts() { return rig->prompts; }
    ShowFileMenu& menu() { return rig->console.fileMenu(); }
    std::string app(const std::string& name) const { return dir.file("app/" + name); }
    // Yes for true, No for false, in order.
    void answer(std::initializer_list<bool> yes)
    {
        for (bool y : yes)
            prompts().answers.push_back(y ? MsgResult::Yes : MsgResult::No);
    }
    std::string demoCopy(const std::string& name) { return test::ConsoleRig::CopyDemoShow(dir, name); }
    const PromptRecord& lastPrompt() { return prompts().log.back(); }
};

// ---- File New ----

TEST(FilesMenu, NewRefusedAtEitherFirstQuestionWarnsAndChangesNothing)
{
    for (const auto& answers : {std::initializer_list<bool>{false}, std::initializer_list<bool>{true, false}}) {
        FilesConsole c;
        c.answer(answers);
        c.console().FilesMenuClick(0);
        EXPECT_EQ(c.mem().CueCount, 5);
        EXPECT_EQ(c.mem().ShowFileName, c.show);
        EXPECT_EQ(c.console().MainCaption(), kCaption + c.show);
        ASSERT_EQ(c.prompts().log.size(), answers.size() + 1);
        EXPECT_EQ(c.lastPrompt().text, kCancelled);
        EXPECT_EQ(c.lastPrompt().title, "Warning"); // message 26
        EXPECT_FALSE(FileExists(c.app("STAGORA.CFG")));
    }
}

TEST(FilesMenu, NewAnsweredNoToEveryPartKeepsTheShowButStartsUntitled)
{
    FilesConsole c;
    c.answer({true, true, false, false, false, false, false, false, false, false});
    c.console().FilesMenuClick(0);
    EXPECT_EQ(c.mem().CueCount, 5);
    EXPECT_EQ(c.mem().ShowFileName, "Untitled");
    EXPECT_EQ(c.console().MainCaption(), kNewCaption);
    EXPECT_TRUE(FileExists(c.app("STAGORA.CFG")));
    EXPECT_TRUE(FileExists(c.app("stagora.asc")));
    // Ten questions, all titled "Warning", the plan's, the chasers' and the presets' in their own words.
    ASSERT_EQ(c.prompts().log.size(), 10u);
    for (const PromptRecord& r : c.prompts().log)
        EXPECT_EQ(r.title, "Warning");
    EXPECT_EQ(c.prompts().log[5].text, "Erase all attributes for 2D Plan ");
    EXPECT_EQ(c.prompts().log[6].text, "Erase all attributes for Chasers ");
    EXPECT_EQ(c.prompts().log[9].text, "Clear all presets? ");
}

// Each Yes after the first two erases its own part and nothing else.
TEST(FilesMenu, NewErasesOnlyThePartsAnsweredYes)
{
    enum Part { Groups, Cues, Channels, Plan, Chasers, Patch, DimmerTypes, Presets, PartCount };
    const std::function<bool(ShowMemory&)> kept[PartCount] = {
        [](ShowMemory& m) { return m.GroupTexts[1] == "Front" && m.GroupCount == 20; },
        [](ShowMemory& m) { return m.CueCount == 5 && m.CueNumbers[2] != 0; },
        [](ShowMemory& m) { return m.ChannelTexts[5] == "Spot" && m.FixtureGroupTexts[1] == "Wash"; },
        [](ShowMemory& m) { return m.PlanX(5, 1) == 40 && m.PlanPictureFile == "stage.bmp"; },
        [](ShowMemory& m) { return m.ChaserFromCue[1] == "2" && m.ChaserInterval[1] == "1"; },
        [](ShowMemory& m) { return m.PatchChannel[5] == 7 && m.Patch1Channel[5] == 7 && m.Patch2Channel[5] == 7; },
        [](ShowMemory& m) { return m.DimmerType[5] == 3; },
        [](ShowMemory& m) { return m.PresetA[5] == 200; },
    };
    struct Case {
        int question; // 3rd to 10th
        std::set<Part> erased;
    } cases[] = {
        {3, {Groups}}, {4, {Cues}},    {5, {Channels, DimmerTypes}}, {6, {Plan}},
        {7, {Chasers}}, {8, {Patch}}, {9, {DimmerTypes}},           {10, {Presets}},
    };
    for (const Case& k : cases) {
        FilesConsole c;
        ShowMemory& m = c.mem();
        m.GroupTexts[1] = "Front";
        m.GroupCount = 20;
        m.ChannelTexts[5] = "Spot";
        m.FixtureGroupTexts[1] = "Wash";
        m.PlanX(5, 1) = 40;
        m.PlanPictureFile = "stage.bmp";
        m.ChaserFromCue[1] = "2";
        m.ChaserInterval[1] = "1";
        m.PatchChannel[5] = m.Patch1Channel[5] = m.Patch2Channel[5] = 7;
        m.DimmerType[5] = 3;
        m.PresetA[5] = 200;
        for (Part p = Groups; p < PartCount; p = Part(p + 1))
            ASSERT_TRUE(kept[p](m)) << p;
        for (int q = 1; q <= 10; ++q) {
            c.answer({q <= 2 || q == k.question});
            if (q == 2)
                c.answer({false}); // the work no file holds is dropped
        }
        c.console().FilesMenuClick(0);
        for (Part p = Groups; p < PartCount; p = Part(p + 1))
            EXPECT_EQ(kept[p](m), !k.erased.count(p)) << "question " << k.question << ", part " << p;
        EXPECT_EQ(m.ShowFileName, "Untitled");
    }
}

// Cue 3 on stage, the crossfader part way or at B with "Auto Seq.": New
// clearing the presets darkens the stage and the desk starts over at A, the
// gauges showing A alone; a Preset A fader then lights its channel at full.
// Kept presets keep the stage, and the crossfader where it stands.
TEST(FilesMenu, NewClearingThePresetsStartsTheDeskAtA)
{
    const struct {
        int position;
        bool autoSeq, clearPresets;
    } cases[] = {{55, false, true}, {100, true, true}, {55, false, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "crossfader at " << k.position << (k.autoSeq ? " with Auto Seq." : "")
                                        << (k.clearPresets ? "" : ", presets kept"));
        FilesConsole c;
        ShowMemory& m = c.mem();
        FaderDesk& desk = c.console().desk();
        c.console().interpreter().RunCommand("CUE 3", CommandOrigin::LocalUi);
        c.console().crossfade().ControlCrossfade(4);
        ASSERT_EQ(m.CurrentCue, 3);
        desk.AutoSeqClick(k.autoSeq);
        desk.Slider4.setValue(k.position);
        ASSERT_EQ(desk.Gauge2, k.position);
        std::vector<long> stage;
        for (long ch = 1; ch <= 16; ++ch)
            stage.push_back(m.OutputLayer[ch]);
        ASSERT_GT(stage[0], 0);
        c.answer({true, true, false, false, false, false, false, false, false, k.clearPresets});
        c.console().FilesMenuClick(0);
        ASSERT_EQ(m.ShowFileName, "Untitled");
        std::vector<long> after;
        for (long ch = 1; ch <= 16; ++ch)
            after.push_back(m.OutputLayer[ch]);
        if (!k.clearPresets) {
            EXPECT_EQ(after, stage);
            EXPECT_EQ(desk.Slider4.value(), k.position);
            EXPECT_EQ(desk.Gauge2, k.position);
            continue;
        }
        EXPECT_EQ(after, std::vector<long>(16, 0)) << "the stage is dark";
        EXPECT_EQ(desk.Slider4.value(), 0);
        EXPECT_EQ(desk.Gauge1, 100);
        EXPECT_EQ(desk.Gauge2, 0);
        desk.VScroll1[20].setValue(0);
        EXPECT_EQ(m.OutputLayer[20], 255) << "Preset A alone on stage";
    }
}

TEST(FilesMenu, NewPatchAnswerSetsOneToOneOnlyUpToTheChannelCount)
{
    FilesConsole c;
    ShowMemory& m = c.mem();
    m.ChannelCount = 512;
    const long dimmers[] = {1, 300, 512, 513, 2048};
    for (long d : dimmers) {
        m.PatchChannel[d] = m.Patch1Channel[d] = m.Patch2Channel[d] = 9;
        m.PatchLevel[d] = m.Patch1Level[d] = m.Patch2Level[d] = 50;
    }
    // Yes, Yes, No to the work no file holds, then Yes to the patch only.
    c.answer({true, true, false, false, false, false, false, false, true, false, false});
    c.console().FilesMenuClick(0);
    for (long d : dimmers) {
        const long channel = d <= 512 ? d : 9;
        const long level = d <= 512 ? 100 : 50;
        EXPECT_EQ(m.PatchChannel[d], channel) << d;
        EXPECT_EQ(m.Patch1Channel[d], channel) << d;
        EXPECT_EQ(m.Patch2Channel[d], channel) << d;
        EXPECT_EQ(m.PatchLevel[d], level) << d;
        EXPECT_EQ(m.Patch1Level[d], level) << d;
        EXPECT_EQ(m.Patch2Level[d], level) << d;
    }
    EXPECT_EQ(m.CueCount, 5);
}

// The second question says what follows it: the offer to save or keep the
// work no show file holds, then a question for each part.
TEST(FilesMenu, NewsSecondQuestionSaysWhatFollows)
{
    FilesConsole c;
    c.console().inbox().SetText("REC 77 2 2");
    c.rig->run(0.1);
    c.prompts().log.clear();
    c.prompts().answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Cancel};
    c.console().FilesMenuClick(0);
    ASSERT_GE(c.prompts().log.size(), 3u);
    const std::string& second = c.prompts().log[1].text;
    EXPECT_EQ(second.find("will be lost"), std::string::npos) << second;
    EXPECT_NE(second.find("first offered to be saved, or kept in a copy"), std::string::npos) << second;
    EXPECT_NE(second.find("erased only if you answer Yes to its question"), std::string::npos) << second;
    EXPECT_NE(c.prompts().log[2].text.find("Yes: save it in " + c.show), std::string::npos) << "the offer follows";
    EXPECT_EQ(c.mem().CueCount, 6) << "Cancel there leaves the show";
}

// Patch 2 entries a show file set beyond the console's channels belong to
// that show: the next show opened, or New with the patch one to one, writes
// none of them. Within the channels Patch 2 carries over to the next show.
TEST(FilesMenu, Patch2EntriesAFileSetBeyondTheChannelsStayWithItsShow)
{
    for (const bool newRoad : {false, true}) {
        SCOPED_TRACE(newRoad ? "New, the patch one to one" : "Files > Open");
        FilesConsole c;
        ASSERT_LT(c.mem().ChannelCount, 2000);
        std::string wide = c.dir.read("demo.asc");
        wide.insert(wide.find("ENDDATA"), "PATCH 2  0<3@0  0<2000@0 \r\n");
        c.dir.write("wide.asc", wide);
        const std::string other = c.demoCopy("other.asc");
        c.prompts().files = {c.dir.file("wide.asc")};
        c.console().FilesMenuClick(1);
        ASSERT_EQ(c.mem().Patch2Channel[3], 0);
        if (newRoad) {
            // Yes, Yes, No to the groups, cues, channels, plan and chasers, Yes to the patch, No to the rest.
            c.answer({true, true, false, false, false, false, false, true, false, false});
            c.console().FilesMenuClick(0);
            ASSERT_EQ(c.mem().ShowFileName, "Untitled");
        } else {
            c.prompts().files = {other};
            c.console().FilesMenuClick(1);
            ASSERT_EQ(c.mem().ShowFileName, other);
        }
        c.prompts().files = {c.dir.file("next.asc")};
        c.console().FilesMenuClick(3);
        const std::string next = c.dir.read("next.asc");
        ASSERT_NE(next.find("PATCH 2 "), std::string::npos);
        EXPECT_EQ(next.find("<2000@"), std::string::npos) << "the wide show's entry went with it";
        EXPECT_EQ(next.find("0<3@0") != std::string::npos, !newRoad) << "carried within the channels";
    }
}

// ---- Open dialog and recent files ----

TEST(FilesMenu, OpenTakesExistingAscFilesInAnyCaseOnly)
{
    FilesConsole c;
    const std::string other = c.demoCopy("other.Asc");
    const std::string text = c.demoCopy("notes.txt");
    c.mem().CueTexts[1] = "changed";
    for (const std::optional<std::string>& refused :
         {std::optional<std::string>(text), std::optional<std::string>(c.dir.file("gone.asc")),
          std::optional<std::string>()}) {
        c.prompts().files = {refused};
        c.console().FilesMenuClick(1);
        EXPECT_EQ(c.mem().ShowFileName, c.show);
        EXPECT_EQ(c.mem().CueTexts[1], "changed") << "nothing was read";
        EXPECT_EQ(c.mem().RecentFiles[1], "");
        EXPECT_TRUE(c.menu().RecentEntries().empty());
    }
    EXPECT_EQ(c.prompts().requests.back().filter, "USITT Asci Files (*.asc)|*.asc");
    EXPECT_FALSE(c.prompts().requests.back().save);

    c.prompts().files = {other};
    c.answer({false}); // the changed text is dropped
    c.console().FilesMenuClick(1);
    EXPECT_EQ(c.mem().ShowFileName, other);
    EXPECT_NE(c.mem().CueTexts[1], "changed");
    EXPECT_EQ(c.console().MainCaption(), kCaption + other);
    EXPECT_EQ(c.mem().RecentFiles[1], other);
    EXPECT_EQ(c.menu().RecentEntries(), (std::vector<std::string>{"&1  " + other}));
    EXPECT_TRUE(c.menu().RecentSeparatorVisible());
    // The dialog's file name carries over to its next use.
    c.console().FilesMenuClick(1);
    EXPECT_EQ(c.prompts().requests.back().fileName, other);
}

TEST(FilesMenu, RecentListKeepsNineDistinctPathsNewestFirst)
{
    FilesConsole c;
    std::vector<std::string> shows;
    for (const char* name : {"s1.asc", "s2.asc", "s3.asc", "s4.asc", "s5.asc", "s6.asc", "s7.asc", "s8.asc", "s9.asc",
                             "S9.asc"}) // exact comparison: S9 is another file
        shows.push_back(c.demoCopy(name));
    auto open = [&](const std::string& path) {
        c.prompts().files = {path};
        c.console().FilesMenuClick(1);
    };
    for (std::size_t i = 0; i < 9; ++i)
        open(shows[i]);
    ASSERT_EQ(c.menu().RecentEntries().size(), 9u);
    // Opening a listed file leaves the list and its order.
    open(shows[4]);
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(c.mem().RecentFiles[n], shows[std::size_t(9 - n)]) << n;
    // The tenth distinct file comes first and the ninth drops out.
    open(shows[9]);
    EXPECT_EQ(c.mem().RecentFiles[1], shows[9]);
    EXPECT_EQ(c.mem().RecentFiles[9], shows[1]);
    EXPECT_EQ(c.menu().RecentEntries().size(), 9u);
    for (int n = 1; n <= 9; ++n) {
        EXPECT_NE(c.mem().RecentFiles[n], shows[0]);
        EXPECT_EQ(c.menu().RecentEntries()[std::size_t(n - 1)],
                  "&" + std::to_string(n) + "  " + c.mem().RecentFiles[n]);
    }
}

TEST(FilesMenu, RecentEntryOpensThePathOfItsCaption)
{
    FilesConsole c;
    const std::string other = c.demoCopy("other show.asc");
    c.prompts().files = {other};
    c.console().FilesMenuClick(1);
    c.answer({true, true}); // New: then No to every part
    c.console().FilesMenuClick(0);
    ASSERT_EQ(c.mem().ShowFileName, "Untitled");
    c.answer({false}); // the untitled show's cues are dropped
    c.console().FilesMenuClick(kFirstRecentEntry);
    EXPECT_EQ(c.mem().ShowFileName, other);
    EXPECT_EQ(c.console().MainCaption(), kCaption + other);
    // A recent file that is gone opens nothing.
    std::filesystem::remove(other);
    c.mem().ShowFileName = "kept";
    c.console().FilesMenuClick(kFirstRecentEntry);
    EXPECT_EQ(c.mem().ShowFileName, "kept");
}

// ---- Save and Save As ----

TEST(FilesMenu, SaveOfANewShowAsksForAName)
{
    FilesConsole c;
    c.answer({true, true});
    c.console().FilesMenuClick(0);
    ASSERT_EQ(c.mem().ShowFileName, "Untitled");
    const std::string target = c.dir.file("first.asc");
    c.prompts().files = {target};
    c.console().FilesMenuClick(2);
    ASSERT_FALSE(c.prompts().requests.empty());
    EXPECT_TRUE(c.prompts().requests.back().save);
    EXPECT_EQ(c.prompts().requests.back().filter, "Usitt Ascii Files (*.asc)|*.asc");
    EXPECT_EQ(c.mem().ShowFileName, target);
    EXPECT_EQ(c.console().MainCaption(), kCaption + target);
    EXPECT_NE(c.dir.read("first.asc").find("ENDDATA"), std::string::npos);
    // SaveShow itself, for a file that does not exist, also asks.
    c.mem().ShowFileName = c.dir.file("never.asc");
    c.prompts().files = {std::nullopt};
    const std::size_t dialogs = c.prompts().requests.size();
    c.menu().SaveShow();
    EXPECT_EQ(c.prompts().requests.size(), dialogs + 1);
}

// A name typed without an extension is saved with ".asc", where the open
// dialog's filter shows it and the next Save finds it; the dialog asked
// about the name as typed, so an existing ".asc" file is asked about here.
TEST(FilesMenu, SaveAsAddsTheShowExtensionToANameTypedWithoutOne)
{
    struct Name {
        const char* typed;
        const char* saved;
    } names[] = {
        {"/shows/gala", "/shows/gala.asc"},     {"/shows/gala.", "/shows/gala.asc"},
        {"/shows/.gala", "/shows/.gala.asc"},   {"/shows.2026/gala", "/shows.2026/gala.asc"},
        {"/shows/gala.asc", "/shows/gala.asc"}, {"/shows/gala.ASC", "/shows/gala.ASC"},
        {"/shows/gala.txt", "/shows/gala.txt"}, {"gala", "gala.asc"},
    };
    for (const Name& n : names)
        EXPECT_EQ(WithShowExtension(n.typed), n.saved) << n.typed;

    FilesConsole c;
    c.prompts().files = {c.dir.file("gala")};
    c.console().FilesMenuClick(3);
    EXPECT_EQ(c.mem().ShowFileName, c.dir.file("gala.asc"));
    EXPECT_EQ(c.console().MainCaption(), kCaption + c.dir.file("gala.asc"));
    EXPECT_NE(c.dir.read("gala.asc").find("ENDDATA"), std::string::npos);
    EXPECT_FALSE(FileExists(c.dir.file("gala")));
    EXPECT_TRUE(c.prompts().log.size() == 1 && c.lastPrompt().kind == "file") << "no question: no such file yet";

    // The same name again: now "gala.asc" exists. No keeps it, Yes replaces it.
    c.mem().CueTexts[2] = "Second save";
    for (bool yes : {false, true}) {
        c.prompts().log.clear();
        c.prompts().files = {c.dir.file("gala")};
        c.answer({yes});
        c.console().FilesMenuClick(3);
        ASSERT_EQ(c.prompts().log.size(), 2u);
        EXPECT_EQ(c.lastPrompt().text, "Overwrite existing file?");
        EXPECT_EQ(c.dir.read("gala.asc").find("Second save") != std::string::npos, yes);
        EXPECT_EQ(c.mem().ShowFileName, c.dir.file("gala.asc"));
    }
}

TEST(FilesMenu, SaveWritesAnAscFileInPlaceAndShowsTheCueAgain)
{
    FilesConsole c;
    const std::string live = c.demoCopy("live.Asc");
    c.console().OpenShowFile(live);
    c.mem().CueTexts[2] = "Saved in place";
    c.console().FilesMenuClick(2);
    EXPECT_TRUE(c.prompts().requests.empty()) << "no dialog";
    EXPECT_NE(c.dir.read("live.Asc").find("Saved in place"), std::string::npos);
    EXPECT_EQ(c.mem().ShowFileName, live);
    EXPECT_EQ(c.console().status().text(1).rfind(c.mem().Messages[45], 0), 0u) << c.console().status().text(1);
}

// The first line in which two texts differ, both ways, for a failure message.
std::string FirstDifferentLine(const std::string& a, const std::string& b)
{
    std::size_t start = 0;
    while (start < a.size() && start < b.size()) {
        const std::size_t endA = a.find('\n', start), endB = b.find('\n', start);
        const std::string lineA = a.substr(start, endA - start), lineB = b.substr(start, endB - start);
        if (lineA != lineB || endA == std::string::npos)
            return "\"" + lineA + "\" became \"" + lineB + "\"";
        start = endA + 1;
    }
    return "one text ends first";
}

TEST(FilesMenu, ASavedShowOpenedAgainSavesToTheSameBytes)
{
    const std::string shows[] = {std::string(STAGORA_DATA) + "/demo.asc",
                                 std::string(STAGORA_FIXTURES) + "/showfile/round-trip.asc"};
    for (const std::string& source : shows) {
        SCOPED_TRACE(source);
        FilesConsole c;
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(source, bytes));
        c.dir.write("show.asc", bytes);
        const std::string path = c.dir.file("show.asc");
        auto open = [&] { c.console().interpreter().RunCommand("FIL      " + path, CommandOrigin::LocalUi); };
        auto save = [&] {
            c.console().FilesMenuClick(2);
            return c.dir.read("show.asc");
        };
        open();
        c.console().chaserPanel().VScroll1[1].setValue(25); // chaser 1 at 2.5 s on its slider
        const std::string first = save();
        ASSERT_NE(first.find("\r\nCUE 1\r\n"), std::string::npos);
        open();
        const std::string second = save();
        EXPECT_TRUE(second == first) << FirstDifferentLine(first, second);
    }
}

TEST(FilesMenu, OpeningAShowKeepsItsChaserIntervalsAsWritten)
{
    FilesConsole c;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_FIXTURES) + "/showfile/round-trip.asc", bytes));
    c.dir.write("show.asc", bytes);
    c.console().interpreter().RunCommand("FIL      " + c.dir.file("show.asc"), CommandOrigin::LocalUi);
    ASSERT_EQ(c.mem().CueNumbers[1], -5);
    const std::pair<int, const char*> intervals[] = {{1, "2.55"}, {2, "FADE 3"}, {3, "1.5"}};
    for (const auto& [chaser, text] : intervals)
        EXPECT_EQ(c.mem().ChaserInterval[chaser], text) << chaser;
}

TEST(FilesMenu, SaveAsWritesOnlyAChosenNameOtherThanUntitled)
{
    FilesConsole c;
    auto files = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(c.dir.path()))
            names.insert(e.path().filename().string());
        return names;
    };
    const auto before = files();
    struct Case {
        std::optional<std::string> chosen;
        const char* what;
    } refused[] = {{std::nullopt, "cancelled"}, {std::string("Untitled"), "Untitled"}};
    for (const Case& k : refused) {
        c.prompts().files = {k.chosen};
        c.console().FilesMenuClick(3);
        EXPECT_EQ(c.mem().ShowFileName, c.show) << k.what;
        EXPECT_EQ(files(), before) << k.what;
        EXPECT_FALSE(FileExists("Untitled")) << k.what;
    }
    // A name without the extension is saved with ".asc": the next Save
    // writes it in place without a dialog.
    const std::string plain = c.dir.file("plain");
    c.prompts().files = {plain};
    c.console().FilesMenuClick(3);
    EXPECT_FALSE(FileExists(plain));
    EXPECT_EQ(c.mem().ShowFileName, plain + ".asc");
    const std::size_t dialogs = c.prompts().requests.size();
    c.console().FilesMenuClick(2);
    EXPECT_EQ(c.prompts().requests.size(), dialogs);
}

// After Save As the autosave names the new file: a crash brings the show
// back under it, and the next Save writes there, never into the old file.
TEST(FilesMenu, SaveAsNamesTheNewFileInTheAutosave)
{
    FilesConsole c;
    const std::string old = c.dir.read("demo.asc");
    const std::string renamed = c.dir.file("renamed.asc");
    c.mem().CueTexts[2] = "Before the crash";
    c.prompts().files = {renamed};
    c.console().FilesMenuClick(3);
    ASSERT_EQ(c.mem().ShowFileName, renamed);

    // Killed, then started again with no show named.
    c.rig = std::make_unique<test::ConsoleRig>(c.dir.path());
    c.console().MainWindowLoad();
    c.console().FaderScreenLoad("");
    c.console().FaderScreenActivate();
    EXPECT_EQ(c.mem().ShowFileName, renamed);
    EXPECT_EQ(c.console().MainCaption(), kCaption + renamed);
    EXPECT_EQ(c.mem().CueTexts[2], "Before the crash");
    c.mem().CueTexts[2] = "After the crash";
    c.console().FilesMenuClick(2);
    EXPECT_TRUE(c.prompts().requests.empty()) << "no dialog";
    EXPECT_NE(c.dir.read("renamed.asc").find("After the crash"), std::string::npos);
    EXPECT_EQ(c.dir.read("demo.asc"), old);
}

// Notes saved with a show's extension are no show: opening them is refused
// as a binary file is, and the show in memory, its caption and its autosave
// stay as they were.
TEST(FilesMenu, ATextFileWithNoShowLineIsRefusedAndTheShowStays)
{
    FilesConsole c;
    const std::string notes = c.dir.file("notes.asc");
    c.dir.write("notes.asc", "Bring the gel rolls\r\nCall the venue at 9\r\nPrint the cue sheets\r\n");
    const std::string autosave = c.app("stagora.asc");
    c.rig->run(0.1); // the autosave as the running console keeps it
    const std::string before = c.dir.read("app/stagora.asc");
    const std::string caption = c.console().MainCaption();
    const std::string refusal = notes + "\nis no show file: it holds no line of a show.\n"
                                        "The show in memory is left as it is.";
    auto refused = [&](const char* road) {
        SCOPED_TRACE(road);
        ASSERT_EQ(c.prompts().log.size(), 1u);
        EXPECT_EQ(c.lastPrompt().text, refusal);
        EXPECT_EQ(c.console().MainCaption(), caption);
        EXPECT_EQ(c.mem().ShowFileName, c.show);
        EXPECT_EQ(c.mem().CueCount, 5);
        EXPECT_EQ(c.dir.read("app/stagora.asc"), before);
        c.prompts().log.clear();
    };
    c.console().inbox().SetText("FILEOPEN " + notes);
    c.rig->run(0.1);
    refused("FILEOPEN through the inbox");
    c.prompts().files = {notes};
    c.console().FilesMenuClick(1);
    c.prompts().log.erase(c.prompts().log.begin()); // the open dialog
    refused("the open dialog");
    ASSERT_TRUE(FileExists(autosave));
}

TEST(FilesMenu, FailedSaveAsSaysSoAndKeepsTheOldName)
{
    FilesConsole c;
    const std::string unwritable = c.dir.file("no such folder/show.asc");
    c.prompts().files = {unwritable};
    c.console().FilesMenuClick(3);
    EXPECT_FALSE(FileExists(unwritable));
    EXPECT_EQ(c.mem().ShowFileName, c.show);
    EXPECT_EQ(c.console().MainCaption(), kCaption + c.show);
    ASSERT_FALSE(c.prompts().log.empty());
    EXPECT_NE(c.lastPrompt().text.find(unwritable), std::string::npos) << c.lastPrompt().text;
    // No file there to be unchanged.
    EXPECT_EQ(c.lastPrompt().text.find("unchanged"), std::string::npos) << c.lastPrompt().text;
}

// ---- Calendar day files ----

const CivilDateTime kTuesday14March{2028, 3, 14, 9, 0, 0, 3};

TEST(DayFiles, TheMostSpecificOfTodaysFilesInTheProgramFolderOpens)
{
    FilesConsole c(11, kTuesday14March);
    c.demoCopy("app/3.asc");
    c.demoCopy("app/M_3_3.ASC"); // saved upper case, looked up lower case
    c.demoCopy("3_14.asc");      // not in the program folder
    c.console().interpreter().RunCommand("CAL", CommandOrigin::LocalUi);
    EXPECT_EQ(c.mem().ShowFileName, c.app("M_3_3.ASC"));
    EXPECT_EQ(c.console().MainCaption(), kCaption + c.app("M_3_3.ASC"));
    c.demoCopy("app/3_14.asc");
    c.console().interpreter().RunCommand("CAL", CommandOrigin::LocalUi);
    EXPECT_EQ(c.mem().ShowFileName, c.app("3_14.asc"));
    // Other modes leave CAL without the day files.
    c.mem().ShowFileName = "kept";
    c.mem().SyncType = 1;
    c.console().interpreter().RunCommand("CAL", CommandOrigin::LocalUi);
    EXPECT_EQ(c.mem().ShowFileName, "kept");
}

TEST(DayFiles, StartUpOpensTodaysFileWithDayFilesOn)
{
    const CivilDateTime sunday{2026, 12, 13, 0, 0, 0, 1};
    for (int syncType : {0, 11, 111, 12}) {
        test::TempFolder dir;
        test::ConsoleRig rig(dir.path());
        test::ConsoleRig::CopyDemoShow(dir, "app/1.asc");
        rig.clock.date = sunday;
        rig.console.mem().SyncType = syncType;
        rig.console.MainWindowLoad();
        rig.console.FaderScreenLoad("");
        const bool on = syncType == 11 || syncType == 111;
        EXPECT_EQ(rig.console.mem().ShowFileName, on ? dir.file("app/1.asc") : "Untitled") << syncType;
        EXPECT_EQ(rig.console.mem().CueCount, on ? 5 : 0) << syncType;
    }
}

TEST(DayFiles, SavingAsksForThePeriodAndProposesItsName)
{
    struct Case {
        std::vector<std::optional<std::string>> answers;
        const char* proposed; // nullptr: no dialog
        const char* message;  // nullptr: none
    } cases[] = {
        {{"2", "Q", "3"}, "Q_3_2.ASC", nullptr},
        {{"0", "M", "12"}, "M_12.ASC", nullptr},
        {{"8", "25", "12"}, "12_25.ASC", nullptr},
        {{"1", "W", "53"}, "W_53_1.ASC", nullptr},
        {{"3", "a"}, "3.ASC", nullptr},
        {{"0", "A"}, nullptr, "You don't need to save this file as a date file if you want to open it all the days"},
        {{"1", "QM"}, nullptr, nullptr},
        {{std::nullopt}, nullptr, nullptr},
        {{"8", std::nullopt}, nullptr, nullptr},
        {{"2", "Q", std::nullopt}, nullptr, nullptr},
        {{"0", "Q", "5"}, nullptr, "invalid input!"},
        {{"0", "W", "54"}, nullptr, "invalid input!"},
        {{"8", "32"}, nullptr, "invalid input!"},
        {{"8", "25", "13"}, nullptr, "invalid input!"},
        // Names come from the checked numbers: "25th" is day 25, "03" is March.
        {{"8", "25th", "12"}, "12_25.ASC", nullptr},
        {{"5", "M", "03"}, "M_3_5.ASC", nullptr},
        // No name with weekday 9 could ever be found.
        {{"9"}, nullptr, "invalid input!"},
    };
    for (const Case& k : cases) {
        FilesConsole c;
        const std::string label = k.answers[0].value_or("cancel") + "/" +
                                  (k.answers.size() > 1 ? k.answers[1].value_or("cancel") : "");
        c.prompts().inputs.assign(k.answers.begin(), k.answers.end());
        c.console().FilesMenuClick(4);
        EXPECT_TRUE(c.prompts().inputs.empty()) << label;
        if (k.proposed) {
            ASSERT_EQ(c.prompts().requests.size(), 1u) << label;
            EXPECT_EQ(c.prompts().requests[0].fileName, k.proposed) << label;
            EXPECT_EQ(c.prompts().requests[0].folder, c.mem().AppFolder) << label;
            EXPECT_EQ(c.prompts().requests[0].filter, "Usitt Ascii Files (*.asc)|*.asc") << label;
        } else {
            EXPECT_TRUE(c.prompts().requests.empty()) << label;
        }
        const PromptRecord* box = nullptr;
        for (const PromptRecord& r : c.prompts().log)
            if (r.kind == "message")
                box = &r;
        if (k.message) {
            ASSERT_NE(box, nullptr) << label;
            EXPECT_EQ(box->text, k.message) << label;
            EXPECT_EQ(box->title, "Halden OrvalumeDMX") << label;
        } else {
            EXPECT_EQ(box, nullptr) << label;
        }
        EXPECT_EQ(c.mem().SyncType, k.proposed ? 11 : 0) << label;
        EXPECT_EQ(c.mem().ShowFileName, c.show) << "the dialog was cancelled: " << label;
    }
}

// Whatever the operator types, a proposed name is one the lookup can find.
TEST(DayFiles, AnyAnswersProposeOnlyNamesOfRealDays)
{
    FilesConsole c;
    std::mt19937 rng(27);
    const std::regex weekday("[1-7]"), period("([QMW])_([0-9]+)(_[1-7])?"), date("([0-9]+)_([0-9]+)");
    int proposals = 0;
    for (int i = 0; i < 2000; ++i) {
        // A weekday answer, a part of the year (or a day of the month), a period (or a month).
        const std::string digits = "0123456789 .-e+th";
        c.prompts().inputs = {test::RandomText(rng, 2, "0123456789 x"),
                              rng() % 4 ? std::string(1, "AQMWaqmw"[rng() % 8]) : test::RandomText(rng, 3, digits),
                              test::RandomText(rng, 4, digits)};
        c.prompts().requests.clear();
        c.console().FilesMenuClick(4);
        if (c.prompts().requests.empty())
            continue;
        ++proposals;
        const std::string proposed = c.prompts().requests[0].fileName;
        ASSERT_GE(proposed.size(), 5u);
        ASSERT_EQ(proposed.substr(proposed.size() - 4), ".ASC");
        const std::string name = proposed.substr(0, proposed.size() - 4);
        std::smatch m;
        if (std::regex_match(name, m, period)) {
            const int n = std::stoi(m[2]);
            const int high = m[1] == "Q" ? 4 : m[1] == "M" ? 12 : 53;
            EXPECT_TRUE(n >= 1 && n <= high && m[2].str()[0] != '0') << proposed;
        } else if (std::regex_match(name, m, date)) {
            EXPECT_TRUE(std::stoi(m[1]) >= 1 && std::stoi(m[1]) <= 12 && std::stoi(m[2]) >= 1 &&
                        std::stoi(m[2]) <= 31 && m[1].str()[0] != '0' && m[2].str()[0] != '0')
                << proposed;
        } else {
            EXPECT_TRUE(std::regex_match(name, weekday)) << proposed;
        }
    }
    EXPECT_GT(proposals, 200);
}

TEST(DayFiles, TheQuestionsNameTheProduct)
{
    FilesConsole c;
    c.prompts().inputs = {"0", "W", "2"};
    c.console().FilesMenuClick(4);
    const auto& log = c.prompts().log;
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].title, "Save this file as Date file");
    EXPECT_EQ(log[0].text.rfind("During which Day of the week would you like this file to be automatically opened by "
                                "Orvalume? \r\r0   All Days\r\r1   Sunday \r",
                                0),
              0u);
    EXPECT_NE(log[0].text.find("\r\r\rN.B Only One Day, Week, Month is permitted at any one time"), std::string::npos);
    EXPECT_EQ(log[1].text.rfind("During which part of the Year would you like this file to be automatically opened by "
                                "Orvalume? \r\rA   Throughout the entire year\r\rQ   ",
                                0),
              0u);
    EXPECT_EQ(log[2].text,
              "During which Week in the Year (1 to 53) would you like  this file to be automatically opened by Orvalume: ");
}

TEST(DayFiles, SynchronisationModeBecomesElevenUnless111)
{
    struct Case {
        int before, after;
    } cases[] = {{111, 111}, {0, 11}, {12, 11}, {11, 11}};
    for (const Case& k : cases) {
        FilesConsole c(k.before);
        c.prompts().inputs = {"1", "A"};
        c.prompts().files = {std::nullopt}; // the dialog is cancelled
        c.console().FilesMenuClick(4);
        EXPECT_EQ(c.mem().SyncType, k.after) << k.before;
    }
}

TEST(DayFiles, ASavedDayFileOpensOnItsDay)
{
    FilesConsole c;
    c.mem().CueTexts[1] = "Sunday show";
    c.prompts().inputs = {"1", "A"};
    c.prompts().files = {c.app("1.ASC")};
    c.console().FilesMenuClick(4);
    EXPECT_EQ(c.mem().ShowFileName, c.app("1.ASC"));
    EXPECT_EQ(c.console().MainCaption(), kCaption + c.app("1.ASC"));
    ASSERT_TRUE(FileExists(c.app("1.ASC")));
    c.mem().CueTexts[1] = "";
    c.console().interpreter().RunCommand("CAL", CommandOrigin::LocalUi); // Sunday, mode 11
    EXPECT_EQ(c.mem().CueTexts[1], "Sunday show");
}

// ---- The window ----

TEST(FilesMenuWindow, MenuItemsRunTheirOperations)
{
    test::WindowRig w;
    Console& console = w.rig.console;
    MainWindow& window = w.window;
    window.openFaderScreen("");
    QMenu* files = window.menuBar()->actions().first()->menu();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(window.menuBar()->actions().first()->text(), "&Files");
    auto item = [&](const QString& text) -> QAction* {
        for (QAction* a : files->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    };
    for (const char* caption : {"&New", "&Open", "&Save", "Save &As",
                                "Save as Date File (to be automatically opened at the selected date)", "E&xit "})
        EXPECT_NE(item(caption), nullptr) << caption;

    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "night.asc");
    w.rig.prompts.files = {show};
    item("&Open")->trigger();
    EXPECT_EQ(window.windowTitle().toStdString(), kCaption + show);
    QAction* recent = item(QString::fromStdString("&1  " + show));
    ASSERT_NE(recent, nullptr);

    w.rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    item("&New")->trigger();
    EXPECT_EQ(window.windowTitle().toStdString(), kNewCaption);
    w.rig.prompts.answers = {MsgResult::No}; // the untitled show's cues are dropped
    recent->trigger();
    EXPECT_EQ(console.mem().ShowFileName, show);
    EXPECT_EQ(window.windowTitle().toStdString(), kCaption + show);
}

} // namespace

// "Send Dimmer" in Channel Options drives a dimmer by its own channel for
// focusing; whatever writes the show meanwhile (Save, Save As, the exit's
// autosave, which a signal takes too) writes the patch the operator set.
TEST(FilesMenu, ADimmerHeldBySendDimmerIsSavedWithTheOperatorsPatch)
{
    enum class Road { Save, SaveAs, Exit };
    for (const Road road : {Road::Save, Road::SaveAs, Road::Exit}) {
        SCOPED_TRACE(int(road));
        FilesConsole c;
        const std::string live = c.demoCopy("live.asc");
        c.console().OpenShowFile(live);
        c.mem().PatchChannel[3] = 1; // dimmer 3 on channel 1
        c.mem().PatchChannel[4] = 4;
        c.mem().PatchLevel[4] = 50;
        c.mem().EditChannel[0] = 3;
        c.console().channelOptions().OpenForChannel();
        c.console().channelOptions().SendOptionClick(1);
        ASSERT_EQ(c.mem().PatchChannel[3], 3) << "dimmer 3 follows channel 3 while held";
        std::string written;
        switch (road) {
        case Road::Save:
            c.console().FilesMenuClick(2);
            written = c.dir.read("live.asc");
            break;
        case Road::SaveAs:
            c.menu().SaveAsChosenFile(c.dir.file("other.asc"));
            written = c.dir.read("other.asc");
            break;
        case Road::Exit:
            c.console().FaderQueryUnload();
            c.console().FaderUnload();
            c.console().MainUnload();
            written = c.dir.read("app/stagora.asc");
            break;
        }
        const std::size_t patch = written.find("\r\nPATCH 1 ");
        ASSERT_NE(patch, std::string::npos);
        const std::string line = written.substr(patch + 2, written.find("\r\n", patch + 2) - patch - 2);
        EXPECT_EQ(line, "PATCH 1  1<3@100  4<4@50 ");
        if (road != Road::Exit) {
            EXPECT_EQ(c.mem().PatchChannel[3], 3) << "the focus stays until Send Patch";
            c.console().channelOptions().SendOptionClick(0);
            EXPECT_EQ(c.mem().PatchChannel[3], 1);
        }
    }
}

// A show opened while a dimmer is held replaces the whole patch: closing the
// window afterwards puts nothing of the old show into the new one.
TEST(FilesMenu, ADimmerHeldBySendDimmerIsForgottenWhenAnotherShowOpens)
{
    FilesConsole c;
    const std::string other = c.demoCopy("other.asc");
    c.mem().PatchChannel[3] = 1;
    c.mem().EditChannel[0] = 3;
    c.console().channelOptions().OpenForChannel();
    c.console().channelOptions().SendOptionClick(1);
    c.prompts().answers.push_back(MsgResult::No); // the patch set here is dropped with its show
    c.console().OpenShowFile(other);
    ASSERT_EQ(c.mem().PatchChannel[3], 3) << "the opened show's own patch";
    c.console().channelOptions().QuitClick();
    EXPECT_EQ(c.mem().PatchChannel[3], 3);
    c.console().FilesMenuClick(2);
    EXPECT_NE(c.dir.read("other.asc").find("\r\nPATCH 1 \r\n"), std::string::npos);
}


// A show file is read as it was written, whichever road opens it: a kept
// copy of the autosave with a cue text typed in, a copy with its line ends
// turned to LF as editors save them, and a show written by hand with a
// comment that looks like the autosave's seal before its groups. Saved
// afterwards, the file holds every cue the opened one held.
TEST(FilesMenu, EveryRoadReadsAShowFileAsItWasWritten)
{
    // An autosave ending in two stores journalled as sections: cues 81 and 82.
    std::string journal;
    {
        test::TempFolder maker;
        auto rig = test::ConsoleRig::StartedNaming(maker, test::ConsoleRig::CopyDemoShow(maker, "demo.asc"));
        rig->run(1.5); // the start's autosave is written: stores append to it
        for (const char* rec : {"REC 81 1 1", "REC 82 1 1"}) {
            rig->console.inbox().SetText(rec);
            rig->run(0.1);
        }
        ReadWholeFile(maker.file("app/stagora.asc"), journal);
    }
    ASSERT_GT(journal.find("\r\nCUE 82\r\n"), journal.rfind("\r\n! SECTION ")) << "cue 82 is the last section";
    std::string typed = journal, lf;
    const std::size_t text = journal.find("\r\nTEXT ", journal.find("\r\nCUE 82\r\n") + 2);
    typed.insert(text + 7, "Finale ");
    for (char c : journal)
        if (c != '\r')
            lf += c;
    const std::string byHand = "IDENT 3:0\r\nCLEAR ALL\r\n! SECTION 2 Cue list\r\nGROUP 1\r\nTEXT Front\r\n"
                               "CHAN 1@H80\r\nCUE 1\r\nTEXT One\r\nCHAN 1@HFF\r\nCUE 2\r\nTEXT Two\r\nCHAN 2@HFF\r\n";
    const struct {
        const char* what;
        std::string name, bytes;
        std::vector<std::string> held; // in the file saved at the end
    } files[] = {
        {"a kept copy with a cue text typed in", "app/stagora-kept.asc", typed,
         {"\r\nCUE 81\r\n", "\r\nCUE 82\r\nTEXT Finale "}},
        {"a copy with LF line ends", "aside.asc", lf, {"\r\nCUE 81\r\n", "\r\nCUE 82\r\n"}},
        {"a show written by hand", "hand.asc", byHand, {"\r\nTEXT Front\r\n", "\r\nCUE 1\r\n", "\r\nCUE 2\r\n"}},
    };
    const struct {
        const char* road;
        std::function<void(test::ConsoleRig&, const std::string& path)> open;
    } roads[] = {
        {"a start naming it", nullptr},
        {"Files > Open",
         [](test::ConsoleRig& r, const std::string& path) {
             r.prompts.files = {path};
             r.console.fileMenu().OpenShowDialog();
         }},
        {"FILEOPEN",
         [](test::ConsoleRig& r, const std::string& path) {
             r.console.inbox().SetText("FILEOPEN " + path);
             r.run(0.1);
         }},
        {"the Text Editor's update",
         [](test::ConsoleRig& r, const std::string& path) {
             r.console.textEditor().OpenEditorFile(path);
             r.console.textEditor().UpdateToProgramMemory();
         }},
    };
    for (const auto& f : files) {
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(f.what) + ", " + road.road);
            test::TempFolder dir;
            EnsureFolder(dir.file("app"), 0700);
            dir.write(f.name, f.bytes);
            const std::string path = dir.file(f.name);
            auto rig = test::ConsoleRig::StartedNaming(dir, road.open ? "" : path);
            if (road.open)
                road.open(*rig, path);
            EXPECT_EQ(rig->console.mem().CueCount, f.bytes == byHand ? 2 : 7);
            // A kept copy, or no show of its own (the Text Editor): saved under a name asked for.
            rig->prompts.files = {dir.file("saved.asc")};
            ASSERT_TRUE(rig->console.fileMenu().SaveShow());
            const std::string saved = dir.read(FileExists(dir.file("saved.asc")) ? "saved.asc" : f.name);
            for (const std::string& held : f.held)
                EXPECT_NE(saved.find(held), std::string::npos) << held;
            for (const auto& box : rig->prompts.log)
                EXPECT_EQ(box.text.find("left out"), std::string::npos) << box.text;
        }
    }
}
