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

// The frame after this one. At 29.97 drop frame the labels 0 and 1 are
// skipped at the start of every minute but each tenth.
TimeCode NextFrame(TimeCode tc)
{
    if (++tc.frames < FramesPerSecond(tc.rate))
        return tc;
    tc.frames = 0;
    if (++tc.seconds == 60) {
        tc.seconds = 0;
        if (++tc.minutes == 60) {
            tc.minutes = 0;
            tc.hours = (tc.hours + 1) % 24;
        }
        if (tc.rate == 2 && tc.minutes % 10 != 0)
            tc.frames = 2;
    }
    return tc;
}

// What piece p of a round carries of the time.
int Nibble(const TimeCode& tc, int p)
{
    const int values[8] = {tc.frames & 15,  tc.frames >> 4, tc.seconds & 15, tc.seconds >> 4,
                           tc.minutes & 15, tc.minutes >> 4, tc.hours & 15,  (tc.hours >> 4) | (tc.rate << 1)};
    return values[p & 7];
}

} // namespace

std::optional<TimeCode> TimeCodeReader::Read(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() == 2 && bytes[0] == 0xF1)
        return quarterFrame(bytes[1]);
    if (bytes.size() == 10 && bytes[0] == 0xF0 && bytes[1] == 0x7F && bytes[3] == 0x01 && bytes[4] == 0x01 &&
        bytes[9] == 0xF7) {
        // A full frame is sent where the time jumps: the quarter frames start again.
        seen_ = 0;
        locked_ = false;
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

// Eight pieces carry one time, the time of the frame their piece 0 started,
// and take two frames to arrive: piece 7 completes that time two frames on.
// Once a round is whole the reader is locked and counts: every fourth piece
// (pieces 3 and 7) a frame has passed, so a code comes every frame. A piece
// or two lost on the way (a busy MIDI system) does not stop the count; a
// piece that disagrees with the time counted (the time jumped), a piece
// again or too many lost end the lock until a whole round gives the time.
std::optional<TimeCode> TimeCodeReader::quarterFrame(std::uint8_t data)
{
    const int piece = (data >> 4) & 7;
    const int step = (piece - lastPiece_ + 8) % 8; // pieces on since the last one
    lastPiece_ = piece;
    if (piece == 0)
        seen_ = 0;
    pieces_[piece] = data & 0x0F;
    seen_ |= 1u << piece;

    std::optional<TimeCode> code;
    if (locked_) {
        bool passed = false;
        for (int k = step - 1; k >= 0; --k) {
            const int q = (piece - k + 8) % 8; // the positions passed, in turn
            if (q == 0)
                round_ = last_;
            if (q % 4 == 3) {
                last_ = NextFrame(last_);
                passed = true;
            }
        }
        if (step == 0 || step > kMostLost + 1 || pieces_[piece] != Nibble(round_, piece))
            locked_ = false;
        else if (passed)
            code = last_;
    }
    if (piece != 7)
        return code;
    const bool whole = seen_ == 0xFF;
    seen_ = 0;
    if (!whole || locked_)
        return code;
    TimeCode tc;
    tc.frames = pieces_[0] | ((pieces_[1] & 1) << 4);
    tc.seconds = pieces_[2] | ((pieces_[3] & 3) << 4);
    tc.minutes = pieces_[4] | ((pieces_[5] & 3) << 4);
    tc.hours = pieces_[6] | ((pieces_[7] & 1) << 4);
    tc.rate = (pieces_[7] >> 1) & 3;
    if (!Checked(tc))
        return std::nullopt;
    last_ = NextFrame(NextFrame(tc));
    round_ = last_;
    locked_ = true;
    return last_;
}

} // namespace stagora
