// Running programs taken in charge by claimants in several processes: one
// claimant at a time has a process, a claimant's end (kill -9 included)
// frees it for another, and an ended process is nobody's.

#include "platform/process/ProcessClaims.h"
#include "platform/process/ProcessEnvironment.h"
#include "platform/process/ProgramStart.h"
#include "Durareza/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace stagora;
using process::ProcessClaims;

namespace {

bool WaitUntil(const std::function<bool()>& done) { return test::ChildProcess::WaitUntil(done, 60); }

// Another claimant, in a process of its own that lives until killed: its
// word on claiming pid.
struct OtherClaimant {
    pid_t id = -1;
    bool claimed = false;
    OtherClaimant(const std::string& folder, pid_t pid)
    {
        int answer[2];
        if (::pipe(answer) != 0)
            return;
        id = ::fork();
        if (id == 0) {
            ProcessClaims theirs(folder);
            const char c = theirs.Claim(pid) ? 'y' : 'n';
            (void)!::write(answer[1], &c, 1);
            for (;;)
                ::pause();
        }
        ::close(answer[1]);
        char c = 0;
        claimed = id > 0 && ::read(answer[0], &c, 1) == 1 && c == 'y';
        ::close(answer[0]);
    }
    ~OtherClaimant() { kill(); }
    void kill()
    {
        if (id > 0) {
            ::kill(id, SIGKILL);
            ::waitpid(id, nullptr, 0);
        }
        id = -1;
    }
};

std::string CommandOf(pid_t pid)
{
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    return name;
}

} // namespace

TEST(ProcessClaims, OneClaimantAtATimeAndItsEndFreesTheProcess)
{
    test::TempFolder t;
    const std::string folder = t.file("claims");
    // A program started on its own, as a console starts its companions: the
    // id given is the program's own.
    const pid_t program = process::StartDetachedWithId({"sleep", {"120"}, {}});
    ASSERT_GT(program, 0);
    EXPECT_EQ(CommandOf(program), "sleep");
    ASSERT_TRUE(process::StartTimeOf(program));

    ProcessClaims mine(folder);
    {
        OtherClaimant first(folder, program);
        ASSERT_TRUE(first.claimed);
        EXPECT_FALSE(mine.Claim(program)) << "held by a claimant that runs";
        EXPECT_FALSE(mine.HoldsRunning(program));
        first.kill(); // as kill -9 ends a console
        EXPECT_TRUE(mine.Claim(program)) << "its end frees it";
        EXPECT_TRUE(mine.Claim(program)) << "claimed again by its claimant";
        EXPECT_TRUE(mine.HoldsRunning(program));
    }
    {
        OtherClaimant second(folder, program);
        EXPECT_FALSE(second.claimed);
    }
    mine.Release(program);
    EXPECT_FALSE(mine.HoldsRunning(program));
    {
        OtherClaimant third(folder, program);
        EXPECT_TRUE(third.claimed) << "let go, it is free";
    }

    ::kill(program, SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return !process::StartTimeOf(program); })) << "an ended process has no start";
    EXPECT_FALSE(mine.Claim(program));
}
