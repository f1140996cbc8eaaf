// Commands as the running console wires them: every command word, the
// inbox's status reply, macro waits and stop requests, waits that must not
// hold the engine's other timers, the groups after a clear, the closing
// macro at exit and a message layer that cannot start.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/InputCommands.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/MpegBoard.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/common/CommandHeads.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/DesktopCommands.h"
#include "dmx/shell/KeyStrokes.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/MacroFiles.h"
#include "dmx/showfile/PanelFile.h"
#include "platform/ioport/SimBus.h"
#include "platform/midi/MidiOut.h"
#include "StartedConsole.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

using namespace stagora;

namespace {

using test::ConsoleRig;
using test::StartedConsole;

// Without a display the window commands say that they cannot reach other programs.
bool SaysUnreachable(StartedConsole& c)
{
    return c.console().status().text(1).find("cannot be reached here") != std::string::npos;
}

// The keys typed into the console's own windows, from any thread.
struct TypedKeys : KeySink {
    std::optional<CharacterKey> keyForCharacter(unsigned char c) override { return CharacterKey{c, 0}; }
    void characterKey(std::uint32_t key, bool down) override
    {
        if (down)
            typed += char(key);
    }
    void virtualKey(int code, bool down) override
    {
        if (down)
            typed += "{" + std::to_string(code) + "}";
    }
    std::string typed;
};

// Keys typed later, from the key sender's timer thread.
struct LaterKeys : TypedKeys {
    void characterKey(std::uint32_t key, bool down) override
    {
        std::lock_guard lock(mutex);
        TypedKeys::characterKey(key, down);
    }
    void virtualKey(int code, bool down) override
    {
        std::lock_guard lock(mutex);
        TypedKeys::virtualKey(code, down);
    }
    // Waits up to 30 s for `keys` to have been typed.
    bool waitTyped(const std::string& keys)
    {
        return test::WaitUntil(
            [&] {
                std::lock_guard lock(mutex);
                return typed == keys;
            }, 60);
    }
    std::mutex mutex;
};

// What the doubles saw of the last example run.
int playerStops = 0;    // stops the audio player's window received
int lightingHits = 0;   // messages the separate lighting program took as meant
int windowCloses = 0;   // closes the touch panel's window received
bool delayOver = false; // the line after a DELAY ran

// A console's media command strings include this one.
bool Sent(StartedConsole& c, const std::string& command)
{
    const auto& sent = c.rig->media.sent;
    return std::find(sent.begin(), sent.end(), command) != sent.end();
}

// The simulated MPEG board the console reaches, its driver open.
mpeg::SimulatedMpegBoard& Board()
{
    static mpeg::SimulatedMpegBoard board;
    return board;
}
void OpenBoard(StartedConsole& c)
{
    c.console().mpegBoard().SetLibrary(Board());
    c.console().mpegBoard().LoadMpegCardDriver();
    Board().calls.clear();
}

// Two MIDI outputs that keep what they are sent.
midi::MemoryOutputs& MidiPorts()
{
    static midi::MemoryOutputs ports({"Synth", "Sampler"});
    return ports;
}

// The manual's examples name their files under /home/show/: here that is
// the test's own folder.
std::string InTestFolder(StartedConsole& c, std::string line)
{
    const std::string folder = "/home/show/";
    if (const std::size_t at = line.find(folder); at != std::string::npos)
        line.replace(at, folder.size(), c.dir.path() + "/");
    return line;
}

// A layout where capitals need Shift, as on the display's keyboard.
struct ShiftedKeys : TypedKeys {
    std::optional<CharacterKey> keyForCharacter(unsigned char c) override
    {
        return CharacterKey{c, std::isupper(c) ? keys::ShiftBit : 0};
    }
};

// Every word of the command table, by the example the manual gives for it:
// the line reaches its handler and does what the manual says, with the
// arguments the example names (a form the handler does not read would do
// nothing, or the wrong thing, without a word).
TEST(CommandWiring, EveryManualExampleDoesWhatTheManualSays)
{
    struct Case {
        std::function<void(StartedConsole&)> setup; // before the example runs
        std::function<bool(StartedConsole&)> done;  // what it did
    };
    const auto nothing = [](StartedConsole&) {};
    const auto beamhost = [](std::uint32_t message, int number, int last) {
        return [=](StartedConsole& c) {
            lightingHits = 0;
            c.rig->hub.createWindow(kBeamhostClass, "", [=](const winmsg::Message& m) {
                lightingHits += m.msg == message && m.wParam == number && m.lParam == last;
                return 0;
            });
        };
    };
    const auto lightingTookIt = [](StartedConsole& c) { return lightingHits == 1 && c.rig->prompts.log.empty(); };
    const auto started = [](const char* program, std::vector<std::string> args) {
        return [=](StartedConsole& c) {
            return !c.rig->launcher.started.empty() && c.rig->launcher.started.back().program == program &&
                   c.rig->launcher.started.back().args == args;
        };
    };
    const std::map<std::string, Case> cases = {
        {"FRZ", {nothing, [](StartedConsole& c) { return c.mem().FreezeOutput == 1; }}},
        // The wait holds what follows the line for its 2 s.
        {"DEL",
         {[](StartedConsole&) { delayOver = false; },
          [](StartedConsole& c) {
              const bool held = !delayOver;
              c.runFor(2.1);
              return held && delayOver;
          }}},
        {"MEM",
         {nothing,
          [](StartedConsole& c) {
              c.runFor(2.5);
              return c.mem().ChaserLayers[8][9] == 255;
          }}},
        {"CNL", {nothing, [](StartedConsole& c) { return c.mem().PresetA[12] == 128; }}},
        {"CIR", {nothing, [](StartedConsole& c) { return c.mem().PresetA[14] == 255; }}},
        {"WRI", {nothing, [](StartedConsole& c) { return FileExists(c.dir.file("app/OVLStatus.HTM")); }}},
        {"CUE", {nothing, [](StartedConsole& c) { return c.mem().CurrentCue == 3 && c.mem().CrossfadeState >= 0; }}},
        {"ESC",
         {[](StartedConsole& c) {
              c.mem().SelectedChannels[0] = 1;
              c.mem().SelectedChannels[1] = 7;
          },
          [](StartedConsole& c) { return c.mem().SelectedChannels[0] == 0; }}},
        {"MAC",
         {[](StartedConsole& c) { c.dir.write("app/start.ovl", "CNL 7 100\r\n"); },
          [](StartedConsole& c) { return c.mem().PresetA[7] == 255; }}},
        {"BOU", {nothing, [](StartedConsole& c) { return c.mem().GrandMaster == 0; }}},
        {"CLR",
         {[](StartedConsole& c) { c.mem().PresetA[3] = 100; },
          [](StartedConsole& c) { return c.mem().PresetA[3] == 0; }}},
        {"BAK",
         {[](StartedConsole& c) { c.mem().CurrentCue = 3; },
          [](StartedConsole& c) { return c.mem().CurrentCue == 2 && c.mem().PresetA[13] == 100; }}},
        {"CFD", {nothing, [](StartedConsole& c) { return c.mem().CurrentCue == 1 && c.mem().CrossfadeState >= 0; }}},
        {"CHA",
         {nothing,
          [](StartedConsole& c) { return c.mem().ChaserRunning[1] == -1 && c.mem().ChaserRunning[2] == 0; }}},
        {"FIL",
         {[](StartedConsole& c) { ConsoleRig::CopyDemoShow(c.dir, "other.asc"); },
          [](StartedConsole& c) { return c.mem().ShowFileName == c.dir.file("other.asc"); }}},
        // With day files on, today's file (the fake clock's Sunday: "1.asc") opens.
        {"CAL",
         {[](StartedConsole& c) {
              c.mem().SyncType = 11;
              ConsoleRig::CopyDemoShow(c.dir, "app/1.asc");
          },
          [](StartedConsole& c) { return c.mem().ShowFileName == c.dir.file("app/1.asc"); }}},
        // Output 1 of two gets the note-on, status byte first.
        {"MOU",
         {[](StartedConsole& c) {
              MidiPorts().sent.clear();
              c.console().setMidiOutputs(MidiPorts());
          },
          [](StartedConsole&) {
              return MidiPorts().sent[0].empty() &&
                     MidiPorts().sent[1] == std::vector<std::vector<std::uint8_t>>{{0x90, 0x40, 0x60}};
          }}},
        {"SYN",
         {nothing, [](StartedConsole& c) { return c.mem().SyncType == 13 && c.console().desk().Timer9.Interval == 18; }}},
        {"JOY",
         {nothing, [](StartedConsole& c) { return c.mem().JoystickMode == 4 && c.console().desk().Timer2.Enabled; }}},
        {"GRO",
         {nothing,
          [](StartedConsole& c) {
              return c.console().inbox().ConsoleStatus().substr(40, 4) == "  50" && c.mem().GroupLayer[9] > 0 &&
                     c.mem().GroupLayer[9] < 255;
          }}},
        {"DUP", {nothing, [](StartedConsole& c) { return c.mem().FullDuplexActive == 1; }}},
        {"REC",
         {[](StartedConsole& c) { c.mem().PresetA[30] = 99; },
          [](StartedConsole& c) { return c.mem().CueCount == 6 && c.mem().CueLevels(30, 6) == 99; }}},
        // The demo show's first fixture made a Halden one with a lamp channel.
        {"LON",
         {[](StartedConsole& c) {
              const long first = c.mem().Fixtures[1].FirstChan;
              c.mem().ChannelManufacturers[first + 1] = "Halden";
              c.mem().ChannelTexts[first + 1] = "LAMP";
          },
          [](StartedConsole& c) { return c.mem().OutputLayer[c.mem().Fixtures[1].FirstChan + 1] == 230; }}},
        {"LOF", {nothing, [](StartedConsole& c) {
                     return c.console().status().text(1) == "Giving the Lamp-Off Command to all compatible Fixtures";
                 }}},
        // A position preset named by the line, with the demo fixture shown.
        {"PRE",
         {[](StartedConsole& c) {
              ShowMemory& m = c.mem();
              m.CurrentFixture = 1;
              c.console().lightWindow().Attivazione();
              m.CueTexts[3] = "PP1 Stage";
              m.CueLevels(m.Fixtures[1].PanAdr, 3) = 77;
          },
          [](StartedConsole& c) { return c.mem().OutputLayer[c.mem().Fixtures[1].PanAdr] == 77; }}},
        {"FGR",
         {[](StartedConsole& c) { c.mem().FixtureGroupMembers(1, 3) = 1; },
          [](StartedConsole& c) { return c.mem().Fixtures[2].Selected != 0 && c.mem().Fixtures[1].Selected == 0; }}},
        // One frame of eight channels, channel 1 at 99.
        {"QDZ",
         {[](StartedConsole& c) { c.dir.write("intro.qdz", std::string("\x08\x00\x81\x80\x80\x63\x00\x00\x00\x00", 10)); },
          [](StartedConsole& c) { return c.mem().OutputLayer[1] == 99; }}},
        {"QDR",
         {[](StartedConsole& c) {
              std::string clip;
              for (long ch = 1; ch <= c.mem().ChannelCount; ++ch)
                  clip += ch == 2 ? "98\r\n" : "0\r\n";
              c.dir.write("intro.qdr", clip + "\"          \"\r\n0\r\n");
          },
          [](StartedConsole& c) { return c.mem().OutputLayer[2] == 98; }}},
        {"CLE",
         {[](StartedConsole& c) { c.mem().MediaDevice = "cdaudio"; },
          [](StartedConsole& c) { return c.mem().MediaDevice == "None"; }}},
        {"PPT", {nothing, SaysUnreachable}},
        {"PGW", {nothing, SaysUnreachable}},
        {"PGP", {nothing, SaysUnreachable}},
        {"MGW", {nothing, SaysUnreachable}},
        {"TRA", {nothing, SaysUnreachable}},
        {"CRO", {nothing, SaysUnreachable}},
        // Accepted; the line names no text box to fill.
        {"TTD", {nothing, [](StartedConsole& c) { return c.rig->media.sent.empty(); }}},
        // Our own programs are reached on the message layer, display or not.
        {"KIL",
         {[](StartedConsole& c) {
              windowCloses = 0;
              c.rig->hub.createWindow("Touch", "Touch Panel", [](const winmsg::Message& m) {
                  windowCloses += m.msg == winmsg::WM_CLOSE;
                  return 0;
              });
          },
          [](StartedConsole& c) {
              c.rig->hub.pump(50);
              return windowCloses == 1 && c.console().status().text(1) == "Found: Touch Panel";
          }}},
        {"FCP",
         {[](StartedConsole& c) { c.dir.write("app/show.asc", "x"); },
          [](StartedConsole& c) { return c.dir.read("app/backup.asc") == "x"; }}},
        {"SEN",
         {[](StartedConsole& c) {
              static LaterKeys keys;
              keys.typed.clear();
              c.console().desktopCommands().consoleKeys = &keys;
          },
          [](StartedConsole& c) {
              auto* keys = static_cast<LaterKeys*>(c.console().desktopCommands().consoleKeys);
              const bool typed = keys->waitTyped("{116}");
              c.console().desktopCommands().consoleKeys = nullptr;
              return typed;
          }}},
        {"SHE", {nothing, started("mousepad", {"notes.txt"})}},
        {"FSH", {nothing, started("mousepad", {"notes.txt"})}},
        {"EXE",
         {nothing,
          [](StartedConsole& c) {
              return !c.rig->launcher.started.empty() &&
                     c.rig->launcher.started.back().args == std::vector<std::string>{"notes.html"};
          }}},
        {"SCS",
         {[](StartedConsole& c) { c.console().menus().ProgramsFolder = "/opt/stagora/bin/"; },
          started("/opt/stagora/bin/Relaydeck", {"SCS 1 3 5 0"})}},
        // The video player starts on the one argument, then F (Shift and F) goes to it at once.
        {"DVD",
         {[](StartedConsole& c) {
              static ShiftedKeys keys;
              keys.typed.clear();
              c.console().desktopCommands().displayKeys = &keys;
          },
          [](StartedConsole& c) {
              auto* keys = static_cast<TypedKeys*>(c.console().desktopCommands().displayKeys);
              c.console().desktopCommands().displayKeys = nullptr;
              return keys->typed == "{16}F" && !c.rig->launcher.started.empty() &&
                     c.rig->launcher.started.back().program == "/usr/bin/vlc" &&
                     c.rig->launcher.started.back().args == std::vector<std::string>{"/media/dvd/VIDEO_TS"};
          }}},
        {"WMP",
         {nothing,
          [](StartedConsole& c) {
              return c.console().mediaPlayer().MediaPlayerLoaded() == 1 &&
                     c.console().mediaPlayer().MP1().Name() == c.dir.file("intro.mpg");
          }}},
        {"WAM",
         {[](StartedConsole& c) {
              playerStops = 0;
              c.rig->hub.createWindow("Winamp v1.x", "", [](const winmsg::Message& m) {
                  playerStops += m.msg == winmsg::WM_COMMAND && m.wParam == 40047;
                  return 0;
              });
          },
          [](StartedConsole&) { return playerStops == 1; }}},
        {"WAV",
         {nothing,
          [](StartedConsole& c) {
              return Sent(c, "open " + c.dir.file("intro.wav") + " alias W1") && Sent(c, "set W1 output  1");
          }}},
        {"MID",
         {nothing,
          [](StartedConsole& c) {
              return Sent(c, "open " + c.dir.file("song.mid") + " alias WavProv0") &&
                     Sent(c, "set WavProv0 port  0");
          }}},
        {"HAP",
         {[](StartedConsole& c) {
              c.dir.write("intro.mpg", "x");
              OpenBoard(c);
          },
          [](StartedConsole& c) {
              return Board().calls ==
                     std::vector<std::string>{"mpgLoad(0, 1, " + c.dir.file("intro.mpg") + ")", "mpgPlay(0, 1)"};
          }}},
        {"HAC", {OpenBoard, [](StartedConsole&) { return Board().calls == std::vector<std::string>{"mpgPlayAll()"}; }}},
        {"BHN", {beamhost(kBeamhostCueMessage, 12, 0), lightingTookIt}},
        {"BH1", {beamhost(kBeamhostCueMessage, 12, 0), lightingTookIt}},
        {"BH ", {beamhost(kBeamhostCueMessage, 12, 0), lightingTookIt}},
        {"BHR", {beamhost(kBeamhostListMessage, 3, 1), lightingTookIt}},
    };
    for (const CommandHeadRow& row : CommandHeadTable()) {
        for (const CommandWord& word : row.words) {
            const auto it = cases.find(word.head);
            ASSERT_NE(it, cases.end()) << "\"" << word.head << "\": give its example a case here";
            StartedConsole c;
            c.console().status().setText(1, "");
            it->second.setup(c);
            const std::string line = InTestFolder(c, word.example);
            c.console().interpreter().RunCommandThen(line, CommandOrigin::LocalUi, [] { delayOver = true; });
            EXPECT_TRUE(it->second.done(c)) << word.example << ": " << c.console().status().text(1);
            EXPECT_FALSE(Sent(c, line)) << word.example << " went to the media command strings";
        }
    }
}

// Every command of the table has exactly one handler, registered under a
// head of the table: a second registration of a row would silently replace
// the first, and a head outside the table would run nothing.
TEST(CommandWiring, EveryCommandHasExactlyOneHandler)
{
    StartedConsole c;
    const std::vector<std::string> registered = c.console().interpreter().registrations();
    EXPECT_EQ(RegistrationMismatches(registered), std::vector<std::string>{});
    EXPECT_EQ(registered.size(), CommandHeadTable().size());

    // Each way the two can disagree is found.
    using Strings = std::vector<std::string>;
    Strings complete;
    for (const CommandHeadRow& row : CommandHeadTable())
        complete.push_back(row.key);
    auto without = [&](const std::string& head) {
        Strings fewer = complete;
        std::erase(fewer, head);
        return fewer;
    };
    auto with = [&](const std::string& head) {
        Strings more = complete;
        more.push_back(head);
        return more;
    };
    const struct {
        Strings registrations;
        Strings faults;
    } cases[] = {
        {without("CUE"), {"\"CUE\" has no handler"}},
        {with("MAC"), {"\"MAC\" has 2 handlers"}},
        {with("cir"), {"\"CNL\" has 2 handlers"}}, // another head of the same row, in any case
        {with("bh "), {"\"BHN\" has 2 handlers"}},
        {with("ZZZ"), {"\"ZZZ\" is registered but names no command"}},
        {with("BH"), {"\"BH\" is registered but names no command"}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(RegistrationMismatches(k.registrations), k.faults) << k.faults.front();
}

// The status reply names each group's level as the group command left it.
TEST(CommandWiring, InboxStatusShowsTheGroupsSetByTheGroupCommand)
{
    struct Case {
        const char* line;
        int group;
        const char* field;
    } cases[] = {
        {"Group5 50", 5, "50"},  // fader 128 of 255: level 127, shown "50"
        {"Group1 100", 1, "FL"}, // full
        {"Group12 1", 12, " 1"}, // two digits, then the level
        {"Group48 100", 48, "FL"},
        {"Group2 0", 2, "  "},   // at zero nothing is shown
        {"GRO 12 50", 12, "50"}, // the short head, a blank before the number
    };
    for (const Case& k : cases) {
        StartedConsole c;
        c.run(k.line);
        const std::string status = c.console().inbox().ConsoleStatus();
        ASSERT_EQ(status.size(), kConsoleStatusLength);
        EXPECT_EQ(status.substr(40 + 2 * std::size_t(k.group - 1), 2), k.field) << k.line;
        // Every other group is still at zero.
        const std::string others = status.substr(40, 2 * std::size_t(k.group - 1)) + status.substr(40 + 2 * std::size_t(k.group));
        EXPECT_EQ(others, std::string(94, ' ')) << k.line;
    }
}

// Lines from other programs through the inbox: a burst of cue lines ends
// on the last one, and a GO sent after a cue line comes after that cue's
// GO (inside its fade, where a second GO does nothing), not before it.
TEST(CommandWiring, InboxBurstsEndOnTheLastLineSent)
{
    {
        StartedConsole c;
        c.console().inbox().SetText("CUE 2");
        c.console().inbox().SetText("CUE 5");
        c.runFor(4);
        EXPECT_EQ(c.mem().CurrentCue, 5);
        EXPECT_LT(c.mem().CrossfadeState, 0) << "the fade is over";
        const CueListBox& presetA = c.console().cues().Combo1();
        ASSERT_GE(presetA.selected, 0);
        EXPECT_EQ(presetA.lines[std::size_t(presetA.selected)].find(" 5  Blackout"), 0u);
        EXPECT_EQ(c.mem().OutputLayer[1], 0) << "cue 2's levels never came up";
        EXPECT_EQ(c.mem().OutputLayer[13], 0);
    }
    {
        StartedConsole c;
        c.console().inbox().SetText("CUE 3");
        c.console().inbox().SetText("CFD");
        c.runFor(9);
        EXPECT_EQ(c.mem().CurrentCue, 3);
        EXPECT_EQ(c.mem().OutputLayer[9], 255) << "cue 3 on stage";
        EXPECT_EQ(c.mem().OutputLayer[1], 60);
    }
    {
        // A level sent behind a cue stands when the cue's fade has ended.
        StartedConsole c;
        c.console().inbox().SetText("CUE 2");
        c.runFor(6);
        c.console().inbox().SetText("CUE 5");
        c.console().inbox().SetText("CNL 13 40");
        c.console().inbox().SetText("CNL 14 40");
        c.runFor(1);
        EXPECT_EQ(c.mem().OutputLayer[13], 102) << "40 % at once, inside the fade";
        c.runFor(4);
        EXPECT_LT(c.mem().CrossfadeState, 0);
        EXPECT_EQ(c.mem().CurrentCue, 5);
        EXPECT_EQ(c.mem().OutputLayer[13], 102);
        EXPECT_EQ(c.mem().PresetA[13], 102);
        EXPECT_EQ(c.mem().OutputLayer[14], 102);
        EXPECT_EQ(c.mem().OutputLayer[1], 0) << "the rest of the stage went to the blackout";
    }
}

// A macro's DEL waits the seconds after the first five characters, as
// every other DEL does.
TEST(CommandWiring, MacroDelaysReadTheSecondsAfterFiveCharacters)
{
    struct Case {
        const char* line;
        double seconds;
    } cases[] = {{"DELAY 2", 2}, {"DEL 15", 5}, {"DELAY 0.5", 0.5}, {"delay 1", 1}};
    for (const Case& k : cases) {
        StartedConsole c;
        c.run("MACRO " + c.macro("d.ovl", std::string("CNL 1 100\r\n") + k.line + "\r\nCNL 2 100\r\n"));
        EXPECT_EQ(c.mem().PresetA[1], 255) << k.line;
        c.runFor(k.seconds - 0.05);
        EXPECT_EQ(c.mem().PresetA[2], 0) << k.line << ": the third line waits";
        c.runFor(0.1);
        EXPECT_EQ(c.mem().PresetA[2], 255) << k.line;
        EXPECT_EQ(c.mem().MacroRunning, 0) << k.line;
    }
}

TEST(CommandWiring, AStopRequestEndsTheMacroBeforeItsNextLine)
{
    StartedConsole c;
    c.run("MACRO " + c.macro("three.ovl", "CNL 1 100\r\nDELAY 2\r\nCNL 2 100\r\n"));
    c.runFor(1);
    EXPECT_EQ(c.mem().MacroRunning, -1);
    c.mem().MacroBreak = -1;
    c.runFor(2);
    EXPECT_EQ(c.mem().PresetA[1], 255);
    EXPECT_EQ(c.mem().PresetA[2], 0) << "the line after the wait never runs";
    EXPECT_EQ(c.mem().MacroRunning, 0);
    EXPECT_FALSE(c.console().macros().Running());
}

// A wait started from a timer of the engine (the inbox's deferred line, a
// chaser's cue command, a follow-on GO) holds only what comes after it:
// a 0.1 s chaser keeps stepping all the while.
TEST(CommandWiring, WaitsFromTimersHoldNoOtherTimer)
{
    struct Case {
        const char* name;
        std::function<void(StartedConsole&)> start;
        std::function<bool(StartedConsole&)> after; // once the wait is over
    } cases[] = {
        {"inbox GO with a DEL",
         [](StartedConsole& c) {
             c.mem().CueStrings(1, 2) = "DELAY 1";
             c.console().inbox().SetText("CUE 2");
         },
         [](StartedConsole& c) { return c.mem().CurrentCue == 2 && c.mem().CrossfadeState >= 0; }},
        {"inbox GO with a group fade",
         [](StartedConsole& c) {
             c.mem().CueStrings(1, 2) = "Group1 FADF";
             c.console().inbox().SetText("CUE 2");
         },
         [](StartedConsole& c) { return c.mem().GroupLayer[1] == 255 && c.mem().CrossfadeState >= 0; }},
        {"chaser cue command",
         [](StartedConsole& c) {
             c.mem().ChaserSendCommand = 1;
             c.mem().CueStrings(1, 3) = "DELAY 1";
         },
         [](StartedConsole&) { return true; }},
        {"follow-on GO",
         [](StartedConsole& c) {
             c.mem().CueTimes(1, 1) = 0;
             c.mem().CueTimes(2, 1) = 0;
             c.mem().CueFollowOn[1] = 0.2f;
             c.mem().CueStrings(1, 2) = "DELAY 1";
             c.console().GoButtonPressed();
         },
         [](StartedConsole& c) { return c.mem().CurrentCue == 2 && c.mem().CrossfadeState >= 0; }},
    };
    // Steps of a 0.1 s chaser over 3 s, with something else started first.
    auto chaserSteps = [](const std::function<void(StartedConsole&)>& start,
                          const std::function<bool(StartedConsole&)>& after) {
        StartedConsole c;
        c.mem().ChaserFromCue[2] = "1";
        c.mem().ChaserInterval[2] = "0.1";
        c.console().chasers().ToggleChaser(2);
        start(c);
        int steps = 0;
        int shown = c.mem().ChaserCurrentCue[2];
        c.runFor(3, [&] {
            if (c.mem().ChaserCurrentCue[2] != shown) {
                shown = c.mem().ChaserCurrentCue[2];
                ++steps;
            }
        });
        EXPECT_TRUE(after(c));
        return steps;
    };
    const int alone = chaserSteps([](StartedConsole&) {}, [](StartedConsole&) { return true; });
    EXPECT_GE(alone, 15) << "the chaser steps on its own";
    for (const Case& k : cases)
        EXPECT_GE(chaserSteps(k.start, k.after), alone - 1) << k.name;
}

// A timed group fade runs on the console's timer and holds what follows
// the command until it is done: FADF 1 s, FADM 5 s, FAD with seconds.
TEST(CommandWiring, ATimedGroupFadeHoldsTheNextLine)
{
    struct Case {
        const char* line;
        double seconds;
    } cases[] = {{"Group1 FADF", 1}, {"Group1 FADM", 5}, {"Group1 FAD2", 2}};
    for (const Case& k : cases) {
        StartedConsole c;
        c.run("MACRO " + c.macro("fade.ovl", std::string(k.line) + "\r\nCNL 7 100\r\n"));
        c.runFor(k.seconds / 2);
        EXPECT_GT(c.mem().GroupLayer[1], 110) << k.line << ": half way up";
        EXPECT_LT(c.mem().GroupLayer[1], 150) << k.line;
        EXPECT_EQ(c.mem().PresetA[7], 0) << k.line;
        c.runFor(k.seconds / 2 + 0.05);
        EXPECT_EQ(c.mem().GroupLayer[1], 255) << k.line;
        EXPECT_EQ(c.mem().PresetA[7], 255) << k.line << ": the next line once the fade is done";
    }
}

// The GO of a cue whose command waits starts its fade once the wait is over.
TEST(CommandWiring, ACueCommandWaitDelaysItsFade)
{
    StartedConsole c;
    c.mem().CueStrings(1, 3) = "DELAY 1.5";
    c.run("CUE 3");
    EXPECT_EQ(c.mem().CurrentCue, 3);
    c.runFor(1.4);
    EXPECT_LT(c.mem().CrossfadeState, 0) << "still waiting";
    EXPECT_EQ(c.mem().OutputLayer[9], 0);
    c.runFor(0.2);
    EXPECT_GE(c.mem().CrossfadeState, 0);
    c.runFor(2.2);
    EXPECT_EQ(c.mem().OutputLayer[9], 255) << "cue 3 faded in over its 2 s";
}

// A relative path in FILEOPEN is in the program folder, as MACRO's and FCP's
// are: a cue, a macro or another program opens the same show whatever folder
// the console was started from (here one holding a show of the same name).
TEST(CommandWiring, FileOpenTakesARelativePathInTheProgramFolder)
{
    test::TempFolder startedFrom;
    startedFrom.write("next.asc", "CLEAR ALL\r\nCUE 1\r\nCUE 2\r\n");
    struct WorkingFolder {
        std::filesystem::path before = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(before); }
    } restored;
    std::filesystem::current_path(startedFrom.path());
    struct Road {
        const char* name;
        std::function<void(StartedConsole&)> send;
    };
    const Road roads[] = {
        {"the inbox", [](StartedConsole& c) { c.console().inbox().SetText("FILEOPEN next.asc"); }},
        {"a macro", [](StartedConsole& c) { c.run("MACRO open.ovl"); }},
        {"a cue's command",
         [](StartedConsole& c) {
             c.mem().CueStrings(1, 3) = "FILEOPEN next.asc";
             c.run("CUE 3");
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        StartedConsole c;
        const std::string next = ConsoleRig::CopyDemoShow(c.dir, "app/next.asc");
        c.dir.write("app/open.ovl", "FILEOPEN next.asc\r\n");
        road.send(c);
        c.runFor(0.2);
        EXPECT_EQ(c.mem().ShowFileName, next);
        EXPECT_EQ(c.mem().CueCount, 5) << "the demo show, not the one where the console was started";
    }
    // A show missing there is said with the path looked for.
    StartedConsole c;
    c.mem().Messages[4] = "File not found:";
    c.run("FILEOPEN gone.asc");
    EXPECT_EQ(c.console().status().text(1), "File not found: " + c.dir.file("app/gone.asc"));
}

TEST(CommandWiring, GroupsAnswerAgainAfterAClear)
{
    StartedConsole c;
    c.run("Group2 100");
    EXPECT_EQ(c.mem().GroupLayer[9], 255);
    c.run("CLR");
    EXPECT_EQ(c.mem().GroupLayer[9], 0);
    c.run("Group2 100");
    EXPECT_EQ(c.mem().GroupLayer[9], 255) << "the group fader was put back at zero by the clear";
    c.run("Group2 TOG");
    EXPECT_EQ(c.mem().GroupLayer[9], 0);
}

// The level backup keeps each group's fader percent; the next start puts
// the faders back where they were (50 % at fader 128, shown "50").
TEST(CommandWiring, GroupsComeBackWhereTheyWereAfterARestart)
{
    test::TempFolder dir;
    const std::string show = ConsoleRig::CopyDemoShow(dir, "demo.asc");
    {
        ConsoleRig rig(dir.path());
        rig.console.FaderScreenLoad(show);
        rig.console.FaderScreenActivate();
        rig.console.interpreter().RunCommand("Group5 50", CommandOrigin::LocalUi);
        rig.console.interpreter().RunCommand("Group1 100", CommandOrigin::LocalUi);
        rig.console.FaderQueryUnload();
        rig.console.FaderUnload();
        rig.console.MainUnload();
    }
    ConsoleRig rig(dir.path());
    rig.console.FaderScreenLoad("");
    rig.console.FaderScreenActivate();
    EXPECT_EQ(rig.console.inputDesk().GroupFader(5)->value(), 128);
    EXPECT_EQ(rig.console.inputDesk().GroupFader(1)->value(), 0);
    EXPECT_EQ(rig.console.inbox().ConsoleStatus().substr(40, 10), "FL      50");
    EXPECT_EQ(rig.console.mem().GroupLayer[2], 255);
    rig.console.interpreter().RunCommand("Group1 TOG", CommandOrigin::LocalUi);
    EXPECT_EQ(rig.console.mem().GroupLayer[2], 0) << "the toggle knows the group was at full";
}

// DMX-input remote control moves the group faders the console itself uses.
TEST(CommandWiring, InputRemoteControlReachesTheGroups)
{
    StartedConsole c;
    SliderControl* fader = c.console().inputDesk().GroupFader(2);
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->value(), 255);
    fader->setValue(0);
    EXPECT_EQ(c.mem().GroupLayer[9], 255);
    c.run("Group2 0");
    EXPECT_EQ(fader->value(), 255) << "the command moves the same fader";
    EXPECT_EQ(c.console().inputDesk().GroupFader(49), nullptr);
}

// A button of the operator's own panel file fired from DMX input runs as the
// panel's lines do: a MACRO button is not refused as a remote line.
TEST(CommandWiring, AMacroButtonFiredByDmxInputRuns)
{
    StartedConsole c;
    auto* bus = dynamic_cast<ioport::SimBus*>(&ioport::processIoPort());
    ASSERT_NE(bus, nullptr);
    ioport::SimParallelAdapter* adapter = bus->adapterAt(0x378);
    ASSERT_NE(adapter, nullptr);
    ASSERT_EQ(c.mem().CardPort1, 0x378);

    Panel panel;
    panel.button(5).ButtonCommand = "MACRO " + c.macro("button5.ovl", "Group2 100\r\n");
    ASSERT_TRUE(SavePanelFile(panel, JoinPath(c.mem().AppFolder, "Touch.ini")));
    c.mem().FullDuplexMode = 9;
    c.console().outputModes().ApplyModeMenuItem(kModeFullDuplex); // reads the panel file again
    ASSERT_EQ(c.mem().TouchButtonCommands[5], panel.button(5).ButtonCommand);

    std::vector<std::uint8_t> frame(1 + 512, 0);
    frame[5] = 255; // slot 5 after the start code
    adapter->config.capture = frame;
    c.runFor(0.3);
    adapter->config.capture.clear();
    c.console().outputModes().ApplyModeMenuItem(kModeMaster);

    EXPECT_EQ(c.mem().GroupLayer[9], 255) << c.console().status().text(1);
    EXPECT_EQ(c.console().status().text(1).find("not allowed"), std::string::npos);
}

// The closing macro runs with the engine alive and for 10 s at most.
TEST(CommandWiring, ClosingMacroRunsWithTheEngineAliveAndIsBounded)
{
    struct Case {
        const char* name; // written in another case than the console asks for
        const char* text;
        double maxSeconds;
        long channel7;
    } cases[] = {
        {"OVLClose.ovl", "CUE 1\r\nCNL 7 100\r\n", 3.5, 255}, // the 3 s fade of cue 1 ends, then the next line
        {"ovlclose.OVL", "CNL 7 100\r\nDELAY 1\r\n", 1.1, 255},
        {"OVLCLOSE.ovl", "DEL  30\r\nCNL 7 100\r\n", 10.1, 0}, // cut off after 10 s
    };
    for (const Case& k : cases) {
        StartedConsole c;
        c.dir.write("app/" + std::string(k.name), k.text);
        const double before = c.rig->clock.monotonicSeconds();
        const int pumped = c.rig->pump.calls;
        c.console().FaderQueryUnload();
        const double took = c.rig->clock.monotonicSeconds() - before;
        EXPECT_LE(took, k.maxSeconds) << k.name;
        EXPECT_GE(took, k.maxSeconds - 0.6) << k.name;
        EXPECT_EQ(c.mem().PresetA[7], k.channel7) << k.name;
        EXPECT_GT(c.rig->pump.calls, pumped) << k.name << ": window events go on meanwhile";
        EXPECT_EQ(c.console().stepLog.back(), "ClearFirstInstance") << k.name << ": the exit road goes on";
    }
}

TEST(CommandWiring, AMessageLayerThatCannotStartIsReportedOnce)
{
    test::TempFolder place;
    place.write("not-a-folder", "x");
    testing::internal::CaptureStderr();
    StartedConsole c(winmsg::HubOptions{place.file("not-a-folder"), {}, 1000});
    c.console().FaderScreenActivate();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.console().inboxHandle(), 0);
    const std::string said = c.console().status().text(1);
    EXPECT_NE(said.find("other programs cannot reach the console"), std::string::npos) << said;
    EXPECT_NE(err.find("other programs cannot reach the console"), std::string::npos) << err;
    EXPECT_EQ(err.find("other programs cannot reach the console"), err.rfind("other programs cannot reach the console"))
        << "said once";

    StartedConsole fine;
    EXPECT_NE(fine.console().inboxHandle(), 0);
    EXPECT_EQ(fine.console().status().text(1).find("cannot reach"), std::string::npos);
}

} // namespace
