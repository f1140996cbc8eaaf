#pragma once
// The output devices a cue command can name, and the media checks that warn
// the operator while a command is composed. The program fills it from the
// platform; tests record what was asked.

#include <string>
#include <vector>

namespace stagora {

class MediaDevices {
public:
    virtual ~MediaDevices() = default;
    // Product names of the MIDI and wave (audio) outputs, device 0 first.
    virtual std::vector<std::string> midiOutputNames() = 0;
    virtual std::vector<std::string> waveOutputNames() = 0;
    // Warns when a media file name cannot be given to the media command
    // strings as it is; the name is not changed and the caller goes on.
    virtual void CheckMciFileName(const std::string& name) = 0;
    // Warns that direct media playback is not offered on this system.
    virtual void WarnMciUnsupported() = 0;
};

} // namespace stagora
