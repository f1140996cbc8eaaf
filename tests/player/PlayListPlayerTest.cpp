// The list player on a fake backend and a clock moved by hand: positions,
// moves between entries, the end of an entry and of the list, and entries
// that cannot be played.

#include "FakeMedia.h"

#include "platform/player/PlayListPlayer.h"
#include "platform/player/WinampProtocol.h"

#include <gtest/gtest.h>

namespace stagora::player {
namespace {

struct Rig {
    Rig()
    {
        media.lengths = {{"/a.wav", 3000}, {"/b.wav", 2000}};
        p.load({"/a.wav", "/b.wav"});
    }
    test::FakeMedia media;
    test::ManualClock clock;
    PlayListPlayer p{media, clock};
};

TEST(PlayListPlayer, PlaysPausesAndStopsOnTheClock)
{
    Rig r;
    EXPECT_EQ(r.p.positionMs(), 0);
    EXPECT_FALSE(r.p.playing());
    r.p.play();
    EXPECT_EQ(r.media.log.back(), "start /a.wav 0 3000");
    r.clock.now += 1200;
    EXPECT_EQ(r.p.positionMs(), 1200);
    r.p.pause();
    EXPECT_EQ(r.media.log.back(), "halt /a.wav");
    r.clock.now += 500;
    EXPECT_EQ(r.p.positionMs(), 1200);
    r.p.pause(); // a second pause plays on from there
    EXPECT_EQ(r.media.log.back(), "start /a.wav 1200 3000");
    r.clock.now += 300;
    EXPECT_EQ(r.p.positionMs(), 1500);
    r.p.stop();
    EXPECT_EQ(r.p.positionMs(), 0);
    EXPECT_FALSE(r.p.playing());
}

TEST(PlayListPlayer, SeeksAndWindsWithinTheEntry)
{
    Rig r;
    r.p.seek(500);
    EXPECT_EQ(r.p.positionMs(), 500);
    r.p.play(); // a play after a seek starts there
    EXPECT_EQ(r.media.log.back(), "start /a.wav 500 3000");
    r.p.wind(kWindStepMs); // held to the entry's end, which moves on while playing
    EXPECT_EQ(r.p.index(), 1);
    EXPECT_EQ(r.p.positionMs(), 0);
    r.p.pause();
    r.p.seek(2500);
    r.p.wind(kWindStepMs);
    EXPECT_EQ(r.p.positionMs(), 2000);
    r.p.seek(-20);
    EXPECT_EQ(r.p.positionMs(), 0);
}

TEST(PlayListPlayer, MovesOnAtTheEndOfAnEntryAndStopsAtTheEndOfTheList)
{
    Rig r;
    r.p.play();
    r.clock.now += 3400; // 400 ms into the second entry
    EXPECT_EQ(r.p.index(), 1);
    EXPECT_EQ(r.p.positionMs(), 400);
    EXPECT_EQ(r.media.log.back(), "start /b.wav 0 2000");
    r.clock.now += 1600;
    EXPECT_FALSE(r.p.playing());
    EXPECT_EQ(r.p.index(), 1);
    EXPECT_EQ(r.p.positionMs(), 0);
    // Both entries passed while nobody asked: the same end.
    Rig idle;
    idle.p.play();
    idle.clock.now += 60000;
    EXPECT_FALSE(idle.p.playing());
    EXPECT_EQ(idle.p.index(), 1);
}

TEST(PlayListPlayer, StepsBetweenEntriesKeepingPlayOrStop)
{
    Rig r;
    r.p.next();
    EXPECT_EQ(r.p.index(), 1);
    EXPECT_FALSE(r.p.playing());
    r.p.next(); // past the last: stays
    EXPECT_EQ(r.p.index(), 1);
    r.p.play();
    r.p.previous();
    EXPECT_EQ(r.p.index(), 0);
    EXPECT_TRUE(r.p.playing());
    EXPECT_EQ(r.media.log.back(), "start /a.wav 0 3000");
    r.p.goTo(5);
    r.p.goTo(-1);
    EXPECT_EQ(r.p.index(), 0);
    EXPECT_EQ(r.p.lengthMs(), 3000);
}

TEST(PlayListPlayer, AnEntrySteppedToWhilePlayingStartsAtItsBeginning)
{
    // Whatever had played of the old entry, the new one starts at 0 and its
    // position counts from there.
    Rig r;
    r.p.play();
    r.clock.now += 1500;
    r.p.next();
    EXPECT_EQ(r.p.index(), 1);
    EXPECT_EQ(r.media.log.back(), "start /b.wav 0 2000");
    EXPECT_EQ(r.p.positionMs(), 0);
    r.clock.now += 300;
    EXPECT_EQ(r.p.positionMs(), 300);
    r.clock.now += 1400;
    r.p.previous();
    EXPECT_EQ(r.p.index(), 0);
    EXPECT_EQ(r.media.log.back(), "start /a.wav 0 3000");
    r.clock.now += 250;
    EXPECT_EQ(r.p.positionMs(), 250);
    r.clock.now += 900;
    r.p.goTo(1);
    EXPECT_EQ(r.media.log.back(), "start /b.wav 0 2000");
    r.clock.now += 100;
    EXPECT_EQ(r.p.positionMs(), 100);
    EXPECT_TRUE(r.p.playing());
}

TEST(PlayListPlayer, AnEntryThatCannotOpenDoesNotPlay)
{
    Rig r;
    r.p.load({"/a.wav", "/missing.wav"});
    EXPECT_TRUE(r.p.entryOpen());
    r.p.play();
    r.clock.now += 3100;
    EXPECT_EQ(r.p.index(), 1);
    EXPECT_FALSE(r.p.playing());
    EXPECT_FALSE(r.p.entryOpen());
    EXPECT_EQ(r.p.lengthMs(), 0);
    r.p.play(); // nothing after it opens: it stays there
    EXPECT_FALSE(r.p.playing());
    EXPECT_EQ(r.p.index(), 1);
    // Its position can still be set and read.
    r.p.seek(700);
    EXPECT_EQ(r.p.positionMs(), 700);
    // Nothing loaded: every operation is a no-op.
    r.p.load({});
    r.p.play();
    r.p.next();
    r.p.seek(10);
    EXPECT_EQ(r.p.positionMs(), 0);
    EXPECT_EQ(r.p.entryCount(), 0);
}

// A list plays what it can: an entry that does not open is passed over, at
// a play, at the end of the entry before and at a step, and said each time.
TEST(PlayListPlayer, PassesOverEntriesThatCannotOpen)
{
    Rig r;
    std::vector<std::string> passed;
    r.p.onPassedOver = [&passed](const std::string& entry) { passed.push_back(entry); };
    r.p.load({"/gone.wav", "/a.wav", "/bad.wav", "/b.wav"});
    r.p.play();
    EXPECT_TRUE(r.p.playing());
    EXPECT_EQ(r.p.index(), 1);
    EXPECT_EQ(r.media.log.back(), "start /a.wav 0 3000");
    EXPECT_EQ(passed, (std::vector<std::string>{"/gone.wav"}));
    r.clock.now += 3400; // 400 ms past the end of /a.wav
    EXPECT_EQ(r.p.index(), 3);
    EXPECT_EQ(r.p.positionMs(), 400);
    EXPECT_EQ(r.media.log.back(), "start /b.wav 0 2000");
    EXPECT_EQ(passed, (std::vector<std::string>{"/gone.wav", "/bad.wav"}));
    r.p.goTo(0); // a step while playing lands on the first that opens
    EXPECT_EQ(r.p.index(), 1);
    EXPECT_TRUE(r.p.playing());
    EXPECT_EQ(r.media.log.back(), "start /a.wav 0 3000");
    r.p.goTo(2);
    EXPECT_EQ(r.p.index(), 3);
    EXPECT_TRUE(r.p.playing());
    // Stopped, a step goes where it is told.
    r.p.stop();
    r.p.goTo(2);
    EXPECT_EQ(r.p.index(), 2);
    EXPECT_FALSE(r.p.playing());
}

TEST(WinampMessages, AnswersRequestsAndFollowsCommands)
{
    Rig r;
    bool quit = false;
    const auto user = [&](std::int32_t lParam, std::int32_t wParam) {
        return AnswerWinampMessage(r.p, {winmsg::WM_USER, wParam, lParam, {}, {}, false}, &quit);
    };
    const auto command = [&](std::int32_t id) {
        AnswerWinampMessage(r.p, {winmsg::WM_COMMAND, id, 0, {}, {}, false}, &quit);
    };
    EXPECT_EQ(user(124, 0), 2);
    EXPECT_EQ(user(125, 0), 0);
    EXPECT_EQ(user(105, 1), 3); // seconds
    command(40045);
    r.clock.now += 250;
    EXPECT_EQ(user(105, 0), 250);
    command(40048);
    EXPECT_EQ(user(125, 0), 1);
    command(40044);
    EXPECT_EQ(user(125, 0), 0);
    user(106, 1500);
    EXPECT_EQ(user(105, 0), 1500);
    command(40046);
    EXPECT_FALSE(r.p.playing());
    command(40148);
    EXPECT_EQ(user(105, 0), 3000); // held at the end while paused
    command(40144);
    EXPECT_EQ(user(105, 0), 0);
    command(40048);
    command(40154); // the first entry, from its start, playing
    EXPECT_EQ(user(125, 0), 0);
    EXPECT_TRUE(r.p.playing());
    command(40047);
    EXPECT_FALSE(r.p.playing());
    for (std::int32_t other : {40320, 40323, 40258, 40147, 12345}) // accepted, no effect
        command(other);
    EXPECT_EQ(user(999, 0), 0);
    EXPECT_FALSE(quit);
    command(40001);
    EXPECT_TRUE(quit);
}

} // namespace
} // namespace stagora::player
