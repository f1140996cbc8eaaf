// The parameter rows of a spot as the information dialogs list them: its
// fixture type's rows first, then its own devices; the row key and the three
// sort orders.
#include "visualiser/Spot.h"
#include "visualiser/SpotParameters.h"
#include "visualiser/SpotPatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stagora::vis::test {
namespace {

// A row as the tests compare it: the name text, the channel's offset within the type and its
// address. The defaulted equality covers all three fields, so comparing two lists also checks
// their order.
struct Row {
    std::string name;
    std::int32_t offset, address;
    bool operator==(const Row&) const = default;
};

class Rows : public CParameterRows {
public:
    void AddParameterRow(std::int32_t number, const void*, std::int32_t offset, std::int32_t address) override
    {
        list.push_back({ParameterName(number), offset, address});
    }
    std::vector<Row> list;
};

TEST(SpotParametersTest, OwnDevicesOfASpotOnAnEmptyTypeComeWithNoOffset)
{
    CSpotPatch empty;
    CSpot spot;
    spot.DeviceMask = kZoomDevice | kBeamDevice | kMixerDevice | kScroller2Device;
    // The lines below write straight into the devices, so MakeDefault has to create each one
    // first; setting the mask does not replace that step.
    for (std::uint32_t bit : {kZoomDevice, kBeamDevice, kMixerDevice, kScroller2Device})
        spot.MakeDefault(bit);
    spot.Patch = &empty;
    spot.ZoomChannel->FirstChannel = 40;
    spot.Beam->Pan = {};
    spot.Beam->Pan.Mode = 5; // the first 12-bit join: no high row
    spot.Beam->Pan.FirstChannel = 41;
    spot.Beam->Tilt.Mode = 7;
    spot.Beam->Tilt.FirstChannel = 43;
    spot.Beam->Tilt.SecondChannel = 44;
    auto* mixer = static_cast<CTriChromaDevice*>(spot.Colours[0].get());
    mixer->Red.FirstChannel = 45;
    mixer->Green.FirstChannel = 46;
    mixer->Blue.FirstChannel = 47;
    static_cast<CScrollerDevice*>(spot.Colours[1].get())->FirstChannel = 48;
    Rows rows;
    ListParameters(spot, rows);
    // Offset -1 stands for a row that no type supplies. Pan in mode 5 gives a low row only, while
    // tilt in mode 7 gives channel 43 as its low row and 44 as its high row.
    const std::vector<Row> expected = {
        {"Zoom", -1, 40},          {"Pan (Low)", -1, 41},      {"Tilt (Low)", -1, 43},
        {"Tilt (High)", -1, 44},   {"ColorRGB: Red", -1, 45},  {"ColorRGB: Green", -1, 46},
        {"ColorRGB: Blue", -1, 47}, {"ColorWheel 1", -1, 48},
    };
    EXPECT_EQ(rows.list, expected);
}

TEST(SpotParametersTest, ATypeThatSuppliesEverythingGivesOnlyItsRows)
{
    CSpotPatch type;
    type.DeviceMask = kIntensityDevice | kGoboWheelDevice;
    type.MakeDefault(kIntensityDevice);
    type.MakeDefault(kGoboWheelDevice);
    type.IntensityChannel->FirstChannel = 5;
    type.GoboWheel->FirstChannel = 2;
    CSpot spot;
    spot.DeviceMask = kIntensityDevice; // its own dimmer gives way to the type's
    spot.DmxAddress = 100;
    // Applying the type adds the address to its channels: dimmer offset 5 becomes 105 and wheel
    // offset 2 becomes 102. The rows keep the listing order rather than the channel order, so 105
    // comes before 102.
    type.ApplyToSpot(spot, 100);
    spot.Patch = &type;
    Rows rows;
    ListParameters(spot, rows);
    EXPECT_EQ(rows.list, (std::vector<Row> {{"Dimmer", 5, 105}, {"Gobowheel", 2, 102}}));
}

TEST(SpotParametersTest, RowsSortByNameAddressOrOffset)
{
    const struct {
        std::int32_t mode;
        std::uint32_t a, b;
        int sign;
    } cases[] = {
        {kSortByName, ParameterRowKey(3, 0, 20), ParameterRowKey(3, 0, 10), 1},   // same name: by address
        {kSortByName, ParameterRowKey(1, 0, 5), ParameterRowKey(3, 0, 10), 1},    // "Zoom" after "Dimmer"
        {kSortByAddress, ParameterRowKey(1, 0, 10), ParameterRowKey(3, 0, 10), 1}, // same address: by name
        {kSortByAddress, ParameterRowKey(1, 0, 9), ParameterRowKey(3, 0, 10), -1},
        {kSortByOffset, ParameterRowKey(3, -1, 50), ParameterRowKey(3, 0, 10), -1}, // -1 before 0
        {kSortByOffset, ParameterRowKey(3, 4, 10), ParameterRowKey(1, 4, 10), -1},  // same offset: by name
        {kSortByOffset, ParameterRowKey(3, 4, 10), ParameterRowKey(3, 4, 10), 0},
        {3, ParameterRowKey(3, 4, 10), ParameterRowKey(1, 0, 10), 0},
    };
    for (const auto& c : cases) {
        const std::int32_t r = CompareParameterRows(c.a, c.b, c.mode);
        // Only the sign of the comparison matters, so it is reduced to -1, 0 or 1. Mode 3 is none
        // of the three sort orders, and there even two unlike rows compare equal.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.mode << " " << std::hex << c.a << " " << c.b;
    }
    // The key packs a row into 32 bits: address 0x1234 in the upper half, offset -1 as the byte
    // 0xFF below it, and number 18 as the lowest byte 0x12.
    EXPECT_EQ(ParameterRowKey(18, -1, 0x1234), 0x1234FF12u);
    EXPECT_STREQ(ParameterName(18), "Gobowheel 2");
    // Numbers just outside 1 to 18 give an empty text, not a null pointer.
    EXPECT_STREQ(ParameterName(0), "");
    EXPECT_STREQ(ParameterName(19), "");
}

} // namespace
} // namespace stagora::vis::test
