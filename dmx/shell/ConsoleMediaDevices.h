#pragma once
// The console's output devices on this system: the audio outputs the media
// layer can play to, and no MIDI output until MIDI output is built. The media
// name checks warn nothing here yet; their boxes come with the media commands.

#include "dmx/engine/MediaDevices.h"

namespace stagora {

class ConsoleMediaDevices final : public MediaDevices {
public:
    std::vector<std::string> midiOutputNames() override;
    std::vector<std::string> waveOutputNames() override;
    void CheckMciFileName(const std::string& name) override;
    void WarnMciUnsupported() override;
};

} // namespace stagora
