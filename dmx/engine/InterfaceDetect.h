#pragma once
// Interface detection and bring-up: finds the DMX interface (parallel
// adapter, memory-mapped cards through the card driver or by address, USB
// units), registers it with the driver library, works out the channel count,
// the engine's step rates and the interface text, and starts transmission.
//
// Construction, once per console (the send routine and the USB units first):
//   InterfaceBringUp bringUp(mem, driver, cardDriver, usbUnits, send, status,
//                            host, clock, {.BrandFullName = ...});
// then InitInterface() at start-up and whenever the configuration panel
// changes the port or card settings; StartOutputDrive() from the Mode menu's
// switch to master and from the configuration panel.

#include "dmx/engine/CardDriver.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/SendDriverLibrary.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/UsbUnits.h"

#include <string>

namespace stagora {

// What the bring-up asks of the windows and of the Mode menu.
class BringUpHost {
public:
    virtual ~BringUpHost() = default;
    // The Mode menu's item click (1 master, 2 slave, 3 full duplex).
    virtual void ApplyModeMenuItem(int index) = 0;
    // Flips between master and slave; master restarts the output drive.
    virtual void ToggleMasterSlave() = 0;
    // The fader screen's universe page button.
    virtual void UpdatePageButton() = 0;
    // The Mode menu item "&Full Duplex".
    virtual void ShowFullDuplexItem(bool visible) = 0;
    // The hardware picture of the fader window (an image of the main window's list).
    virtual void ShowHardwarePicture(int imageIndex) = 0;
};

struct BringUpOptions {
    std::string BrandFullName; // the edition's full product name
    HostTraits traits;
};

// Pictures of the interface kinds.
constexpr int kPictureAdapter = 25;
constexpr int kPictureOtherAdapter = 22;
constexpr int kPictureNoInterface = 26;
constexpr int kPicturePciCard = 45;
constexpr int kPictureOtherCard = 49;
constexpr int kPictureUsb = 55;

// Card port value used when the card driver gives no card (window 0xD1800).
constexpr Long kDefaultCardPort = 3352;
// The ISA card scan: windows 0xC0000 .. 0xDF800 in steps of 2 KB.
constexpr Long kIsaScanFirst = 3072;
constexpr Long kIsaScanLast = 3576;
constexpr Long kIsaScanStep = 8;

class InterfaceBringUp {
public:
    InterfaceBringUp(ShowMemory& mem, DriverLibrary& driver, CardDriver& cardDriver, UsbUnitsModule& usb,
                     Output& output, StatusPanels& status, BringUpHost& host, Clock& clock,
                     BringUpOptions options = {});

    void InitInterface();
    void DetectInterface();
    void IdentifyInterface();
    // DMXIDENT on CardPort1: status, type and identity values afresh.
    void ReadCardIdentity();
    void StartOutputDrive();

    int HardwarePicture() const { return picture_; }
    // What the last bring-up said of an interface chosen that is not there;
    // empty when it answered, or when detection was left automatic.
    const std::string& AbsentNotice() const { return absentNotice_; }

private:
    bool ntFamily() const { return options_.traits.ntFamily; }
    bool openCardThroughDriver();
    std::string identityText(Long port);
    // DMXINIT, DMXSENSE and DMXIDENT on another port; gives the type found.
    Long probe(Long port);
    void describeInterface(Long r1, Long r2);
    void describeUsb();
    void sayChosenAbsent(int chosen);
    Long frameSlots() const;

    ShowMemory& mem_;
    DriverLibrary& driver_;
    CardDriver& cardDriver_;
    UsbUnitsModule& usb_;
    Output& output_;
    StatusPanels& status_;
    BringUpHost& host_;
    Clock& clock_;
    BringUpOptions options_;
    int picture_ = kPictureNoInterface;
    std::string absentNotice_;
};

} // namespace stagora
