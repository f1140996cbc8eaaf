// Finding and bringing up the interfaces on a simulated bus: parallel
// adapters, cards behind the card drivers and cards found by their memory.

#include "PlayerRig.h"

#include "platform/ioport/CardWindowMap.h"

#include <gtest/gtest.h>

using namespace stagora;
using namespace stagora::qdr;
using namespace stagora::qdr::test;

namespace {

// Builds a settings file of eight lines: the first hardware choice, six zeros, then the channel
// count. The player reads these lines by position, so the dummy labels do no harm, but the count
// has to stay eighth. `ChoiceFile(0, 1024)` thus leaves choices 2 to 4 and the three switches at
// 0.
std::string ChoiceFile(Long choice1, Long channels = 512)
{
    std::string text = "\"HW 1\"," + std::to_string(choice1) + "\r\n";
    for (int k = 0; k < 6; ++k)
        text += "\"x\",0\r\n";
    return text + "\"N\"," + std::to_string(channels) + "\r\n";
}

} // namespace

TEST(PlayerInterfaces, AdaptersOfTheRecordingGenerationAreTaken)
{
    // `base` and `identity` set up the simulated adapter; the four numbers are what slot 1 of the
    // player must hold afterwards. All four are 0 when the adapter is refused.
    struct Case {
        const char* what;
        uint16_t base;
        std::vector<uint8_t> identity;
        Long port, choice, type, picture;
    };
    // Both refused identities start as a valid long one and differ from it in one byte, so a
    // refusal can come from that byte alone.
    std::vector<uint8_t> generationOne = SimParallelAdapter::longIdentity(true, 1);
    generationOne[26] = '1';
    std::vector<uint8_t> notOurs = SimParallelAdapter::longIdentity(true, 1);
    notOurs[1] = 'X';
    // `Port` is the base address in decimal (0x378 is 888), and the choice numbers the address: 1,
    // 2 and 3 for 0x378, 0x278 and 0x3BC. The type follows the handshake instead, 2 for frame and
    // 3 for byte, and the picture goes with the type.
    const Case cases[] = {
        {"at 0x378, frame handshake", 0x378, SimParallelAdapter::longIdentity(true, 1), 888, 1, 2, 25},
        {"at 0x278, byte handshake", 0x278, SimParallelAdapter::longIdentity(false, 1), 632, 2, 3, 22},
        {"at 0x3BC", 0x3BC, SimParallelAdapter::longIdentity(true, 1), 956, 3, 2, 25},
        {"27th character 1", 0x378, generationOne, 0, 0, 0, 0},
        {"short identity of the first generation", 0x378, SimParallelAdapter::shortIdentity(), 0, 0, 0, 0},
        {"someone else's adapter", 0x378, notOurs, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        // The adapter has to be on the bus before `start()`, because loading the settings there
        // also looks for the interfaces.
        rig.bus->addAdapter(c.base).config.identity = c.identity;
        Player& p = rig.start();
        EXPECT_EQ(p.Port[1], c.port) << c.what;
        EXPECT_EQ(p.HardwareChoice[1], c.choice) << c.what;
        EXPECT_EQ(p.IdentityType[1], c.type) << c.what;
        EXPECT_EQ(p.view.Pictures[1].value(), c.picture) << c.what;
    }
}

// The same adapter sits at 0x378 in both rounds. With `nt5` set its status register must not be
// read even once, and slot 1 ends at the card address 3352, though the rig holds no card and no
// card driver.
TEST(PlayerInterfaces, OnNt5TheParallelPortsAreNeverProbed)
{
    for (const bool nt5 : {false, true}) {
        PlayerRig rig;
        SimParallelAdapter& a = rig.adapter();
        Player& p = rig.start(nt5);
        EXPECT_EQ(a.statusReads() > 0, !nt5) << nt5;
        EXPECT_EQ(p.Port[1], nt5 ? 3352 : 888) << nt5;
    }
}

TEST(PlayerInterfaces, CardDriverAnswers)
{
    // `cardPorts` stays empty in these cases, so a driver that is present has no card to report.
    // The port falls back to 3352 each time.
    struct Case {
        const char* what;
        bool pciDriver, isaDriver, refuse;
        Long expectedPort;
        bool pciOpen;
    };
    // Card choice 4 in the settings file; no card answers to the driver.
    const Case cases[] = {
        {"no driver", false, false, false, 3352, false},
        {"the no-card address", true, false, false, 3352, true},
        {"a refused request", false, true, true, 3352, false},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        rig.cards.config.pciDriver = c.pciDriver;
        rig.cards.config.isaDriver = c.isaDriver;
        rig.cards.config.refuseRequests = c.refuse;
        // The file must be in the folder before `start()`, which reads it.
        rig.dir.write("QDR2000.CFG", ChoiceFile(4));
        Player& p = rig.start();
        EXPECT_EQ(p.Port[1], c.expectedPort) << c.what;
        // The flag tells whether the PCI driver was opened, not whether it has a card: it stays
        // true in the no-card case, and the ISA driver leaves it false.
        EXPECT_EQ(p.PciDriverOpen, c.pciOpen) << c.what;
    }
}

TEST(PlayerInterfaces, CardsAndTheirPictures)
{
    {
        // `pciCard()` does three things: it switches the PCI driver on, lists the port with it and
        // puts a card on the bus at 3352. The blocks below do these steps by hand where one of
        // them must be left out.
        PlayerRig rig;
        rig.pciCard();
        Player& p = rig.start();
        EXPECT_EQ(p.Port[1], 3352);
        EXPECT_EQ(p.HardwareChoice[1], 4);
        EXPECT_EQ(p.IdentityType[1], 4);
        EXPECT_EQ(p.view.Pictures[1].value(), 36);
        EXPECT_EQ(p.FrameChannels, 512);
        EXPECT_EQ(p.InterfaceRevision, 4); // a card of revision 1 still records
        EXPECT_EQ(p.LibraryVersionText, "Library Version = 1.17");
    }
    {
        // The ISA driver reports its card on the older request.
        PlayerRig rig;
        // The card is set up without `pciCard()`, which would switch the PCI driver on as well.
        // The port is the same as above, but the picture is 37 instead of 36.
        rig.bus->addCard(3352);
        rig.cards.config.isaDriver = true;
        rig.cards.config.cardPorts = {3352};
        Player& p = rig.start();
        EXPECT_EQ(p.Port[1], 3352);
        EXPECT_FALSE(p.PciDriverOpen);
        EXPECT_EQ(p.view.Pictures[1].value(), 37);
    }
    {
        // No driver: the memory scan finds the card by its identity.
        PlayerRig rig;
        rig.bus->addCard(3096);
        Player& p = rig.start();
        EXPECT_EQ(p.Port[1], 3096);
        // A card found by the scan has its own address as the choice, where one found through the
        // PCI driver has 4.
        EXPECT_EQ(p.HardwareChoice[1], 3096);
        EXPECT_EQ(p.view.Pictures[1].value(), 37);
    }
}

TEST(PlayerInterfaces, ASecondCardThatAnswersDoublesTheChannels)
{
    {
        PlayerRig rig;
        rig.pciCard(3352);
        rig.pciCard(3360);
        Player& p = rig.start();
        EXPECT_EQ(p.Port[2], 3360);
        EXPECT_EQ(p.HardwareChoice[2], 4);
        // `CardCount` ends one above the number of cards that answered: 3 here for two cards, 2 in
        // the block below for one.
        EXPECT_EQ(p.CardCount, 3);
        EXPECT_EQ(p.FrameChannels, 2048);
    }
    {
        // The driver reports a second card that does not answer.
        PlayerRig rig;
        rig.pciCard(3352);
        // This lists 3360 with the driver but puts nothing on the bus there. The card must not be
        // counted and its identity stays 0, yet the channels still end at 1024, against 512 when a
        // single card is reported.
        rig.cards.config.cardPorts.push_back(3360);
        Player& p = rig.start();
        EXPECT_EQ(p.CardCount, 2);
        EXPECT_EQ(p.IdentityType[2], 0);
        EXPECT_EQ(p.FrameChannels, 1024);
    }
}

TEST(PlayerInterfaces, WithoutAnyInterfaceNothingIsSent)
{
    PlayerRig rig;
    rig.dir.write("QDR2000.CFG", ChoiceFile(0, 1024));
    Player& p = rig.start();
    EXPECT_EQ(p.Port[1], 0);
    // The channel count comes from the file even when there is no hardware to send to.
    EXPECT_EQ(p.FrameChannels, 1024);
    EXPECT_EQ(p.InterfaceRevision, 0);
    // Tracing starts after `start()`, since the search for interfaces may touch the bus itself.
    // What is left in the trace could come from the two calls below alone.
    rig.bus->setTracing(true);
    p.SetDriveMode();
    p.SendFrame();
    EXPECT_TRUE(rig.bus->trace().empty());
}

TEST(PlayerInterfaces, TheChoiceMadeIsKeptForTheNextStart)
{
    PlayerRig rig;
    rig.adapter();
    Player& p = rig.start();
    EXPECT_EQ(p.HardwareChoice[1], 1);
    // The choice reaches the second rig through the file alone, because each rig has a temporary
    // folder of its own.
    p.SaveConfig();
    // At the next start the adapter is looked for where it was found, not
    // through the card drivers.
    PlayerRig again;
    again.adapter();
    // This driver has no card to report. With choice 4 it would leave the port at 3352, as in
    // CardDriverAnswers, so 888 below shows that the saved choice 1 was followed.
    again.cards.config.pciDriver = true;
    again.dir.write("qdr2000.cfg", rig.dir.read("qdr2000.cfg"));
    Player& q = again.start();
    EXPECT_EQ(q.Port[1], 888);
    EXPECT_EQ(q.IdentityType[1], 2);
}

TEST(PlayerInterfaces, MasterModeWarnsWithoutTheSwitchCable)
{
    for (const bool input : {false, true}) {
        PlayerRig rig;
        SimParallelAdapter& a = rig.adapter(0x378, false);
        a.config.inputPresent = input;
        Player& p = rig.start();
        ASSERT_EQ(p.IdentityType[1], 3);
        // Prompts from start-up are dropped, so that the log holds just what `SetDriveMode()`
        // asks. Clearing the transmit flag next makes sure that the check at the end sees a change
        // made by that call.
        rig.prompts.log.clear();
        a.config.transmitting = false;
        p.SetDriveMode();
        if (input) {
            EXPECT_TRUE(rig.prompts.log.empty());
        } else {
            ASSERT_EQ(rig.prompts.log.size(), 1u);
            EXPECT_EQ(rig.prompts.log[0].text, "You do not have the intelligent switch option cable!\r"
                                               "Unplug DMX external Input before starting Master Mode!");
            EXPECT_EQ(rig.prompts.log[0].title, "Warning! you are using  ");
        }
        // The warning does not hold the switch back: the adapter transmits in both rounds.
        EXPECT_TRUE(a.isTransmitting()) << input;
    }
}

TEST(PlayerInterfaces, AFrameGoesToEveryInterfaceInItsSlice)
{
    PlayerRig rig;
    SimCard& first = rig.pciCard(3352);
    SimCard& second = rig.pciCard(3360);
    Player& p = rig.start();
    // Levels repeat after 251 channels, not 256, so they fit a byte and the two slices differ:
    // channel 1 has level 1 and channel 513 has 513 - 502 = 11. Two cards given the same slice, or
    // swapped ones, would fail.
    for (Long ch = 1; ch <= 2048; ++ch)
        p.FrameLevels[ch] = ch % 251;
    p.SendFrame();
    for (uint32_t i = 0; i < 512; ++i) {
        ASSERT_EQ(first.peek(ioport::card::kBufferA + i), (i + 1) % 251) << i;
        ASSERT_EQ(second.peek(ioport::card::kBufferA + i), (i + 513) % 251) << i;
    }
    // Below revision 4 nothing is sent.
    p.InterfaceRevision = 3;
    // The level is changed to 200 so that a frame sent by mistake would show. The card still holds
    // 1 from the first frame.
    p.FrameLevels[1] = 200;
    p.SendFrame();
    EXPECT_EQ(first.peek(ioport::card::kBufferA), 1);
}
