// The console as its own program, ended by SIGTERM where a box stands in the
// way: while its start shows a box (a show of more cues than the store
// holds), and while its exit macro shows one. Either way it leaves by its
// exit road: the shared map is removed, the hand-off file names no inbox,
// the settings and the level backup are written.

#include "Durareza/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

namespace stagora {
namespace {

using test::ChildProcess;

struct ConsoleProgram {
    test::TempFolder t;
    std::string space;
    std::string log() const { return t.read("console.log"); }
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
    std::unique_ptr<ChildProcess> start(const std::string& show)
    {
        std::vector<std::string> argv{STAGORA_PATH};
        if (!show.empty())
            argv.push_back(show);
        return std::make_unique<ChildProcess>(
            argv,
            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file("app"),
                                     "STAGORA_WINDIR=" + t.file("win"), "XDG_RUNTIME_DIR=" + t.file("run"),
                                     "STAGORA_SHM_NAMESPACE=" + space},
            t.file("console.log"));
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
        ASSERT_TRUE(ChildProcess::WaitUntil([&] { return p.mapExists() && !p.handOffLine(10).empty() && p.handOffLine(10) != " 0 "; }, 30))
            << p.log();
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        console->terminate();
        p.expectLeftByTheExitRoad(*console, 30);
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
        [&] { return p.log().find("running on the offscreen platform") != std::string::npos; }, 30))
        << p.log();
    console->terminate();
    // Well within the exit macro's bound of 10 s.
    p.expectLeftByTheExitRoad(*console, 8);
}

} // namespace
} // namespace stagora
