// A MIDI helper whose JACK server goes away (stopped or restarted) ends, so
// that the console's next apply of the type starts one that reaches the
// server again.

#include "HelperRun.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/shell/MainMenus.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        run.pid = test::SpawnProgram(OVLMIDI_PATH, {});
        ASSERT_GT(run.pid, 0);
        test::PumpUntil(c, onJack);
    }
    ASSERT_TRUE(onJack());
    ASSERT_TRUE(test::PumpUntil(c, [&] { return c.rig->hub.findWindow(std::nullopt, kMidiMonitorTitle) != 0; }));
    c.run("SYNC 4");
    EXPECT_TRUE(c.rig->launcher.started.empty()) << "one helper of a kind runs already";

    server.reset();
    ASSERT_TRUE(test::PumpUntil(c, [&] { return test::ProgramEnded(run.pid); })) << "the helper stayed up without its server";
    ASSERT_TRUE(test::PumpUntil(c, [&] { return c.rig->hub.findWindow(std::nullopt, kMidiMonitorTitle) == 0; }));
    c.run("SYNC 4");
    ASSERT_EQ(c.rig->launcher.started.size(), 1u);
    EXPECT_EQ(c.rig->launcher.started[0].program, c.dir.file("OVLMidi"));
}

} // namespace
