// Recording and playback on a fake clock with a simulated card: pacing,
// speed, pause, stop, loop, and what a recording writes.

#include "PlayerRig.h"

#include "platform/ioport/CardWindowMap.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stagora;
using namespace stagora::qdr;
using namespace stagora::qdr::test;

namespace {

// Frames that are sent land here, with channel n at `kOut + n - 1`.
constexpr uint32_t kOut = ioport::card::kBufferA;

// A player with one card, started and idle. The card goes in before `start()`, which looks for it,
// and `StartPlayer()` comes last because it works on the player that `start()` makes. Tests write
// their clip after this, so the size label does not know it yet.
struct CardPlayer : PlayerRig {
    CardPlayer()
    {
        card = &pciCard();
        start();
        player->StartPlayer();
    }
    int sent(uint32_t channel = 1) const { return card->peek(kOut + channel - 1); }
    void input(std::vector<uint8_t> levels) { card->receive(1, 0, levels); }
    SimCard* card = nullptr;
};

struct Record {
    std::vector<std::int32_t> levels;
    double time;
};

// Gives the clip's frames in order, and an empty list when the file does not open, so a missing
// clip fails the size checks in the tests. One `levels` vector goes through the `next()` calls and
// is copied after each, so a later frame cannot change an earlier record.
std::vector<Record> ReadClip(const std::string& path)
{
    std::vector<Record> records;
    ClipReader reader;
    if (!reader.open(path))
        return records;
    std::vector<std::int32_t> levels(std::size_t(reader.channels()), 0);
    while (const auto t = reader.next(levels))
        records.push_back({levels, *t});
    return records;
}

} // namespace

TEST(PlayerTransport, TimeText)
{
    // Halves round to the even second: 2.5 gives 2 and 3.5 gives 4, while 59.5 becomes 60 and so
    // "1:00". 32768 is one past the largest signed 16-bit number and must still read 9:06:08. From
    // 35000 on the text is "0".
    const std::pair<double, const char*> cases[] = {
        {0, "0"},         {59, "59"},         {59.5, "1:00"},   {2.5, "2"},     {3.5, "4"},
        {60, "1:00"},     {125, "2:05"},      {3599, "59:59"},  {3600, "1:00:00"}, {3661, "1:01:01"},
        {32768, "9:06:08"}, {34999, "9:43:19"}, {35000, "0"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeText(seconds), text) << seconds;
}

TEST(PlayerTransport, StartUpShowsTheClipAndLeavesThePlayerIdle)
{
    PlayerRig rig;
    rig.pciCard();
    // The size label goes by the file's length, so zeros will do as content; 2600 bytes show as 3
    // Kb.
    rig.dir.write("NIGHTCASE.QDZ", std::string(2600, '\0'));
    rig.start();
    rig.player->StartPlayer();
    const PlayerView& v = rig.player->view;
    EXPECT_EQ(v.Caption.caption(), "Halden NightCase 2000 - Ver. 9.01");
    EXPECT_EQ(v.SizeLabel.caption(), rig.dir.folder() + "NIGHTCASE.QDZ 3 Kb");
    EXPECT_TRUE(v.Timer1.enabled());
    EXPECT_TRUE(v.Play.enabled());
    EXPECT_TRUE(v.Record.enabled());
    EXPECT_TRUE(v.AutoDetectItem.enabled());
    EXPECT_FALSE(v.LoopBox.visible());
    EXPECT_EQ(v.Panel1.caption(), " ");
    // `PlayState` is 1 when idle; the pause test below sees 2 while paused and 0 after playback
    // goes on.
    EXPECT_EQ(rig.player->PlayState, 1);
    // The shipped help text, unless the program folder holds one of its own.
    EXPECT_NE(rig.player->HelpText().find("QDR2000"), std::string::npos);
    rig.dir.write("nightcase.hlp", "our own notes");
    // `StartPlayer()` runs a second time on the same player, now that the folder has a help file.
    rig.player->StartPlayer();
    EXPECT_EQ(rig.player->HelpText(), "our own notes");
}

TEST(PlayerTransport, SpeedScalesTheClipsTime)
{
    struct Case {
        int percent;
        double seconds;
    };
    // Times are multiplied by 100 / percent: the last frame at 10 s comes after 5 s at 200 percent
    // and after 1000 s at 1 percent.
    for (const Case c : {Case{100, 10}, Case{200, 5}, Case{1, 1000}, Case{50, 20}}) {
        CardPlayer rig;
        rig.writeClip({10, 20, 30, 40, 50}, {0, 2.5, 5, 7.5, 10});
        rig.player->view.Slider2.setValue(c.percent);
        // Button 0 plays, 1 records, 2 pauses and 3 stops. The first frame is due at 0, so it is
        // on the card before the clock has moved or a poll has run.
        rig.player->PressButton(0);
        EXPECT_TRUE(rig.player->Playing);
        EXPECT_EQ(rig.sent(), 10);
        EXPECT_NEAR(rig.runToEnd(), c.seconds, 1e-6) << c.percent;
        EXPECT_EQ(rig.sent(), 50) << c.percent;
        EXPECT_FALSE(rig.player->Playing);
        EXPECT_TRUE(rig.player->view.Play.enabled());
    }
}

TEST(PlayerTransport, TheStatusShowsElapsedAndTotalTime)
{
    CardPlayer rig;
    rig.writeClip({10, 20}, {0, 125});
    // At 50 percent the factor is 2, so the total is 125 * 2 = 250 s, shown as 4:10. The elapsed
    // time is real time, not clip time: 61 s show as 1:01.
    rig.player->view.Slider2.setValue(50);
    EXPECT_EQ(rig.player->PlaySpeedFactor, 2.0);
    EXPECT_EQ(rig.player->view.SpeedFrame.caption(), "Playback Speed  50 %");
    rig.player->PressButton(0);
    rig.runFor(61);
    EXPECT_EQ(rig.player->view.Panel1.caption(), "PlayBack 1:01 / 4:10");
    EXPECT_EQ(rig.player->view.Panel5.caption(), "MST 512");
}

TEST(PlayerTransport, ASpeedChangeDuringAWaitSendsThePendingFrameAtOnce)
{
    CardPlayer rig;
    rig.writeClip({10, 20, 30}, {0, 10, 20});
    rig.player->PressButton(0);
    rig.runFor(1);
    EXPECT_EQ(rig.sent(), 10);
    // Moving the slider ends the wait without a poll, so level 20 is out after 1 s instead of 5.
    // The third frame counts from the start of playback, not from the change: 20 / 2 = 10 s, less
    // the 1 s gone, leaves 9.
    rig.player->view.Slider2.setValue(200);
    EXPECT_EQ(rig.sent(), 20);
    // The next frame follows the new factor: due at 10 s.
    EXPECT_NEAR(rig.runToEnd(), 9, 1e-6);
    EXPECT_EQ(rig.sent(), 30);
}

TEST(PlayerTransport, StopDuringAWaitSendsThePendingFrameThenEnds)
{
    CardPlayer rig;
    rig.writeClip({10, 20, 30}, {0, 10, 20});
    rig.player->PressButton(0);
    rig.runFor(1);
    rig.player->PressButton(3);
    EXPECT_EQ(rig.sent(), 20);
    EXPECT_FALSE(rig.player->Running());
    EXPECT_FALSE(rig.player->Playing);
    // The third frame would have been due at 20 s. Running 30 s past the stop shows that it is
    // dropped.
    rig.runFor(30);
    EXPECT_EQ(rig.sent(), 20);
}

TEST(PlayerTransport, PauseHoldsThePlaybackWhereItStopped)
{
    CardPlayer rig;
    rig.writeClip({10, 20}, {0, 10});
    rig.player->PressButton(0);
    rig.runFor(4);
    rig.player->PressButton(2);
    EXPECT_EQ(rig.player->PlayState, 2);
    // The 100 s of pause must not count as playing time. Playback stopped at 4 s of 10, so 6 s
    // remain after the second press, which resumes.
    rig.runFor(100);
    EXPECT_EQ(rig.sent(), 10);
    rig.player->PressButton(2);
    EXPECT_EQ(rig.player->PlayState, 0);
    EXPECT_NEAR(rig.runToEnd(), 6, 1e-6);
    EXPECT_EQ(rig.sent(), 20);
}

TEST(PlayerTransport, ClipsWithNothingToPlayEndAtOnce)
{
    // The lengths are given because two of the strings hold zero bytes: without one, the first
    // would end at its first byte and be empty. A clip that exists but has no frame gets another
    // message than a missing one, tested last.
    for (const std::string& bytes : {std::string("\x00\x02", 2), std::string(), std::string("\x07\x00xxxxxx", 8)}) {
        CardPlayer rig;
        rig.dir.write("NIGHTCASE.QDZ", bytes);
        rig.player->OptionItemClicked(2); // looping changes nothing
        rig.player->PressButton(0);
        EXPECT_FALSE(rig.player->Running()) << bytes.size();
        EXPECT_FALSE(rig.player->Playing);
        EXPECT_TRUE(rig.player->view.Play.enabled());
        EXPECT_EQ(rig.player->view.Panel1.caption(), "No clip to play: NIGHTCASE.QDZ holds no frame") << bytes.size();
    }
    CardPlayer rig; // no working clip at all
    rig.player->PressButton(0);
    EXPECT_FALSE(rig.player->Running());
    EXPECT_TRUE(rig.player->view.Play.enabled());
    EXPECT_EQ(rig.player->view.Panel1.caption(), "No clip to play: there is no NIGHTCASE.QDZ");
}

TEST(PlayerTransport, LoopingStartsTheClipOverFromTheTimer)
{
    CardPlayer rig;
    rig.writeClip({10, 20}, {0, 1});
    rig.player->PressButton(0);
    rig.player->view.LoopBox.setChecked(true);
    // The count starts at 1 because the button has already begun the first pass. A new pass shows
    // as the output falling from 20 back to 10.
    int passes = 1;
    int last = rig.sent();
    // The bound of 400 polls ends the test if the clip never starts over.
    for (int k = 0; k < 400 && passes < 5; ++k) {
        const bool wasPlaying = rig.player->Playing;
        // The wait can be negative when no poll is due, and the clock must not go back.
        rig.clock.advance(std::max(0.0, rig.player->SecondsUntilPoll()));
        rig.player->Poll();
        // A pass that ends leaves the next one to the timer.
        if (wasPlaying && !rig.player->Playing) {
            // Between passes `Playing` is false but `Running()` stays true, so code that waits for
            // the end of a loop has to ask the latter.
            EXPECT_TRUE(rig.player->Running());
            EXPECT_EQ(rig.sent(), 20);
        }
        if (rig.sent() == 10 && last == 20)
            ++passes;
        last = rig.sent();
    }
    EXPECT_EQ(passes, 5);
    EXPECT_TRUE(rig.player->view.LoopBox.checked());
    // The loop box is still checked here. The 5 s after the stop would be enough for several
    // passes if the timer could start one.
    rig.player->PressButton(3);
    rig.runFor(5);
    EXPECT_FALSE(rig.player->Running());
}

TEST(PlayerTransport, RecordingKeepsOnlyChangedFramesWithRisingTimes)
{
    // The second start is 0.1 s before midnight, so the changed frames fall in the next day. Their
    // times must still come out as 0.2 and 0.4 and not jump back by 86400 s.
    for (const double startOfDay : {12 * 3600.0, 86399.9}) {
        CardPlayer rig;
        rig.clock.setTimeOfDay(startOfDay);
        // The input is there before Record is pressed, so the first frame is written at time 0.
        rig.input(std::vector<uint8_t>(512, 7));
        rig.player->PressButton(1);
        EXPECT_TRUE(rig.player->Recording);
        EXPECT_FALSE(rig.player->view.Play.enabled());
        rig.runFor(0.19); // ticks up to 0.16 s; unchanged input: no record
        std::vector<uint8_t> levels(512, 7);
        levels[99] = 200;
        rig.input(levels);
        rig.runFor(0.2); // the tick at 0.2 s records it
        // This change comes at 0.19 + 0.2 = 0.39 s. Ticks are 0.04 s apart, so the one at 0.4 s
        // records it.
        levels[0] = 1;
        rig.input(levels);
        rig.runFor(0.3);
        EXPECT_EQ(rig.player->view.Panel5.caption(), "SLV 512");
        rig.player->PressButton(3);
        EXPECT_FALSE(rig.player->Running());

        const std::vector<Record> records = ReadClip(rig.dir.file("NIGHTCASE.QDZ"));
        // About 17 ticks pass in the 0.69 s, but three frames are written: the first one and the
        // two that changed.
        ASSERT_EQ(records.size(), 3u) << startOfDay;
        EXPECT_EQ(records[0].levels, std::vector<std::int32_t>(512, 7));
        EXPECT_EQ(records[1].levels[99], 200);
        EXPECT_EQ(records[2].levels[0], 1);
        EXPECT_NEAR(records[0].time, 0, 1e-6);
        EXPECT_NEAR(records[1].time, 0.2, 1e-4) << startOfDay;
        EXPECT_NEAR(records[2].time, 0.4, 1e-4) << startOfDay;
        EXPECT_EQ(rig.player->view.Panel1.caption(), " ");
    }
}

TEST(PlayerTransport, FrameTimesLateInTheDayKeepTheirMilliseconds)
{
    CardPlayer rig;
    // A 32-bit float near 86390 moves in steps of 1/128 s, about 8 ms. The tolerance of 0.2 ms
    // below therefore fails if the time of day is held in one before the start is subtracted.
    rig.clock.setTimeOfDay(86390.123);
    rig.input(std::vector<uint8_t>(512, 0));
    rig.player->PressButton(1);
    std::vector<double> expected;
    for (int k = 1; k <= 20; ++k) {
        rig.input(std::vector<uint8_t>(512, uint8_t(k)));
        rig.runFor(0.04);
        expected.push_back(0.04 * k);
    }
    rig.player->PressButton(3);
    const std::vector<Record> records = ReadClip(rig.dir.file("NIGHTCASE.QDZ"));
    ASSERT_EQ(records.size(), 21u);
    // Record 0 is the frame at the start, which has no entry in `expected`; hence the shift by
    // one.
    for (std::size_t k = 1; k < records.size(); ++k)
        EXPECT_NEAR(records[k].time, expected[k - 1], 2e-4) << k;
}

TEST(PlayerTransport, PauseEndsARecording)
{
    CardPlayer rig;
    rig.input(std::vector<uint8_t>(512, 3));
    rig.player->PressButton(1);
    rig.runFor(0.5);
    // Pause holds a playback but ends a recording, which closes the clip: the size label is up to
    // date and the file can be read at once. The input did not change, so it holds one frame.
    rig.player->PressButton(2);
    EXPECT_FALSE(rig.player->Running());
    EXPECT_EQ(rig.player->view.SizeLabel.caption(), rig.dir.folder() + "NIGHTCASE.QDZ 1 Kb");
    EXPECT_EQ(ReadClip(rig.dir.file("NIGHTCASE.QDZ")).size(), 1u);
}

TEST(PlayerTransport, WithoutAnInterfaceNothingIsRecordedAndTheStatusSaysWhy)
{
    PlayerRig rig;
    rig.start();
    rig.player->StartPlayer();
    // The old content is three bytes that are no clip. They must survive, so the file may not be
    // opened for writing before an interface is known to be there.
    rig.dir.write("NIGHTCASE.QDZ", "old");
    rig.player->PressButton(1);
    EXPECT_FALSE(rig.player->Recording);
    EXPECT_FALSE(rig.player->Running());
    EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), "old");
    EXPECT_TRUE(rig.prompts.log.empty());
    EXPECT_EQ(rig.player->view.Panel1.caption(), "No DMX input to record: no DMX interface");
}

// A card whose receiver gets no DMX line: Record waits for a signal, says
// so, and keeps the clip it had; a line that comes later is recorded from
// its first frame on.
TEST(PlayerTransport, WithoutDmxInputTheStatusSaysSoAndTheClipStays)
{
    CardPlayer rig;
    rig.writeClip({5, 9}, {0, 1.5});
    const std::string old = rig.dir.read("NIGHTCASE.QDZ");
    // The clip was written after `StartPlayer()`, so the label has to be refreshed before its text
    // can serve as the value to compare with.
    rig.player->RefreshClipInfo();
    const std::string size = rig.player->view.SizeLabel.caption();
    rig.player->PressButton(1);
    rig.runFor(0.5);
    EXPECT_EQ(rig.player->view.Panel1.caption(), "No DMX input to record: waiting for a DMX signal");
    rig.player->PressButton(3);
    EXPECT_FALSE(rig.player->Running());
    EXPECT_EQ(rig.player->view.Panel1.caption(), "No DMX input to record: nothing was recorded");
    EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), old);
    EXPECT_EQ(rig.player->view.SizeLabel.caption(), size);
    EXPECT_TRUE(rig.player->view.Record.enabled());

    // Pause ends a recording that waits the same way.
    rig.player->PressButton(1);
    rig.runFor(0.2);
    rig.player->PressButton(2);
    EXPECT_FALSE(rig.player->Running());
    EXPECT_EQ(rig.player->view.Panel1.caption(), "No DMX input to record: nothing was recorded");
    EXPECT_EQ(rig.dir.read("NIGHTCASE.QDZ"), old);

    // The clock of a recording starts with the first signal, not with the button. The 1 s of
    // waiting is left out, so level 40 is at time 0 and level 41, which came 0.2 s later, is at
    // most one tick of 0.04 s after that.
    rig.player->PressButton(1);
    rig.runFor(1.0);
    rig.input(std::vector<uint8_t>(512, 40));
    rig.runFor(0.2);
    EXPECT_NE(rig.player->view.Panel1.caption().find("Recording DMX Line:"), std::string::npos)
        << rig.player->view.Panel1.caption();
    rig.input(std::vector<uint8_t>(512, 41));
    rig.runFor(0.5);
    rig.player->PressButton(3);
    const std::vector<Record> records = ReadClip(rig.dir.file("NIGHTCASE.QDZ"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].levels, std::vector<std::int32_t>(512, 40));
    EXPECT_NEAR(records[0].time, 0, 1e-6);
    EXPECT_EQ(records[1].levels, std::vector<std::int32_t>(512, 41));
    EXPECT_NEAR(records[1].time, 0.2, 0.04 + 1e-4); // the first tick after it came, not 1.2 s
}

TEST(PlayerTransport, IdleInputIsCapturedAndPassedThrough)
{
    CardPlayer rig;
    std::vector<uint8_t> levels(512);
    // The product wraps at 256, so channel 87 has 258 - 256 = 2. Channel 2 has 3, the value the
    // checks below look for.
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(i * 3);
    rig.input(levels);
    // Stop on an idle player reads the input into `FrameLevels` but does not send it; the output
    // follows with the next timer tick.
    rig.player->PressButton(3);
    for (Long ch = 1; ch <= 512; ++ch)
        ASSERT_EQ(rig.player->FrameLevels[ch], levels[std::size_t(ch - 1)]) << ch;
    EXPECT_NE(rig.sent(2), 3);
    rig.player->PlayTimerTick();
    for (uint32_t ch = 1; ch <= 512; ++ch)
        ASSERT_EQ(rig.sent(ch), levels[ch - 1]) << ch;
    // Timer1 is off while a transport button has the player.
    rig.input(std::vector<uint8_t>(512, 9));
    rig.player->PressButton(2);
    // The tick is called by hand while the timer is off. It must send nothing, so the card keeps
    // level 3 and the new input of 9 does not reach it.
    rig.player->PlayTimerTick();
    EXPECT_EQ(rig.sent(2), 3);
}
