// The player run as its own program, as a user or a session ends it.

#include "Durareza/ChildProcess.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>

namespace stagora {
namespace {

using test::ChildProcess;

// Ended from outside (logout, kill, Ctrl+C), the player closes as its window
// does: its settings are saved.
TEST(QDR2000Program, EndedBySigtermOrSigintItSavesItsSettingsAsItsCloseDoes)
{
    for (int sig : {SIGTERM, SIGINT}) {
        test::TempFolder home;
        ChildProcess player({QDR2000_PATH},
                            {"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + home.path(), "HOME=" + home.path()},
                            home.file("out.log"));
        ASSERT_TRUE(player.started());
        // Up once it says where it runs, after its window shows.
        ASSERT_TRUE(ChildProcess::WaitUntil(
            [&] { return home.read("out.log").find("running on the offscreen platform") != std::string::npos; }, 60))
            << home.read("out.log");
        EXPECT_EQ(home.read("qdr2000.cfg"), "") << "saved before it was closed";
        ::kill(player.pid(), sig);
        EXPECT_EQ(player.waitExit(10), 0) << sig;
        EXPECT_EQ(home.read("qdr2000.cfg").rfind("\"HW 1 Choice  (0=378, 1=278, 2=3BC , Other Halden Address) \",", 0),
                  0u)
            << sig << ": " << home.read("qdr2000.cfg");
    }
}

} // namespace
} // namespace stagora
