// Programs started as children and ended by their ids: asked to end with
// SIGTERM, killed when they ignore it, reaped without the caller waiting,
// and no other process touched.

#include "platform/process/ChildPrograms.h"
#include "Durareza/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using stagora::process::ChildPrograms;

namespace {

// Polls until done, generously: the machine may be busy.
bool WaitUntil(const std::function<bool()>& done) { return stagora::test::ChildProcess::WaitUntil(done, 60); }

// The process exists, zombie or not.
bool Exists(pid_t pid) { return ::kill(pid, 0) == 0; }

// Its state letter in /proc ('Z' for a zombie), ' ' when gone.
char State(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? ' ' : stat[close + 2];
}

const std::vector<std::string> kIgnoresTerm{"-c", "trap '' TERM; echo ready > \"$0\"; while :; do sleep 0.05; done"};

} // namespace

TEST(ChildPrograms, EndingAsksWithSigtermAndKillsOneThatIgnoresItWithoutWaiting)
{
    ChildPrograms children(0.5);
    const pid_t plain = children.Start("/bin/sleep", {"60"}, {});
    const std::string ready = ::testing::TempDir() + "/child-ready-" + std::to_string(::getpid());
    std::vector<std::string> args = kIgnoresTerm;
    args.push_back(ready);
    const pid_t stubborn = children.Start("/bin/sh", args, {});
    ASSERT_GT(plain, 0);
    ASSERT_GT(stubborn, 0);
    ASSERT_TRUE(WaitUntil([&] { return std::ifstream(ready).good(); }));
    EXPECT_TRUE(children.Runs(plain));

    children.End(plain);
    children.End(stubborn);
    // The call returns while the one that ignores SIGTERM still runs.
    EXPECT_TRUE(children.Runs(stubborn));
    EXPECT_NE(State(stubborn), 'Z');
    // Both go and are reaped: no zombie is left.
    EXPECT_TRUE(WaitUntil([&] { return !children.Runs(plain) && !children.Runs(stubborn); }));
    EXPECT_TRUE(WaitUntil([&] { return !Exists(plain) && !Exists(stubborn); }));
    std::remove(ready.c_str());

    // A child that ends by itself is reaped too, without being asked.
    const pid_t brief = children.Start("/bin/true", {}, {});
    ASSERT_GT(brief, 0);
    EXPECT_TRUE(WaitUntil([&] { return !Exists(brief); }));
    EXPECT_FALSE(children.Runs(brief));
    // A program that cannot start gives no id.
    EXPECT_EQ(children.Start("/nonexistent/program", {}, {}), 0);
}

TEST(ChildPrograms, AGraceLetsTheChildGoByItselfAndOnlyChildrenAreEverSignalled)
{
    ChildPrograms children(0.5);
    // Given a grace longer than the test, the child is not signalled.
    const pid_t patient = children.Start("/bin/sleep", {"60"}, {});
    ASSERT_GT(patient, 0);
    children.End(patient, 3600);
    const pid_t quick = children.Start("/bin/sleep", {"60"}, {});
    children.End(quick, 0.05);
    EXPECT_TRUE(WaitUntil([&] { return !children.Runs(quick); }));
    EXPECT_TRUE(children.Runs(patient));

    // A process this object did not start is never touched.
    pid_t other = 0;
    char sleep[] = "/bin/sleep", sixty[] = "60";
    char* argv[] = {sleep, sixty, nullptr};
    ASSERT_EQ(::posix_spawn(&other, sleep, nullptr, nullptr, argv, environ), 0);
    children.End(other);
    EXPECT_FALSE(children.Runs(other));
    // A signal sent to it waits for it to run, or has ended it.
    for (const int sig : {SIGTERM, SIGKILL})
        EXPECT_FALSE(stagora::test::ChildProcess::SignalPending(other, sig)) << sig;
    int status = 0;
    EXPECT_EQ(::waitpid(other, &status, WNOHANG), 0) << "still running";
    ::kill(other, SIGKILL);
    ::waitpid(other, &status, 0);
    children.End(patient);
}

TEST(ChildPrograms, NoChildOutlivesItsStarter)
{
    pid_t asked = 0, running = 0, stubborn = 0;
    const std::string ready = ::testing::TempDir() + "/child-ready-end-" + std::to_string(::getpid());
    {
        ChildPrograms children(0.5);
        asked = children.Start("/bin/sleep", {"600"}, {});
        children.End(asked, 3600);
        running = children.Start("/bin/sleep", {"60"}, {});
        std::vector<std::string> args = kIgnoresTerm;
        args.push_back(ready);
        stubborn = children.Start("/bin/sh", args, {});
        ASSERT_TRUE(asked > 0 && running > 0 && stubborn > 0);
        ASSERT_TRUE(WaitUntil([&] { return std::ifstream(ready).good(); }));
    }
    // Reaped before the destructor returned.
    EXPECT_FALSE(Exists(running));
    EXPECT_FALSE(Exists(stubborn));
    EXPECT_FALSE(Exists(asked));
    std::remove(ready.c_str());
}
