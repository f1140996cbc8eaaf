// MIDI Out device numbers in the running console over a private JACK
// server: a number keeps the device it named first, says so when that
// device is gone, and finds it again under its name.

#include "dmx/engine/StatusPanels.h"
#include "platform/midi/MidiOut.h"
#include "shell/console/StartedConsole.h"
#include "support/JackOverruns.h"
#include "support/JackServer.h"
#include "support/MidiSink.h"

#include <gtest/gtest.h>

using namespace stagora;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs `line` until `sink` holds `count` messages: a message missing after an
// overrun is sent again; one missing while the server kept time is a fault.
void RunUntilReceived(test::StartedConsole& c, const std::string& line, test::Synth& sink, std::size_t count,
                      const test::JackOverruns& overruns)
{
    for (int attempt = 0;; ++attempt) {
        const int before = overruns.count;
        c.run(line);
        const std::size_t got = sink.receive(count).size();
        if (got >= count)
            return;
        ASSERT_TRUE(overruns.count != before && attempt < 3)
            << line << ": " << got << " of " << count << " messages arrived, with " << overruns.count - before
            << " overruns";
    }
}

TEST(MidiOutDevices, ANumberKeepsItsDeviceWhileOthersComeAndGo)
{
    if (!test::SharedJackServer().ok())
        GTEST_SKIP() << "no JACK server could be started";
    auto outputs = midi::SystemOutputs();
    auto bsink = std::make_unique<test::Synth>("bsink");
    test::Synth zsink("zsink");
    ASSERT_TRUE(bsink->in && zsink.in);
    const int b = test::PortNumber(*outputs, "bsink:in"), z = test::PortNumber(*outputs, "zsink:in");
    ASSERT_GE(b, 0);
    ASSERT_EQ(z, b + 1) << "nothing between the two sinks";
    const test::JackOverruns overruns;
    ASSERT_NE(overruns.client, nullptr);
    test::StartedConsole c;
    c.console().setMidiOutputs(*outputs);
    const std::string mouB = "MOUT" + std::to_string(b) + " ", mouZ = "MOUT" + std::to_string(z) + " ";

    RunUntilReceived(c, mouB + "903C40", *bsink, 1, overruns);
    RunUntilReceived(c, mouZ + "903D41", zsink, 1, overruns);
    ASSERT_EQ(bsink->receive(1), std::vector<Bytes>{Bytes({0x90, 0x3C, 0x40})});
    ASSERT_EQ(zsink.receive(1), std::vector<Bytes>{Bytes({0x90, 0x3D, 0x41})});

    // bsink ends: its number now belongs to zsink in the list, but the
    // line for bsink goes nowhere and says so; zsink's number still reaches it.
    bsink.reset();
    ASSERT_EQ(test::PortNumber(*outputs, "zsink:in"), b);
    c.run(mouB + "904050");
    EXPECT_EQ(c.console().status().text(1), "MIDI Out device " + std::to_string(b) + " cannot be reached");
    RunUntilReceived(c, mouZ + "904151", zsink, 2, overruns);
    const auto got = zsink.receive(3);
    EXPECT_EQ(got, (std::vector<Bytes>{{0x90, 0x3D, 0x41}, {0x90, 0x41, 0x51}})) << "nothing of bsink's reached zsink";

    // bsink back under its name: its number reaches it again.
    bsink = std::make_unique<test::Synth>("bsink");
    ASSERT_TRUE(bsink->in);
    RunUntilReceived(c, mouB + "904252", *bsink, 1, overruns);
    EXPECT_EQ(bsink->receive(1), std::vector<Bytes>{Bytes({0x90, 0x42, 0x52})});
    EXPECT_EQ(c.console().status().text(1).find("cannot be reached"), std::string::npos) << c.console().status().text(1);
    EXPECT_EQ(zsink.receive(3).size(), 2u);
}

} // namespace
