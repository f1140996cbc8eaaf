#pragma once
// The interpreter of media command strings: the table of open devices and
// each device's state (stopped, playing, paused; position; time format).
// Device types: waveaudio, sequencer, mpegvideo, avivideo, chosen by "type"
// or by the file's extension. CD audio and the other MCI device kinds that
// have no counterpart here answer as devices that are not installed.

#include "platform/mci/Mci.h"
#include "platform/mci/MediaBackend.h"

#include <map>
#include <memory>
#include <mutex>

namespace stagora::mci {

struct MciCommand;
class WordCursor;

class MciSystem : public Mci {
 public:
  // sequencer plays MIDI files (null: backend plays them too).
  MciSystem(std::unique_ptr<MediaBackend> backend, std::unique_ptr<MciClock> clock,
            std::unique_ptr<MediaBackend> sequencer = nullptr);
  ~MciSystem() override;

  std::uint32_t sendString(std::string_view command, std::string* reply) override;
  std::string errorText(std::uint32_t code) const override;

  std::size_t openDevices() const;

 private:
  struct Device;
  enum class Format { Milliseconds, Frames, SongPointer };

  std::uint32_t run(const MciCommand& cmd, std::string& reply);
  std::uint32_t open(const MciCommand& cmd, std::string& reply);
  std::uint32_t close(const MciCommand& cmd);
  std::uint32_t play(Device& d, WordCursor& w);
  std::uint32_t seek(Device& d, WordCursor& w);
  std::uint32_t set(Device& d, WordCursor& w);
  std::uint32_t status(Device& d, WordCursor& w, std::string& reply);
  std::uint32_t transport(Device& d, const std::string& verb, WordCursor& w);
  std::uint32_t findDevice(const std::string& name, Device** out);
  std::uint32_t readPosition(Device& d, WordCursor& w, std::int64_t& ms);
  void update(Device& d);
  void startPlaying(Device& d, std::int64_t fromMs, std::int64_t toMs);
  void stopAt(Device& d, std::int64_t ms);
  std::int64_t toUnits(const Device& d, std::int64_t ms) const;
  std::int64_t toMs(const Device& d, std::int64_t units) const;

  std::unique_ptr<MediaBackend> backend_;
  std::unique_ptr<MciClock> clock_;
  std::unique_ptr<MediaBackend> sequencer_;
  std::map<std::string, std::unique_ptr<Device>> devices_;  // by lower-case name
  int nextId_ = 1;
  mutable std::recursive_mutex mutex_;
};

}  // namespace stagora::mci
