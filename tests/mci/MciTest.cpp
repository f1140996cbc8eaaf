/*
 * Sends media command strings to an MciSystem and checks the reply, the error code and the calls
 * that reach the player beneath. The fixture's tests use streams that only write their calls into
 * a shared Log and a clock that is a plain number, so playing times come out exact without real
 * waiting. The parser is also tried alone, and a last test runs the Qt back end on a generated
 * wave against the steady clock. Commands within a test build on each other: an alias exists only
 * after its open, and a position depends on the plays, seeks and clock steps before it.
 */
#include "platform/mci/Mci.h"
#include "platform/mci/MciCommand.h"
#include "platform/mci/MciErrors.h"
#include "platform/mci/MciSystem.h"
#include "platform/mci/QtMediaBackend.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>
#include <unistd.h>

using namespace stagora::mci;
namespace fs = std::filesystem;

namespace {

// One list for all streams of a test, in call order, so calls.back() is the latest thing any of
// them was told.
struct Log {
  std::vector<std::string> calls;
};

// Plays nothing and keeps no position, so the positions the tests read must come from MciSystem
// and its clock. The destructor logs too, which means the Log has to outlive each stream.
class FakeStream : public MediaStream {
 public:
  explicit FakeStream(Log& log) : log_(log) {}
  ~FakeStream() override { log_.calls.push_back("closed"); }
  void start(std::int64_t from, std::int64_t to) override {
    log_.calls.push_back("start " + std::to_string(from) + " " + std::to_string(to));
  }
  void halt() override { log_.calls.push_back("halt"); }
  // Two outputs, 0 and 1: "set w0 output 1" succeeds, while "set s output 7" must end as
  // MCIERR_OUTOFRANGE.
  bool selectOutput(int index) override { return index >= 0 && index < 2; }
  void setMuted(bool muted) override { log_.calls.push_back(muted ? "mute" : "unmute"); }

 private:
  Log& log_;
};

class FakeBackend : public MediaBackend {
 public:
  // The log is held by reference and handed on to each stream; the media table is the back end's
  // own.
  FakeBackend(Log& log, std::map<std::string, StreamInfo> media) : log_(log), media_(std::move(media)) {}
  std::unique_ptr<MediaStream> open(const std::string& path, StreamInfo& info, std::uint32_t* error) override {
    // Only the file name is looked up, so the table needs no knowledge of the temporary folder.
    const auto it = media_.find(fs::path(path).filename().string());
    // bad.wav takes this way: it exists on disk but has no entry, so it stands for a file the
    // player cannot read.
    if (it == media_.end()) {
      *error = MCIERR_INVALID_FILE;
      return nullptr;
    }
    info = it->second;
    return std::make_unique<FakeStream>(log_);
  }

 private:
  Log& log_;
  std::map<std::string, StreamInfo> media_;
};

// Works on the test's own number through a pointer. A sleep just adds to it, so a "wait" command
// returns at once and yet shows how long it would have taken.
class FakeClock : public MciClock {
 public:
  explicit FakeClock(std::int64_t* now) : now_(now) {}
  std::int64_t nowMs() override { return *now_; }
  void sleepMs(std::int64_t ms) override { *now_ += ms; }

 private:
  std::int64_t* now_;
};

// Binary mode and the string's own length keep zero bytes and line ends as given, which the MIDI
// bytes need.
void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A short mono 16-bit tone, so the real player has something to play.
std::string wavBytes(int ms) {
  // For 1500 ms this gives 12000 samples, so 24000 bytes of sound. The product is an int and would
  // overflow above about 268000 ms.
  const int rate = 8000, samples = rate * ms / 1000;
  std::string d;
  // Writes the lowest byte first, as RIFF wants: put(36, 4) gives 24 00 00 00 in hex.
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) d.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  d += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, then two bytes a sample.
  put(36 + samples * 2, 4);
  d += "WAVEfmt ";
  // Chunk size 16, PCM, one channel, samples per second, bytes per second, bytes per sample frame,
  // bits per sample. The two rates must agree with the sample width or a player may reject the
  // file or get its length wrong.
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  d += "data";
  put(samples * 2, 4);
  // The cast goes through int16_t because turning a negative double straight into an unsigned type
  // is undefined; this way -1 becomes 0xFFFF.
  for (int i = 0; i < samples; ++i) put(static_cast<std::uint16_t>(static_cast<std::int16_t>(6000 * std::sin(i * 0.25))), 2);
  return d;
}

class MciFake : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder, which
    // TearDown deletes.
    dir = fs::path(std::getenv("STAGORA_HOME") ? std::getenv("STAGORA_HOME") : "/tmp") /
          ("mci-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // These names must exist on disk, since an open of a missing one is expected to fail as
    // MCIERR_FILE_NOT_FOUND. bad.wav and odd.xyz are left out of the media table below.
    for (const char* name : {"x.wav", "song.mid", "clip.mpg", "film.avi", "bad.wav", "odd.xyz", "my song.wav"})
      writeFile(dir / name, "data");
    // A tempo of one second per quarter: a sixteenth note is 250 ms.
    writeFile(dir / "song.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\x0b\0\xFF\x51\x03\x0F\x42\x40\0\xFF\x2F\0", 33));
    // Length in ms, frames per second (0 for sound), then microseconds per quarter note. The
    // song's 1000000 matches the tempo bytes 0F 42 40 written to its file.
    std::map<std::string, StreamInfo> media{{"x.wav", {2000, 0}},     {"song.mid", {10000, 0, 1000000}},
                                            {"clip.mpg", {4000, 25}}, {"film.avi", {3000, 10}},
                                            {"my song.wav", {1000, 0}}};
    mci = std::make_unique<MciSystem>(std::make_unique<FakeBackend>(log, media), std::make_unique<FakeClock>(&now));
  }
  void TearDown() override { fs::remove_all(dir); }

  std::uint32_t send(const std::string& cmd, std::string* reply = nullptr) { return mci->sendString(cmd, reply); }
  // The "unset" start value shows whether the command really wrote its reply: a play has to turn
  // it into an empty string.
  std::string answer(const std::string& cmd) {
    std::string r = "unset";
    EXPECT_EQ(send(cmd, &r), 0u) << cmd;
    return r;
  }
  std::string path(const char* name) { return (dir / name).string(); }

  fs::path dir;
  // log and now stand before mci, so they are destroyed after it; streams still open at the end
  // write "closed" into the log.
  Log log;
  std::int64_t now = 1000;
  std::unique_ptr<MciSystem> mci;
};

}  // namespace

// Follows one device through its life. The clock moves only where the test adds to now, so each
// position can be worked out by hand.
TEST_F(MciFake, OpenPlayStatusClose) {
  std::string reply;
  EXPECT_EQ(send("open " + path("x.wav") + " type waveaudio alias s", &reply), 0u);
  EXPECT_EQ(reply, "1");
  EXPECT_EQ(answer("status s mode"), "stopped");
  EXPECT_EQ(answer("status s length"), "2000");
  EXPECT_EQ(answer("play s"), "");
  // Without from and to, a play runs from the current position to the end of the media.
  EXPECT_EQ(log.calls.back(), "start 0 2000");
  EXPECT_EQ(answer("status s mode"), "playing");
  now += 500;
  EXPECT_EQ(answer("Status S Position"), "500");
  EXPECT_EQ(answer("pause s"), "");
  EXPECT_EQ(log.calls.back(), "halt");
  // Time spent paused must not count: the position stays at 500, and resume starts the stream from
  // there.
  now += 5000;
  EXPECT_EQ(answer("status s mode"), "paused");
  EXPECT_EQ(answer("status s position"), "500");
  answer("resume s");
  EXPECT_EQ(log.calls.back(), "start 500 2000");
  // 500 + 1600 is 2100, past the 2000 ms of the file, so the position is held at the length.
  now += 1600;
  EXPECT_EQ(answer("status s mode"), "stopped");  // ran to its end
  EXPECT_EQ(answer("status s position"), "2000");
  EXPECT_EQ(answer("close s"), "");
  // The entry comes from the stream's destructor, so close has really let go of the stream.
  EXPECT_EQ(log.calls.back(), "closed");
  EXPECT_EQ(send("status s mode", &reply), static_cast<std::uint32_t>(MCIERR_INVALID_DEVICE_NAME));
  // A failed command empties the reply, so the "2000" of an earlier answer cannot be taken for a
  // new one.
  EXPECT_EQ(reply, "");
}

TEST_F(MciFake, SpansSeekStopAndWait) {
  answer("open " + path("x.wav") + " alias w0");
  // The span is 500 ms long and the clock began at 1000, hence 1500 afterwards.
  answer("play w0 from 100 to 600 wait");
  EXPECT_EQ(now, 1500);  // the caller waited for the span
  EXPECT_EQ(answer("status w0 mode"), "stopped");
  EXPECT_EQ(answer("status w0 position"), "600");
  // Extra blanks are ignored. 100 ms after a start at 1200 the stop leaves the position at 1300.
  answer("play w0 from  1200 ");
  now += 100;
  answer("stop w0 wait");
  EXPECT_EQ(answer("status w0 position"), "1300");
  EXPECT_EQ(answer("status w0 mode"), "stopped");
  answer("seek w0 to end");
  EXPECT_EQ(answer("status w0 position"), "2000");
  answer("play w0");  // at the end: nothing to play
  EXPECT_EQ(answer("status w0 mode"), "stopped");
  answer("seek w0 to start wait");
  EXPECT_EQ(answer("status w0 position"), "0");
  // A seek sets where the next play without "from" begins, as the logged start at 700 shows.
  answer("seek w0 to 700");
  answer("play w0 notify");
  EXPECT_EQ(log.calls.back(), "start 700 2000");
  answer("set w0 audio all off");
  EXPECT_EQ(log.calls.back(), "mute");
  answer("set W0 output 1");
  EXPECT_EQ(answer("status w0 ready"), "true");
  EXPECT_EQ(answer("status w0 media present"), "true");
  EXPECT_EQ(answer("status w0 number of tracks"), "1");
  EXPECT_EQ(answer("status w0 current track"), "1");
  EXPECT_EQ(answer("status w0 time format"), "milliseconds");
}

// Streams are always told milliseconds; the chosen format only changes the numbers in commands and
// replies.
TEST_F(MciFake, TimeFormatsFollowTheDevice) {
  answer("open " + path("clip.mpg") + " alias v");  // mpegvideo by extension, 25 frames per second
  EXPECT_EQ(answer("status v length"), "4000");
  answer("set v time format frames");
  // 4000 ms at 25 frames a second are 100 frames, and frames 25 to 50 below become 1000 to 2000
  // ms.
  EXPECT_EQ(answer("status v length"), "100");
  answer("play v from 25 to 50");
  EXPECT_EQ(log.calls.back(), "start 1000 2000");
  EXPECT_EQ(answer("status v time format"), "frames");
  answer("set v video off");
  EXPECT_EQ(send("set v video on"), static_cast<std::uint32_t>(MCIERR_UNSUPPORTED_FUNCTION));
  answer("set v time format ms");
  // The clock has not moved since the play from frame 25, so the same place now reads as 1000 ms.
  EXPECT_EQ(answer("status v position"), "1000");

  answer("open " + path("film.avi"));  // no alias: the path is the name; frames by default
  EXPECT_EQ(answer("status " + path("film.avi") + " length"), "30");
  std::string upper = path("film.avi");
  // The last 8 characters are exactly the file name, so the folder part keeps its case.
  upper.replace(upper.size() - 8, 8, "FILM.AVI");
  EXPECT_EQ(answer("status " + upper + " time format"), "frames");  // names ignore case

  answer("open sequencer!" + path("song.mid") + " alias m");
  answer("set m time format song pointer");
  EXPECT_EQ(answer("status m length"), "40");  // 10 s at 250 ms a sixteenth
  // Sixteenths 4 and 8 at 250 ms each are 1000 and 2000 ms.
  answer("play m from 4 to 8");
  EXPECT_EQ(log.calls.back(), "start 1000 2000");

  answer("open \"" + path("my song.wav") + "\" alias q");
  EXPECT_EQ(answer("status q length"), "1000");
}

TEST_F(MciFake, ErrorsHaveCodesAndTexts) {
  // Stays open for the whole table: the rows that name s need a device that exists, so that the
  // error comes from the rest of the command.
  answer("open " + path("x.wav") + " type waveaudio alias s");
  const std::string x = path("x.wav");
  // A folder with a sound file's extension, so that the extension cannot be what fails the open.
  fs::create_directories(dir / "sounds.wav");
  // Each row is a single command with the one code it must give. Where a command could be wrong in
  // several ways, the row also fixes which check wins: "status all mode" is refused for "all", not
  // for an unknown device.
  const struct {
    std::string cmd;
    std::uint32_t code;
  } cases[] = {
      {"open cdaudio", MCIERR_DEVICE_NOT_INSTALLED},
      {"Open CDAudio Shareable", MCIERR_DEVICE_NOT_INSTALLED},
      {"set CDAudio time format tmsf", MCIERR_DEVICE_NOT_INSTALLED},
      {"Status CDAudio Number of tracks", MCIERR_DEVICE_NOT_INSTALLED},
      {"play cdaudio from 1 to 2", MCIERR_DEVICE_NOT_INSTALLED},
      {"open " + x + " type cdaudio alias c", MCIERR_DEVICE_NOT_INSTALLED},
      {"HELLO", MCIERR_UNRECOGNIZED_COMMAND},
      {"", MCIERR_MISSING_COMMAND_STRING},
      {"   ", MCIERR_MISSING_COMMAND_STRING},
      {"Open ", MCIERR_MISSING_DEVICE_NAME},
      {"play ", MCIERR_MISSING_DEVICE_NAME},
      {"close  wait ", MCIERR_INVALID_DEVICE_NAME},
      {"play nothing", MCIERR_INVALID_DEVICE_NAME},
      {"open hello", MCIERR_INVALID_DEVICE_NAME},
      {"open waveaudio", MCIERR_MISSING_PARAMETER},
      {"open " + path("missing.wav"), MCIERR_FILE_NOT_FOUND},
      {"open " + path("sounds.wav"), MCIERR_FILE_IS_FOLDER},
      {"open /dev/null type waveaudio", MCIERR_NOT_A_FILE},
      {"open " + path("odd.xyz"), MCIERR_EXTENSION_NOT_FOUND},
      {"open " + path("bad.wav"), MCIERR_INVALID_FILE},
      {"open " + x + " alias s", MCIERR_DEVICE_OPEN},
      {"open " + x + " type vcr", MCIERR_DEVICE_NOT_INSTALLED},
      {"open " + x + " type bogus", MCIERR_INVALID_DEVICE_NAME},
      {"open " + x + " alias a alias b", MCIERR_DUPLICATE_FLAGS},
      {"open " + x + " alias", MCIERR_MISSING_PARAMETER},
      {"open " + x + " fullscreen", MCIERR_UNRECOGNIZED_KEYWORD},
      {"open \"" + x + " alias q", MCIERR_NO_CLOSING_QUOTE},
      {"open " + x + " alias all", MCIERR_CANNOT_USE_ALL},
      {"status s", MCIERR_MISSING_PARAMETER},
      {"status s volume", MCIERR_UNRECOGNIZED_KEYWORD},
      {"status all mode", MCIERR_CANNOT_USE_ALL},
      {"set s", MCIERR_MISSING_PARAMETER},
      {"set s time format tmsf", MCIERR_BAD_TIME_FORMAT},
      {"set s time format frames", MCIERR_BAD_TIME_FORMAT},
      {"set s time format", MCIERR_MISSING_PARAMETER},
      {"set s door open", MCIERR_UNSUPPORTED_FUNCTION},
      {"set s audio left off", MCIERR_UNSUPPORTED_FUNCTION},
      {"set s video on", MCIERR_UNSUPPORTED_FUNCTION},
      {"set s output 7", MCIERR_OUTOFRANGE},
      {"set s output x", MCIERR_BAD_INTEGER},
      {"play s from 99999", MCIERR_OUTOFRANGE},
      {"play s from 900 to 100", MCIERR_OUTOFRANGE},
      {"play s from -5", MCIERR_BAD_INTEGER},
      {"play s from 1 from 2", MCIERR_DUPLICATE_FLAGS},
      {"play s fast", MCIERR_UNRECOGNIZED_KEYWORD},
      {"seek s", MCIERR_MISSING_PARAMETER},
      {"seek s to abc", MCIERR_BAD_INTEGER},
      {"seek s to 99999999999", MCIERR_BAD_INTEGER},
      {"stop s now", MCIERR_UNRECOGNIZED_KEYWORD},
      {"capability s can play", MCIERR_UNSUPPORTED_FUNCTION},
      {"record nothing", MCIERR_INVALID_DEVICE_NAME},
  };
  // Besides its code, each error must clear the reply and have a text to show.
  for (const auto& c : cases) {
    std::string reply = "unset";
    EXPECT_EQ(send(c.cmd, &reply), c.code) << c.cmd;
    EXPECT_EQ(reply, "") << c.cmd;
    EXPECT_FALSE(mci->errorText(c.code).empty()) << c.code;
  }
  // Only s is left.
  EXPECT_EQ(mci->openDevices(), 1u);  // none of the failed opens left a device
  EXPECT_EQ(mci->errorText(MCIERR_UNRECOGNIZED_COMMAND),
            "The command is not recognized. Check the spelling of its first word.");
  EXPECT_EQ(mci->errorText(MCIERR_DEVICE_NOT_INSTALLED), "The device is not installed on this system.");
  EXPECT_EQ(mci->errorText(MCIERR_FILE_IS_FOLDER), "The name is that of a folder, not of a file.");
  EXPECT_EQ(mci->errorText(12345), "");
}

TEST_F(MciFake, CloseAllEndsEveryDevice) {
  answer("open " + path("x.wav") + " alias a");
  answer("open " + path("clip.mpg") + " alias b");
  // One device is playing and the other is stopped when "close all" comes; both must go.
  answer("play a");
  EXPECT_EQ(mci->openDevices(), 2u);
  EXPECT_EQ(answer("close all "), "");
  EXPECT_EQ(mci->openDevices(), 0u);
  EXPECT_EQ(send("stop a"), static_cast<std::uint32_t>(MCIERR_INVALID_DEVICE_NAME));
  EXPECT_EQ(answer("close all"), "");  // nothing open is no error
}

// Strings random words into commands. Nearly any result is allowed; what must hold is that an
// error leaves no reply and that waits add up to a bounded time.
TEST_F(MciFake, FuzzedCommandsNeverCrashOrHang) {
  const char* vocabulary[] = {"open", "close", "play", "stop", "pause", "resume", "seek", "set", "status",
                              "s", "all", "cdaudio", "from", "to", "wait", "notify", "time", "format",
                              "frames", "ms", "song", "pointer", "type", "alias", "audio", "door", "video",
                              "output", "port", "start", "end", "mode", "length", "position", "\"", "!",
                              "2147483647", "0", "99999999999", "-1", "waveaudio", "sequencer", "mpegvideo"};
  const std::string files[] = {path("x.wav"), path("clip.mpg"), path("song.mid"), path("film.avi")};
  // A fixed seed makes a failing command come up again on the next run of the same build.
  std::mt19937 rng(7);
  for (int round = 0; round < 20000; ++round) {
    std::string cmd;
    // 0 to 8 words, so the empty command is tried as well.
    const int words = rng() % 9;
    for (int i = 0; i < words; ++i) {
      // One word in 20 is a media path, one in 20 is a single random byte repeated 1 to 5 times,
      // and the rest come from the vocabulary.
      const int pick = rng() % 20;
      if (pick == 0) cmd += files[rng() % 4];
      else if (pick == 1) cmd += std::string(1 + rng() % 5, static_cast<char>(rng()));
      else cmd += vocabulary[rng() % std::size(vocabulary)];
      cmd += (rng() % 4) ? " " : "  ";
    }
    std::string reply;
    const std::uint32_t code = send(cmd, &reply);
    if (code != 0) {
      EXPECT_EQ(reply, "") << cmd;
    }
    // Random aliases pile up open devices; closing them beyond 20 keeps the rounds short.
    if (mci->openDevices() > 20) send("close all");
  }
  // Only sleepMs moves this clock. The limit is an average of 3 s a round, not one per command: a
  // single wait on the song may take 10 s.
  EXPECT_LT(now, 1000 + 20000LL * 3000);  // every wait was bounded by the media
}

TEST(MciCommandWords, SplitsBlanksAndQuotes) {
  MciCommand c;
  // The verb is lowered, but the device keeps its case, its backslashes and the blank inside the
  // quotes. A tab parts words like a blank.
  ASSERT_EQ(parseCommand("  Play  \"C:\\my show\\a.wav\"  from 1\tto 2 ", c), 0u);
  EXPECT_EQ(c.verb, "play");
  EXPECT_EQ(c.device, "C:\\my show\\a.wav");
  EXPECT_EQ(c.words, (std::vector<std::string>{"from", "1", "to", "2"}));
  // The length 12 is given because a plain literal would already end at the zero. Reusing c also
  // shows that the words of the previous command are cleared.
  ASSERT_EQ(parseCommand(std::string("stop s\0 junk", 12), c), 0u);  // ends at the zero byte
  EXPECT_TRUE(c.words.empty());
  const std::vector<std::string> words{"Time", "FORMAT", "song", "pointer"};
  WordCursor w(words);
  // A phrase that matches only in part takes nothing, so "time format" can still be taken from the
  // same place.
  EXPECT_FALSE(w.take("time format ms"));
  EXPECT_TRUE(w.take("time format"));
  EXPECT_TRUE(w.take("song pointer"));
  EXPECT_TRUE(w.atEnd());
}

namespace {

// Qt keeps referring to argc and argv for as long as the application lives, so they are static.
// The object is never deleted and serves the rest of the process; further calls do nothing.
void ensureApp() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char arg0[] = "mci_tests";
    static char* argv[] = {arg0, nullptr};
    new QCoreApplication(argc, argv);
  }
}

}  // namespace

TEST(MciQt, PlaysAGeneratedWaveHeadless) {
  ensureApp();
  const fs::path dir = fs::path(std::getenv("STAGORA_HOME") ? std::getenv("STAGORA_HOME") : "/tmp") /
                       ("mciqt-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  writeFile(dir / "tone.wav", wavBytes(1500));
  writeFile(dir / "noise.wav", "this is not a wave file at all");

  MciSystem mci(std::make_unique<QtMediaBackend>(), makeSteadyClock());
  std::string reply;
  ASSERT_EQ(mci.sendString("open " + (dir / "tone.wav").string() + " type waveaudio alias s", &reply), 0u);
  ASSERT_EQ(mci.sendString("status s length", &reply), 0u);
  // The length comes from a real decoder, so 20 ms either way is accepted.
  EXPECT_NEAR(std::atoi(reply.c_str()), 1500, 20);
  ASSERT_EQ(mci.sendString("play s", nullptr), 0u);
  mci.sendString("status s mode", &reply);
  EXPECT_EQ(reply, "playing");
  // The position moves on as it plays (later on a loaded machine).
  EXPECT_TRUE(stagora::test::WaitUntil(
      [&] {
        mci.sendString("status s position", &reply);
        return std::atoi(reply.c_str()) > 100;
      }, 60))
      << "position " << reply;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(mci.sendString("play s from 0 to 300 wait", nullptr), 0u);
  // Only a lower bound, 10 ms under the span, since a busy machine may take longer but the wait
  // must not end early.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(290));
  mci.sendString("status s mode", &reply);
  EXPECT_EQ(reply, "stopped");
  EXPECT_EQ(mci.sendString("close s", nullptr), 0u);
  // The extension is right but the content is not, so the refusal has to come from reading the
  // file.
  EXPECT_EQ(mci.sendString("open " + (dir / "noise.wav").string() + " alias n", nullptr),
            static_cast<std::uint32_t>(MCIERR_INVALID_FILE));

  // The process-wide shorthands answer the same way.
  EXPECT_EQ(mciSendString("HELLO"), static_cast<std::uint32_t>(MCIERR_UNRECOGNIZED_COMMAND));
  EXPECT_FALSE(mciGetErrorString(MCIERR_UNRECOGNIZED_COMMAND).empty());
  EXPECT_EQ(mciSendString("open cdaudio"), static_cast<std::uint32_t>(MCIERR_DEVICE_NOT_INSTALLED));
  fs::remove_all(dir);
}
