// The visualiser as its own program, ended from outside (logout, kill,
// Ctrl+C): it closes as its frame does, storing the window placement, and
// lets the shared map go.

#include "Durareza/ChildProcess.h"

#include "platform/sharedmem/SharedMemory.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace stagora {
namespace {

using test::ChildProcess;

// Each signal gets a fresh process and fresh folders, so a placement stored in one round cannot
// pass for that of the next.
TEST(RurAruvProgram, EndsOnTermIntAndHupAsItsCloseDoes)
{
    // On Linux a POSIX shared memory object shows up as a file under /dev/shm, so a plain access()
    // tells whether it exists.
    const std::string map = "/dev/shm" + SharedMemory::systemName("DISCOLUX_EXTERNALMAP");
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        test::TempFolder t;
        for (const char* folder : {"app", "win", "run"}) {
            std::filesystem::create_directories(t.file(folder));
            // XDG_RUNTIME_DIR has to be open to its owner alone, which is mode 0700.
            std::filesystem::permissions(t.file(folder), std::filesystem::perms::owner_all);
        }
        ChildProcess visualiser({RURARUV_PATH},
                                {"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file("app"),
                                 "STAGORA_WINDIR=" + t.file("win"), "XDG_RUNTIME_DIR=" + t.file("run"),
                                 "HOME=" + t.file("app")},
                                t.file("out.log"));
        // The signal has to wait for this log line, or it would meet a process that is still
        // starting.
        ASSERT_TRUE(ChildProcess::WaitUntil(
            [&] { return t.read("out.log").find("running on the offscreen platform") != std::string::npos; }, 60))
            << t.read("out.log");
        // The map must exist now; otherwise its absence at the end would prove nothing.
        ASSERT_EQ(::access(map.c_str(), F_OK), 0) << map;
        ::kill(visualiser.pid(), sig);
        EXPECT_EQ(visualiser.waitExit(20), 0) << "signal " << sig << ": " << t.read("out.log");
        EXPECT_NE(t.read("win/registry.reg").find("\"Position\""), std::string::npos)
            << "signal " << sig << ": " << t.read("win/registry.reg");
        EXPECT_NE(::access(map.c_str(), F_OK), 0) << map << " left by signal " << sig;
    }
}

} // namespace
} // namespace stagora
