// The system's MIDI ports over a private JACK server with the dummy driver,
// and the answer of the ports when no MIDI system runs at all.

#include "platform/midi/JackClientLock.h"
#include "platform/midi/MidiIn.h"
#include "platform/midi/MidiOut.h"
#include "support/JackMidiClient.h"
#include "support/JackOverruns.h"
#include "support/JackServer.h"
#include "support/MidiSink.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

using namespace stagora;
using test::PortNumber;
using test::Synth;

namespace {

TEST(MidiSystem, OutputsReachAnInputByNumber)
{
    test::JackServer server;
    if (!server.ok())
        GTEST_SKIP() << "no JACK server could be started";
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> received;
    std::string error;
    auto sink = midi::Input::Open(
        "stagora-sink", "", false,
        [&](const std::vector<std::uint8_t>& m) {
            std::lock_guard lock(mutex);
            received.push_back(m);
        },
        error);
    ASSERT_NE(sink, nullptr) << error;

    auto outputs = midi::SystemOutputs();
    const auto names = outputs->names();
    const auto found = std::find(names.begin(), names.end(), "stagora-sink:in");
    ASSERT_NE(found, names.end());
    auto port = outputs->open(int(found - names.begin()));
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->send(0x603C90));
    EXPECT_FALSE(port->send(0x7F05F0)); // system exclusive is no short message
    EXPECT_EQ(outputs->setVolume(int(found - names.begin()), 0xFFFFFFFF), midi::VolumeAnswer::NotSupported);
    port.reset(); // the message still goes out after the port is let go

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard lock(mutex);
            if (!received.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (std::vector<std::uint8_t>{0x90, 0x3C, 0x60}));
}


using Overruns = test::JackOverruns;

TEST(MidiSystem, ASynthesizerRestartedUnderItsNameIsReachedAgain)
{
    test::JackServer server;
    if (!server.ok())
        GTEST_SKIP() << "no JACK server could be started";
    Overruns overruns;
    ASSERT_NE(overruns.client, nullptr);
    auto outputs = midi::SystemOutputs();
    auto synth = std::make_unique<Synth>("stagora-synth");
    ASSERT_NE(synth->in, nullptr);
    auto held = outputs->open(PortNumber(*outputs, "stagora-synth:in")); // held as type 10 holds its device
    ASSERT_NE(held, nullptr);
    // A message missing after an overrun is sent again; one missing while the
    // server kept time is a fault.
    for (int attempt = 0;; ++attempt) {
        const int before = overruns.count;
        EXPECT_TRUE(held->send(0x012CB0));
        if (synth->receive(1).size() == 1u)
            break;
        ASSERT_TRUE(overruns.count != before && attempt < 3)
            << "the message did not arrive, with " << overruns.count - before << " overruns";
    }

    // Gone: the send says so.
    synth.reset();
    EXPECT_EQ(PortNumber(*outputs, "stagora-synth:in"), -1);
    EXPECT_FALSE(held->send(0x632CB0));

    // Back under the same name: the held port and a new open both reach it.
    // A message missing after an overrun is tried again with the synthesizer
    // restarted once more; one missing while the server kept time is a fault.
    for (int attempt = 0;; ++attempt) {
        synth = std::make_unique<Synth>("stagora-synth");
        ASSERT_NE(synth->in, nullptr);
        const int before = overruns.count;
        EXPECT_TRUE(held->send(0x603C90));
        auto again = outputs->open(PortNumber(*outputs, "stagora-synth:in"));
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->send(0x003C80));
        const auto got = synth->receive(2);
        if (got.size() == 2u) {
            EXPECT_EQ(got[0], (std::vector<std::uint8_t>{0x90, 0x3C, 0x60}));
            EXPECT_EQ(got[1], (std::vector<std::uint8_t>{0x80, 0x3C, 0x00}));
            break;
        }
        ASSERT_TRUE(overruns.count != before && attempt < 3)
            << got.size() << " of 2 messages arrived, with " << overruns.count - before << " overruns";
        synth.reset();
    }
}

TEST(MidiSystem, TheFirstMessageOnANewConnectionArrives)
{
    test::JackServer server;
    if (!server.ok())
        GTEST_SKIP() << "no JACK server could be started";
    Overruns overruns;
    ASSERT_NE(overruns.client, nullptr);
    auto outputs = midi::SystemOutputs();
    int fresh = 0;
    for (int i = 0; i < 12; ++i) {
        // A message missing after an overrun is tried again on a new
        // connection; one missing while the server kept time is a fault.
        for (int attempt = 0;; ++attempt) {
            const std::string name = "stagora-fresh-" + std::to_string(fresh++);
            Synth synth(name);
            ASSERT_NE(synth.in, nullptr);
            auto port = outputs->open(PortNumber(*outputs, name + ":in"));
            ASSERT_NE(port, nullptr);
            const int before = overruns.count;
            EXPECT_TRUE(port->send(0x012CB0));
            if (synth.receive(1).size() == 1u)
                break;
            ASSERT_TRUE(overruns.count != before && attempt < 3)
                << "connection " << i << ": the first message was lost with " << overruns.count - before
                << " overruns";
        }
    }
}

// A MIDI source on the JACK server that plays a list of events once, all in
// the first cycle after it was asked to.
struct JackPlayer {
    explicit JackPlayer(const char* name) : jack(name, JackPortIsOutput, &JackPlayer::Process, this) {}
    static int Process(jack_nframes_t frames, void* self)
    {
        auto& player = *static_cast<JackPlayer*>(self);
        void* buffer = jack_port_get_buffer(player.jack.port, frames);
        jack_midi_clear_buffer(buffer);
        if (!player.play.exchange(false))
            return 0;
        jack_nframes_t at = 0;
        for (const auto& event : player.events)
            jack_midi_event_write(buffer, at++, event.data(), event.size());
        return 0;
    }
    std::vector<std::vector<std::uint8_t>> events;
    std::atomic<bool> play{false};
    test::JackMidiClient jack;
};

// What an input passes on, from a source it was connected to by name: whole
// messages; system exclusive (also when split over two events) and time
// code only where asked for; active sensing never.
TEST(MidiSystem, AnInputPassesWholeMessagesAndSystemMessagesOnlyWhereAsked)
{
    test::JackServer server;
    if (!server.ok())
        GTEST_SKIP() << "no JACK server could be started";
    Overruns overruns;
    ASSERT_NE(overruns.client, nullptr);
    JackPlayer player("stagora-player");
    ASSERT_NE(player.jack.client, nullptr);
    using Bytes = std::vector<std::uint8_t>;
    const Bytes noteOn{0x90, 0x3C, 0x60}, noteOff{0x80, 0x3C, 0x00};
    const Bytes fullFrame{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x02, 0x03, 0x04, 0xF7};
    const Bytes quarterFrame{0xF1, 0x23}, clock{0xF8}, sensing{0xFE}, start{0xFA};
    const Bytes splitHead{0xF0, 0x43, 0x10}, splitTail{0x4C, 0x00, 0xF7};
    player.events = {noteOn, fullFrame, quarterFrame, sensing, clock, splitHead, splitTail, start, noteOff};
    const struct {
        bool systemMessages;
        std::vector<Bytes> expected;
    } cases[] = {
        {false, {noteOn, start, noteOff}},
        {true, {noteOn, fullFrame, quarterFrame, clock, {0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7}, start, noteOff}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systemMessages ? "with system messages" : "without system messages");
        std::mutex mutex;
        std::vector<Bytes> received;
        std::string error;
        auto input = midi::Input::Open(
            "stagora-listener", "stagora-player:o", c.systemMessages,
            [&](const Bytes& m) {
                std::lock_guard lock(mutex);
                received.push_back(m);
            },
            error);
        ASSERT_NE(input, nullptr) << error;
        const auto sources = input->sources();
        EXPECT_NE(std::find(sources.begin(), sources.end(), "stagora-player:out"), sources.end());
        // The server shows a connection made from the cycle whose graph holds
        // it, later on a loaded machine.
        ASSERT_TRUE(test::WaitUntil(
            [&] { return jack_port_connected_to(player.jack.port, "stagora-listener-01:from") != 0; }, 30));
        // A cycle the server skipped on a loaded machine loses what it
        // carried: played again only then.
        for (int attempt = 0;; ++attempt) {
            const int before = overruns.count;
            {
                std::lock_guard lock(mutex);
                received.clear();
            }
            player.play = true;
            const bool ended = test::WaitUntil(
                [&] {
                    std::lock_guard lock(mutex);
                    return !received.empty() && received.back() == noteOff;
                },
                30);
            if (ended)
                break;
            ASSERT_TRUE(overruns.count != before && attempt < 3) << "the messages did not arrive";
        }
        std::lock_guard lock(mutex);
        EXPECT_EQ(received, c.expected);
    }
}

// JACK keeps a client's socket at a path made of its name and the user
// alone: two of the suite's processes, each on a server of its own, opening
// and closing clients of one name at once, still reach their own servers
// every time.
TEST(MidiSystem, ClientsOfOneNameOnTwoServersAtOnceReachTheirOwn)
{
    test::JackServer first;
    test::JackServer second; // the one the other process finds
    if (!first.ok() || !second.ok())
        GTEST_SKIP() << "no JACK server could be started";
    constexpr int kRounds = 80;
    FILE* other = ::popen((std::string(JACK_PROBE_LOOP_PATH) + " " + std::to_string(kRounds)).c_str(), "r");
    ASSERT_NE(other, nullptr);
    ::setenv("JACK_DEFAULT_SERVER", first.name().c_str(), 1);
    int unanswered = 0;
    for (int i = 0; i < kRounds; ++i)
        unanswered += midi::JackServerRuns() ? 0 : 1;
    char said[32] = {};
    const bool read = std::fgets(said, sizeof said, other) != nullptr;
    EXPECT_EQ(::pclose(other), 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(unanswered, 0) << "times this process's server seemed not to run";
    EXPECT_EQ(std::atoi(said), 0) << "times the other process's server seemed not to run";
}

// A process that lets the client lock go and takes it again at once, round
// after round, must not keep another from it: the other takes it within one
// of its holds instead of giving up waiting and opening unlocked.
TEST(MidiSystem, AProcessTakingTheClientLockAgainAndAgainLetsAWaiterIn)
{
    test::TempFolder folder;
    const std::string said = folder.path() + "/said";
    pid_t holder = test::SpawnProgram(JACK_PROBE_LOOP_PATH, {"hold"}, false, said);
    ASSERT_GT(holder, 0);
    const bool holding = test::WaitUntil(
        [&] {
            std::ifstream in(said);
            std::string line;
            return std::getline(in, line) && line == "holding";
        },
        120);
    if (!holding)
        test::EndProgram(holder);
    ASSERT_TRUE(holding);
    const auto start = std::chrono::steady_clock::now();
    {
        midi::JackClientLock lock;
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    test::EndProgram(holder);
    // The waiter gives up after 10 s; a turn comes after one hold of 0.2 s.
    EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST(MidiSystem, WithoutAMidiSystemThePortsAnswerAsAbsent)
{
    ::setenv("JACK_DEFAULT_SERVER", "stagora-no-such-server", 1);
    auto outputs = midi::SystemOutputs();
    const auto names = outputs->names(); // ALSA's ports, where a sequencer runs
    EXPECT_EQ(outputs->open(int(names.size())), nullptr);
    EXPECT_EQ(outputs->open(-2), nullptr);
    EXPECT_EQ(outputs->setVolume(int(names.size()) + 1, 0), midi::VolumeAnswer::NoDevice);
    std::string error;
    EXPECT_EQ(midi::Input::Open("stagora-test", "no port has this name", false, [](const auto&) {}, error), nullptr);
    EXPECT_FALSE(error.empty());
    ::unsetenv("JACK_DEFAULT_SERVER");
}

} // namespace
