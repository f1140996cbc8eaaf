/*
 * Exercises the path of a command line through the interpreter: blank lines stop at once, remote
 * lines must pass the allow list, a known head goes to its handler, and other text goes to the
 * media device as command strings. A ShellFixture shows the outcome through its handled lines,
 * sent media strings, status texts and shared memory, while replaced service callbacks reveal what
 * the built-in commands do. Later tests cover what outlasts a single call: nesting depth, and
 * follow-up work that RunCommandThen keeps back until a HoldUntil condition is met and Tick
 * notices it.
 */
#include "ShellFakes.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/common/CommandHeads.h"

#include <gtest/gtest.h>

#include <random>

using namespace stagora;
using stagora::test::ShellFixture;

namespace {

using Strings = std::vector<std::string>;

// Every row of the table answers to each of its heads, whatever case and
// leading blanks the line has, and to nothing else.
TEST(CommandInterpreter, EveryHeadReachesItsRow)
{
    ShellFixture f;
    for (const auto& row : CommandHeadTable())
        f.record(row.key);
    // The size is fixed on purpose: adding or removing a row has to be matched here.
    ASSERT_EQ(CommandHeadTable().size(), 51u);
    for (const auto& row : CommandHeadTable()) {
        for (const std::string& head : row.heads) {
            // Three forms per head: with an argument, with leading blanks and a letter attached,
            // and alone. The handler must receive the line exactly as typed, blanks and case
            // included.
            for (const std::string& line : Strings{head + " 1", "  " + head + "x", head}) {
                std::string lower = line;
                // The cast matters because tolower is undefined for negative char values.
                for (char& c : lower)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                f.handled.clear();
                f.interpreter.RunCommand(lower, CommandOrigin::Cue);
                ASSERT_EQ(f.handled.size(), 1u) << lower;
                EXPECT_EQ(f.handled[0].head, row.key) << lower;
                EXPECT_EQ(f.handled[0].line, lower);
                EXPECT_EQ(f.handled[0].origin, CommandOrigin::Cue);
            }
        }
    }
    EXPECT_TRUE(f.mci.sent.empty());
}

TEST(CommandInterpreter, HeadsAreComparedWhole)
{
    struct Case {
        const char* line;
        const char* row; // "" = media command string
    };
    // Some words reach a row under another name, as CIR does CNL. A tab is not skipped like a
    // blank, so "\tCUE 5" finds no row, and neither do the too short "CU" and "BH".
    const Case cases[] = {
        {"  cue 5", "CUE"},   {"MACRO c:\\a.ovl", "MAC"}, {"BH 12", "BHN"},  {"bh1 3", "BHN"},
        {"CIR 5@50", "CNL"},  {"PGWF Notepad", "PGW"},    {"FSHELL x", "FSH"}, {"BHX 1", ""},
        {"BH", ""},           {"HELLO", ""},              {"\tCUE 5", ""},   {"CU", ""},
    };
    for (const Case& c : cases) {
        ShellFixture f;
        for (const auto& row : CommandHeadTable())
            f.record(row.key);
        f.interpreter.RunCommand(c.line, CommandOrigin::LocalUi);
        if (*c.row) {
            ASSERT_EQ(f.handled.size(), 1u) << c.line;
            EXPECT_EQ(f.handled[0].head, c.row) << c.line;
            EXPECT_TRUE(f.mci.sent.empty()) << c.line;
        } else {
            EXPECT_TRUE(f.handled.empty()) << c.line;
            ASSERT_FALSE(f.mci.sent.empty()) << c.line;
            // The line is searched for rather than compared with the whole list, because the media
            // path sends further strings around it.
            EXPECT_NE(std::find(f.mci.sent.begin(), f.mci.sent.end(), std::string(c.line)), f.mci.sent.end())
                << c.line;
        }
        // Holds on both routes: the shared command line keeps the original text after the command
        // has ended.
        EXPECT_EQ(f.mem->CommandLine, c.line);
    }
}

TEST(CommandInterpreter, BlankLinesDoNothingButAreKept)
{
    for (const char* line : {"", "   "}) {
        ShellFixture f;
        f.interpreter.RunCommand(line, CommandOrigin::Macro);
        EXPECT_EQ(f.mem->CommandLine, line);
        EXPECT_TRUE(f.mci.sent.empty());
        // Not even a message is written to either status field.
        EXPECT_EQ(f.status.writes(1) + f.status.writes(2), 0);
    }
}

TEST(CommandInterpreter, UnbuiltHeadsSayTheyAreNotAvailable)
{
    ShellFixture f;
    f.interpreter.RunCommand("wam play", CommandOrigin::Cue);
    EXPECT_EQ(f.status.text(1), "Command WAM is not available yet");
    f.interpreter.RunCommand("BH1 4", CommandOrigin::Cue);
    // The message names the row's key, not the word typed: BH1 is reported as BHN. A known head
    // without a handler is not passed on to the media device either.
    EXPECT_EQ(f.status.text(1), "Command BHN is not available yet");
    EXPECT_TRUE(f.mci.sent.empty());
    // Registration is refused for a word that is in no row. Any head of a row will do, in any
    // case: "cir" installs the handler that is then found under CNL.
    EXPECT_FALSE(f.interpreter.registerHead("XYZ", [](const std::string&, CommandOrigin) {}));
    EXPECT_TRUE(f.interpreter.registerHead("cir", [](const std::string&, CommandOrigin) {}));
    EXPECT_TRUE(f.interpreter.hasHandler("CNL"));
}

// A command that runs inside another (here straight from the handler, as an
// inbox line would while the handler lets events through) neither changes the
// outer handler's line nor leaves its own in the shared command line.
TEST(CommandInterpreter, NestedCommandsKeepTheOuterLine)
{
    ShellFixture f;
    f.record("GRO");
    std::string seen, shared;
    // Both copies are taken after the inner command has returned, so they show that the outer line
    // is intact and the shared one has been restored.
    f.interpreter.registerHead("CUE", [&](const std::string& line, CommandOrigin) {
        f.interpreter.RunCommand("GRO 1 50", CommandOrigin::LocalProcess);
        seen = line;
        shared = f.mem->CommandLine;
    });
    f.interpreter.RunCommand("CUE 5", CommandOrigin::Cue);
    EXPECT_EQ(seen, "CUE 5");
    EXPECT_EQ(shared, "CUE 5");
    EXPECT_EQ(f.lines(), Strings{"GRO 1 50"});
    EXPECT_EQ(f.interpreter.depth(), 0);
}

// A cue whose action runs the same cue again must not recurse without end.
TEST(CommandInterpreter, SelfRunningCommandsStop)
{
    ShellFixture f;
    int calls = 0;
    f.interpreter.registerHead("CUE", [&](const std::string& line, CommandOrigin) {
        ++calls;
        f.interpreter.RunCommand(line, CommandOrigin::Cue);
    });
    f.interpreter.RunCommand("CUE 5", CommandOrigin::LocalUi);
    // The exact limit is left open. The innermost call is refused with a message, the outer ones
    // return normally, and the depth is back at 0.
    EXPECT_GT(calls, 1);
    EXPECT_LT(calls, 100);
    EXPECT_EQ(f.status.text(1), "Command CUE not run: commands nested too deeply");
    EXPECT_EQ(f.interpreter.depth(), 0);
}

TEST(CommandInterpreter, HandlerFailuresDoNotEscape)
{
    ShellFixture f;
    f.interpreter.registerHead("GRO", [](const std::string&, CommandOrigin) { throw std::runtime_error("x"); });
    EXPECT_NO_THROW(f.interpreter.RunCommand("GRO 1", CommandOrigin::LocalUi));
    // The depth must be counted down on the way out of an exception too, or repeated failures
    // would use up the nesting limit.
    EXPECT_EQ(f.interpreter.depth(), 0);
}

TEST(CommandInterpreter, RemoteLinesPassTheAllowList)
{
    ShellFixture f;
    for (const auto& row : CommandHeadTable())
        f.record(row.key);
    const Strings allowed{"GRO 1 50", "cue 5", "CFD", "CIR 5@50", "CHA 1 ON", "BOU", "ESC"};
    for (const auto& line : allowed)
        f.interpreter.RunCommand(line, CommandOrigin::Remote);
    EXPECT_EQ(f.lines(), allowed);

    f.handled.clear();
    // Mixes known heads with media strings such as "play", which have no row, and includes a REC
    // line that carries another command in its arguments. All are refused before a handler or the
    // device sees them.
    for (const char* line : {"SHELL rm -rf x", "FSHELL x", "EXE x", "MACRO /tmp/a.ovl", "FIL x", "FCP a b",
                             "SENDKEYS x", "KIL x", "REC 5 0 0 SHELL x", "play /etc/passwd", "open x.wav"}) {
        f.interpreter.RunCommand(line, CommandOrigin::Remote);
        EXPECT_NE(f.status.text(1).find("is not allowed from a remote panel"), std::string::npos) << line;
    }
    EXPECT_TRUE(f.handled.empty());
    EXPECT_TRUE(f.mci.sent.empty());

    // The same lines from this machine run; the list can be changed.
    f.interpreter.RunCommand("SHELL x", CommandOrigin::LocalProcess);
    // Entries are matched without regard to case and stand for the row: "she" lets "SHELL y"
    // through. Forbidding GRO then blocks a head that was allowed by default, so GRO 2 10 is
    // missing below.
    f.interpreter.remoteAllowList().allow("she");
    f.interpreter.remoteAllowList().forbid("GRO");
    f.interpreter.RunCommand("SHELL y", CommandOrigin::Remote);
    f.interpreter.RunCommand("GRO 2 10", CommandOrigin::Remote);
    EXPECT_EQ(f.lines(), (Strings{"SHELL x", "SHELL y"}));
}

// One media line with the state before it, the faked device errors and the expected outcome. The
// errors are keyed by the exact string sent, so a single step of a sequence can be made to fail.
struct MciCase {
    const char* name;
    std::string line;
    int syncType;
    std::string mediaDevice;
    std::map<std::string, std::uint32_t> errors;
    Strings sent;
    int kind;
    // An empty deviceAfter means the device is not checked, whereas an empty fileAfter demands
    // that the file name is empty.
    std::string deviceAfter, fileAfter;
    bool timer;
    std::string status1, status2;
};

TEST(CommandInterpreter, MediaCommandStrings)
{
    const std::string wav = "c:\\show\\intro.wav";
    // The name to open is the text between the first and second blank. "HELLO" and "play  x.wav"
    // have none there, so "Open " goes out without a name. A failed open is tried once more: "Open
    // b.mov type mpegvideo" fails with 263 and plain "Open b.mov" follows. With "cdaudio" already
    // open, playing a wave keeps that device name and stores the file name in capitals.
    const MciCase cases[] = {
        {"cd audio", "play cdaudio from 1 to 2", 1, "", {},
         {"Close CDAudio", "Open CDAudio Shareable", "set CDAudio time format tmsf", "play cdaudio from 1 to 2"}, 0,
         "", "", false, "", ""},
        {"wave with no media open", "play " + wav, 7, "", {}, {"close " + wav, "Open " + wav, "play " + wav}, 1, wav,
         wav, true, "", ""},
        {"wave while other media is open", "play " + wav, 7, "cdaudio", {},
         {"close " + wav, "Open " + wav, "play " + wav}, 1, "cdaudio", "C:\\SHOW\\INTRO.WAV", true, "", ""},
        {"midi opened twice after a failed open", "play a.mid", 1, "", {{"Open a.mid", 263}},
         {"close a.mid", "Open a.mid", "Open a.mid", "play a.mid"}, 2, "", "", false, "", ""},
        {"mov falls back to a plain open", "play b.mov", 101, "", {{"Open b.mov type mpegvideo", 263}},
         {"close b.mov wait", "Open b.mov type mpegvideo", "Open b.mov", "play b.mov"}, 5, "", "", false, "", ""},
        {"close all hides its error", "close all", 0, "x", {{"close all", 263}}, {"Open all", "close all"}, -1,
         "None", "", false, "", ""},
        {"unknown word, no position sync", "HELLO", 1, "", {{"HELLO", 261}},
         {"Open ", "HELLO", "close  wait ", "play "}, -1, "", "", false, "Error 261 of the device", "MCI Error"},
        {"unknown word with position sync", "HELLO", 0, "", {{"HELLO", 261}},
         {"Open ", "HELLO", "close  wait ", "play "}, 6, "", "", true, "Error 261 of the device", "MCI Error"},
        {"two blanks give no device word", "play  x.wav", 1, "", {}, {"Open ", "play  x.wav"}, -1, "", "", false, "",
         ""},
        {"video sync: the last name contained wins", "play clip.avi.vob", 9, "", {},
         {"Open clip.avi.vob", "play clip.avi.vob"}, 6, "clip.avi.vob", "clip.avi.vob", true, "", ""},
        {"type 13 always video", "play a.wav", 13, "", {}, {"close a.wav", "Open a.wav", "play a.wav"}, 6, "a.wav",
         "a.wav", true, "", ""},
    };
    for (const MciCase& c : cases) {
        ShellFixture f;
        bool timer = false;
        // Must be replaced before the line runs, since the timer is started from within the
        // command.
        f.interpreter.services.StartMediaPositionTimer = [&] { timer = true; };
        f.mem->SyncType = c.syncType;
        f.mem->MediaDevice = c.mediaDevice;
        f.mci.errors = c.errors;
        f.interpreter.RunCommand(c.line, CommandOrigin::Cue);
        // Compares the whole list, so the order of the strings and any extra one count as well.
        EXPECT_EQ(f.mci.sent, c.sent) << c.name;
        EXPECT_EQ(f.mem->MediaSyncKind, c.kind) << c.name;
        if (!c.deviceAfter.empty()) {
            EXPECT_EQ(f.mem->MediaDevice, c.deviceAfter) << c.name;
        }
        EXPECT_EQ(f.mem->MediaFile, c.fileAfter) << c.name;
        EXPECT_EQ(timer, c.timer) << c.name;
        EXPECT_EQ(f.status.text(1), c.status1) << c.name;
        EXPECT_EQ(f.status.text(2), c.status2) << c.name;
    }
}

TEST(CommandInterpreter, WithoutPreparationOnlyTheLineGoesToMci)
{
    ShellFixture f;
    f.interpreter.SendMciPreparation = false;
    f.mci.errors["play x.wav"] = 275;
    f.interpreter.RunCommand("play x.wav", CommandOrigin::Cue);
    f.interpreter.RunCommand("CLE", CommandOrigin::Cue);
    // The failing line is followed by no close or second play, and CLE sends nothing at all. CLE
    // still sets the device to "None", and the error of the play line is still shown.
    EXPECT_EQ(f.mci.sent, Strings{"play x.wav"});
    EXPECT_EQ(f.status.text(2), "MCI Error");
    EXPECT_EQ(f.mem->MediaDevice, "None");
}

TEST(CommandInterpreter, CloseMediaDevices)
{
    ShellFixture f;
    f.mem->MediaDevice = "a.wav";
    f.interpreter.RunCommand("cle", CommandOrigin::Cue);
    // The blank at the end of each string is part of what is expected.
    EXPECT_EQ(f.mci.sent, (Strings{"stop cdaudio ", "close all "}));
    EXPECT_EQ(f.mem->MediaDevice, "None");
}

TEST(CommandInterpreter, BackOneCue)
{
    ShellFixture f;
    Strings calls;
    f.interpreter.services.LoadCurrentCueToPresetA = [&] { calls.push_back("load " + std::to_string(f.mem->CurrentCue)); };
    f.interpreter.services.SelectPresetAEntry = [&](int e) { calls.push_back("A " + std::to_string(e)); };
    f.interpreter.services.SelectNextCueEntry = [&](int e) { calls.push_back("B " + std::to_string(e)); };
    // Cue 1 is the lowest: going back from it changes nothing and calls no service.
    f.mem->CurrentCue = 1;
    f.interpreter.RunCommand("BAK", CommandOrigin::LocalUi);
    EXPECT_EQ(f.mem->CurrentCue, 1);
    EXPECT_TRUE(calls.empty());
    f.mem->CurrentCue = 5;
    f.interpreter.RunCommand("bak", CommandOrigin::LocalUi);
    EXPECT_EQ(f.mem->CurrentCue, 4);
    // The cue number is lowered first, so the load already sees 4. Preset A then gets the entry
    // one below it, 3, and the next-cue list gets 4.
    EXPECT_EQ(calls, (Strings{"load 4", "A 3", "B 4"}));
    // A failing step is skipped and the next one runs.
    calls.clear();
    // The cue goes from 4 to 3 although the load throws, and the two selections still follow with
    // 2 and 3.
    f.interpreter.services.LoadCurrentCueToPresetA = [] { throw std::runtime_error("no cue"); };
    f.interpreter.RunCommand("BAK", CommandOrigin::LocalUi);
    EXPECT_EQ(calls, (Strings{"A 2", "B 3"}));
}

TEST(CommandInterpreter, RecalculateDay)
{
    // Types 111 and 11 also open the day file. Type 1 stops after the sun times and the triggers,
    // which run in that order each time.
    for (int sync : {111, 11, 1}) {
        ShellFixture f;
        Strings calls;
        f.interpreter.services.ComputeSunTimes = [&] { calls.push_back("sun"); };
        f.interpreter.services.RearmClockTriggers = [&] { calls.push_back("triggers"); };
        f.interpreter.services.OpenTodaysDayFile = [&] { calls.push_back("day file"); };
        f.mem->SyncType = sync;
        f.interpreter.RunCommand("CAL", CommandOrigin::Cue);
        Strings expected{"sun", "triggers"};
        if (sync != 1)
            expected.push_back("day file");
        EXPECT_EQ(calls, expected) << sync;
    }
}

// Work a command leaves going holds only what its caller runs after it; a
// command that runs inside another holds the outer one too.
TEST(CommandInterpreter, WhatFollowsACommandWaitsForItsWork)
{
    ShellFixture f;
    bool waitOver = false;
    f.interpreter.registerHead("DEL", [&](const std::string&, CommandOrigin) {
        f.interpreter.HoldUntil([&] { return waitOver; });
    });
    // CUE runs the line after its first four characters, then "fades".
    Strings done;
    f.interpreter.registerHead("CUE", [&](const std::string& line, CommandOrigin) {
        f.interpreter.RunCommandThen(line.substr(4), CommandOrigin::Cue, [&] { done.push_back("fade"); });
    });
    auto then = [&](const std::string& line, const std::string& name) {
        // The name is captured by value because the callback may run long after this helper has
        // returned. The list outlives every callback, so a reference is enough.
        f.interpreter.RunCommandThen(line, CommandOrigin::Macro, [&done, name] { done.push_back(name); });
    };

    // GRO has no handler in this test, and even then the follow-up runs at once.
    then("GRO 1", "at once");
    EXPECT_EQ(done, Strings{"at once"}) << "a command without work lets its caller go on";
    EXPECT_FALSE(f.interpreter.Waiting());

    // CUE cuts off its first four characters and runs "DELAY 1", whose hold keeps back "fade".
    // That hold arose inside CUE, so "next line" has to wait as well.
    then("CUE DELAY 1", "next line");
    f.interpreter.RunCommand("DELAY 9", CommandOrigin::LocalUi); // nobody follows it
    EXPECT_EQ(done, Strings{"at once"});
    EXPECT_TRUE(f.interpreter.Waiting());
    f.interpreter.Tick();
    EXPECT_EQ(done, Strings{"at once"});

    waitOver = true;
    // A single Tick releases both levels. The outer one must not need a second round.
    f.interpreter.Tick();
    EXPECT_EQ(done, (Strings{"at once", "fade", "next line"})) << "the inner rest first, then the outer";
    EXPECT_FALSE(f.interpreter.Waiting());

    // A hold that fails counts as over.
    f.interpreter.registerHead("DEL", [&](const std::string&, CommandOrigin) {
        // Throws an int, not a std::exception, so the interpreter has to catch any type. No Tick
        // follows, so the condition is already tried within RunCommandThen.
        f.interpreter.HoldUntil([]() -> bool { throw 1; });
    });
    then("DELAY 1", "after a failing hold");
    EXPECT_EQ(done.back(), "after a failing hold");
}

// Any line, from any origin, runs without failing.
TEST(CommandInterpreter, RandomLinesNeverFail)
{
    ShellFixture f;
    // BAK, CLE and CAL keep their built-in handlers, so the random lines reach the real code of
    // these three as well.
    for (const auto& row : CommandHeadTable())
        if (row.key != "BAK" && row.key != "CLE" && row.key != "CAL")
            f.record(row.key);
    // A fixed seed gives the same lines on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    const std::string seeds[] = {"CUE 5", "play a.wav", "close all", "BH 1", "HELLO", "CAL", "BAK", "MACRO x"};
    for (int i = 0; i < 20000; ++i) {
        std::string line = seeds[rng() % std::size(seeds)];
        const int edits = int(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            // Any byte value can occur, including zero and those outside ASCII.
            const char c = char(rng() % 256);
            // An empty line can only grow: replacing a character in it would take a remainder by
            // zero.
            if (line.empty() || rng() % 2)
                line.insert(line.begin() + long(rng() % (line.size() + 1)), c);
            else
                line[rng() % line.size()] = c;
        }
        // Includes 0, which lies below the first cue, so BAK is also tried from an invalid
        // position.
        f.mem->CurrentCue = int(rng() % 5);
        f.mem->SyncType = int(rng() % 130);
        f.interpreter.RunCommand(line, CommandOrigin(rng() % 5));
    }
    // Whatever ran, each command must have left the nesting count balanced.
    EXPECT_EQ(f.interpreter.depth(), 0);
}

} // namespace
