// The outside players as the console drives them: the media-player control by
// its dispatch ids, the audio player's remote over the message layer, and the
// DVD, WMP and WAM cue commands.

#include "player/FakeMedia.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/OutsidePlayerCommands.h"
#include "dmx/media/WinampRemote.h"
#include "platform/winmsg/Hub.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

// One control is carried through the whole script, so each step starts from the state the last one
// left. The members are known only by number here, and their meaning shows in the values read
// after each call.
TEST(MediaPlayerControl, PlaysListsByDispatchIds)
{
    test::TempFolder t;
    // The list holds bare names, which are resolved against the folder of the list itself, as the
    // logged start of `one.wav` shows.
    t.write("set.m3u", "one.wav\ntwo.wav\n");
    test::FakeMedia media;
    // Lengths are in milliseconds here, but the control answers in seconds, so 4000 reads back as
    // 4.0. A path absent from this table cannot be played.
    media.lengths = {{t.file("one.wav"), 4000}, {t.file("two.wav"), 6000}, {"/clip.wav", 9000}};
    // Time moves only when `now` is raised, which is why positions can be compared exactly.
    test::ManualClock clock;
    MediaPlayerControl mp1(media, clock);
    EXPECT_EQ(mp1.Property(1061), 0);
    EXPECT_EQ(mp1.Property(2030), 0);
    mp1.Invoke(2010, t.file("set.m3u"));
    EXPECT_EQ(mp1.Property(1061), 1);
    EXPECT_EQ(mp1.Property(2030), 2);
    EXPECT_EQ(mp1.Property(2031), 1);
    EXPECT_EQ(mp1.Property(1003), 4.0);
    EXPECT_EQ(media.log.back(), "start " + t.file("one.wav") + " 0 4000"); // an opened medium plays
    mp1.Invoke(2032, 2);
    EXPECT_EQ(mp1.Property(2031), 2);
    EXPECT_EQ(mp1.Property(1003), 6.0);
    mp1.Invoke(2032, 3); // no third entry
    EXPECT_EQ(mp1.Property(2031), 2);
    mp1.Invoke(2002);
    mp1.SetProperty(1027, 1.5);
    EXPECT_EQ(mp1.Property(1027), 1.5);
    // A second 2002 must not toggle playback back on, so the 1000 ms that follow leave the
    // position at 1.5.
    mp1.Invoke(2002); // paused stays paused
    clock.now += 1000;
    EXPECT_EQ(mp1.Property(1027), 1.5);
    // Playback resumes from the held 1.5, and 500 ms later the position is 2.0.
    mp1.Invoke(2001);
    clock.now += 500;
    EXPECT_EQ(mp1.Property(1027), 2.0);
    mp1.Invoke(2002);
    mp1.Invoke(2024);
    EXPECT_EQ(mp1.Property(1027), 6.0); // held at the entry's end while paused
    // The step back is five seconds, from 6.0 to 1.0.
    mp1.Invoke(2025);
    EXPECT_EQ(mp1.Property(1027), 1.0);
    mp1.Invoke(2022);
    EXPECT_EQ(mp1.Property(2031), 1);
    mp1.Invoke(2023);
    EXPECT_EQ(mp1.Property(2031), 2);
    mp1.Invoke(2003);
    EXPECT_EQ(mp1.Property(1027), 0);
    // One file is a list of one; a name that cannot play is no medium.
    mp1.Invoke(2010, "/clip.wav");
    EXPECT_EQ(mp1.Property(2030), 1);
    EXPECT_EQ(mp1.Property(1003), 9.0);
    // A failed open drops the clip that was loaded before instead of keeping it, so the length
    // falls from 9.0 to 0.
    mp1.Invoke(2010, "/nowhere.mpg");
    EXPECT_EQ(mp1.Property(1061), 0);
    EXPECT_EQ(mp1.Property(1003), 0);
    // Members it does not have read 0 and change nothing.
    EXPECT_EQ(mp1.Property(4711), 0);
    mp1.SetProperty(1003, 5);
    mp1.SetProperty(1027, 1e300);
    EXPECT_EQ(mp1.Property(1027), 0);
}

// Stands in for a running player. It answers every message with one fixed number, so a test can
// tell which of two windows replied. The handler captures `this`, so the object must stay put
// while its window exists.
struct PlayerWindow {
    explicit PlayerWindow(winmsg::Hub& hub, std::int32_t answer = 7) : hub(hub)
    {
        handle = hub.createWindow("Winamp v1.x", "player", [this, answer](const winmsg::Message& m) {
            messages.push_back({m.msg, m.wParam, m.lParam});
            return answer;
        });
    }
    ~PlayerWindow() { close(); }
    void close()
    {
        if (handle)
            hub.destroyWindow(handle);
        // Clearing the handle makes a second close do nothing, so the destructor may follow an
        // explicit close.
        handle = 0;
    }
    struct Seen {
        std::uint32_t msg;
        std::int32_t wParam, lParam;
        bool operator==(const Seen&) const = default;
    };
    winmsg::Hub& hub;
    winmsg::Handle handle = 0;
    std::vector<Seen> messages;
};

TEST(WinampRemote, KeepsThePlayerFoundUntilItHasGoneAndReadsZeroWithoutOne)
{
    winmsg::Hub hub;
    ASSERT_TRUE(hub.ready()) << hub.error();
    WinampRemote remote(hub);
    EXPECT_EQ(remote.Request(125), 0);
    remote.Command(40045); // goes nowhere
    PlayerWindow first(hub, 3);
    EXPECT_EQ(remote.Request(124), 3);
    PlayerWindow second(hub, 5);
    EXPECT_EQ(remote.Request(124), 3); // the player found first is kept
    first.close();
    EXPECT_EQ(remote.Request(105, 1), 5); // gone: the other answers in its place
    // The request number travels in lParam and its argument in wParam, the reverse of the order in
    // which Request takes them.
    EXPECT_EQ(second.messages.back(), (PlayerWindow::Seen{winmsg::WM_USER, 1, 105}));
    second.close();
    EXPECT_EQ(remote.Request(124), 0);
    EXPECT_EQ(remote.Window(), 0);
}

// `commands` is handed the members above it, so it must be declared after them. Key presses go
// into `keys` and the programs folder is fixed, which keeps the tests off the real desktop.
struct CommandRig {
    CommandRig()
    {
        media.lengths = {{"/clips/intro.mpg", 5000}};
        mediaPlayer.SetMediaBackend(media);
        mem.AppFolder = "/app/";
        commands.SendKeysNow = [this](const std::string& k) { keys.push_back(k); };
        commands.ProgramsFolder = [] { return std::string("/opt/stagora/bin/"); };
    }
    ShowMemory mem;
    test::FakeLauncher launcher;
    test::FakeClock clock;
    test::FakeMedia media;
    winmsg::Hub hub;
    WinampRemote winamp{hub};
    Cdpl mediaPlayer{clock};
    OutsidePlayerCommands commands{mem, launcher, winamp, mediaPlayer};
    std::vector<std::string> keys;
};

TEST(OutsidePlayerCommands, DvdStartsTheVideoPlayerThenTypesF)
{
    CommandRig r;
    r.commands.RunDvdCommand("DVD /media/VIDEO_TS");
    ASSERT_EQ(r.launcher.started.size(), 1u);
    EXPECT_EQ(r.launcher.started[0].program, "/usr/bin/vlc");
    EXPECT_EQ(r.launcher.started[0].args, (std::vector<std::string>{"/media/VIDEO_TS"}));
    EXPECT_EQ(r.keys, (std::vector<std::string>{"F"}));
    // Blanks and shell characters stay inside the one argument.
    r.commands.RunDvdCommand("DVD   /media/my disc; rm x  ");
    // Blanks around the path are cut, while the blank and the semicolon inside it stay, because
    // the path is passed as one list entry and not as a shell line.
    EXPECT_EQ(r.launcher.started[1].args, (std::vector<std::string>{"/media/my disc; rm x"}));
    r.launcher.succeed = false;
    r.keys.clear();
    r.commands.RunDvdCommand("DVD /media/VIDEO_TS");
    EXPECT_TRUE(r.keys.empty()); // a failed start sends no key
}

TEST(OutsidePlayerCommands, WmpCallsVerbsOrOpensTheNameUnchanged)
{
    CommandRig r;
    EXPECT_EQ(r.mediaPlayer.MediaPlayerLoaded(), 0);
    // SyncType is copied into MediaSyncKind by a command, as 22 and 23 show below, but 122 is an
    // exception and the 5 set here must survive.
    r.mem.SyncType = 122;
    r.mem.MediaSyncKind = 5;
    r.commands.RunMediaPlayerCommand("WMP /clips/intro.mpg");
    EXPECT_EQ(r.mediaPlayer.MediaPlayerLoaded(), 1); // loaded unseen
    MediaPlayerControl& mp1 = r.mediaPlayer.MP1();
    EXPECT_EQ(mp1.Name(), "/clips/intro.mpg");
    EXPECT_EQ(mp1.Property(1003), 5.0);
    EXPECT_EQ(r.mem.MediaSyncKind, 5); // 122 leaves the kind
    r.clock.advance(1.0);
    r.mem.SyncType = 22;
    // Verbs are matched whatever their case and the blanks around them. The position read next is
    // 1.0, since the clip had been playing from the moment it was opened.
    r.commands.RunMediaPlayerCommand("  wmp pause ");
    EXPECT_EQ(mp1.Property(1027), 1.0);
    EXPECT_EQ(r.mem.MediaSyncKind, 22);
    r.clock.advance(1.0);
    EXPECT_EQ(mp1.Property(1027), 1.0); // paused
    r.mem.SyncType = 23;
    r.commands.RunMediaPlayerCommand("WMP play");
    r.clock.advance(0.5);
    EXPECT_EQ(mp1.Property(1027), 1.5);
    EXPECT_EQ(r.mem.MediaSyncKind, 23);
    r.commands.RunMediaPlayerCommand("WMP STOP");
    EXPECT_EQ(mp1.Property(1027), 0);
    // The fake media knows only the lower-case path, so this name cannot play, yet Name still
    // reports it exactly as typed.
    r.commands.RunMediaPlayerCommand("WMP /Clips/Intro.MPG");
    EXPECT_EQ(mp1.Name(), "/Clips/Intro.MPG"); // not upper-cased, not the verb table
    // A bare WMP counts as opening an empty name, which leaves no medium loaded.
    r.commands.RunMediaPlayerCommand("WMP");
    EXPECT_EQ(mp1.Name(), "");
    EXPECT_EQ(mp1.Property(1061), 0);
}

TEST(OutsidePlayerCommands, WamSendsCommandNumbersAndLoadStartsThePlayer)
{
    CommandRig r;
    ASSERT_TRUE(r.hub.ready());
    PlayerWindow player(r.hub);
    struct Case {
        const char* line;
        std::int32_t id;
    } cases[] = {
        {"WAM PLAY", 40045}, {"WAM stop", 40047}, {"WAM BACK", 40144}, {"WAM FORWARD", 40148},
        {"WAM close", 40001}, {"WAM CDAUDIO", 40323}, {"WAM PLS", 40154}, {"WAM VISUAL", 40258},
        {"WAM next", 40048}, {"WAM PREV", 40044}, {"WAM STATS", 40154}, {"WAM fade", 40147},
        {"WAM pause", 40046},
    };
    // Each word arrives as a single WM_COMMAND with its number in wParam and 0 in lParam. PLS and
    // STATS share 40154.
    for (const Case& c : cases) {
        player.messages.clear();
        r.commands.RunWinampCommand(c.line);
        EXPECT_EQ(player.messages, (std::vector<PlayerWindow::Seen>{{winmsg::WM_COMMAND, c.id, 0}})) << c.line;
    }
    player.messages.clear();
    // An unknown word and a missing one are both dropped: no message goes out and no program
    // starts.
    r.commands.RunWinampCommand("WAM JUMP");
    r.commands.RunWinampCommand("WAM");
    EXPECT_TRUE(player.messages.empty());
    EXPECT_TRUE(r.launcher.started.empty());

    // LOAD: play first, then the player started on the file as one argument.
    r.mem.WinampLocation = "/usr/local/bin/player";
    r.commands.RunWinampCommand("WAM LOAD /music/set.m3u");
    EXPECT_EQ(player.messages, (std::vector<PlayerWindow::Seen>{{winmsg::WM_COMMAND, 40045, 0}}));
    EXPECT_EQ(r.mem.MediaSyncKind, 18);
    ASSERT_EQ(r.launcher.started.size(), 1u);
    EXPECT_EQ(r.launcher.started[0].program, "/usr/local/bin/player");
    EXPECT_EQ(r.launcher.started[0].args, (std::vector<std::string>{"/music/set.m3u"}));
    // The file is taken from a fixed place, after the nine characters of "WAM LOAD ". With LOA one
    // letter short, that place falls on the x and the slash is lost.
    r.commands.RunWinampCommand("WAM LOA /x.mp3"); // the file loses its first character
    EXPECT_EQ(r.launcher.started[1].args, (std::vector<std::string>{"x.mp3"}));
    // LOAD without a file still starts the player, with no arguments at all rather than one empty
    // argument.
    r.commands.RunWinampCommand("WAM LOAD");
    EXPECT_TRUE(r.launcher.started[2].args.empty());
    // No player set: our own, beside the console.
    r.mem.WinampLocation.clear();
    r.commands.RunWinampCommand("WAM load /music/a b.mp3");
    EXPECT_EQ(r.launcher.started[3].program, "/opt/stagora/bin/AudioPlayer");
    EXPECT_EQ(r.launcher.started[3].args, (std::vector<std::string>{"/music/a b.mp3"}));
}

} // namespace
} // namespace stagora
