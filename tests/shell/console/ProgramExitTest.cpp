// The console as its own program, ended by SIGTERM where a box stands in the
// way: while its start shows a box (a show of more cues than the store
// holds), and while its exit macro shows one. Either way it leaves by its
// exit road: the shared map is removed, the hand-off file names no inbox,
// the settings and the level backup are written. And two consoles side by
// side: what the companions send while one of them runs its exit macro
// reaches the other.

#include "Durareza/ChildProcess.h"
#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/showfile/LevelBackup.h"
#include "dmx/common/ForwardedOrigin.h"
#include "dmx/touch/MessageLayerLink.h"
#include "ovlclient/ServerFakes.h"
#include "support/TempFolder.h"
#include "touch/TouchFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <csignal>

#include <unistd.h>

namespace stagora {
namespace {

using test::ChildProcess;

struct ConsoleProgram {
    test::TempFolder t;
    std::string space;
    std::string log(const std::string& app = "app") const { return t.read(app + ".log"); }
    std::string handOffLine(int n) const
    {
        const std::string file = t.read("win/stagora.ini");
        std::size_t pos = 0;
        for (int i = 1; i < n; ++i) {
            pos = file.find("\r\n", pos);
            if (pos == std::string::npos)
                return {};
            pos += 2;
        }
        return file.substr(pos, file.find("\r\n", pos) - pos);
    }
    bool mapExists() const
    {
        return std::filesystem::exists("/dev/shm/stagora." + std::to_string(::geteuid()) + "." + space +
                                       ".DISCOLUX_EXTERNALMAP");
    }
    explicit ConsoleProgram(const std::string& name) : space("shell-program-exit-" + name + "-" + std::to_string(::getpid()))
    {
        for (const char* folder : {"app", "win", "run"}) {
            std::filesystem::create_directories(t.file(folder));
            std::filesystem::permissions(t.file(folder), std::filesystem::perms::owner_all);
        }
    }
    // app: the console's program folder; consoles of one test share the
    // hand-off folder and the message layer.
    std::unique_ptr<ChildProcess> start(const std::string& show, const std::string& app = "app",
                                        const std::vector<std::string>& moreEnv = {})
    {
        std::vector<std::string> argv{STAGORA_PATH};
        if (!show.empty())
            argv.push_back(show);
        std::filesystem::create_directories(t.file(app));
        std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file(app),
                                     "STAGORA_WINDIR=" + t.file("win"), "XDG_RUNTIME_DIR=" + t.file("run"),
                                     "STAGORA_SHM_NAMESPACE=" + space};
        env.insert(env.end(), moreEnv.begin(), moreEnv.end());
        return std::make_unique<ChildProcess>(argv, env, t.file(app + ".log"));
    }
    // What the exit road leaves, once the program has ended.
    void expectLeftByTheExitRoad(ChildProcess& console, double seconds)
    {
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(console.waitExit(seconds), 0) << log();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), seconds);
        EXPECT_FALSE(mapExists());
        EXPECT_EQ(handOffLine(10), " 0 ") << "the hand-off file names no inbox";
        for (const char* f : {"app/STAGORA.CFG", "app/mem0.bak"})
            EXPECT_TRUE(std::filesystem::exists(t.file(f))) << f;
    }
};

// A show of 3,005 cues: the store holds 2,999, the start says so in a box.
std::string TooManyCues()
{
    std::string show = "IDENT 3:0\r\nCLEAR ALL\r\nSET CHANNELS 512\r\n";
    for (int k = 1; k <= 3005; ++k)
        show += "CUE " + std::to_string(k) + "\r\nUP 2\r\nDOWN 2\r\nCHAN 1@H80 2@HFF\r\n\r\n";
    return show;
}

TEST(ConsoleProgram, SigtermDuringTheStartsBoxLeavesByTheExitRoad)
{
    // The signal as soon as the start has made the map and the hand-off
    // file (the show still opening), and once the box stands.
    for (const double after : {0.0, 3.0}) {
        ConsoleProgram p("start-" + std::to_string(int(after)));
        p.t.write("big.asc", TooManyCues());
        auto console = p.start(p.t.file("big.asc"));
        ASSERT_TRUE(console->started());
        ASSERT_TRUE(ChildProcess::WaitUntil([&] { return p.mapExists() && !p.handOffLine(10).empty() && p.handOffLine(10) != " 0 "; }, 60))
            << p.log();
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        console->terminate();
        p.expectLeftByTheExitRoad(*console, 30);
        // No one read the box, shown or not: the cues left out are told on stderr.
        EXPECT_NE(p.log().find("stagora: Cue memory full: Too much Cues: the store holds 2999 Cues.\n"
                               "6 Cues of the file left out: Cue No. 3000 to 3005."),
                  std::string::npos)
            << p.log();
    }
}

TEST(ConsoleProgram, SigtermDoesNotWaitOnABoxOfTheExitMacro)
{
    ConsoleProgram p("exit-macro");
    // A line that opens a box, and one after it.
    p.t.write("app/OVLClose.ovl", "PREPP1\r\nGRO 1 50\r\n");
    auto console = p.start("");
    ASSERT_TRUE(console->started());
    ASSERT_TRUE(ChildProcess::WaitUntil(
        [&] { return p.log().find("running on the offscreen platform") != std::string::npos; }, 60))
        << p.log();
    console->terminate();
    // Well within the exit macro's bound of 10 s.
    p.expectLeftByTheExitRoad(*console, 8);
}

// The hand-off file names a console inbox other than `other` (0: any).
bool NamesAnInbox(const ConsoleProgram& p, const std::string& other = " 0 ")
{
    const std::string line = p.handOffLine(10);
    return !line.empty() && line != " 0 " && line != other;
}

// What a line run by `winmsg-send --text` printed, and its exit status.
int SendWithTheTool(const ConsoleProgram& p, long handle, const std::string& text, std::string* printed)
{
    const std::string command = "XDG_RUNTIME_DIR='" + p.t.file("run") + "' STAGORA_SHM_NAMESPACE='" + p.space +
                                "' '" WINMSG_SEND_PATH "' --handle " +
                                std::to_string(handle) + " --text '" + text + "'";
    FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return -1;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out))
        *printed += buf;
    return ::pclose(out);
}

// Consoles B and C on two program folders in one hand-off folder, C the
// later one with an exit macro of five seconds. C is ended; while its macro
// runs, a line comes from the test tool (to the handle the file names): it
// reaches B and is stored there, not in C. A touch panel and the direct
// access server of C's program folder (both still holding C's inbox) take
// no console of another folder: their lines wait for the next console on
// C's folder, stored neither in B nor in C.
TEST(ConsoleProgram, LinesSentDuringAnExitMacroReachTheConsoleThatRunsOn)
{
    ConsoleProgram p("exit-lines");
    const std::string run = p.t.file("run");
    auto b = p.start("", "b");
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return NamesAnInbox(p); }, 60)) << p.log("b");
    const std::string bInbox = p.handOffLine(10);
    std::filesystem::create_directories(p.t.file("c"));
    p.t.write("c/OVLClose.ovl", "DELAY 5\r\nCNL 1 50\r\n");
    auto c = p.start("", "c");
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return NamesAnInbox(p, bInbox); }, 60)) << p.log("c");
    const long cInbox = std::stol(p.handOffLine(10));
    ASSERT_TRUE(ChildProcess::WaitUntil(
        [&] { return p.log("c").find("running on the offscreen platform") != std::string::npos; }, 60));

    // The panel and the server on the same layer and hand-off folder.
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ::setenv("STAGORA_SHM_NAMESPACE", p.space.c_str(), 1);
    winmsg::Hub hub;
    MessageLayerLink panelLink(hub);
    test::PanelRig panel(&panelLink);
    MessageLayerLink localLines(hub, kLocalLinesTitle), remoteLines(hub, kRemoteLinesTitle);
    test::FakeServerTransport transport;
    test::ServerRig server(transport, &localLines, &remoteLines);
    for (const std::string& win : {panel.win, server.win}) {
        std::filesystem::remove_all(win.substr(0, win.size() - 1));
        std::filesystem::create_directory_symlink(p.t.file("win"), win.substr(0, win.size() - 1));
    }
    // Both run on C's program folder.
    for (const std::string& app : {panel.app, server.app}) {
        std::filesystem::remove_all(app.substr(0, app.size() - 1));
        std::filesystem::create_directory_symlink(p.t.file("c"), app.substr(0, app.size() - 1));
    }
    Panel grid = test::GridPanel(2, 2, "Live");
    grid.button(1).ButtonCommand = "REC 502";
    panel.writeTouchIni(grid);
    ASSERT_TRUE(panel.touch.TouchPanelStartUp(""));
    ASSERT_TRUE(server.server().OpenServerTransport());
    ASSERT_EQ(panel.touch.ConsoleInboxHandle, cInbox);
    ASSERT_EQ(server.server().ConsoleInboxHandle, cInbox);

    c->terminate();
    // C leaves the hand-off at the start of its exit, well before its macro ends.
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return p.handOffLine(10) == bInbox; }, 4)) << p.log("c");
    std::string printed;
    EXPECT_EQ(SendWithTheTool(p, std::stol(p.handOffLine(10)), "REC 501", &printed), 0) << printed;
    panel.touch.PressButton(1, 1);
    panel.touch.RepeatTurn();
    panel.touch.ButtonReleased();
    while (panel.touch.Pressing())
        panel.touch.RepeatTurn();
    server.server().RunReceived("REC 503", CommandOrigin::LocalProcess);
    const auto work = [&] {
        hub.pump(10);
        panel.touch.Timer2();
        server.server().ServiceTimers();
        server.server().RunQueuedCommands();
    };
    EXPECT_TRUE(ChildProcess::WaitUntil(
        [&] {
            work();
            return p.t.read("b/stagora.asc").find("CUE 501\r\n") != std::string::npos;
        }, 60))
        << p.t.read("b/stagora.asc").size();
    EXPECT_TRUE(c->running()) << "the line came while C's exit macro ran";
    EXPECT_EQ(c->waitExit(20), 0) << p.log("c");
    for (int turn = 0; turn < 50; ++turn)
        work();
    EXPECT_EQ(panel.touch.UnpostedCommands(), 1u);
    EXPECT_EQ(server.server().unpostedLines(), 1u);
    const std::string kept = p.t.read("b/stagora.asc");
    for (const char* cue : {"CUE 502\r\n", "CUE 503\r\n"})
        EXPECT_EQ(kept.find(cue), std::string::npos) << cue << " stored by another folder's console";
    const std::string left = p.t.read("c/stagora.asc");
    for (const char* cue : {"CUE 501\r\n", "CUE 502\r\n", "CUE 503\r\n"})
        EXPECT_EQ(left.find(cue), std::string::npos) << cue << " stored by the console that ended";
    EXPECT_EQ(p.handOffLine(10), bInbox);
    b->terminate();
    EXPECT_EQ(b->waitExit(20), 0) << p.log("b");
}

// SIGTERM while a box opened by an inbox line stands, with a line held
// behind it: the box's line ends, the held line runs in its turn, and both
// are in the journal the next start reads.
TEST(ConsoleProgram, ALineHeldBehindABoxRunsBeforeTheExit)
{
    ConsoleProgram p("held-line");
    auto console = p.start("");
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return NamesAnInbox(p); }, 60)) << p.log();
    ASSERT_TRUE(ChildProcess::WaitUntil(
        [&] { return p.log().find("running on the offscreen platform") != std::string::npos; }, 60));
    const long inbox = std::stol(p.handOffLine(10));
    std::string printed;
    // Asks whether the commas were meant as a decimal point.
    EXPECT_EQ(SendWithTheTool(p, inbox, "REC 8,2,3", &printed), 0) << printed;
    EXPECT_EQ(SendWithTheTool(p, inbox, "REC 15", &printed), 0) << printed;
    // Nobody answers the box: the first line is still in it (or not begun).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(p.t.read("app/stagora.asc").find("CUE 8\r\n"), std::string::npos);
    console->terminate();
    p.expectLeftByTheExitRoad(*console, 20);
    const std::string journal = p.t.read("app/stagora.asc");
    const auto eight = journal.find("CUE 8\r\n"), fifteen = journal.find("CUE 15\r\n");
    EXPECT_NE(eight, std::string::npos) << journal;
    EXPECT_NE(fifteen, std::string::npos) << p.log();
    EXPECT_LT(eight, fifteen);
}

// A signal from the first line of the console's main on, long before its
// window exists, ends it by its own road: status 0, nothing left behind.
// The start is held at that first line while the signal comes, or let go
// the given time before it.
TEST(ConsoleProgram, ASignalInTheFirstMomentsOfTheStartEndsItWithStatusZero)
{
    const struct {
        int signal;
        double after;
    } moments[] = {{SIGTERM, 0.0}, {SIGINT, 0.0}, {SIGHUP, 0.0}, {SIGTERM, 0.02}, {SIGINT, 0.05}, {SIGHUP, 0.08}};
    for (const auto& m : moments) {
        ConsoleProgram p("first-" + std::to_string(m.signal) + "-" + std::to_string(int(m.after * 1000)));
        ChildProcess::StartGate gate(p.t.file("gate"));
        auto console = p.start("", "app", {gate.env()});
        ASSERT_TRUE(gate.reached(60)) << p.log();
        ASSERT_TRUE(ChildProcess::HoldsExitSignals(console->pid())) << "signals not held at the first line";
        if (m.after > 0) {
            gate.release();
            std::this_thread::sleep_for(std::chrono::duration<double>(m.after));
        }
        ::kill(console->pid(), m.signal);
        if (m.after == 0) {
            EXPECT_TRUE(ChildProcess::SignalPending(console->pid(), m.signal)) << "the signal came while held";
        }
        gate.release();
        EXPECT_EQ(console->waitExit(60), 0) << "signal " << m.signal << " after " << m.after << " s " << p.log();
        EXPECT_FALSE(p.mapExists());
        const std::string inbox = p.handOffLine(10);
        EXPECT_TRUE(inbox.empty() || inbox == " 0 ") << inbox;
    }
}

// A program the console starts does not inherit the signals held during
// its start: SIGTERM ends it.
TEST(ConsoleProgram, AProgramItStartsIsEndedBySigterm)
{
    ConsoleProgram p("child");
    p.t.write("child.sh", "#!/bin/sh\necho $$ > '" + p.t.file("child.pid") + "'\nexec sleep 60\n");
    std::filesystem::permissions(p.t.file("child.sh"), std::filesystem::perms::owner_all);
    auto console = p.start("");
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return NamesAnInbox(p); }, 60)) << p.log();
    ::setenv("XDG_RUNTIME_DIR", p.t.file("run").c_str(), 1);
    ::setenv("STAGORA_SHM_NAMESPACE", p.space.c_str(), 1);
    std::string printed;
    ASSERT_EQ(SendWithTheTool(p, std::stol(p.handOffLine(10)), "SHELL " + p.t.file("child.sh"), &printed), 0)
        << printed;
    pid_t child = 0;
    ASSERT_TRUE(ChildProcess::WaitUntil(
        [&] {
            const std::string text = p.t.read("child.pid");
            child = text.empty() ? 0 : std::stoi(text);
            return child > 0 && std::filesystem::exists("/proc/" + std::to_string(child) + "/exe") &&
                   std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe").filename() == "sleep";
        }, 60));
    EXPECT_FALSE(ChildProcess::HoldsExitSignals(child));
    ::kill(child, SIGTERM);
    // Ended, reaped by whoever adopted it or a zombie till then.
    EXPECT_TRUE(ChildProcess::WaitUntil(
        [&] {
            std::ifstream status("/proc/" + std::to_string(child) + "/status");
            std::string line;
            while (std::getline(status, line) && line.rfind("State:", 0) != 0) {
            }
            return !status || line.find('Z') != std::string::npos;
        }, 60));
    console->terminate();
    EXPECT_EQ(console->waitExit(30), 0) << p.log();
}

// Started with SIGHUP and SIGINT ignored (nohup, a script's background
// job), the console plays on through both; SIGTERM still ends it by its
// exit road.
TEST(ConsoleProgram, ASignalIgnoredAtItsStartStaysIgnored)
{
    ConsoleProgram p("ignored");
    std::unique_ptr<ChildProcess> console;
    {
        const ChildProcess::Ignoring ignoring({SIGHUP, SIGINT});
        console = p.start("");
    }
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return NamesAnInbox(p); }, 60)) << p.log();
    const std::string inbox = p.handOffLine(10);
    ::setenv("XDG_RUNTIME_DIR", p.t.file("run").c_str(), 1);
    ::setenv("STAGORA_SHM_NAMESPACE", p.space.c_str(), 1);
    winmsg::Hub hub;
    for (const int sig : {SIGHUP, SIGINT}) {
        ::kill(console->pid(), sig);
        ASSERT_TRUE(ChildProcess::WaitUntil([&] { return !ChildProcess::SignalPending(console->pid(), sig); }, 60));
        // Two answers from its window thread: a signal it had heard would
        // have begun its exit, which gives up the hand-off, by the second.
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(hub.setText(std::stol(inbox), "CNL 1 50").ok()) << "signal " << sig << " " << p.log();
        EXPECT_TRUE(console->running()) << "signal " << sig;
        EXPECT_EQ(p.handOffLine(10), inbox) << "signal " << sig;
    }
    console->terminate();
    p.expectLeftByTheExitRoad(*console, 30);
}

} // namespace
} // namespace stagora

namespace stagora {
namespace {

// A clip of `channels` that sets channel 2 to 77 at once and plays on for
// ten minutes (its last frame sets channel 8).
std::string LongClip(int channels)
{
    std::string clip;
    WriteClipHeader(clip, channels);
    std::vector<std::int32_t> none(std::size_t(channels), 0), first = none;
    first[1] = 77;
    std::vector<std::int32_t> later = first;
    later[7] = 5;
    WriteFrameRecord(clip, first, none, 0.0);
    WriteFrameRecord(clip, later, first, 600.0);
    return clip;
}

// Channel ch's level in the level backup the console last wrote (its
// output layer at the exit); -1 when the backup has no such line.
int BackedUpLevel(const ConsoleProgram& p, long ch)
{
    const std::string backup = p.t.read("app/mem0.bak");
    std::size_t at = 0;
    for (long line = 0; line < ch && at != std::string::npos; ++line)
        at = backup.find('\n', at) == std::string::npos ? std::string::npos : backup.find('\n', at) + 1;
    return at == std::string::npos || at >= backup.size() ? -1 : std::atoi(backup.c_str() + at);
}

// Consoles of 512 and 2,048 channels with cue 1 on stage (channels 1, 300
// and, on the wider one, 1,500) and a clip of 16, 512 or 2,048 channels
// playing, ended by SIGTERM: the level backup holds the console's own
// channels, and the next start of the console brings the stage back as the
// clip left it (what that start's own exit backs up again).
TEST(ConsoleProgram, AnExitWhileAClipPlaysKeepsTheStageForTheNextStart)
{
    for (const long console : {512L, 2048L}) {
        for (const int clip : {16, 512, 2048}) {
            const std::string name = std::to_string(console) + "-" + std::to_string(clip);
            SCOPED_TRACE(name);
            ConsoleProgram p("clip-" + name);
            std::vector<std::string> env;
            if (console == 2048) {
                // The load bench's machine: four universes on two cards.
                std::string cfg;
                ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_BENCH) + "/STAGORA.CFG", cfg));
                for (std::size_t at; (at = cfg.find("@ENGINE@")) != std::string::npos;)
                    cfg.replace(at, 8, "0");
                p.t.write("app/STAGORA.CFG", cfg);
                env.push_back("STAGORA_IOPORT=sim2");
            }
            p.t.write("show.asc", "IDENT 3:0\r\nCLEAR ALL\r\nSET CHANNELS 2048\r\n\r\nCUE 1\r\nUP 0\r\nDOWN 0\r\n"
                                  "CHAN  1@HFF 300@HC8 1500@H64\r\n\r\n");
            p.t.write("clip.qdz", LongClip(clip));
            // Cue 1, then cue 900 recorded and the clip begun at once after it
            // (the macro's run holds on the clip, which plays on for minutes).
            p.t.write("app/clip.ovl", "CUE 1\r\nDELAY 1\r\nREC 900\r\nQDZ  " + p.t.file("clip.qdz") + "\r\n");
            auto run = p.start(p.t.file("show.asc"), "app", env);
            ASSERT_TRUE(ChildProcess::WaitUntil([&] { return NamesAnInbox(p); }, 60)) << p.log();
            std::string printed;
            ASSERT_EQ(SendWithTheTool(p, std::stol(p.handOffLine(10)), "MACRO clip.ovl", &printed), 0) << printed;
            ASSERT_TRUE(ChildProcess::WaitUntil(
                [&] { return p.t.read("app/stagora.asc").find("CUE 900\r\n") != std::string::npos; }, 30))
                << p.log();
            run->terminate();
            p.expectLeftByTheExitRoad(*run, 30);
            const std::string backup = p.t.read("app/mem0.bak");
            EXPECT_EQ(std::count(backup.begin(), backup.end(), '\n'), LevelBackupLineCount(console));
            EXPECT_EQ(BackedUpLevel(p, 2), 77) << "the clip's frame on stage";

            auto next = p.start("", "app", env);
            ASSERT_TRUE(ChildProcess::WaitUntil([&] { return NamesAnInbox(p); }, 60)) << p.log();
            next->terminate();
            EXPECT_EQ(next->waitExit(30), 0) << p.log();
            EXPECT_EQ(BackedUpLevel(p, 1), 255) << "the stage came back";
            EXPECT_EQ(BackedUpLevel(p, 2), 77);
            EXPECT_EQ(BackedUpLevel(p, 300), 200);
            if (console == 2048) {
                EXPECT_EQ(BackedUpLevel(p, 1500), 100);
            }
        }
    }
}

} // namespace
} // namespace stagora
