// Each sender once over the real serial layer, with a pty as the cable.

#include "relay/QtCommControl.h"
#include "relay/RelayFakes.h"
#include "relay/Relaydeck.h"
#include "serial/PtyPair.h"
#include "support/TempFolder.h"

#include <QCoreApplication>

#include <deque>

#include <gtest/gtest.h>

namespace stagora::relay {
namespace {

using test::Spaced;

// A command runs through Relaydeck and QtCommControl into a pty, and the test reads what came out
// at the far end. SHF carries no port number and goes out on port 1, while the other commands name
// port 6, so the pty has to stand under both numbers.
TEST(SendersOnAPty, EachSenderPutsItsBytesOnTheLine)
{
    struct Case {
        std::string line;
        std::string bytes;
    };
    const std::string longText(600, 'x');
    for (const Case& c : {
             Case{"SER 6 cfd", "63 66 64"},
             Case{"SCR 6,19200,n,8,1 cfd", "63 66 64 0D"},
             Case{"SBR 6 99 102 100 13", "63 66 64 0D"},
             Case{"SBH 6 6366640d", "63 66 64 0D"},
             Case{"SHF636", "63 06"},
             Case{"SCH60335351200", "24 30 33 33 35 33 35 31 32 30 30 0D"},
             Case{"SCS 6 3 5 0", "24 30 33 33 35 33 35 31 32 30 30 0D"},
             // Far more than leaves in the short pause at 9600 baud: all of it arrives.
             Case{"SER 6 " + longText, Spaced(longText)},
         }) {
        test::PtyPair pty;
        ASSERT_TRUE(pty.ok());
        pty.nameAsPort(6);
        pty.nameAsPort(1);
        // The spaced text has two digits for a byte and a blank between bytes: 63 66 64 is 8
        // characters, and (8 + 1) / 3 gives 3 bytes to wait for.
        const std::size_t want = (c.bytes.size() + 1) / 3;
        {
            // This block destroys deck and comm before the read below, so bytes still inside the
            // program at its end fail the comparison.
            test::FakeClock clock;
            test::CountingPump pump;
            test::FakePrompts prompts;
            QtCommControl comm;
            Relaydeck deck({clock, pump, prompts, comm, nullptr, "/nonexistent/"});
            deck.Main(c.line);
            EXPECT_TRUE(prompts.log.empty()) << c.line;
            // Nothing more runs before the port closes: what is not on the line now is lost.
            EXPECT_EQ(comm.OutBufferCount(), 0u) << c.line.substr(0, 30);
        }
        EXPECT_EQ(Spaced(pty.read(2000, want)), c.bytes) << c.line.substr(0, 30);
    }
}

// The variable maps port 9 to a path that does not exist, and the last argument 1 lets it replace
// a value already set. The failed open must end in exactly one box, which names the port.
TEST(SendersOnAPty, AMissingDeviceIsReported)
{
    ::setenv("STAGORA_COM9", "/nonexistent/tty", 1);
    test::FakeClock clock;
    test::CountingPump pump;
    test::FakePrompts prompts;
    QtCommControl comm;
    Relaydeck deck({clock, pump, prompts, comm, nullptr, "/nonexistent/"});
    deck.Main("SER 9 cfd");
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].text, "COM Port n. 9 not available. Change the Serial Port setting to another port.");
}

// The device at the far end of the pty: after each request of the expected
// length it answers, while the program lets events run.
class PtyDevice final : public EventPump {
public:
    // requestBytes counts from the end of the request answered before, not from the start: turns
    // of 5 and 10 bytes fall due at 5 and at 15 bytes heard.
    struct Turn {
        std::size_t requestBytes;
        std::string answer;
    };
    PtyDevice(const test::PtyPair& pty, std::deque<Turn> turns) : pty_(pty), turns_(std::move(turns)) {}

    void processEvents() override
    {
        QCoreApplication::processEvents();
        heard += pty_.read(3);
        // answeredAt_ moves by requests already heard in full, so it stays at or below
        // heard.size() and the unsigned difference cannot wrap. Surplus bytes count towards the
        // next turn, and one call plays at most one turn.
        if (!turns_.empty() && heard.size() - answeredAt_ >= turns_.front().requestBytes) {
            answeredAt_ += turns_.front().requestBytes;
            pty_.write(turns_.front().answer);
            turns_.pop_front();
        }
    }
    std::string heard;

private:
    const test::PtyPair& pty_;
    std::deque<Turn> turns_;
    std::size_t answeredAt_ = 0;
};

// Members are destroyed in reverse order, so comm goes before the pty it was opened on.
struct DeviceRig {
    test::PtyPair pty;
    test::TempFolder dir;
    test::FakeClock clock;
    test::FakePrompts prompts;
    QtCommControl comm;
    DeviceRig() { pty.nameAsPort(6); }
};

TEST(DevicesOnAPty, InfraredSendLearnAndCameraPreset)
{
    {
        DeviceRig rig;
        rig.dir.write("tv.ir", "AABB0102\r\n");
        PtyDevice device(rig.pty, {});
        Relaydeck deck({rig.clock, device, rig.prompts, rig.comm, nullptr, rig.dir.folder()});
        EXPECT_EQ(deck.DispatchRelayCommand("IRS 6 " + rig.dir.file("tv.ir")), Outcome::Ended);
        EXPECT_EQ(Spaced(rig.pty.read(2000, 18)), "09 10 00 00 10 00 00 01 02 00 09 10 00 00 10 00 00 01 02 00");
    }
    {
        DeviceRig rig;
        // The answer falls due after 8 bytes, which is the same four-byte request twice. It holds
        // a 0A, which has to reach the file as data and not as a line end.
        PtyDevice device(rig.pty, {{8, test::Bytes({0x12, 0x0A, 0xFF})}});
        Relaydeck deck({rig.clock, device, rig.prompts, rig.comm, nullptr, rig.dir.folder()});
        EXPECT_EQ(deck.DispatchRelayCommand("IRL 6"), Outcome::Ended);
        EXPECT_EQ(Spaced(device.heard), "03 12 00 01 03 12 00 01");
        EXPECT_EQ(rig.dir.read("irrec.ir"), "120AFF\r\n");
    }
    {
        DeviceRig rig;
        const std::string position = test::Bytes({0x90, 0x50, 0x0F, 0x0A, 0x01, 0x02, 0x00, 0x00, 0x03, 0x04, 0xFF});
        const std::string zoom = test::Bytes({0x90, 0x50, 0x01, 0x02, 0x03, 0x04, 0xFF});
        // The first write is one inquiry of 5 bytes, the second is two inquiries of 5 bytes each.
        // The device answers that second write with zoom and position joined.
        PtyDevice device(rig.pty, {{5, position}, {10, zoom + position}});
        rig.prompts.inputs = {"6", "1", "10"};
        rig.prompts.files = {rig.dir.file("door.txt")};
        Relaydeck deck({rig.clock, device, rig.prompts, rig.comm, nullptr, rig.dir.folder()});
        EXPECT_EQ(deck.DispatchRelayCommand("VIS"), Outcome::Ended);
        // The two playable lines take 64 characters with their line ends: 24 + 2 for the zoom and
        // 36 + 2 for the position.
        EXPECT_EQ(rig.dir.read("door.txt").substr(0, 64),
                  "SBH 6 8101044701020304FF\r\nSBH 6 8101060218140F0A010200000304FF\r\n");
    }
}

} // namespace
} // namespace stagora::relay
