#pragma once
// MIDI output ports by number, and short messages packed in one 32-bit value
// (status in the lowest byte, first data byte next, second data byte in the
// third). A port answers as the absent device would when there is none: no
// open succeeds and nothing is sent.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace stagora::midi {

// The number of bytes a status byte's message has: 3 for notes, key
// pressure, controllers and the pitch wheel, 2 for program change, channel
// pressure, quarter frames and song select, 3 for the song position, 1 for
// the other system messages; 0 when it is no status of a short message
// (a data byte, or the start or end of a system exclusive message).
int ShortMessageLength(std::uint8_t status);

// The bytes a packed short message sends; empty when it is none.
std::vector<std::uint8_t> ShortMessageBytes(std::uint32_t packed);

// The output volume: ALSA and JACK offer none.
enum class VolumeAnswer { Done, NotSupported, NoDevice };

// One opened output; closing is letting it go.
class OutPort {
public:
    virtual ~OutPort() = default;
    // False when the value is no short message or the port failed.
    virtual bool send(std::uint32_t packed) = 0;
};

class Outputs {
public:
    virtual ~Outputs() = default;
    // The names of the ports, port 0 first.
    virtual std::vector<std::string> names() = 0;
    // Port number, -1 for the first one (the system's default), as the
    // ports stand now; null when there is no such port or it cannot be opened.
    std::unique_ptr<OutPort> open(int port);
    // The port of this name; null while no port has it.
    virtual std::unique_ptr<OutPort> openNamed(const std::string& name) = 0;
    // Left and right volume in the low and high 16 bits.
    virtual VolumeAnswer setVolume(int port, std::uint32_t volume);
};

// No MIDI output at all.
class NoOutputs final : public Outputs {
public:
    std::vector<std::string> names() override { return {}; }
    std::unique_ptr<OutPort> openNamed(const std::string&) override { return nullptr; }
};

// Ports that keep what they are sent, for tests and for running without
// MIDI: each message's bytes, by port, in order.
class MemoryOutputs final : public Outputs {
public:
    explicit MemoryOutputs(std::vector<std::string> portNames = {}) : names_(std::move(portNames)) {}
    std::vector<std::string> names() override { return names_; }
    std::unique_ptr<OutPort> openNamed(const std::string& name) override;

    // Sent messages of port n, oldest first.
    std::map<int, std::vector<std::vector<std::uint8_t>>> sent;
    int opened = 0;     // opens that succeeded
    int openNow = 0;    // ports open at this moment
    std::vector<int> openedPorts; // the port number of each successful open
    // Ports that cannot be reached now (a synthesizer switched off): they
    // do not open, and sends on a port opened before fail.
    std::set<int> unreachable;

private:
    class Port;
    std::vector<std::string> names_;
};

// The ports offered as outputs, numbered from 0 in this order: by name, so
// that a number keeps its port while other programs start and stop, without
// the ports of the clients left out (a client "name", or "name-01" as JACK
// calls a second one). A port's client is its name up to the first ':'.
std::vector<std::string> OfferedPorts(std::vector<std::string> names, const std::vector<std::string>& leftOut);

// The system's MIDI outputs: JACK while a JACK server runs, else the ALSA
// sequencer; none when neither answers. The inputs of the clients left out
// are not offered.
std::unique_ptr<Outputs> SystemOutputs(std::vector<std::string> leftOutClients = {});
// Whether a JACK server answers (one is never started for it).
bool JackServerRuns();

} // namespace stagora::midi
