/*
 * Cuts a byte stream into commands, keeping the partial command and CR state between calls, so
 * either may be split across reads.
 */
#include "dmx/touch/OVLClient6/CommandFraming.h"

namespace stagora {

std::vector<std::string> CommandFramer::feed(std::string_view bytes)
{
    std::vector<std::string> commands;
    for (const char c : bytes) {
        const bool lineEndLf = c == '\n' && afterCr_;
        // Updated before the skip, so in CR LF LF only the first LF is dropped.
        afterCr_ = c == '\r';
        if (lineEndLf)
            continue;
        if (c == '\r' || c == kCommandEnd) {
            if (cut_)
                ++overlong_;
            else
                commands.push_back(std::move(buffer_));
            // A moved-from string has unspecified content, so it is emptied explicitly.
            buffer_.clear();
            cut_ = false;
        } else if (cut_) {
            // The rest of a command too long to run, up to its end.
        } else if (buffer_.size() < kMaxCommand) {
            buffer_.push_back(c);
        } else {
            cut_ = true;
            buffer_.clear();
            buffer_.shrink_to_fit();
        }
    }
    return commands;
}

} // namespace stagora
