#pragma once
// Standard MIDI files (formats 0, 1 and 2) as a timeline: every channel
// message of every track with the millisecond it plays at, found through the
// file's tempo changes. Files are outside input: anything malformed ends the
// reading of its track; a file without a header reads as none.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stagora::mci {

struct MidiEvent {
  std::int64_t atMs = 0;
  std::uint32_t packed = 0;  // status, data 1, data 2 from the lowest byte
};

struct MidiSong {
  std::vector<MidiEvent> events;  // in time order
  std::int64_t lengthMs = 0;      // to the last event or track end
  std::int64_t firstTempoUs = 500000;
};

constexpr std::size_t kMaxMidiFileBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxMidiEvents = 2000000;

std::optional<MidiSong> ParseMidiFile(const std::string& bytes);
std::optional<MidiSong> ReadMidiFile(const std::string& path);

}  // namespace stagora::mci
