// A MIDI file played as a cue's MIDI file command plays it: the media
// command strings over the sequencer device and the console's MIDI outputs,
// heard on a port of a private JACK server with the dummy driver, each
// message with the frame it arrived in.

#include "mci/MidiFiles.h"

#include "platform/mci/MciSystem.h"
#include "platform/mci/MidiSequencer.h"
#include "platform/midi/MidiOut.h"
#include "support/JackMidiClient.h"
#include "support/JackOverruns.h"
#include "support/JackServer.h"
#include "support/MidiSink.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

using namespace stagora;

namespace {

constexpr double kRate = 48000; // the test server's frames a second

// A synthesizer's JACK input that keeps each message with its frame.
struct FrameSink {
    struct Heard {
        jack_nframes_t frame = 0;
        std::vector<std::uint8_t> bytes;
    };
    explicit FrameSink(const char* name) : jack(name, JackPortIsInput, &FrameSink::Process, this) {}
    static int Process(jack_nframes_t frames, void* self)
    {
        auto& sink = *static_cast<FrameSink*>(self);
        void* buffer = jack_port_get_buffer(sink.jack.port, frames);
        const jack_nframes_t cycle = jack_last_frame_time(sink.jack.client);
        const jack_nframes_t count = jack_midi_get_event_count(buffer);
        std::lock_guard lock(sink.mutex);
        for (jack_nframes_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) == 0)
                sink.heard.push_back({cycle + event.time, {event.buffer, event.buffer + event.size}});
        }
        return 0;
    }
    std::vector<Heard> take()
    {
        std::lock_guard lock(mutex);
        return heard;
    }
    void clear()
    {
        std::lock_guard lock(mutex);
        heard.clear();
    }
    std::mutex mutex;
    std::vector<Heard> heard;
    test::JackMidiClient jack;
};

bool IsNoteOn(const std::vector<std::uint8_t>& m) { return m.size() == 3 && (m[0] & 0xF0) == 0x90 && m[2] > 0; }
bool IsNoteOff(const std::vector<std::uint8_t>& m)
{
    return m.size() == 3 && ((m[0] & 0xF0) == 0x80 || ((m[0] & 0xF0) == 0x90 && m[2] == 0));
}
bool IsAllNotesOff(const std::vector<std::uint8_t>& m) { return m.size() == 3 && (m[0] & 0xF0) == 0xB0 && m[1] == 123; }

// 480 ticks a quarter at 120 beats a minute: a tick is 1/960 s.
constexpr int kTicksPerSecond = 960;

struct Note {
    double on, off; // seconds
    int key;
};

// One track of the notes, note-offs before note-ons at one tick.
std::string SongOf(const std::vector<Note>& notes)
{
    struct Event {
        int tick;
        bool on;
        int key;
    };
    std::vector<Event> events;
    for (const Note& n : notes) {
        events.push_back({int(n.on * kTicksPerSecond), true, n.key});
        events.push_back({int(n.off * kTicksPerSecond), false, n.key});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : !a.on && b.on; });
    test::TrackEvents track;
    int at = 0;
    for (const Event& e : events) {
        track.push_back({std::uint32_t(e.tick - at), test::Bytes({e.on ? 0x90 : 0x80, e.key, e.on ? 100 : 0})});
        at = e.tick;
    }
    return test::MidiFileBytes(0, 480, {test::Track(track)});
}

// The song's last notes are heard and held to the song's end; the player
// silences every channel only after them. A 16-note run whose last
// note-offs lie at the song's end; a note, then a chord held 3 s.
TEST(MidiFilePlay, ASongsLastNotesSoundToItsEndBeforeTheSilence)
{
    if (!test::SharedJackServer().ok())
        GTEST_SKIP() << "no JACK server could be started";
    test::JackOverruns overruns;
    ASSERT_NE(overruns.client, nullptr);
    FrameSink sink("stagora-midifile-sink");
    ASSERT_NE(sink.jack.client, nullptr);
    auto outputs = midi::SystemOutputs();
    const int port = test::PortNumber(*outputs, "stagora-midifile-sink:in");
    ASSERT_GE(port, 0);
    mci::setSystemMidiOutputs(outputs.get());
    auto clock = mci::makeSteadyClock();
    {
        mci::MciSystem mci(nullptr, mci::makeSteadyClock(),
                           std::make_unique<mci::MidiSequencerBackend>(mci::systemMidiOutPorts(), *clock));

        std::vector<Note> run;
        for (int k = 0; k < 16; ++k)
            run.push_back({k * 0.25, (k + 1) * 0.25, 60 + k});
        const struct {
            const char* name;
            std::vector<Note> notes;
            std::size_t lastOns; // the notes that begin last
        } cases[] = {
            {"16 notes", run, 1},
            {"a note, then a chord held 3 s", {{0, 0.5, 60}, {0.5, 3.5, 64}, {0.5, 3.5, 67}}, 2},
        };
        test::TempFolder t;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            t.write("song.mid", SongOf(c.notes));
            const double lastOn = c.notes.back().on, end = c.notes.back().off;
            // A cycle the server skipped on a loaded machine loses what it
            // carried, and a machine that kept the player from its times
            // says nothing of it: played again only then.
            std::vector<FrameSink::Heard> heard;
            for (int attempt = 0;; ++attempt) {
                const int before = overruns.count;
                sink.clear();
                ASSERT_EQ(mci.sendString("open " + t.file("song.mid") + " alias WavProv1", nullptr), 0u);
                ASSERT_EQ(mci.sendString("set WavProv1 port " + std::to_string(port), nullptr), 0u);
                ASSERT_EQ(mci.sendString("play WavProv1", nullptr), 0u);
                test::WaitUntil(
                    [&] {
                        const auto h = sink.take();
                        return std::count_if(h.begin(), h.end(), [](const auto& m) { return IsAllNotesOff(m.bytes); }) >= 16;
                    },
                    30);
                mci.sendString("close WavProv1", nullptr);
                heard = sink.take();
                // How late the notes came after their times in the file,
                // counted from the first one's frame.
                double late = 0;
                for (const auto& m : heard)
                    for (const Note& n : c.notes)
                        if (!heard.empty() && m.bytes.size() == 3 && m.bytes[1] == n.key &&
                            (IsNoteOn(m.bytes) || IsNoteOff(m.bytes)))
                            late = std::max(late, (m.frame - heard.front().frame) / kRate -
                                                      (IsNoteOn(m.bytes) ? n.on : n.off));
                const bool whole = !heard.empty() && IsAllNotesOff(heard.back().bytes);
                if (whole && late < 0.15)
                    break;
                ASSERT_TRUE((overruns.count != before || late >= 0.15) && attempt < 3)
                    << heard.size() << " messages, a note " << late << " s late, " << overruns.count - before
                    << " overruns";
            }
            const auto count = [&](bool (*is)(const std::vector<std::uint8_t>&)) {
                return std::size_t(std::count_if(heard.begin(), heard.end(), [&](const auto& m) { return is(m.bytes); }));
            };
            EXPECT_EQ(count(IsNoteOn), c.notes.size());
            EXPECT_EQ(count(IsNoteOff), c.notes.size()) << "every note ends, the last ones too";
            EXPECT_EQ(count(IsAllNotesOff), 16u);
            // The last note-ons, then their note-offs held for their time,
            // then the silence: nothing sounds after it.
            std::size_t firstSilence = 0;
            while (firstSilence < heard.size() && !IsAllNotesOff(heard[firstSilence].bytes))
                ++firstSilence;
            jack_nframes_t lastOnFrame = 0;
            std::size_t offsAfterLastOns = 0;
            for (std::size_t i = 0; i < firstSilence; ++i) {
                if (IsNoteOn(heard[i].bytes))
                    lastOnFrame = heard[i].frame;
            }
            for (std::size_t i = 0; i < firstSilence; ++i)
                if (IsNoteOff(heard[i].bytes) && heard[i].frame > lastOnFrame) {
                    ++offsAfterLastOns;
                    EXPECT_NEAR((heard[i].frame - lastOnFrame) / kRate, end - lastOn, 0.15);
                }
            EXPECT_EQ(offsAfterLastOns, c.lastOns);
            ASSERT_LT(firstSilence, heard.size());
            EXPECT_GE((heard[firstSilence].frame - lastOnFrame) / kRate, end - lastOn - 0.15)
                << "the silence comes once the song's time is over, not in the last notes' frame";
            for (std::size_t i = firstSilence; i < heard.size(); ++i)
                EXPECT_TRUE(IsAllNotesOff(heard[i].bytes)) << "nothing after the silence";
        }
    }
    mci::setSystemMidiOutputs(nullptr);
}

} // namespace
