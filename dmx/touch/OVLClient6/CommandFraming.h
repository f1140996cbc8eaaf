#pragma once
// Cutting received bytes into commands. In the CR modes a command ends at
// CR or byte 26; an LF right after a CR belongs to that line end and is
// dropped. Each connection and the serial line keeps its own partial
// command, so two senders never mix. A command is kept to kMaxCommand
// bytes: the rest of it, up to its end, is dropped.

#include <cstddef>
#include <string>
#include <string_view>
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

private:
    std::string buffer_;
    bool afterCr_ = false;
};

// What arrived at once, as one command of the whole-arrival modes.
inline std::string WholeArrival(std::string_view bytes) { return std::string(bytes.substr(0, kMaxCommand)); }

} // namespace stagora
