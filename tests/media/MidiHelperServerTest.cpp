// A MIDI helper whose JACK server goes away (stopped or restarted), or whose
// input cannot open under JACK, says so and ends with a failure, so that the
// console's next apply of the type starts one that reaches the server again.

#include "Durareza/ChildProcess.h"
#include "HelperRun.h"
#include "support/TempFolder.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/shell/MainMenus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>

using namespace stagora;

namespace {

TEST(MidiHelperServer, AHelperEndsWithItsServerAndTheNextApplyStartsAnother)
{
    auto server = std::make_unique<test::JackServer>();
    if (!server->ok())
        GTEST_SKIP() << "no JACK server could be started";
    test::StartedConsole c;
    test::HelperRun run(c);
    c.dir.write("OVLMidi", "");
    c.console().menus().ProgramsFolder = c.dir.folder();
    // A helper that found no JACK server at its start (a busy machine) took
    // the ALSA sequencer instead: it is started again until it is on JACK.
    const auto jack = midi::SystemOutputs();
    auto onJack = [&jack] {
        const auto names = jack->names();
        return std::find(names.begin(), names.end(), "OVLMidi:in") != names.end();
    };
    for (int attempt = 0; attempt < 3 && !onJack(); ++attempt) {
        test::EndProgram(run.pid);
        run.pid = test::SpawnProgram(OVLMIDI_PATH, {}, false, c.dir.file("helper.log"));
        ASSERT_GT(run.pid, 0);
        // Bounded: a helper on ALSA never comes onto JACK, the next try may.
        test::PumpUntil(c, onJack, {}, 30);
    }
    ASSERT_TRUE(onJack());
    ASSERT_TRUE(test::PumpUntil(c, [&] { return c.rig->hub.findWindow(std::nullopt, kMidiMonitorTitle) != 0; }));
    c.run("SYNC 4");
    EXPECT_TRUE(c.rig->launcher.started.empty()) << "one helper of a kind runs already";

    server.reset();
    // It ends by itself, as its window's close ends it, soon after the
    // server (it looks every half second), saying why.
    int status = 0;
    const auto ended = [&] { return ::waitpid(run.pid, &status, WNOHANG) == run.pid; };
    ASSERT_TRUE(test::PumpUntil(c, ended)) << "the helper stayed up without its server";
    run.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0)
        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit " + std::to_string(WEXITSTATUS(status)));
    EXPECT_NE(c.dir.read("helper.log").find("OVLMidi: the JACK server went away"), std::string::npos)
        << c.dir.read("helper.log");
    ASSERT_TRUE(test::PumpUntil(c, [&] { return c.rig->hub.findWindow(std::nullopt, kMidiMonitorTitle) == 0; }));
    c.run("SYNC 4");
    ASSERT_EQ(c.rig->launcher.started.size(), 1u);
    EXPECT_EQ(c.rig->launcher.started[0].program, c.dir.file("OVLMidi"));
}

// Under a running server, a helper told to connect a port that is not
// there has no input: it says so on stderr and ends with a failure, rather
// than stand in the way of the next apply's helper.
TEST(MidiHelperServer, AHelperWhoseInputCannotOpenUnderJackEnds)
{
    auto server = std::make_unique<test::JackServer>();
    if (!server->ok())
        GTEST_SKIP() << "no JACK server could be started";
    test::TempFolder t;
    test::ChildProcess helper({OVLMIDI_PATH, "--port", "no such port anywhere"},
                              {"QT_QPA_PLATFORM=offscreen", "STAGORA_WINDIR=" + t.file("win")}, t.file("out.log"));
    ASSERT_TRUE(helper.started());
    const int status = helper.waitExit(30);
    EXPECT_NE(status, -2) << "the helper stayed up without its input";
    EXPECT_NE(status, 0);
    EXPECT_LT(status, 128) << "ended by a signal, not by itself";
    EXPECT_NE(t.read("out.log").find("OVLMidi: no MIDI input"), std::string::npos) << t.read("out.log");
}

} // namespace
