// The server as its own program: ended from outside (logout, kill), it
// leaves as its Exit item does and saves its settings.

#include "Durareza/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace stagora {
namespace {

using test::ChildProcess;

// Runs the server on a settings file until it listens for the signal, ends
// it with SIGTERM and gives back its settings file as written at the exit.
std::string SettingsAfterSigterm(const std::string& settings, std::string& log)
{
    test::TempFolder t;
    for (const char* folder : {"app", "win", "run"}) {
        std::filesystem::create_directories(t.file(folder));
        std::filesystem::permissions(t.file(folder), std::filesystem::perms::owner_all);
    }
    t.write("app/OVLTCP.ini", settings);
    ChildProcess server({OVLCLIENT_PATH},
                        {"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file("app"), "STAGORA_WINDIR=" + t.file("win"),
                         "XDG_RUNTIME_DIR=" + t.file("run"), "STAGORA_SHM_NAMESPACE=ovlclient-program-test-" + std::to_string(::getpid())},
                        t.file("server.log"));
    EXPECT_TRUE(server.started());
    // The line comes once the server listens for the signal.
    EXPECT_TRUE(ChildProcess::WaitUntil(
        [&] { return t.read("server.log").find("running on the offscreen platform") != std::string::npos; }, 60));
    server.terminate();
    EXPECT_EQ(server.waitExit(20), 0);
    log = t.read("server.log");
    EXPECT_TRUE(std::filesystem::exists(t.file("app/OVLAccess.ini"))) << log;
    return t.read("app/OVLTCP.ini");
}

TEST(OVLClientProgram, SigtermSavesTheSettingsAsTheExitItemDoes)
{
    // Mode 0 opens nothing; mode 9 on a port beyond the ports shows its box
    // at start, which the signal closes with the server.
    for (const std::string mode : {"0", "9"}) {
        std::string settings = "\"Mode\"," + mode + "\n\"TCP-IP Address\",\"70000\"\n\"Serial Port\",\"3\"\n"
                               "\"7368 Serial Port address\",\"2\"\n\"Reserved\",\"\"\n\"Hardware Address\",7\n";
        std::string log;
        // Read with LF line ends, written back with CR LF: the exit wrote it.
        const std::string saved = SettingsAfterSigterm(settings, log);
        for (std::size_t at = 0; (at = settings.find('\n', at)) != std::string::npos; at += 2)
            settings.insert(at, "\r");
        EXPECT_EQ(saved, settings) << "mode " << mode << ": " << log;
    }
}

} // namespace
} // namespace stagora
