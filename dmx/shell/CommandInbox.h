#pragma once
// The command inbox: the hidden text box through which other programs on
// this machine drive the console. Setting its text runs the line at once,
// answers a status query ("OCX" and the asker's window handle), or, for the
// long-running commands (CUE, QDR, QDZ, MAC), keeps the line for the
// one-shot timer so that the sender is answered first.
//
// Order and replacement: a cue line that arrives while another cue line
// still waits for its first tick takes that line's place (a burst of cue
// lines ends on the last one sent), as does a macro or player line sent
// again for the same file. A line that has waited past its tick (behind a
// box, at the bound, while a show loads) is never replaced. Every other line
// is kept behind those that wait, so lines run in the order they came. A
// status query answers at once and leaves the waiting lines alone.
//
// A line is never dropped once taken. While a line of the inbox has a box
// open (or commands run inside one another as deep as they may), the lines
// that come meanwhile wait in the queue and run in order once the box is
// answered: one box at a time, never a stack of them. While lines wait and
// a box is open, the owner is told how many wait, so the operator knows
// what the box holds back.
//
// The queue has a bound. Reaching it, the inbox tells its owner to stop
// taking lines (the message layer then leaves the senders' lines unread, so
// they wait rather than being lost) until the queue has room again.

#include "dmx/engine/Ports.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;

// The status text of a query: the current cue number (24 characters,
// zero-padded), "01"/"00" for chasers 1-8, and the level caption of each of
// the 48 groups right-aligned in two characters: 136 characters.
constexpr std::size_t kConsoleStatusLength = 136;
std::string BuildConsoleStatus(const ShowMemory& mem, const std::function<std::string(int group)>& groupCaption);
// A group fader's level caption from the show memory: "" at 0, "FL" at full.
std::string GroupLevelCaption(const ShowMemory& mem, int group);

class CommandInbox {
public:
    // Sends the status text to the asker's window; the inbox has checked
    // the handle's range, the sender checks whose window it is.
    using StatusReply = std::function<void(std::int32_t handle, const std::string& status)>;

    CommandInbox(ShowMemory& mem, CommandRunner& runner);

    // The box's text was set (its change event).
    void SetText(const std::string& text, CommandOrigin origin = CommandOrigin::LocalProcess,
                 const StatusReply& reply = {});

    // The one-shot timer (1 ms): runs the waiting lines in order, up to and
    // with the next long-running one. The console keeps the timer running
    // while TimerEnabled(): while lines wait, but not while a box holds them.
    void TimerTick();
    bool TimerEnabled() const { return !pending_.empty() && !heldByBox(); }
    std::size_t PendingCount() const { return pending_.size(); }

    // The box's text as the clip player reads it.
    const std::string& Text() const { return text_; }
    std::string ConsoleStatus() const;

    // The group panel's level captions; unset: taken from the show memory.
    std::function<std::string(int group)> groupCaption;

    // Called with true when the queue reaches its bound, and with false once
    // it has room again.
    std::function<void(bool full)> onFull;
    bool Full() const { return pending_.size() >= kMaxPending; }

    // True while a box of the console is open; unset: never.
    std::function<bool()> boxOpen;
    // Called with the number of lines that wait while a box is open, and
    // with 0 once none waits behind one any more.
    std::function<void(std::size_t waiting)> onWaitingBehindBox;
    // A box opened or closed: the owner hears whether lines now wait behind one.
    void BoxesChanged();

    // A line of the inbox runs now (and may stand in a box).
    bool Running() const { return running_ > 0; }
    // Called each time the outermost line of the inbox has ended.
    std::function<void()> onLineEnded;
    // The console leaves: every waiting line runs now, in order, without
    // waiting for a tick. Lines that cannot run in their turn (a line of the
    // inbox is still under way, or commands run as deep as they may) are
    // handed back, in order, so that the owner can say so.
    std::vector<std::string> RunAllWaiting();
    static constexpr std::size_t kMaxPending = 1024;

private:
    struct Pending {
        std::string line;
        CommandOrigin origin;
        bool deferred;
        bool settled; // has waited past its tick: never replaced
    };

    void answerStatusQuery(const std::string& text, const StatusReply& reply);
    void keep(const std::string& line, CommandOrigin origin, bool deferred);
    // Runs a line, counted as the inbox's own while it runs.
    void run(const std::string& line, CommandOrigin origin);
    // A line of the inbox runs and a box is open: later lines wait for it.
    bool heldByBox() const;
    void tellFull();
    void tellWaiting();

    ShowMemory& mem_;
    CommandRunner& runner_;
    std::string text_ = "OEM Message";
    std::deque<Pending> pending_;
    bool ticking_ = false;
    int running_ = 0; // lines of the inbox running now, one inside another's box

    bool full_ = false;
    std::size_t toldWaiting_ = 0;
};

} // namespace stagora
