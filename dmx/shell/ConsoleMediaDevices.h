#pragma once
// The console's output devices on this system: the audio outputs the media
// layer can play to and the MIDI outputs. The media name checks are the media
// commands' own boxes.

#include "dmx/engine/MediaDevices.h"

namespace stagora {

class MciMediaCommands;
class MidiOutput;

class ConsoleMediaDevices final : public MediaDevices {
public:
    // The media commands whose warnings these are; none: no warning.
    MciMediaCommands* media = nullptr;
    // The MIDI outputs whose names are listed; none: no MIDI output.
    MidiOutput* midi = nullptr;

    std::vector<std::string> midiOutputNames() override;
    std::vector<std::string> waveOutputNames() override;
    void CheckMciFileName(const std::string& name) override;
    void WarnMciUnsupported() override;
};

} // namespace stagora
