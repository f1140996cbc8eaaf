#pragma once
// Recorded clips played by the console itself: QDZ plays a compressed clip,
// QDR a text clip, frame by frame into the output layer at the recorded
// pace. A player is a state machine the console's timer drives, so the
// console stays responsive while it waits for the next frame. A clip started
// while another plays holds it until it ends; Esc stops every clip.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class Clock;
class Output;
class StatusPanels;

class ClipPlayers {
public:
    ClipPlayers(ShowMemory& mem, Clock& clock, Output& output, StatusPanels& status);
    ~ClipPlayers();
    ClipPlayers(const ClipPlayers&) = delete;
    ClipPlayers& operator=(const ClipPlayers&) = delete;

    // The commands: the path is the trimmed CommandLine from its sixth
    // character on ("QDZ  /path"). A missing or unplayable file plays nothing.
    void PlayCompressedClip();
    void PlayTextClip();
    // The next check stops the playing clip, and with it those it holds.
    void Stop() { ClipStop = 1; }

    // Every clip ends at once, the latest first, without a further frame:
    // the console has its own channel count back (the exit, before the
    // level backup is written).
    void EndAll();

    // Reads and sends what is due; the console calls it every few ms.
    void Tick();
    bool Playing() const { return !players_.empty(); }

    // 1 asks the players to stop; a new clip sets it to 0.
    int ClipStop = 0;

    // A running crossfade ends before a text clip plays.
    std::function<void()> EndCrossfade;
    // The command inbox's text: a text clip stops when it reads "ESC".
    std::function<std::string()> InboxText;

    // Frames sent at most in one tick, so a late clip catches up without
    // holding the window thread.
    static constexpr int kFramesPerTick = 64;

    class Player;

private:
    std::string pathFromCommand() const;
    // False for no path, and for a missing file after saying so.
    bool clipFileFound(const std::string& path);
    void finishTop();

    ShowMemory& mem_;
    Clock& clock_;
    Output& output_;
    StatusPanels& status_;
    std::vector<std::unique_ptr<Player>> players_;
};

} // namespace stagora
