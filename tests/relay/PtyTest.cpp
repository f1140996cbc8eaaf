// Each sender once over the real serial layer, with a pty as the cable.

#include "relay/QtCommControl.h"
#include "relay/RelayFakes.h"
#include "relay/Relaydeck.h"
#include "serial/PtyPair.h"

#include <gtest/gtest.h>

namespace stagora::relay {
namespace {

using test::Spaced;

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
        const std::size_t want = (c.bytes.size() + 1) / 3;
        {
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

} // namespace
} // namespace stagora::relay
