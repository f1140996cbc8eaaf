#pragma once
// What the analyser and the band-capture program share: the band record in
// the named shared memory "BANDTRAP" and the messages the analyser posts to
// the capture program's window.
//
// Record, 18 bytes: byte 0 the first bar (the lowest band), bytes 4..12 bars
// 2..10 (bar k at byte k + 2), bytes 16..17 the capture program's window
// handle, high byte first. Bytes 1-3 and 13-15 are not used.

#include <cstdint>

namespace stagora {

inline constexpr const char* kBandRecordName = "BANDTRAP";
constexpr int kBandRecordSize = 18;
constexpr int kBarCount = 10;
constexpr int kCaptureHandleHighByte = 16;
constexpr int kCaptureHandleLowByte = 17;

// The byte of the record that holds bar k (1..10).
constexpr int RecordByteOfBar(int k) { return k == 1 ? 0 : k + 2; }

// The capture program's window, which the analyser's posts must find.
inline constexpr const char* kBandtrapClass = "Bandtrap";

// Posted to the capture program (wParam and lParam 0).
constexpr std::uint32_t BandtrapStart = 0x0400; // resume capturing
constexpr std::uint32_t BandtrapStop = 0x0401;  // zero the bars and pause

} // namespace stagora
