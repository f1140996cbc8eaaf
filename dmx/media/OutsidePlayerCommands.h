#pragma once
// The cue commands that drive players outside the console: DVD starts the
// video player on a file or disc and types F into it, WMP drives the Media
// Player window's control MP1, WAM remote-controls the outside audio player
// or starts it on a file. Programs start with an argument list, never
// through a shell; nothing is reported.

#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class Launcher;
class WinampRemote;
class Cdpl;

class OutsidePlayerCommands {
public:
    static constexpr const char* kVideoPlayer = "/usr/bin/vlc";
    // Our own audio player, beside the console, stands in when no player is set.
    static constexpr const char* kAudioPlayer = "AudioPlayer";

    OutsidePlayerCommands(ShowMemory& mem, Launcher& launcher, WinampRemote& winamp, Cdpl& mediaPlayer);

    void RunDvdCommand(const std::string& line);          // DVD
    void RunMediaPlayerCommand(const std::string& line);  // WMP
    void RunWinampCommand(const std::string& line);       // WAM

    // Types a keystroke string at once into the active window; unset: nothing typed.
    std::function<void(const std::string& keys)> SendKeysNow;
    // Where the console's own programs are installed ("" = nowhere known).
    std::function<std::string()> ProgramsFolder;

private:
    std::string audioPlayerProgram() const;

    ShowMemory& mem_;
    Launcher& launcher_;
    WinampRemote& winamp_;
    Cdpl& mediaPlayer_;
};

} // namespace stagora
