#pragma once
// The console's access to the sound card's mixer: the speakers line and its
// source lines found on mixer device 0, the table of their controls, the
// names of the audio channels, and the volume of one line.

#include "platform/mixer/Mixer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace stagora {

struct MixerLineEntry {
    std::int32_t LineChannels = 0;
    std::int32_t LeftVolume = 0;
    std::int32_t RightVolume = 0;
    std::int32_t SliderPosition = 0; // 65535 minus the volume
    std::uint32_t VolumeControl = 0;
    std::int32_t MuteState = 0;
    std::uint32_t MuteControl = 0;
    std::uint32_t MeterControl = 0;
};

// What discovery tells the Volume Control panel's strip of a line.
struct MixerStripLook {
    std::string name = "Name";
    bool volumeEnabled = true;
    bool muteEnabled = true;
};

inline constexpr int kMaxMixerSources = 20;
inline constexpr int kAudioChannelNames = 61;
inline constexpr int kMixerStrips = 22;

class MixerAccess {
public:
    MixerAccess();
    // The mixer; none until set. It must outlive this.
    void setMixer(mixer::Mixer* m);
    mixer::Mixer& device() { return *mixer_; }

    bool MixerPresent();
    bool OpenMixer();
    bool ReadMixerCaps();
    void LoadMixerLines();
    std::uint32_t GetMixerLineControl(std::uint32_t componentType, std::uint32_t controlType);
    void ListMixerLines();
    void SetMixerLineVolume(long left, long right, long line);

    // Sets a line's volume as one value or as left and right (2 channels).
    void SetLineValues(std::uint32_t control, const std::vector<std::int32_t>& values);

    int MixerLastDestination = 0;
    std::string MixerProductName;
    mixer::LineInfo MixerLineInfo;       // the current line
    std::vector<MixerLineEntry> MixerLines;
    int MixerLineCount = 0;
    int AudioLineCount = 0;
    std::array<std::string, kAudioChannelNames> AudioChannelNames;
    std::array<MixerStripLook, kMixerStrips> Strips;

private:
    bool findSpeakers(int& d);
    void readLineControls(int e);

    mixer::NoMixer none_;
    mixer::Mixer* mixer_ = &none_;
};

} // namespace stagora
