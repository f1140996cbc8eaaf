#pragma once
// What the MIDI helper programs write into the console's MIDI inbox: a
// short message packed as one decimal number (status + 256 x data 1 +
// 65536 x data 2), or a time code as HHMMSSFF followed by "hh:mm:ss:ff".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

// The packed decimal text of a short message; nothing for a system
// exclusive message or bytes that are no message.
std::optional<std::string> PackedMidiText(const std::vector<std::uint8_t>& bytes);

struct TimeCode {
    int hours = 0, minutes = 0, seconds = 0, frames = 0;
    int rate = 0; // 0: 24, 1: 25, 2: 30 drop frame, 3: 30 frames a second
};

// "01020304 01:02:03:04".
std::string TimeCodeText(const TimeCode& tc);

// Time code from full-frame messages (F0 7F dev 01 01 hr mn sc fr F7) and
// from quarter frames (F1, eight pieces from piece 0 to piece 7): once a
// whole round of eight is in, one time every frame.
class TimeCodeReader {
public:
    // The time a message completes, if it completes one.
    std::optional<TimeCode> Read(const std::vector<std::uint8_t>& bytes);

private:
    std::optional<TimeCode> quarterFrame(std::uint8_t data);
    static constexpr int kMostLost = 2; // pieces lost in a row that the count goes over
    int pieces_[8] = {};
    unsigned seen_ = 0;   // the pieces received since piece 0
    int lastPiece_ = -1;  // the piece received last
    bool locked_ = false; // counting frames since a whole round
    TimeCode last_;       // the frame counted last
    TimeCode round_;      // the time the round under way carries
};

} // namespace stagora
