// The outside programs beside the console ended from outside (logout, kill,
// Ctrl+C): each closes as on the console's close message, its window taken
// away, and ends with status 0.

#include "Durareza/ChildProcess.h"

#include "platform/winmsg/Hub.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace stagora {
namespace {

using test::ChildProcess;

TEST(CompanionPrograms, EndOnTermIntAndHupAsTheirCloseDoes)
{
    const struct {
        const char* program;
        std::optional<std::string> className, title; // how its window is found
    } programs[] = {
        {AUDIOPLAYER_PATH, std::string("Winamp v1.x"), std::nullopt},
        {OVLMTC_PATH, std::nullopt, std::string("MTC Monitor")},
    };
    test::TempFolder t;
    winmsg::Hub hub;
    for (const auto& p : programs) {
        for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
            ChildProcess program({p.program}, {"QT_QPA_PLATFORM=offscreen"}, t.file("out.log"));
            ASSERT_TRUE(ChildProcess::WaitUntil([&] { return hub.findWindow(p.className, p.title) != 0; }, 60))
                << p.program << ": " << t.read("out.log");
            ::kill(program.pid(), sig);
            EXPECT_EQ(program.waitExit(60), 0) << p.program << " signal " << sig << ": " << t.read("out.log");
            EXPECT_EQ(hub.findWindow(p.className, p.title), 0u) << p.program << " signal " << sig;
        }
    }
}

// Started with SIGHUP and SIGINT ignored (nohup, a script's background
// job), the helper stays: the signals change nothing; SIGTERM still ends it.
TEST(CompanionPrograms, ASignalIgnoredAtTheStartStaysIgnored)
{
    test::TempFolder t;
    winmsg::Hub hub;
    std::unique_ptr<ChildProcess> program;
    {
        const ChildProcess::Ignoring ignoring({SIGHUP, SIGINT});
        program = std::make_unique<ChildProcess>(std::vector<std::string>{OVLMTC_PATH},
                                                 std::vector<std::string>{"QT_QPA_PLATFORM=offscreen"}, t.file("out.log"));
    }
    winmsg::Handle window = 0;
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return (window = hub.findWindow(std::nullopt, "MTC Monitor")) != 0; }, 60))
        << t.read("out.log");
    for (const int sig : {SIGHUP, SIGINT}) {
        ::kill(program->pid(), sig);
        ASSERT_TRUE(ChildProcess::WaitUntil([&] { return !ChildProcess::SignalPending(program->pid(), sig); }, 60));
        // Two answers from its window thread: a signal it had heard would
        // have closed its window by the second.
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(hub.setText(window, "").ok()) << "signal " << sig << ": " << t.read("out.log");
        EXPECT_TRUE(program->running()) << "signal " << sig;
    }
    program->terminate();
    EXPECT_EQ(program->waitExit(60), 0) << t.read("out.log");
}

} // namespace
} // namespace stagora
