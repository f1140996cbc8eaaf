// The media position timer: each medium's reading turned into a code, the
// status line, the cue the code fires, and what ends a tick early.

#include "ScriptedMci.h"
#include "SyncRig.h"
#include "player/FakeMedia.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/MediaSync.h"
#include "dmx/media/MpegBoard.h"
#include "dmx/media/WinampRemote.h"
#include "platform/winmsg/Hub.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

constexpr const char* kClick = " Click here or X to make a Cue";

// The real tick wired to fake devices: a test sets a type and a reading, calls the tick, then
// looks at the stored position, the status line and the log. CrossfadeState ties the steps
// together: 0 or more means a fade is running, -1 that it has ended.
struct TickRig : SyncRig {
    TickRig()
    {
        board.positions = {0, 0, 0, 0};
        media.lengths = {{"/clips/a.mpg", 60000}};
        mediaPlayer.SetMediaBackend(media);
        // A GO starts a fade; the position waits for its end.
        sync.hooks.crossfade = [this] {
            log.push_back("go");
            mem->CurrentCue += 1;
            mem->CrossfadeState = 0;
        };
    }
    // Type t on, the wave or device position answering reply.
    void position(const std::string& device, const std::string& reply)
    {
        mem->MediaDevice = device;
        mci.script["Status " + device + " position"] = {0, reply};
    }
    void endFade() { mem->CrossfadeState = -1; }
    std::string line() const { return status.text(1); }

    // The order matters: members are built from top to bottom, and winamp, mediaPlayer, mpeg and
    // tick are each built from members above them.
    test::ScriptedMci mci;
    test::FakeClock clock;
    test::FakeMedia media;
    winmsg::Hub hub;
    WinampRemote winamp{hub};
    Cdpl mediaPlayer{clock};
    mpeg::SimulatedMpegBoard board;
    test::FakePrompts prompts;
    MpegBoard mpeg{*mem, prompts, board};
    MediaSync tick{*mem, status, sync, {mci, winamp, mediaPlayer, mpeg}};
};

TEST(MediaSync, WavePositionsBecomeTenths)
{
    // Readings of four digits or more lose their last two, so 12345 gives 123; the shorter 999
    // reads as 0, not 9.
    struct Case {
        const char* reply;
        double code;
    } cases[] = {{"999", 0}, {"1000", 10}, {"12345", 123}};
    for (const Case& c : cases) {
        TickRig r;
        r.mem->SyncType = 7;
        r.mem->CrossfadeState = -1;
        // A position is stored only when the code changes. Starting from -1 makes even code 0
        // count as a change.
        r.tick.LastMediaCode = -1;
        r.position("W2", c.reply);
        r.tick.MediaSyncTick();
        EXPECT_EQ(r.mem->SyncPosition, c.code) << c.reply;
        EXPECT_EQ(r.line(), "Sync. with Wave/Mp3 Audio File Position: " + StrForm(c.code) + kClick) << c.reply;
    }
}

TEST(MediaSync, OneCodeTwiceSearchesOnceAndShowsTwice)
{
    TickRig r;
    r.cues({10, 20, 30}, 0);
    r.mem->SyncType = 7;
    r.mem->CrossfadeState = -1;
    r.position("W1", "2000");
    r.tick.MediaSyncTick();
    EXPECT_EQ(r.log, (std::vector<std::string>{"next 1", "go"}));
    EXPECT_EQ(r.mem->SyncPosition, 20);
    // The fade has to end first, or the second tick would ask nothing and never reach the repeated
    // code.
    r.endFade();
    // A marker the reading cannot produce: if the second tick stored code 20 again, the -5 would
    // be gone.
    r.mem->SyncPosition = -5;
    r.tick.MediaSyncTick();
    EXPECT_EQ(r.log.size(), 2u) << "no second search";
    EXPECT_EQ(r.mem->SyncPosition, -5) << "kept only when the code changes";
    EXPECT_EQ(r.status.writes(1), 2);
}

TEST(MediaSync, HighPriorityFiresTheNextCueThenOnePerFadeEnd)
{
    TickRig r;
    r.cues({10, 20, 30, 40}, 0);
    r.mem->SyncType = 7;
    r.mem->SyncPriority = 1;
    r.mem->CrossfadeState = -1;
    std::vector<double> fired;
    for (const char* reply : {"3500", "3600", "3700", "3800"}) {
        r.position("W1", reply);
        // Taken before the first tick, so the check below allows for exactly the one question that
        // tick asks.
        const std::size_t queries = r.mci.sent.size();
        r.tick.MediaSyncTick();
        fired.push_back(r.fired());
        // While the fade runs the tick asks nothing.
        if (r.mem->CrossfadeState >= 0) {
            r.tick.MediaSyncTick();
            EXPECT_EQ(r.mci.sent.size(), queries + 1) << reply;
        }
        r.endFade();
        r.log.clear();
    }
    // Code 35 is already past 10, 20 and 30, yet a tick fires only the next cue, so they go out
    // one by one as the fades end. At 38 the cue at 40 is not reached, and the 0 stands for
    // nothing fired.
    EXPECT_EQ(fired, (std::vector<double>{10, 20, 30, 0}));
    // Type 102: the priority does not apply, only an exact hit fires.
    TickRig exact;
    exact.cues({10, 20, 30, 40}, 0);
    exact.mem->SyncType = 102;
    exact.mem->SyncPriority = 1;
    exact.mem->CrossfadeState = -1;
    // 25 is past cues 10 and 20 but equals neither. This type takes the reply as it is, without
    // cutting digits, so "20" below hits cue 20.
    exact.position("m", "25");
    exact.tick.MediaSyncTick();
    EXPECT_TRUE(exact.log.empty());
    exact.position("m", "20");
    exact.tick.MediaSyncTick();
    EXPECT_EQ(exact.fired(), 20);
}

TEST(MediaSync, CdAndVideoPositions)
{
    TickRig r;
    r.mem->SyncType = 3;
    r.mem->CrossfadeState = -1;
    // The code takes track 1, minute 02, second 33 and only the first digit of frame 45, which
    // makes 102334.
    r.position("CDAudio", "01:02:33:45");
    r.tick.MediaSyncTick();
    EXPECT_EQ(r.line(), "Sync. with CDAudio position:  102334 Click here or X to make a Cue");
    // The drive is opened and set to track, minute, second and frame before the position is asked,
    // because the code is cut from those four parts.
    EXPECT_EQ(r.mci.sent, (std::vector<std::string>{"Open CDAudio Shareable", "set CDAudio time format tmsf",
                                                    "Status CDAudio position"}));

    // Video: frames, but a .mov file in tenths (the folder's name plays no part).
    struct Case {
        const char* device;
        const char* reply;
        double code;
    } cases[] = {
        {"/home/x/Movies/clip.avi", "1234", 1234}, {"/show/clip.vob", "1234", 1234},
        {"/show/clip.mov", "1234", 12},           {"/show/CLIP.MOV", "45", 0},
        {"/show/clip.mov", "7", 7},
    };
    // For a .mov file the last two digits go: 1234 gives 12 and 45 gives 0, but a single digit
    // such as 7 has nothing to cut and stays. The ending is matched in capitals too.
    for (const Case& c : cases) {
        TickRig v;
        v.mem->SyncType = 9;
        v.mem->CrossfadeState = -1;
        v.tick.LastMediaCode = -1;
        v.position(c.device, c.reply);
        v.tick.MediaSyncTick();
        EXPECT_EQ(v.mem->SyncPosition, c.code) << c.device << " " << c.reply;
    }
}

TEST(MediaSync, NothingOpenOrNothingPlayingEndsTheTick)
{
    // Both an empty name and "None" mean that no medium is open, so the tick ends before it sends
    // a question.
    for (const char* device : {"None", ""}) {
        TickRig r;
        r.mem->SyncType = 13;
        r.mem->CrossfadeState = -1;
        r.mem->MediaDevice = device;
        r.tick.MediaSyncTick();
        EXPECT_TRUE(r.mci.sent.empty());
        EXPECT_EQ(r.status.writes(1), 0);
    }
    TickRig zero;
    zero.mem->SyncType = 13;
    zero.mem->CrossfadeState = -1;
    // Here a device is open and answers, but a position of 0 counts as not playing, so the status
    // line is left alone.
    zero.position("m", "0");
    zero.tick.MediaSyncTick();
    EXPECT_EQ(zero.status.writes(1), 0);
    // The control stopped at 0 shows nothing either.
    TickRig control;
    control.mem->SyncType = 22;
    control.tick.MediaSyncTick();
    EXPECT_EQ(control.status.writes(1), 0);
    EXPECT_EQ(control.mediaPlayer.MediaPlayerLoaded(), 1) << "reading the control loads its window";
}

TEST(MediaSync, TheBoardsChannels)
{
    TickRig r;
    r.board.boards = 1;
    r.mpeg.LoadMpegCardDriver();
    ASSERT_EQ(r.mpeg.MpegChannelCount, 4);
    r.mem->SyncType = 20;
    // The code is 66, the channel as 01, then the position without its last four digits: 1234567
    // leaves 123. The 5000 used next leaves nothing, so its code is just 6601.
    r.board.positions[0] = 1234567;
    r.tick.MediaSyncTick();
    EXPECT_EQ(r.line(), std::string("Sync. with Harmony Board Position: 6601123") + kClick);
    r.board.positions[0] = 5000;
    r.tick.MediaSyncTick();
    EXPECT_EQ(r.mem->SyncPosition, 6601);
    r.board.positions[0] = 0;
    r.tick.MediaSyncTick();
    EXPECT_EQ(r.status.writes(1), 2) << "an idle board shows nothing with one channel";

    // Several channels, one a tick in turn; an idle one reads 0.
    r.mem->SyncType = 21;
    r.board.calls.clear();
    for (int k = 0; k < 5; ++k)
        r.tick.MediaSyncTick();
    // The turn starts at channel 1, not 0, and wraps after 3. The fifth tick is back on channel 1,
    // whose position is 0.
    EXPECT_EQ(r.board.calls, (std::vector<std::string>{"mpgStatus(0, 1)", "mpgStatus(0, 2)", "mpgStatus(0, 3)",
                                                       "mpgStatus(0, 0)", "mpgStatus(0, 1)"}));
    EXPECT_EQ(r.line(), std::string("Sync. with Multiple Harmony Board Position: 0") + kClick);
}

TEST(MediaSync, ThePlayersPositions)
{
    TickRig r;
    r.mem->SyncType = 18; // no player runs: entry 1 at 0
    r.tick.MediaSyncTick();
    EXPECT_EQ(r.line(), std::string("Sync. with Winamp Position: 77001") + kClick);

    r.mem->SyncType = 22;
    MediaPlayerControl& mp1 = r.mediaPlayer.MP1();
    mp1.Invoke(mp1::Open, std::string("/clips/a.mpg"));
    // Paused first, so the position set next stays put while both types read it.
    mp1.Invoke(mp1::Pause);
    mp1.SetProperty(mp1::Position, 12.34);
    r.tick.MediaSyncTick();
    EXPECT_EQ(r.line(), std::string("Sync. with  Windows Media Player Position: 78001123") + kClick);
    r.mem->SyncType = 23;
    r.tick.MediaSyncTick();
    // The same 123 tenths as under type 22, but padded to seven digits after 78001.
    EXPECT_EQ(r.mem->SyncPosition, 780010000123);
}

} // namespace
} // namespace stagora
