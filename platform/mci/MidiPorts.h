#pragma once
// MIDI output ports by number, as the sequencer device plays on them: short
// messages packed in one 32-bit value (status in the lowest byte, the first
// data byte next, the second in the third byte). Without MIDI output there
// are no ports: nothing opens, nothing is sent.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace stagora::mci {

class MidiOutPort {
 public:
  virtual ~MidiOutPort() = default;
  // False when the port failed.
  virtual bool send(std::uint32_t packed) = 0;
};

class MidiOutPorts {
 public:
  virtual ~MidiOutPorts() = default;
  // Port n from 0; -1 the system's first. Null when there is no such port.
  virtual std::unique_ptr<MidiOutPort> open(int port) = 0;
};

class NoMidiOutPorts final : public MidiOutPorts {
 public:
  std::unique_ptr<MidiOutPort> open(int) override { return nullptr; }
};

// Ports that keep what they are sent, with the time it was sent at: for
// tests, from whichever thread sends.
class MemoryMidiOutPorts final : public MidiOutPorts {
 public:
  struct Sent {
    std::int64_t atMs;
    std::uint32_t packed;
    bool operator==(const Sent&) const = default;
  };
  // count ports; now gives the time each message is stamped with.
  MemoryMidiOutPorts(int count, std::function<std::int64_t()> now) : count_(count), now_(std::move(now)) {}
  std::unique_ptr<MidiOutPort> open(int port) override;
  std::vector<Sent> sent(int port) const;

 private:
  class Port;
  int count_;
  std::function<std::int64_t()> now_;
  mutable std::mutex mutex_;
  std::map<int, std::vector<Sent>> sent_;
};

}  // namespace stagora::mci
