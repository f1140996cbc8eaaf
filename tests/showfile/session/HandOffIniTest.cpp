#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/HandOffIni.h"
#include "dmx/showfile/HandOffValues.h"
#include "support/TempFolder.h"
#include "support/ThreadSleeps.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace stagora {
namespace {

std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(STAGORA_FIXTURES) + "/session/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The message layer's answer, scripted: the handles that are console inboxes of this user.
struct ScriptedInboxCheck : ConsoleInboxCheck {
    std::set<long> consoles;
    bool IsOwnConsoleInbox(long handle) const override { return consoles.count(handle) != 0; }
};

struct HandOffFixture : ::testing::Test {
    test::TempFolder root;
    std::string windir = root.folder() + "win/";
    ScriptedInboxCheck check;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    HandOffFixture() { mem->AppFolder = "/opt/stagora/"; }

    HandOffIni handOff()
    {
        HandOffIni h(*mem, windir, &check);
        h.SetInboxHandles(42, 41);
        return h;
    }
    std::string written() { return root.read("win/stagora.ini"); }
    // The start form of a console whose inbox is `inbox` (and MIDI box
    // `midi`), left in the hand-off folder; its text.
    std::string writePrevious(const std::string& inbox, const std::string& midi = " 41 ")
    {
        std::filesystem::create_directories(windir);
        std::string previous = Fixture("stagora_start.ini");
        previous.replace(previous.find(" 42 "), 4, inbox);
        previous.replace(previous.find(" 41 "), 4, midi);
        root.write("win/stagora.ini", previous);
        return previous;
    }
    static std::string line(const std::string& file, int n)
    {
        std::size_t pos = 0;
        for (int i = 1; i < n; ++i)
            pos = file.find("\r\n", pos) + 2;
        return file.substr(pos, file.find("\r\n", pos) - pos);
    }
};

TEST_F(HandOffFixture, StartFormTakesTheRunningConsoleAsFirstInstance)
{
    writePrevious(" 17 ");
    check.consoles = {17};
    ASSERT_TRUE(handOff().WriteHandOffIni(1, "Stagora Light"));
    EXPECT_EQ(mem->FirstInstanceWindow, 17);
    EXPECT_EQ(mem->OemMessageWindow, 42);
    EXPECT_EQ(written(), Fixture("stagora_start.ini"));
}

TEST_F(HandOffFixture, ExitFormClearsBothHandlesAndKeepsMidiIn)
{
    mem->FirstInstanceWindow = 17;
    mem->OemMessageWindow = 42;
    ASSERT_TRUE(handOff().WriteHandOffIni(0, "Stagora Light"));
    EXPECT_EQ(written(), Fixture("stagora_exit.ini"));
    EXPECT_EQ(mem->FirstInstanceWindow, 0);
    EXPECT_EQ(mem->OemMessageWindow, 0);
    EXPECT_EQ(line(written(), 6), " 41 ");
    EXPECT_EQ(line(written(), 4), " 979 ");
}

// Another console still running when this one exits keeps the companion
// programs' way in: a first instance gets its inbox and MIDI box back, and
// a console started after this one keeps the file it wrote.
TEST_F(HandOffFixture, ExitFormNamesAConsoleThatRunsOn)
{
    const std::string previous = writePrevious(" 17 ", " 16 ");
    check.consoles = {17, 42};
    HandOffIni h = handOff();
    ASSERT_TRUE(h.WriteHandOffIni(1, "T"));
    ASSERT_EQ(line(written(), 10), " 42 ");
    ASSERT_TRUE(h.WriteHandOffIni(0, "T"));
    EXPECT_EQ(line(written(), 10), " 17 ");
    EXPECT_EQ(line(written(), 6), " 16 ");
    EXPECT_EQ(line(written(), 12), " 0 ");
    EXPECT_EQ(mem->OemMessageWindow, 0);
    EXPECT_EQ(mem->FirstInstanceWindow, 0);

    // A third console (inbox 55) started after this one and runs on.
    ASSERT_TRUE(h.WriteHandOffIni(1, "T"));
    std::string third = written();
    third.replace(third.find(" 42 "), 4, " 55 ");
    root.write("win/stagora.ini", third);
    check.consoles = {17, 42, 55};
    ASSERT_TRUE(h.WriteHandOffIni(0, "T"));
    EXPECT_EQ(written(), third);

    // The first console has ended meanwhile: nobody is named.
    root.write("win/stagora.ini", previous);
    ASSERT_TRUE(h.WriteHandOffIni(1, "T"));
    check.consoles = {42};
    ASSERT_TRUE(h.WriteHandOffIni(0, "T"));
    EXPECT_EQ(line(written(), 10), " 0 ");
    EXPECT_EQ(line(written(), 6), " 41 ");
}

// Consoles of one user across processes, as the message layer sees them.
// Asked about `slowAbout` it answers only once `mayAnswer()` holds, as a
// layer asked over a socket may take a while; `looked` says when it has
// looked.
struct RunningConsoles : ConsoleInboxCheck {
    mutable std::mutex lock;
    std::set<long> live;
    long slowAbout = 0;
    std::function<bool()> mayAnswer;
    mutable std::atomic<bool> looked{false};
    bool IsOwnConsoleInbox(long handle) const override
    {
        bool found;
        {
            std::lock_guard<std::mutex> hold(lock);
            found = live.count(handle) != 0;
        }
        if (handle == slowAbout && !looked.exchange(true))
            test::WaitUntil(mayAnswer, 60, std::chrono::milliseconds(1));
        return found;
    }
    std::vector<RunningConsole> OtherConsoles() const override
    {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<RunningConsole> out;
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            out.push_back({*it, 0, "/opt/console" + std::to_string(*it) + "/"});
        return out;
    }
    void end(long handle)
    {
        std::lock_guard<std::mutex> hold(lock);
        live.erase(handle);
    }
};

// Consoles B (10), A2 (20) and C (30) started in that order; A2 and C end
// at the same moment while B runs on, each gone from the layer before it
// writes. C finds A2 still running; A2 ends and writes while C has yet to:
// the file must still name B in the end.
TEST_F(HandOffFixture, TwoConsolesEndingAtOnceLeaveTheOneThatRunsOn)
{
    RunningConsoles layer;
    auto memB = std::make_unique<ShowMemory>(), memA2 = std::make_unique<ShowMemory>(),
         memC = std::make_unique<ShowMemory>();
    for (ShowMemory* m : {memB.get(), memA2.get(), memC.get()})
        m->AppFolder = "/opt/stagora/";
    HandOffIni b(*memB, windir, &layer), a2(*memA2, windir, &layer), c(*memC, windir, &layer);
    b.SetInboxHandles(10, 11);
    a2.SetInboxHandles(20, 21);
    c.SetInboxHandles(30, 31);
    for (auto [h, inbox] : {std::pair{&b, 10L}, {&a2, 20L}, {&c, 30L}}) {
        ASSERT_TRUE(h->WriteHandOffIni(1, "T"));
        std::lock_guard<std::mutex> hold(layer.lock);
        layer.live.insert(inbox);
    }
    ASSERT_EQ(memC->FirstInstanceWindow, 20);
    ASSERT_EQ(memA2->FirstInstanceWindow, 10);

    // C answers once A2 has written, or waits to (asleep, on the file's lock).
    std::atomic<pid_t> a2Thread{0};
    std::atomic<bool> a2Wrote{false};
    layer.slowAbout = 20;
    layer.mayAnswer = [&] { return a2Wrote || (a2Thread != 0 && test::ThreadSleeps(a2Thread)); };
    std::thread endA2([&] {
        test::WaitUntil([&] { return layer.looked.load(); }, 60, std::chrono::milliseconds(1));
        layer.end(20);
        a2Thread = ::gettid();
        a2.WriteHandOffIni(0, "T");
        a2Wrote = true;
    });
    layer.end(30);
    c.WriteHandOffIni(0, "T");
    endA2.join();
    EXPECT_TRUE(layer.looked);
    EXPECT_EQ(line(written(), 10), " 10 ");
}

// Console C ends while B runs on. A companion that finds C's inbox closed
// reads the file at once: whichever reader it uses (the panel's and the
// server's, or the analyser's), it learns B, never the C it already lost.
// Between its start and its exit, a console names itself again once the
// file names no console that runs (the one named was killed, or the file
// went), and leaves a file that names one that runs as it is; a first
// instance that has gone is named no more. After its exit form it names
// itself never again.
TEST_F(HandOffFixture, AConsoleThatRunsNamesItselfOnceTheNamedOneHasGone)
{
    const struct {
        const char* name;
        std::set<long> running; // console inboxes besides this one's (42)
        const char* inFile;     // value 5 when the console looks; null: no file
        long named;             // value 5 after
        long first;             // value 6 after
    } cases[] = {
        {"the newer console named runs", {17, 18}, " 18 ", 18, 17},
        {"the newer console named was killed", {17}, " 18 ", 42, 17},
        {"the newer and the first were killed", {}, " 18 ", 42, 0},
        {"the file went", {17}, nullptr, 42, 17},
        {"it names this console", {}, " 42 ", 42, 17},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        mem = std::make_unique<ShowMemory>();
        mem->AppFolder = "/opt/stagora/";
        writePrevious(" 17 ");
        check.consoles = {17};
        HandOffIni h = handOff();
        ASSERT_TRUE(h.WriteHandOffIni(1, "Stagora Light"));
        if (k.inFile)
            writePrevious(k.inFile);
        else
            std::filesystem::remove(windir + "stagora.ini");
        check.consoles = k.running;
        ASSERT_TRUE(h.NameARunningConsole("Stagora Light"));
        EXPECT_EQ(std::atol(line(written(), 10).c_str()), k.named);
        if (k.named == 42) {
            EXPECT_EQ(std::atol(line(written(), 12).c_str()), k.first);
            EXPECT_EQ(std::atol(line(written(), 6).c_str()), 41) << "its own MIDI box";
        }
    }
    // After the exit form, a file naming a console killed since stays:
    // whether the exit found itself named, or a newer console that ran then
    // (the exit's macro still runs the pulse).
    for (const bool newerNamedAtExit : {false, true}) {
        SCOPED_TRACE(newerNamedAtExit ? "a newer console named at the exit" : "this console named at the exit");
        check.consoles = {18};
        HandOffIni h = handOff();
        ASSERT_TRUE(h.WriteHandOffIni(1, "Stagora Light"));
        if (newerNamedAtExit)
            writePrevious(" 18 ");
        ASSERT_TRUE(h.WriteHandOffIni(0, "Stagora Light"));
        writePrevious(" 18 ");
        check.consoles = {};
        ASSERT_TRUE(h.NameARunningConsole("Stagora Light"));
        EXPECT_EQ(line(written(), 10), " 18 ");
        EXPECT_NE(mem->OemMessageWindow, 42) << "an exiting console takes its inbox back";
    }
}

TEST_F(HandOffFixture, AReaderAfterTheInboxClosedLearnsTheConsoleThatRunsOn)
{
    const std::pair<const char*, std::function<long()>> readers[] = {
        {"values", [this] { return ReadHandOffValues(windir).InboxHandle; }},
        {"inbox", [this] { return ReadHandOffInbox(windir).value_or(-1); }},
    };
    for (const auto& [name, read] : readers) {
        RunningConsoles layer;
        auto memB = std::make_unique<ShowMemory>(), memC = std::make_unique<ShowMemory>();
        HandOffIni b(*memB, windir, &layer), c(*memC, windir, &layer);
        b.SetInboxHandles(10, 11);
        c.SetInboxHandles(30, 31);
        for (auto [h, inbox] : {std::pair{&b, 10L}, {&c, 30L}}) {
            ASSERT_TRUE(h->WriteHandOffIni(1, "T"));
            layer.live.insert(inbox);
        }
        ASSERT_EQ(read(), 30) << name;
        std::future<long> learnt;
        c.WriteHandOffIni(0, "T", [&] {
            layer.end(30);
            learnt = std::async(std::launch::async, read);
            // Time enough for a reader that does not wait to read the old file.
            learnt.wait_for(std::chrono::milliseconds(150));
        });
        EXPECT_EQ(learnt.get(), 10) << name;
    }
}

// Consoles of other program folders may share the hand-off folder. Line 2
// gives the program folder of the console line 10 names, whoever writes the
// file, so that a companion takes only a console on its own folder: a
// console that ends names one that runs on with that one's folder, as the
// message layer tells it; one whose folder cannot be told is named without
// one, and gives its own at its next look. A console of another folder is
// no first instance: no cue of this one is reported to it.
TEST_F(HandOffFixture, TheFolderLineIsThatOfTheConsoleNamed)
{
    struct Consoles : ConsoleInboxCheck {
        std::vector<RunningConsole> running;
        bool IsOwnConsoleInbox(long handle) const override
        {
            return std::any_of(running.begin(), running.end(), [&](const auto& c) { return c.inbox == handle; });
        }
        std::vector<RunningConsole> OtherConsoles() const override { return running; }
    } layer;
    std::string previous = writePrevious(" 17 ");
    previous.replace(previous.find("/opt/stagora/"), 13, "/opt/other/");
    HandOffIni h(*mem, windir, &layer);
    h.SetInboxHandles(42, 41);

    const struct {
        const char* name;
        std::vector<ConsoleInboxCheck::RunningConsole> atExit;
        const char* named;
        const char* folder;
    } cases[] = {
        {"the other folder's console runs on", {{17, 16, "/opt/other/"}}, " 17 ", "/opt/other/"},
        {"another console runs on", {{56, 0, "/opt/third/"}}, " 56 ", "/opt/third/"},
        {"only consoles whose folder cannot be told", {{55, 0, {}}}, " 55 ", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        root.write("win/stagora.ini", previous);
        layer.running = {{17, 16, "/opt/other/"}};
        ASSERT_TRUE(h.WriteHandOffIni(1, "T"));
        EXPECT_EQ(mem->FirstInstanceWindow, 0);
        EXPECT_EQ(line(written(), 2), "/opt/stagora/");
        EXPECT_EQ(line(written(), 12), " 0 ");
        layer.running = k.atExit;
        ASSERT_TRUE(h.WriteHandOffIni(0, "T"));
        EXPECT_EQ(line(written(), 10), k.named);
        EXPECT_EQ(line(written(), 2), k.folder);
    }
    // Console 55 looks: it gives its folder; named with it, it writes no more.
    auto mem55 = std::make_unique<ShowMemory>();
    mem55->AppFolder = "/opt/fifth/";
    HandOffIni fifth(*mem55, windir, &layer);
    fifth.SetInboxHandles(55, 54);
    layer.running = {};
    ASSERT_TRUE(fifth.WriteHandOffIni(1, "T"));
    std::string namedWithout = written();
    namedWithout.replace(namedWithout.find("/opt/fifth/"), 11, "");
    root.write("win/stagora.ini", namedWithout);
    ASSERT_TRUE(fifth.NameARunningConsole("T"));
    EXPECT_EQ(line(written(), 10), " 55 ");
    EXPECT_EQ(line(written(), 2), "/opt/fifth/");
    root.write("win/stagora.ini", "kept\r\n/opt/fifth/\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n 55 \r\n");
    ASSERT_TRUE(fifth.NameARunningConsole("T"));
    EXPECT_EQ(line(written(), 1), "kept");
}

TEST_F(HandOffFixture, NoPreviousConsole)
{
    // No file, then a file in exit form: line 12 stays 0 both times.
    ASSERT_TRUE(handOff().WriteHandOffIni(1, "T"));
    EXPECT_EQ(line(written(), 10), " 42 ");
    EXPECT_EQ(line(written(), 12), " 0 ");
    handOff().WriteHandOffIni(0, "T");
    mem->OemMessageWindow = 0;
    handOff().WriteHandOffIni(1, "T");
    EXPECT_EQ(line(written(), 12), " 0 ");
    EXPECT_EQ(mem->FirstInstanceWindow, 0);
}

TEST_F(HandOffFixture, HandleIsUsedOnlyWhenTheMessageLayerVouchesForIt)
{
    std::filesystem::create_directories(windir);
    std::string previous = Fixture("stagora_start.ini");
    previous.replace(previous.find(" 42 "), 4, " 99 ");
    for (const ConsoleInboxCheck* c : {static_cast<const ConsoleInboxCheck*>(&check),
                                       static_cast<const ConsoleInboxCheck*>(nullptr)}) {
        root.write("win/stagora.ini", previous);
        mem->FirstInstanceWindow = 5;
        HandOffIni h(*mem, windir, c);
        h.SetInboxHandles(42, 41);
        h.WriteHandOffIni(1, "T");
        EXPECT_EQ(mem->FirstInstanceWindow, 5); // not a console of ours: kept
        EXPECT_EQ(line(written(), 12), " 5 ");
    }
}

TEST_F(HandOffFixture, FolderAndFileArePrivate)
{
    std::filesystem::create_directories(windir);
    ::chmod(windir.c_str(), 0755);
    ASSERT_TRUE(handOff().WriteHandOffIni(1, "T"));
    struct stat st{};
    ASSERT_EQ(::stat(windir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((windir + "stagora.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HandOffFixture, CommaInTheProgramFolderDoesNotShiftTheHandle)
{
    std::filesystem::create_directories(windir);
    std::string previous = Fixture("stagora_start.ini");
    previous.replace(previous.find("/opt/stagora/"), 13, "/opt/a, b/");
    previous.replace(previous.find(" 42 "), 4, " 17 ");
    root.write("win/stagora.ini", previous);
    mem->AppFolder = "/opt/a, b/";
    check.consoles = {17};
    handOff().WriteHandOffIni(1, "T");
    EXPECT_EQ(mem->FirstInstanceWindow, 17);
}

} // namespace
} // namespace stagora
