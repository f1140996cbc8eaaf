// The MIDI helper programs: the texts they write into the console's MIDI
// inbox (packed messages, time codes from full frames and quarter frames),
// the inbox they agree to write into, and the helpers running beside a
// console over a private JACK server.

#include "dmx/engine/CueStore.h"
#include "dmx/media/MidiInbox.h"
#include "dmx/media/MidiPrograms.h"
#include "dmx/media/helpers/MidiHelper.h"
#include "dmx/showfile/HandOffIni.h"
#include "platform/midi/JackClientLock.h"
#include "platform/winmsg/Hub.h"
#include "shell/console/StartedConsole.h"
#include "support/FuzzText.h"
#include "support/JackServer.h"
#include "HelperRun.h"

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

using namespace stagora;
using test::HelperRun;
using test::PumpUntil;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A test's own MIDI source on the JACK server, opened and closed under the
// suite's JACK client lock.
struct JackSource {
    std::unique_ptr<RtMidiOut> out;
    explicit JackSource(const std::string& name)
    {
        midi::JackClientLock lock;
        out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, name);
        out->openVirtualPort("out");
    }
    ~JackSource()
    {
        midi::JackClientLock lock;
        out.reset();
    }
};

TEST(MidiTexts, ShortMessagesArePackedIntoOneDecimalNumber)
{
    const struct {
        Bytes bytes;
        const char* text; // "" = none
    } cases[] = {
        {{0x90, 60, 100}, "6569104"}, {{0xC0, 5}, "1472"}, {{0xFA}, "250"}, {{0xE0, 0, 64}, "4194528"},
        {{0x90, 60}, ""},              {{60, 100}, ""},     {{}, ""},       {{0xF0, 0x7F, 0xF7}, ""},
    };
    for (const auto& c : cases) {
        const auto text = PackedMidiText(c.bytes);
        EXPECT_EQ(text.value_or(""), c.text);
    }
}

Bytes FullFrame(int rate, int h, int m, int s, int f)
{
    return {0xF0, 0x7F, 0x7F, 0x01, 0x01, std::uint8_t(rate << 5 | h), std::uint8_t(m), std::uint8_t(s),
            std::uint8_t(f), 0xF7};
}

std::vector<Bytes> QuarterFrames(int rate, int h, int m, int s, int f)
{
    const int nibbles[8] = {f & 15, f >> 4, s & 15, s >> 4, m & 15, m >> 4, h & 15, (h >> 4) | (rate << 1)};
    std::vector<Bytes> pieces;
    for (int i = 0; i < 8; ++i)
        pieces.push_back({0xF1, std::uint8_t(i << 4 | nibbles[i])});
    return pieces;
}

TEST(MidiTexts, TimeCodesFromFullFramesAndQuarterFrames)
{
    TimeCodeReader reader;
    auto tc = reader.Read(FullFrame(1, 1, 2, 3, 4));
    ASSERT_TRUE(tc);
    EXPECT_EQ(TimeCodeText(*tc), "01020304 01:02:03:04");
    EXPECT_FALSE(reader.Read(FullFrame(1, 1, 60, 3, 4))) << "no minute 60";
    EXPECT_FALSE(reader.Read(FullFrame(1, 1, 2, 3, 25))) << "no frame 25 at 25 a second";

    // Eight pieces carry the time of their first piece, two frames ago.
    const struct {
        int rate, h, m, s, f;
        const char* text;
    } cases[] = {
        {1, 1, 2, 3, 4, "01020306 01:02:03:06"},
        {1, 1, 2, 59, 24, "01030001 01:03:00:01"},
        {0, 23, 59, 59, 23, "00000001 00:00:00:01"},
        {3, 10, 0, 0, 28, "10000100 10:00:01:00"},
    };
    for (const auto& c : cases) {
        TimeCodeReader r;
        const auto pieces = QuarterFrames(c.rate, c.h, c.m, c.s, c.f);
        std::optional<TimeCode> last;
        int completed = 0;
        for (const Bytes& piece : pieces)
            if (auto t = r.Read(piece))
                last = t, ++completed;
        ASSERT_EQ(completed, 1) << c.text;
        EXPECT_EQ(TimeCodeText(*last), c.text);
        EXPECT_FALSE(r.Read(pieces[7])) << "piece 7 alone completes nothing";
    }
    // A piece lost on the way: nothing until the next whole round.
    TimeCodeReader r;
    auto pieces = QuarterFrames(1, 1, 2, 3, 4);
    pieces.erase(pieces.begin() + 3);
    for (const Bytes& piece : pieces)
        EXPECT_FALSE(r.Read(piece));
}

// The label of frame n counted from midnight, as a time-code generator
// counts: at 29.97 drop frame (rate 2) the labels 0 and 1 of every minute
// but each tenth are left out, 17,982 frames each ten minutes.
TimeCode FrameLabel(int rate, long n)
{
    const int fps = rate == 0 ? 24 : rate == 1 ? 25 : 30;
    if (rate == 2) {
        const long tens = n / 17982, rest = n % 17982;
        n += 18 * tens + (rest > 1 ? 2 * ((rest - 2) / 1798) : 0);
    }
    TimeCode tc;
    tc.rate = rate;
    tc.frames = int(n % fps);
    tc.seconds = int(n / fps % 60);
    tc.minutes = int(n / fps / 60 % 60);
    tc.hours = int(n / fps / 3600 % 24);
    return tc;
}

// A generator running from frame `first` for `frames` frames: four pieces
// each frame, a round of eight carrying the time of the frame its piece 0
// went out in. Gives each code the reader made and the frame it came in.
std::vector<std::pair<long, std::string>> Generate(TimeCodeReader& reader, int rate, long first, long frames)
{
    std::vector<std::pair<long, std::string>> codes;
    TimeCode round;
    for (long i = 0; i < frames; ++i) {
        if (i % 2 == 0)
            round = FrameLabel(rate, first + i);
        const auto pieces = QuarterFrames(rate, round.hours, round.minutes, round.seconds, round.frames);
        for (int q = 0; q < 4; ++q)
            if (const auto tc = reader.Read(pieces[std::size_t(i % 2 * 4 + q)]))
                codes.emplace_back(first + i, TimeCodeText(*tc));
    }
    return codes;
}

TEST(MidiTexts, OnceLockedTheReaderGivesEveryFrameOnItsFrame)
{
    const struct {
        int rate;
        long first; // frames from midnight
    } cases[] = {
        {0, 24 * 10},   {0, 24 * 10 + 1},  // 24 a second
        {1, 25 * 10},   {1, 25 * 10 + 1},  // 25
        {3, 30 * 59},   {3, 30 * 59 + 1},  // 30, over a minute
        {2, 1780},      {2, 1781},         // 29.97 drop frame, into minute 1: 00:01:00:02 follows 00:00:59:29
        {2, 17960},     {2, 17961},        // and into minute 10, which keeps its 0 and 1
    };
    for (const auto& c : cases) {
        TimeCodeReader reader;
        const long frames = 90;
        const auto codes = Generate(reader, c.rate, c.first, frames);
        // The first round is whole at the end of the second frame; from
        // then on each frame gives the label of the frame starting, once.
        ASSERT_EQ(codes.size(), std::size_t(frames - 1)) << c.rate << " from " << c.first;
        for (std::size_t k = 0; k < codes.size(); ++k) {
            const long frame = c.first + 1 + long(k);
            EXPECT_EQ(codes[k].first, frame) << c.rate << " from " << c.first;
            EXPECT_EQ(codes[k].second, TimeCodeText(FrameLabel(c.rate, frame + 1))) << c.rate << " from " << c.first;
        }
    }
    // Worked labels of the drop-frame count.
    EXPECT_EQ(TimeCodeText(FrameLabel(2, 1800)), "00010002 00:01:00:02");
    EXPECT_EQ(TimeCodeText(FrameLabel(2, 17982)), "00100000 00:10:00:00");

    // Twenty frame-exact cues in 60 s of 25 a second from 00:00:10:00: each
    // is seen once, whichever frame the code starts on.
    std::vector<std::string> cues;
    for (long n = 0; n < 20; ++n)
        cues.push_back(TimeCodeText(FrameLabel(1, 25 * 12 + n * 71)));
    for (long start : {25L * 10, 25L * 10 + 1}) {
        TimeCodeReader reader;
        const auto codes = Generate(reader, 1, start, 25 * 60);
        for (const std::string& cue : cues)
            EXPECT_EQ(std::count_if(codes.begin(), codes.end(), [&cue](const auto& c) { return c.second == cue; }), 1)
                << cue << " from frame " << start;
    }
}

TEST(MidiTexts, AJumpOrAStopWaitsForAWholeRoundWhileLostPiecesAreCountedOver)
{
    TimeCodeReader reader;
    auto codes = Generate(reader, 1, 25 * 100, 10);
    ASSERT_EQ(codes.back().second, "00014010 00:01:40:10");
    // Back to 00:00:20:00 without a full frame: the round that disagrees
    // gives nothing halfway, its end gives the new time.
    codes = Generate(reader, 1, 25 * 20, 4);
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0], std::make_pair(25L * 20 + 1, std::string("00002002 00:00:20:02")));
    EXPECT_EQ(codes[1].second, "00002003 00:00:20:03");
    // A full frame (a locate), then the quarter frames start again.
    ASSERT_TRUE(reader.Read(FullFrame(1, 0, 0, 30, 0)));
    codes = Generate(reader, 1, 25 * 30, 4);
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0].second, "00003002 00:00:30:02");
    // Stopped: no pieces, no codes; starting again waits for a whole round.
    codes = Generate(reader, 1, 25 * 30 + 10, 4);
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0], std::make_pair(25L * 30 + 11, std::string("00003012 00:00:30:12")));
    // Pieces lost in a locked stream (a busy MIDI system): the count goes
    // on, each frame once; three lost in a row end it until a whole round.
    TimeCodeReader lost;
    codes = Generate(lost, 1, 25 * 40, 4);
    ASSERT_EQ(codes.size(), 3u);
    auto round = QuarterFrames(1, 0, 0, 40, 4);
    EXPECT_FALSE(lost.Read(round[0]));
    EXPECT_FALSE(lost.Read(round[1]));
    auto tc = lost.Read(round[3]); // piece 2 lost
    ASSERT_TRUE(tc);
    EXPECT_EQ(TimeCodeText(*tc), "00004005 00:00:40:05");
    EXPECT_FALSE(lost.Read(round[4]));
    EXPECT_FALSE(lost.Read(round[6])); // 5 lost
    // 7 lost: the frame it ended is counted at the next piece, late but once.
    round = QuarterFrames(1, 0, 0, 40, 6);
    tc = lost.Read(round[0]);
    ASSERT_TRUE(tc);
    EXPECT_EQ(TimeCodeText(*tc), "00004006 00:00:40:06");
    EXPECT_FALSE(lost.Read(round[4])) << "1, 2 and 3 lost: the lock is gone";
    for (int i = 5; i < 8; ++i)
        tc = lost.Read(round[std::size_t(i)]);
    EXPECT_FALSE(tc) << "a round lacking pieces gives no time";
}

TEST(MidiTexts, ReadersTakeAnyBytes)
{
    std::mt19937 rng(4502);
    TimeCodeReader reader;
    for (int round = 0; round < 50000; ++round) {
        Bytes bytes(rng() % 12);
        for (auto& b : bytes)
            b = std::uint8_t(rng() % 3 == 0 ? 0xF0 + rng() % 16 : rng() % 256);
        if (round % 4 == 0 && bytes.size() >= 2)
            bytes[0] = 0xF1;
        if (const auto tc = reader.Read(bytes)) {
            ASSERT_EQ(TimeCodeText(*tc).size(), 20u);
            ASSERT_LE(tc->hours, 23);
        }
        if (const auto text = PackedMidiText(bytes)) {
            ASSERT_LE(std::stol(*text), 0x7F7FFF);
        }
    }
}

TEST(MidiHelper, WritesOnlyIntoALiveMidiInboxOfThisUser)
{
    test::TempFolder win;
    winmsg::Hub hub;
    std::vector<std::string> received;
    auto box = [&received](const winmsg::Message& m) {
        if (m.msg == winmsg::WM_SETTEXT)
            received.push_back(m.text);
        return std::int32_t(1);
    };
    const winmsg::Handle other = hub.createWindow("TextBox", kMidiInboxTitle, box, false);
    const winmsg::Handle inbox = hub.createWindow(kMidiInboxClass, kMidiInboxTitle, box, false);
    auto mem = std::make_unique<ShowMemory>();
    HandOffIni handOff(*mem, win.path(), nullptr);
    auto publish = [&](long handle) {
        handOff.SetInboxHandles(0, handle);
        ASSERT_TRUE(handOff.WriteHandOffIni(1, "stagora"));
    };

    MidiHelper helper(MidiHelper::Kind::Midi, hub, win.path());
    EXPECT_EQ(hub.findWindow(std::nullopt, "MIDI Monitor"), helper.window());
    bool delivered = true;
    publish(other);
    EXPECT_EQ(helper.Receive({0x90, 60, 100}, &delivered), "6569104");
    EXPECT_FALSE(delivered) << "a box of another class";
    publish(9999);
    helper.Receive({0x90, 60, 100}, &delivered);
    EXPECT_FALSE(delivered) << "no such window";
    EXPECT_TRUE(received.empty());

    publish(inbox);
    helper.Receive({0x90, 60, 100}, &delivered);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(received, std::vector<std::string>{"6569104"});
    // A console that has gone leaves its handle in the file: nothing is sent to it.
    hub.destroyWindow(inbox);
    helper.Receive({0x90, 60, 100}, &delivered);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(received.size(), 1u);

    // WM_CLOSE to the monitor window ends the helper.
    bool closing = false;
    helper.onClose = [&closing] { closing = true; };
    EXPECT_TRUE(hub.closeWindowByTitle("MIDI Monitor"));
    hub.pump(100);
    EXPECT_TRUE(closing);
}

// Time code at 25 a second through the time-code helper into a console
// that follows it with exact codes only ("Time priority"): twenty cues on
// frames of both kinds, each fired once on its own frame, whichever frame
// the code starts on.
TEST(MidiHelpers, EveryFrameExactCueFiresOnceOnItsFrame)
{
    for (const long start : {25L * 10, 25L * 10 + 1}) {
        test::StartedConsole c;
        ShowMemory& m = c.mem();
        const int cues = 20;
        for (int k = 1; k <= cues; ++k) {
            m.clearCueSlot(k);
            const TimeCode at = FrameLabel(1, 25 * 11 + 19 * (k - 1));
            m.CueNumbers[k] = at.hours * 1e6 + at.minutes * 1e4 + at.seconds * 100 + at.frames;
            m.CueTimes(1, k) = m.CueTimes(2, k) = 0;
        }
        m.CueCount = cues;
        m.CurrentCue = 0;
        c.console().cues().RefreshCueLists();
        c.console().cues().PutListedCuesOnStage();
        m.SyncPriority = 0;
        c.run("Sync 2");

        MidiHelper helper(MidiHelper::Kind::TimeCode, c.rig->hub, c.dir.path() + "/win");
        std::vector<std::pair<int, long>> fired; // cue, frame
        TimeCode round;
        for (long i = 0; i < 25 * 18; ++i) {
            if (i % 2 == 0)
                round = FrameLabel(1, start + i);
            const auto pieces = QuarterFrames(1, round.hours, round.minutes, round.seconds, round.frames);
            for (int q = 0; q < 4; ++q) {
                const int before = m.CurrentCue;
                helper.Receive(pieces[std::size_t(i % 2 * 4 + q)]);
                if (m.CurrentCue != before)
                    fired.emplace_back(m.CurrentCue, start + i + 1);
                c.runFor(0.01);
            }
        }
        ASSERT_EQ(fired.size(), std::size_t(cues)) << "from frame " << start;
        for (int k = 1; k <= cues; ++k) {
            EXPECT_EQ(fired[std::size_t(k - 1)].first, k) << "from frame " << start;
            EXPECT_EQ(fired[std::size_t(k - 1)].second, 25 * 11 + 19 * (k - 1)) << "from frame " << start;
        }
    }
}

TEST(MidiHelpers, ANoteIntoTheMidiHelperReachesTheInbox)
{
    if (!test::SharedJackServer().ok())
        GTEST_SKIP() << "no JACK server could be started";
    test::StartedConsole c;
    HelperRun run(c);
    c.mem().SyncType = 4;
    JackSource source("stagora-test-source");
    run.pid = test::SpawnProgram(OVLMIDI_PATH, {"--port", "stagora-test-source"});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(PumpUntil(c, [&] { return c.rig->hub.findWindow(std::nullopt, "MIDI Monitor") != 0; }));

    const Bytes note{0x90, 60, 100};
    ASSERT_TRUE(PumpUntil(
        c, [&] { return c.console().midiInbox().Text() == "6569104"; },
        [&] { source.out->sendMessage(note.data(), note.size()); }));
    EXPECT_EQ(c.mem().PresetA[25], 200);

    // The console closes it by its window.
    c.console().midiPrograms().CloseMidiMonitors();
    ASSERT_TRUE(PumpUntil(c, [&] { return test::ProgramEnded(run.pid); }));
}

TEST(MidiHelpers, AFullFrameIntoTheTimeCodeHelperFiresItsCue)
{
    if (!test::SharedJackServer().ok())
        GTEST_SKIP() << "no JACK server could be started";
    test::StartedConsole c;
    HelperRun run(c);
    c.mem().SyncType = 2;
    c.mem().SyncPriority = 0;
    c.mem().CueNumbers[5] = 1020304; // the last cue, so the numbers stay sorted
    JackSource out("stagora-test-clock");
    run.pid = test::SpawnProgram(OVLMTC_PATH, {"--port", "stagora-test-clock"});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(PumpUntil(c, [&] { return c.rig->hub.findWindow(std::nullopt, "MTC Monitor") != 0; }));
    const Bytes frame = FullFrame(1, 1, 2, 3, 4);
    ASSERT_TRUE(PumpUntil(
        c, [&] { return c.mem().SyncPosition == 1020304; },
        [&] {
            if (c.mem().SyncPosition != 1020304)
                out.out->sendMessage(frame.data(), frame.size());
        }))
        << "inbox: " << c.console().midiInbox().Text() << ", crossfade " << c.mem().CrossfadeState;
    EXPECT_EQ(c.console().midiInbox().Text(), "01020304 01:02:03:04");
    c.runFor(10);
    EXPECT_EQ(c.mem().CurrentCue, 5);

    // Closed by its window, it leaves the JACK server cleanly.
    c.console().midiPrograms().CloseMidiMonitors();
    ASSERT_TRUE(PumpUntil(c, [&] { return test::ProgramEnded(run.pid); }));
}

// Both helpers write into the console's inbox through its message layer
// while SYN switches the type under them.
TEST(MidiHelpers, ATypeEndsTheHelpersItDoesNotReadFromAndIgnoresThemMeanwhile)
{
    test::StartedConsole c;
    const std::string win = c.dir.path() + "/win";
    MidiHelper notes(MidiHelper::Kind::Midi, c.rig->hub, win), clock(MidiHelper::Kind::TimeCode, c.rig->hub, win);
    bool notesClosed = false, clockClosed = false;
    notes.onClose = [&notesClosed] { notesClosed = true; };
    clock.onClose = [&clockClosed] { clockClosed = true; };
    auto settle = [&c] { c.rig->hub.pump(100); };

    c.mem().SyncPriority = 1;
    c.run("SYNC 19");
    settle();
    EXPECT_TRUE(clockClosed) << "the time-code helper is not what 19 reads";
    EXPECT_FALSE(notesClosed);
    clockClosed = false;

    c.run("SYNC 2");
    settle();
    EXPECT_TRUE(notesClosed);
    EXPECT_FALSE(clockClosed);
    // The note helper, still on its way out, fires no cue.
    const int current = c.mem().CurrentCue;
    bool delivered = false;
    notes.Receive({0x90, 60, 100});
    EXPECT_EQ(c.mem().CurrentCue, current);
    EXPECT_EQ(c.console().midiInbox().Text(), kMidiInboxTitle);
    clock.Receive(FullFrame(1, 1, 2, 3, 4), &delivered);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(c.console().midiInbox().Text(), "01020304 01:02:03:04");
    notesClosed = false;

    // "SYNC 5": time code passing 00:07:49:00 reads as note 36 and sets no channel.
    c.run("SYNC 5");
    settle();
    EXPECT_TRUE(clockClosed);
    const auto channelOne = c.mem().PresetA[1];
    clock.Receive(FullFrame(1, 0, 7, 49, 0));
    EXPECT_EQ(c.mem().PresetA[1], channelOne);
    notes.Receive({0x90, 60, 100}, &delivered);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(c.mem().PresetA[25], 200);
    clockClosed = false;

    // "SYNC 0" ends both.
    c.run("SYNC 0");
    settle();
    EXPECT_TRUE(notesClosed);
    EXPECT_TRUE(clockClosed);
}

} // namespace
