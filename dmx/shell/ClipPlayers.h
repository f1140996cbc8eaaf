#pragma once
// Recorded clips played by the console itself: QDZ plays a compressed clip,
// QDR a text clip, frame by frame into the output layer at the recorded
// pace. A player is a state machine the console's timer drives, so the
// console stays responsive while it waits for the next frame. A clip started
// while another plays holds it until it ends; Esc stops every clip.
//
// A clip and a crossfade never write the output layer by turns: a clip
// started during a fade ends the fade where it stands, and a fade that
// starts ends the clips (the console calls EndAll). The command that plays
// a clip holds what follows it (a cue's fade, a macro's next line) until the
// clip has ended, and the stage the clip left stays: Preset A takes it.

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
    // Each gives the clip's number while it still plays after its first
    // frame, else 0.
    long PlayCompressedClip();
    long PlayTextClip();
    bool StillPlaying(long clip) const;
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

    // A running crossfade ends before a clip plays.
    std::function<void()> EndCrossfade;
    // A clip has ended: Preset A takes the output layer it left.
    std::function<void()> KeepStage;
    // The command inbox's text: a text clip stops when it reads "ESC".
    std::function<std::string()> InboxText;

    // Frames sent at most in one tick, so a late clip catches up without
    // holding the window thread.
    static constexpr int kFramesPerTick = 64;

    class Player;

private:
    std::string pathFromCommand() const;
    long start(std::unique_ptr<Player> player);
    // False for no path, and for a missing file after saying so.
    bool clipFileFound(const std::string& path);
    void finishTop();

    ShowMemory& mem_;
    Clock& clock_;
    Output& output_;
    StatusPanels& status_;
    std::vector<std::unique_ptr<Player>> players_;
    long nextId_ = 1;
};

} // namespace stagora
