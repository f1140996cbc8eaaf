#pragma once
// MIDI input for the MIDI helper programs: a virtual port of their own that
// any source may connect to, and optionally an existing port connected by
// name. Messages arrive on the MIDI system's own thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stagora::midi {

class Input {
public:
    using Callback = std::function<void(const std::vector<std::uint8_t>&)>;
    virtual ~Input() = default;
    // The names of the ports a source could be connected from.
    virtual std::vector<std::string> sources() = 0;
    // The MIDI system the input was opened on has gone (a JACK server that
    // stopped or restarted): nothing arrives on it any more.
    virtual bool lost() const = 0;

    // clientName names the own port; source, when not empty, picks the first
    // existing port whose name holds that text. systemMessages: system
    // exclusive and time-code messages are passed too. Null, with error set,
    // when no MIDI system answers or the source is missing.
    static std::unique_ptr<Input> Open(const std::string& clientName, const std::string& source,
                                       bool systemMessages, Callback onMessage, std::string& error);
};

} // namespace stagora::midi
