// The console as its own program with the server and the panel it starts:
// killed, they run on and the next start takes them over (never a second
// server that cannot open its port, never one panel more); ended by its
// exit road, it ends them and frees the port. The menu shows what runs:
// a start that finds them running ticks them, whatever the settings said.

#include "Durareza/ChildProcess.h"
#include "net/FreePort.h"
#include "platform/process/ProcessEnvironment.h"
#include "platform/winmsg/Hub.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace stagora {
namespace {

using test::ChildProcess;

struct Stage {
    test::TempFolder t;
    const int port = test::FreePort();
    int starts = 0;
    std::string program = STAGORA_PATH; // the console's program file

    Stage()
    {
        for (const char* folder : {"app", "app2", "win", "run"}) {
            std::filesystem::create_directories(t.file(folder));
            std::filesystem::permissions(t.file(folder), std::filesystem::perms::owner_all);
        }
        // The server listens for remote panels on the test's port.
        t.write("app/OVLTCP.ini", "\"Mode\",2\r\n");
    }
    std::vector<std::string> env(const std::string& folder) const
    {
        return {"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file(folder), "STAGORA_WINDIR=" + t.file("win"),
                "XDG_RUNTIME_DIR=" + t.file("run"), "STAGORA_SHM_NAMESPACE=companions-" + std::to_string(::getpid()),
                "STAGORA_DIRECT_ACCESS_PORT=" + std::to_string(port)};
    }
    // What a failed case leaves running on the stage's folder goes with it,
    // and so do the shared blocks of the stage's namespace that a program
    // ended by a kill left behind: each run would add to /dev/shm.
    ~Stage()
    {
        for (const char* folder : {"app", "app2"})
            for (const char* program : {"OVLClient", "Touch"})
                for (const pid_t pid : running(program, folder))
                    ::kill(pid, SIGKILL);
        const std::string left =
            "stagora." + std::to_string(::geteuid()) + ".companions-" + std::to_string(::getpid()) + ".";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec))
            if (entry.path().filename().string().rfind(left, 0) == 0)
                std::filesystem::remove(entry.path(), ec);
    }
    std::string log() const { return t.read("console-" + std::to_string(starts) + ".log"); }
    // A console started on a program folder, once its start has run to its
    // end (companions started), or until its log says `until`.
    std::unique_ptr<ChildProcess> start(const std::string& folder = "app",
                                        const std::string& until = "running on the offscreen platform")
    {
        ++starts;
        auto console = std::make_unique<ChildProcess>(std::vector<std::string>{program}, env(folder),
                                                      t.file("console-" + std::to_string(starts) + ".log"));
        EXPECT_TRUE(console->started());
        EXPECT_TRUE(ChildProcess::WaitUntil([&] { return log().find(until) != std::string::npos; }, 90)) << log();
        return console;
    }
    // A second console on the program folder: its start stands at the box
    // saying the folder is in use.
    std::unique_ptr<ChildProcess> startSecond() { return start("app", "is in use by another console"); }
    // A companion started by hand, as the README shows, for the folder's console.
    std::unique_ptr<ChildProcess> startByHand(const std::string& program)
    {
        const std::string path = std::filesystem::path(STAGORA_PATH).parent_path() / program;
        auto started = std::make_unique<ChildProcess>(std::vector<std::string>{path}, env("app"),
                                                      t.file(program + "-by-hand.log"));
        EXPECT_TRUE(started->started());
        return started;
    }
    // The running processes of a program on a program folder of this stage
    // (a process that has ended shows no environment).
    std::set<pid_t> running(const std::string& program, const std::string& folder = "app") const
    {
        std::set<pid_t> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
            std::string name;
            std::getline(std::ifstream(entry.path() / "comm"), name);
            if (name != program)
                continue;
            const pid_t pid = pid_t(std::stol(entry.path().filename().string()));
            const auto env = process::EnvironmentOf(pid);
            if (env && env->count("STAGORA_HOME") && env->at("STAGORA_HOME") == t.file(folder))
                found.insert(pid);
        }
        return found;
    }
    bool portListens() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    // One server (listening) and one panel run: their ids.
    std::pair<pid_t, pid_t> oneOfEach()
    {
        std::set<pid_t> servers, panels;
        EXPECT_TRUE(ChildProcess::WaitUntil(
            [&] {
                servers = running("OVLClient");
                panels = running("Touch");
                return servers.size() == 1 && panels.size() == 1 && portListens();
            },
            60))
            << servers.size() << " servers, " << panels.size() << " panels, port listens " << portListens() << "\n"
            << log();
        return {servers.empty() ? 0 : *servers.begin(), panels.empty() ? 0 : *panels.begin()};
    }
    // Where the settings file holds the value of "Connect a remote touch
    // screen panel" (server) or "Start the Touch Screen Panel Opening ..."
    // (panel); npos when it does not.
    static std::size_t ValueAt(const std::string& cfg, bool server)
    {
        const std::string label = server ? "\"Connect a remote touch screen panel\"," : "(0=No, 1=Yes)\",";
        const std::size_t from = server ? 0 : cfg.find("\"Start the Touch Screen Panel Opening ");
        const std::size_t at = from == std::string::npos ? from : cfg.find(label, from);
        return at == std::string::npos || at + label.size() >= cfg.size() ? std::string::npos : at + label.size();
    }
    // server, panel: 0 or 1 (-1: as it was).
    void setCompanions(int server, int panel, const std::string& folder = "app")
    {
        std::string cfg = t.read(folder + "/STAGORA.CFG");
        for (const auto& [isServer, on] : {std::pair{true, server}, std::pair{false, panel}}) {
            const std::size_t at = ValueAt(cfg, isServer);
            ASSERT_NE(at, std::string::npos) << cfg;
            if (on >= 0)
                cfg[at] = char('0' + on);
        }
        t.write(folder + "/STAGORA.CFG", cfg);
    }
    void setCompanions(int on) { setCompanions(on, on); }
    // A first run on the folder writes its settings.
    void writeSettings(const std::string& folder)
    {
        auto console = start(folder);
        console->terminate();
        ASSERT_EQ(console->waitExit(60), 0) << log();
    }
    // The two values as the settings file holds them ("10": server only).
    std::string companionsSetting(const std::string& folder = "app") const
    {
        const std::string cfg = t.read(folder + "/STAGORA.CFG");
        std::string values;
        for (const bool server : {true, false})
            if (const std::size_t at = ValueAt(cfg, server); at != std::string::npos)
                values += cfg[at];
        return values;
    }
};

TEST(CompanionPrograms, KilledTwiceTheConsoleTakesOverItsCompanionsAndItsExitEndsThem)
{
    Stage s;
    // A first run writes the settings; the companions are then ticked.
    {
        auto console = s.start();
        console->terminate();
        ASSERT_EQ(console->waitExit(60), 0) << s.log();
    }
    s.setCompanions(1);

    auto console = s.start();
    const auto [server, panel] = s.oneOfEach();
    ASSERT_GT(server, 0);
    ::kill(console->pid(), SIGKILL);
    EXPECT_EQ(console->waitExit(30), 128 + SIGKILL);

    // The settings were never saved with the companions ticked (a fresh
    // folder): the start finds them running all the same, twice.
    s.setCompanions(0);
    for (int crash = 1; crash <= 2; ++crash) {
        SCOPED_TRACE("restart after crash " + std::to_string(crash));
        console = s.start();
        EXPECT_EQ(s.running("OVLClient"), std::set<pid_t>{server}) << "a second server was started";
        EXPECT_EQ(s.running("Touch"), std::set<pid_t>{panel}) << "a second panel was started";
        EXPECT_TRUE(s.portListens());
        if (crash == 1) {
            ::kill(console->pid(), SIGKILL);
            EXPECT_EQ(console->waitExit(30), 128 + SIGKILL);
        }
    }
    // The exit road ends what it took over, frees the port, and keeps the
    // companions ticked, as the menu showed them.
    console->terminate();
    EXPECT_EQ(console->waitExit(60), 0) << s.log();
    EXPECT_TRUE(ChildProcess::WaitUntil(
        [&] { return s.running("OVLClient").empty() && s.running("Touch").empty() && !s.portListens(); }, 30))
        << s.running("OVLClient").size() << " servers, " << s.running("Touch").size() << " panels left";
    EXPECT_EQ(s.companionsSetting(), "11");

    // Ended twice in a row by its exit road, each start has its own pair and
    // each exit ends it.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("exit road " + std::to_string(run));
        console = s.start();
        const auto [again, againPanel] = s.oneOfEach();
        EXPECT_NE(again, server);
        EXPECT_NE(againPanel, panel);
        console->terminate();
        EXPECT_EQ(console->waitExit(60), 0) << s.log();
        EXPECT_TRUE(ChildProcess::WaitUntil(
            [&] { return s.running("OVLClient").empty() && s.running("Touch").empty() && !s.portListens(); }, 30))
            << s.running("OVLClient").size() << " servers, " << s.running("Touch").size() << " panels left, port "
            << s.portListens() << "\n"
            << s.log();
    }
}


// The panels whose windows the session's message layer shows, on a program
// folder of the stage.
std::set<pid_t> PanelsShown(const Stage& s, const std::string& folder)
{
    winmsg::HubOptions options;
    options.dir = s.t.file("run") + "/stagora.companions-" + std::to_string(::getpid());
    winmsg::Hub hub(options);
    std::set<pid_t> shown;
    const std::set<pid_t> panels = s.running("Touch", folder);
    for (const winmsg::WindowInfo& w : hub.enumerateWindows())
        if (w.className == "Touch" && panels.count(w.pid))
            shown.insert(w.pid);
    return shown;
}

// A second console on the folder (started by mistake: its start stands at
// the box saying the folder is in use), ended, leaves the server and the
// panel the console on the folder has: those it started (also when the
// second runs a program file put in place since, as an upgrade does), those
// it took over after a kill -9 of the console before it, and those started
// by hand for it, which the second console neither takes nor ticks. The
// first console's exit then closes those it started or took over.
TEST(CompanionPrograms, ASecondConsolesExitLeavesTheFirstOnesCompanions)
{
    enum class Road { StartedByIt, Upgraded, TakenOver, ByHand };
    for (const Road road : {Road::StartedByIt, Road::Upgraded, Road::TakenOver, Road::ByHand}) {
        SCOPED_TRACE(road == Road::StartedByIt ? "started by the first console"
                     : road == Road::Upgraded  ? "started by the first console, the program file replaced since"
                     : road == Road::TakenOver ? "taken over after a kill -9"
                                               : "started by hand");
        Stage s;
        s.writeSettings("app");
        s.setCompanions(road == Road::ByHand ? 0 : 1);
        auto console = s.start();
        std::vector<std::unique_ptr<ChildProcess>> byHand;
        if (road == Road::ByHand)
            for (const char* program : {"OVLClient", "Touch"})
                byHand.push_back(s.startByHand(program));
        const auto [server, panel] = s.oneOfEach();
        ASSERT_GT(panel, 0);
        if (road == Road::TakenOver) {
            ::kill(console->pid(), SIGKILL);
            EXPECT_EQ(console->waitExit(30), 128 + SIGKILL);
            console = s.start();
            EXPECT_EQ(s.running("OVLClient"), std::set<pid_t>{server});
        }
        ASSERT_TRUE(ChildProcess::WaitUntil([&] { return PanelsShown(s, "app") == std::set<pid_t>{panel}; }, 60));

        if (road == Road::Upgraded) {
            std::filesystem::create_directories(s.t.file("bin"));
            s.program = s.t.file("bin/stagora");
            ASSERT_TRUE(std::filesystem::copy_file(STAGORA_PATH, s.program));
        }
        auto second = s.startSecond();
        second->terminate();
        EXPECT_EQ(second->waitExit(60), 0) << s.log();
        const auto same = [&] {
            return s.running("OVLClient") == std::set<pid_t>{server} && s.running("Touch") == std::set<pid_t>{panel} &&
                   s.portListens();
        };
        EXPECT_FALSE(ChildProcess::WaitUntil([&] { return !same(); }, 5))
            << s.running("OVLClient").size() << " servers, " << s.running("Touch").size() << " panels, port "
            << s.portListens();
        EXPECT_EQ(s.companionsSetting("app/console-2"), road == Road::ByHand ? "00" : "11");
        s.program = STAGORA_PATH;

        console->terminate();
        EXPECT_EQ(console->waitExit(60), 0) << s.log();
        if (road != Road::ByHand) {
            EXPECT_TRUE(ChildProcess::WaitUntil(
                [&] { return s.running("OVLClient").empty() && s.running("Touch").empty() && !s.portListens(); }, 30))
                << s.running("OVLClient").size() << " servers, " << s.running("Touch").size() << " panels left";
        }
    }
}

// A console on another program folder of the session, ended, closes its own
// panel and no other: not the panel of a console started after it.
TEST(CompanionPrograms, AConsoleOnAnotherFolderClosesOnlyItsOwnPanel)
{
    Stage s;
    for (const char* folder : {"app2", "app"}) {
        s.writeSettings(folder);
        s.setCompanions(0, 1, folder);
    }
    auto other = s.start("app2");
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return PanelsShown(s, "app2").size() == 1; }, 60));
    auto console = s.start("app");
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return PanelsShown(s, "app").size() == 1; }, 60));
    const std::set<pid_t> mine = s.running("Touch", "app");

    other->terminate();
    EXPECT_EQ(other->waitExit(60), 0);
    EXPECT_TRUE(ChildProcess::WaitUntil([&] { return s.running("Touch", "app2").empty(); }, 30)) << "its own goes";
    EXPECT_FALSE(ChildProcess::WaitUntil([&] { return s.running("Touch", "app") != mine; }, 5));

    console->terminate();
    EXPECT_EQ(console->waitExit(60), 0);
    EXPECT_TRUE(ChildProcess::WaitUntil([&] { return s.running("Touch", "app").empty(); }, 30));
}

// The inbox the hand-off file names (value 5), and the first instance's (value 6).
std::pair<long, long> Named(const Stage& s)
{
    std::vector<std::string> lines;
    std::istringstream in(s.t.read("win/stagora.ini"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const auto value = [&](std::size_t at) { return at < lines.size() ? std::atol(lines[at].c_str()) : -1L; };
    return {value(9), value(11)};
}

// With several consoles running (on two program folders, one hand-off
// file), the file names one that runs: killed with -9, the console it
// names leaves it naming a dead inbox only until one that runs names
// itself again; a kill of one it does not name changes nothing. A console
// of the other folder is no first instance: none is named.
TEST(HandOffFile, NamesAConsoleThatRunsAfterAKillOfEachInTurn)
{
    Stage s;
    auto a = s.start("app");
    const long inboxA = Named(s).first;
    ASSERT_GT(inboxA, 0);
    auto b = s.start("app2");
    EXPECT_EQ(Named(s), (std::pair{Named(s).first, 0L})) << "another folder's console is no first instance";
    const long inboxB = Named(s).first;
    ASSERT_NE(inboxB, inboxA);

    ::kill(b->pid(), SIGKILL);
    EXPECT_EQ(b->waitExit(30), 128 + SIGKILL);
    EXPECT_TRUE(ChildProcess::WaitUntil([&] { return Named(s) == std::pair{inboxA, 0L}; }, 30))
        << Named(s).first << " " << Named(s).second;

    auto c = s.start("app2");
    const long inboxC = Named(s).first;
    ASSERT_NE(inboxC, inboxA);
    ::kill(a->pid(), SIGKILL);
    EXPECT_EQ(a->waitExit(30), 128 + SIGKILL);
    EXPECT_FALSE(ChildProcess::WaitUntil([&] { return Named(s).first != inboxC; }, 3));

    // Killed with -9 in turn, the newest leaves the file naming the one that
    // runs on, and no first instance.
    auto d = s.start("app");
    ASSERT_EQ(Named(s).second, 0L);
    const long inboxD = Named(s).first;
    ::kill(d->pid(), SIGKILL);
    EXPECT_EQ(d->waitExit(30), 128 + SIGKILL);
    EXPECT_TRUE(ChildProcess::WaitUntil([&] { return Named(s) == std::pair{inboxC, 0L}; }, 30))
        << Named(s).first << " " << Named(s).second << " (" << inboxD << " killed)";
}

} // namespace
} // namespace stagora
