// Start-up, finding the console, starting and stopping the capture program
// and closing.

#include "ViraredeRig.h"
#include "platform/winmsg/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace stagora {
namespace {

using Posts = std::vector<std::pair<long, std::uint32_t>>;
using test::ViraredeRig;

TEST(ViraredeStart, CreatesTheWholeRecordAndStartsTheCaptureProgramSilently)
{
    ViraredeRig r(false);
    ASSERT_TRUE(r.capture.isOpen());
    EXPECT_FALSE(r.capture.created()); // the analyser made it
    // All 18 bytes are there for the capture program to open.
    EXPECT_TRUE(SharedMemory::openExisting(kBandRecordName, 18).isOpen());
    ASSERT_EQ(r.bandtrap.started.size(), 1u);
    EXPECT_EQ(r.bandtrap.started[0].program, "/opt/stagora/bin/Bandtrap");
    EXPECT_EQ(r.bandtrap.started[0].args, std::vector<std::string>{"-s"});
    EXPECT_TRUE(r.prompts.log.empty());
    EXPECT_EQ(r.v.TriggeringCaption, "Stop Triggering");
    EXPECT_EQ(r.v.TriggeringColour, kGreen);
    EXPECT_EQ(r.v.PauseTrigger, 0);
}

TEST(ViraredeStart, ASoundFileOnTheCommandLineGoesToTheCaptureProgramAsOneArgument)
{
    // The capture program starts in another folder: a relative path is taken
    // from ours.
    const std::string here = std::filesystem::current_path().string();
    const struct {
        std::vector<std::string> args;
        std::string file;
    } cases[] = {
        {{"--input", "/music/set 1; rm -rf x.wav"}, "/music/set 1; rm -rf x.wav"},
        {{"--input", "sets/b 2.wav"}, here + "/sets/b 2.wav"},
        {{"--input", "-x.wav"}, here + "/-x.wav"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        const auto read = Virarede::ReadArguments(c.args);
        EXPECT_EQ(read.soundFile, c.file) << c.file;
        EXPECT_EQ(read.problem, "") << c.file;
    }
    // Arguments it cannot follow are named, not passed over for the live
    // input.
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } wrong[] = {
        {{"--input"}, "--input needs a WAV file after it"},
        {{"--input", ""}, "--input is given an empty file name"},
        {{"-x", "--input", "a.wav"}, "unknown argument -x"},
        {{"--input", "a.wav", "b"}, "unknown argument b"},
        {{"--input", "a.wav", "--input", "b.wav"}, "--input is given twice"},
    };
    for (const auto& w : wrong) {
        const auto read = Virarede::ReadArguments(w.args);
        EXPECT_EQ(read.problem, w.problem);
        EXPECT_EQ(read.soundFile, "") << w.problem;
    }

    test::TempFolder home, windir;
    test::FakePrompts prompts;
    test::FakeCapture bandtrap;
    test::RecordingLink link;
    Virarede v({prompts, bandtrap, link}, {home.folder(), windir.folder(), "/opt/stagora/bin"});
    v.SoundFile = "/music/set 1; rm -rf x.wav";
    v.StartVirarede();
    ASSERT_EQ(bandtrap.started.size(), 1u);
    EXPECT_EQ(bandtrap.started[0].program, "/opt/stagora/bin/Bandtrap");
    EXPECT_EQ(bandtrap.started[0].args, (std::vector<std::string>{"-s", "--input", "/music/set 1; rm -rf x.wav"}));
}

TEST(ViraredeStart, WithoutAConsoleBandsMoveAndTheConsoleIsFoundWhenItWritesTheFile)
{
    ViraredeRig r;
    r.SetGains(4);
    r.SetAllRaw(60);
    r.link.inboxes = {77};
    r.v.ReadConsoleHandle();
    r.v.TriggerFromBands();
    EXPECT_EQ(r.v.ConsoleHandle, 0);
    EXPECT_EQ(r.v.BarHeight[6], 60);
    r.v.SelectCue(2);
    EXPECT_TRUE(r.link.texts.empty());

    r.WriteHandOff(77);
    r.v.ReadConsoleHandle();
    EXPECT_EQ(r.v.ConsoleHandle, 77);
    r.SetAllRaw(0);
    r.v.TriggerFromBands();
    r.SetRaw(2, 60);
    r.v.TriggerFromBands();
    EXPECT_EQ(r.TakeTexts(), std::vector<std::string>{"Cue 2"});
}

TEST(ViraredeStart, TakesOnlyAHandleThatIsAConsoleInbox)
{
    struct Case {
        const char* name;
        long inFile;
        bool isInbox;
        long taken;
        bool otherFolder = false; // a console of another program folder sharing the hand-off folder
    };
    const Case cases[] = {
        {"a live console", 77, true, 77},
        {"a window that is no console inbox", 78, false, 0},
        {"the exit form", 0, false, 0},
        {"a negative number", -5, false, 0},
        {"a live console of another program folder", 77, true, 0, true},
    };
    for (const Case& c : cases) {
        ViraredeRig r;
        if (c.isInbox)
            r.link.inboxes.insert(c.inFile);
        r.WriteHandOff(c.inFile);
        if (c.otherFolder)
            r.windir.write("stagora.ini", test::HandOffFileNaming(c.inFile, r.windir.folder()));
        r.v.ReadConsoleHandle();
        EXPECT_EQ(r.v.ConsoleHandle, c.taken) << c.name;
    }
    // Refused handles keep the once-a-second look going; a known console
    // is not looked for again.
    ViraredeRig r;
    r.WriteHandOff(78);
    r.v.ReadConsoleHandle();
    r.link.inboxes = {78, 79};
    r.v.ReadConsoleHandle();
    EXPECT_EQ(r.v.ConsoleHandle, 78);
    r.WriteHandOff(79);
    r.v.ReadConsoleHandle();
    EXPECT_EQ(r.v.ConsoleHandle, 78);
    // A missing file leaves the handle as it is.
    std::remove(r.windir.file("stagora.ini").c_str());
    r.v.OpenIni();
    EXPECT_EQ(r.v.ConsoleHandle, 78);
}

TEST(ViraredeStart, ARestartedConsoleIsFoundWithoutStoppingTheTriggering)
{
    // Sub Bass triggers cue 1 on each burst; the console restarts between
    // bursts and comes back under a new inbox.
    struct Case {
        const char* name;
        bool tickBetween;  // the once-a-second look runs before the next burst
        bool upBeforeBurst; // the new console runs when the burst comes
    };
    const Case cases[] = {
        {"burst after the restart, no tick", false, true},
        {"tick after the restart", true, true},
        {"burst while it restarts, then a tick once it runs", false, false},
    };
    for (const Case& c : cases) {
        ViraredeRig r;
        std::vector<std::string> log;
        r.v.Log = [&log](const std::string& line) { log.push_back(line); };
        r.ConnectConsole(77);
        r.SetGains(4);
        r.v.SelectCue(1);
        r.TakeTexts();
        r.link.sentTo.clear();
        const auto burst = [&r] {
            r.SetRaw(1, 200);
            r.v.TriggerFromBands();
            r.SetRaw(1, 0);
            r.v.TriggerFromBands();
        };
        burst();
        EXPECT_EQ(r.link.sentTo, std::vector<long>{77}) << c.name;
        r.TakeTexts();
        r.link.sentTo.clear();

        r.link.inboxes.clear(); // the console ends
        if (c.upBeforeBurst) {
            r.ConnectConsoleLater(88);
            if (c.tickBetween)
                r.v.ReadConsoleHandle();
            burst();
        } else {
            burst();
            EXPECT_TRUE(r.link.texts.empty()) << c.name;
            r.ConnectConsoleLater(88);
            r.v.ReadConsoleHandle();
            burst();
        }
        EXPECT_EQ(r.v.ConsoleHandle, 88) << c.name;
        EXPECT_EQ(r.TakeTexts(), std::vector<std::string>{"Cue 1"}) << c.name;
        EXPECT_EQ(r.link.sentTo, std::vector<long>{88}) << c.name;
        // The loss is said once, not at every burst.
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) { return l.find("console has ended") != std::string::npos; }),
                  1)
            << c.name;
    }
}

TEST(ViraredeStart, StopThenStartTellsTheCaptureProgramAndRereadsTheInbox)
{
    ViraredeRig r;
    r.ConnectConsole(77);
    r.SetGains(4);
    r.SetCaptureWindow(0x01, 0x41);
    r.link.captureWindows = {321};
    r.v.TriggerFromBands();
    ASSERT_EQ(r.v.ServerHandle, 321);

    r.v.ToggleTriggering();
    EXPECT_EQ(r.link.posts, (Posts{{321, BandtrapStop}}));
    EXPECT_EQ(r.v.TriggeringCaption, "Start Triggering");
    EXPECT_EQ(r.v.TriggeringColour, kRed);
    EXPECT_EQ(r.v.PauseTrigger, 1);
    // Stopped: every bar reads 0, sends nothing and is armed again.
    r.SetAllRaw(200);
    r.v.TriggerFromBands();
    EXPECT_EQ(r.v.BarHeight[5], 0);
    EXPECT_EQ(r.v.Triggered[5], 0);
    EXPECT_TRUE(r.link.texts.empty());

    // The console was restarted meanwhile with another inbox.
    r.link.inboxes.insert(88);
    r.WriteHandOff(88);
    r.v.ToggleTriggering();
    EXPECT_EQ(r.link.posts, (Posts{{321, BandtrapStop}, {321, BandtrapStart}}));
    EXPECT_EQ(r.v.ConsoleHandle, 88);
    EXPECT_EQ(r.v.TriggeringCaption, "Stop Triggering");
    EXPECT_EQ(r.v.TriggeringColour, kGreen);
    EXPECT_EQ(r.v.PauseTrigger, 0);
    r.v.TriggerFromBands();
    EXPECT_EQ(r.v.BarHeight[5], 100);
    EXPECT_EQ(r.link.texts.size(), 10u);
}

TEST(ViraredeStart, ClosingAsksTheCaptureProgramToCloseAndLetsGoOfTheRecord)
{
    ViraredeRig r(false);
    r.SetCaptureWindow(0x00, 0x2A);
    r.link.captureWindows = {42};
    r.v.TriggerFromBands();
    r.capture.close();
    r.v.CloseVirarede();
    EXPECT_EQ(r.link.posts, (Posts{{42, winmsg::WM_CLOSE}}));
    EXPECT_EQ(r.bandtrap.ended, 0);
    EXPECT_FALSE(SharedMemory::openExisting(kBandRecordName, 18).isOpen());
    EXPECT_TRUE(r.prompts.log.empty());
}

// The analyser ends the capture program it started, whatever the record
// says at its close, and no other: one that has not written its window yet
// is ended as a process; a window of another analyser's capture program is
// left alone.
TEST(ViraredeStart, ClosingEndsOnlyTheCaptureProgramItStarted)
{
    const long other = test::RecordingLink::kOwnCapture + 1;
    const struct {
        const char* name;
        int low;           // the record's window handle (high byte 0); 0: none written
        long owner;        // the process behind it
        bool ownRunning;   // the analyser's own capture program still runs
        bool tickFirst;    // a display tick read the record before the close
        Posts posts;       // posted at the close
        int endedByProcess;
    } cases[] = {
        {"own window, read only at the close", 0x2B, test::RecordingLink::kOwnCapture, true, false,
         {{0x2B, winmsg::WM_CLOSE}}, 0},
        {"no window written yet", 0, 0, true, false, {}, 1},
        {"another analyser's window", 0x2C, other, true, true, {}, 1},
        {"another's window, own one gone", 0x2C, other, false, true, {}, 0},
    };
    for (const auto& c : cases) {
        ViraredeRig r;
        r.bandtrap.running = c.ownRunning;
        if (c.low != 0) {
            r.SetCaptureWindow(0x00, c.low);
            r.link.captureWindows = {c.low};
            r.link.captureOwners[c.low] = c.owner;
        }
        if (c.tickFirst)
            r.v.TriggerFromBands();
        r.v.CloseVirarede();
        EXPECT_EQ(r.link.posts, c.posts) << c.name;
        EXPECT_EQ(r.bandtrap.ended, c.endedByProcess) << c.name;
    }
}

} // namespace
} // namespace stagora
