#pragma once
// Sequencer clips in their compressed form (.qdz): what the player records
// and plays and what the console's clip commands play. A clip is a 16-bit
// channel count N (little-endian) followed by frame records to the end of
// the file. A frame record is the run-coded change mask of N/8 bytes (one
// bit a channel, the first channel in the top bit) closed by the end byte
// 128, the new levels of the channels whose bit is set, and the frame time
// in seconds as a 32-bit float. Count bytes of the mask: 129..255 a literal
// of b-128 bytes, 0..127 one byte repeated 129-b times, 128 the end.
//
// One decoder serves every reader, so that a damaged clip reads the same
// everywhere: it never writes past the levels it is given and always ends.

#include <cstdint>
#include <fstream>
#include <istream>
#include <optional>
#include <span>
#include <string>

namespace stagora {

constexpr int kClipMinChannels = 8;
constexpr int kClipMaxChannels = 2048;
constexpr int kClipMaxMaskBytes = kClipMaxChannels / 8;
constexpr std::uint8_t kMaskEnd = 128;
// Header word plus the shortest frame time: anything shorter holds no frame.
constexpr std::size_t kClipMinBytes = 6;

// A header's channel count that the decoder can play: 8..2048, a multiple of 8.
bool ValidClipChannels(long channels);

// The run-coded items of the mask and the end byte, appended to out; gives
// the number of bytes appended.
std::size_t EncodeChangeMask(std::span<const std::uint8_t> mask, std::string& out);

struct FrameRecordCounts {
    int changes = 0;   // channels carried
    int maskBytes = 0; // bytes the coded mask took, end byte included
};

// The clip's header word.
void WriteClipHeader(std::string& out, int channels);
// The first record of a clip: every channel, whatever changed.
void WriteFirstFrameRecord(std::string& out, std::span<const std::int32_t> levels, double time);
// The record of `current` against `previous` (the same number of channels, a
// multiple of 8), appended to out; nothing when no level changed. Levels
// count by their low byte, as the interfaces deliver them.
FrameRecordCounts WriteFrameRecord(std::string& out, std::span<const std::int32_t> current,
                                   std::span<const std::int32_t> previous, double time);

// Decodes the next frame record into levels (channel 1 at levels[0]) and
// gives its time, or nothing at the end of the clip, which a record cut
// short also is. Channels whose bit is clear keep their level; mask bytes
// the record leaves out count as clear; a time that is not a finite number
// reads 0.
std::optional<double> ReadFrameRecord(std::istream& in, std::span<std::int32_t> levels, int maskBytes);

// Whether the file is a clip: a header the decoder can play, then whole
// frame records up to its last byte, at least one of them.
bool IsClipFile(const std::string& path);

// Plays a clip file record by record.
class ClipReader {
public:
    // False (and nothing to play) when the file cannot be read, is shorter
    // than a header and a time, or its channel count is not one the decoder
    // can play.
    bool open(const std::string& path);
    void close();

    int channels() const { return channels_; }
    int maskBytes() const { return channels_ / 8; }
    // The time of the last record: the float in the last four bytes.
    double duration() const { return duration_; }
    std::optional<double> next(std::span<std::int32_t> levels);
    bool atEnd();

private:
    std::ifstream in_;
    int channels_ = 0;
    double duration_ = 0;
};

} // namespace stagora
