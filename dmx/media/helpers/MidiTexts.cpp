#include "dmx/media/helpers/MidiTexts.h"

#include "platform/midi/MidiOut.h"

#include <cstdio>

namespace stagora {

std::optional<std::string> PackedMidiText(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return std::nullopt;
    const int length = midi::ShortMessageLength(bytes[0]);
    if (length == 0 || int(bytes.size()) < length)
        return std::nullopt;
    long value = 0;
    // Data bytes are seven bits wide.
    for (int i = length - 1; i >= 0; --i)
        value = value * 256 + (i == 0 ? bytes[0] : bytes[std::size_t(i)] & 0x7F);
    return std::to_string(value);
}

std::string TimeCodeText(const TimeCode& tc)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d %02d:%02d:%02d:%02d", tc.hours % 100, tc.minutes % 100,
                  tc.seconds % 100, tc.frames % 100, tc.hours % 100, tc.minutes % 100, tc.seconds % 100,
                  tc.frames % 100);
    return text;
}

namespace {

int FramesPerSecond(int rate) { return rate == 0 ? 24 : rate == 1 ? 25 : 30; }

// The time, its fields held to what a time code can say.
std::optional<TimeCode> Checked(TimeCode tc)
{
    if (tc.hours > 23 || tc.minutes > 59 || tc.seconds > 59 || tc.frames >= FramesPerSecond(tc.rate))
        return std::nullopt;
    return tc;
}

} // namespace

std::optional<TimeCode> TimeCodeReader::Read(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() == 2 && bytes[0] == 0xF1)
        return quarterFrame(bytes[1]);
    if (bytes.size() == 10 && bytes[0] == 0xF0 && bytes[1] == 0x7F && bytes[3] == 0x01 && bytes[4] == 0x01 &&
        bytes[9] == 0xF7) {
        seen_ = 0;
        TimeCode tc;
        tc.rate = (bytes[5] >> 5) & 3;
        tc.hours = bytes[5] & 0x1F;
        tc.minutes = bytes[6] & 0x7F;
        tc.seconds = bytes[7] & 0x7F;
        tc.frames = bytes[8] & 0x7F;
        return Checked(tc);
    }
    return std::nullopt;
}

std::optional<TimeCode> TimeCodeReader::quarterFrame(std::uint8_t data)
{
    const int piece = (data >> 4) & 7;
    if (piece == 0)
        seen_ = 0;
    pieces_[piece] = data & 0x0F;
    seen_ |= 1u << piece;
    if (piece != 7 || seen_ != 0xFF)
        return std::nullopt;
    seen_ = 0;
    TimeCode tc;
    tc.frames = pieces_[0] | ((pieces_[1] & 1) << 4);
    tc.seconds = pieces_[2] | ((pieces_[3] & 3) << 4);
    tc.minutes = pieces_[4] | ((pieces_[5] & 3) << 4);
    tc.hours = pieces_[6] | ((pieces_[7] & 1) << 4);
    tc.rate = (pieces_[7] >> 1) & 3;
    if (!Checked(tc))
        return std::nullopt;
    // The eight pieces take two frames to arrive: the time they carry is
    // the time of their first piece, two frames ago.
    tc.frames += 2;
    const int fps = FramesPerSecond(tc.rate);
    if (tc.frames >= fps) {
        tc.frames -= fps;
        if (++tc.seconds == 60) {
            tc.seconds = 0;
            if (++tc.minutes == 60) {
                tc.minutes = 0;
                tc.hours = (tc.hours + 1) % 24;
            }
        }
    }
    return tc;
}

} // namespace stagora
