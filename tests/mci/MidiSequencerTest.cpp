// MIDI files read into a timeline, played by the sequencer device on a port
// chosen by number, through the media command strings too. The ports keep
// what they are sent with the fake clock's time; the playing thread's waits
// move that clock, so times are exact and nothing sleeps.

#include "MidiFiles.h"

#include "platform/mci/MciErrors.h"
#include "platform/mci/MciSystem.h"
#include "platform/mci/MidiFile.h"
#include "platform/mci/MidiSequencer.h"
#include "platform/midi/MidiOut.h"

#include "support/Mutation.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>

namespace stagora::mci {
namespace {

using test::Bytes;
using Sent = MemoryMidiOutPorts::Sent;

class SharedClock : public MciClock {
 public:
  explicit SharedClock(std::atomic<std::int64_t>& now) : now_(now) {}
  std::int64_t nowMs() override { return now_; }
  void sleepMs(std::int64_t ms) override { now_ += ms; }

 private:
  std::atomic<std::int64_t>& now_;
};

std::uint32_t Packed(int status, int d1, int d2 = 0) { return std::uint32_t(status | d1 << 8 | d2 << 16); }

// 96 ticks a quarter; 120 beats a minute, then twice as fast from tick 192 (1 s).
std::string Song() {
  const std::string conductor = test::Track({{0, test::Tempo(500000)}, {192, test::Tempo(250000)}});
  const std::string notes = test::Track({{0, Bytes({0x90, 60, 100})},
                                         {96, Bytes({62, 90})},  // running status
                                         {96, Bytes({0x80, 60, 0})},
                                         {96, Bytes({0x91, 64, 80})},
                                         {96, Bytes({0xC1, 5})}});
  return test::MidiFileBytes(1, 96, {conductor, notes});
}

TEST(MidiFile, EventsTakeTheirTimesFromTheTempoMap) {
  const auto song = ParseMidiFile(Song());
  ASSERT_TRUE(song);
  const std::vector<std::pair<std::int64_t, std::uint32_t>> want = {
      {0, Packed(0x90, 60, 100)}, {500, Packed(0x90, 62, 90)}, {1000, Packed(0x80, 60)},
      {1250, Packed(0x91, 64, 80)}, {1500, Packed(0xC1, 5)}};
  ASSERT_EQ(song->events.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(song->events[i].atMs, want[i].first) << i;
    EXPECT_EQ(song->events[i].packed, want[i].second) << i;
  }
  EXPECT_EQ(song->lengthMs, 1500);
  EXPECT_EQ(song->firstTempoUs, 500000);

  // Time-code division: 25 frames of 40 ticks, a millisecond a tick.
  const auto smpte = ParseMidiFile(test::MidiFileBytes(0, 0xE728, {test::Track({{1500, Bytes({0x90, 1, 1})}})}));
  ASSERT_TRUE(smpte);
  ASSERT_EQ(smpte->events.size(), 1u);
  EXPECT_EQ(smpte->events[0].atMs, 1500);
}

TEST(MidiFile, DamagedFilesKeepWhatCameBeforeTheDamage) {
  EXPECT_FALSE(ParseMidiFile("RIFF...."));
  EXPECT_FALSE(ParseMidiFile(test::MidiFileBytes(0, 0, {})));  // no division
  const std::string good = test::Track({{0, Bytes({0x90, 60, 100})}, {10, Bytes({0x80, 60, 0})}});
  struct Case {
    const char* name;
    std::string track;
    std::size_t events;
  } cases[] = {
      {"cut in the middle", good.substr(0, good.size() - 6), 1},
      {"data without a status", test::Track({{0, Bytes({60, 100})}, {0, Bytes({0x90, 1, 1})}}), 0},
      {"a data byte with its top bit", test::Track({{0, Bytes({0x90, 60, 0x90})}}), 0},
      {"a meta longer than the track", test::Track({{0, Bytes({0x90, 1, 1})}, {0, Bytes({0xFF, 0x01, 0x7F})}}), 1},
      {"sysex skipped, running status ends", test::Track({{0, Bytes({0x90, 1, 1})}, {0, Bytes({0xF0, 1, 0xF7})}, {0, Bytes({2, 2})}}), 1},
  };
  for (const Case& c : cases) {
    const auto song = ParseMidiFile(test::MidiFileBytes(0, 96, {c.track}));
    ASSERT_TRUE(song) << c.name;
    EXPECT_EQ(song->events.size(), c.events) << c.name;
  }
}

TEST(MidiFile, MutatedFilesNeverBreakTheReader) {
  const std::string song = Song();
  std::mt19937 rng(47);
  for (int i = 0; i < 5000; ++i) {
    const auto parsed = ParseMidiFile(test::MutateBytes(song, rng));
    if (!parsed) continue;
    ASSERT_LE(parsed->events.size(), kMaxMidiEvents);
    for (std::size_t k = 1; k < parsed->events.size(); ++k) {
      ASSERT_LE(parsed->events[k - 1].atMs, parsed->events[k].atMs);
    }
    if (!parsed->events.empty()) {
      ASSERT_GE(parsed->lengthMs, parsed->events.back().atMs);
    }
  }
}

struct Rig {
  Rig() { t.write("song.mid", Song()); }
  // The messages of port n once the notes-off of a finished play have arrived.
  std::vector<Sent> finished(int n, std::size_t atLeast) {
    test::WaitUntil([&] { return ports.sent(n).size() >= atLeast; }, 30, std::chrono::milliseconds(1));
    return ports.sent(n);
  }
  test::TempFolder t;
  std::atomic<std::int64_t> now{10000};
  SharedClock clock{now};
  MemoryMidiOutPorts ports{2, [this] { return now.load(); }};
  MidiSequencerBackend sequencer{ports, clock};
};

std::vector<Sent> WithNotesOff(std::vector<Sent> sent, std::int64_t at) {
  for (int ch = 0; ch < 16; ++ch) sent.push_back({at, AllNotesOff(ch)});
  return sent;
}

TEST(MidiSequencer, PlaysTheFilesNotesOnThePortChosenAtTheirTimes) {
  Rig r;
  StreamInfo info;
  std::uint32_t error = 1;
  auto stream = r.sequencer.open(r.t.file("song.mid"), info, &error);
  ASSERT_TRUE(stream);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(info.lengthMs, 1500);
  EXPECT_EQ(info.tempoUs, 500000);
  EXPECT_FALSE(stream->selectOutput(2));
  ASSERT_TRUE(stream->selectOutput(1));
  // To the song's end: the event at the end is played too.
  stream->start(0, 1500);
  const auto sent = r.finished(1, 5 + 16);
  EXPECT_EQ(sent, WithNotesOff({{10000, Packed(0x90, 60, 100)}, {10500, Packed(0x90, 62, 90)},
                                {11000, Packed(0x80, 60)}, {11250, Packed(0x91, 64, 80)}, {11500, Packed(0xC1, 5)}},
                               11500));
  EXPECT_TRUE(r.ports.sent(0).empty());

  // From and to: only what lies between, timed from the start of the play;
  // what lies at the stop is the next play's. Held notes sound until the
  // play's time is over.
  stream->halt();
  stream->start(500, 1250);
  const auto part = r.finished(1, sent.size() + 2 + 16);
  EXPECT_EQ(std::vector<Sent>(part.begin() + long(sent.size()), part.end()),
            WithNotesOff({{11500, Packed(0x90, 62, 90)}, {12000, Packed(0x80, 60)}}, 12250));
  EXPECT_FALSE(r.sequencer.open(r.t.file("missing.mid"), info, &error));
  EXPECT_EQ(error, std::uint32_t(MCIERR_INVALID_FILE));
}

// A track that ends a second after its only note: the note sounds until then.
TEST(MidiSequencer, HeldNotesSoundToTheSongsEnd)
{
  Rig r;
  r.t.write("held.mid", test::MidiFileBytes(0, 96, {test::Track({{0, Bytes({0x90, 60, 100})}, {192, Bytes({0xFF, 0x2F, 0x00})}}, false)}));
  StreamInfo info;
  std::uint32_t error = 1;
  auto stream = r.sequencer.open(r.t.file("held.mid"), info, &error);
  ASSERT_TRUE(stream);
  ASSERT_EQ(info.lengthMs, 1000);
  stream->start(0, 1000);
  EXPECT_EQ(r.finished(0, 1 + 16), WithNotesOff({{10000, Packed(0x90, 60, 100)}}, 11000));
}

TEST(MidiSequencer, TheCommandStringsPickThePortAndPlay) {
  Rig r;
  auto clock = std::make_unique<SharedClock>(r.now);
  MciSystem mci(nullptr, std::move(clock), std::make_unique<MidiSequencerBackend>(r.ports, r.clock));
  std::string reply;
  ASSERT_EQ(mci.sendString("open " + r.t.file("song.mid") + " alias WavProv0", &reply), 0u);
  EXPECT_EQ(mci.sendString("set WavProv0 port  7", nullptr), std::uint32_t(MCIERR_OUTOFRANGE));
  EXPECT_EQ(mci.sendString("set WavProv0 port  1", nullptr), 0u);
  ASSERT_EQ(mci.sendString("play WavProv0", nullptr), 0u);
  EXPECT_EQ(r.finished(1, 5 + 16).size(), 5u + 16u);
  // The device's position runs on its clock, stopped at its end.
  r.now += 5000;
  mci.sendString("status WavProv0 mode", &reply);
  EXPECT_EQ(reply, "stopped");

  // No MIDI output: no port to pick, the file still plays its time. Its
  // playing thread waits on a clock of its own, so that only the test
  // moves the device's.
  NoMidiOutPorts none;
  std::atomic<std::int64_t> playerNow{0};
  SharedClock playerClock{playerNow};
  MciSystem quiet(nullptr, std::make_unique<SharedClock>(r.now), std::make_unique<MidiSequencerBackend>(none, playerClock));
  ASSERT_EQ(quiet.sendString("open " + r.t.file("song.mid") + " alias m", nullptr), 0u);
  EXPECT_EQ(quiet.sendString("set m port 0", nullptr), std::uint32_t(MCIERR_OUTOFRANGE));
  ASSERT_EQ(quiet.sendString("play m", nullptr), 0u);
  r.now += 700;
  quiet.sendString("status m position", &reply);
  EXPECT_EQ(reply, "700");
  EXPECT_EQ(quiet.sendString("close m", nullptr), 0u);
}

TEST(MidiSequencer, TheSystemPortsAreTheOutputsGivenAtStartUp) {
  EXPECT_EQ(systemMidiOutPorts().open(0), nullptr);  // none given yet
  midi::MemoryOutputs outputs({"Synth A", "Synth B"});
  setSystemMidiOutputs(&outputs);
  auto port = systemMidiOutPorts().open(1);
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->send(Packed(0x90, 60, 100)));
  EXPECT_EQ(outputs.sent[1], (std::vector<std::vector<std::uint8_t>>{{0x90, 60, 100}}));
  EXPECT_EQ(systemMidiOutPorts().open(2), nullptr);
  port.reset();
  setSystemMidiOutputs(nullptr);  // let go before the outputs close
  EXPECT_EQ(systemMidiOutPorts().open(0), nullptr);
}

}  // namespace
}  // namespace stagora::mci
