#pragma once
// Lines for a receiver that takes them when it can (the console's inbox,
// reached by posting). Each line goes out in the order given; one the
// receiver cannot take now waits, with every line after it, for a later
// flush. Beyond the capacity the surplus is dropped, and the log says so
// once each time the outbox fills up.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace stagora {

enum class PostOutcome {
    Taken, // the receiver has it
    Busy,  // not taken, nothing of it sent: try again later
    Gone,  // no receiver: the line is let go
};

class LineOutbox {
public:
    struct Line {
        std::string text;
        int tag = 0; // the owner's own mark (which link, which origin)
    };
    using Poster = std::function<PostOutcome(const Line&)>;
    using Log = std::function<void(const std::string&)>;

    // who names the sender in the log line.
    LineOutbox(std::size_t capacity, std::string who, Log log);

    // Posts the line at once when none waits, else queues it behind them.
    // A waiting line for which supersedes() holds is taken out first: the
    // new line stands for it (a later level of the same fader, say).
    void post(Line line, const Poster& poster, const std::function<bool(const Line&)>& supersedes = {});
    // Posts waiting lines from the head while the receiver takes them;
    // true when none waits any more.
    bool flush(const Poster& poster);
    std::size_t waiting() const { return lines_.size(); }
    std::size_t dropped() const { return dropped_; }

private:
    std::size_t capacity_;
    std::string who_;
    Log log_;
    std::deque<Line> lines_;
    std::size_t dropped_ = 0; // since the outbox last ran dry
};

// At exit: gives what still waits up to `ms` of real time to go. offer()
// hands the waiting lines on again and says whether none waits any more;
// pump(ms) lets the message layer work meanwhile. True when all went.
bool DeliverWithin(int ms, const std::function<bool()>& offer, const std::function<void(int)>& pump);
// The line a program leaves on standard error for lines it could not
// deliver to `target` (what it was sending to).
std::string NotDeliveredLine(const std::string& who, std::size_t lines, const std::string& target = "the console");

} // namespace stagora
