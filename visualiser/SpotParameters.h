#pragma once
// What the spot information dialogs share: the names of the 18 parameters a
// fixture reports, the 32-bit key each list row carries (parameter, offset
// in the fixture type, DMX channel) and the orders the rows sort in.

#include <cstdint>

namespace stagora::vis {

class CParameterRows;
class CSpot;

constexpr int kParameterCount = 18;
// Index 1 "Zoom" .. 18 "Gobowheel 2"; index 0 and any other has "".
const char* ParameterName(std::int32_t index);

// Bits 0-7 the parameter, 8-15 the offset's low byte, 16-31 the channel.
std::uint32_t ParameterRowKey(std::int32_t index, std::int32_t offset, std::int32_t address);

enum ParameterSort : std::int32_t { kSortByName = 0, kSortByAddress = 1, kSortByOffset = 2 };
// Negative, 0 or positive; mode 0 by name then channel, 1 by channel then
// name, 2 by offset (-1 first) then name; any other mode 0.
std::int32_t CompareParameterRows(std::uint32_t key1, std::uint32_t key2, std::int32_t mode);

// The rows of a spot: its fixture type's first (offsets in the type,
// channels from the spot's address), then the devices the spot carries
// beyond its type (offset -1).
void ListParameters(const CSpot& spot, CParameterRows& rows);

} // namespace stagora::vis
