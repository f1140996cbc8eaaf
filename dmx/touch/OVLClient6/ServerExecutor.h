#pragma once
// The server's command executor: every command that reaches the server,
// received or typed, ends here. Macro files (MAC), program starts (SHE),
// closing all media (CLE) and media command strings run in the server;
// every other text goes unchanged to the console's command inbox.

#include "dmx/engine/Ports.h"
#include "dmx/touch/OVLClient6/ServerAccess.h"

#include <functional>
#include <string>

namespace stagora {

namespace mci {
class Mci;
}

enum class MediaKind { None, CdAudio, Wave, Midi, Video, MpegVideo, Mpeg, Dvd };

// The device kind of a media command's second word: the first of CDAUDIO,
// WAV, MID, AVI, MOV, MPG, VOB found anywhere in it (any case).
MediaKind MediaKindOf(const std::string& word);

// The second word of a media command: after the first blank of the trimmed
// text, up to the next blank; empty when two blanks meet or there is none.
std::string MediaSecondWord(const std::string& command);

struct ExecutorPorts {
    mci::Mci& mci;
    Launcher& launcher;
    // Hands a text to the console's inbox (waiting for one when none runs).
    std::function<void(const std::string& text, CommandOrigin origin)> forward;
    // A remote line the access rules refuse, and why (said by the owner).
    std::function<void(const std::string& text, const std::string& why)> refused = {};
};

class ServerExecutor {
public:
    // Macros nest this deep at most; a deeper one runs nothing.
    static constexpr int kMaxMacroDepth = 10;

    // appFolder: where macro files are found; programsFolder: where the
    // suite's programs are (beside the server).
    ServerExecutor(ExecutorPorts ports, const ServerAccess& access, std::string appFolder, std::string programsFolder);

    std::string CurrentCommand;

    // Runs one command. A Remote text the access rules refuse runs nothing.
    void ExecuteServerCommand(const std::string& text, CommandOrigin origin);
    // False for a Remote text the access rules refuse (handed to the
    // refused port with the reason); every other text is admitted.
    bool Admits(const std::string& text, CommandOrigin origin) const;
    // Why the access rules refuse a line from a peer or the serial line;
    // empty when they let it run.
    std::string RemoteRefusal(const std::string& text) const;

private:
    void RunServerMacro();
    void RunServerShell();
    void RunMediaCommand();
    std::uint32_t Mci(const std::string& command);

    ExecutorPorts ports_;
    const ServerAccess& access_;
    std::string appFolder_;
    std::string programsFolder_;
    int macroDepth_ = 0;
};

} // namespace stagora
