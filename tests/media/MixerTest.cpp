// The sound card's mixer: discovery of the speakers line and its sources,
// the volume of a line, the audio levels of the last channels with the
// Audio Mixer menu, and the Volume Control panel.

#include "dmx/engine/ShowMemory.h"
#include "dmx/media/AudioLevels.h"
#include "dmx/media/MixerAccess.h"
#include "dmx/media/VolumePanel.h"
#include "platform/midi/MidiOut.h"
#include "platform/mixer/Mixer.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stagora;
using mixer::MemoryMixer;

namespace {

using Values = std::vector<std::int32_t>;

// Starts every channel at full scale, 65535, with a single unmuted mute value whatever the channel
// count. The values are sized here, so a test that changes `channels` afterwards leaves
// `volumeValues` at its old length.
MemoryMixer::Line Line(const std::string& name, int channels = 2, bool volume = true)
{
    MemoryMixer::Line l;
    l.name = name;
    l.channels = channels;
    l.volume = volume;
    l.volumeValues = Values(std::size_t(channels), 65535);
    l.muteValues = {0};
    return l;
}

// A speakers line with `sources` sources as destination `at`.
MemoryMixer Card(int sources, int at = 0)
{
    MemoryMixer m;
    // Destinations before `at` carry no sources and keep the default component type, so only the
    // one at `at` is marked as speakers.
    for (int d = 0; d < at; ++d)
        m.destinations.push_back({Line("Recording"), {}});
    MemoryMixer::Destination speakers{Line("Master"), {}};
    speakers.line.componentType = mixer::kSpeakers;
    // A negative `sources` runs this loop zero times and leaves a speakers line without sources,
    // which AudioRig(-1) relies on.
    for (int s = 0; s < sources; ++s)
        speakers.sources.push_back(Line("Source " + std::to_string(s + 1)));
    m.destinations.push_back(speakers);
    return m;
}

// Found the way the panel's load finds them.
void Discover(MixerAccess& access)
{
    access.OpenMixer();
    access.ReadMixerCaps();
    access.LoadMixerLines();
    access.ListMixerLines();
}

// Reads back what the fake card now holds. A negative `source` picks the destination's own line,
// otherwise it is a zero-based source, so line n of the mixer table is source n - 1 here. `at`
// throws on a channel the line has no value for.
std::int32_t Sent(MemoryMixer& m, int destination, int source, int channel)
{
    auto& d = m.destinations[std::size_t(destination)];
    const auto& line = source < 0 ? d.line : d.sources[std::size_t(source)];
    return line.volumeValues.at(std::size_t(channel));
}

TEST(MixerAccess, LevelsBecomeVolumesOfTheLine)
{
    MemoryMixer card = Card(2);
    card.destinations[0].sources[1].channels = 1;
    MixerAccess access;
    access.setMixer(&card);
    Discover(access);
    const struct {
        long left, right, line;
        Values sent;
    } cases[] = {
        {255, 128, 0, {65535, 32896}}, {0, 255, 1, {0, 65535}}, {128, 0, 2, {32896}}, // a mono line takes the left
    };
    for (const auto& c : cases) {
        card.sets.clear();
        access.SetMixerLineVolume(c.left, c.right, c.line);
        ASSERT_EQ(card.sets.size(), 1u);
        EXPECT_EQ(card.sets[0].second, c.sent) << c.line;
    }
    // Sliders run upside down, with 0 at full volume, so the mono line's 32896 leaves its slider
    // at 32639.
    EXPECT_EQ(access.MixerLines[2].SliderPosition, 65535 - 32896);
    card.sets.clear();
    access.SetMixerLineVolume(255, 255, 3); // beyond the table
    access.SetMixerLineVolume(255, 255, -1);
    EXPECT_TRUE(card.sets.empty());
}

TEST(MixerAccess, TwentySourcesAreKeptAndAllAreCounted)
{
    MemoryMixer card = Card(25);
    MixerAccess access;
    access.setMixer(&card);
    Discover(access);
    // Two counts part ways here: the table stops at 20 sources, plus the speakers entry for 21 in
    // all, while AudioLineCount goes on to the full 25 and leaves the speakers out.
    EXPECT_EQ(access.MixerLineCount, 20);
    EXPECT_EQ(access.MixerLines.size(), 21u);
    EXPECT_EQ(access.AudioLineCount, 25);
    // Line n has its right name at index 2n and its left name at 2n + 1, so source 25 starts at
    // 50. Names therefore run on past the 20 sources kept in the table.
    EXPECT_EQ(access.AudioChannelNames[0], "Master Right");
    EXPECT_EQ(access.AudioChannelNames[1], "Master Left");
    EXPECT_EQ(access.AudioChannelNames[50], "Source 25 Right");
    EXPECT_EQ(access.Strips[20].name, "Source 20");
    // Thirty sources name no channel past index 60.
    MemoryMixer big = Card(30);
    MixerAccess many;
    many.setMixer(&big);
    Discover(many);
    EXPECT_EQ(many.AudioChannelNames[60], "Source 30 Right");
    EXPECT_EQ(many.AudioLineCount, 30);
}

TEST(MixerAccess, ASourceWithoutVolumeKeepsItsEntryAndNamesNoChannel)
{
    MemoryMixer card = Card(2);
    card.destinations[0].sources[0].volume = false;
    card.destinations[0].sources[1].mute = false;
    MixerAccess access;
    access.setMixer(&card);
    Discover(access);
    ASSERT_EQ(access.MixerLines.size(), 3u);
    // A control id of 0 marks a line without a volume control. The entry stays in the table, so
    // the lines after it keep their numbers.
    EXPECT_EQ(access.MixerLines[1].VolumeControl, 0u);
    EXPECT_FALSE(access.Strips[1].volumeEnabled);
    EXPECT_TRUE(access.Strips[1].muteEnabled);
    EXPECT_FALSE(access.Strips[2].muteEnabled);
    EXPECT_EQ(access.AudioChannelNames[2], "");
    EXPECT_EQ(access.AudioChannelNames[3], "");
    // Name indexes are not closed up over the silent source: source 2 still starts at 2 * 2 = 4,
    // and 2 and 3 stay blank.
    EXPECT_EQ(access.AudioChannelNames[4], "Source 2 Right");
    // The volume read at discovery puts the slider at 65535 minus it.
    EXPECT_EQ(access.MixerLines[0].SliderPosition, 0);
}

TEST(MixerAccess, SpeakersBeyondDestinationZeroAreFoundByTheFullDiscovery)
{
    // One recording destination comes first, which puts the speakers at destination 1, where a
    // look at destination 0 alone misses them.
    MemoryMixer card = Card(3, 1);
    MixerAccess access;
    access.setMixer(&card);
    access.LoadMixerLines(); // start-up: destination 0 alone
    EXPECT_TRUE(access.MixerLines.empty());
    FrmMxr panel(access);
    panel.Load();
    EXPECT_EQ(access.MixerLines.size(), 4u);
    EXPECT_EQ(access.MixerProductName, "Test Mixer");
    MixerAccess listing;
    listing.setMixer(&card);
    listing.ListMixerLines();
    EXPECT_EQ(listing.AudioLineCount, 3);
    EXPECT_EQ(card.opens, 2) << "one open per discovery that asks, never more";
}

// A MIDI port that keeps the volumes it is given.
class VolumeOutputs final : public midi::Outputs {
public:
    std::vector<std::string> names() override { return {"Synth A", "Synth B"}; }
    std::unique_ptr<midi::OutPort> openNamed(const std::string&) override { return nullptr; }
    midi::VolumeAnswer setVolume(int port, std::uint32_t volume) override
    {
        // Every call is recorded before the base class answers. That answer is NotSupported, so
        // the levels code is exercised with a port that reports no volume support.
        volumes.emplace_back(port, volume);
        return midi::Outputs::setVolume(port, volume);
    }
    std::vector<std::pair<int, std::uint32_t>> volumes;
};

// Members are built in the order they are declared, and `audio` is handed `mem`, `access` and
// `prompts`, so it has to stay below them. The hooks capture `this`, so a rig must not be moved
// once it is built.
struct AudioRig {
    explicit AudioRig(int sources) : card(Card(sources)), audio(*mem, access, prompts, "Product", "PRD")
    {
        mem->ChannelCount = 512;
        access.setMixer(&card);
        // A negative count skips discovery, which leaves `access` with no lines and no names
        // although a card is set.
        if (sources >= 0)
            Discover(access);
        audio.hooks.MidiOutputs = [this]() -> midi::Outputs& { return midi; };
        audio.hooks.manda = [this] { ++mandas; };
    }
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    MemoryMixer card;
    MixerAccess access;
    test::FakePrompts prompts;
    VolumeOutputs midi;
    AudioLevels audio;
    int mandas = 0;
};

TEST(AudioLevels, PairsOfTheLastChannelsDriveTheLines)
{
    AudioRig r(3);
    // Each channel of the block at its own level.
    for (int ch = 503; ch <= 512; ++ch)
        r.mem->OutputLayer[ch] = Long(ch - 500);
    // With three sources the block is ten channels, 503 to 512, handed out in pairs from the top:
    // 511 and 512 to the speakers, 509 and 510 to source 1, 507 and 508 to source 2. Channel 511
    // holds 11, which is sent as 11 * 257 = 2827.
    r.audio.SetAudioFromLastChannels();
    EXPECT_EQ(Sent(r.card, 0, -1, 0), 11 * 257) << "speakers left from 511";
    EXPECT_EQ(Sent(r.card, 0, -1, 1), 12 * 257) << "speakers right from 512";
    EXPECT_EQ(Sent(r.card, 0, 0, 0), 9 * 257);
    EXPECT_EQ(Sent(r.card, 0, 0, 1), 10 * 257);
    EXPECT_EQ(Sent(r.card, 0, 1, 0), 7 * 257);
    EXPECT_EQ(Sent(r.card, 0, 1, 1), 8 * 257);
    EXPECT_EQ(Sent(r.card, 0, 2, 0), 65535) << "the last source's pair drives nothing";
    ASSERT_EQ(r.midi.volumes.size(), 1u);
    // The MIDI volume packs left into the low 16 bits and right into the high 16. It comes from
    // channels 509 and 510, the same pair that drives source 1.
    EXPECT_EQ(r.midi.volumes[0], (std::pair<int, std::uint32_t>{1, 9 * 257 | (10 * 257) << 16}));
    for (int ch = 503; ch <= 512; ++ch)
        EXPECT_EQ(r.audio.Levels[ch], ch - 500);
    r.audio.SetAudioFromLastChannels();
    EXPECT_EQ(r.midi.volumes.size(), 1u) << "an unchanged MIDI volume is not given again";
    // Only the right half of the MIDI pair changes, from 10 to 20, and that is enough for the
    // packed value to be sent again.
    r.mem->OutputLayer[510] = 20;
    r.audio.SetAudioFromLastChannels();
    EXPECT_EQ(r.midi.volumes.size(), 2u);
    EXPECT_EQ(r.audio.Levels[502], 0);

    // A group above the crossfade result wins.
    r.mem->GroupLayer[512] = 200;
    r.audio.SetAudioFromLastChannels();
    EXPECT_EQ(Sent(r.card, 0, -1, 1), 200 * 257);
}

TEST(AudioLevels, TheMenuSetsTheBlockAndNamesItsChannels)
{
    AudioRig r(3);
    r.audio.AudioMenuClick(5);
    for (int ch = 503; ch <= 512; ++ch)
        ASSERT_EQ(r.mem->PresetA[ch], 128) << ch;
    // Channel 502 lies just below the block and guards its lower edge.
    EXPECT_EQ(r.mem->PresetA[502], 0);
    EXPECT_EQ(r.mandas, 1);
    // With the crossfade at Preset A the output carries it.
    for (int ch = 503; ch <= 512; ++ch)
        r.mem->OutputLayer[ch] = r.mem->PresetA[ch];
    // The menu writes Preset A only, and nothing here runs the crossfade, so the output was copied
    // by hand before the levels are read.
    r.audio.SetAudioFromLastChannels();
    EXPECT_EQ(Sent(r.card, 0, -1, 0), 32896);

    // The answer has to be queued before the click, because the menu asks its question during the
    // call.
    r.prompts.answers.push_back(MsgResult::Yes);
    r.audio.AudioMenuClick(2);
    // Name i goes to channel 512 - i. Three sources fill names 0 to 7, so channel 503, which takes
    // name 9, gets a blank text.
    EXPECT_EQ(r.mem->ChannelTexts[512], "Master Right");
    EXPECT_EQ(r.mem->ChannelTexts[511], "Master Left");
    EXPECT_EQ(r.mem->ChannelTexts[510], "Source 1 Right");
    EXPECT_EQ(r.mem->ChannelTexts[503], "");
    ASSERT_EQ(r.prompts.log.size(), 1u);
    EXPECT_EQ(r.prompts.log[0].title, "Product Audio Mixer");
    EXPECT_EQ(r.prompts.log[0].text.substr(0, 50), "Product has detected the following Audio Devices:\r");

    r.mem->AudioMixerOnLastChannels = 1;
    r.audio.AudioMenuClick(1);
    EXPECT_EQ(r.mem->AudioMixerOnLastChannels, 0);
    EXPECT_FALSE(r.audio.MixerItemChecked());
    r.audio.AudioMenuClick(1);
    EXPECT_TRUE(r.audio.MixerItemChecked());

    r.audio.AudioMenuClick(9);
    EXPECT_EQ(r.prompts.log.back().text,
              "Midi Output Devices found in your System: \r\r\r 0 :   Synth A\r 1 :   Synth B\r");
    EXPECT_EQ(r.prompts.log.back().title, "PRD Midi Output Devices");
}

TEST(AudioLevels, WithoutAMixerTheBlockIsFourChannels)
{
    AudioRig r(-1);
    r.card.destinations.clear();
    r.mem->OutputLayer[510] = 255;
    r.mem->OutputLayer[509] = 128;
    r.audio.SetAudioFromLastChannels();
    EXPECT_TRUE(r.card.sets.empty());
    ASSERT_EQ(r.midi.volumes.size(), 1u);
    // MIDI volume works without a mixer: 509 at 128 gives 32896 in the low half and 510 at 255
    // gives 65535 in the high half.
    EXPECT_EQ(r.midi.volumes[0].second, 32896u | (65535u << 16));
    EXPECT_EQ(r.midi.setVolume(1, 0), midi::VolumeAnswer::NotSupported);

    // The block is now 509 to 512, so 508 is the first channel outside it and must keep its text,
    // while 509 is overwritten with an empty name.
    r.mem->ChannelTexts[508] = "keep";
    r.mem->ChannelTexts[509] = "old";
    r.prompts.answers.push_back(MsgResult::Yes);
    r.audio.AudioMenuClick(2);
    EXPECT_NE(r.prompts.log[0].text.find(":\r\r\r\r\r\r\r\rDo you"), std::string::npos) << "four empty names";
    EXPECT_EQ(r.mem->ChannelTexts[509], "");
    EXPECT_EQ(r.mem->ChannelTexts[508], "keep");
}

struct PanelRig {
    // Load already runs in the constructor, so a test that changes the card afterwards must call
    // Load again for the panel to see it.
    explicit PanelRig(int sources) : card(Card(sources)), panel(access)
    {
        access.setMixer(&card);
        panel.Load();
    }
    MemoryMixer card;
    MixerAccess access;
    FrmMxr panel;
};

TEST(VolumePanel, BalanceGivesTheQuieterSideItsShare)
{
    PanelRig r(1);
    r.card.destinations[0].sources[0].channels = 1;
    r.panel.Load();
    r.panel.Activate(19200, 14400, 15);
    VolumeStrip& master = r.panel.strips[0];
    const struct {
        int volume, pan;
        Values sent; // left, right
    } cases[] = {{0, 50, {32768, 65535}}, {0, -100, {65535, 0}}, {0, 0, {65535, 65535}}, {32768, 25, {24575, 32767}}};
    // The louder side gets 65535 minus the slider, and the other gets that times (100 - |pan|) /
    // 100, rounded. At slider 32768 and pan 25 the right side is 32767 and the left 24575.
    for (const auto& c : cases) {
        master.SldrVol.setValue(c.volume);
        r.card.sets.clear();
        // If moving the balance sends nothing, the volume is sent directly, so that `sets.back()`
        // below has an entry to read.
        if (!master.SldrPan.setValue(c.pan) || r.card.sets.empty())
            r.panel.SetLineVolume(0);
        EXPECT_EQ(r.card.sets.back().second, c.sent) << c.volume << " " << c.pan;
    }
    // A mono line: no balance, 65535 minus the slider's position.
    EXPECT_FALSE(r.panel.strips[1].panEnabled);
    r.panel.strips[1].SldrVol.setValue(1000);
    EXPECT_EQ(r.card.sets.back().second, Values{64535});
    r.panel.Activate(19200, 14400, 15);
    EXPECT_EQ(r.panel.strips[1].SldrVol.value(), 1000) << "the slider stays where it was";

    r.panel.MuteClick(0, 1);
    EXPECT_EQ(r.card.destinations[0].line.muteValues, Values{1});
    EXPECT_EQ(r.access.MixerLines[0].MuteState, 1);
}

TEST(VolumePanel, MetersLightTheirSegments)
{
    // Neighbouring peaks straddle a threshold: 6445 still lights one segment and 6446 lights two.
    // The sign is ignored, so -6446 reads like 6446, and any peak from 1 up lights at least one.
    const struct {
        long peak;
        int lit;
    } cases[] = {{0, 0}, {1, 1}, {6445, 1}, {6446, 2}, {9768, 2}, {9769, 3}, {30260, 9}, {30261, 10}, {-6446, 2}, {32767, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(FrmMxr::LitSegments(c.peak), c.lit) << c.peak;

    PanelRig r(2);
    r.card.destinations[0].sources[1].meter = true;
    r.panel.Load();
    r.panel.Activate(19200, 14400, 15);
    // Only lines with a meter are listed, each with its strip number: the card's source 1 is strip
    // 2.
    ASSERT_EQ(r.panel.PeakMeters.size(), 1u);
    EXPECT_EQ(r.panel.PeakMeters[0].second, 2);
    EXPECT_TRUE(r.panel.strips[2].meterShown);
    EXPECT_EQ(r.panel.strips[1].volLeftTwips, 390) << "no meter: the volume slider is centred";
    EXPECT_TRUE(r.panel.MeterTimerEnabled());
    r.card.destinations[0].sources[1].meterValue = 20000;
    r.panel.MeterTick();
    EXPECT_EQ(r.panel.strips[2].litSegments, 6);
    // Closing stops the meters before the panel goes.
    r.panel.Close();
    r.card.destinations[0].sources[1].meterValue = 0;
    // A live tick would now read 0 and put every segment out. The count staying at 6 shows that a
    // closed panel no longer reads the card.
    r.panel.MeterTick();
    EXPECT_EQ(r.panel.strips[2].litSegments, 6);
}

TEST(VolumePanel, StripsFillTheTopRowThenTheBottomFromTheRight)
{
    PanelRig r(12);
    r.panel.Activate(19200, 14400, 15);
    EXPECT_EQ(r.panel.WidthPixels, 1211);
    for (int e = 0; e < kMixerStrips; ++e)
        EXPECT_EQ(r.panel.strips[std::size_t(e)].visible, e <= 12) << e;
    EXPECT_EQ(FrmMxr::StripPlace(0), (std::pair<int, int>{120, 30}));
    EXPECT_EQ(FrmMxr::StripPlace(10), (std::pair<int, int>{13770, 30}));
    EXPECT_EQ(FrmMxr::StripPlace(11), (std::pair<int, int>{13755, 3765}));
    EXPECT_EQ(FrmMxr::StripPlace(12), (std::pair<int, int>{12390, 3765}));
    EXPECT_EQ(FrmMxr::StripPlace(21), (std::pair<int, int>{105, 3765}));
    EXPECT_EQ(r.panel.Caption, "Volume Control - (Test Mixer)");
    // The width in pixels times 15 gives 18165 twips, so the left edge is (19200 - 18165) / 2 =
    // 517 in whole numbers. The top takes a third of the spare height, 2050.
    EXPECT_EQ(r.panel.LeftTwips, (19200 - 1211 * 15) / 2);
    EXPECT_EQ(r.panel.TopTwips, (14400 - 8250) / 3);

    // Without a mixer strip 0 shows, bound to no line.
    MixerAccess none;
    FrmMxr empty(none);
    empty.Load();
    empty.Activate(19200, 14400, 15);
    EXPECT_TRUE(empty.strips[0].visible);
    EXPECT_FALSE(empty.strips[1].visible);
    // Nothing is asserted after these two calls. They only have to return without reaching for a
    // line that does not exist.
    empty.strips[0].SldrVol.setValue(500);
    empty.MuteClick(0, 1);
}

} // namespace
