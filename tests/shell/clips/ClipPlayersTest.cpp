// Clips played by the console: QDZ (compressed) and QDR (text).

#include "ClipFiles.h"

#include "dmx/engine/TextUtil.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

using test::ClipBytes;
using test::ClipRig;

// Four frames of 512 channels: every channel, one channel, none (a run of
// 129), and channels 1-16 (a run of two).
std::string FourFrames()
{
    ClipBytes clip(512);
    clip.raw({65, 255, 128});                 // 64 map bytes of 255
    for (int c = 1; c <= 512; ++c)
        clip.raw({c % 256});
    clip.time(0);
    clip.raw({129, 0x80, 66, 0, 128}).raw({42}).time(0.5);  // one literal, then 63 zeros
    clip.raw({0, 0, 128}).time(1.0);                        // 129 zeros
    clip.raw({127, 255, 67, 0, 128}).repeat(200, 16).time(1.5); // two of 255, then 62 zeros
    return clip.bytes;
}

TEST(CompressedClip, PlaysAtItsRecordedPaceAndDecodesEachRunCode)
{
    ClipRig r;
    const std::string path = r.file("show.qdz", FourFrames());
    r.play("QDZ  " + path);
    ASSERT_TRUE(r.clips.Playing());
    EXPECT_EQ(r.output.sends, 1);
    EXPECT_EQ(r.mem->ChannelCount, 512);
    EXPECT_EQ(r.output.last(1), 1);
    EXPECT_EQ(r.output.last(300), 300 % 256);
    EXPECT_EQ(r.output.last(512), 0);

    r.run(0.49);
    EXPECT_EQ(r.output.sends, 1);
    EXPECT_EQ(r.mem->OutputLayer[1], 1) << "a frame reaches the output layer when it is due, not before";
    EXPECT_EQ(r.status.text(1), "PlayBack " + path + "  " + FormatSeconds(0.49) + " / " + FormatSeconds(1.5));
    r.run(0.02);
    EXPECT_EQ(r.output.sends, 2);
    EXPECT_EQ(r.output.last(1), 42);
    EXPECT_EQ(r.output.last(2), 2);

    r.run(0.5);
    EXPECT_EQ(r.output.sends, 3);
    EXPECT_EQ(r.output.last(1), 42); // no bit set: every channel kept

    r.run(0.5);
    EXPECT_EQ(r.output.sends, 4);
    EXPECT_FALSE(r.clips.Playing());
    for (long c = 1; c <= 16; ++c)
        EXPECT_EQ(r.output.last(c), 200) << c;
    EXPECT_EQ(r.output.last(17), 17);
    // The console keeps its own channel count; the status lines are blanked.
    EXPECT_EQ(r.mem->ChannelCount, 1024);
    EXPECT_EQ(r.status.text(1), std::string(37, ' '));
}

TEST(CompressedClip, EscStopsAtTheNextCheckAndKeepsTheLastFrame)
{
    ClipRig r;
    r.play("QDZ  " + r.file("show.qdz", FourFrames()));
    r.run(0.6);
    ASSERT_EQ(r.output.sends, 2);
    r.clips.Stop();
    r.run(0.01);
    EXPECT_FALSE(r.clips.Playing());
    EXPECT_EQ(r.output.sends, 3); // the frame waited for goes out once
    EXPECT_EQ(r.output.last(1), 42);
    EXPECT_EQ(r.status.text(1), std::string(37, ' '));
    EXPECT_EQ(r.mem->ChannelCount, 1024);
}

TEST(CompressedClip, APlayerStartedDuringAnotherHoldsItUntilItEnds)
{
    ClipRig r;
    const std::string first = r.file("first.qdz", FourFrames());
    ClipBytes second(8);
    second.raw({129, 0xFF, 128}).repeat(77, 8).time(0);
    second.raw({129, 0x80, 128}).raw({78}).time(0.6);
    const std::string secondPath = r.file("second.qdz", second.bytes);
    r.play("QDZ  " + first);
    r.run(0.1);
    r.play("QDZ  " + secondPath);
    EXPECT_EQ(r.mem->ChannelCount, 8);
    EXPECT_EQ(r.output.last(1), 77);
    EXPECT_EQ(r.output.sends, 2);
    r.run(0.55); // the first clip's frame at 0.5 is due, but it is held
    EXPECT_EQ(r.output.sends, 2);
    EXPECT_EQ(r.mem->ChannelCount, 8);
    r.run(0.06); // the second clip ends; the first sends its late frame at once
    EXPECT_EQ(r.output.sends, 4);
    EXPECT_EQ(r.output.sent[2][1], 78);
    EXPECT_EQ(r.mem->ChannelCount, 512);
    EXPECT_TRUE(r.clips.Playing());
    r.run(1.5);
    EXPECT_FALSE(r.clips.Playing());
    EXPECT_EQ(r.output.sends, 6);
    EXPECT_EQ(r.output.last(1), 200);
    EXPECT_EQ(r.mem->ChannelCount, 1024);
}

// The command that plays a clip learns its number while it plays and holds
// on it; a clip that ends, or is stopped, hands its stage back once.
TEST(Clips, AClipIsKnownWhilePlayingAndLeavesItsStageWhenOver)
{
    ClipRig r;
    const long clip = r.play("QDZ  " + r.file("show.qdz", FourFrames()));
    ASSERT_NE(clip, 0);
    EXPECT_TRUE(r.clips.StillPlaying(clip));
    r.run(1.4);
    EXPECT_TRUE(r.clips.StillPlaying(clip));
    EXPECT_EQ(r.stagesKept, 0);
    r.run(0.2);
    EXPECT_FALSE(r.clips.StillPlaying(clip));
    EXPECT_EQ(r.stagesKept, 1);

    const long stopped = r.play("QDZ  " + r.file("show.qdz", FourFrames()));
    ASSERT_NE(stopped, 0);
    EXPECT_NE(stopped, clip);
    r.clips.Stop();
    r.run(0.01);
    EXPECT_FALSE(r.clips.StillPlaying(stopped));
    EXPECT_EQ(r.stagesKept, 2);

    // A clip of one frame has ended by the time its command returns.
    ClipBytes one(8);
    one.raw({129, 0xFF, 128}).repeat(9, 8).time(0);
    EXPECT_EQ(r.play("QDZ  " + r.file("one.qdz", one.bytes)), 0);
    EXPECT_EQ(r.stagesKept, 3);
}

TEST(CompressedClip, ClipsThatCannotBePlayedPlayNothing)
{
    ClipRig r;
    ClipBytes odd(100); // not a multiple of 8
    odd.raw({129, 255, 128}).time(0);
    ClipBytes large(4096);
    large.raw({129, 255, 128}).time(0);
    const std::string good = r.file("good.qdz", FourFrames());
    const std::string cases[] = {
        "QDZ " + good,                          // one blank: the path loses its first character
        "QDZ  " + r.dir.file("missing.qdz"),
        "QDZ  " + r.file("empty.qdz", ""),
        "QDZ  " + r.file("odd.qdz", odd.bytes),
        "QDZ  " + r.file("large.qdz", large.bytes),
        "QDZ",
    };
    for (const std::string& command : cases) {
        r.play(command);
        EXPECT_FALSE(r.clips.Playing()) << command;
        EXPECT_EQ(r.output.sends, 0) << command;
        EXPECT_EQ(r.mem->ChannelCount, 1024) << command;
    }
}

// A clip file that is not there is said in the status bar (message 4), by
// both players; a line naming no file says nothing.
TEST(Clips, AMissingFileIsSaid)
{
    for (const char* head : {"QDR  ", "QDZ  "}) {
        ClipRig r;
        r.mem->Messages[4] = "File not found:";
        const std::string missing = r.dir.file("missing.clip");
        r.play(head + missing);
        EXPECT_FALSE(r.clips.Playing()) << head;
        EXPECT_EQ(r.status.text(1), "File not found: " + missing) << head;
        const int writes = r.status.writes(1);
        r.play(TrimBlanks(head));
        EXPECT_EQ(r.status.writes(1), writes) << head;
    }
}

TEST(CompressedClip, KeepsItsPaceAcrossMidnight)
{
    ClipRig r;
    r.clock.setTimeOfDay(86400 - 0.25);
    r.play("QDZ  " + r.file("show.qdz", FourFrames()));
    r.run(0.49);
    EXPECT_EQ(r.output.sends, 1);
    r.run(0.02);
    EXPECT_EQ(r.output.sends, 2);
}

std::string TextClip(const std::vector<std::vector<std::string>>& frames, const std::vector<std::string>& times)
{
    std::string text;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (const std::string& level : frames[f])
            text += level + "\r\n";
        text += "\"          \"\r\n" + times[f] + "\r\n";
    }
    return text;
}

TEST(TextClip, PlaysFramesOfTheConsolesChannelCount)
{
    ClipRig r;
    r.mem->ChannelCount = 8;
    r.mem->CrossfadeBreak = 0;
    const std::string path = r.file("show.qdr", TextClip({{"1", "2", "3", "4", "5", "6", "7", "8"},
                                                          {"9", "x", "300", "12", "13", "14", "15", "16"}},
                                                         {" 0 ", " 61.5 "}));
    r.play("QDR  " + path);
    EXPECT_EQ(r.output.sends, 1);
    EXPECT_EQ(r.output.last(8), 8);
    r.run(61);
    EXPECT_EQ(r.status.text(1), "QDR PlayBack 1:01 / 1:01");
    EXPECT_EQ(r.output.sends, 1);
    EXPECT_EQ(r.mem->OutputLayer[1], 1) << "a frame reaches the output layer when it is due, not before";
    r.run(1);
    EXPECT_FALSE(r.clips.Playing());
    EXPECT_EQ(r.output.sends, 2);
    // Damaged levels leave the channel as it was.
    EXPECT_EQ(r.output.last(1), 9);
    EXPECT_EQ(r.output.last(2), 2);
    EXPECT_EQ(r.output.last(3), 3);
    EXPECT_EQ(r.mem->DmxInputLevels[8], 16);
    EXPECT_EQ(r.mem->ChannelCount, 8);
}

TEST(TextClip, StopsWhenTheInboxSaysEsc)
{
    ClipRig r;
    r.mem->ChannelCount = 8;
    const std::vector<std::string> frame = {"1", "1", "1", "1", "1", "1", "1", "1"};
    r.play("QDR  " + r.file("show.qdr", TextClip({frame, frame, frame}, {"0", "1", "2"})));
    r.inbox = "  esc";
    r.run(1.01);
    EXPECT_FALSE(r.clips.Playing());
    EXPECT_EQ(r.output.sends, 2);
}

// Either clip ends a fade under way where it stands before its first frame;
// with none under way (idle, or a GO waiting for the command that plays the
// clip) it ends nothing: an end there would move the cue lists on.
TEST(Clips, AFadeUnderWayEndsBeforeTheClipsFirstFrame)
{
    for (const char* head : {"QDZ  ", "QDR  "}) {
        for (int state : {-1, 0, 1}) {
            SCOPED_TRACE(testing::Message() << head << "with the crossfade state at " << state);
            ClipRig r;
            r.mem->ChannelCount = 8;
            r.mem->CrossfadeState = state;
            r.mem->CrossfadeBreak = 0;
            const std::vector<std::string> frame(8, "7");
            const std::string file = head[2] == 'Z' ? r.file("show.qdz", FourFrames())
                                                    : r.file("show.qdr", TextClip({frame, frame}, {"0", "1"}));
            EXPECT_NE(r.play(head + file), 0);
            EXPECT_EQ(r.crossfadeEnds, state >= 0 ? 1 : 0);
            EXPECT_EQ(r.mem->CrossfadeBreak, state >= 0 ? -1 : 0);
        }
    }
}

} // namespace
} // namespace stagora
