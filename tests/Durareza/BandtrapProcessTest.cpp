// The capture program as the analyser meets it: another process that fills
// the band record from a WAV file or from the sound system's default input,
// and follows the start, stop and close posted to its window. No sound
// card: the second case runs a private sound server with a null sink.

#include "ChildProcess.h"
#include "Tones.h"
#include "ViraredeRig.h"

#include "dmx/Durareza/BandRecord.h"
#include "platform/sharedmem/SharedMemory.h"
#include "platform/winmsg/Hub.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <set>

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

// A show track of `minutes` of 16-bit stereo at 44.1 kHz (106 MB for ten):
// two seconds of a full-scale 1 kHz tone, then silence left as a hole in the
// file, so that it takes no room on the disk.
void WriteLongTrack(const std::string& path, int minutes)
{
    std::string bytes = test::WavBytes(test::Sine(1000, 1.0, 2.0, 44100, 2), 44100, 2);
    const std::uint32_t data = std::uint32_t(minutes) * 60 * 44100 * 4;
    const auto put = [&bytes](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = char(v >> (8 * i));
    };
    put(4, 36 + data);
    put(40, data);
    WriteFile(path, bytes);
    ASSERT_EQ(::truncate(path.c_str(), off_t(44) + data), 0);
}

// The bytes a process has read so far, from any file: a program that reads
// its sound file as it plays tells by it how far it has played.
long long BytesRead(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("rchar:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

// Waits until process pid has read `bytes` more than `from`: so much more
// of its sound file played.
bool ReadsOn(pid_t pid, long long from, long long bytes, double seconds)
{
    return ChildProcess::WaitUntil([&] { return BytesRead(pid) >= from + bytes; }, seconds);
}

// The bytes of `seconds` of 16-bit mono sound at 48 kHz.
constexpr long long MonoBytes(double seconds) { return (long long)(seconds * 48000) * 2; }

// How far a capture program has played its sound file: through `seconds`
// more of it than when asked, and then read on twice more (a turn held up
// reads in two stretches at most), so that the bars it made of what it had
// read are in the record.
class PlayedThrough {
public:
    PlayedThrough(pid_t pid, double seconds) : pid_(pid), through_(BytesRead(pid) + MonoBytes(seconds)) {}
    bool operator()()
    {
        const long long read = BytesRead(pid_);
        if (readsAfter_ < 0 && read >= through_)
            readsAfter_ = 0;
        else if (readsAfter_ >= 0 && read > last_)
            ++readsAfter_;
        last_ = read;
        return readsAfter_ >= 2;
    }

private:
    pid_t pid_;
    long long through_;
    long long last_ = -1;
    int readsAfter_ = -1;
};

// How evenly a play was heard, from looks at the record while it played:
// the longest the test went between two looks, and the most sound the
// capture program read between two. Either over a tenth of a second, and
// a loaded machine may have hidden a sound between two looks or shown two
// as one: such a play cannot be judged.
class Pace {
public:
    explicit Pace(pid_t pid) : pid_(pid) {}
    void look()
    {
        const auto now = std::chrono::steady_clock::now();
        const long long read = BytesRead(pid_);
        if (last_ >= 0) {
            longestGap_ = std::max(longestGap_, now - lastAt_);
            mostRead_ = std::max(mostRead_, read - last_);
        }
        last_ = read;
        lastAt_ = now;
    }
    bool even() const { return longestGap_ <= std::chrono::milliseconds(100) && mostRead_ <= MonoBytes(0.1); }
    std::string said() const
    {
        return "looks up to " + std::to_string(std::chrono::duration<double>(longestGap_).count()) + " s apart, up to " +
               std::to_string(double(mostRead_) / double(MonoBytes(1))) + " s of sound read between two";
    }

private:
    pid_t pid_;
    long long last_ = -1;
    std::chrono::steady_clock::time_point lastAt_;
    std::chrono::steady_clock::duration longestGap_{};
    long long mostRead_ = 0;
};

// The most a process has held in memory, in MB.
double PeakResidentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return -1;
}

TEST(BandtrapProgram, AnalysesAFileAndFollowsStopStartAndClose)
{
    test::TempFolder t;
    // A tone that outlasts every wait below, however slowly the program runs.
    WriteFile(t.file("tone.wav"), test::WavBytes(test::Sine(1000, 1.0, 60.0, 48000, 1), 48000, 1));
    Watch w;
    ChildProcess bandtrap({BANDTRAP_PATH, "-s", "--input", t.file("tone.wav")}, {}, t.file("out.log"));
    ASSERT_TRUE(bandtrap.started());
    // Full scale reads 40 in a Medium bar: level 100 at the shipped gain of 10.
    ASSERT_TRUE(w.barReaches(6, 39, 41, 15)) << w.bar(6) << " " << t.read("out.log");
    EXPECT_LT(w.bar(3), 128);
    EXPECT_LT(w.bar(9), 128);
    ASSERT_GT(w.handle(), 0);

    winmsg::Hub hub;
    const auto window = hub.windowInfo(winmsg::Handle(w.handle()));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->className, kBandtrapClass);
    ASSERT_TRUE(hub.postMessage(winmsg::Handle(w.handle()), BandtrapStop));
    ASSERT_TRUE(w.barReaches(6, 0, 0, 15));
    // The file plays on, half a second of the tone, and the bars stay down.
    ASSERT_TRUE(ReadsOn(bandtrap.pid(), BytesRead(bandtrap.pid()), MonoBytes(0.5), 30)) << t.read("out.log");
    EXPECT_EQ(w.bar(6), 0);
    ASSERT_TRUE(hub.postMessage(winmsg::Handle(w.handle()), BandtrapStart));
    ASSERT_TRUE(w.barReaches(6, 39, 41, 15));
    ASSERT_TRUE(hub.postMessage(winmsg::Handle(w.handle()), winmsg::WM_CLOSE));
    EXPECT_EQ(bandtrap.waitExit(30), 0);
    EXPECT_EQ(w.bar(6), 0);
    EXPECT_EQ(w.handle(), 0);
}

// A sine of `amplitude` that fades in and out over 50 ms: a tone, without
// the click of a sudden start or end.
std::vector<float> Tone(double hz, double amplitude, double seconds)
{
    auto tone = test::Sine(hz, amplitude, seconds, 48000, 1);
    const std::size_t fade = 48000 / 20;
    for (std::size_t i = 0; i < fade && i < tone.size(); ++i) {
        const float gain = float(0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(fade)));
        tone[i] *= gain;
        tone[tone.size() - 1 - i] *= gain;
    }
    return tone;
}

// Sounds one after the other, each followed by 0.1 s of silence.
std::vector<float> OneAfterAnother(const std::vector<std::vector<float>>& sounds)
{
    std::vector<float> out;
    for (const auto& s : sounds) {
        out.insert(out.end(), s.begin(), s.end());
        out.insert(out.end(), 4800, 0.0f);
    }
    return out;
}

// What the analyser at its shipped settings made of a sound the real
// capture program played: the loudest level of each bar (raw x gain / 4,
// before the drawing clips it at 100) and the bars that fired.
struct Heard {
    std::array<int, kBarCount + 1> loudest{};
    std::set<int> fired;
    std::vector<std::string> texts; // what reached the console
    std::array<std::vector<int>, kBarCount + 1> record; // each bar's raw value, as read
    // The capture program played the sound without a gap. One held up for
    // over a second skips what it missed, and the jump clicks in every bar.
    bool whole = false;
    bool even = false; // and was heard at an even pace (see Pace)
    std::string pace;
    bool judgeable() const { return whole && even; }
};

// The separate sounds the record showed in bar k: rises to half the bar's
// peak from a tenth of it or less. A loaded machine that holds the capture
// program or the reader back can run a silence over, and then the record
// shows fewer.
int SoundsInRecord(const Heard& heard, int k)
{
    const auto& raw = heard.record[std::size_t(k)];
    const int peak = raw.empty() ? 0 : *std::max_element(raw.begin(), raw.end());
    int sounds = 0;
    bool quiet = true;
    for (const int v : raw) {
        if (v * 10 <= peak)
            quiet = true;
        else if (quiet && v * 2 >= peak) {
            quiet = false;
            ++sounds;
        }
    }
    return peak > 0 ? sounds : 0;
}

Heard PlayToTheAnalyser(const std::vector<float>& sound)
{
    test::ViraredeRig r; // no settings file: the shipped gains and trigger levels
    r.ConnectConsole();
    // Two seconds of silence after the sound, which the program reads on
    // once it has played the sound through.
    std::vector<float> file = sound;
    file.resize(sound.size() + 2 * 48000, 0.0f);
    WriteFile(r.home.file("sound.wav"), test::WavBytes(file, 48000, 1));
    Heard heard;
    ChildProcess bandtrap({BANDTRAP_PATH, "-s", "--input", r.home.file("sound.wav")}, {}, r.home.file("out.log"));
    const auto handle = [&] { return r.capture.data()[16] * 256 + r.capture.data()[17]; };
    if (!bandtrap.started() || !ChildProcess::WaitUntil([&] { return handle() != 0; }, 60))
        return heard;
    // Its window is up and its sound not yet read: watched until it has
    // played the sound and 0.1 s of the silence.
    PlayedThrough played(bandtrap.pid(), double(sound.size()) / 48000 + 0.1);
    Pace pace(bandtrap.pid());
    ChildProcess::WaitUntil(
        [&] {
            const bool through = played();
            pace.look();
            r.v.TriggerFromBands();
            for (int k = 1; k <= kBarCount; ++k) {
                const int raw = r.capture.data()[RecordByteOfBar(k)];
                heard.record[std::size_t(k)].push_back(raw);
                const int level = raw * r.v.HScroll2[std::size_t(Virarede::BandOfBar(k))].value() / 4;
                heard.loudest[std::size_t(k)] = std::max(heard.loudest[std::size_t(k)], level);
                if (r.v.Triggered[k] == 1)
                    heard.fired.insert(k);
            }
            return through;
        },
        double(sound.size()) / 48000 + 30);
    winmsg::Hub hub;
    hub.postMessage(winmsg::Handle(handle()), winmsg::WM_CLOSE);
    const int status = bandtrap.waitExit(30);
    heard.texts = r.TakeTexts();
    heard.whole = status == 0 && r.home.read("out.log").find("skipped") == std::string::npos;
    heard.even = pace.even();
    heard.pace = pace.said();
    return heard;
}

// The sound played to the analyser until a play can be judged, and also
// `shows` what a working capture program shows: a loaded machine that held
// the capture program or the test up gets it again, for up to three minutes.
Heard PlayJudgeablyToTheAnalyser(const std::vector<float>& sound,
                                 const std::function<bool(const Heard&)>& shows = [](const Heard&) { return true; })
{
    Heard heard;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!(heard.judgeable() && shows(heard)) && std::chrono::steady_clock::now() < end)
        heard = PlayToTheAnalyser(sound);
    EXPECT_TRUE(heard.judgeable()) << "the capture program or the test was held up in every play, the last: "
                                   << (heard.whole ? "" : "skipped, ") << heard.pace;
    return heard;
}

// The group texts of bar k in a console's inbox: each time the bar lit its
// group, one "Group<k> 0" followed once the bar fell. Gives the times lit.
int LitRunsEachEndingDarkOnce(const std::vector<std::string>& texts, int k)
{
    const std::string group = "Group" + std::to_string(k) + " ", dark = group + "0";
    int runs = 0;
    bool lit = false;
    for (const auto& t : texts) {
        if (t.rfind(group, 0) != 0)
            continue;
        if (t == dark) {
            EXPECT_TRUE(lit) << dark << " twice, or for a group never lit";
            lit = false;
        } else if (!lit) {
            lit = true;
            ++runs;
        }
    }
    EXPECT_FALSE(lit) << group << "left lit after the sound ended";
    return runs;
}

// A frequency at the heart of each bar, bar 1 first.
constexpr double kHeartOfBar[kBarCount + 1] = {0, 35, 77, 126, 200, 400, 1000, 2530, 5020, 7940, 12650};

TEST(BandtrapProgram, AtTheShippedSettingsAFullScaleToneFillsItsOwnBarAndFiresNoOther)
{
    for (int k = 1; k <= kBarCount; ++k) {
        const Heard heard = PlayJudgeablyToTheAnalyser(Tone(kHeartOfBar[k], 1.0, 0.5));
        EXPECT_EQ(heard.fired, std::set<int>{k}) << kHeartOfBar[k] << " Hz";
        // About a full bar; the sub-bass bar's gain of 1 reaches only a
        // quarter of the record's top, over its trigger level of 50.
        if (k == 1)
            EXPECT_GE(heard.loudest[1], 60);
        else
            EXPECT_NEAR(heard.loudest[std::size_t(k)], 100, 5) << kHeartOfBar[k] << " Hz";
    }
}

TEST(BandtrapProgram, AtTheShippedSettingsABandThirtyDecibelsDownShowsButDoesNotFire)
{
    std::vector<std::vector<float>> quiet;
    for (int k = 1; k <= kBarCount; ++k)
        quiet.push_back(Tone(kHeartOfBar[k], std::pow(10.0, -30.0 / 20), 0.5));
    const Heard heard = PlayJudgeablyToTheAnalyser(OneAfterAnother(quiet));
    EXPECT_TRUE(heard.fired.empty()) << *heard.fired.begin();
    for (int k = 2; k <= kBarCount; ++k)
        EXPECT_GT(heard.loudest[std::size_t(k)], 0) << "bar " << k;
}

TEST(BandtrapProgram, SharpLowBeatsFireTheSubBassAndLeaveMediumAndTrebleAlone)
{
    // Beats that start and stop at once, as a kick drum does: full scale at
    // the heart of the sub-bass band, and the 55 Hz beat at -3 dBFS of a
    // real show, four times each.
    std::vector<std::vector<float>> beats;
    for (int i = 0; i < 4; ++i)
        beats.push_back(test::Sine(35, 1.0, 0.3, 48000, 1));
    for (int i = 0; i < 4; ++i)
        beats.push_back(test::Sine(55, 0.708, 0.3, 48000, 1));
    const Heard heard = PlayJudgeablyToTheAnalyser(OneAfterAnother(beats));
    EXPECT_TRUE(heard.fired.count(1));
    // The Bass bars border on 55 Hz; Medium and Treble lie far above it.
    for (int k = 5; k <= kBarCount; ++k)
        EXPECT_FALSE(heard.fired.count(k)) << "bar " << k << " at level " << heard.loudest[std::size_t(k)];
}

// Beats with silence between, as music gives them, on the group targets of
// the shipped settings: a group is lit while its bar is up and goes dark
// between beats and after the last.
std::vector<float> Beats(double hz, int count, double on, double off)
{
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        const auto beat = Tone(hz, 1.0, on);
        out.insert(out.end(), beat.begin(), beat.end());
        out.insert(out.end(), std::size_t(off * 48000), 0.0f);
    }
    return out;
}

TEST(BandtrapProgram, BeatsLightTheirGroupAndLeaveItDarkBetweenAndAfter)
{
    // A beat at the heart of the sub-bass bar, of the first bass bar and of
    // the middle medium bar.
    for (const auto& [hz, bar] : {std::pair{35.0, 1}, std::pair{77.0, 2}, std::pair{1000.0, 6}}) {
        // Judged on a play whose record showed the three beats apart: one
        // that a loaded machine ran together is played again.
        const Heard heard = PlayJudgeablyToTheAnalyser(Beats(hz, 3, 0.3, 0.4), [bar](const Heard& h) {
            return SoundsInRecord(h, bar) == 3;
        });
        ASSERT_EQ(SoundsInRecord(heard, bar), 3) << hz << " Hz: the record never showed the beats apart";
        EXPECT_EQ(LitRunsEachEndingDarkOnce(heard.texts, bar), 3) << hz << " Hz";
        for (int k = 1; k <= kBarCount; ++k)
            if (k != bar)
                LitRunsEachEndingDarkOnce(heard.texts, k);
    }
}

// A track of any length is read as it plays: ten minutes (106 MB) play at
// once and keep the program well under 80 MB, as the file is never held.
TEST(BandtrapProgram, PlaysALongTrackWithoutHoldingIt)
{
    test::TempFolder t;
    WriteLongTrack(t.file("show.wav"), 10);
    Watch w;
    ChildProcess bandtrap({BANDTRAP_PATH, "-s", "--input", t.file("show.wav")}, {}, t.file("out.log"));
    ASSERT_TRUE(bandtrap.started());
    ASSERT_TRUE(w.barReaches(6, 39, 41, 15)) << w.bar(6) << " " << t.read("out.log");
    const double peak = PeakResidentMb(bandtrap.pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 80);
    ASSERT_TRUE(winmsg::Hub().postMessage(winmsg::Handle(w.handle()), winmsg::WM_CLOSE));
    EXPECT_EQ(bandtrap.waitExit(30), 0);
}

// Ended from outside (logout, kill, Ctrl+C) it closes as when the analyser
// closes it: the record cleared and, with no other user, gone from the
// system.
TEST(BandtrapProgram, EndedBySigtermOrSigintItLetsItsRecordGo)
{
    test::TempFolder t;
    // A tone that outlasts the wait for it, however slowly the program starts.
    WriteFile(t.file("tone.wav"), test::WavBytes(test::Sine(1000, 1.0, 30.0, 48000, 1), 48000, 1));
    const std::string shm = "/dev/shm" + SharedMemory::systemName(kBandRecordName);
    for (int sig : {SIGTERM, SIGINT}) {
        ChildProcess bandtrap({BANDTRAP_PATH, "-s", "--input", t.file("tone.wav")}, {}, t.file("out.log"));
        ASSERT_TRUE(bandtrap.started());
        // Looked at without holding it open between looks.
        ASSERT_TRUE(ChildProcess::WaitUntil(
            [] {
                const SharedMemory record = SharedMemory::openExisting(kBandRecordName, kBandRecordSize);
                return record.isOpen() && record.data()[RecordByteOfBar(6)] > 30;
            }, 60))
            << t.read("out.log");
        ::kill(bandtrap.pid(), sig);
        EXPECT_EQ(bandtrap.waitExit(30), 0) << sig;
        EXPECT_NE(::access(shm.c_str(), F_OK), 0) << shm << " left by signal " << sig;
    }
}

TEST(BandtrapProgram, RefusesWhatItCannotPlay)
{
    test::TempFolder t;
    WriteFile(t.file("bad.wav"), "RIFF....WAVEjunk");
    ChildProcess bad({BANDTRAP_PATH, "-s", "--input", t.file("bad.wav")}, {}, t.file("bad.log"));
    EXPECT_EQ(bad.waitExit(30), 1);
    EXPECT_NE(t.read("bad.log").find(t.file("bad.wav") + " is a damaged WAV file"), std::string::npos)
        << t.read("bad.log");
    ChildProcess missing({BANDTRAP_PATH, "-s", "--input", t.file("none.wav")}, {}, t.file("missing.log"));
    EXPECT_EQ(missing.waitExit(30), 1);
    EXPECT_NE(t.read("missing.log").find(t.file("none.wav") + " does not exist"), std::string::npos)
        << t.read("missing.log");
    ChildProcess usage({BANDTRAP_PATH, "--bogus"});
    EXPECT_EQ(usage.waitExit(30), 2);
}

#ifdef VIRAREDE_PATH
// Should a check fail with the analyser killed, the capture program it
// started is closed all the same.
struct CloseLeftCapture {
    const Watch& w;
    ~CloseLeftCapture()
    {
        if (w.handle() != 0)
            winmsg::Hub().postMessage(winmsg::Handle(w.handle()), winmsg::WM_CLOSE);
    }
};

// The analyser started by hand from the user's folder with a file named as
// it lies there: the capture program it starts from its own folder plays
// that file, and a file it could not play is named, with what is wrong with
// it, before anything starts.
TEST(ViraredeProgram, PassesARelativeSoundFileOnAndNamesOneItCannotPlay)
{
    test::TempFolder t;
    WriteFile(t.file("band1.wav"), test::WavBytes(test::Sine(1000, 1.0, 4.0, 48000, 1), 48000, 1));
    Watch w;
    CloseLeftCapture closeLeft{w};
    const std::vector<std::string> offscreen{"QT_QPA_PLATFORM=offscreen"};

    WriteFile(t.file("junk.wav"), "These are not the sounds you are looking for.\n");
    WriteFile(t.file("empty.wav"), test::WavBytes({}, 48000, 1));
    ::mkdir(t.file("folder.wav").c_str(), 0700);
    const std::pair<const char*, const char*> refused[] = {
        {"band2.wav", "does not exist"},
        {"junk.wav", "is not a WAV file"},
        {"empty.wav", "holds no sound"},
        {"folder.wav", "is not a file"},
    };
    for (const auto& [name, problem] : refused) {
        ChildProcess refusing({VIRAREDE_PATH, "--input", name}, offscreen, t.file("refused.log"), t.path());
        EXPECT_EQ(refusing.waitExit(30), 1) << name;
        EXPECT_NE(t.read("refused.log").find("the sound file " + t.file(name) + " " + problem), std::string::npos)
            << t.read("refused.log");
        EXPECT_EQ(w.handle(), 0) << name; // no capture program
    }

    ChildProcess virarede({VIRAREDE_PATH, "--input", "band1.wav"}, offscreen, t.file("virarede.log"), t.path());
    ASSERT_TRUE(virarede.started());
    EXPECT_TRUE(w.barReaches(6, 39, 41, 15)) << w.bar(6) << " " << t.read("virarede.log");
    // Closing the analyser closes the capture program it started.
    virarede.terminate();
    EXPECT_EQ(virarede.waitExit(30), 0);
    // A machine busy with other tests may take its time to end a process.
    EXPECT_TRUE(ChildProcess::WaitUntil([&] { return w.handle() == 0; }, 60)) << t.read("virarede.log");
}

// The analyser's own arguments: what it cannot follow is named with its
// usage, and nothing starts.
TEST(ViraredeProgram, NamesWhatIsWrongWithItsArgumentsAndEndsWithStatusTwo)
{
    test::TempFolder t;
    Watch w;
    CloseLeftCapture closeLeft{w};
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--input"}, "Virarede: --input needs a WAV file after it"},
        {{"--input", ""}, "Virarede: --input is given an empty file name"},
        {{"--bogus"}, "Virarede: unknown argument --bogus"},
    };
    for (const auto& [args, problem] : cases) {
        std::vector<std::string> argv{VIRAREDE_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess virarede(argv, {"QT_QPA_PLATFORM=offscreen"}, t.file("out.log"));
        EXPECT_EQ(virarede.waitExit(30), 2) << problem;
        EXPECT_EQ(t.read("out.log"), std::string(problem) + "\nusage: Virarede [--input FILE.wav]\n");
        EXPECT_EQ(w.handle(), 0) << problem; // no capture program
    }
}

// The process of this user whose command line holds `word`; 0 when none.
pid_t ProcessWith(const std::string& word)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string line;
        try {
            line.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            continue; // ended while being read: it runs nothing any more
        }
        if (line.find(word) != std::string::npos)
            return pid_t(std::stoi(name));
    }
    return 0;
}

// The capture program an analyser started to play `file`; 0 when none runs.
pid_t CaptureProgramPlaying(const std::string& file)
{
    return ProcessWith(std::string("-s\0--input\0", 11) + file + '\0');
}

// Should a check fail, no capture program of the test plays on.
struct EndLeftCaptures {
    std::vector<std::string> files;
    ~EndLeftCaptures()
    {
        for (const auto& file : files)
            if (const pid_t left = CaptureProgramPlaying(file))
                ::kill(left, SIGTERM);
    }
};

// Two analysers in one namespace share the band record. One ended by a
// signal at any moment, before its capture program has written its window
// into the record too, ends the capture program it started and leaves the
// other's playing; so does one killed outright (a crash, the out-of-memory
// killer), whose capture program ends with it.
TEST(ViraredeProgram, EndsTheCaptureProgramItStartedAtAnyMomentAndNoOther)
{
    test::TempFolder t;
    const std::string tone = test::WavBytes(test::Sine(1000, 1.0, 4.0, 48000, 1), 48000, 1);
    const std::vector<std::string> offscreen{"QT_QPA_PLATFORM=offscreen"};
    EndLeftCaptures endLeft{{t.file("first.wav")}};
    WriteFile(t.file("first.wav"), tone);
    Watch w;
    ChildProcess first({VIRAREDE_PATH, "--input", t.file("first.wav")}, offscreen, t.file("first.log"));
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return w.handle() != 0; }, 60)) << t.read("first.log");
    const pid_t firstCapture = CaptureProgramPlaying(t.file("first.wav"));
    ASSERT_NE(firstCapture, 0);

    // At once when its capture program runs, and 0.15 and 0.4 s later.
    const struct {
        int signal;
        double after;
    } moments[] = {{SIGTERM, 0.0}, {SIGINT, 0.15}, {SIGHUP, 0.4}, {SIGTERM, 0.4}, {SIGKILL, 0.0}, {SIGKILL, 0.4}};
    for (const auto& m : moments) {
        const std::string file = t.file("second" + std::to_string(m.signal) + "-" + std::to_string(m.after) + ".wav");
        endLeft.files.push_back(file);
        WriteFile(file, tone);
        ChildProcess second({VIRAREDE_PATH, "--input", file}, offscreen, t.file("second.log"));
        ASSERT_TRUE(ChildProcess::WaitUntil([&] { return CaptureProgramPlaying(file) != 0; }, 60))
            << t.read("second.log");
        std::this_thread::sleep_for(std::chrono::duration<double>(m.after));
        ::kill(second.pid(), m.signal);
        EXPECT_EQ(second.waitExit(10), m.signal == SIGKILL ? 128 + SIGKILL : 0) << m.signal << " " << t.read("second.log");
        EXPECT_TRUE(ChildProcess::WaitUntil([&] { return CaptureProgramPlaying(file) == 0; }, 60))
            << "signal " << m.signal << " after " << m.after << " s left its capture program playing";
        EXPECT_EQ(CaptureProgramPlaying(t.file("first.wav")), firstCapture)
            << "signal " << m.signal << " after " << m.after << " s ended the first analyser's capture program";
    }
    first.terminate();
    EXPECT_EQ(first.waitExit(10), 0);
    EXPECT_TRUE(ChildProcess::WaitUntil([&] { return CaptureProgramPlaying(t.file("first.wav")) == 0; }, 60));
}

// A signal from the first line of the analyser's main on, before it has
// made its window or started its capture program, ends it with status 0
// and leaves no capture program playing.
TEST(ViraredeProgram, ASignalInTheFirstMomentsOfItsStartEndsItWithStatusZero)
{
    test::TempFolder t;
    const std::string tone = test::WavBytes(test::Sine(1000, 1.0, 4.0, 48000, 1), 48000, 1);
    EndLeftCaptures endLeft;
    const struct {
        int signal;
        double after;
    } moments[] = {{SIGTERM, 0.0}, {SIGINT, 0.0}, {SIGHUP, 0.0}, {SIGTERM, 0.03}, {SIGHUP, 0.06}};
    for (const auto& m : moments) {
        const std::string file = t.file("early" + std::to_string(m.signal) + "-" + std::to_string(int(m.after * 1000)) + ".wav");
        endLeft.files.push_back(file);
        WriteFile(file, tone);
        // Held at the first line of its main while the signal comes, or let
        // go the given time before it.
        ChildProcess::StartGate gate(file + ".gate");
        ChildProcess analyser({VIRAREDE_PATH, "--input", file}, {"QT_QPA_PLATFORM=offscreen", gate.env()},
                              t.file("early.log"));
        ASSERT_TRUE(gate.reached(60)) << t.read("early.log");
        ASSERT_TRUE(ChildProcess::HoldsExitSignals(analyser.pid())) << "signals not held at the first line";
        if (m.after > 0) {
            gate.release();
            std::this_thread::sleep_for(std::chrono::duration<double>(m.after));
        }
        ::kill(analyser.pid(), m.signal);
        if (m.after == 0) {
            EXPECT_TRUE(ChildProcess::SignalPending(analyser.pid(), m.signal)) << "the signal came while held";
        }
        gate.release();
        EXPECT_EQ(analyser.waitExit(60), 0) << m.signal << " after " << m.after << " s " << t.read("early.log");
        EXPECT_TRUE(ChildProcess::WaitUntil([&] { return CaptureProgramPlaying(file) == 0; }, 60))
            << "signal " << m.signal << " after " << m.after << " s left its capture program playing";
    }
}

// A ten-minute show track (106 MB): the analyser checks it by its header
// and the capture program it starts plays it at once, neither holding the
// file.
TEST(ViraredeProgram, PlaysALongTrackWithoutEitherProgramHoldingIt)
{
    test::TempFolder t;
    WriteLongTrack(t.file("long show.wav"), 10);
    Watch w;
    CloseLeftCapture closeLeft{w};
    ChildProcess virarede({VIRAREDE_PATH, "--input", t.file("long show.wav")}, {"QT_QPA_PLATFORM=offscreen"},
                          t.file("virarede.log"));
    ASSERT_TRUE(virarede.started());
    ASSERT_TRUE(w.barReaches(6, 39, 41, 15)) << w.bar(6) << " " << t.read("virarede.log");
    const pid_t bandtrap = ProcessWith(std::string("-s\0--input\0", 11) + t.file("long show.wav") + '\0');
    ASSERT_NE(bandtrap, 0);
    EXPECT_LT(PeakResidentMb(virarede.pid()), 80);
    EXPECT_LT(PeakResidentMb(bandtrap), 80);
    virarede.terminate();
    EXPECT_EQ(virarede.waitExit(30), 0);
}

// A console inbox this test holds, keeping every text it is given.
winmsg::Handle InboxInto(winmsg::Hub& hub, std::vector<std::string>& lines)
{
    return hub.createWindow("TextBox", "OEM Message", [&lines](const winmsg::Message& m) {
        if (m.msg == winmsg::WM_SETTEXT)
            lines.push_back(m.text);
        return 1;
    }, false);
}

// The analyser started by hand on a sound file of t, with t's program
// folder "home" and Windows folder "windows".
std::unique_ptr<ChildProcess> StartAnalyser(const test::TempFolder& t, const std::string& sound)
{
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{VIRAREDE_PATH, "--input", t.file(sound)},
        std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "STAGORA_HOME=" + t.file("home"),
                                 "STAGORA_WINDIR=" + t.file("windows")},
        t.file("virarede.log"));
}

// Waits for done while the hub takes what is sent to the test's windows.
bool PumpUntil(winmsg::Hub& hub, const std::function<bool()>& done, double seconds)
{
    return ChildProcess::WaitUntil(
        [&] {
            hub.pump(0);
            return done();
        },
        seconds);
}

// The analyser and its capture program as a user runs them, beside a
// console's inbox that this test holds: beats of 1 kHz light group 6 and
// leave it dark between beats and after the last.
TEST(ViraredeProgram, AGroupFollowsTheBeatsAndGoesDarkBetweenThem)
{
    test::TempFolder t;
    const std::vector<float> beats = Beats(1000, 3, 0.3, 0.6);
    // Two seconds of silence after the beats, which the capture program
    // reads on once it has played them through.
    std::vector<float> sound = beats;
    sound.resize(beats.size() + 2 * 48000, 0.0f);
    WriteFile(t.file("beats.wav"), test::WavBytes(sound, 48000, 1));
    Watch w;
    winmsg::Hub hub;
    ASSERT_TRUE(hub.ready()) << hub.error();
    std::vector<std::string> inbox;
    const winmsg::Handle console = InboxInto(hub, inbox);
    ASSERT_NE(console, 0);
    ::mkdir(t.file("windows").c_str(), 0700);
    ::mkdir(t.file("home").c_str(), 0700);
    WriteFile(t.file("windows/stagora.ini"), test::HandOffFileNaming(console, t.file("home")));
    const auto darkAfterLit = [&] {
        const auto last = std::find_if(inbox.rbegin(), inbox.rend(), [](const std::string& text) {
            return text.rfind("Group6 ", 0) == 0;
        });
        return last != inbox.rend() && *last == "Group6 0";
    };
    // Judged on a play heard whole whose record showed the three beats
    // apart and whose analyser put the group out three times: one that a
    // loaded machine ran together, in the capture program or in the
    // analyser held up across a gap, is played again, for up to three minutes.
    Heard heard;
    const auto darks = [&] { return std::count(inbox.begin(), inbox.end(), "Group6 0"); };
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (bool first = true; first || ((!heard.whole || SoundsInRecord(heard, 6) != 3 || darks() != 3) &&
                                      std::chrono::steady_clock::now() < end);
         first = false) {
        heard = {};
        inbox.clear();
        const auto analyser = StartAnalyser(t, "beats.wav");
        ChildProcess& virarede = *analyser;
        ASSERT_TRUE(virarede.started());
        CloseLeftCapture closeLeft{w};
        ASSERT_TRUE(PumpUntil(hub, [&] { return w.handle() != 0; }, 60)) << t.read("virarede.log");
        // The capture program's window is up and the beats not yet read:
        // watched until it has played them and 0.1 s of the silence, and the
        // analyser has put the group out after the last beat.
        const pid_t capture = CaptureProgramPlaying(t.file("beats.wav"));
        ASSERT_NE(capture, 0);
        PlayedThrough played(capture, double(beats.size()) / 48000 + 0.1);
        EXPECT_TRUE(ChildProcess::WaitUntil(
            [&] {
                const bool through = played();
                hub.pump(0);
                heard.record[6].push_back(w.bar(6));
                return through && darkAfterLit();
            },
            double(beats.size()) / 48000 + 30))
            << t.read("virarede.log");
        virarede.terminate();
        EXPECT_TRUE(PumpUntil(hub, [&] { return !virarede.running(); }, 60)) << t.read("virarede.log");
        EXPECT_EQ(virarede.waitExit(0), 0) << t.read("virarede.log");
        // What it posted before it ended, and its capture program gone before
        // the next play.
        hub.pump(0);
        EXPECT_TRUE(ChildProcess::WaitUntil([&] { return CaptureProgramPlaying(t.file("beats.wav")) == 0; }, 60));
        heard.whole = t.read("virarede.log").find("skipped") == std::string::npos;
    }
    ASSERT_EQ(SoundsInRecord(heard, 6), 3) << "the record never showed the beats apart";
    EXPECT_EQ(LitRunsEachEndingDarkOnce(inbox, 6), 3) << t.read("virarede.log");
}

// The console restarts while the beats go on: its inbox goes, a new one
// comes and the hand-off file names it. The beats reach the new console
// without the triggering being stopped and started, and the log says once
// that the console had ended.
TEST(ViraredeProgram, BeatsReachARestartedConsole)
{
    test::TempFolder t;
    WriteFile(t.file("beats.wav"), test::WavBytes(Beats(1000, 40, 0.3, 0.6), 48000, 1));
    Watch w;
    winmsg::Hub hub;
    ASSERT_TRUE(hub.ready()) << hub.error();
    std::vector<std::string> first, second;
    const winmsg::Handle before = InboxInto(hub, first);
    ASSERT_NE(before, 0);
    ::mkdir(t.file("windows").c_str(), 0700);
    ::mkdir(t.file("home").c_str(), 0700);
    WriteFile(t.file("windows/stagora.ini"), test::HandOffFileNaming(before, t.file("home")));
    const auto lit = [](const std::vector<std::string>& lines) {
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("Group6 ", 0) == 0 && l != "Group6 0"; });
    };
    const auto analyser = StartAnalyser(t, "beats.wav");
    ChildProcess& virarede = *analyser;
    ASSERT_TRUE(virarede.started());
    CloseLeftCapture closeLeft{w};
    ASSERT_TRUE(PumpUntil(hub, [&] { return lit(first); }, 60)) << t.read("virarede.log");
    // The restart: the new inbox is made while the old one still stands, so
    // it cannot take the old one's number.
    const winmsg::Handle after = InboxInto(hub, second);
    ASSERT_NE(after, 0);
    ASSERT_NE(after, before);
    hub.destroyWindow(before);
    WriteFile(t.file("windows/stagora.ini"), test::HandOffFileNaming(after, t.file("home")));
    EXPECT_TRUE(PumpUntil(hub, [&] { return lit(second); }, 30)) << t.read("virarede.log");
    virarede.terminate();
    EXPECT_TRUE(PumpUntil(hub, [&] { return !virarede.running(); }, 60));
    const std::string log = t.read("virarede.log");
    const std::string said = "Virarede: the console has ended";
    EXPECT_NE(log.find(said), std::string::npos) << log;
    EXPECT_EQ(log.find(said), log.rfind(said)) << log;
}
#endif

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
    std::string log(const std::string& name) const { return t_.read(name); }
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
    // Connecting to the sound server can take seconds on a busy machine.
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return w.handle() != 0; }, 60)) << pulse.log("bandtrap.log");
    ChildProcess play({"/usr/bin/paplay", "--device=vsink", tone}, {pulse.client()});
    // Half scale is 6 dB below full: 6/35 of the full-scale 40 below it.
    EXPECT_TRUE(w.barReaches(6, 32, 34, 15)) << w.bar(6);
    EXPECT_LT(w.bar(3), 128);
    EXPECT_EQ(play.waitExit(30), 0);
    EXPECT_TRUE(w.barReaches(6, 0, 0, 15)); // silence after the tone
    winmsg::Hub hub;
    ASSERT_TRUE(hub.postMessage(winmsg::Handle(w.handle()), winmsg::WM_CLOSE));
    EXPECT_EQ(bandtrap.waitExit(30), 0) << pulse.log("bandtrap.log");
}

} // namespace
} // namespace stagora
