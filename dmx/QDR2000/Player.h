#pragma once
// The stand-alone sequencer player: records the DMX input of up to four
// interfaces into the working clip and plays clips back to them, without the
// console. This object holds the player's settings and interface state; its
// window shows it and calls its operations.
//
// Construction: Player player({driver, cardDriver, clock, prompts, folder, dataFolder});
// then StartPlayer() as the window loads and Activate() when it is shown.
// Recording and playback are state machines: after every call the window
// asks SecondsUntilPoll() and calls Poll() then; a test moves its clock on
// and calls Poll() itself.

#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/QDR2000/PlayerDriver.h"
#include "dmx/QDR2000/PlayerView.h"
#include "dmx/engine/CardDriver.h"
#include "dmx/engine/CheckedArray.h"
#include "dmx/engine/Ports.h"

#include <fstream>
#include <functional>
#include <span>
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
    std::string folder;     // the program folder, with a trailing "/"
    std::string dataFolder; // the shipped data, where the help file is looked for next
    // The NT 5 systems reached the hardware only through the card drivers;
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


    // ---- Recording and playback ----
    Long MaskBytes = 0;
    CheckedArray<Long, 1, kMaxFrameChannels> CaptureLevels;
    double RecordStart = 0; // time of day the recording or playback started
    double PauseStart = 0;  // when the pause began, on the clock of the running machine
    Long StopFlag = 0;
    Long PlayState = 1; // 0 playing, 2 paused, 1 stop requested or idle
    bool Recording = false;
    bool Playing = false;
    Long FirstPlayDone = 0;
    Long LastInputCount = 0;

    std::string CommandLine; // a clip to take at the first activation

    PlayerView view;

    // ---- Start-up, settings and interfaces ----
    void StartPlayer();
    // The window's activation: the command line and the start option, once.
    void Activate();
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

    // The help file, when one is there, and its text.
    const std::string& HelpFile() const { return helpFile_; }
    std::string HelpText() const;
    // ClipKB from the working clip, the caption and the size label.
    void RefreshClipInfo();
    // A name, a blank, ClipKB and " Kb".
    std::string ClipSizeText(const std::string& name) const;

    // ---- Transport ----
    // Command1 Click: 0 Play, 1 Record, 2 Pause, 3 Stop.
    void PressButton(int index);
    void record();
    void PlayBack();
    void Pause();
    // Slider2's change: the playback speed in percent.
    void SpeedChanged(int value);
    // Timer1, every 100 ms while idle: card input straight to card output.
    void PlayTimerTick();
    // Runs the recording or playback on; SecondsUntilPoll() says when it
    // wants the next call (below 0: nothing runs).
    void Poll();
    double SecondsUntilPoll() const;
    bool Running() const { return machine_ != Machine::None; }

    // ---- Menus ----
    void ReadFromDisk(); // File, Open
    // Copies the compressed clip, or converts the text clip, over the working
    // clip; a file that is not one is refused with a box and the working
    // clip stays as it was. True when taken.
    bool TakeClip(const std::string& path, bool textClip);
    // TakeClip's check, with its box.
    bool AcceptsClip(const std::string& path, bool textClip);
    // TakeClip's copy or conversion, said in a box when it fails. taken runs
    // once the new clip is in place, before its size is shown; a copy or
    // conversion that fails leaves the clip, the captions and what plays
    // or records as they were.
    bool ReplaceWorkingClip(const std::string& path, bool textClip, const std::function<void()>& taken = {});
    void ncsalvanome();  // File, Save
    void HardwareMenuOpened();
    void ChooseLptPort(int choice); // the hidden 378, 278, 3BC items: 1, 2, 3
    void AutoDetectHardware();
    void PictureClicked(int interfaceIndex);
    void OptionsMenuOpened();
    void OptionItemClicked(int item); // 1 start playing, 2 loop, 3 high resolution

    // ---- Closing ----
    void QueryUnload();
    // Ends what runs and releases the card driver.
    void Shutdown();
    // Releases the card driver.
    void CloseDriver();

private:
    DriverLibrary& lib() { return ports_.driver.library(); }
    void SayNotAClip(const std::string& path);
    void SayNotWritten(const std::string& path);
    // The card driver query; true when it found a card. `detecting` tells
    // DetectHardware's use from InitInterfaces'.
    bool QueryCardDriver(bool detecting);
    std::string IdentityText(Long port);
    Long FreeSlot() const;
    // Registers, senses and identifies; gives the identity type.
    Long Identify(Long port, Long& revision);
    Long* Slice(int interfaceIndex) { return FrameLevels.at(Long(kInterfaceChannels * (interfaceIndex - 1) + 1)); }
    static std::span<Long> Levels(CheckedArray<Long, 1, kMaxFrameChannels>& buffer, Long channels);
    // Captures interface i's input into its slice of buffer.
    Long* CaptureOne(int i, CheckedArray<Long, 1, kMaxFrameChannels>& buffer);
    // Interfaces 1 to N/512, up to the first without a port; gives the
    // number of levels they received.
    Long CaptureInto(CheckedArray<Long, 1, kMaxFrameChannels>& buffer, bool passCardsThrough);
    // Flags and buttons as Stop and the end of a playback leave them.
    void ReturnToIdle();
    // The first frame received: the working clip starts over with it.
    void BeginClip();
    void RecordTick();
    void EndRecording();
    void PlaybackStep();
    void EndPlayback();

    enum class Machine { None, Recording, Playing, Restart };

    PlayerPorts ports_;
    std::string helpFile_;
    bool activated_ = false;
    Machine machine_ = Machine::None;
    double tickDue_ = 0; // monotonic
    // Recording.
    std::ofstream clipOut_;
    bool clipOpen_ = false; // a frame arrived: the working clip is being written
    double period_ = 0.04;
    bool latestIsCapture_ = true;
    double lastFrameTime_ = 0;
    // Playback.
    ClipReader reader_;
    double playStart_ = 0; // monotonic
    double playDuration_ = 0;
    double due_ = 0;
    double notedFactor_ = 1;
    bool framePending_ = false;
    bool frameWaited_ = false;
    long framesSent_ = 0;
};

// "s", "m:ss" or "h:mm:ss" of whole seconds, halves to even; 35000 s and more read 0.
std::string TimeText(double seconds);

} // namespace stagora::qdr
