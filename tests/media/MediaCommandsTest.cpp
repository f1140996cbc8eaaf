// The cue commands of the MPEG decoder board (HAP, HAC) and of media files
// on numbered outputs (WAV, MID), and the media file warnings.

#include "ScriptedMci.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/media/MciMediaCommands.h"
#include "dmx/media/MpegBoard.h"
#include "platform/mci/MciErrors.h"
#include "platform/mci/MciSystem.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace stagora {
namespace {

using Calls = std::vector<std::string>;

// The board commands over a simulated library that logs its calls. mpeg refers to the memory, the
// prompts and the board, so it is declared after them.
struct BoardRig {
    BoardRig()
    {
        mem->AppFolder = t.folder();
        // HAP checks that its file exists, so the clip must really be on disk; the content is not
        // looked at here.
        t.write("intro.mp2", "clip");
    }
    // Returns the calls of this one line, as the log is emptied first. Only a leading upper-case
    // HAP goes to the play command; anything else, such as "hac", goes to the card command.
    Calls run(const std::string& line)
    {
        board.calls.clear();
        (line.substr(0, 3) == "HAP" ? mpeg.RunMpegPlayCommand(line) : mpeg.RunMpegCardCommand(line));
        return board.calls;
    }
    test::TempFolder t;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakePrompts prompts;
    mpeg::SimulatedMpegBoard board;
    MpegBoard mpeg{*mem, prompts, board};
};

// Three rigs cover a driver that opens, one whose opening fails and a library that is absent.
TEST(MpegBoard, TheDriverOpensAtStartUpWhenTheLibraryIsThere)
{
    BoardRig r;
    r.board.boards = 2;
    r.mpeg.LoadMpegCardDriver();
    EXPECT_EQ(r.mpeg.MpegDriverOpen, 1);
    // Two boards give eight channels, so each board counts for four.
    EXPECT_EQ(r.mpeg.MpegChannelCount, 8);
    r.mpeg.LoadMpegCardDriver(); // opened once for the whole run
    EXPECT_EQ(r.board.calls, (Calls{"mpgOpenDriver()", "mpgCards()"}));
    r.board.calls.clear();
    r.mpeg.StopMpegBoard();
    EXPECT_EQ(r.board.calls, (Calls{"mpgStopAll()", "mpgCloseDriver()"}));

    BoardRig failed;
    // A result other than 0 is a failed opening: no channels are counted, and stopping later makes
    // no library call because there is nothing to close.
    failed.board.openResult = 1;
    failed.mpeg.LoadMpegCardDriver();
    EXPECT_EQ(failed.mpeg.MpegDriverOpen, 0);
    EXPECT_EQ(failed.mpeg.MpegChannelCount, 0);
    failed.board.calls.clear();
    failed.mpeg.StopMpegBoard();
    EXPECT_TRUE(failed.board.calls.empty());

    // This system's own library is never found: the board stays shut, HAP and HAC do nothing.
    BoardRig absent;
    mpeg::NoMpegLibrary none;
    absent.mpeg.SetLibrary(none);
    absent.mpeg.LoadMpegCardDriver();
    EXPECT_EQ(absent.mpeg.MpegDriverOpen, 0);
    // Putting a working library back does not open the driver. The command names a file that
    // exists, so only the driver flag, still 0, holds it back.
    absent.mpeg.SetLibrary(absent.board);
    EXPECT_TRUE(absent.run("HAP 1 2 " + absent.t.file("intro.mp2")).empty());
    EXPECT_TRUE(absent.prompts.log.empty());
}

// Boards and channels count from 1 in a cue and from 0 in the library; other numbers pass
// unchanged. "HAC MPGSEEK 2 3 500" thus becomes mpgSeek(1, 2, 500). A board that is no number, or
// too few arguments, calls nothing.
TEST(MpegBoard, CommandsCallTheLibraryWithBoardsAndChannelsFromZero)
{
    BoardRig r;
    r.mpeg.LoadMpegCardDriver();
    const std::string clip = r.t.file("intro.mp2");
    struct Case {
        std::string line;
        Calls calls;
    } cases[] = {
        {"HAP 1 2 " + clip, {"mpgLoad(0, 1, " + clip + ")", "mpgPlay(0, 1)"}},
        {"HAP 1 2 " + r.t.file("missing.mp2"), {}},
        {"hac mpgplay 1 1", {"mpgPlay(0, 0)"}},
        {"HAC MPGPLAYALL", {"mpgPlayAll()"}},
        {"HAC OSDSETXYMIX 1 1 100 50 128", {"osdSetXYMix(0, 0, 100, 50, 128)"}},
        {"HAC MPGSETINITONOPEN 1", {"mpgSetInitOnOpen(0)"}},
        {"HAC MPGSTOP x 1", {}},
        {"HAC  mpgStopAll ", {"mpgStopAll()"}},
        {"HAC MPGSEEK 2 3 500", {"mpgSeek(1, 2, 500)"}},
        {"HAC MPGSETCURRENTFRAME 1 4 25", {"mpgSetCurrentFrame(0, 3, 25)"}},
        {"HAC MPGCLOSE 1 1", {"mpgClose(0, 0)"}},
        {"HAC OSDHIDE 2 1", {"osdHide(1, 0)"}},
        // No existence check here; the path runs to the next blank.
        {"HAC MPGLOAD 1 2 /clips/next one.mpg", {"mpgLoad(0, 1, /clips/next)"}},
        {"HAC MPGLOADNEXT 1 2 /clips/b.mpg", {"mpgLoadNext(0, 1, /clips/b.mpg)"}},
        {"HAC OSDLOADBMP 1 1 /pics/logo.bmp 10 20 30 40", {"osdLoadBMP(0, 0, /pics/logo.bmp, 10, 20, 30, 40)"}},
        {"HAC OSDLOADBMP 1 1 /pics/logo.bmp 10 20", {}},
        {"HAC MPGJUMP 1 1", {}},
    };
    // The lines share one rig whose driver was opened once, so no row shows an opening call.
    for (const Case& c : cases)
        EXPECT_EQ(r.run(c.line), c.calls) << c.line;
}

// The driver still opens on such a system; the check comes with each command, which warns once and
// calls nothing.
TEST(MpegBoard, OnASystemTheBoardDoesNotWorkOnCommandsWarn)
{
    BoardRig r;
    r.board.supported = false;
    r.mpeg.LoadMpegCardDriver();
    EXPECT_EQ(r.mpeg.MpegDriverOpen, 1);
    for (const std::string& line : {"HAP 1 1 " + r.t.file("intro.mp2"), std::string("HAC MPGPLAYALL")}) {
        r.prompts.log.clear();
        EXPECT_TRUE(r.run(line).empty());
        ASSERT_EQ(r.prompts.log.size(), 1u) << line;
        EXPECT_EQ(r.prompts.log[0].text, "Harmony Card only works under Win 2000, XP");
        EXPECT_EQ(r.prompts.log[0].title, "Warning");
    }
}

// The file commands over a scripted player that logs the strings sent to it. The timer hook keeps
// a pointer to this rig, so a rig must stay where it was built.
struct FileRig {
    FileRig() { commands.StartMediaPositionTimer = [this] { ++timerStarts; }; }
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::ScriptedMci mci;
    test::FakePrompts prompts;
    StatusTexts status;
    MciMediaCommands commands{*mem, mci, prompts, status};
    int timerStarts = 0;
};

// The alias carries the output number, W2 or WavProv0, and is closed before it is opened, which
// frees it from an earlier file.
TEST(MciMediaCommands, WaveAndMidiFilesPlayOnTheirNumberedOutput)
{
    // The output is the character at index 4 and the path begins at index 6. In "WAV C:\x.wav"
    // index 4 holds C, which is no digit, so the output is 0 and the path is left as "\x.wav".
    struct Case {
        std::string line;
        std::vector<std::string> sent;
    } cases[] = {
        {"WAV 2 /show/intro.wav", {"CLOSE W2", "open /show/intro.wav alias W2", "set W2 output  2", "play W2"}},
        {"  wav 2 /show/intro.wav ", {"CLOSE W2", "open /show/intro.wav alias W2", "set W2 output  2", "play W2"}},
        {"WAV C:\\x.wav", {"CLOSE W0", "open \\x.wav alias W0", "set W0 output  0", "play W0"}},
        {"MID 0 song.mid", {"CLOSE WavProv0", "open song.mid alias WavProv0", "set WavProv0 port  0", "play WavProv0"}},
        // Too short to name a file: nothing is sent.
        {"WAV", {}}, {"WAV 2", {}}, {"MID 1 ", {}},
    };
    for (const Case& c : cases) {
        FileRig r;
        r.mem->SyncType = 3; // the types that do not follow these files
        // Set to another device beforehand, so that a command taking over the followed device
        // would show.
        r.mem->MediaDevice = "CDAudio";
        // One row starts with blanks, so the line is trimmed before its verb is read.
        const std::string head = TrimBlanks(c.line).substr(0, 3);
        (head == "MID" ? r.commands.RunMidiFileCommand(c.line) : r.commands.RunWaveCommand(c.line));
        EXPECT_EQ(r.mci.sent, c.sent) << c.line;
        EXPECT_EQ(r.mem->MediaDevice, "CDAudio") << c.line;
        EXPECT_EQ(r.timerStarts, 0) << c.line;
    }
}

// Type 107 follows a wave and type 8 a MIDI file: device, file and kind are set and the position
// timer starts.
TEST(MciMediaCommands, UnderTheirTypeTheFileIsFollowedAndAFailedPlaySaysWhy)
{
    FileRig r;
    r.mem->SyncType = 107;
    // Only the play is scripted to fail; 275 is the error it answers.
    r.mci.script["play W2"] = {275, ""};
    r.commands.RunWaveCommand("WAV 2 /show/missing.wav");
    EXPECT_EQ(r.status.text(1), "error 275");
    EXPECT_EQ(r.status.text(2), "MCI Error");
    // The file is followed even though its play failed: the alias is taken over and the timer
    // starts all the same.
    EXPECT_EQ(r.mem->MediaDevice, "W2");
    EXPECT_EQ(r.mem->MediaFile, "W2");
    EXPECT_EQ(r.mem->MediaSyncKind, 1);
    EXPECT_EQ(r.timerStarts, 1);

    FileRig m;
    m.mem->SyncType = 8;
    m.commands.RunMidiFileCommand("MID 3 /show/song.mid");
    EXPECT_EQ(m.mem->MediaDevice, "WavProv3");
    // Kind 2 stands for a MIDI file, where the wave above gave 1.
    EXPECT_EQ(m.mem->MediaSyncKind, 2);
    EXPECT_EQ(m.status.writes(1), 0) << "a play that worked says nothing";
}

// Under the other types a missing wave or MIDI file is said in the status
// bar (message 4), since no player error is shown there; a file that is
// there says nothing.
TEST(MciMediaCommands, AMissingFileIsSaidUnderTheOtherTypes)
{
    test::TempFolder dir;
    // The file only has to exist: the scripted player never reads it.
    dir.write("intro.wav", "RIFF");
    struct Case {
        std::string line, said;
    } cases[] = {
        {"WAVE1 " + dir.file("missing.wav"), "File not found: " + dir.file("missing.wav")},
        {"MID 2 " + dir.file("missing.mid"), "File not found: " + dir.file("missing.mid")},
        {"WAVE1 " + dir.file("intro.wav"), ""},
    };
    for (const Case& c : cases) {
        FileRig r;
        // The message comes from the show's message table, and the path is added after a blank.
        r.mem->Messages[4] = "File not found:";
        r.mem->SyncType = 3;
        (c.line.starts_with("MID") ? r.commands.RunMidiFileCommand(c.line) : r.commands.RunWaveCommand(c.line));
        EXPECT_EQ(r.status.text(1), c.said) << c.line;
        // The second text is kept for the "MCI Error" title, which belongs to the file's own type.
        EXPECT_EQ(r.status.writes(2), 0) << c.line;
    }
}

// A backend that opens no file, as the media layer meets a file that is no
// sound (a damaged wave, a text named .mp3).
class NoSoundBackend : public mci::MediaBackend {
public:
    // A refusal is a null stream together with the error code, which the player turns into its
    // text.
    std::unique_ptr<mci::MediaStream> open(const std::string&, mci::StreamInfo&, std::uint32_t* error) override
    {
        *error = mci::MCIERR_INVALID_FILE;
        return nullptr;
    }
};

// A file that cannot be opened is said by its cause, under the command's own
// type (the player's error text, "MCI Error") and under the others (with the
// file's name), never as an alias or a device name that is not known.
TEST(MciMediaCommands, AFileThatCannotBeOpenedIsSaidByItsCause)
{
    test::TempFolder dir;
    dir.write("garbage.wav", "not a wave");
    dir.write("notes.mp3", "a text");
    // Folders, one of them named like a wave, show that a folder is recognised by what it is and
    // not by its ending.
    for (const char* name : {"sounds.wav", "sounds", "sounds.d"})
        std::filesystem::create_directories(dir.file(name));
    const std::string notFound = "The file cannot be found. Check the path and the file name.";
    const std::string noSound =
        "The file cannot be played on this device: it may be damaged or of a format this system cannot play.";
    const std::string folder = "The name is that of a folder, not of a file.";
    // The expected first status text under the command's own type and under another. Other types
    // put the file's name before the cause, except for a missing file, which gets message 4 and
    // the path.
    struct Case {
        std::string line, ownType, otherType;
    } cases[] = {
        {"WAV 1 " + dir.file("missing.wav"), notFound, "File not found: " + dir.file("missing.wav")},
        {"WAV 1 " + dir.file("garbage.wav"), noSound, dir.file("garbage.wav") + ": " + noSound},
        {"WAV 1 " + dir.file("notes.mp3"), noSound, dir.file("notes.mp3") + ": " + noSound},
        {"WAV 1 " + dir.file("sounds.wav"), folder, dir.file("sounds.wav") + ": " + folder},
        {"MID 0 " + dir.file("sounds.wav"), folder, dir.file("sounds.wav") + ": " + folder},
        // Whatever the name ends in: none, or one no device plays.
        {"WAV 1 " + dir.file("missing"), notFound, "File not found: " + dir.file("missing")},
        {"MID 0 " + dir.file("missing.xyz"), notFound, "File not found: " + dir.file("missing.xyz")},
        {"WAV 1 " + dir.file("sounds"), folder, dir.file("sounds") + ": " + folder},
        {"MID 0 " + dir.file("sounds.d"), folder, dir.file("sounds.d") + ": " + folder},
    };
    for (const Case& c : cases) {
        for (const bool ownType : {true, false}) {
            SCOPED_TRACE(c.line + (ownType ? " under its type" : " under another type"));
            auto mem = std::make_unique<ShowMemory>();
            mem->Messages[4] = "File not found:";
            const bool midi = c.line.starts_with("MID");
            // Own types are 8 for MID and 7 for WAV; 3 follows neither.
            mem->SyncType = ownType ? (midi ? 8 : 7) : 3;
            // The real command layer runs here over the refusing backend, so the error texts are
            // its own and not scripted ones.
            mci::MciSystem mci(std::make_unique<NoSoundBackend>(), nullptr);
            test::FakePrompts prompts;
            StatusTexts status;
            MciMediaCommands commands{*mem, mci, prompts, status};
            (midi ? commands.RunMidiFileCommand(c.line) : commands.RunWaveCommand(c.line));
            EXPECT_EQ(status.text(1), ownType ? c.ownType : c.otherType);
            EXPECT_EQ(status.text(2), ownType ? "MCI Error" : "");
        }
    }
}

// A blank or an exclamation mark in the path brings one warning with the path in its title; a
// plain name brings none.
TEST(MciMediaCommands, FileNameWarnings)
{
    FileRig r;
    for (const char* bad : {"/show/my song.wav", "/show/hit!.wav"}) {
        r.prompts.log.clear();
        r.commands.CheckMciFileName(bad);
        ASSERT_EQ(r.prompts.log.size(), 1u) << bad;
        EXPECT_EQ(r.prompts.log[0].title, std::string("Please move or rename MCI File: ") + bad);
    }
    r.prompts.log.clear();
    r.commands.CheckMciFileName("/show/song.wav");
    EXPECT_TRUE(r.prompts.log.empty());
    r.commands.WarnMciUnsupported();
    ASSERT_EQ(r.prompts.log.size(), 1u);
    EXPECT_EQ(r.prompts.log[0].title, "MCI media file Warning");
}

} // namespace
} // namespace stagora
