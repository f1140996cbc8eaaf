#pragma once
// Cutting received bytes into commands. In the CR modes a command ends at
// CR or byte 26; an LF right after a CR belongs to that line end and is
// dropped. Each connection and the serial line keeps its own partial
// command, so two senders never mix. A command longer than kMaxCommand
// bytes is dropped whole (cut down, it would run as another command) and
// counted, so that its receiver can say so.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stagora {

inline constexpr std::size_t kMaxCommand = 64 * 1024;
inline constexpr char kCommandEnd = 26;

class CommandFramer {
public:
    // The commands that the bytes complete, in order (an empty one where
    // two ends follow each other); the rest waits for more bytes. They are
    // handed back rather than run here, so a command that lets other events
    // in never finds the framer half-way.
    std::vector<std::string> feed(std::string_view bytes);
    const std::string& pending() const { return buffer_; }
    // Commands dropped for their length since the last call.
    std::size_t takeOverlong() { return std::exchange(overlong_, 0); }

private:
    std::string buffer_;
    bool afterCr_ = false;
    bool cut_ = false; // the command in the buffer has outgrown kMaxCommand
    std::size_t overlong_ = 0;
};

// What arrived at once, as one command of the whole-arrival modes.
inline std::string WholeArrival(std::string_view bytes) { return std::string(bytes.substr(0, kMaxCommand)); }

} // namespace stagora
