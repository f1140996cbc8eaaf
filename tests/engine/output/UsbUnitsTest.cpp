// The USB units' records: opening, serial numbers, receive and close.
#include "dmx/engine/UsbUnits.h"

#include "platform/usbdmx/UsbDmxSim.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace stagora::test {
namespace {

// The serial number expected for a unit that never answered.
const std::string kDashes(18, '-');

// Two units are attached before each test, as the simulator's state is static and would otherwise
// carry over from the test before. Records 3 and 4 therefore stand for absent units.
class UsbUnitsTest : public ::testing::Test {
protected:
    void SetUp() override { UsbDmxSim::reset(2); }

    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    FakeClock clock;
    // Holds references to `mem` and `clock`, so it is declared after them.
    UsbUnitsModule usb{*mem, clock};
};

TEST_F(UsbUnitsTest, WithoutTheLibraryTheFlagsKeepTheirValues)
{
    UsbDmxSim::setLoaded(false);
    // Values left from before tell the two fields apart: the flag stays 1, while the handle goes
    // from 77 to 0.
    mem->UsbUnits[2].Present = 1;
    mem->UsbUnits[2].Handle = 77;
    usb.OpenUsbUnits();
    EXPECT_EQ(mem->UsbUnits[1].Present, 0);
    EXPECT_EQ(mem->UsbUnits[2].Present, 1);
    EXPECT_EQ(mem->UsbUnits[2].Handle, 0);
}

TEST_F(UsbUnitsTest, OpensEveryUnitThatAnswers)
{
    usb.OpenUsbUnits();
    for (int u = 1; u <= 4; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(usb.unitPresent(u), u <= 2);
        // Records count from 1 and the simulator from 0. The absent units are compared too.
        EXPECT_EQ(mem->UsbUnits[u].Handle, UsbDmxSim::unit(u - 1).handle);
    }
}

TEST_F(UsbUnitsTest, SerialNumbersAreReadOnceAndKept)
{
    usb.OpenUsbUnits();
    usb.WaitForUsbSerials();
    EXPECT_EQ(mem->UsbUnits[1].SerialNumber, "SLU00001");
    EXPECT_EQ(mem->UsbUnits[2].SerialNumber, "SLU00002");
    const long reads = UsbDmxSim::unit(0).serialReads;

    usb.OpenUsbUnits();
    usb.WaitForUsbSerials();
    // An unchanged read count shows that the second wait used the kept number instead of asking
    // the unit again.
    EXPECT_EQ(UsbDmxSim::unit(0).serialReads, reads);
}

TEST_F(UsbUnitsTest, SilentUnitIsReopenedUntilItsTwoSecondsAreOver)
{
    // Here -1 keeps unit 1 silent for the whole wait, while 2 silences just the first two reads of
    // unit 2.
    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) { u.silentSerialReads = -1; });
    UsbDmxSim::edit(1, [](UsbDmxSimUnit& u) { u.silentSerialReads = 2; });
    usb.OpenUsbUnits();
    const double start = clock.monotonicSeconds();
    usb.WaitForUsbSerials();
    const UsbDmxSimUnit first = UsbDmxSim::unit(0);
    EXPECT_EQ(mem->UsbUnits[1].SerialNumber, kDashes);
    EXPECT_GE(first.closes, 1);
    // Every close was followed by a new open, on top of the first one: two closes would mean three
    // opens. The unit thus ends up open although it gave no serial number.
    EXPECT_EQ(first.opens, first.closes + 1);
    // The record must follow the reopening, or later calls would use a handle already closed.
    EXPECT_EQ(mem->UsbUnits[1].Handle, first.handle);
    EXPECT_NE(mem->UsbUnits[1].Present, 0);
    // Unit 2 answers at its third read, after two reopenings of its own.
    EXPECT_EQ(mem->UsbUnits[2].SerialNumber, "SLU00002");
    EXPECT_EQ(UsbDmxSim::unit(1).closes, 2);
    // Below two full waits of two seconds, since unit 2 answers before its own time is up.
    EXPECT_LT(clock.monotonicSeconds() - start, 4.0);
}

TEST_F(UsbUnitsTest, ReceiveFillsPresetBWithoutTheStartCode)
{
    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) {
        // A start code that must not reach the levels: slot 1 goes to PresetB[1], and PresetB[0]
        // stays 0.
        u.input[0] = 0xCC;
        u.input[1] = 10;
        u.input[512] = 20;
    });
    UsbDmxSim::edit(1, [](UsbDmxSimUnit& u) { u.input[1] = 30; });
    usb.OpenUsbUnits();
    // An old level on a slot that receives 0, to show that zeros are written as well.
    mem->PresetB[2] = 99;
    usb.UsbReceive();
    EXPECT_EQ(mem->PresetB[1], 10);
    EXPECT_EQ(mem->PresetB[2], 0);
    EXPECT_EQ(mem->PresetB[512], 20);
    // Unit 2 continues after the first 512 channels: 512 + 1 = 513.
    EXPECT_EQ(mem->PresetB[513], 30);
    EXPECT_EQ(mem->PresetB[0], 0);
}

TEST_F(UsbUnitsTest, CloseLetsGoOfEveryHandle)
{
    usb.OpenUsbUnits();
    usb.CloseUsbUnits();
    // Checked on the simulator's side, where handle 0 marks a closed unit.
    EXPECT_EQ(UsbDmxSim::unit(0).handle, 0);
    EXPECT_EQ(UsbDmxSim::unit(1).handle, 0);
}

} // namespace
} // namespace stagora::test
