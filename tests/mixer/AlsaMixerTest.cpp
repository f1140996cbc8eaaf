// The mixer over ALSA's simple mixer, on a control plugin of the tests (no
// sound card): the speakers line from "Master", its sources, volumes scaled
// to each element's range, mute as the inverted playback switch.

#include "dmx/media/MixerAccess.h"
#include "platform/mixer/Mixer.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace stagora;

namespace {

// The tests' ALSA configuration names the plugin's cards.
const bool kConfigured = [] { return ::setenv("ALSA_CONFIG_PATH", STAGORA_TEST_ALSA_CONF, 1) == 0; }();

// An element's raw value on the card, channel 0 (left, or mono) or 1.
long Raw(const char* element, int channel, bool isSwitch = false)
{
    // Opens a mixer handle of its own, apart from the one under test, so the value returned is
    // what reached the card and not what MixerAccess remembers.
    snd_mixer_t* h = nullptr;
    snd_mixer_open(&h, 0);
    snd_mixer_attach(h, "default");
    snd_mixer_selem_register(h, nullptr, nullptr);
    snd_mixer_load(h);
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, element);
    // Stays -1 when the card has no element of that name. The tests expect raw values of 0 and up,
    // so a missing element can't pass for a level.
    long value = -1;
    if (snd_mixer_elem_t* e = snd_mixer_find_selem(h, id)) {
        // A mono element has a single channel, so the channel argument counts for stereo elements
        // alone.
        const auto ch = snd_mixer_selem_is_playback_mono(e) ? SND_MIXER_SCHN_MONO
                        : channel == 0                      ? SND_MIXER_SCHN_FRONT_LEFT
                                                            : SND_MIXER_SCHN_FRONT_RIGHT;
        if (isSwitch) {
            int on = 0;
            snd_mixer_selem_get_playback_switch(e, ch, &on);
            value = on;
        } else {
            snd_mixer_selem_get_playback_volume(e, ch, &value);
        }
    }
    snd_mixer_close(h);
    return value;
}

// Returns the index shared by Strips and MixerLines, or -1 when no strip has the name. Index 0 is
// the speakers line, so a caller looking for a source must check for a result above 0.
int LineNamed(MixerAccess& access, const std::string& name)
{
    // The bound is inclusive because the speakers line at 0 comes on top of the MixerLineCount
    // sources: with 3 sources the indices run 0..3.
    for (int e = 0; e <= access.MixerLineCount; ++e)
        if (access.Strips[std::size_t(e)].name == name)
            return e;
    return -1;
}

TEST(AlsaMixer, MasterIsTheSpeakersLineAndTheOtherElementsItsSources)
{
    // The variable is set during static initialisation, before a test opens a card. Had that
    // failed, ALSA would look the card names up in the machine's own configuration.
    ASSERT_TRUE(kConfigured);
    auto card = mixer::AlsaMixer("default");
    MixerAccess access;
    // Takes a plain pointer. The card is declared before access and so is destroyed after it.
    access.setMixer(card.get());
    ASSERT_TRUE(access.MixerPresent());
    ASSERT_TRUE(access.OpenMixer());
    ASSERT_TRUE(access.ReadMixerCaps());
    access.LoadMixerLines();
    access.ListMixerLines();
    EXPECT_EQ(access.MixerProductName, "Stagora Test Mixer");
    EXPECT_EQ(access.AudioLineCount, 3);
    EXPECT_EQ(access.MixerLineCount, 3);
    EXPECT_EQ(access.Strips[0].name, "Master");
    EXPECT_EQ(access.AudioChannelNames[0], "Master Right");
    EXPECT_EQ(access.MixerLines[0].LineChannels, 2);
    // The slider counts down from the top: the plugin starts Master at 87 of 87, which is position
    // 0.
    EXPECT_EQ(access.MixerLines[0].SliderPosition, 0) << "Master starts at full";
    EXPECT_EQ(access.MixerLines[0].MuteState, 0) << "its switch is on";
    EXPECT_EQ(access.MixerLines[0].MeterControl, 0u) << "ALSA has no peak meters";

    const int mono = LineNamed(access, "Mono"), beep = LineNamed(access, "Beep");
    ASSERT_GT(mono, 0);
    ASSERT_GT(beep, 0);
    EXPECT_EQ(access.MixerLines[std::size_t(mono)].LineChannels, 1);
    EXPECT_EQ(access.MixerLines[std::size_t(beep)].VolumeControl, 0u) << "a switch alone";
    EXPECT_FALSE(access.Strips[std::size_t(beep)].volumeEnabled);
    // Channel names take two slots a line, 2 * line and 2 * line + 1. A line without a volume
    // leaves both empty.
    EXPECT_EQ(access.AudioChannelNames[std::size_t(2 * beep)], "");
    EXPECT_EQ(access.AudioChannelNames[std::size_t(2 * beep + 1)], "");

    // 128 of 255 on a 0..87 element.
    access.SetMixerLineVolume(128, 255, 0);
    // 128 * 87 / 255 is 43.67, so 44 shows that the scaling rounds; cutting off would give 43. The
    // right level, 255 of 255, reaches the full 87.
    EXPECT_EQ(Raw("Master", 0), 44);
    EXPECT_EQ(Raw("Master", 1), 87);
    access.SetMixerLineVolume(0, 0, 0);
    EXPECT_EQ(Raw("Master", 0), 0);
    // A mono element takes the left level.
    access.SetMixerLineVolume(128, 0, mono);
    // The element's range is 0..255, so 128 arrives unchanged, and the right level of 0 has no
    // effect.
    EXPECT_EQ(Raw("Mono", 0), 128);

    // Mute is the playback switch turned off.
    access.SetLineValues(access.MixerLines[0].MuteControl, {1});
    EXPECT_EQ(Raw("Master", 0, true), 0);
    access.SetLineValues(access.MixerLines[0].MuteControl, {0});
    EXPECT_EQ(Raw("Master", 0, true), 1);
}

TEST(AlsaMixer, ACardThatDoesNotAnswerIsNoMixer)
{
    ASSERT_TRUE(kConfigured);
    auto card = mixer::AlsaMixer("nosuchcard");
    MixerAccess access;
    access.setMixer(card.get());
    EXPECT_FALSE(access.MixerPresent());
    access.LoadMixerLines();
    access.ListMixerLines();
    EXPECT_TRUE(access.MixerLines.empty());
    EXPECT_EQ(access.AudioLineCount, 0);
    // Nothing is checked afterwards: the test passes when the call returns although there is no
    // line to set.
    access.SetMixerLineVolume(255, 255, 0);
}

} // namespace
