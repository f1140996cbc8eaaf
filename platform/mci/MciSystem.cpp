/*
 * Carries out media command strings against a table of open devices keyed by lower-case name.
 * sendString takes the lock, has the text parsed and hands it to run, which picks the method for
 * the verb. For a device already open, findDevice first settles whether its play has ended, so the
 * verb acts on the current mode. Positions are kept in milliseconds and worked out from the clock,
 * not asked of the stream, which is only told to start, halt, mute or change output. The device's
 * time format matters only where numbers come in, through readPosition, and go out, through
 * status.
 */
#include "platform/mci/MciSystem.h"

#include "platform/mci/MciCommand.h"
#include "platform/mci/MciErrors.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace stagora::mci {
namespace {

// Device kinds served here, and the classic kinds that have no counterpart
// on this system (they answer as not installed, never as a fake success).
const char* const kServedTypes[] = {"waveaudio", "sequencer", "mpegvideo", "avivideo"};
const char* const kAbsentTypes[] = {"cdaudio", "videodisc", "vcr", "dat", "digitalvideo", "overlay", "scanner",
                                    "mmmovie"};

bool isServedType(const std::string& t) {
  return std::any_of(std::begin(kServedTypes), std::end(kServedTypes), [&](const char* s) { return t == s; });
}
bool isAbsentType(const std::string& t) {
  return std::any_of(std::begin(kAbsentTypes), std::end(kAbsentTypes), [&](const char* s) { return t == s; });
}

// Empty means no extension and "?" an unknown one; open turns them into different errors. A dot
// before the last slash belongs to a folder, so "a.b/song" has no extension.
std::string typeByExtension(const std::string& element) {
  const auto slash = element.find_last_of("/\\");
  const auto dot = element.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  const std::string ext = lower(element.substr(dot + 1));
  if (ext == "wav") return "waveaudio";
  if (ext == "mid" || ext == "midi" || ext == "rmi" || ext == "kar") return "sequencer";
  if (ext == "avi") return "avivideo";
  static const char* const mpeg[] = {"mpg", "mpeg", "mpe", "m1v", "m2v", "mp2", "mpa", "mp3",
                                     "mov", "vob", "mp4", "m4a", "wma", "wmv", "asf"};
  for (const char* m : mpeg)
    if (ext == m) return "mpegvideo";
  return "?";
}


// Takes one flag per call, so callers loop over it. play reads the two words itself, because only
// there does wait change what happens.
bool takeWaitNotify(WordCursor& w) { return w.take("wait") || w.take("notify"); }

// Built on the steady clock, so that setting the system's time does not make playing positions
// jump.
class SteadyClock : public MciClock {
 public:
  std::int64_t nowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void sleepMs(std::int64_t ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

}  // namespace

std::unique_ptr<MciClock> makeSteadyClock() { return std::make_unique<SteadyClock>(); }

// While playing, the current position is posMs + (now - anchor), and posMs alone is stale; in the
// other modes posMs is the position and anchor means nothing. endMs outlives a pause, since resume
// needs it.
struct MciSystem::Device {
  enum class Mode { Stopped, Playing, Paused };
  int id = 0;
  std::string name;
  std::string type;
  std::unique_ptr<MediaStream> stream;
  StreamInfo info;
  Format format = Format::Milliseconds;
  Mode mode = Mode::Stopped;
  std::int64_t posMs = 0;   // the position; while playing, where this play began
  std::int64_t anchor = 0;  // clock time at which this play began
  std::int64_t endMs = 0;   // where the current play stops
  // Microseconds a quarter note, used only for song pointer units; this default stays when the
  // stream reports no tempo.
  std::int64_t tempoUs = 500000;
  bool isVideo() const { return type == "mpegvideo" || type == "avivideo"; }
};

MciSystem::MciSystem(std::unique_ptr<MediaBackend> backend, std::unique_ptr<MciClock> clock,
                     std::unique_ptr<MediaBackend> sequencer)
    : backend_(std::move(backend)), clock_(clock ? std::move(clock) : makeSteadyClock()),
      sequencer_(std::move(sequencer)) {}

// Defaulted here, where Device is a complete type, as the map of unique_ptr needs. devices_ is
// declared after the backends and the clock, so the streams are destroyed while those still exist.
MciSystem::~MciSystem() = default;

std::size_t MciSystem::openDevices() const {
  std::lock_guard lock(mutex_);
  return devices_.size();
}

std::string MciSystem::errorText(std::uint32_t code) const { return mciErrorText(code); }

// The lock is held for the whole command, including the sleep of a play with wait, so commands
// from other threads queue until that play is over.
std::uint32_t MciSystem::sendString(std::string_view command, std::string* reply) {
  std::lock_guard lock(mutex_);
  std::string text;
  std::uint32_t code = MCI_OK;
  // Whatever is thrown while parsing or running becomes a hardware error, so callers only have to
  // look at the code.
  try {
    MciCommand cmd;
    code = parseCommand(command, cmd);
    if (code == MCI_OK) code = run(cmd, text);
  } catch (...) {
    code = MCIERR_HARDWARE;
  }
  if (code != MCI_OK) text.clear();
  if (reply) *reply = text;
  return code;
}

// On success the device has been through update, so a play whose time is over already reads as
// stopped. On an error *out is left untouched.
std::uint32_t MciSystem::findDevice(const std::string& name, Device** out) {
  if (name.empty()) return MCIERR_MISSING_DEVICE_NAME;
  const std::string key = lower(name);
  if (key == "all") return MCIERR_CANNOT_USE_ALL;
  if (auto it = devices_.find(key); it != devices_.end()) {
    *out = it->second.get();
    update(**out);
    return MCI_OK;
  }
  return isAbsentType(key) ? MCIERR_DEVICE_NOT_INSTALLED : MCIERR_INVALID_DEVICE_NAME;
}

std::uint32_t MciSystem::run(const MciCommand& cmd, std::string& reply) {
  // open and close come before the device lookup: open names a device not yet in the table, and
  // close also takes "all".
  if (cmd.verb == "open") return open(cmd, reply);
  if (cmd.verb == "close") return close(cmd);
  static const char* const served[] = {"play", "stop", "pause", "resume", "seek", "set", "status"};
  static const char* const unserved[] = {"capability", "info", "put", "where", "window", "record", "save",
                                         "cue", "load", "step", "setaudio", "setvideo", "signal", "update",
                                         "freeze", "unfreeze", "configure", "cut", "copy", "paste",
                                         "delete", "realize", "spin", "escape", "sysinfo", "break", "sound"};
  const bool isServed = std::find(std::begin(served), std::end(served), cmd.verb) != std::end(served);
  const bool isUnserved = std::find(std::begin(unserved), std::end(unserved), cmd.verb) != std::end(unserved);
  // The order of checks decides the error: an unknown verb is reported before the device is looked
  // up, while a known but unserved one, such as "record", first needs an open device and only then
  // answers as unsupported.
  if (!isServed && !isUnserved) return MCIERR_UNRECOGNIZED_COMMAND;
  Device* d = nullptr;
  if (std::uint32_t e = findDevice(cmd.device, &d)) return e;
  if (isUnserved) return MCIERR_UNSUPPORTED_FUNCTION;
  WordCursor w(cmd.words);
  if (cmd.verb == "play") return play(*d, w);
  if (cmd.verb == "seek") return seek(*d, w);
  if (cmd.verb == "set") return set(*d, w);
  if (cmd.verb == "status") return status(*d, w, reply);
  return transport(*d, cmd.verb, w);
}

// Every check comes before the file is loaded, and the device enters the table last, so a failed
// open leaves the table and the next id as they were.
std::uint32_t MciSystem::open(const MciCommand& cmd, std::string& reply) {
  if (cmd.device.empty()) return MCIERR_MISSING_DEVICE_NAME;
  std::string element = cmd.device, type, alias;
  // "sequencer!a.mid" gives type "sequencer" and element "a.mid". The type counts as given, so a
  // type flag after it is a duplicate.
  if (const auto bang = element.find('!'); bang != std::string::npos) {
    type = lower(element.substr(0, bang));
    element = element.substr(bang + 1);
  }
  // Flags in any order; each at most once.
  WordCursor f(cmd.words);
  bool typeGiven = !type.empty();
  while (!f.atEnd()) {
    std::string value;
    if (f.take("type")) {
      if (typeGiven) return MCIERR_DUPLICATE_FLAGS;
      if (!f.takeWord(value)) return MCIERR_MISSING_PARAMETER;
      type = lower(value);
      typeGiven = true;
    } else if (f.take("alias")) {
      if (!alias.empty()) return MCIERR_DUPLICATE_FLAGS;
      if (!f.takeWord(alias) || alias.empty()) return MCIERR_MISSING_PARAMETER;
    } else if (f.take("shareable") || takeWaitNotify(f)) {
    } else {
      return MCIERR_UNRECOGNIZED_KEYWORD;
    }
  }
  const std::string elementKey = lower(element);
  if (elementKey == "all" || lower(alias) == "all") return MCIERR_CANNOT_USE_ALL;
  // A bare device name is told from a file only when no type was given: "cdaudio" answers as not
  // installed and "waveaudio" as lacking its file, but with a type flag the same word is taken as
  // a file name.
  if (isAbsentType(type) || (!typeGiven && isAbsentType(elementKey))) return MCIERR_DEVICE_NOT_INSTALLED;
  if (!typeGiven && isServedType(elementKey)) return MCIERR_MISSING_PARAMETER;  // a device needs its file here
  if (typeGiven && !isServedType(type)) return MCIERR_INVALID_DEVICE_NAME;
  if (element.empty()) return MCIERR_MISSING_DEVICE_NAME;
  if (!typeGiven) {
    type = typeByExtension(element);
    if (type.empty()) return MCIERR_INVALID_DEVICE_NAME;
    if (type == "?") return MCIERR_EXTENSION_NOT_FOUND;
  }
  // Without an alias the file's path is the name, so a second open of the same path is refused;
  // different aliases let one file be open twice.
  const std::string name = alias.empty() ? element : alias;
  if (devices_.count(lower(name))) return MCIERR_DEVICE_OPEN;
  // Asked before the backend, which expects a file that exists, and it gives the exact reason.
  if (const std::uint32_t why = unreadableFileError(element)) return why;

  auto d = std::make_unique<Device>();
  // Preset for the case that there is no player to fill it in. A null stream never reports
  // success, even if the backend left MCI_OK here.
  std::uint32_t error = MCIERR_INVALID_FILE;
  MediaBackend* player = type == "sequencer" && sequencer_ ? sequencer_.get() : backend_.get();
  d->stream = player ? player->open(element, d->info, &error) : nullptr;
  if (!d->stream) return error != MCI_OK ? error : MCIERR_INVALID_FILE;
  d->id = nextId_++;
  d->name = name;
  d->type = type;
  d->format = type == "avivideo" ? Format::Frames : Format::Milliseconds;
  if (d->info.tempoUs > 0) d->tempoUs = d->info.tempoUs;
  reply = std::to_string(d->id);
  devices_[lower(name)] = std::move(d);
  return MCI_OK;
}

// The flags are checked first, so a bad word closes nothing. "all" succeeds even with no device
// open.
std::uint32_t MciSystem::close(const MciCommand& cmd) {
  WordCursor w(cmd.words);
  while (!w.atEnd())
    if (!takeWaitNotify(w)) return MCIERR_UNRECOGNIZED_KEYWORD;
  if (equalsNoCase(cmd.device, "all")) {
    devices_.clear();
    return MCI_OK;
  }
  Device* d = nullptr;
  if (std::uint32_t e = findDevice(cmd.device, &d)) return e;
  devices_.erase(lower(cmd.device));
  return MCI_OK;
}

// Nothing signals the end of a play; it is noticed here, on the next command. With posMs 1000,
// endMs 3000 and anchor 50000, clock 51500 gives 2500 and still plays, while 52000 gives 3000 and
// stops. The stream needs no halt, as it stops by itself at the end it was given.
void MciSystem::update(Device& d) {
  if (d.mode != Device::Mode::Playing) return;
  const std::int64_t pos = d.posMs + (clock_->nowMs() - d.anchor);
  if (pos >= d.endMs) {
    d.mode = Device::Mode::Stopped;
    d.posMs = d.endMs;
  }
}

void MciSystem::startPlaying(Device& d, std::int64_t fromMs, std::int64_t toMs) {
  d.posMs = fromMs;
  d.endMs = toMs;
  d.anchor = clock_->nowMs();
  // An empty span starts nothing: the device ends up stopped at that position, and whatever
  // sounded before is halted.
  if (fromMs < toMs) {
    d.mode = Device::Mode::Playing;
    d.stream->start(fromMs, toMs);
  } else {
    d.mode = Device::Mode::Stopped;
    d.stream->halt();
  }
}

// Callers work out ms before calling, because once the mode is no longer Playing the clock no
// longer counts. endMs is kept for resume.
void MciSystem::stopAt(Device& d, std::int64_t ms) {
  d.stream->halt();
  d.mode = Device::Mode::Stopped;
  d.posMs = ms;
}

std::int64_t MciSystem::toUnits(const Device& d, std::int64_t ms) const {
  switch (d.format) {
    case Format::Frames: return static_cast<std::int64_t>(ms * (d.info.frameRate > 0 ? d.info.frameRate : 25.0) / 1000.0);
    // A sixteenth lasts tempoUs / 4000 ms, which is 125 ms at 500000, so 1000 ms is 1000 * 4000 /
    // 500000 = 8. One tempo serves the whole song, whatever changes the file holds.
    case Format::SongPointer: return ms * 4000 / d.tempoUs;  // sixteenth notes
    default: return ms;
  }
}

std::int64_t MciSystem::toMs(const Device& d, std::int64_t units) const {
  switch (d.format) {
    // Rounds to the nearest millisecond: frame 2 at 30 frames a second is 66.67 + 0.5, cut to 67.
    // An unknown rate counts as 25, as in toUnits.
    case Format::Frames: return static_cast<std::int64_t>(units * 1000.0 / (d.info.frameRate > 0 ? d.info.frameRate : 25.0) + 0.5);
    case Format::SongPointer: return units * d.tempoUs / 4000;
    default: return units;
  }
}

std::uint32_t MciSystem::readPosition(Device& d, WordCursor& w, std::int64_t& ms) {
  std::int64_t units = 0;
  if (std::uint32_t e = w.takeNumber(units)) return e;
  ms = std::min(toMs(d, units), d.info.lengthMs);
  // The limit is the length in the device's own units: 1010 ms at 25 frames a second is 25 frames,
  // so 25 passes and 26 is out of range.
  return toUnits(d, d.info.lengthMs) < units ? MCIERR_OUTOFRANGE : MCI_OK;
}

std::uint32_t MciSystem::play(Device& d, WordCursor& w) {
  // -1 stands for "not given". All words are read before the device is touched, so a refused
  // command leaves a running play alone.
  std::int64_t from = -1, to = -1;
  bool wait = false;
  while (!w.atEnd()) {
    if (w.take("from")) {
      if (from >= 0) return MCIERR_DUPLICATE_FLAGS;
      if (std::uint32_t e = readPosition(d, w, from)) return e;
    } else if (w.take("to")) {
      if (to >= 0) return MCIERR_DUPLICATE_FLAGS;
      if (std::uint32_t e = readPosition(d, w, to)) return e;
    } else if (w.take("wait")) {
      wait = true;
    } else if (!w.take("notify")) {
      return MCIERR_UNRECOGNIZED_KEYWORD;
    }
  }
  // Without "from" a running play goes on from where it is now. At the end of the media this makes
  // from equal to to, so a plain play does not rewind; it stays stopped there.
  if (from < 0)
    from = d.mode == Device::Mode::Playing ? d.posMs + (clock_->nowMs() - d.anchor) : d.posMs;
  if (to < 0) to = d.info.lengthMs;
  if (from > to) return MCIERR_OUTOFRANGE;
  startPlaying(d, from, to);
  // An empty span was not started, so there is nothing to wait for. After the sleep, update marks
  // the play as ended, with the position at its end.
  if (wait && d.mode == Device::Mode::Playing) {
    clock_->sleepMs(to - from);
    update(d);
  }
  return MCI_OK;
}

std::uint32_t MciSystem::transport(Device& d, const std::string& verb, WordCursor& w) {
  while (!w.atEnd())
    if (!takeWaitNotify(w)) return MCIERR_UNRECOGNIZED_KEYWORD;
  const std::int64_t now = d.mode == Device::Mode::Playing ? d.posMs + (clock_->nowMs() - d.anchor) : d.posMs;
  if (verb == "stop") {
    stopAt(d, now);
  } else if (verb == "pause") {
    if (d.mode == Device::Mode::Playing) {
      // stopAt sets Stopped, so Paused must be written after it. Pausing a device that is not
      // playing succeeds and changes nothing.
      stopAt(d, now);
      d.mode = Device::Mode::Paused;
    }
  } else if (verb == "resume") {
    // Goes on to the end of the interrupted play: one from 0 to 5000 paused at 2000 resumes from
    // 2000 to 5000, where a plain play would run to the end of the media.
    if (d.mode == Device::Mode::Paused) startPlaying(d, d.posMs, d.endMs);
  }
  return MCI_OK;
}

std::uint32_t MciSystem::seek(Device& d, WordCursor& w) {
  std::int64_t target = -1;
  while (!w.atEnd()) {
    if (w.take("to")) {
      if (target >= 0) return MCIERR_DUPLICATE_FLAGS;
      if (w.take("start")) target = 0;
      else if (w.take("end")) target = d.info.lengthMs;
      else if (std::uint32_t e = readPosition(d, w, target)) return e;
    } else if (!takeWaitNotify(w)) {
      return MCIERR_UNRECOGNIZED_KEYWORD;
    }
  }
  if (target < 0) return MCIERR_MISSING_PARAMETER;
  // Seeking halts the sound and leaves the device stopped, even if it was playing or paused.
  stopAt(d, target);
  return MCI_OK;
}

std::uint32_t MciSystem::set(Device& d, WordCursor& w) {
  if (w.atEnd()) return MCIERR_MISSING_PARAMETER;
  // Settings take effect as they are read, so those before a faulty word stay in force although
  // the command returns an error.
  while (!w.atEnd()) {
    if (takeWaitNotify(w)) continue;
    if (w.take("time format")) {
      if (w.atEnd()) return MCIERR_MISSING_PARAMETER;
      if (w.take("milliseconds") || w.take("ms")) {
        d.format = Format::Milliseconds;
      } else if (d.isVideo() && w.take("frames")) {
        d.format = Format::Frames;
      } else if (d.type == "sequencer" && w.take("song pointer")) {
        d.format = Format::SongPointer;
      } else {
        return MCIERR_BAD_TIME_FORMAT;
      }
    } else if (w.take("audio")) {
      const bool all = w.take("all");
      // A stream can only be muted as a whole, so one channel alone is refused.
      if (!all && (w.take("left") || w.take("right"))) return MCIERR_UNSUPPORTED_FUNCTION;
      if (!all) return MCIERR_MISSING_PARAMETER;
      if (w.take("on")) d.stream->setMuted(false);
      else if (w.take("off")) d.stream->setMuted(true);
      else return MCIERR_MISSING_PARAMETER;
    } else if (w.take("door")) {
      return MCIERR_UNSUPPORTED_FUNCTION;  // files have no door
    } else if (w.take("video")) {
      // Pictures are not shown by this player: only "off" is true.
      if (!d.isVideo() || w.take("on")) return MCIERR_UNSUPPORTED_FUNCTION;
      if (!w.take("off")) return MCIERR_MISSING_PARAMETER;
    } else if (d.type != "sequencer" && w.take("output")) {
      std::int64_t index = 0;
      if (std::uint32_t e = w.takeNumber(index)) return e;
      if (!d.stream->selectOutput(static_cast<int>(index))) return MCIERR_OUTOFRANGE;
    } else if (d.type == "sequencer" && w.take("port")) {
      std::int64_t port = 0;
      if (std::uint32_t e = w.takeNumber(port)) return e;
      // -1 asks for the system's first port. The range is checked before the number is narrowed to
      // int.
      if (port < -1 || port > 255 || !d.stream->selectOutput(static_cast<int>(port))) return MCIERR_OUTOFRANGE;
    } else {
      return MCIERR_UNRECOGNIZED_KEYWORD;
    }
  }
  return MCI_OK;
}

std::uint32_t MciSystem::status(Device& d, WordCursor& w, std::string& reply) {
  if (w.atEnd()) return MCIERR_MISSING_PARAMETER;
  std::string answer;
  const std::int64_t now = d.mode == Device::Mode::Playing ? d.posMs + (clock_->nowMs() - d.anchor) : d.posMs;
  if (w.take("position")) answer = std::to_string(toUnits(d, now));
  else if (w.take("length")) answer = std::to_string(toUnits(d, d.info.lengthMs));
  else if (w.take("start position")) answer = "0";
  else if (w.take("mode"))
    answer = d.mode == Device::Mode::Playing ? "playing" : d.mode == Device::Mode::Paused ? "paused" : "stopped";
  else if (w.take("ready") || w.take("media present")) answer = "true";
  else if (w.take("number of tracks") || w.take("current track")) answer = "1";
  else if (w.take("time format"))
    answer = d.format == Format::Frames ? "frames" : d.format == Format::SongPointer ? "song pointer" : "milliseconds";
  else return MCIERR_UNRECOGNIZED_KEYWORD;
  while (!w.atEnd())
    if (!takeWaitNotify(w)) return MCIERR_UNRECOGNIZED_KEYWORD;
  // Written only once the trailing words have passed, so a bad flag gives no answer.
  reply = answer;
  return MCI_OK;
}

}  // namespace stagora::mci
