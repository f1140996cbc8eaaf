#include "visualiser/SpotParameters.h"

#include "visualiser/Spot.h"
#include "visualiser/SpotPatch.h"

#include <cstring>

namespace stagora::vis {

namespace {

constexpr const char* kNames[kParameterCount + 1] = {
    "",           "Zoom",          "Iris",          "Dimmer",          "Pan (Low)",       "Pan (High)",
    "Tilt (Low)", "Tilt (High)",   "ColorRGB: Red", "ColorRGB: Green", "ColorRGB: Blue", "ColorWheel 1",
    "ColorWheel 2", "ColorWheel 3", "Gobowheel",    "Gobo rotation",   "Gobo indexing",  "Shutterblock",
    "Gobowheel 2"};

std::int32_t Order(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

std::int32_t ByName(std::uint32_t key1, std::uint32_t key2)
{
    const int c = std::strcmp(ParameterName(std::int32_t(key1 & 0xFF)), ParameterName(std::int32_t(key2 & 0xFF)));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

const char* ParameterName(std::int32_t index)
{
    return index >= 0 && index <= kParameterCount ? kNames[index] : "";
}

std::uint32_t ParameterRowKey(std::int32_t index, std::int32_t offset, std::int32_t address)
{
    return (std::uint32_t(index) & 0xFF) | (std::uint32_t(offset) & 0xFF) << 8 | (std::uint32_t(address) & 0xFFFF) << 16;
}

std::int32_t CompareParameterRows(std::uint32_t key1, std::uint32_t key2, std::int32_t mode)
{
    std::int32_t first = 0;
    switch (mode) {
    case kSortByName:
        first = ByName(key1, key2);
        return first ? first : Order(key1 >> 16, key2 >> 16);
    case kSortByAddress:
        first = Order(key1 >> 16, key2 >> 16);
        break;
    case kSortByOffset:
        // Offset -1 (0xFF) comes round to 0, before offset 0.
        first = Order(((key1 >> 8) + 1) & 0xFF, ((key2 >> 8) + 1) & 0xFF);
        break;
    default:
        return 0;
    }
    return first ? first : ByName(key1, key2);
}

namespace {

// A fixture type's rows, each with the spot's own copy of its device: the
// copy moved to the spot's address and chained to the spot's other devices,
// so whoever reads a row reads what the spot is drawn from.
class PlacedRows : public CParameterRows {
public:
    explicit PlacedRows(const CSpot& spot, CParameterRows& rows) : spot_(spot), rows_(rows) {}
    void AddParameterRow(std::int32_t number, const void* source, std::int32_t relative,
                         std::int32_t channel) override
    {
        rows_.AddParameterRow(number, spot_.SameSlotDevice(*spot_.Patch, source), relative, channel);
    }

private:
    const CSpot& spot_;
    CParameterRows& rows_;
};

} // namespace

void ListParameters(const CSpot& spot, CParameterRows& rows)
{
    if (spot.Patch) {
        PlacedRows placed(spot, rows);
        spot.Patch->ListPatchParameters(placed, spot.DmxAddress);
    }
    spot.ListOwnParameters(rows, spot.DeviceMask);
}

} // namespace stagora::vis
