// Interface detection and bring-up over the driver library on a simulated
// machine, with the card driver stand-in and simulated USB units.
#include "OutputFixture.h"

#include "dmx/engine/InterfaceDetect.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"

namespace stagora::test {
namespace {

using Calls = std::vector<std::string>;

// The Mode menu as far as the bring-up drives it.
class FakeHost final : public BringUpHost {
public:
    explicit FakeHost(ShowMemory& mem) : mem_(mem) {}
    InterfaceBringUp* bringUp = nullptr;
    std::vector<std::string> log;
    int picture = -1;

    void ApplyModeMenuItem(int index) override
    {
        log.push_back("item " + std::to_string(index));
        if ((index == 1 || index == 3) && mem_.SlaveMode == 1)
            ToggleMasterSlave();
        else if (index == 2 && mem_.SlaveMode == 0)
            ToggleMasterSlave();
    }
    void ToggleMasterSlave() override
    {
        log.push_back("toggle");
        mem_.SlaveMode = 1 - mem_.SlaveMode;
        if (mem_.SlaveMode == 0 && bringUp)
            bringUp->StartOutputDrive();
    }
    void UpdatePageButton() override { log.push_back("page button"); }
    void ShowFullDuplexItem(bool visible) override { log.push_back(visible ? "show duplex" : "hide duplex"); }
    void ShowHardwarePicture(int index) override { picture = index; }

private:
    ShowMemory& mem_;
};

class InterfaceDetectTest : public OutputFixture {
protected:
    InterfaceDetectTest() { host.bringUp = &bringUp; }

    void start()
    {
        sim.recorder->calls.clear();
        bringUp.InitInterface();
    }

    FakeClock clock;
    StatusTexts status;
    SimCardDriver cardDriver;
    UsbUnitsModule usb{*mem, clock};
    FakeHost host{*mem};
    InterfaceBringUp bringUp{*mem, *sim.recorder, cardDriver, usb, send, status, host, clock,
                             BringUpOptions{"Stagora Pro", {}}};
};

TEST_F(InterfaceDetectTest, NothingFoundAnywhere)
{
    cardDriver.config.pciDriver = true; // a driver that knows no card
    start();
    EXPECT_EQ(mem->CardPort1, 3584);
    EXPECT_EQ(mem->PortChoice, 0);
    EXPECT_EQ(mem->InterfaceType, 0);
    EXPECT_EQ(mem->InterfaceDescription, "DMX Interface not present");
    EXPECT_EQ(host.picture, kPictureNoInterface);
    EXPECT_EQ(mem->ChannelCount, 512);
    EXPECT_EQ(mem->CrossfadeStepsPerSecond, 20);
    EXPECT_EQ(mem->EngineTimerInterval, 50);
    EXPECT_EQ(host.log, (Calls{"toggle"}));
    EXPECT_EQ(bringUp.AbsentNotice(), "") << "no interface was chosen";
    EXPECT_EQ(status.text(1).find("chosen"), std::string::npos);
    // The search order: the three parallel ports, the card driver, the card windows.
    const Calls revs = sim.recorder->only("DMXREV");
    ASSERT_EQ(revs.size(), 3u + 64u);
    EXPECT_EQ(revs[0], "DMXREV 888");
    EXPECT_EQ(revs[1], "DMXREV 632");
    EXPECT_EQ(revs[2], "DMXREV 956");
    EXPECT_EQ(revs[3], "DMXREV 3072");
    EXPECT_EQ(revs.back(), "DMXREV 3576");
    EXPECT_EQ(cardDriver.requests, (std::vector<std::string>{std::string(kPciCardDevice) + " 2621466624"}));
    // Every registration is for one universe, whatever the channel count.
    for (const auto& c : sim.recorder->only("DMXINIT"))
        EXPECT_TRUE(c.ends_with(" 512")) << c;
}

TEST_F(InterfaceDetectTest, PciDriverWithTwoCardsAndDualInputOutput)
{
    sim.bus->addCard(kCard1);
    sim.bus->addCard(kCard2);
    cardDriver.config = {false, true, {kCard1, kCard2}, false};
    mem->DualInputOutput = 1;
    start();
    EXPECT_EQ(mem->PortChoice, 4);
    EXPECT_EQ(mem->CardPort1, kCard1);
    EXPECT_EQ(mem->CardPort2, kCard2);
    EXPECT_EQ(mem->DualLinkCard, 3);
    EXPECT_EQ(mem->InterfaceType, 4);
    EXPECT_EQ(mem->ChannelCount, 2048);
    EXPECT_EQ(mem->CrossfadeStepsPerSecond, 25);
    EXPECT_EQ(mem->EngineTimerInterval, 40);
    EXPECT_DOUBLE_EQ(mem->CrossfadeStepPeriod, 0.04);
    EXPECT_EQ(mem->InterfaceDescription, "2 Stagora Pro PCI Card Dual Links Rev. 1.70");
    EXPECT_EQ(mem->CardRevision, 1);
    EXPECT_EQ(host.picture, kPicturePciCard);
    EXPECT_EQ(mem->LibraryVersion, "Library Version = 1.17");
    EXPECT_EQ(mem->NewerDriverLibrary, 0);
    EXPECT_EQ(host.log, (Calls{"hide duplex", "page button", "item 1", "toggle"}));
    // Master: timing and transmit start on every link in use, link 1 of the
    // first card last, then a send of all four universes.
    EXPECT_EQ(sim.recorder->only("DMXSTANDARD"), (Calls{"DMXSTANDARD 3352", "DMXSTANDARD 3360"}));
    EXPECT_EQ(sim.recorder->only("DMXDRIVE"),
              (Calls{"DMXDRIVE2 3352", "DMXDRIVE 3360", "DMXDRIVE2 3360", "DMXDRIVE 3352"}));
    EXPECT_EQ(sim.recorder->only("DMXPTCHSD"),
              (Calls{"DMXPTCHSD 3352", "DMXPTCHSD2 3352", "DMXPTCHSD 3360", "DMXPTCHSD2 3360"}));
    EXPECT_EQ(mem->InterfaceStatus, 0);
}

TEST_F(InterfaceDetectTest, CardDriverAddresses)
{
    struct Case {
        std::vector<Long> cards;
        bool refuse;
        long port;
    };
    const Case cases[] = {
        {{}, false, 3352},     // the driver answers "no card"
        {{3336}, true, 3352},  // the request fails
        {{3336}, false, 3336}, // D0000h + 2 KB
    };
    for (const Case& c : cases) {
        cardDriver.config = {false, true, c.cards, c.refuse};
        mem->PortChoice = 4;
        mem->CardPort1 = 0;
        start();
        EXPECT_EQ(mem->CardPort1, c.port);
        EXPECT_EQ(mem->PciCardDriver, 1);
    }
}

TEST_F(InterfaceDetectTest, ConfiguredParallelPort)
{
    sim.bus->addAdapter(0x278);
    mem->PortChoice = 2;
    start();
    EXPECT_EQ(mem->CardPort1, 632);
    EXPECT_EQ(mem->InterfaceType, 3);
    EXPECT_EQ(mem->InterfaceDescription, "PARVEX Rev. 1.05 at address: 278");
    EXPECT_EQ(host.picture, kPictureOtherAdapter);
    EXPECT_EQ(mem->ChannelCount, 512);
    EXPECT_EQ(sim.recorder->only("DMXDRIVE"), (Calls{"DMXDRIVE 632"}));
}

// A port chosen in the configuration where no interface answers leaves only
// "MST OFF": the bring-up says so once, in the status bar, until an
// interface answers there; then the line goes, unless another message has
// taken its place.
TEST_F(InterfaceDetectTest, AChosenInterfaceThatIsNotThereIsSaidOnce)
{
    const std::string absent = "The DMX interface chosen is not present at address: 278";
    mem->PortChoice = 2;
    start();
    EXPECT_EQ(mem->InterfaceType, 0);
    EXPECT_EQ(status.text(1), absent);
    EXPECT_EQ(bringUp.AbsentNotice(), absent);
    const int writes = status.writes(1);
    start(); // the configuration panel brings the same port up again
    EXPECT_EQ(status.writes(1), writes);

    sim.bus->addAdapter(0x278);
    start();
    EXPECT_EQ(mem->InterfaceType, 3);
    EXPECT_EQ(bringUp.AbsentNotice(), "");
    EXPECT_EQ(TrimBlanks(status.text(1)), "") << "the line no longer holds";
    EXPECT_EQ(status.writes(1), writes + 1);

    mem->PortChoice = 1; // nothing at 378
    start();
    EXPECT_EQ(status.text(1), "The DMX interface chosen is not present at address: 378");
    EXPECT_EQ(status.writes(1), writes + 2);

    // Another message over it since: that one stays when 278 answers.
    status.setText(1, "Cue on stage: 3  Scene two: back light");
    mem->PortChoice = 2;
    start();
    EXPECT_EQ(mem->InterfaceType, 3);
    EXPECT_EQ(status.text(1), "Cue on stage: 3  Scene two: back light");
}

TEST_F(InterfaceDetectTest, DetectionFindsTheAdapterByItsIdentity)
{
    sim.bus->addAdapter(0x3BC);
    start();
    EXPECT_EQ(mem->CardPort1, 956);
    EXPECT_EQ(mem->PortChoice, 3);
    EXPECT_TRUE(cardDriver.requests.empty());
}

TEST_F(InterfaceDetectTest, DetectionFindsACardInMemory)
{
    sim.bus->addCard(3400);
    start();
    EXPECT_EQ(mem->PortChoice, 3400);
    EXPECT_EQ(mem->InterfaceType, 4);
    EXPECT_EQ(mem->InterfaceDescription, "Stagora Pro ISA Card Rev. 1.70");
    // Without a second card above it and without dual input/output.
    EXPECT_EQ(mem->ChannelCount, 1024);
    EXPECT_EQ(mem->CardPort2, 3416);
    EXPECT_EQ(host.log, (Calls{"show duplex", "item 1", "toggle"}));
    // The card found among the scanned windows carries the output.
    mem->OutputLayer[1] = 77;
    send.SendOutput();
    EXPECT_EQ(cardOut(3400, 1, 1), 77);
}

TEST_F(InterfaceDetectTest, UsbUnitsOneAndThree)
{
    UsbDmxSim::reset(3);
    UsbDmxSim::edit(1, [](UsbDmxSimUnit& u) { u.connected = false; });
    mem->PortChoice = 1;
    start();
    EXPECT_EQ(mem->PortChoice, 6);
    EXPECT_EQ(mem->InterfaceType, 6);
    EXPECT_EQ(mem->ChannelCount, 1536);
    EXPECT_EQ(mem->InterfaceDescription,
              "3 USBDMX-ONE Rev.  1, Version:  1, Card1 Ser.Num: SLU00001, Card2 Ser.Num: , Card3 Ser.Num: SLU00003");
    EXPECT_EQ(host.picture, kPictureUsb);
    EXPECT_EQ(host.log, (Calls{"item 1", "toggle"}));
    EXPECT_EQ(UsbDmxSim::unit(0).transmits, 1); // the send at the end of the drive start
}

TEST_F(InterfaceDetectTest, ConfiguredSlaveStaysSlave)
{
    sim.bus->addCard(kCard1);
    mem->PortChoice = int(kCard1);
    mem->SlaveMode = 1;
    mem->ChannelCount = 2048; // left by an earlier bring-up
    start();
    EXPECT_EQ(mem->SlaveMode, 1);
    EXPECT_EQ(mem->RequestedDriveMode, 0);
    EXPECT_EQ(host.log, (Calls{"show duplex", "item 2", "toggle"}));
    EXPECT_TRUE(sim.recorder->only("DMXDRIVE").empty());
}

TEST_F(InterfaceDetectTest, NewerLibraryIsNoted)
{
    sim.recorder->version = Long('1') | Long('.') << 8 | Long('1') << 16 | Long('8') << 24;
    start();
    EXPECT_EQ(mem->LibraryVersion, "Library Version = 1.18");
    EXPECT_EQ(mem->NewerDriverLibrary, -1);
    sim.recorder->version.reset();
    start();
    EXPECT_EQ(mem->NewerDriverLibrary, -1); // never taken back
}

TEST_F(InterfaceDetectTest, FailedTransmitStartIsShown)
{
    sim.bus->addAdapter(0x378);
    sim.recorder->driveResult = 2;
    mem->PortChoice = 1;
    mem->Messages[34] = "Hardware error";
    start();
    EXPECT_EQ(status.text(1), "Hardware error  2");
}

TEST_F(InterfaceDetectTest, NtFamilyWithoutCardDriverKeepsTheLibraryOffTheHardware)
{
    InterfaceBringUp nt{*mem, *sim.recorder, cardDriver, usb, send, status, host, clock,
                        BringUpOptions{"Stagora Pro", {true}}};
    host.bringUp = &nt;
    sim.bus->addCard(kDefaultCardPort);
    sim.recorder->calls.clear();
    nt.InitInterface();
    // Detection turns to the card driver; without one the default card
    // address is registered, then switched off for the library.
    EXPECT_EQ(mem->PortChoice, 4);
    EXPECT_EQ(mem->CardPort1, kDefaultCardPort);
    EXPECT_EQ(mem->InterfaceType, 0);
    EXPECT_EQ(sim.recorder->only("DMXDEMO").size(), 2u); // the inner bring-up and the outer one
    EXPECT_TRUE(sim.recorder->only("DMXDRIVE").empty());
}

} // namespace
} // namespace stagora::test
