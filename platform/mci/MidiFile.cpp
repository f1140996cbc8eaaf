/*
 * Turns the bytes of a MIDI file into one list of channel messages timed in milliseconds.
 * ReadMidiFile loads the file within a size limit and ParseMidiFile walks its chunks, where
 * ReadTrack gathers events and tempo changes from the tracks into shared lists, still in ticks.
 * Both lists are then sorted by tick, and TickClock converts the events in that order, since a
 * tempo found in one track governs them all.
 */
#include "platform/mci/MidiFile.h"

#include <algorithm>
#include <fstream>

namespace stagora::mci {
namespace {

struct Tempo {
  std::uint64_t tick;
  std::int64_t us;  // per quarter note
};

struct TickEvent {
  std::uint64_t tick;
  std::size_t order;  // file order among events of the same tick
  std::uint32_t packed;
};

// Reads within [from, to) and returns false instead of passing the end. It keeps a reference, so
// the bytes must outlive it.
class Reader {
 public:
  Reader(const std::string& bytes, std::size_t from, std::size_t to) : b_(bytes), pos_(from), end_(to) {}
  bool atEnd() const { return pos_ >= end_; }
  bool byte(std::uint8_t& v) {
    if (pos_ >= end_) return false;
    v = static_cast<std::uint8_t>(b_[pos_++]);
    return true;
  }
  bool peek(std::uint8_t& v) const {
    if (pos_ >= end_) return false;
    v = static_cast<std::uint8_t>(b_[pos_]);
    return true;
  }
  // A variable-length quantity of at most four bytes.
  bool varLen(std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t c = 0;
      if (!byte(c)) return false;
      // Seven bits a byte, highest first: 0x81 0x48 gives (1 << 7) | 0x48 = 200. A fourth byte
      // that still has its top bit set fails.
      v = (v << 7) | (c & 0x7F);
      if (!(c & 0x80)) return true;
    }
    return false;
  }
  bool skip(std::uint32_t n) {
    // Compares with what is left, as adding n to pos_ first could overflow; this relies on pos_
    // never exceeding end_.
    if (n > end_ - pos_) return false;
    pos_ += n;
    return true;
  }
  std::size_t pos() const { return pos_; }

 private:
  const std::string& b_;
  std::size_t pos_, end_;
};

// The caller checks the bounds. The cast to unsigned keeps bytes from 0x80 up from being
// sign-extended over the higher ones.
std::uint32_t BigEndian(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// One track's events and tempo changes; returns the tick the track ends at.
std::uint64_t ReadTrack(Reader r, std::vector<TickEvent>& events, std::vector<Tempo>& tempos, std::size_t& order) {
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  // events is shared by the tracks, so the limit holds for the whole file.
  while (!r.atEnd() && events.size() < kMaxMidiEvents) {
    std::uint32_t delta = 0;
    if (!r.varLen(delta)) break;
    tick += delta;
    std::uint8_t status = 0;
    if (!r.peek(status)) break;
    // A byte below 0x80 is already data, and the last channel status applies again. It was only
    // peeked at, so it is still there to be read as data.
    if (status & 0x80) {
      r.byte(status);
    } else if (running) {
      status = running;
    } else {
      break;  // data without a status
    }
    if (status == 0xFF) {
      running = 0;
      std::uint8_t type = 0;
      std::uint32_t len = 0;
      if (!r.byte(type) || !r.varLen(len)) break;
      // The delta before the end mark is already in tick, so silence after the last note counts
      // towards the length.
      if (type == 0x2F) break;
      if (type == 0x51 && len == 3) {
        std::uint8_t a = 0, b = 0, c = 0;
        r.byte(a), r.byte(b), r.byte(c);
        // Bytes 07 A1 20 give 500000 microseconds, 120 quarter notes a minute.
        const std::int64_t us = (std::int64_t{a} << 16) | (b << 8) | c;
        if (us > 0) tempos.push_back({tick, us});
      } else if (!r.skip(len)) {
        break;
      }
    } else if (status == 0xF0 || status == 0xF7) {
      running = 0;
      std::uint32_t len = 0;
      if (!r.varLen(len) || !r.skip(len)) break;
    } else if (status >= 0xF0) {
      break;  // no other system message belongs in a file
    } else {
      running = status;
      const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      std::uint32_t packed = status;
      bool ok = true;
      for (int i = 0; i < dataBytes; ++i) {
        std::uint8_t d = 0;
        if (!r.byte(d) || (d & 0x80)) {
          ok = false;
          break;
        }
        // 90 3C 64 packs to 0x643C90, the status lowest.
        packed |= std::uint32_t{d} << (8 * (i + 1));
      }
      if (!ok) break;
      events.push_back({tick, order++, packed});
    }
  }
  return tick;
}

// Ticks to milliseconds: by the tempo map with ticks per quarter note, or by
// frames per second with time-code division. Asked in rising tick order
// only, it walks the map once.
class TickClock {
 public:
  TickClock(std::uint16_t division, const std::vector<Tempo>& tempos) : division_(division), tempos_(tempos) {}
  std::int64_t ms(std::uint64_t tick) {
    if (division_ & 0x8000) {
      // The high byte is the negative frame rate, the low byte the ticks per frame: 0xE728 is 25 *
      // 40 = 1000 ticks a second.
      const int fps = -static_cast<std::int8_t>(division_ >> 8);
      const double rate = (fps == 29 ? 29.97 : fps) * (division_ & 0xFF);
      return rate > 0 ? static_cast<std::int64_t>(static_cast<double>(tick) * 1000.0 / rate) : 0;
    }
    // us_ holds the time up to last_, the latest tempo change passed. With division 480, 500000 up
    // to tick 960 and 250000 after it, tick 1440 is 1000 + 250 = 1250 ms.
    while (next_ < tempos_.size() && tempos_[next_].tick <= tick) {
      us_ += static_cast<long double>(tempos_[next_].tick - last_) * tempo_ / division_;
      last_ = tempos_[next_].tick;
      tempo_ = tempos_[next_].us;
      ++next_;
    }
    return static_cast<std::int64_t>((us_ + static_cast<long double>(tick - last_) * tempo_ / division_) / 1000);
  }

 private:
  std::uint16_t division_;
  const std::vector<Tempo>& tempos_;
  long double us_ = 0;
  std::uint64_t last_ = 0;
  std::int64_t tempo_ = 500000;
  std::size_t next_ = 0;
};

}  // namespace

std::optional<MidiSong> ParseMidiFile(const std::string& bytes) {
  if (bytes.size() < 14 || bytes.compare(0, 4, "MThd") != 0) return std::nullopt;
  const std::uint32_t headerLen = BigEndian(bytes, 4, 4);
  if (headerLen < 6 || headerLen > bytes.size() - 8) return std::nullopt;
  const std::uint16_t division = static_cast<std::uint16_t>(BigEndian(bytes, 12, 2));
  // TickClock divides by it.
  if (division == 0) return std::nullopt;

  std::vector<TickEvent> events;
  std::vector<Tempo> tempos;
  std::uint64_t endTick = 0;
  std::size_t order = 0;
  std::size_t at = 8 + headerLen;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t len = BigEndian(bytes, at + 4, 4);
    const std::size_t from = at + 8;
    // A length running past the file is cut to the file's end, so a truncated last track still
    // yields its events.
    const std::size_t to = len > bytes.size() - from ? bytes.size() : from + len;
    if (bytes.compare(at, 4, "MTrk") == 0)
      endTick = std::max(endTick, ReadTrack(Reader(bytes, from, to), events, tempos, order));
    at = to;
  }
  // Stable, so messages on the same tick keep their file order.
  std::stable_sort(events.begin(), events.end(),
                   [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
  std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });

  TickClock clock(division, tempos);
  MidiSong song;
  if (!tempos.empty()) song.firstTempoUs = tempos.front().us;
  song.events.reserve(events.size());
  for (const TickEvent& e : events) song.events.push_back({clock.ms(e.tick), e.packed});
  // Never below the last event's tick, which keeps the rising order TickClock needs.
  song.lengthMs = clock.ms(std::max(endTick, events.empty() ? 0 : events.back().tick));
  return song;
}

std::optional<MidiSong> ReadMidiFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte over the limit, so that a file too large shows by filling it.
  std::string bytes(kMaxMidiFileBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kMaxMidiFileBytes) return std::nullopt;
  return ParseMidiFile(bytes);
}

}  // namespace stagora::mci
