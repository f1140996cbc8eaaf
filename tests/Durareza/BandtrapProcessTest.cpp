// The capture program as the analyser meets it: another process that fills
// the band record from a WAV file or from the sound system's default input,
// and follows the start, stop and close posted to its window. No sound
// card: the second case runs a private sound server with a null sink.

#include "ChildProcess.h"
#include "Tones.h"

#include "dmx/Durareza/BandRecord.h"
#include "platform/sharedmem/SharedMemory.h"
#include "platform/winmsg/Hub.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <sys/stat.h>

namespace stagora {
namespace {

using test::ChildProcess;

struct Watch {
    SharedMemory record = SharedMemory::create(kBandRecordName, kBandRecordSize);
    int bar(int k) const { return record.data()[RecordByteOfBar(k)]; }
    int handle() const { return record.data()[16] * 256 + record.data()[17]; }
    bool barReaches(int k, int low, int high, double seconds) const
    {
        return ChildProcess::WaitUntil([&] { return bar(k) >= low && bar(k) <= high; }, seconds);
    }
};

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(BandtrapProgram, AnalysesAFileAndFollowsStopStartAndClose)
{
    test::TempFolder t;
    WriteFile(t.file("tone.wav"), test::WavBytes(test::Sine(1000, 1.0, 4.0, 48000, 1), 48000, 1));
    Watch w;
    ChildProcess bandtrap({BANDTRAP_PATH, "-s", "--input", t.file("tone.wav")}, {}, t.file("out.log"));
    ASSERT_TRUE(bandtrap.started());
    ASSERT_TRUE(w.barReaches(6, 250, 255, 5)) << w.bar(6) << " " << t.read("out.log");
    EXPECT_LT(w.bar(3), 128);
    EXPECT_LT(w.bar(9), 128);
    ASSERT_GT(w.handle(), 0);

    winmsg::Hub hub;
    const auto window = hub.windowInfo(winmsg::Handle(w.handle()));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->className, kBandtrapClass);
    ASSERT_TRUE(hub.postMessage(winmsg::Handle(w.handle()), BandtrapStop));
    ASSERT_TRUE(w.barReaches(6, 0, 0, 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(w.bar(6), 0); // the file plays on, the bars stay down
    ASSERT_TRUE(hub.postMessage(winmsg::Handle(w.handle()), BandtrapStart));
    ASSERT_TRUE(w.barReaches(6, 250, 255, 2));
    ASSERT_TRUE(hub.postMessage(winmsg::Handle(w.handle()), winmsg::WM_CLOSE));
    EXPECT_EQ(bandtrap.waitExit(5), 0);
    EXPECT_EQ(w.bar(6), 0);
    EXPECT_EQ(w.handle(), 0);
}

// The loudest reading of each bar (index 1 to 10) while the capture program
// plays the sound from a file.
std::array<int, kBarCount + 1> LoudestBars(const std::vector<float>& sound)
{
    test::TempFolder t;
    WriteFile(t.file("beats.wav"), test::WavBytes(sound, 48000, 1));
    Watch w;
    ChildProcess bandtrap({BANDTRAP_PATH, "-s", "--input", t.file("beats.wav")}, {}, t.file("out.log"));
    std::array<int, kBarCount + 1> loudest{};
    if (!bandtrap.started() || !ChildProcess::WaitUntil([&] { return w.handle() != 0; }, 5))
        return loudest;
    ChildProcess::WaitUntil(
        [&] {
            for (int k = 1; k <= kBarCount; ++k)
                loudest[std::size_t(k)] = std::max(loudest[std::size_t(k)], w.bar(k));
            return false;
        },
        double(sound.size()) / 48000 + 0.3);
    winmsg::Hub hub;
    hub.postMessage(winmsg::Handle(w.handle()), winmsg::WM_CLOSE);
    bandtrap.waitExit(5);
    return loudest;
}

std::vector<float> Beats(const std::vector<std::pair<double, double>>& hzAndAmplitude)
{
    std::vector<float> sound;
    for (const auto& [hz, amplitude] : hzAndAmplitude) {
        const auto beat = test::Sine(hz, amplitude, 0.3, 48000, 1);
        sound.insert(sound.end(), beat.begin(), beat.end());
        sound.insert(sound.end(), 4800, 0.0f);
    }
    return sound;
}

// The analyser's shipped band settings: a bar fires when Int(raw x gain / 4)
// exceeds its band's trigger level.
struct ShippedBand {
    const char* band;
    int firstBar, lastBar, gain, trigger;
};
constexpr ShippedBand kShippedBands[] = {
    {"Sub Bass", 1, 1, 1, 50}, {"Bass", 2, 4, 10, 20}, {"Medium", 5, 7, 10, 20}, {"Treble", 8, 10, 11, 20}};

bool Fires(int raw, const ShippedBand& b) { return raw * b.gain / 4 > b.trigger; }

TEST(BandtrapProgram, AFullScaleBeatInEveryBandCrossesItsShippedTriggerLevel)
{
    // A full-scale beat at the heart of each bar from 2 to 10 in turn: each
    // bar's loudest reading is its own beat's.
    const auto bars = LoudestBars(Beats(
        {{77, 1}, {126, 1}, {200, 1}, {400, 1}, {1000, 1}, {2530, 1}, {5020, 1}, {7940, 1}, {12650, 1}}));
    for (const ShippedBand& b : kShippedBands)
        for (int k = std::max(2, b.firstBar); k <= b.lastBar; ++k)
            EXPECT_TRUE(Fires(bars[std::size_t(k)], b)) << b.band << " bar " << k << ": raw " << bars[std::size_t(k)];
    // Full scale reads as the top of the record's range.
    EXPECT_GE(bars[6], 250);

    // The sub-bass bar alone: a full-scale beat at its heart, and the 55 Hz
    // beat at -3 dBFS of a real show.
    for (const auto& [hz, amplitude] : {std::pair{35.0, 1.0}, {55.0, 0.708}}) {
        const int raw = LoudestBars(Beats({{hz, amplitude}}))[1];
        EXPECT_TRUE(Fires(raw, kShippedBands[0])) << hz << " Hz: raw " << raw;
    }
}

TEST(BandtrapProgram, RefusesWhatItCannotPlay)
{
    test::TempFolder t;
    WriteFile(t.file("bad.wav"), "RIFF....WAVEjunk");
    ChildProcess bad({BANDTRAP_PATH, "-s", "--input", t.file("bad.wav")});
    EXPECT_EQ(bad.waitExit(5), 1);
    ChildProcess usage({BANDTRAP_PATH, "--bogus"});
    EXPECT_EQ(usage.waitExit(5), 2);
}

// A sound server of the test's own: a null sink whose monitor is remapped
// into a plain source (Qt lists no monitor sources), made the default input.
class PrivateSoundServer {
public:
    PrivateSoundServer()
    {
        if (!Found("pulseaudio") || !Found("pactl") || !Found("paplay"))
            return;
        ::mkdir(t_.file("run").c_str(), 0700);
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{Path("pulseaudio"), "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--use-pid-file=no", "-L", "module-null-sink sink_name=vsink", "-L",
                                     "module-native-protocol-unix socket=" + t_.file("pa.sock") + " auth-anonymous=1"},
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + t_.file("run"), "HOME=" + t_.path()}, t_.file("pa.log"));
        const bool up = ChildProcess::WaitUntil([&] { return Run({"pactl", "info"}) == 0; }, 10);
        ready_ = up &&
                 Run({"pactl", "load-module", "module-remap-source", "source_name=vmic", "master=vsink.monitor"}) == 0 &&
                 Run({"pactl", "set-default-source", "vmic"}) == 0;
    }

    bool ready() const { return ready_; }
    std::string why() { return t_.read("pa.log"); }
    std::string client() const { return "PULSE_SERVER=unix:" + t_.file("pa.sock"); }
    std::string folder() const { return t_.path(); }

    int Run(std::vector<std::string> argv)
    {
        argv[0] = Path(argv[0]);
        ChildProcess p(argv, {client()});
        return p.waitExit(10);
    }

private:
    static std::string Path(const std::string& name) { return "/usr/bin/" + name; }
    static bool Found(const std::string& name) { return ::access(Path(name).c_str(), X_OK) == 0; }

    test::TempFolder t_;
    std::unique_ptr<ChildProcess> server_;
    bool ready_ = false;
};

TEST(BandtrapProgram, HearsTheDefaultInputOfTheSoundSystem)
{
    PrivateSoundServer pulse;
    if (!pulse.ready())
        GTEST_SKIP() << "no private sound server could be started: " << pulse.why();
    const std::string tone = pulse.folder() + "/tone.wav";
    WriteFile(tone, test::WavBytes(test::Sine(1000, 0.5, 1.5, 48000, 2), 48000, 2));
    Watch w;
    ChildProcess bandtrap({BANDTRAP_PATH, "-s"}, {pulse.client()}, pulse.folder() + "/bandtrap.log");
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return w.handle() != 0; }, 5));
    ChildProcess play({"/usr/bin/paplay", "--device=vsink", tone}, {pulse.client()});
    // Half scale is 6 dB below full: 6/60 of 255 below the top.
    EXPECT_TRUE(w.barReaches(6, 222, 237, 5)) << w.bar(6);
    EXPECT_LT(w.bar(3), 128);
    EXPECT_EQ(play.waitExit(10), 0);
    EXPECT_TRUE(w.barReaches(6, 0, 0, 2)); // silence after the tone
    winmsg::Hub hub;
    ASSERT_TRUE(hub.postMessage(winmsg::Handle(w.handle()), winmsg::WM_CLOSE));
    EXPECT_EQ(bandtrap.waitExit(5), 0);
}

} // namespace
} // namespace stagora
