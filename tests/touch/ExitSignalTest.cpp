// The Touch program ended from outside (logout, kill, Ctrl+C): it closes as
// its window does and keeps its panel in Touch.ini.

#include "Durareza/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <unistd.h>

namespace stagora {
namespace {

using test::ChildProcess;

// Runs Touch until its window shows (or, when a box holds its start-up, a
// moment), sends `sig` and gives back Touch.ini as the exit left it.
std::string PanelAfterSignal(const test::TempFolder& t, int sig, const std::vector<std::string>& args, bool boxAtStart)
{
    for (const char* folder : {"app", "win", "run"}) {
        std::filesystem::create_directories(t.file(folder));
        std::filesystem::permissions(t.file(folder), std::filesystem::perms::owner_all);
    }
    std::vector<std::string> argv{TOUCH_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess touch(argv,
                       {"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file("app"), "STAGORA_WINDIR=" + t.file("win"),
                        "XDG_RUNTIME_DIR=" + t.file("run"), "HOME=" + t.file("app"),
                        "STAGORA_SHM_NAMESPACE=touch-exit-signal-test-" + std::to_string(::getpid())},
                       t.file("touch.log"));
    EXPECT_TRUE(touch.started());
    if (boxAtStart)
        // The offscreen platform says a word as the box shows; without it the
        // signal still comes while start-up runs, which ends the same way.
        ChildProcess::WaitUntil(
            [&] { return t.read("touch.log").find("propagateSizeHints") != std::string::npos; }, 10);
    else
        EXPECT_TRUE(ChildProcess::WaitUntil(
            [&] { return t.read("touch.log").find("running on the offscreen platform") != std::string::npos; }, 60))
            << t.read("touch.log");
    EXPECT_TRUE(touch.running()) << t.read("touch.log");
    ::kill(touch.pid(), sig);
    EXPECT_EQ(touch.waitExit(20), 0) << "signal " << sig << ": " << t.read("touch.log");
    return t.read("app/Touch.ini");
}

// Replaces the value of the line whose label starts the line.
std::string WithValue(std::string panel, const std::string& label, const std::string& value)
{
    const std::size_t at = panel.find("\r\n" + label + ",");
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + 2 + label.size() + 1;
    return panel.replace(from, panel.find("\r\n", from) - from, value);
}

TEST(TouchProgram, EndedBySigtermOrSigintItSavesThePanelAsItsCloseDoes)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        // No Touch.ini yet: the default panel is what the exit stores.
        test::TempFolder first;
        const std::string defaults = PanelAfterSignal(first, sig, {}, false);
        ASSERT_EQ(defaults.rfind("\"Number of Rows \",", 0), 0u) << defaults;
        // A panel named on the command line is the one in memory, so it is
        // the one kept, whatever Touch.ini held before.
        test::TempFolder second;
        const std::string named = WithValue(defaults, "\"Text  1\"", "\"ENDED\"");
        ASSERT_NE(named, "");
        ASSERT_NE(named, defaults);
        std::filesystem::create_directories(second.file("app"));
        second.write("app/Touch.ini", defaults);
        second.write("named.tsf", named);
        EXPECT_EQ(PanelAfterSignal(second, sig, {second.file("named.tsf")}, false), named);
    }
}

// A serial port that cannot open shows a box at start-up; the signal closes
// the box with the panel, and the panel is kept.
TEST(TouchProgram, EndedWhileTheStartUpBoxIsOpenItStillSavesThePanel)
{
    test::TempFolder first;
    const std::string defaults = PanelAfterSignal(first, SIGTERM, {}, false);
    std::string serial = WithValue(defaults, "\"Mode 101\"", "1");
    serial = WithValue(serial, "\"SERIAL Port 101\"", "\"250\"");
    ASSERT_NE(serial, "");
    test::TempFolder t;
    std::filesystem::create_directories(t.file("app"));
    t.write("app/Touch.ini", serial);
    EXPECT_EQ(PanelAfterSignal(t, SIGTERM, {}, true), serial);
    EXPECT_EQ(t.read("touch.log").find("running on the offscreen platform"), std::string::npos)
        << "the window showed after the signal: " << t.read("touch.log");
}

} // namespace
} // namespace stagora
