#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/showfile/AutosaveBase.h"
#include "dmx/showfile/AutosaveJournal.h"
#include "dmx/showfile/ConfigFile.h"
#include "dmx/showfile/Session.h"
#include "dmx/showfile/ShowReader.h"
#include "support/Fakes.h"
#include "support/FullDisk.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stagora {
namespace {

// One run of the console: its show memory and its session files.
struct ConsoleRun {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakePrompts prompts;
    ShowFileServices services;
    std::unique_ptr<Session> session;

    ConsoleRun(const test::TempFolder& app, const test::TempFolder& win)
    {
        mem->AppFolder = app.folder();
        mem->ChannelCount = 512;
        services.prompts = &prompts;
        session = std::make_unique<Session>(*mem, services, win.folder(), nullptr);
    }
    // Records cue number n at the end of the store with one level, as the
    // recording panel does, and journals it.
    void recordCue(double n, long channel, Integer level)
    {
        const int k = ++mem->CueCount;
        mem->CueNumbers[k] = n;
        mem->CueTexts[k] = "cue " + std::to_string(int(n));
        mem->CueFollowOn[k] = -1;
        mem->CueLevels(channel, k) = level;
        session->AppendShowSection(k, "Cue");
    }
    std::vector<double> cueNumbers() const
    {
        std::vector<double> v;
        for (int k = 1; k <= mem->CueCount; ++k)
            v.push_back(mem->CueNumbers[k]);
        return v;
    }
};

struct SessionFixture : ::testing::Test {
    test::TempFolder app, win;
    std::unique_ptr<ConsoleRun> start() { return std::make_unique<ConsoleRun>(app, win); }
    // The next start of the console: a fresh memory restored from the files.
    std::unique_ptr<ConsoleRun> restart()
    {
        auto next = start();
        next->session->RestoreSession();
        return next;
    }
};

TEST_F(SessionFixture, CueRecordedBeforeAKillIsBackAtTheNextStart)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ConsoleRun run(app, win);
        run.session->WriteConfig();
        run.recordCue(1, 1, 255);
        run.recordCue(2, 7, 128);
        ::raise(SIGKILL); // no exit road at all
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto next = restart();
    EXPECT_EQ(next->cueNumbers(), (std::vector<double>{1, 2}));
    EXPECT_EQ(next->mem->CueLevels(7, 2), 128);
    EXPECT_EQ(next->mem->CueTexts[2], "cue 2");
}

TEST_F(SessionFixture, CleanExitLeavesTheWholeShowOnce)
{
    auto run = start();
    int ended = 0;
    run->session->EndProcess = [&ended] { ++ended; };
    run->services.edition.BrandProductName = "Lumen"; // the brand file is read after construction
    run->session->WriteConfig();
    run->recordCue(1, 1, 255);
    run->recordCue(2, 2, 10);
    run->mem->GroupLevels(4, 3) = 200;
    run->session->AppendShowSection(3, "group");
    run->session->ShutDown();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(run->prompts.log.empty());

    const std::string journal = app.read("stagora.asc");
    EXPECT_EQ(journal.find("CLEAR ALL"), journal.rfind("CLEAR ALL"));
    const std::size_t end = journal.find("ENDDATA");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(journal.find("\r\n", end) + 2, journal.size()); // nothing appended after the show
    EXPECT_NE(app.read("STAGORA.CFG").find("\"Start Lumen Minimized (0=No, 1=Yes)\",0\r\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(app.file("mem0.bak")));

    auto next = restart();
    EXPECT_EQ(next->cueNumbers(), (std::vector<double>{1, 2}));
    EXPECT_EQ(next->mem->GroupLevels(4, 3), 200);
}

TEST_F(SessionFixture, RenumberedAndDeletedCuesLeaveNoGhost)
{
    auto run = start();
    run->session->WriteConfig();
    run->recordCue(1, 1, 11);
    run->recordCue(2, 2, 22);
    run->recordCue(3, 3, 33);

    // The cue editor renumbers cue 2 as 5: it moves behind cue 3.
    ShowMemory& m = *run->mem;
    m.CueNumbers[2] = 3;
    m.CueNumbers[3] = 5;
    m.CueLevels(2, 3) = 22;
    m.CueLevels(3, 3) = 0;
    m.CueLevels(2, 2) = 0;
    m.CueLevels(3, 2) = 33;
    run->session->AppendShowSection(3, "cue");
    {
        auto next = restart();
        EXPECT_EQ(next->cueNumbers(), (std::vector<double>{1, 3, 5}));
        EXPECT_EQ(next->mem->CueLevels(2, 3), 22);
    }

    // Cue 3 is deleted.
    m.removeCueSlot(2);
    m.CueCount = 2;
    run->session->JournalCueStoreChange();
    auto next = restart();
    EXPECT_EQ(next->cueNumbers(), (std::vector<double>{1, 5}));
    EXPECT_EQ(next->mem->CueLevels(2, 2), 22);
}

// A run of cue changes (a collective edit) leaves the autosave alone until
// its end, then writes it once: a kill after the run loses none of it.
TEST_F(SessionFixture, ARunOfCueChangesIsWrittenOnceAtItsEnd)
{
    auto run = start();
    run->session->WriteConfig();
    run->recordCue(1, 1, 11);
    run->recordCue(2, 2, 22);
    run->recordCue(3, 3, 33);
    const std::string before = app.read("stagora.asc");

    ShowMemory& m = *run->mem;
    AutosaveJournal& journal = run->session->journal();
    journal.BeginRun();
    journal.BeginRun(); // runs nest: the outer end writes
    m.CueNumbers[3] = 13;
    run->session->AppendShowSection(3, "cue");
    m.removeCueSlot(1);
    m.CueCount = 2;
    run->session->JournalCueStoreChange();
    m.CueLevels(2, 1) = 44;
    run->session->AppendShowSection(1, "cue");
    journal.EndRun();
    EXPECT_TRUE(app.read("stagora.asc") == before) << "nothing written during the run";
    journal.EndRun();
    EXPECT_FALSE(app.read("stagora.asc") == before);

    auto next = restart();
    EXPECT_EQ(next->cueNumbers(), (std::vector<double>{2, 13}));
    EXPECT_EQ(next->mem->CueLevels(2, 1), 44);
    EXPECT_EQ(next->mem->CueLevels(3, 2), 33);
}

// What the show file holds beyond cues' and groups' records reaches the
// autosave too: the watch writes the show when it changed, and a store made
// while such a change waits carries it. Nothing changed writes nothing, and
// a store alone still appends its section.
TEST_F(SessionFixture, ShowSettingsReachTheAutosaveAsCuesDo)
{
    auto run = start();
    AutosaveJournal& journal = run->session->journal();
    run->mem->ChaserFromCue[1] = "1";
    run->mem->ChaserInterval[1] = "1.5";
    run->session->WriteConfig();
    run->recordCue(1, 1, 255);
    const std::string withSection = app.read("stagora.asc");
    ASSERT_EQ(withSection.find("CUE 1"), withSection.rfind("CUE 1")) << "a section alone";
    ASSERT_GT(withSection.find("CUE 1"), withSection.find("ENDDATA")) << "after the whole show";
    EXPECT_TRUE(journal.JournalShowChanges());
    EXPECT_EQ(app.read("stagora.asc"), withSection) << "nothing changed: nothing written";

    struct Change {
        const char* what;
        std::function<void(ShowMemory&)> make;
        std::function<bool(const ShowMemory&)> back;
    } changes[] = {
        {"chaser interval", [](ShowMemory& m) { m.ChaserInterval[1] = "4"; },
         [](const ShowMemory& m) { return m.ChaserInterval[1] == "4"; }},
        {"patch entry", [](ShowMemory& m) { m.PatchChannel[6] = 40; },
         [](const ShowMemory& m) { return m.PatchChannel[6] == 40; }},
        {"channel text", [](ShowMemory& m) { m.ChannelTexts[7] = "Cyc"; },
         [](const ShowMemory& m) { return m.ChannelTexts[7] == "Cyc"; }},
        {"cue time from the chaser panel", [](ShowMemory& m) { m.CueTimes(1, 1) = 9; },
         [](const ShowMemory& m) { return m.CueTimes(1, 1) == 9; }},
        {"group name", [](ShowMemory& m) { m.GroupTexts[4] = "Wash"; },
         [](const ShowMemory& m) { return m.GroupTexts[4] == "Wash"; }},
        {"header", [](ShowMemory& m) { m.FullDuplexMode = 3; },
         [](const ShowMemory& m) { return m.FullDuplexMode == 3; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make(*run->mem);
        EXPECT_TRUE(journal.JournalShowChanges());
        EXPECT_TRUE(c.back(*restart()->mem));
    }
    // A change waiting when a cue or a group is stored goes with it.
    int n = 2;
    for (const char* kind : {"cue", "group"}) {
        SCOPED_TRACE(kind);
        run->mem->ChaserInterval[1] = std::to_string(n);
        if (std::string(kind) == "cue") {
            run->recordCue(n, 2, 100);
        } else {
            run->mem->GroupLevels(3, 5) = 77;
            run->session->AppendShowSection(5, "group");
        }
        auto next = restart();
        EXPECT_EQ(next->mem->ChaserInterval[1], std::to_string(n));
        EXPECT_EQ(next->cueNumbers(), (std::vector<double>{1, 2}));
        ++n;
    }
    EXPECT_EQ(restart()->mem->GroupLevels(3, 5), 77);
    // With nothing else changed, a store appends its section again.
    const std::string before = app.read("stagora.asc");
    run->recordCue(5, 3, 50);
    const std::string after = app.read("stagora.asc");
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_NE(after.find("CUE 5", before.size()), std::string::npos);
}

TEST_F(SessionFixture, GroupSectionReplacesTheGroup)
{
    auto run = start();
    ShowMemory& m = *run->mem;
    m.GroupLevels(1, 6) = 255;
    m.GroupLevels(2, 6) = 255;
    run->session->WriteConfig();
    m.GroupLevels(1, 6) = 0;
    m.GroupLevels(2, 6) = 0;
    m.GroupLevels(5, 6) = 90;
    run->session->AppendShowSection(6, "group");
    {
        auto next = restart();
        EXPECT_EQ(next->mem->GroupLevels(1, 6), 0);
        EXPECT_EQ(next->mem->GroupLevels(5, 6), 90);
    }
    m.GroupLevels(5, 6) = 0; // stored empty
    run->session->AppendShowSection(6, "group");
    auto next = restart();
    EXPECT_EQ(next->mem->GroupLevels(5, 6), 0);
    EXPECT_EQ(next->mem->GroupLevels(1, 6), 0);
}

TEST_F(SessionFixture, GroupOrChannelStoredBeforeAnyAutosaveStartsAWholeOne)
{
    for (const char* kind : {"group", "chan"}) {
        std::filesystem::remove(app.file("stagora.asc"));
        auto run = start();
        run->session->RestoreSession(); // first start: no autosave yet
        ShowMemory& m = *run->mem;
        m.GroupTexts[3] = "Front";
        m.GroupLevels(4, 3) = 200;
        m.ChannelTexts[5] = "Key";
        run->session->AppendShowSection(std::string(kind) == "group" ? 3 : 5, kind);
        EXPECT_NE(app.read("stagora.asc").find("CLEAR ALL"), std::string::npos) << kind;

        // The next start finds the whole show, default patch included.
        auto next = restart();
        EXPECT_EQ(next->mem->PatchChannel[1], 1) << kind;
        EXPECT_EQ(next->mem->PatchChannel[512], 512) << kind;
        EXPECT_EQ(next->mem->GroupLevels(4, 3), 200) << kind;
        EXPECT_EQ(next->mem->ChannelTexts[5], "Key") << kind;

        // Once the whole show is there, sections are appended after it.
        const std::string whole = app.read("stagora.asc");
        m.GroupLevels(4, 3) = 100;
        run->session->AppendShowSection(3, "group");
        EXPECT_EQ(app.read("stagora.asc").rfind(whole, 0), 0u) << kind;

        // The file taken away while the console runs: a whole one again.
        std::filesystem::remove(app.file("stagora.asc"));
        run->session->AppendShowSection(5, "chan");
        EXPECT_NE(app.read("stagora.asc").find("CLEAR ALL"), std::string::npos) << kind;
    }

    // A file this run has neither written nor read is no journal of its show.
    auto other = start();
    other->mem->GroupTexts[9] = "New";
    other->session->AppendShowSection(9, "group");
    auto next = restart();
    EXPECT_EQ(next->mem->GroupTexts[9], "New");
    EXPECT_EQ(next->mem->GroupTexts[3], "");
}

// The disk full while a cue, group or channel is stored again: once there
// is room, the next store (another cue) leaves an autosave that brings back
// what was stored while it was full, not what the file held before.
TEST_F(SessionFixture, AStoreTheDiskRefusedReachesTheAutosaveWithTheNextOne)
{
    struct Case {
        const char* kind;
        int number;
        std::function<void(ShowMemory&, bool again)> store;
        std::function<bool(const ShowMemory&)> storedAgain;
    } cases[] = {
        {"Cue", 1, [](ShowMemory& m, bool again) { m.CueLevels(9, 1) = again ? 179 : 102; },
         [](const ShowMemory& m) { return m.CueCount >= 1 && m.CueNumbers[1] == 50 && m.CueLevels(9, 1) == 179; }},
        {"group", 3, [](ShowMemory& m, bool again) { m.GroupLevels(4, 3) = again ? 179 : 102; },
         [](const ShowMemory& m) { return m.GroupLevels(4, 3) == 179; }},
        {"chan", 5, [](ShowMemory& m, bool again) { m.ChannelTexts[5] = again ? "New" : "Old"; },
         [](const ShowMemory& m) { return m.ChannelTexts[5] == "New"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::filesystem::remove(app.file("stagora.asc"));
        auto run = start();
        run->session->WriteConfig();
        run->recordCue(50, 9, 102);
        c.store(*run->mem, false);
        ASSERT_TRUE(run->session->AppendShowSection(c.number, c.kind));

        c.store(*run->mem, true);
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = before;
        full.rlim_cur = rlim_t(std::filesystem::file_size(app.file("stagora.asc")) + 10);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
        const bool written = run->session->AppendShowSection(c.number, c.kind);
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);

        run->recordCue(60, 1, 255);
        auto next = restart();
        EXPECT_TRUE(c.storedAgain(*next->mem));
        EXPECT_EQ(next->cueNumbers(), (std::vector<double>{50, 60}));
    }
}

// A stop (kill, power cut) in the middle of a cue's append, at any byte of
// it: the next start brings the cue back whole as stored or as it was
// before, never half of it (a level cut at "2@HF" read as another level),
// and says so. Once the console runs on, the autosave is whole again.
TEST_F(SessionFixture, AStoreCutAtAnyByteComesBackWholeOrAsBeforeAndIsSaid)
{
    auto run = start();
    run->recordCue(5, 1, 0x20);
    for (long c = 1; c <= 512; ++c)
        run->mem->CueLevels(c, 1) = 0x20;
    ASSERT_TRUE(run->session->WriteConfig());
    const std::string before = app.read("stagora.asc");
    // Stored again, every channel at F2: a section past 4 KB.
    for (long c = 1; c <= 512; ++c)
        run->mem->CueLevels(c, 1) = 0xF2;
    ASSERT_TRUE(run->session->AppendShowSection(1, "Cue"));
    const std::string journal = app.read("stagora.asc");
    ASSERT_EQ(journal.rfind(before, 0), 0u);
    ASSERT_GT(journal.size() - before.size(), 4096u);

    // What a read makes of the appended part cut at every byte (the show
    // before it is read once: its CLEAR ALL would clear the memory each time).
    auto next = start();
    ShowReader reader(*next->mem, next->services);
    ASSERT_EQ(reader.ReadShowText(before, ShowReadMode::RestoreAutosave), ShowReadResult::Read);
    const std::string appended = journal.substr(before.size());
    for (std::size_t cut = 0; cut <= appended.size(); ++cut) {
        for (long c = 1; c <= 512; ++c)
            next->mem->CueLevels(c, 1) = 0x20;
        ASSERT_EQ(reader.ReadShowText(appended.substr(0, cut), ShowReadMode::RestoreAutosave), ShowReadResult::Read);
        const bool whole = cut == appended.size();
        long others = 0;
        for (long c = 1; c <= 512; ++c)
            others += next->mem->CueLevels(c, 1) != (whole ? 0xF2 : 0x20);
        ASSERT_EQ(next->cueNumbers(), (std::vector<double>{5})) << cut;
        ASSERT_EQ(others, 0) << "cut at " << cut;
        ASSERT_EQ(reader.leftOutCutSection(), !whole && cut > 0) << cut;
    }
    // The start says it, at a cut in the seal line, mid-level and at the last line end.
    for (std::size_t cut : {before.size() + 5, before.size() + 2000, journal.size() - 1}) {
        app.write("stagora.asc", journal.substr(0, cut));
        next->session->RestoreSession();
        EXPECT_NE(next->session->journal().CutSectionNote(), "") << cut;
        EXPECT_EQ(next->mem->CueLevels(9, 1), 0x20) << cut;
    }
    // Cut in its last line: the note names the cue.
    app.write("stagora.asc", journal.substr(0, journal.size() - 3));
    auto cutShort = restart();
    EXPECT_NE(cutShort->session->journal().CutSectionNote().find("(cue 5)"), std::string::npos)
        << cutShort->session->journal().CutSectionNote();
    // The next store writes the whole show, not a section after the cut
    // one; without a store the console's pulse writes it.
    cutShort->recordCue(6, 2, 0x40);
    auto after = restart();
    EXPECT_EQ(after->cueNumbers(), (std::vector<double>{5, 6}));
    EXPECT_EQ(after->mem->CueLevels(9, 1), 0x20);
    EXPECT_EQ(after->mem->CueLevels(2, 2), 0x40);
    EXPECT_EQ(after->session->journal().CutSectionNote(), "");
    app.write("stagora.asc", journal.substr(0, journal.size() - 3));
    auto idle = restart();
    EXPECT_TRUE(idle->session->journal().JournalShowChanges());
    EXPECT_EQ(restart()->session->journal().CutSectionNote(), "");
}

// The disk full at each write of the autosave: while it stays full, the
// console's pulse tries again and leaves the file as it was; once there is
// room, the pulse alone (no other change) brings the file up to date.
TEST_F(SessionFixture, AWriteTheFullDiskRefusedIsTriedAgainUntilItIsDone)
{
    struct Case {
        const char* step;
        std::function<void(ConsoleRun&)> store;
        std::function<bool(const ShowMemory&)> stored;
    } cases[] = {
        {"a cue stored again (its section)",
         [](ConsoleRun& r) {
             r.mem->CueLevels(9, 1) = 179;
             r.session->AppendShowSection(1, "Cue");
         },
         [](const ShowMemory& m) { return m.CueLevels(9, 1) == 179; }},
        {"a group stored (its section)",
         [](ConsoleRun& r) {
             r.mem->GroupLevels(4, 3) = 179;
             r.session->AppendShowSection(3, "group");
         },
         [](const ShowMemory& m) { return m.GroupLevels(4, 3) == 179; }},
        {"a run of cue changes (the whole show)",
         [](ConsoleRun& r) {
             r.session->journal().BeginRun();
             r.mem->CueLevels(9, 1) = 179;
             r.session->AppendShowSection(1, "cue");
             r.session->journal().EndRun();
         },
         [](const ShowMemory& m) { return m.CueLevels(9, 1) == 179; }},
        {"a cue deleted (the whole show)",
         [](ConsoleRun& r) {
             r.mem->removeCueSlot(1);
             --r.mem->CueCount;
             r.session->JournalCueStoreChange();
         },
         [](const ShowMemory& m) { return m.CueCount == 0; }},
        {"a setting changed (the pulse's own write)",
         [](ConsoleRun& r) {
             r.mem->FullDuplexMode = 3;
             r.session->journal().JournalShowChanges();
         },
         [](const ShowMemory& m) { return m.FullDuplexMode == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        std::filesystem::remove(app.file("stagora.asc"));
        auto run = start();
        run->recordCue(50, 9, 102);
        ASSERT_TRUE(run->session->WriteConfig());
        const std::string before = app.read("stagora.asc");
        {
            test::FullDisk disk;
            ASSERT_TRUE(disk.active());
            c.store(*run);
            EXPECT_FALSE(run->session->journal().JournalShowChanges()) << "still full";
        }
        EXPECT_EQ(app.read("stagora.asc"), before);
        EXPECT_FALSE(c.stored(*restart()->mem));

        EXPECT_TRUE(run->session->journal().JournalShowChanges());
        auto next = restart();
        EXPECT_TRUE(c.stored(*next->mem));
        EXPECT_EQ(next->session->journal().CutSectionNote(), "");
        // Written, the pulse has nothing more to do: the file is not replaced.
        struct stat written{}, again{};
        ASSERT_EQ(::stat(app.file("stagora.asc").c_str(), &written), 0);
        EXPECT_TRUE(run->session->journal().JournalShowChanges());
        ASSERT_EQ(::stat(app.file("stagora.asc").c_str(), &again), 0);
        EXPECT_EQ(again.st_ino, written.st_ino);
    }
}

// The pulse writes the autosave again while the box that says a write failed
// stands: the box's answer is followed by the one thing true then, written
// again or still not, and nothing contradicts the box while it stands.
TEST_F(SessionFixture, AFailedWritesBoxIsFollowedByHowTheAutosaveStandsThen)
{
    for (const bool roomWhileAsked : {true, false}) {
        SCOPED_TRACE(roomWhileAsked ? "room made while the box stands" : "the disk stays full");
        std::filesystem::remove(app.file("stagora.asc"));
        auto run = start();
        StatusTexts status;
        run->services.status = &status;
        run->recordCue(50, 9, 102);
        ASSERT_TRUE(run->session->WriteConfig());
        auto disk = std::make_unique<test::FullDisk>();
        ASSERT_TRUE(disk->active());
        std::string underTheBox;
        run->prompts.whileOpen = [&] {
            if (roomWhileAsked)
                disk.reset();
            run->session->journal().JournalShowChanges();
            underTheBox = status.text(1);
        };
        run->recordCue(51, 9, 103);
        disk.reset();
        ASSERT_EQ(run->prompts.log.size(), 1u);
        EXPECT_NE(run->prompts.log[0].text.find("could not be written"), std::string::npos);
        EXPECT_EQ(underTheBox.find("written again"), std::string::npos) << underTheBox;
        const std::string answered = status.text(1);
        EXPECT_EQ(answered.find("is still not written") != std::string::npos, !roomWhileAsked) << answered;
        EXPECT_EQ(answered.find("is written again") != std::string::npos, roomWhileAsked) << answered;
        EXPECT_EQ(restart()->cueNumbers(), roomWhileAsked ? (std::vector<double>{50, 51}) : std::vector<double>{50});
        // Room at last: the next pulse writes it and says so.
        EXPECT_TRUE(run->session->journal().JournalShowChanges());
        EXPECT_NE(status.text(1).find("is written again"), std::string::npos) << status.text(1);
        EXPECT_EQ(restart()->cueNumbers(), (std::vector<double>{50, 51}));
        EXPECT_EQ(run->prompts.log.size(), 1u) << "said in one box";
    }
}

TEST_F(SessionFixture, FirstStartHasIdentityPatchesAndFullGrandMaster)
{
    auto run = start();
    run->mem->GrandMaster = 0;
    run->session->RestoreSession();
    const ShowMemory& m = *run->mem;
    for (long i : {1L, 200L, 512L}) {
        EXPECT_EQ(m.PatchChannel[i], i);
        EXPECT_EQ(m.PatchLevel[i], 100);
        EXPECT_EQ(m.Patch1Channel[i], i);
        EXPECT_EQ(m.Patch2Level[i], 100);
    }
    EXPECT_EQ(m.PatchChannel[513], 0); // beyond the channels in use
    EXPECT_EQ(m.GrandMaster, 100);
}

TEST_F(SessionFixture, LevelsOfTheLastRunComeBackOnStage)
{
    auto run = start();
    run->session->WriteConfig();
    run->mem->GrandMaster = 70;
    run->mem->OutputLayer[10] = 200;
    // Group 3, which records channel 11, at 20 %.
    run->mem->GroupLevels(11, 3) = 250;
    run->mem->GroupLevels(kGroupPercentColumn, -3) = 20;
    run->mem->GroupLayer[11] = 50;
    run->session->ShutDown();

    auto next = restart();
    EXPECT_EQ(next->mem->GrandMaster, 70);
    EXPECT_EQ(next->mem->PresetA[10], 200);
    EXPECT_EQ(next->mem->OutputLayer[10], 200);
    EXPECT_EQ(next->mem->GroupLayer[11], 50);
    EXPECT_EQ(next->mem->GroupLevels(11, -3), 50);
    EXPECT_EQ(next->mem->OutputLayer[0], 0);
    EXPECT_EQ(next->mem->CueNumbers[0], 0);
}

TEST_F(SessionFixture, FailedWritesAreToldAndKeepTheOldFiles)
{
    auto run = start();
    run->session->WriteConfig();
    const std::string before = app.read("stagora.asc");
    std::filesystem::remove(app.file("STAGORA.CFG"));
    std::filesystem::create_directory(app.file("STAGORA.CFG")); // cannot be replaced
    std::filesystem::create_directory(app.file("mem0.bak"));
    run->recordCue(1, 1, 1);
    EXPECT_FALSE(run->session->WriteConfig());
    int ended = 0;
    run->session->EndProcess = [&ended] { ++ended; };
    run->session->ShutDown();
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(run->prompts.log.size(), 1u);
    EXPECT_NE(run->prompts.log[0].text.find("mem0.bak"), std::string::npos);
    EXPECT_NE(run->prompts.log[0].text.find("STAGORA.CFG"), std::string::npos);
    // The settings could not be written, so the autosave was not rewritten
    // (only the recorded cue's section was appended to it).
    EXPECT_EQ(app.read("stagora.asc").rfind(before, 0), 0u);
}

// A disk that takes the settings but not the show: the exit names the autosave
// alone, and the settings written are there for the next start.
TEST_F(SessionFixture, AFullDiskAtExitNamesOnlyWhatWasNotSaved)
{
    auto run = start();
    for (int k = 1; k <= 60; ++k)
        run->recordCue(k, k, 200);
    run->session->ShutDown();
    const std::size_t settings = app.read("STAGORA.CFG").size(), levels = app.read("mem0.bak").size();
    const std::string before = app.read("stagora.asc");
    ASSERT_GT(before.size(), std::max(settings, levels) + 100);
    run->mem->Language = 2;
    int ended = 0;
    run->session->EndProcess = [&ended] { ++ended; };
    {
        test::FullDisk disk(std::max(settings, levels) + 50);
        ASSERT_TRUE(disk.active());
        run->session->ShutDown();
    }
    EXPECT_EQ(ended, 1);
    // The writer's own word on the show comes first.
    ASSERT_EQ(run->prompts.log.size(), 2u);
    EXPECT_EQ(run->prompts.log[1].text, "These files could not be saved; the next start will use their older copies:\n" +
                                            app.file("stagora.asc"));
    EXPECT_NE(app.read("STAGORA.CFG").find("\"LANGUAGE(0=ENG, 1=FRA, 2=ITA)\",2\r\n"), std::string::npos);
    EXPECT_EQ(app.read("stagora.asc"), before);
}

// A write killed in its first moments leaves "name.tmp<pid>" beside its file.
// A start removes those of the console's own files in the folder it holds
// whose writer is gone, and nothing else: not a live writer's, not a file of
// the same form the console never writes (notes, a set list, a show), not
// another folder's.
TEST_F(SessionFixture, AStartRemovesWhatKilledWritesOfItsOwnFilesLeft)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child), live = std::to_string(::getppid());
    const std::vector<std::string> removed = {"stagora.asc.tmp" + gone, "STAGORA.CFG.tmp" + gone,
                                              "mem0.bak.tmp" + gone, "stagora-seed.asc.tmp" + gone,
                                              "STAGORA.ASC.tmp" + gone};
    const std::vector<std::string> kept = {"stagora.asc.tmp" + live, "notes.tmp" + gone, "setlist.txt.tmp" + gone,
                                           "show.asc.tmp" + gone, "x.tmp" + gone, "notes.tmp",
                                           "stagora.asc.tmp" + gone + "x", "stagora.asc.tmp0" + gone, "show.asc",
                                           ".tmp" + gone, "sub/stagora.asc.tmp" + gone,
                                           "console-2/stagora.asc.tmp" + gone};
    std::filesystem::create_directories(app.file("sub"));
    std::filesystem::create_directories(app.file("console-2"));
    for (const auto* names : {&removed, &kept})
        for (const std::string& name : *names)
            app.write(name, "a file cut short");
    win.write("stagora.asc.tmp" + gone, "elsewhere");

    auto first = start();
    EXPECT_EQ(first->session->HoldProgramFolder(), "");
    for (const std::string& name : removed)
        EXPECT_FALSE(std::filesystem::exists(app.file(name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(app.file(name))) << name;
    EXPECT_TRUE(std::filesystem::exists(win.file("stagora.asc.tmp" + gone)));

    // A second console on the folder sweeps its own folder alone.
    app.write("stagora.asc.tmp" + gone, "the first console's folder");
    app.write("console-2/notes.tmp" + gone, "the operator's");
    auto second = start();
    EXPECT_NE(second->session->HoldProgramFolder(), "");
    EXPECT_EQ(second->mem->SessionFolder, app.file("console-2/"));
    EXPECT_FALSE(std::filesystem::exists(app.file("console-2/stagora.asc.tmp" + gone)));
    EXPECT_TRUE(std::filesystem::exists(app.file("console-2/notes.tmp" + gone)));
    EXPECT_TRUE(std::filesystem::exists(app.file("stagora.asc.tmp" + gone)));
}

// A second console takes the first one's autosave afresh together with the
// copy it is judged against, or neither: its older autosave left beside a
// newer copy would pass for work of its own, to be offered back over what
// the first console saved. Either write refused leaves both as they were.
TEST_F(SessionFixture, ASecondConsoleTakesItsAutosaveAndItsSeedAfreshTogetherOrNotAtAll)
{
    auto first = start();
    ASSERT_EQ(first->session->HoldProgramFolder(), "");
    first->recordCue(1, 1, 100);
    auto second = start();
    ASSERT_NE(second->session->HoldProgramFolder(), "");
    ASSERT_TRUE(std::filesystem::exists(app.file("console-2/stagora-seed.asc")));
    const std::string seed = app.read("console-2/stagora-seed.asc"), own = app.read("console-2/stagora.asc");
    first->recordCue(2, 2, 100);
    for (const char* refused : {"stagora.asc", "stagora-seed.asc"}) {
        SCOPED_TRACE(refused);
        // Its temporary file's name taken: that write alone fails.
        const std::string blocked = app.file("console-2/" + std::string(refused) + ".tmp" + std::to_string(::getpid()));
        std::filesystem::create_directory(blocked);
        EXPECT_FALSE(second->session->SeedAutosave());
        std::filesystem::remove(blocked);
        EXPECT_TRUE(app.read("console-2/stagora-seed.asc") == seed) << "the seed as it was";
        EXPECT_TRUE(app.read("console-2/stagora.asc") == own) << "the autosave as it was";
    }
    ASSERT_TRUE(second->session->SeedAutosave());
    EXPECT_TRUE(app.read("console-2/stagora-seed.asc") == app.read("stagora.asc")) << "the first one's now";
    EXPECT_TRUE(app.read("console-2/stagora.asc") != own);
}

TEST_F(SessionFixture, MessagesFollowTheConfiguredLanguage)
{
    for (const char* name : {"STAGORAE.MSG", "STAGORAI.MSG"}) {
        std::ifstream in(std::string(STAGORA_DATA) + "/" + name, std::ios::binary);
        app.write(name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    auto run = start();
    run->mem->Language = 2;
    run->session->WriteConfig();
    auto next = start();
    next->session->LoadMessages();
    EXPECT_EQ(next->mem->Messages[26], "Warning");
    next->session->ReadConfig();
    next->session->LoadMessagesForConfiguredLanguage();
    EXPECT_EQ(next->mem->Messages[26], "Attenzione");
}

// A settings file whose lines cannot be told apart (CR LF ends turned into
// CR LF LF put an empty line after every setting) is no file to read by
// position: nothing of it is taken, it is said, and it is kept aside.
std::string SettingsWithLineEnd(const std::string& end)
{
    test::TempFolder other;
    auto owned = std::make_unique<ShowMemory>();
    ShowMemory& m = *owned;
    m.AppFolder = other.folder();
    m.Language = 2;
    m.PauseOnDoubleGo = 1;
    m.RecentFiles[1] = "/shows/a.asc";
    EXPECT_TRUE(ConfigFile(m, {}).WriteConfigFile());
    std::string text = other.read("STAGORA.CFG");
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + end.size()))
        text.replace(at, 2, end);
    return text;
}

// The settings file saved again as UTF-16 by an editor: a mark, then every
// character followed by a NUL.
std::string AsUtf16(const std::string& text)
{
    std::string wide = "\xFF\xFE";
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

std::string RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = char(std::uniform_int_distribution<int>(0, 255)(rng));
    return bytes;
}

TEST_F(SessionFixture, ASettingsFileThatCouldNotBeReadIsKeptAsideNotWrittenOver)
{
    const std::string junk = std::string("\x7f" "ELF\x02\x01 no settings here\0\0", 24) + "\n...";
    // Files that hold no value a setting can take: a program, a file whose
    // lines shifted, the settings as UTF-16, random bytes, notes with commas.
    std::vector<std::string> unreadable = {junk, SettingsWithLineEnd("\r\n\n"),
                                           AsUtf16(SettingsWithLineEnd("\r\n")),
                                           "Notes, Friday\r\nSet up, 6 pm\r\nFocus, then \"/shows/a.asc\"\r\n",
                                           // edited by hand: a comment on top shifts every line
                                           "' stage left desk\r\n" + SettingsWithLineEnd("\r\n")};
    // A list of thirty items: a text setting's line holds a readable text,
    // yet no number setting finds a number.
    std::string list;
    for (int i = 1; i <= 30; ++i)
        list += "Item " + std::to_string(i) + ", spare lamp\r\n";
    unreadable.push_back(list);
    for (unsigned seed = 1; seed <= 20; ++seed)
        unreadable.push_back(RandomBytes(700, seed));
    for (const std::string& unread : unreadable) {
        SCOPED_TRACE(unread.size());
        std::filesystem::remove(app.file("STAGORA.CFG.unread"));
        app.write("STAGORA.CFG", unread);
        auto run = start();
        run->session->ReadConfig();
        EXPECT_NE(run->session->ConfigReadFault().find("STAGORA.CFG could not be read"), std::string::npos);
        EXPECT_EQ(run->mem->RecentFiles[1], "") << "nothing is taken from it";
        EXPECT_EQ(run->mem->PauseOnDoubleGo, 0);
        run->mem->Language = 2;
        ASSERT_TRUE(run->session->WriteConfig());
        EXPECT_EQ(app.read("STAGORA.CFG.unread"), unread);
        run->mem->Language = 1;
        ASSERT_TRUE(run->session->WriteConfig());
        EXPECT_EQ(app.read("STAGORA.CFG.unread"), unread) << "kept once, not replaced at the next write";

        auto next = start();
        next->session->ReadConfig();
        EXPECT_EQ(next->session->ConfigReadFault(), "");
        EXPECT_EQ(next->mem->Language, 1);
    }
    // The same file with its ends converted twice (CR CR LF), and saved with
    // a byte order mark, reads whole.
    app.write("STAGORA.CFG", "\xEF\xBB\xBF" + SettingsWithLineEnd("\r\r\n"));
    auto run = start();
    run->session->ReadConfig();
    EXPECT_EQ(run->session->ConfigReadFault(), "");
    EXPECT_EQ(run->mem->Language, 2);
    EXPECT_EQ(run->mem->PauseOnDoubleGo, 1);
    EXPECT_EQ(run->mem->RecentFiles[1], "/shows/a.asc");
}

// The base an autosave records comes back as written, a path with blanks
// whole; a first line that is none of it (an older autosave, a cut or
// garbled line) gives no base, never a wrong one.
TEST(AutosaveBase, ReadsBackWhatItWroteAndNothingFromAnyOtherLine)
{
    const AutosaveBase written{0x0123456789abcdefull, std::nullopt, "/shows/my show.asc"};
    const AutosaveBase back = AutosaveBaseOfText(WithAutosaveBase("!****\r\nCUE 1\r\n", written));
    EXPECT_EQ(back.work, written.work);
    EXPECT_EQ(back.file, std::nullopt);
    EXPECT_EQ(back.show, written.show);
    const AutosaveBase again{std::nullopt, 42, "/s.asc"};
    EXPECT_EQ(WithAutosaveBase(WithAutosaveBase("!****\r\n", written), again), AutosaveBaseLine(again) + "!****\r\n")
        << "a base replaces the one before";
    for (const char* text : {"!****\r\n! autosave base 0123456789abcdef - /s.asc\r\n",
                             "! autosave base 0123456789abcde - /s.asc\r\n", "! autosave base 0123456789ABCDEF - /s.asc",
                             "! autosave base 0123456789abcdef -", "! autosave base", ""}) {
        const AutosaveBase none = AutosaveBaseOfText(text);
        EXPECT_FALSE(none.work || none.file) << text;
    }
}

} // namespace
} // namespace stagora
