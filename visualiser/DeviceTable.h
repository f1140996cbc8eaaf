#pragma once
// The tables devices pair with their breakpoints (colour frames, ramp
// segments, gobo slots): one entry per breakpoint, shared by a device and its
// copies and never changed once read. A record holds the breakpoints and then
// the entries; both are taken together or not at all, so the two tables always
// have the same length.

#include "visualiser/DmxChannel.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace stagora::vis {

template <class Entry>
using SharedTable = std::shared_ptr<const std::vector<Entry>>;

// Sets the breakpoints and their entries together; an empty table, or
// tables of two lengths, leave the device without either.
template <class Entry>
void SetDeviceTable(CTableDmxChannel& channel, SharedTable<Entry>& table, std::vector<std::uint16_t> points,
                    std::vector<Entry> entries)
{
    if (points.empty() || points.size() != entries.size()) {
        channel.SetBreakpoints({});
        table.reset();
        return;
    }
    channel.SetBreakpoints(std::move(points));
    table = std::make_shared<const std::vector<Entry>>(std::move(entries));
}

// The channel's table record, then one entry per breakpoint through
// readEntry(in, entry) -> bool. On a damaged record the device is left
// without a table and the reader is failed.
template <class Entry, class ReadEntry>
bool ReadDeviceTable(CTableDmxChannel& channel, SharedTable<Entry>& table, CArchiveReader& in, ReadEntry readEntry)
{
    table.reset();
    if (!channel.CTableDmxChannel::Serialize(in)) {
        channel.SetBreakpoints({});
        return false;
    }
    std::vector<std::uint16_t> points = channel.Breakpoints ? *channel.Breakpoints : std::vector<std::uint16_t> {};
    std::vector<Entry> entries(points.size());
    for (auto& entry : entries)
        if (!readEntry(in, entry) || !in.Ok()) {
            in.Fail();
            channel.SetBreakpoints({});
            return false;
        }
    SetDeviceTable(channel, table, std::move(points), std::move(entries));
    return true;
}

// How many entries can be used: the smaller of the two tables.
template <class Entry>
std::int32_t DeviceTableCount(const CTableDmxChannel& channel, const SharedTable<Entry>& table)
{
    return table ? std::min(channel.BreakpointCount(), std::int32_t(table->size())) : 0;
}

} // namespace stagora::vis
