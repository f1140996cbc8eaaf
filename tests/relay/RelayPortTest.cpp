/*
 * Runs PAR commands, which name a port, a relay and a state, against simulated relay boards and
 * checks the port traffic and the relays that result. A command changes one bit of the port's data
 * register, or the whole of it, and then latches that register into bank A (relays 1 to 8) or bank
 * B (9 to 16) through the control register. Both banks share the one data register, so what an
 * earlier command left there goes along into the next latch.
 */
#include "platform/ioport/PpdevPort.h"
#include "relay/RelayRig.h"

#include <gtest/gtest.h>

namespace stagora::relay {
namespace {

using Event = ioport::SimBus::Event;
using test::RelayRig;

Event Read(uint64_t address, uint8_t value) { return {Event::PortRead, address, value}; }
Event Write(uint64_t address, uint8_t value) { return {Event::PortWrite, address, value}; }

// 0x378 holds the data and 0x37A the control bits. Bit 3 is set first to pick bank A, then bit 0
// goes up and down again, so control runs 04, 0C, 0D, 0C. Each write builds on a fresh read of its
// register.
TEST(RelayPort, OneRelayIsSetInTheDataAndLatchedByAStrobe)
{
    RelayRig rig;
    rig.bus->setTracing(true);
    EXPECT_EQ(rig.run("PAR 1 1 1"), Outcome::Returned);
    // The board's control register reads 04 at rest.
    EXPECT_EQ(rig.bus->trace(), (std::vector<Event>{Read(0x378, 0x00), Write(0x378, 0x01), Read(0x37A, 0x04),
                                                    Write(0x37A, 0x04 | 0x08), Read(0x37A, 0x0C),
                                                    Write(0x37A, 0x0C | 0x01), Read(0x37A, 0x0D),
                                                    Write(0x37A, 0x0D & 0xFE & 0x1F)}));
    EXPECT_EQ(rig.bus->relayBoardAt(0x378)->bankA(), 0x01);
}

TEST(RelayPort, AllRelaysLatchBothBanks)
{
    RelayRig rig;
    rig.bus->writePort(0x378, 0x5A);
    // Tracing starts after the 5A is in place, so the first event is the command's own read and
    // not this setup write.
    rig.bus->setTracing(true);
    rig.run("PAR 1 17 0");
    std::vector<uint8_t> control;
    for (const Event& e : rig.bus->trace())
        if (e.kind == Event::PortWrite && e.address == 0x37A)
            control.push_back(e.value);
    EXPECT_EQ(rig.bus->trace().at(0), Read(0x378, 0x5A));
    EXPECT_EQ(rig.bus->trace().at(1), Write(0x378, 0x00));
    // Three writes for a bank: with bit 3 set, bank A gets 0C 0D 0C, and with it clear, bank B
    // gets 04 05 04.
    EXPECT_EQ(control, (std::vector<uint8_t>{0x0C, 0x0D, 0x0C, 0x04, 0x05, 0x04}));
}

TEST(RelayPort, BanksAfterEachRunOfCommands)
{
    struct Case {
        std::vector<const char*> lines;
        uint16_t base;
        uint8_t dataBefore;
        uint8_t data, bankA, bankB;
    };
    // Relay 3 sets bit 2 (04) and latches bank A. Relay 10 is bit 1 of bank B, but the data still
    // holds 04, so bank B latches 06. Relay 17 means all sixteen, and relay 0 changes no bit yet
    // still latches bank A. A state other than 1 switches off: a missing one, a 2, or the empty
    // field that a doubled blank makes.
    for (const Case& c : {
             Case{{"PAR 1 3 1", "PAR 1 10 1"}, 0x378, 0x00, 0x06, 0x04, 0x06},
             Case{{"PAR 1 17 1", "PAR 1 5"}, 0x378, 0x00, 0xEF, 0xEF, 0xFF},
             Case{{"PAR 2 0 1"}, 0x278, 0x5A, 0x5A, 0x5A, 0x00},
             Case{{"PAR 1 16 1"}, 0x378, 0x00, 0x80, 0x00, 0x80},
             Case{{"PAR 1 17 1", "PAR 1 9 0"}, 0x378, 0x00, 0xFE, 0xFF, 0xFE},
             Case{{"PAR 1 8 1"}, 0x378, 0x00, 0x80, 0x80, 0x00},
             Case{{"PAR 3 2 1"}, 0x3BC, 0x00, 0x02, 0x02, 0x00},
             Case{{"PAR 1 1 2"}, 0x378, 0x01, 0x00, 0x00, 0x00},
             Case{{"PAR 1 1  1"}, 0x378, 0x01, 0x00, 0x00, 0x00},
             Case{{"par 1 2 1 "}, 0x378, 0x00, 0x02, 0x02, 0x00},
         }) {
        RelayRig rig;
        rig.bus->writePort(c.base, c.dataBefore);
        for (const char* line : c.lines)
            EXPECT_EQ(rig.run(line), Outcome::Returned) << line;
        const auto* board = rig.bus->relayBoardAt(c.base);
        EXPECT_EQ(board->readData(), c.data) << c.lines[0];
        EXPECT_EQ(board->bankA(), c.bankA) << c.lines[0];
        EXPECT_EQ(board->bankB(), c.bankB) << c.lines[0];
        EXPECT_TRUE(rig.prompts.log.empty()) << c.lines[0];
    }
}

TEST(RelayPort, RefusedCommandsTouchNoPort)
{
    struct Case {
        const char* line;
        bool portMessage;
    };
    // A bad port number brings up the box, while a good port with a missing or unreadable relay is
    // dropped in silence.
    for (const Case& c : {Case{"PAR 4 1 1", true}, Case{"PAR 0 1 1", true}, Case{"PAR LPT1 1 1", true},
                          Case{"PAR", true}, Case{"PAR 1 x 1", false}, Case{"PAR 1", false}}) {
        RelayRig rig;
        rig.bus->setTracing(true);
        EXPECT_EQ(rig.run(c.line), Outcome::Returned) << c.line;
        EXPECT_TRUE(rig.bus->trace().empty()) << c.line;
        if (!c.portMessage) {
            EXPECT_TRUE(rig.prompts.log.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(rig.prompts.log.size(), 1u) << c.line;
        EXPECT_EQ(rig.prompts.log[0].text, "Parallel Port can be only LPT1 = 378, LPT2 = 278, LPT3 = 3BC ");
        EXPECT_EQ(rig.prompts.log[0].title, "There is a problem with Parallel Port Number.");
    }
}

TEST(RelayPort, APortThatCannotBeClaimedIsNamed)
{
    test::FakeClock clock;
    test::CountingPump pump;
    test::FakePrompts prompts;
    test::ScriptedComm comm{clock};
    // The real port class takes the place of the simulated bus here, and PAR 1 leads to the first
    // path in this list.
    ioport::PpdevPort port({"/nonexistent/parport0", "", ""});
    Relaydeck deck({clock, pump, prompts, comm, &port, "/nonexistent/"});
    EXPECT_EQ(deck.DispatchRelayCommand("PAR 1 1 1"), Outcome::Returned);
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].title, "There is a problem with InitializeWinIo.");
    EXPECT_NE(prompts.log[0].text.find("/nonexistent/parport0"), std::string::npos);
}

TEST(RelayPort, ACommandFileGoesOnAfterEachRelay)
{
    RelayRig rig;
    // Data grows 01, 03, 03, as relay 9 shares bit 0 with relay 1. Bank B therefore latches 03 on
    // the last line.
    rig.dir.write("r.sfl", "PAR 1 1 1\r\nPAR 1 2 1\r\nPAR 1 9 1\r\n");
    EXPECT_EQ(rig.run("SFL " + rig.dir.file("r.sfl")), Outcome::Ended);
    EXPECT_EQ(rig.bus->relayBoardAt(0x378)->bankA(), 0x03);
    EXPECT_EQ(rig.bus->relayBoardAt(0x378)->bankB(), 0x03);
}

} // namespace
} // namespace stagora::relay
