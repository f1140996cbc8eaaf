#pragma once
// What the command interpreter needs of a media player, so that it can run
// over Qt Multimedia in the program and over a fake in tests. The
// interpreter keeps the device's position and mode itself (from the clock);
// a stream only sounds the media between the positions it is given.

#include <cstdint>
#include <memory>
#include <string>

namespace stagora::mci {

struct StreamInfo {
  std::int64_t lengthMs = 0;
  double frameRate = 0;  // video frames per second, 0 when unknown or none
  std::int64_t tempoUs = 0;  // MIDI files: the first tempo, microseconds a quarter note
};

class MediaStream {
 public:
  virtual ~MediaStream() = default;
  // Plays from fromMs and stops by itself at toMs.
  virtual void start(std::int64_t fromMs, std::int64_t toMs) = 0;
  // Stops sounding; the media stays loaded.
  virtual void halt() = 0;
  // Chooses the audio output by its number; false when there is none such.
  virtual bool selectOutput(int index) = 0;
  virtual void setMuted(bool muted) = 0;
};

class MediaBackend {
 public:
  virtual ~MediaBackend() = default;
  // Loads a file that exists. Null (with an error code in *error) when it
  // cannot be played.
  virtual std::unique_ptr<MediaStream> open(const std::string& path, StreamInfo& info,
                                            std::uint32_t* error) = 0;
};

// Monotonic milliseconds, and the wait of a command given the wait flag.
class MciClock {
 public:
  virtual ~MciClock() = default;
  virtual std::int64_t nowMs() = 0;
  virtual void sleepMs(std::int64_t ms) = 0;
};

std::unique_ptr<MciClock> makeSteadyClock();

}  // namespace stagora::mci
