#pragma once
// A synthesizer's MIDI input for the tests: a port of its own that keeps
// what it receives, and the number an output list gives a port.

#include "platform/midi/MidiIn.h"
#include "platform/midi/MidiOut.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stagora::test {

// A synthesizer's input port that keeps what it receives.
struct Synth {
    explicit Synth(const std::string& name)
    {
        std::string error;
        in = midi::Input::Open(
            name, "", false,
            [this](const std::vector<std::uint8_t>& m) {
                std::lock_guard lock(mutex);
                received.push_back(m);
            },
            error);
    }
    // Waits for `count` messages (up to 30 s: a loaded machine only makes
    // them come later).
    std::vector<std::vector<std::uint8_t>> receive(std::size_t count)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            {
                std::lock_guard lock(mutex);
                if (received.size() >= count)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard lock(mutex);
        return received;
    }
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> received;
    std::unique_ptr<midi::Input> in;
};

inline int PortNumber(midi::Outputs& outputs, const std::string& name)
{
    const auto names = outputs.names();
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : int(found - names.begin());
}

} // namespace stagora::test
