#include "dmx/common/LineOutbox.h"

namespace stagora {

LineOutbox::LineOutbox(std::size_t capacity, std::string who, Log log)
    : capacity_(capacity), who_(std::move(who)), log_(std::move(log))
{
}

void LineOutbox::post(Line line, const Poster& poster)
{
    if (flush(poster) && poster(line) != PostOutcome::Busy)
        return;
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
        lines_.pop_front();
    }
    dropped_ = 0;
    return true;
}

} // namespace stagora
