/*
 * Drives the susbdmx calls against simulated units and checks each answer from both sides: the
 * value the caller gets and the counters the simulator keeps. A call reports success by a nonzero
 * return and failure by 0, and the handle from an open leads the later calls to a unit. Tests
 * arrange faults through UsbDmxSim::edit, which also reaches units that are already open. The
 * simulator's state is shared by the whole process, so the fixture resets it around each test. The
 * small helpers wrap open, serial read, transmit and receive with fixed arguments.
 */
#include "platform/usbdmx/UsbDmx.h"
#include "platform/usbdmx/UsbDmxSim.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace stagora;

namespace {

// Every test starts with units 0 and 1 connected. The teardown clears the two variables as well,
// because the environment test sets them for the whole process and a later reader would still see
// them.
struct UsbDmx : ::testing::Test {
    void SetUp() override { UsbDmxSim::reset(2); }
    void TearDown() override
    {
        ::unsetenv("STAGORA_USBDMX");
        ::unsetenv("STAGORA_USBDMX_UNITS");
        UsbDmxSim::reset(0);
    }
};

std::int32_t openUnit(int index)
{
    // The handle stays 0 if the open fails, and EXPECT lets the test run on with it. Each call is
    // a real open, so it replaces the handle an earlier call got for the same unit.
    std::int32_t handle = 0;
    EXPECT_NE(susbdmx_open(static_cast<std::int16_t>(index), handle), 0) << index;
    return handle;
}

// The console's serial read: an 18-character buffer of dashes, length 18.
std::string readSerial(std::int32_t handle, std::int16_t* result = nullptr)
{
    std::string buffer(18, '-');
    // The length goes in as the room in the buffer and comes back as the characters written. For
    // "SLU00001" it returns 8 and the remaining dashes are cut off below; a failed read leaves 18,
    // so all the dashes are returned.
    std::int32_t length = 18;
    const auto rc = susbdmx_serial_get(handle, buffer.data(), length);
    if (result != nullptr)
        *result = rc;
    return buffer.substr(0, static_cast<std::size_t>(length));
}

std::int16_t transmit(std::int32_t handle, const std::uint8_t* frame, std::int32_t length = 513)
{
    // The out values are thrown away: callers of this helper judge by the return code alone,
    // nonzero for sent.
    std::int32_t sent = -1;
    std::uint8_t status = 9;
    return susbdmx_tx(handle, 0, length, frame, 2, 0.1f, 0.00012f, 0.0018f, sent, status);
}

std::int16_t receive(std::int32_t handle, std::uint8_t* buffer)
{
    // The caller's buffer must have room for the 513 bytes asked for here.
    std::uint8_t status = 9, startCode = 9;
    std::int32_t received = -1;
    return susbdmx_rx(handle, 0, 513, buffer, 1.1f, 0, status, received, startCode);
}

}  // namespace

TEST_F(UsbDmx, EnvironmentChoosesTheBackEnd)
{
    struct Case {
        const char* backend;  // null: unset
        const char* units;    // null: unset
        bool loaded;
        int present;
    };
    // An unusable unit count gives no units instead of a clamped or partly read number: "5" does
    // not become 4, and "2x" does not become 2. A count with no back-end named still selects
    // simulated units.
    const Case cases[] = {
        {nullptr, nullptr, true, 0},  // a console without hardware finds no unit
        {"sim", nullptr, true, 0},
        {"sim", "2", true, 2},
        {nullptr, "4", true, 4},
        {"sim", "5", true, 0},
        {"sim", "-1", true, 0},
        {"sim", "2x", true, 0},
        {"none", "3", false, 0},
        {"hardware", "3", false, 0},  // no such back-end here: absent, never faked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.backend ? c.backend : "-") + "/" + (c.units ? c.units : "-"));
        // The last argument of setenv makes it overwrite, so a row never runs with the value of
        // the row before it.
        c.backend ? ::setenv("STAGORA_USBDMX", c.backend, 1) : ::unsetenv("STAGORA_USBDMX");
        c.units ? ::setenv("STAGORA_USBDMX_UNITS", c.units, 1) : ::unsetenv("STAGORA_USBDMX_UNITS");
        // The variables are picked up here, so this has to follow both settings above.
        UsbDmxSim::readEnvironment();
        EXPECT_EQ(susbdmx_loaded(), c.loaded);
        int present = 0;
        for (int i = 0; i < kUsbDmxUnitCount; ++i) {
            std::int32_t handle = 0;
            if (susbdmx_open(static_cast<std::int16_t>(i), handle) != 0) {
                // The present counter doubles as the next expected index. If units 0 and 2 opened
                // but 1 did not, index 2 would meet a count of 1 and fail.
                EXPECT_EQ(i, present) << "units are connected from index 0 on";
                ++present;
            }
        }
        EXPECT_EQ(present, c.present);
    }
}

TEST_F(UsbDmx, OpenGivesDistinctHandlesAndFailureLeavesTheHandle)
{
    // Handles start at 0, so the check on handles[2] below shows that a refused open wrote
    // nothing.
    std::array<std::int32_t, 4> handles{};
    std::array<std::int16_t, 4> present{};
    for (std::int16_t i = 0; i < 4; ++i)
        present[i] = susbdmx_open(i, handles[i]);
    EXPECT_NE(present[0], 0);
    EXPECT_NE(present[1], 0);
    EXPECT_EQ(present[2], 0);
    EXPECT_EQ(present[3], 0);
    EXPECT_NE(handles[0], 0);
    EXPECT_NE(handles[1], 0);
    EXPECT_NE(handles[0], handles[1]);
    EXPECT_EQ(handles[2], 0);

    // A nonzero start value tells an untouched handle from one that was cleared. The refusals
    // cover an unconnected index, one on either side of the range, and a connected unit told to
    // fail.
    std::int32_t kept = 1234;
    EXPECT_EQ(susbdmx_open(2, kept), 0);
    EXPECT_EQ(susbdmx_open(-1, kept), 0);
    EXPECT_EQ(susbdmx_open(4, kept), 0);
    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) { u.failOpen = true; });
    EXPECT_EQ(susbdmx_open(0, kept), 0);
    EXPECT_EQ(kept, 1234);
}

TEST_F(UsbDmx, ReopenReplacesTheHandleAndCloseEndsIt)
{
    const std::uint8_t frame[513] = {};
    const auto first = openUnit(0);
    const auto second = openUnit(0);  // a new bring-up opens without closing
    EXPECT_NE(first, second);
    // The second open made the first handle stale, so a transmit on it must not reach the unit.
    EXPECT_EQ(transmit(first, frame), 0);
    EXPECT_NE(transmit(second, frame), 0);

    EXPECT_EQ(susbdmx_close(0), 0);  // the console closes every slot, 0 included
    // Closing the stale handle fails and must not close the unit under its newer handle, which the
    // next line still closes successfully.
    EXPECT_EQ(susbdmx_close(first), 0);
    EXPECT_NE(susbdmx_close(second), 0);
    EXPECT_EQ(transmit(second, frame), 0);
    EXPECT_EQ(UsbDmxSim::unit(0).handle, 0);
    EXPECT_EQ(UsbDmxSim::unit(0).opens, 2);
    // Three closes were tried, but just the one on the live handle counts.
    EXPECT_EQ(UsbDmxSim::unit(0).closes, 1);
}

TEST_F(UsbDmx, SerialNumberFillsTheDashedBuffer)
{
    const auto handle = openUnit(0);
    std::int16_t rc = 0;
    // The result has 8 characters, so this also checks that the length was lowered from 18.
    EXPECT_EQ(readSerial(handle, &rc), "SLU00001");
    EXPECT_NE(rc, 0);
    EXPECT_EQ(readSerial(openUnit(1)), "SLU00002");

    // A serial longer than the buffer is cut to it.
    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) { u.serial = std::string(30, 'S'); });
    EXPECT_EQ(readSerial(handle), std::string(18, 'S'));
}

TEST_F(UsbDmx, SilentUnitLeavesTheDashes)
{
    const auto handle = openUnit(0);
    // The count is used up by reads: the first goes here, the second after the reopen, and the
    // third read gets the serial.
    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) { u.silentSerialReads = 2; });
    std::int16_t rc = 1;
    EXPECT_EQ(readSerial(handle, &rc), std::string(18, '-'));
    EXPECT_EQ(rc, 0);
    // Silence counts across a close and reopen, as the console's retry does.
    susbdmx_close(handle);
    const auto reopened = openUnit(0);
    EXPECT_EQ(readSerial(reopened), std::string(18, '-'));
    EXPECT_EQ(readSerial(reopened), "SLU00001");

    // A negative count is never used up, so the unit stays silent for all five reads.
    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) { u.silentSerialReads = -1; });
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readSerial(reopened), std::string(18, '-'));
    // One read before the close, two after the reopen and five in the loop make 8. Silent reads
    // are counted too.
    EXPECT_EQ(UsbDmxSim::unit(0).serialReads, 8);
}

TEST_F(UsbDmx, ReceiveDeliversTheInjectedFrame)
{
    const auto handle = openUnit(0);
    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) {
        // The product is cut to eight bits, so slot 37 holds 259 - 256 = 3. Any 256 slots in a row
        // hold different values, which makes a frame shifted by a slot show up.
        for (int i = 0; i < 513; ++i)
            u.input[i] = static_cast<std::uint8_t>(i * 7);
    });
    std::array<std::uint8_t, 514> buffer{};  // the console's 0..513 buffer
    // A guard byte just behind the 513 bytes asked for; the check after the loop reads it again.
    buffer[513] = 0xEE;
    std::uint8_t status = 9, startCode = 9;
    std::int32_t received = 0;
    ASSERT_NE(susbdmx_rx(handle, 0, 513, buffer.data(), 1.1f, 0, status, received, startCode), 0);
    EXPECT_EQ(received, 513);
    EXPECT_EQ(status, 0);
    // Slot 0 of the injected frame is 0, and the start code agrees with it. Starting from 9 proves
    // the call wrote it.
    EXPECT_EQ(startCode, 0);
    for (int i = 0; i < 513; ++i)
        ASSERT_EQ(buffer[i], static_cast<std::uint8_t>(i * 7)) << i;
    EXPECT_EQ(buffer[513], 0xEE) << "writes past the frame";

    // A failing receive leaves the caller's zero-filled buffer as it was.
    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) { u.failRx = true; });
    std::array<std::uint8_t, 514> fresh{};
    EXPECT_EQ(receive(handle, fresh.data()), 0);
    EXPECT_EQ(fresh, (std::array<std::uint8_t, 514>{}));
}

TEST_F(UsbDmx, TransmitKeepsFrameAndArguments)
{
    const auto handle = openUnit(1);
    std::array<std::uint8_t, 2049> frame{};  // unit frames are 0..2048, 513 sent
    for (int i = 1; i <= 2048; ++i)
        frame[i] = static_cast<std::uint8_t>(i);
    std::int32_t sent = 0;
    std::uint8_t status = 9;
    ASSERT_NE(susbdmx_tx(handle, 0, 513, frame.data(), 2, 0.1f, 0.0002f, 0.002f, sent, status), 0);
    EXPECT_EQ(sent, 513);
    EXPECT_EQ(status, 0);
    // This is a copy taken after the first transmit. The longer transmit further down does not
    // show in it, so the last check asks the simulator again.
    const auto unit = UsbDmxSim::unit(1);
    EXPECT_EQ(unit.transmits, 1);
    for (int i = 0; i < 513; ++i)
        ASSERT_EQ(unit.transmitted[i], frame[i]) << i;
    EXPECT_EQ(unit.lastTx.length, 513);
    EXPECT_EQ(unit.lastTx.config, 2);
    EXPECT_FLOAT_EQ(unit.lastTx.time, 0.1f);
    EXPECT_FLOAT_EQ(unit.lastTx.timeBreak, 0.0002f);
    EXPECT_FLOAT_EQ(unit.lastTx.timeMab, 0.002f);

    // Longer lengths never reach past one frame.
    EXPECT_NE(transmit(handle, frame.data(), 2049), 0);
    EXPECT_EQ(UsbDmxSim::unit(1).transmitted[512], frame[512]);
}

TEST_F(UsbDmx, FailuresAreReportedNeverFaked)
{
    const std::uint8_t frame[513] = {0, 255};
    const auto handle = openUnit(0);
    // The odd start values show below that failed queries leave the caller's variables alone.
    std::int16_t id = -7, version = -7;

    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) { u.failTx = true; });
    EXPECT_EQ(transmit(handle, frame), 0);
    // A refused transmit is not counted, so the counter stands for frames the unit took.
    EXPECT_EQ(UsbDmxSim::unit(0).transmits, 0);

    // Unplugged after open: every call on the handle fails.
    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) { u.failTx = false; u.connected = false; });
    EXPECT_EQ(transmit(handle, frame), 0);
    EXPECT_EQ(readSerial(handle), std::string(18, '-'));
    EXPECT_EQ(susbdmx_device_id(handle, id), 0);
    EXPECT_EQ(susbdmx_device_version(handle, version), 0);
    EXPECT_EQ(id, -7);
    EXPECT_EQ(version, -7);
    // Handle 0 belongs to no unit. On the next line the unit and its handle are good, so the null
    // frame alone causes the refusal.
    EXPECT_EQ(transmit(0, frame), 0);
    EXPECT_EQ(transmit(openUnit(1), nullptr), 0);
}

TEST_F(UsbDmx, IdentityAndVersion)
{
    // Unit 0 is left as reset made it, so the checks cover the default identity first and the
    // edited one after.
    UsbDmxSim::edit(1, [](UsbDmxSimUnit& u) { u.deviceId = 3; u.deviceVersion = 112; });
    std::int16_t id = 0, version = 0;
    // Each line opens unit 0 anew and uses the handle at once, before the next open makes it
    // stale.
    EXPECT_NE(susbdmx_device_id(openUnit(0), id), 0);
    EXPECT_NE(susbdmx_device_version(openUnit(0), version), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(version, 1);
    const auto second = openUnit(1);
    susbdmx_device_id(second, id);
    susbdmx_device_version(second, version);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(version, 112);
}

TEST_F(UsbDmx, AbsentLibraryAnswersNothing)
{
    // Opened while the library is still present, so the failures below come from its absence and
    // not from a bad handle.
    const auto handle = openUnit(0);
    UsbDmxSim::setLoaded(false);
    EXPECT_FALSE(susbdmx_loaded());
    std::int32_t kept = 55;
    EXPECT_EQ(susbdmx_open(0, kept), 0);
    EXPECT_EQ(kept, 55);
    const std::uint8_t frame[513] = {};
    EXPECT_EQ(transmit(handle, frame), 0);
    std::array<std::uint8_t, 514> buffer{};
    EXPECT_EQ(receive(handle, buffer.data()), 0);
    EXPECT_EQ(readSerial(handle), std::string(18, '-'));
    EXPECT_EQ(susbdmx_close(handle), 0);
}

// The engine's timer thread transmits while the window thread receives.
TEST_F(UsbDmx, CallsFromSeveralThreads)
{
    // Both units are opened before the threads start, so no open can replace a handle in use.
    const auto out = openUnit(0);
    const auto in = openUnit(1);
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own buffers; what the two share is the library and the simulator
            // behind it.
            std::array<std::uint8_t, 513> frame{};
            std::array<std::uint8_t, 514> buffer{};
            for (int i = 0; i < kRounds; ++i) {
                frame[1] = static_cast<std::uint8_t>(i);
                if (t == 0)
                    transmit(out, frame.data());
                else
                    receive(in, buffer.data());
            }
        });
    // Joining first means the counters are final when read, and that the locals captured by
    // reference outlive the threads.
    for (auto& t : threads)
        t.join();
    // Failed transmits are not counted, so an exact 2000 means that every call succeeded and no
    // increment was lost between the threads.
    EXPECT_EQ(UsbDmxSim::unit(0).transmits, kRounds);
    EXPECT_EQ(UsbDmxSim::unit(1).receives, kRounds);
}
