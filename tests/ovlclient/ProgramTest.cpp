// The server as its own program: ended from outside (logout, kill), it
// leaves as its Exit item does and saves its settings.

#include "Durareza/ChildProcess.h"
#include "net/FreePort.h"
#include "platform/winmsg/Hub.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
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

// The console's exit asks the server to close by its window. A port box the
// server shows (its saved port is held by another program) must not keep it
// running, and holding the port, after its console has gone.
TEST(OVLClientProgram, AClosePostedToItsWindowEndsItWhileItsPortBoxStands)
{
    test::TempFolder t;
    for (const char* folder : {"app", "win"}) {
        std::filesystem::create_directories(t.file(folder));
        std::filesystem::permissions(t.file(folder), std::filesystem::perms::owner_all);
    }
    // Another program holds the server's port.
    const int port = test::FreePort();
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    t.write("app/OVLTCP.ini", "\"Mode\",2\r\n");
    // The server shares this test's message layer, so the test finds its window.
    ChildProcess server({OVLCLIENT_PATH},
                        {"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file("app"), "STAGORA_WINDIR=" + t.file("win"),
                         "STAGORA_DIRECT_ACCESS_PORT=" + std::to_string(port)},
                        t.file("server.log"));
    ASSERT_TRUE(server.started());
    winmsg::Hub hub;
    ASSERT_TRUE(hub.ready()) << hub.error();
    winmsg::Handle window = 0;
    ASSERT_TRUE(ChildProcess::WaitUntil(
        [&] {
            window = hub.findWindow(std::nullopt, "OVLClient");
            return window != 0 && t.read("server.log").find("propagateSizeHints") != std::string::npos;
        },
        60))
        << t.read("server.log");
    ASSERT_TRUE(server.running()) << "no box held the server: nothing tested";
    ASSERT_TRUE(hub.postMessage(window, winmsg::WM_CLOSE));
    EXPECT_EQ(server.waitExit(20), 0) << t.read("server.log");
    ::close(holder);
}

} // namespace
} // namespace stagora
