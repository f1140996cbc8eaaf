/*
 * Order is kept by having post() run flush() first: a new line is offered directly only once the
 * backlog is gone, and otherwise joins its tail. Both go by the poster's outcome, where Busy alone
 * keeps a line. DeliverWithin() touches no outbox itself and works through its callbacks.
 */
#include "dmx/common/LineOutbox.h"

#include <algorithm>
#include <chrono>

namespace stagora {

LineOutbox::LineOutbox(std::size_t capacity, std::string who, Log log)
    : capacity_(capacity), who_(std::move(who)), log_(std::move(log))
{
}

void LineOutbox::post(Line line, const Poster& poster, const std::function<bool(const Line&)>& supersedes)
{
    if (flush(poster) && poster(line) != PostOutcome::Busy)
        return;
    // Done before the capacity check: with capacity 2 and one of two waiting lines superseded, the
    // new line still fits.
    if (supersedes)
        std::erase_if(lines_, supersedes);
    if (lines_.size() >= capacity_) {
        if (dropped_++ == 0 && log_)
            log_(who_ + ": the console takes lines slower than they come: " + std::to_string(lines_.size()) +
                 " wait, the ones after them are dropped");
        return;
    }
    lines_.push_back(std::move(line));
}

bool LineOutbox::flush(const Poster& poster)
{
    while (!lines_.empty()) {
        if (poster(lines_.front()) == PostOutcome::Busy)
            return false;
        // Gone removes the line just as Taken does.
        lines_.pop_front();
    }
    // Re-arms the log line in post() for the next overflow.
    dropped_ = 0;
    return true;
}

bool DeliverWithin(int ms, const std::function<bool()>& offer, const std::function<void(int)>& pump)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Offered before the clock is read, so ms = 0 still gets one try.
        if (offer())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        if (pump)
            pump(int(std::min<long long>(left.count(), 10)));
    }
}

std::string NotDeliveredLine(const std::string& who, std::size_t lines, const std::string& target)
{
    return who + ": " + std::to_string(lines) + (lines == 1 ? " line was" : " lines were") + " not delivered to " +
           target;
}

} // namespace stagora
