/*
 * Turns the levels of the topmost channels into mixer line and MIDI volumes, and carries out the
 * audio menu's actions on the same channels. The block is counted down from ChannelCount, two
 * channels to a line, with the right side on the higher number. The menu writes its levels to
 * Preset A, while the volumes are taken from the output and group layers.
 */
#include "dmx/media/AudioLevels.h"

#include "dmx/engine/Ports.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/media/MixerAccess.h"
#include "platform/midi/MidiOut.h"

#include <algorithm>
#include <mutex>

namespace stagora {

namespace {

constexpr int kMidiVolumeDevice = 1;

template <typename F>
void Call(const F& f)
{
    if (f)
        f();
}

} // namespace

AudioLevels::AudioLevels(ShowMemory& mem, MixerAccess& mixer, Prompts& prompts, std::string productName,
                         std::string shortName)
    : mem_(mem), mixer_(mixer), prompts_(prompts), productName_(std::move(productName)),
      shortName_(std::move(shortName))
{
}

// The 2N+4 channels at the top: a pair per line, the MIDI pair among them.
int AudioLevels::blockSize() const { return 2 * mixer_.AudioLineCount + 4; }

// Does not test AudioMixerOnLastChannels: a caller that wants menu item 1 obeyed checks it first.
void AudioLevels::SetAudioFromLastChannels()
{
    const long cc = mem_.ChannelCount;
    const int n = mixer_.AudioLineCount;
    {
        // The step thread of the timer engine writes the output layer.
        std::lock_guard lock(mem_.OutputLock);
        for (int i = 0; i < blockSize(); ++i) {
            const long ch = cc - i;
            // The higher layer wins: output 100 and group 180 give 180.
            Levels[ch] = std::max(mem_.OutputLayer[ch], mem_.GroupLayer[ch]);
        }
    }
    // Pairs 0..N-1: the last source's pair drives nothing, so a show's
    // zeroes there never mute a line that nothing drove before.
    for (int k = 0; k < n; ++k)
        mixer_.SetMixerLineVolume(Levels[cc - 2 * k - 1], Levels[cc - 2 * k], k);
    // The same pair as k = 1 above: with 512 channels, 509 is left and 510 right.
    SetMidiVolume(Levels[cc - 3], Levels[cc - 2]);
}

void AudioLevels::SetMidiVolume(long left, long right)
{
    if (!hooks.MidiOutputs)
        return;
    // Each side widens from 0..255 to 16 bits, left in the low half: 255 * 257 = 65535, 128 * 257
    // = 32896. A left level above 255 would spill into the right half.
    const std::uint32_t volume = std::uint32_t(left * 257) | (std::uint32_t(right * 257) << 16);
    // midiVolume_ starts empty, so the first volume goes out even when it is 0.
    if (midiVolume_ == volume)
        return;
    midiVolume_ = volume;
    hooks.MidiOutputs().setVolume(kMidiVolumeDevice, volume);
}

void AudioLevels::setAll(Long level)
{
    // Written to Preset A, not to Levels, which the next SetAudioFromLastChannels overwrites.
    for (int j = 0; j < blockSize(); ++j)
        mem_.PresetA[mem_.ChannelCount - j] = level;
    Call(hooks.manda);
    Call(hooks.livellogr);
}

void AudioLevels::nameChannels()
{
    mixer_.ListMixerLines();
    auto name = [this](int j) {
        // A block longer than the name table gets empty names for the rest.
        return j < kAudioChannelNames ? mixer_.AudioChannelNames[std::size_t(j)] : std::string();
    };
    std::string list;
    for (int j = 0; j < blockSize(); ++j)
        list += name(j) + "\r";
    const std::string text = productName_ + " has detected the following Audio Devices:\r\r" + list +
                             "\r\rDo you want to Auto Assign Channel Labels?";
    if (prompts_.messageBox(text, productName_ + " Audio Mixer", MsgButtons::YesNo, MsgIcon::Question) !=
        MsgResult::Yes)
        return;
    // Name 0 goes to the last channel and the others downwards; an empty name replaces the label
    // that was there.
    for (int j = 0; j < blockSize(); ++j)
        mem_.ChannelTexts[mem_.ChannelCount - j] = TrimBlanks(name(j));
    if (hooks.LabelsOverPresetB && hooks.LabelsOverPresetB())
        Call(hooks.DrawVerticalLabelsB);
    Call(hooks.HideChannelTextPopup);
}

void AudioLevels::listDevices(bool midi)
{
    std::vector<std::string> names;
    // With its hook unset, the list stays empty and the box shows the heading alone.
    if (midi && hooks.MidiOutputs)
        names = hooks.MidiOutputs().names();
    else if (!midi && hooks.WaveOutputNames)
        names = hooks.WaveOutputNames();
    std::string text = midi ? "Midi Output Devices found in your System: " : "Audio Output Devices found in your System: ";
    text += "\r\r\r";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += StrForm(double(i)) + " :   " + names[i] + "\r";
    prompts_.messageBox(text, shortName_ + (midi ? " Midi Output Devices" : " Audio Output Devices"), MsgButtons::Ok,
                        MsgIcon::None);
}

void AudioLevels::AudioMenuClick(int index)
{
    switch (index) {
    case 1: mem_.AudioMixerOnLastChannels = mem_.AudioMixerOnLastChannels != 0 ? 0 : 1; break;
    case 2: nameChannels(); break;
    case 4: setAll(255); break;
    case 5: setAll(128); break;
    case 6: setAll(0); break;
    case 8: listDevices(false); break;
    case 9: listDevices(true); break;
    case 10: Call(hooks.ShowVolumePanel); break;
    default: break;
    }
}

} // namespace stagora
