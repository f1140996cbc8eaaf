/*
 * Answers mixer calls from the public destinations vector instead of a sound card, so a caller
 * fills that vector first and can inspect the recorded sets afterwards. Line and control ids are
 * computed from positions in the vectors, and lineOf() reverses that computation for control(),
 * get() and set(). Adding or removing lines therefore changes which line an id already handed out
 * refers to.
 */
#include "platform/mixer/Mixer.h"

namespace stagora::mixer {

namespace {

// Line ids: destination d as (d + 1) << 16, its source s as that plus s + 1;
// a control id is the line id times 4 plus 1 (volume), 2 (mute) or 3 (meter).
std::uint32_t LineId(int d, int s) { return (std::uint32_t(d + 1) << 16) + std::uint32_t(s + 1); }

} // namespace

bool MemoryMixer::open()
{
    if (destinations.empty())
        return false;
    // Counts each successful call, not just the first.
    ++opens;
    return true;
}

std::optional<Caps> MemoryMixer::caps()
{
    if (destinations.empty())
        return std::nullopt;
    return Caps{int(destinations.size()), productName};
}

// A negative s selects the destination's own line, which destination() relies on and source() must
// rule out beforehand.
std::optional<LineInfo> MemoryMixer::info(int d, int s)
{
    if (d < 0 || d >= int(destinations.size()))
        return std::nullopt;
    const Destination& dest = destinations[std::size_t(d)];
    if (s >= int(dest.sources.size()))
        return std::nullopt;
    const Line& line = s < 0 ? dest.line : dest.sources[std::size_t(s)];
    LineInfo i;
    i.destination = d;
    i.source = s < 0 ? 0 : s;
    i.lineId = LineId(d, s);
    i.componentType = line.componentType;
    i.channels = line.channels;
    i.connections = s < 0 ? int(dest.sources.size()) : 0;
    i.name = line.name;
    return i;
}

std::optional<LineInfo> MemoryMixer::destination(int d) { return info(d, -1); }
std::optional<LineInfo> MemoryMixer::source(int d, int s) { return s < 0 ? std::nullopt : info(d, s); }

// Searches each destination before its sources, then moves to the next destination; the first
// match wins.
std::optional<LineInfo> MemoryMixer::lineOfType(std::uint32_t componentType)
{
    for (int d = 0; d < int(destinations.size()); ++d) {
        if (destinations[std::size_t(d)].line.componentType == componentType)
            return info(d, -1);
        for (int s = 0; s < int(destinations[std::size_t(d)].sources.size()); ++s)
            if (destinations[std::size_t(d)].sources[std::size_t(s)].componentType == componentType)
                return info(d, s);
    }
    return std::nullopt;
}

MemoryMixer::Line* MemoryMixer::lineOf(std::uint32_t id)
{
    const std::uint32_t lineId = id / 4;
    // For id 262153 the line id is 65538, giving d = 0 and s = 1. Low bits of zero give s = -1,
    // the destination line itself.
    const int d = int(lineId >> 16) - 1, s = int(lineId & 0xFFFF) - 1;
    if (d < 0 || d >= int(destinations.size()))
        return nullptr;
    Destination& dest = destinations[std::size_t(d)];
    if (s < 0)
        return &dest.line;
    return s < int(dest.sources.size()) ? &dest.sources[std::size_t(s)] : nullptr;
}

std::uint32_t MemoryMixer::control(std::uint32_t lineId, std::uint32_t controlType)
{
    // lineOf() expects a control id, so the line id is multiplied by 4 to undo its division.
    Line* line = lineOf(lineId * 4);
    if (!line)
        return 0;
    if (controlType == kVolume && line->volume)
        return lineId * 4 + 1;
    if (controlType == kMute && line->mute)
        return lineId * 4 + 2;
    if (controlType == kPeakMeter && line->meter)
        return lineId * 4 + 3;
    return 0;
}

std::vector<std::int32_t> MemoryMixer::get(std::uint32_t id, int channels)
{
    Line* line = lineOf(id);
    if (!line || channels < 1)
        return {};
    if (id % 4 == 3)
        return std::vector<std::int32_t>(std::size_t(channels), line->meterValue);
    std::vector<std::int32_t> values = id % 4 == 1 ? line->volumeValues : line->muteValues;
    // Fits the stored values to the channel count: a stored {100} read for two channels gives
    // {100, 100}, extra values are cut, and nothing stored reads as zeros.
    values.resize(std::size_t(channels), values.empty() ? 0 : values.back());
    return values;
}

bool MemoryMixer::set(std::uint32_t id, const std::vector<std::int32_t>& values)
{
    Line* line = lineOf(id);
    if (!line || id % 4 == 3 || id % 4 == 0)
        return false;
    // Rejected calls return before this point, so only accepted sets are recorded. Values are
    // stored as given, without clamping to 0..65535.
    sets.emplace_back(id, values);
    (id % 4 == 1 ? line->volumeValues : line->muteValues) = values;
    return true;
}

} // namespace stagora::mixer
