#pragma once
// The cue commands WAV and MID, which play a sound or MIDI file through the
// media command strings on a numbered output, and hand it to the media
// position timer when the synchronisation type follows that kind of file;
// and the two warnings about media files that belong with them.

#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class Prompts;
class StatusPanels;

namespace mci {
class Mci;
}

class MciMediaCommands {
public:
    MciMediaCommands(ShowMemory& mem, mci::Mci& mci, Prompts& prompts, StatusPanels& status);

    void RunWaveCommand(const std::string& line);     // WAV d file
    void RunMidiFileCommand(const std::string& line); // MID d file
    // Warns when a name holds a blank or "!"; the caller goes on either way.
    void CheckMciFileName(const std::string& name);
    void WarnMciUnsupported();

    // The fader screen's media position timer is switched on.
    std::function<void()> StartMediaPositionTimer;

private:
    void play(const std::string& line, const std::string& aliasHead, const std::string& outputWord, int syncType,
              int kind);

    ShowMemory& mem_;
    mci::Mci& mci_;
    Prompts& prompts_;
    StatusPanels& status_;
};

} // namespace stagora
