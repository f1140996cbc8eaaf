// Our audio player as its own process, found and asked by the console's
// remote: a list of two generated waves, moves, positions, lengths, the end.
// No sound card is needed: the player sounds through a private sound server
// with a null sink.

#include "Durareza/ChildProcess.h"
#include "Durareza/Tones.h"

#include "dmx/media/WinampRemote.h"
#include "platform/winmsg/Hub.h"
#include "support/PulseServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace stagora {
namespace {

using test::ChildProcess;

bool Answers(WinampRemote& remote, std::int32_t request, std::int32_t wParam, std::int32_t want, double seconds = 10)
{
    return ChildProcess::WaitUntil([&] { return remote.Request(request, wParam) == want; }, seconds);
}

TEST(AudioPlayerProgram, AnswersTheConsolesRequestsAndCommands)
{
    test::TempFolder t;
    t.write("one.wav", test::WavBytes(test::Sine(440, 0.2, 2.0, 22050, 1), 22050, 1));
    t.write("two.wav", test::WavBytes(test::Sine(660, 0.2, 3.0, 22050, 1), 22050, 1));
    t.write("set.m3u", "one.wav\ntwo.wav\n");
    test::PulseServer sound;
    ASSERT_TRUE(sound.ok()) << sound.log();
    winmsg::Hub hub;
    WinampRemote remote(hub);
    ASSERT_EQ(remote.Request(124), 0); // no player yet: every request reads 0
    ChildProcess player({AUDIOPLAYER_PATH, t.file("set.m3u")}, sound.env(), t.file("player.log"));
    ASSERT_TRUE(player.started());
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return remote.Window() != 0; }, 60)) << t.read("player.log");
    EXPECT_TRUE(Answers(remote, 124, 0, 2));
    EXPECT_EQ(remote.Request(125), 0);
    remote.Command(40048);
    EXPECT_TRUE(Answers(remote, 125, 0, 1));
    remote.Command(40046); // paused, so the position holds still
    remote.Request(106, 500);
    EXPECT_NEAR(remote.Request(105), 500, 50);
    EXPECT_TRUE(Answers(remote, 105, 1, 3));
    remote.Command(40001);
    EXPECT_EQ(player.waitExit(10), 0) << t.read("player.log");
    EXPECT_TRUE(Answers(remote, 124, 0, 0, 2));
}

// Given nothing it can play, the player says which file and ends with an
// error; the player that plays goes on. A start that can play, or one
// without a file, takes over from it.
TEST(AudioPlayerProgram, WhatCannotBePlayedIsSaidAndTheOnePlayingGoesOn)
{
    test::TempFolder t;
    t.write("one.wav", test::WavBytes(test::Sine(440, 0.2, 30.0, 22050, 1), 22050, 1));
    t.write("notes.wav", "not a sound");
    t.write("empty.m3u", "# nothing\n");
    t.write("gone.m3u", "gone1.wav\ngone2.wav\n");
    t.write("notes.mp3", "not a sound either");
    t.write("texts.m3u", "notes.wav\nnotes.mp3\n");
    t.write("mixed.m3u", "notes.wav\nsounds\n");
    t.write("set.m3u", "one.wav\n");
    std::filesystem::create_directories(t.file("sounds"));
    test::PulseServer sound;
    ASSERT_TRUE(sound.ok()) << sound.log();
    winmsg::Hub hub;
    WinampRemote remote(hub);
    ChildProcess first({AUDIOPLAYER_PATH, t.file("one.wav")}, sound.env(), t.file("first.log"));
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return remote.Window() != 0; }, 60)) << t.read("first.log");
    EXPECT_TRUE(Answers(remote, 105, 1, 30));
    const winmsg::Handle firstWindow = remote.Window();
    const std::int32_t before = remote.Request(105);

    const struct {
        const char* argument;
        std::vector<std::string> said;
        bool soundServer = true;
    } refused[] = {
        {"missing.wav", {"cannot play " + t.file("missing.wav") + ": no such file"}},
        {"sounds", {"cannot play " + t.file("sounds") + ": it is a folder"}},
        {"notes.wav", {"cannot play " + t.file("notes.wav") + ": The file cannot be played on this device"}},
        {"empty.m3u", {"nothing to play in " + t.file("empty.m3u")}},
        {"gone.m3u",
         {"cannot play " + t.file("gone1.wav") + ": no such file", "cannot play " + t.file("gone2.wav") + ": no such file"}},
        // Entries that are there, none of which plays.
        {"texts.m3u",
         {"cannot play " + t.file("notes.wav") + ": The file cannot be played on this device",
          "cannot play " + t.file("notes.mp3") + ": The file cannot be played on this device"}},
        {"mixed.m3u",
         {"cannot play " + t.file("sounds") + ": it is a folder",
          "cannot play " + t.file("notes.wav") + ": The file cannot be played on this device"}},
        // A sound that plays, where no sound server runs.
        {"one.wav", {"cannot play " + t.file("one.wav") + ": no sound output (no sound server runs)"}, false},
        {"set.m3u", {"cannot play " + t.file("set.m3u") + ": no sound output (no sound server runs)"}, false},
    };
    for (const auto& c : refused) {
        ChildProcess player({AUDIOPLAYER_PATH, t.file(c.argument)}, c.soundServer ? sound.env() : sound.noServerEnv(),
                            t.file("refused.log"));
        EXPECT_EQ(player.waitExit(60), 1) << c.argument;
        const std::string log = t.read("refused.log");
        for (const std::string& line : c.said)
            EXPECT_NE(log.find("AudioPlayer: " + line), std::string::npos) << c.argument << ": " << log;
        EXPECT_TRUE(first.running()) << c.argument;
        EXPECT_EQ(remote.Window(), firstWindow) << c.argument;
    }
    // Still the same sound, playing on.
    EXPECT_EQ(remote.Request(105, 1), 30);
    EXPECT_TRUE(ChildProcess::WaitUntil([&] { return remote.Request(105) > before; }, 10));

    ChildProcess second({AUDIOPLAYER_PATH}, sound.env(), t.file("second.log"));
    EXPECT_EQ(first.waitExit(10), 0) << t.read("first.log");
    winmsg::Handle secondWindow = 0;
    ASSERT_TRUE(ChildProcess::WaitUntil([&] {
        secondWindow = hub.findWindow(std::string("Winamp v1.x"), std::nullopt);
        return secondWindow != 0 && secondWindow != firstWindow;
    }, 60)) << t.read("second.log");
    EXPECT_EQ(remote.Request(124), 0); // started without a file: an empty list
    EXPECT_EQ(remote.Window(), secondWindow);
    ASSERT_TRUE(hub.postMessage(secondWindow, winmsg::WM_CLOSE));
    EXPECT_EQ(second.waitExit(10), 0);
}

// A list plays what it can: entries that do not open are named and passed
// over, before the first that plays and between two that play.
TEST(AudioPlayerProgram, AListPassesOverWhatCannotBePlayed)
{
    test::TempFolder t;
    t.write("one.wav", test::WavBytes(test::Sine(440, 0.2, 1.0, 22050, 1), 22050, 1));
    t.write("two.wav", test::WavBytes(test::Sine(660, 0.2, 30.0, 22050, 1), 22050, 1));
    t.write("notes.wav", "not a sound");
    t.write("set.m3u", "notes.wav\ngone.wav\none.wav\nnotes.wav\ntwo.wav\n");
    test::PulseServer sound;
    ASSERT_TRUE(sound.ok()) << sound.log();
    winmsg::Hub hub;
    WinampRemote remote(hub);
    ChildProcess player({AUDIOPLAYER_PATH, t.file("set.m3u")}, sound.env(), t.file("player.log"));
    ASSERT_TRUE(ChildProcess::WaitUntil([&] { return remote.Window() != 0; }, 60)) << t.read("player.log");
    EXPECT_TRUE(Answers(remote, 124, 0, 5));
    EXPECT_TRUE(Answers(remote, 125, 0, 2)) << t.read("player.log"); // one.wav, playing
    EXPECT_TRUE(Answers(remote, 125, 0, 4, 30)) << t.read("player.log"); // on to two.wav once one.wav has played
    const std::int32_t at = remote.Request(105);
    EXPECT_TRUE(ChildProcess::WaitUntil([&] { return remote.Request(105) > at; }, 10)) << "two.wav plays";
    remote.Command(40001);
    EXPECT_EQ(player.waitExit(10), 0);
    const std::string log = t.read("player.log");
    const std::string notes = "AudioPlayer: cannot play " + t.file("notes.wav") + ": ";
    EXPECT_NE(log.find(notes), std::string::npos) << log;
    EXPECT_EQ(log.find(notes, log.find(notes) + 1), std::string::npos) << "named once: " << log;
    EXPECT_NE(log.find("AudioPlayer: cannot play " + t.file("gone.wav") + ": no such file"), std::string::npos) << log;
}

} // namespace
} // namespace stagora
