#pragma once
// The console's output devices on this system: the audio outputs the media
// layer can play to, and no named MIDI output yet. The media name checks are
// the media commands' own boxes.

#include "dmx/engine/MediaDevices.h"

namespace stagora {

class MciMediaCommands;

class ConsoleMediaDevices final : public MediaDevices {
public:
    // The media commands whose warnings these are; none: no warning.
    MciMediaCommands* media = nullptr;

    std::vector<std::string> midiOutputNames() override;
    std::vector<std::string> waveOutputNames() override;
    void CheckMciFileName(const std::string& name) override;
    void WarnMciUnsupported() override;
};

} // namespace stagora
