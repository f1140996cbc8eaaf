#include "platform/mci/MidiSequencer.h"

#include "platform/mci/MciErrors.h"
#include "platform/mci/MidiFile.h"
#include "platform/midi/MidiOut.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace stagora::mci {
namespace {

// The longest a playing thread sleeps before it looks whether it must stop.
constexpr std::int64_t kStopCheckMs = 10;

class MidiFileStream : public MediaStream {
 public:
  MidiFileStream(MidiSong song, MidiOutPorts& ports, MciClock& clock)
      : song_(std::move(song)), ports_(ports), clock_(clock) {}
  ~MidiFileStream() override { halt(); }

  void start(std::int64_t fromMs, std::int64_t toMs) override {
    halt();
    {
      std::lock_guard lock(portMutex_);
      if (!port_ && !portChosen_) port_ = ports_.open(-1);
    }
    stop_ = false;
    thread_ = std::thread([this, fromMs, toMs] { play(fromMs, toMs); });
  }

  void halt() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  bool selectOutput(int index) override {
    auto port = ports_.open(index);
    std::lock_guard lock(portMutex_);
    portChosen_ = true;
    if (!port) return false;
    silence();
    port_ = std::move(port);
    return true;
  }

  void setMuted(bool muted) override { muted_ = muted; }

 private:
  void send(std::uint32_t packed) {
    std::lock_guard lock(portMutex_);
    if (port_) port_->send(packed);
  }
  // Caller holds portMutex_.
  void silence() {
    if (port_)
      for (int ch = 0; ch < 16; ++ch) port_->send(AllNotesOff(ch));
  }

  // Sleeps until the clock reaches due; false when told to stop meanwhile.
  bool waitUntil(std::int64_t due) {
    for (std::int64_t now = clock_.nowMs(); now < due && !stop_; now = clock_.nowMs())
      clock_.sleepMs(std::min(due - now, kStopCheckMs));
    return !stop_;
  }

  void play(std::int64_t fromMs, std::int64_t toMs) {
    const std::int64_t anchor = clock_.nowMs();
    // The song ends at its last event, which is played too (in a standard
    // file, the last note-offs). A play that stops short of the end leaves
    // what lies at its stop to the play that starts there.
    const bool toEnd = toMs >= song_.lengthMs;
    auto it = std::lower_bound(song_.events.begin(), song_.events.end(), fromMs,
                               [](const MidiEvent& e, std::int64_t ms) { return e.atMs < ms; });
    for (; it != song_.events.end() && (it->atMs < toMs || (toEnd && it->atMs == toMs)); ++it) {
      if (!waitUntil(anchor + (it->atMs - fromMs))) break;
      const bool noteOn = (it->packed & 0xF0) == 0x90;
      if (!(muted_ && noteOn)) send(it->packed);
    }
    // Notes still held sound until the play's time is over; a halt silences at once.
    waitUntil(anchor + (toMs - fromMs));
    std::lock_guard lock(portMutex_);
    silence();
  }

  const MidiSong song_;
  MidiOutPorts& ports_;
  MciClock& clock_;
  std::mutex portMutex_;
  std::unique_ptr<MidiOutPort> port_;
  bool portChosen_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> muted_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<MediaStream> MidiSequencerBackend::open(const std::string& path, StreamInfo& info,
                                                        std::uint32_t* error) {
  auto song = ReadMidiFile(path);
  if (!song) {
    *error = MCIERR_INVALID_FILE;
    return nullptr;
  }
  *error = MCI_OK;
  info.lengthMs = song->lengthMs;
  info.frameRate = 0;
  info.tempoUs = song->firstTempoUs;
  return std::make_unique<MidiFileStream>(std::move(*song), ports_, clock_);
}

namespace {

// The sequencer's ports over the console's MIDI outputs, set once at start-up
// before any media is opened; the sequencer thread only reads the pointer.
class SystemMidiOutPorts final : public MidiOutPorts {
 public:
  std::unique_ptr<MidiOutPort> open(int port) override {
    midi::Outputs* outputs = outputs_.load();
    if (!outputs) return nullptr;
    std::unique_ptr<midi::OutPort> out = outputs->open(port);
    if (!out) return nullptr;
    return std::make_unique<Port>(std::move(out));
  }
  void set(midi::Outputs* outputs) { outputs_.store(outputs); }

 private:
  class Port final : public MidiOutPort {
   public:
    explicit Port(std::unique_ptr<midi::OutPort> out) : out_(std::move(out)) {}
    bool send(std::uint32_t packed) override { return out_->send(packed); }

   private:
    std::unique_ptr<midi::OutPort> out_;
  };
  std::atomic<midi::Outputs*> outputs_{nullptr};
};

SystemMidiOutPorts& systemPorts() {
  static SystemMidiOutPorts ports;
  return ports;
}

}  // namespace

MidiOutPorts& systemMidiOutPorts() { return systemPorts(); }

void setSystemMidiOutputs(midi::Outputs* outputs) { systemPorts().set(outputs); }

class MemoryMidiOutPorts::Port : public MidiOutPort {
 public:
  Port(MemoryMidiOutPorts& owner, int n) : owner_(owner), n_(n) {}
  bool send(std::uint32_t packed) override {
    const std::int64_t at = owner_.now_ ? owner_.now_() : 0;
    std::lock_guard lock(owner_.mutex_);
    owner_.sent_[n_].push_back({at, packed});
    return true;
  }

 private:
  MemoryMidiOutPorts& owner_;
  int n_;
};

std::unique_ptr<MidiOutPort> MemoryMidiOutPorts::open(int port) {
  if (port == -1 && count_ > 0) port = 0;
  if (port < 0 || port >= count_) return nullptr;
  return std::make_unique<Port>(*this, port);
}

std::vector<MemoryMidiOutPorts::Sent> MemoryMidiOutPorts::sent(int port) const {
  std::lock_guard lock(mutex_);
  const auto it = sent_.find(port);
  return it == sent_.end() ? std::vector<Sent>{} : it->second;
}

}  // namespace stagora::mci
