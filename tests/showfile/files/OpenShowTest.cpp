#include "files/SampleShow.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/showfile/OpenShow.h"
#include "dmx/showfile/ReversePatch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <random>

namespace stagora {
namespace {

// The three opens, each as its own road.
using Open = std::function<ShowReadResult(ShowOpener&, const std::string&)>;
const Open kOpens[] = {
    [](ShowOpener& o, const std::string& path) { return o.OpenShow(path, ShowRoad::AtWindow); },
    [](ShowOpener& o, const std::string& path) { return o.LoadShowFile(path); },
    [](ShowOpener& o, const std::string& path) { return o.ImportShowFile(path, o.gate().TakeRoad(ShowRoad::AtWindow, path)); },
};

struct OpenRig : test::ShowFileRig {
    OpenRig()
    {
        folder.write("other.asc", "CUE 1\n");
        // A show file without CLEAR lines, naming another existing file as its own.
        folder.write("plain.asc", "$$SHOWTEXT" + folder.file("other.asc") + "\nCUE 4\nTEXT Four\nCHAN 1@HFF\n"
                                  "$$FIXTUREGROUP 1\nCHAN 1@1\n");
    }
    void fillPreviousShow()
    {
        ShowMemory& m = *mem;
        m.CueCount = 5;
        for (int k = 1; k <= 5; ++k) {
            m.CueNumbers[k] = k;
            m.CueLevels(2, k) = 99;
        }
        m.CueLevels(1, kCrossfadeStartRow) = 77; // the running crossfade's start row
        m.CueMacroParameters(219, 1) = 3;
        m.GroupCount = 12;
        m.GroupLevels(1, 2) = 50;
        m.FixtureGroupMembers(7, 9) = 1;
        m.FixtureGroupTexts[9] = "Old";
        m.ChannelTexts[3] = "Old text";
        m.PlanPictureFile = "old.bmp";
        m.PlanShown = 1;
        m.CurrentCue = 4;
    }
    test::TempFolder folder;
};

TEST(OpenShow, ClearsReadsAndRefreshesInOrder)
{
    OpenRig rig;
    rig.fillPreviousShow();
    ShowMemory& m = *rig.mem;
    EXPECT_EQ(ShowOpener(m, rig.services).OpenShow(rig.folder.file("plain.asc"), ShowRoad::AtWindow), ShowReadResult::Read);

    // No phantom cues of the previous show before the file's own.
    EXPECT_EQ(m.CueCount, 1);
    EXPECT_EQ(m.CueNumbers[1], 4);
    EXPECT_EQ(m.CueTexts[1], "Four");
    EXPECT_EQ(m.CueLevels(1, 1), 255);
    EXPECT_EQ(m.CueLevels(2, 1), 0);
    EXPECT_EQ(m.CueLevels(2, 5), 0);
    EXPECT_EQ(m.CueMacroParameters(219, 1), 0);
    EXPECT_EQ(m.GroupCount, 48);
    EXPECT_EQ(m.GroupLevels(1, 2), 0);
    EXPECT_EQ(m.FixtureGroupMembers(7, 9), 0);
    EXPECT_EQ(m.FixtureGroupMembers(0, 1), 1);
    EXPECT_EQ(m.ChannelTexts[3], "");
    EXPECT_EQ(m.PlanPictureFile, "");
    EXPECT_EQ(m.PlanShown, 0);
    EXPECT_EQ(m.CurrentCue, 0);
    // The show keeps the name it was opened under, whatever its "$$SHOWTEXT" says.
    EXPECT_EQ(m.ShowFileName, rig.folder.file("plain.asc"));
    EXPECT_EQ(rig.status.text(1), "Message 402");

    const std::vector<std::string> expected = {
        "HideMovingLightWindow", "RefreshMainCaption", "RepaintFaderScreen", "ClearPlanPicture", "wait", "arrow",
        "RefreshCueLists", "CloseMidiMonitors", "ApplySyncMode", "RefreshFixtureList", "RefreshChaserCueList",
        "RefreshGroupPanel", "RefreshChaserPanel", "ShowCueStatus", "RedrawPresetBLabels", "HideFaderScreenNote",
        "WriteStatusReport"};
    EXPECT_EQ(rig.windows.calls, expected);
}

TEST(OpenShow, ARunningCrossfadeIsStoppedBeforeItsRowsAreCleared)
{
    OpenRig rig;
    rig.fillPreviousShow();
    rig.mem->CrossfadeState = 1;
    ShowOpener(*rig.mem, rig.services).OpenShow(rig.folder.file("plain.asc"), ShowRoad::AtWindow);
    EXPECT_EQ(rig.windows.startRowSeenAtStop, 77);
    EXPECT_EQ(rig.windows.calls[1], "StopCrossfade");
    EXPECT_EQ(rig.mem->CueLevels(1, kCrossfadeStartRow), 0);

    // A CLEAR line read while a crossfade runs stops it as well.
    rig.mem->CrossfadeState = 1;
    rig.mem->CueLevels(1, kCrossfadeStartRow) = 55;
    ShowReader(*rig.mem, rig.services).ReadShowText("CLEAR ALL\n");
    EXPECT_EQ(rig.windows.startRowSeenAtStop, 55);
}

TEST(OpenShow, LoadShowFileKeepsFixtureGroupsAndRefreshesOnlyTheFixtureList)
{
    OpenRig rig;
    rig.fillPreviousShow();
    ShowMemory& m = *rig.mem;
    ShowOpener(m, rig.services).LoadShowFile(rig.folder.file("plain.asc"));
    EXPECT_EQ(m.CueCount, 1);
    EXPECT_EQ(m.FixtureGroupMembers(7, 9), 1);
    EXPECT_EQ(m.FixtureGroupTexts[9], "Old");
    EXPECT_EQ(m.ShowFileName, rig.folder.file("plain.asc"));
    EXPECT_EQ(rig.windows.calls, (std::vector<std::string>{"RefreshMainCaption", "RepaintFaderScreen",
                                                           "ClearPlanPicture", "wait", "arrow",
                                                           "RefreshFixtureList", "RefreshGroupPanel"}));
}

// Bytes of no show: NULs, or a first 64 KB without a line end.
std::string RandomBytes(std::size_t size, int lowest, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(lowest, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(byte(rng));
    return bytes;
}

TEST(OpenShow, AFileThatIsNoShowIsRefusedWithOneBoxBeforeTheShowIsCleared)
{
    OpenRig rig;
    ShowMemory& m = *rig.mem;
    rig.folder.write("random.asc", RandomBytes(5u << 20, 0, 7));
    rig.folder.write("nul.asc", std::string("CUE 1\r\nTEXT a") + '\0' + "b\r\n");
    rig.folder.write("flat.asc", std::string(70000, 'x'));
    rig.folder.write("notes.asc", "Bring the gel rolls\r\nCall the venue at 9\r\n! and the hire company\r\n");
    // Notes whose lines begin with words that are keywords, without the
    // values those keywords need.
    rig.folder.write("friday.asc", "Lighting notes for Friday\r\nSet up at 6 pm\r\nClear the stage by 11\r\n");
    rig.folder.write("photo.asc", "Group photo after the show\nText the gels\n");
    rig.folder.write("words.asc", "Cue the band when the doors open\rPatch 1 and 2 tomorrow\rChan 5 needs a lamp\r"
                                  "Up the lamps, Down the flats\rLink the two rigs\rSub two on the left\r"
                                  "Ident card at the door\rEnddata is what the old desk printed\r"
                                  "Console broken, Manufacturer called\rSet patch later\r"
                                  "Group 50 meets at noon\r  Text Act one\r$$SHOWTEXT notes.asc\r");
    rig.folder.write("empty.asc", "");
    // A show line beyond the first 64 KB of notes is not needed to refuse.
    std::string longNotes;
    while (longNotes.size() < (200u << 10))
        longNotes += "Lines of words, and none of them a show keyword\n";
    rig.folder.write("long-notes.asc", longNotes);
    ShowOpener opener(m, rig.services);
    // The box names the reason: bytes that are no text, one endless line, or
    // text without a single line of a show.
    const struct {
        const char* name;
        const char* why;
    } files[] = {{"random.asc", "it does not hold text"},
                 {"nul.asc", "it does not hold text"},
                 {"flat.asc", "its first 64 KB hold no line end"},
                 {"notes.asc", "it holds no line of a show"},
                 {"friday.asc", "it holds no line of a show"},
                 {"photo.asc", "it holds no line of a show"},
                 {"words.asc", "it holds no line of a show"},
                 {"empty.asc", "it holds no line of a show"},
                 {"long-notes.asc", "it holds no line of a show"}};
    for (const auto& [name, why] : files) {
        for (Open open : kOpens) {
            SCOPED_TRACE(name);
            rig.fillPreviousShow();
            m.ShowFileName = "current.asc";
            rig.prompts.log.clear();
            rig.windows.calls.clear();
            EXPECT_EQ(open(opener, rig.folder.file(name)), ShowReadResult::NotText);
            ASSERT_EQ(rig.prompts.log.size(), 1u);
            EXPECT_EQ(rig.prompts.log[0].text, rig.folder.file(name) + "\nis no show file: " + why +
                                                   ".\nThe show in memory is left as it is.");
            EXPECT_EQ(m.CueCount, 5);
            EXPECT_EQ(m.CueLevels(2, 3), 99);
            EXPECT_EQ(m.FixtureGroupTexts[9], "Old");
            EXPECT_EQ(m.ShowFileName, "current.asc");
            EXPECT_TRUE(rig.windows.calls.empty());
        }
    }
    // FIL with automatic start does not start the old show's first cue.
    m.AutoStartCrossfade = 1;
    m.CommandLine = "FIL      " + rig.folder.file("nul.asc");
    opener.RunFileCommand();
    EXPECT_TRUE(rig.windows.calls.empty());
    EXPECT_EQ(m.CueCount, 5);

    // Text with a line of a show among garbage is read, with one box at most.
    std::string garbage = RandomBytes(200u << 10, 1, 11);
    for (std::size_t at = 3000; at < garbage.size(); at += 3000) // a long line now and then
        garbage.replace(at - 1200, 1200, std::string(1200, 'k'));
    garbage.replace(100000, 8, "\nCUE 1\n");
    rig.folder.write("garbage.asc", garbage);
    rig.prompts.log.clear();
    EXPECT_EQ(opener.OpenShow(rig.folder.file("garbage.asc"), ShowRoad::AtWindow), ShowReadResult::Read);
    EXPECT_EQ(rig.prompts.log.size(), 1u);
    EXPECT_NE(rig.status.text(1).find(" more lines too long"), std::string::npos)
        << "the count outlives the cue status of the open";
}

// Every show file opens, however small: what the console writes, what other
// consoles export, old files, and files of a header only.
TEST(OpenShow, EveryShowFileOpensHoweverSmall)
{
    OpenRig rig;
    std::vector<std::string> shows = {std::string(STAGORA_DATA) + "/demo.asc"};
    for (const auto& entry : std::filesystem::directory_iterator(std::string(STAGORA_FIXTURES) + "/showfile"))
        if (entry.path().extension() == ".asc")
            shows.push_back(entry.path().string());
    // Header only, patch only, lower case, comments first, each line end, a
    // byte order mark, the glued forms of older files, one line of each kind
    // that stands alone.
    const char* minimal[] = {"IDENT 3:0\r\n", "! Exported\r\nCLEAR ALL\r\n", "cue 5\n",
                             "!\n!\nMANUFACTURER TESSALINE\r\nENDDATA\r\n",
                             "MANUFACTURER TESSALINE \r\nCONSOLE Stagora \r\nIDENT 3:0 \r\n",
                             "PATCH 1  1<1@100  2<2@50\r\n", "patch 2 3<5@HFF", "set patch default\n",
                             "! notes first\r! more\rCUE 1\rTEXT One\r", "\xEF\xBB\xBF" "Cue 2\r\nUp 3\r\n",
                             "\xEF\xBB\xBFIDENT 3:0", "group 3\nchan 1@50\n", "SUB 48\n", "$$FIXTUREGROUP 2\n",
                             "$$NCHANNEL 7 \n$TEXT Front\n", "$$SYNCTYPE 11 ! Type of synchro\n", "$$SYNCTYPE-1\n",
                             "CUE-2\n", "CLEAR PATCH\n", "clear cues", "$$LINE  3 5460 6000 -480 0 0 0 0 0 0\n",
                             "$Chaser1FromCue 5\n", "$$COUNTDOWNDATE 24/12/2026 20.30.00\n", "IDENT 2:0\n"};
    for (std::size_t i = 0; i < std::size(minimal); ++i) {
        const std::string name = "minimal" + std::to_string(i) + ".asc";
        rig.folder.write(name, minimal[i]);
        shows.push_back(rig.folder.file(name));
    }
    ShowOpener opener(*rig.mem, rig.services);
    for (const std::string& show : shows) {
        SCOPED_TRACE(show);
        rig.prompts.log.clear();
        EXPECT_EQ(WhyNoShowFile(show), "");
        EXPECT_EQ(opener.OpenShow(show, ShowRoad::AtWindow), ShowReadResult::Read);
        EXPECT_EQ(rig.mem->ShowFileName, show);
    }
    // The mark is no part of the first line: its keyword is read.
    opener.OpenShow(rig.folder.file("minimal9.asc"), ShowRoad::AtWindow);
    ASSERT_EQ(rig.mem->CueCount, 1);
    EXPECT_EQ(rig.mem->CueNumbers[1], 2);
    EXPECT_EQ(rig.mem->CueTimes(1, 1), 3);
}

TEST(OpenShow, FileCommand)
{
    OpenRig rig;
    ShowMemory& m = *rig.mem;
    ShowOpener opener(m, rig.services);
    // "FILE OPEN" fills the first nine characters of the trimmed line.
    m.CommandLine = "  FILE OPEN  " + rig.folder.file("plain.asc") + "  ";
    opener.RunFileCommand();
    EXPECT_EQ(m.CueCount, 1);
    EXPECT_EQ(rig.windows.calls.back(), "WriteStatusReport");

    rig.folder.write("lower.asc", "CUE 8\nCUE 9\n");
    m.AutoStartCrossfade = 1;
    m.CommandLine = "FIL      " + rig.folder.file("lower.asc");
    opener.RunFileCommand();
    EXPECT_EQ(m.CueCount, 2);
    EXPECT_EQ(rig.windows.calls.back(), "StartFirstCue");

    rig.windows.calls.clear();
    rig.folder.write("show.txt", "CUE 1\n");
    // A missing show or a folder is said in the status bar (message 4); a
    // file that is no show file, or no path, is passed over without a word.
    m.Messages[4] = "File not found:";
    ASSERT_TRUE(EnsureFolder(rig.folder.file("shows.asc")));
    struct Case {
        std::string line, said;
    } cases[] = {
        {"FILE OPEN " + rig.folder.file("missing.asc"), "File not found: " + rig.folder.file("missing.asc")},
        {"FILE OPEN " + rig.folder.path(), "File not found: " + rig.folder.path()},
        {"FILE OPEN " + rig.folder.file("shows.asc"), "File not found: " + rig.folder.file("shows.asc")},
        {"FILE OPEN " + rig.folder.file("show.txt"), ""},
        {"FIL", ""},
    };
    for (const Case& c : cases) {
        rig.status.setText(1, "");
        m.CommandLine = c.line;
        opener.RunFileCommand();
        EXPECT_EQ(rig.status.text(1), c.said) << c.line;
    }
    EXPECT_TRUE(rig.windows.calls.empty());
    EXPECT_EQ(m.CueCount, 2);
}

TEST(OpenShow, RestorePresetsFromShow)
{
    test::ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    m.GroupLevels(3, 0) = 40;
    m.CueLevels(3, kCrossfadeStartRow) = 50;
    m.CueLevels(3, 1) = 60;
    m.CueLevels(600, kCrossfadeStartRow) = 70;
    m.OutputLayer[0] = 9;
    ShowOpener(m, rig.services).RestorePresetsFromShow();
    EXPECT_EQ(m.GroupLayer[3], 40);
    EXPECT_EQ(m.PresetA[3], 50);
    EXPECT_EQ(m.PresetB[3], 60);
    EXPECT_EQ(m.PresetA[600], 0);
    EXPECT_EQ(m.OutputLayer[0], 0);
}

// An open holds the engine's step from the first clear to the last line;
// a box of the reader (a line too long) opens after the whole file is read,
// with the step going on again: never over a half-read show, never held.
TEST(OpenShow, TheReadersBoxesOpenAfterTheReadWithTheStepNoLongerHeld)
{
    struct Seen {
        int holds, cues;
    };
    struct WatchingPrompts : test::FakePrompts {
        ShowMemory* mem = nullptr;
        std::vector<Seen> seen;
        MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                             MsgIcon icon) override
        {
            std::lock_guard lock(mem->OutputLock);
            seen.push_back({mem->StepHolds, mem->CueCount});
            return FakePrompts::messageBox(text, title, buttons, icon);
        }
    };
    struct HeldDuringRead : test::RecordingWindows {
        using RecordingWindows::RecordingWindows;
        ShowMemory* watched = nullptr;
        std::vector<int> holds;
        void SetWaitCursor(bool busy) override
        {
            std::lock_guard lock(watched->OutputLock);
            holds.push_back(watched->StepHolds);
            RecordingWindows::SetWaitCursor(busy);
        }
    };
    OpenRig rig;
    ShowMemory& m = *rig.mem;
    WatchingPrompts prompts;
    prompts.mem = &m;
    HeldDuringRead windows(&m);
    windows.watched = &m;
    rig.services.prompts = &prompts;
    rig.services.windows = &windows;
    rig.folder.write("long.asc", "CUE 1\nCHAN 1@HFF\n" + std::string(kShowLineLimit + 1, 'x') + "\nCUE 2\n");
    ShowOpener opener(m, rig.services);
    for (Open open : kOpens) {
        prompts.seen.clear();
        windows.holds.clear();
        EXPECT_EQ(open(opener, rig.folder.file("long.asc")), ShowReadResult::Read);
        ASSERT_EQ(prompts.seen.size(), 1u);
        EXPECT_EQ(prompts.seen[0].holds, 0);
        EXPECT_EQ(prompts.seen[0].cues, 2);
        EXPECT_EQ(windows.holds, (std::vector<int>{1, 1})); // the reader's hourglass and arrow
        EXPECT_EQ(m.StepHolds, 0);
    }
}

TEST(ReversePatch, ListsAndMapFollowThePatch)
{
    test::ShowFileRig rig;
    ShowMemory& m = *rig.mem;
    m.ChannelCount = 512;
    for (long d = 1; d <= kMaxChannels; ++d)
        m.PatchChannel[d] = d;
    BuildReversePatch(m);
    EXPECT_EQ(m.ChannelDimmerLists[12], " 12,");
    EXPECT_EQ(m.UnpatchMap[12], 12);

    m.PatchChannel[300] = 5;
    m.PatchChannel[301] = 5;
    m.PatchChannel[9] = 0;
    m.PatchChannel[600] = 3; // beyond the channels in use: ignored
    BuildReversePatch(m);
    EXPECT_EQ(m.ChannelDimmerLists[5], " 5, 300, 301,");
    EXPECT_EQ(m.UnpatchMap[5], 301);
    EXPECT_EQ(m.ChannelDimmerLists[9], "");
    EXPECT_EQ(m.UnpatchMap[9], 9); // kept from before
    EXPECT_EQ(m.ChannelDimmerLists[0], " 9,");
    EXPECT_EQ(m.ChannelDimmerLists[3], " 3,");
}

} // namespace
} // namespace stagora
