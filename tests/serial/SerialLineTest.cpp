/*
 * Takes a serial line through its life: choosing a port, reading its settings text, opening,
 * exchanging bytes and closing. Environment variables lead port numbers to devices, which lets a
 * pseudo-terminal take the place of a real port. Port and settings are given before opening.
 */
#include "platform/serial/SerialLine.h"
#include "serial/PtyPair.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace stagora::serial {
namespace {

TEST(SerialLine, PortNumbersNameDevices)
{
    ::unsetenv("STAGORA_COM1");
    ::setenv("STAGORA_COM3", "/dev/ttyUSB0", 1);
    // Without a variable, port n is ttyS(n - 1), so port 4 is ttyS3; a variable replaces that
    // name.
    EXPECT_EQ(DeviceOfPort(1), "/dev/ttyS0");
    EXPECT_EQ(DeviceOfPort(4), "/dev/ttyS3");
    EXPECT_EQ(DeviceOfPort(3), "/dev/ttyUSB0");
    EXPECT_EQ(DeviceOfPort(0), "");
    EXPECT_EQ(DeviceOfPort(-2), "");
    SerialLine line;
    // A refused port leaves the line on the port it had, here the initial 1.
    EXPECT_FALSE(line.setPort(0));
    EXPECT_EQ(line.port(), 1);
}

TEST(SerialLine, SettingsTexts)
{
    struct Case {
        const char* text;
        std::optional<LineSettings> settings;
    };
    // Blanks around a field and either letter case are accepted, but there must be exactly four
    // fields, with 5 to 8 data bits.
    for (const Case& c : {
             Case{"9600,n,8,1", LineSettings{9600, Parity::None, 8, StopBits::One}},
             Case{"2400,E,7,2", LineSettings{2400, Parity::Even, 7, StopBits::Two}},
             Case{" 19200 , o , 5 , 1.5 ", LineSettings{19200, Parity::Odd, 5, StopBits::OneAndHalf}},
             Case{"38400,m,6,1", LineSettings{38400, Parity::Mark, 6, StopBits::One}},
             Case{"300,S,8,1", LineSettings{300, Parity::Space, 8, StopBits::One}},
             Case{"9600,x,8,1", std::nullopt},
             Case{"9600,n,9,1", std::nullopt},
             Case{"9600,n,4,1", std::nullopt},
             Case{"9600,n,8,3", std::nullopt},
             Case{"fast,n,8,1", std::nullopt},
             Case{"-9600,n,8,1", std::nullopt},
             Case{"9600,n,8", std::nullopt},
             Case{"9600,n,8,1,1", std::nullopt},
             Case{"", std::nullopt},
         })
        EXPECT_EQ(ParseLineSettings(c.text), c.settings) << c.text;
    SerialLine line;
    EXPECT_TRUE(line.setSettings("2400,n,8,1"));
    EXPECT_FALSE(line.setSettings("2400,q,8,1"));
    EXPECT_EQ(line.settings().baud, 2400);
}

TEST(SerialLine, WritesAndReadsOverAPty)
{
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // The variable must be set before the line looks up its device.
    pty.nameAsPort(7);
    SerialLine line;
    ASSERT_TRUE(line.setPort(7));
    ASSERT_TRUE(line.setSettings("9600,n,8,1"));
    ASSERT_TRUE(line.open()) << line.error();
    EXPECT_FALSE(line.setPort(8)); // not while open
    // A pty has no modem lines: asking for them is remembered, not a failure.
    line.setDtr(true);
    line.setRts(true);
    EXPECT_TRUE(line.dtr());
    EXPECT_TRUE(line.rts());
    EXPECT_TRUE(line.isOpen());

    // The length is given so that the string holds exactly these five bytes; the two unprintable
    // ones must arrive unchanged.
    ASSERT_TRUE(line.write(std::string("CFD\x1A\xFF", 5)));
    ASSERT_TRUE(line.flush(2000));
    EXPECT_EQ(line.pendingOutput(), 0u);
    EXPECT_EQ(pty.read(1000, 5), std::string("CFD\x1A\xFF", 5));

    // A terminal in its default mode turns a carriage return into a line feed on input, so getting
    // both back shows that the line switched this off.
    ASSERT_TRUE(pty.write("OK\r\n"));
    ASSERT_TRUE(line.waitForInput(2000));
    std::string got;
    // The reply may come in pieces, so reading goes on until four bytes are in or half a second
    // passes without input.
    while (got.size() < 4 && line.waitForInput(500))
        got += line.read();
    EXPECT_EQ(got, "OK\r\n");

    ASSERT_TRUE(pty.write("stale"));
    // The bytes must have arrived before they are cleared, or they could turn up afterwards and
    // fail the check.
    ASSERT_TRUE(line.waitForInput(2000));
    line.clearInput();
    EXPECT_EQ(line.available(), 0u);
    line.close();
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(line.write("x"));
}

TEST(SerialLine, AMissingDeviceIsNotAvailable)
{
    ::setenv("STAGORA_COM9", "/nonexistent/ttyX", 1);
    SerialLine line;
    // Choosing a port does not look for its device; only opening fails, with the path in the
    // error.
    ASSERT_TRUE(line.setPort(9));
    EXPECT_FALSE(line.open());
    EXPECT_NE(line.error().find("/nonexistent/ttyX"), std::string::npos);
    EXPECT_FALSE(line.isOpen());
}

} // namespace
} // namespace stagora::serial

int main(int argc, char** argv)
{
    // The Qt application object exists before the tests run and outlives them. It keeps a
    // reference to argc, which InitGoogleTest may change.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
