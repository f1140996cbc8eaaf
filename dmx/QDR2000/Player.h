#pragma once
// The stand-alone sequencer player: records the DMX input of up to four
// interfaces into the working clip and plays clips back to them, without the
// console. This object holds the player's settings and interface state; its
// window shows it and calls its operations.
//
// Construction: Player player({driver, cardDriver, clock, prompts, folder});
// LoadConfig() reads the settings and brings the interfaces up.

#include "dmx/QDR2000/PlayerDriver.h"
#include "dmx/QDR2000/PlayerView.h"
#include "dmx/engine/CardDriver.h"
#include "dmx/engine/CheckedArray.h"
#include "dmx/engine/Ports.h"

#include <string>

namespace stagora::qdr {

constexpr int kInterfaceCount = 4;
constexpr int kInterfaceChannels = 512;
constexpr int kMaxFrameChannels = kInterfaceChannels * kInterfaceCount;

constexpr Long kLptPort1 = 888; // 0x378
constexpr Long kLptPort2 = 632; // 0x278
constexpr Long kLptPort3 = 956; // 0x3BC
// The card memory 0xD1800 taken when the card driver gives no card.
constexpr Long kDefaultCardPort = 3352;
// Card memory scan: 0xC0000 .. 0xDF800 every 2 KB.
constexpr Long kScanFirstPort = 3072;
constexpr Long kScanLastPort = 3576;
constexpr Long kScanStep = 8;
// Identity types of DMXIDENT.
constexpr Long kTypeNone = 0;
constexpr Long kTypeOtherAdapter = 3;
constexpr Long kTypeCard = 4;

constexpr const char* kWorkingClipName = "NIGHTCASE.QDZ";
constexpr const char* kSettingsFileName = "QDR2000.CFG";
constexpr const char* kHelpFileName = "nightcase.hlp";

struct PlayerPorts {
    PlayerDriver& driver;
    CardDriver& cardDriver;
    Clock& clock;
    Prompts& prompts;
    std::string folder; // the program folder, with a trailing "/"
    // Windows 2000/XP reached the hardware only through the card drivers;
    // never so here, where the library probes the ports itself. Tests turn it on.
    bool isNt5 = false;
};

class Player {
public:
    explicit Player(PlayerPorts ports);

    // ---- Settings and interface state ----
    CheckedArray<Long, 1, kInterfaceCount> HardwareChoice;
    CheckedArray<Long, 1, kInterfaceCount> Port;
    CheckedArray<Long, 1, kInterfaceCount> IdentityType;
    CheckedArray<Long, 1, kInterfaceCount> CaptureCount;
    Integer StartPlaying = 0;
    Integer LoopAtEnd = 0;
    Long HighResolution = 0;
    Long FrameChannels = kInterfaceChannels; // N
    CheckedArray<Long, 1, kMaxFrameChannels> FrameLevels;
    double PlaySpeedFactor = 1;
    Long ClipKB = 0;
    Integer CardCount = 0;
    bool IsNt5 = false;
    bool PciDriverOpen = false;
    long DriverHandle = 0;
    double InterfaceRevision = 0;
    std::string LibraryVersionText;
    Integer PlayerVersion = 901;
    std::string PlayerFolder;
    Long InputPresent = 0; // what the last sense said of DMX input

    PlayerView view;

    // ---- Start-up, settings and interfaces ----
    void StartPlayer();
    void ReadOsVersion();
    void LoadConfig();
    void SaveConfig();
    void InitInterfaces();
    void DetectHardware();
    void BringUpInterfaces();
    void CountInterfaces();
    void SetDriveMode();
    void SendFrame();
    void ShowInterfaceIcons();

    // ---- Files ----
    std::string WorkingClipPath() const;
    std::string SettingsPath() const;

    // Releases the card driver.
    void CloseDriver();

private:
    DriverLibrary& lib() { return ports_.driver.library(); }
    // The card driver query; true when it found a card. `detecting` tells
    // DetectHardware's use from InitInterfaces'.
    bool QueryCardDriver(bool detecting);
    std::string IdentityText(Long port);
    Long FreeSlot() const;
    // Registers, senses and identifies; gives the identity type.
    Long Identify(Long port, Long& revision);
    Long* Slice(int interfaceIndex) { return FrameLevels.at(Long(kInterfaceChannels * (interfaceIndex - 1) + 1)); }

    PlayerPorts ports_;
};

} // namespace stagora::qdr
