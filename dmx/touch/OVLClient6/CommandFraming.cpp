#include "dmx/touch/OVLClient6/CommandFraming.h"

namespace stagora {

std::vector<std::string> CommandFramer::feed(std::string_view bytes)
{
    std::vector<std::string> commands;
    for (const char c : bytes) {
        const bool lineEndLf = c == '\n' && afterCr_;
        afterCr_ = c == '\r';
        if (lineEndLf)
            continue;
        if (c == '\r' || c == kCommandEnd) {
            commands.emplace_back();
            commands.back().swap(buffer_);
        } else if (buffer_.size() < kMaxCommand) {
            buffer_.push_back(c);
        }
    }
    return commands;
}

} // namespace stagora
