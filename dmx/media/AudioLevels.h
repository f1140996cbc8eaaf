#pragma once
// The last console channels as audio faders: after each send the speakers
// line and its source lines take their volumes from pairs of channels at
// the top of the range, and MIDI output device 1 from the first source's
// pair. Also the main window's Audio Mixer menu.

#include "dmx/engine/ShowMemory.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

class MixerAccess;
class Prompts;

namespace midi {
class Outputs;
}

// The console's work the menu calls; an unset one is a step skipped.
struct AudioMenuHooks {
    std::function<void()> manda, livellogr;
    // The channel texts stand over the Preset B faders (Command9 reads "S&li").
    std::function<bool()> LabelsOverPresetB;
    std::function<void()> DrawVerticalLabelsB;
    std::function<void()> HideChannelTextPopup;
    std::function<void()> ShowVolumePanel;
    // The wave output devices, numbered as the media commands' "output n" counts them.
    std::function<std::vector<std::string>()> WaveOutputNames;
    std::function<midi::Outputs&()> MidiOutputs;
};

class AudioLevels {
public:
    AudioLevels(ShowMemory& mem, MixerAccess& mixer, Prompts& prompts, std::string productName,
                std::string shortName);

    // The block's levels into AudioLevels, then the line and MIDI volumes.
    void SetAudioFromLastChannels();
    void SetMidiVolume(long left, long right);
    // The Audio Mixer menu, items 1 to 10.
    void AudioMenuClick(int index);
    // Item 1 carries a check while the channels drive audio.
    bool MixerItemChecked() const { return mem_.AudioMixerOnLastChannels != 0; }

    // Per channel, the level that drives audio.
    LevelLayer Levels;
    AudioMenuHooks hooks;

private:
    int blockSize() const;
    void setAll(Long level);
    void nameChannels();
    void listDevices(bool midi);

    ShowMemory& mem_;
    MixerAccess& mixer_;
    Prompts& prompts_;
    std::string productName_, shortName_;
    // The MIDI volume last given: a send that leaves it as it was does not
    // ask the ports again (listing them is slow on the send path).
    std::optional<std::uint32_t> midiVolume_;
};

} // namespace stagora
