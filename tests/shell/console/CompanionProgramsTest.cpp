// The console as its own program with the server and the panel it starts:
// killed, they run on and the next start takes them over (never a second
// server that cannot open its port, never one panel more); ended by its
// exit road, it ends them and frees the port. The menu shows what runs:
// a start that finds them running ticks them, whatever the settings said.

#include "Durareza/ChildProcess.h"
#include "net/FreePort.h"
#include "platform/process/ProcessEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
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

    Stage()
    {
        for (const char* folder : {"app", "win", "run"}) {
            std::filesystem::create_directories(t.file(folder));
            std::filesystem::permissions(t.file(folder), std::filesystem::perms::owner_all);
        }
        // The server listens for remote panels on the test's port.
        t.write("app/OVLTCP.ini", "\"Mode\",2\r\n");
    }
    // What a failed case leaves running on the stage's folder goes with it.
    ~Stage()
    {
        for (const char* program : {"OVLClient", "Touch"})
            for (const pid_t pid : running(program))
                ::kill(pid, SIGKILL);
    }
    std::string log() const { return t.read("console-" + std::to_string(starts) + ".log"); }
    // A console started, once its start has run to its end (companions started).
    std::unique_ptr<ChildProcess> start()
    {
        ++starts;
        auto console = std::make_unique<ChildProcess>(
            std::vector<std::string>{STAGORA_PATH},
            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file("app"),
                                     "STAGORA_WINDIR=" + t.file("win"), "XDG_RUNTIME_DIR=" + t.file("run"),
                                     "STAGORA_SHM_NAMESPACE=companions-" + std::to_string(::getpid()),
                                     "STAGORA_DIRECT_ACCESS_PORT=" + std::to_string(port)},
            t.file("console-" + std::to_string(starts) + ".log"));
        EXPECT_TRUE(console->started());
        EXPECT_TRUE(ChildProcess::WaitUntil(
            [&] { return log().find("running on the offscreen platform") != std::string::npos; }, 90))
            << log();
        return console;
    }
    // The running processes of a program on this stage's program folder (a
    // process that has ended shows no environment).
    std::set<pid_t> running(const std::string& program) const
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
            if (env && env->count("STAGORA_HOME") && env->at("STAGORA_HOME") == t.file("app"))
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
    void setCompanions(int on)
    {
        std::string cfg = t.read("app/STAGORA.CFG");
        for (const bool server : {true, false}) {
            const std::size_t at = ValueAt(cfg, server);
            ASSERT_NE(at, std::string::npos) << cfg;
            cfg[at] = char('0' + on);
        }
        t.write("app/STAGORA.CFG", cfg);
    }
    // The two values as the settings file holds them ("10": server only).
    std::string companionsSetting() const
    {
        const std::string cfg = t.read("app/STAGORA.CFG");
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

} // namespace
} // namespace stagora
