/*
 * Builds a MIDI file's bytes from the inside out: events with their deltas go into Track, and the
 * finished tracks go into MidiFileBytes, which puts the header before them.
 */
#pragma once
// Standard MIDI files built in a test: tracks of (delta ticks, event bytes).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace stagora::test {

// Seven bits a byte, highest group first, with the top bit set on all but the last: 192 becomes 81
// 40 in hex, and 0 is one zero byte.
inline std::string VarLen(std::uint32_t v) {
  std::string out(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return out;
}

inline std::string BigEndianBytes(std::uint32_t v, int n) {
  std::string out;
  for (int i = n - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

using TrackEvents = std::vector<std::pair<std::uint32_t, std::string>>;

// Pass false when the events bring their own end marker, for instance with a delta that lengthens
// the track.
inline std::string Track(const TrackEvents& events, bool endOfTrack = true) {
  std::string body;
  for (const auto& [delta, bytes] : events) body += VarLen(delta) + bytes;
  // The explicit length keeps the zero bytes.
  if (endOfTrack) body += std::string("\x00\xFF\x2F\x00", 4);
  return "MTrk" + BigEndianBytes(static_cast<std::uint32_t>(body.size()), 4) + body;
}

inline std::string MidiFileBytes(int format, std::uint16_t division, const std::vector<std::string>& tracks) {
  std::string out = "MThd" + BigEndianBytes(6, 4) + BigEndianBytes(static_cast<std::uint32_t>(format), 2) +
                    BigEndianBytes(static_cast<std::uint32_t>(tracks.size()), 2) + BigEndianBytes(division, 2);
  for (const std::string& t : tracks) out += t;
  return out;
}

inline std::string Tempo(std::uint32_t usPerQuarter) { return std::string("\xFF\x51\x03", 3) + BigEndianBytes(usPerQuarter, 3); }
inline std::string Bytes(std::initializer_list<int> b) {
  std::string out;
  for (int v : b) out += static_cast<char>(v);
  return out;
}

}  // namespace stagora::test
