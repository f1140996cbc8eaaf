#pragma once
// The show memory: the one body of data that every window and routine of the
// console works on. Names, element types and bounds are the console's own;
// every table is a checked array (reads outside give 0, writes are dropped).
// A fresh ShowMemory holds the start-up defaults, so a test needs one line.

#include "dmx/engine/CheckedArray.h"
#include "dmx/engine/Ports.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace stagora {

using Integer = std::int16_t;
using Long = std::int32_t;
using Byte = std::uint8_t;

constexpr long kMaxChannels = 2048;
constexpr long kMaxCueIndex = 2999;
constexpr long kMaxGroups = 48;
constexpr long kMaxChasers = 8;
constexpr long kMaxFixtures = 400;
constexpr long kMaxMessages = 480;
constexpr int kExternalMapSize = 6144;
constexpr int kExternalBlockSize = 2048;
constexpr long kMaxUsbUnits = 4;
// The column of GroupLevels past every channel: a group's scaled row keeps
// its fader percent there (its content row 100, the base of that percent).
// It stays out of the channels whatever ChannelCount is, so a show wider
// than the console keeps every group level.
constexpr long kGroupPercentColumn = kMaxChannels + 1;
// The i-th column of a group row as the merges walk it: channels 1..n, then
// the percent column.
inline long PercentAfterChannels(long i, long n) { return i <= n ? i : kGroupPercentColumn; }
// The two slots of CueLevels (and PairLevels) below the cues: the running
// crossfade's target (Preset B at GO) and its start (Preset A at GO).
constexpr long kCrossfadeTargetRow = -1;
constexpr long kCrossfadeStartRow = 0;

using LevelLayer = CheckedArray<Long, 0, kMaxChannels>;

// Moving-light fixture object: public fields only.
struct scanner {
    Long Fixture = 0;
    Long FirstChan = 0, LastChan = 0, TotalChan = 0;
    Long Mode = 0;
    Long PanMode = 0;
    Long PanAdr = 0, TiltAdr = 0, DimAdr = 0;
    Integer Selected = 0;
    Long Color = 0;
    std::string Name, Manufacturer, SpotType, ParamFile;
    Long RangeAX = 0, RangeBX = 0, RangeAY = 0, RangeBY = 0;
    Long Zoom = 0;
    Long RotateIndex = 0;
};

// One USB DMX unit as the console knows it: units 1..4 are the USB library's
// unit indexes 0..3. Unit 1 present means the console runs on USB units.
struct UsbUnit {
    Long Handle = 0;                              // 0 when not open
    std::string SerialNumber;                     // as last read from the unit
    std::atomic<int> Present{0};                  // last open's result, non-zero = present
    CheckedArray<Byte, 0, kMaxChannels> OutFrame; // 0 start code, 1..512 levels sent
};

struct ShowMemory {
    ShowMemory();
    ShowMemory(const ShowMemory&) = delete;
    ShowMemory& operator=(const ShowMemory&) = delete;

    // Sets the defaults the start-up sequence puts on top of the zeroed memory.
    void applyDefaults();
    // The start-up steps that applyDefaults gathers: the month table and the
    // counts, master and idle crossfade state.
    void BuildMonthTable();
    void ApplyStartUpCounts();

    // Cue store moves: every per-cue table moves together (levels, number,
    // text, times, follow-on, strings, macro parameters, hold flag, the cue
    // editor's choice). The
    // crossfade's target and start rows of the levels never move.
    void insertCueSlot(long k);
    void removeCueSlot(long k);
    // Slot k as a fresh cue finds it: every table empty, follow-on -1 (none).
    void clearCueSlot(long k);

    // ---- Level layers (channel 0..2048) ----
    LevelLayer PresetA, PresetB, OutputLayer;
    std::array<LevelLayer, kMaxChasers + 1> ChaserLayers; // 1..8 used
    LevelLayer ExternalLayer;
    CheckedArray<Long, 0, kMaxChannels + 1> GroupLayer;
    LevelLayer PresetABackup, DmxInputLevels, InputLastValues;
    // PresetABackup holds a copy of Preset A: until one is taken the cue
    // editor's Undo has nothing to bring back (and must not darken Preset A).
    bool PresetABackupTaken = false;

    // ---- Other per-channel and engine arrays ----
    CheckedArray2D<Long, 0, kMaxChannels, kCrossfadeTargetRow, kCrossfadeStartRow> PairLevels;
    CheckedArray<Integer, 0, kMaxChannels> CrossfaderDeltas;
    CheckedArray<Long, 0, kMaxChannels> ChannelMarks;
    CheckedArray<Integer, 0, kMaxChannels> SelectedChannels;
    CheckedArray<Byte, 0, kMaxChannels> DuplexInputBuffer;
    CheckedArray<Byte, 0, kExternalMapSize - 1> ExternalMap;

    // ---- Patch and curves (dimmer 0..2048) ----
    CheckedArray<Long, 0, kMaxChannels> PatchChannel, PatchLevel;
    CheckedArray<Long, 0, kMaxChannels> Patch1Channel, Patch1Level, Patch2Channel, Patch2Level;
    CheckedArray<Long, 0, kMaxChannels> DimmerType;
    CheckedArray<Long, 0, kMaxChannels> UnpatchMap;
    // "Send Dimmer" in Channel Options: dimmer FocusDimmer follows its own
    // channel while the operator's entry waits in FocusPatchChannel (0: no
    // dimmer held). Files carry the operator's entry, never the focus one.
    long FocusDimmer = 0;
    Long FocusPatchChannel = 0;
    // 1: a show file set this dimmer's entry in the active patch (page 1) or
    // in Patch 2. Beyond this console's channels an entry nobody set holds
    // the memory's start state (no channel, level 0), which is never written;
    // one a file set is written whatever its value.
    CheckedArray<Byte, 0, kMaxChannels> PatchEntryRead, Patch2EntryRead;
    CheckedArray<std::string, 0, kMaxChannels> ChannelDimmerLists;
    CheckedArray<Long, 0, kMaxChannels> CurveTable;

    // ---- Cue store ----
    RowStore<Integer, 0, kMaxChannels, kCrossfadeTargetRow, kMaxCueIndex> CueLevels;
    CheckedArray<double, 0, kMaxCueIndex> CueNumbers;
    CheckedArray<std::string, 0, kMaxCueIndex> CueTexts;
    RowStore<double, 0, 2, 0, kMaxCueIndex> CueTimes;
    CheckedArray<double, 0, kMaxCueIndex> CueFollowOn;
    RowStore<std::string, 0, 10, 0, kMaxCueIndex> CueStrings;
    RowStore<Integer, 0, 220, 0, kMaxCueIndex> CueMacroParameters;
    CheckedArray<Integer, 0, kMaxCueIndex> CueHoldFlags;
    // The cue editor's choice of cues by number (1: chosen). It moves with
    // its cue, so a choice keeps naming the same cues however the store
    // changes around them. Not part of the show: never saved.
    CheckedArray<Integer, 0, kMaxCueIndex> CueChosen;
    // The cue the cue editor's recall buttons read (1 on at most one cue),
    // moved with its cue as CueChosen is. Never saved.
    CheckedArray<Integer, 0, kMaxCueIndex> CueMarked;

    // ---- Group store ----
    CheckedArray2D<Integer, 0, kMaxChannels + 1, -kMaxGroups, kMaxGroups> GroupLevels;
    CheckedArray2D<Integer, 0, kMaxChannels + 1, -kMaxGroups, kMaxGroups> GroupLtpLevels;
    CheckedArray<std::string, 0, kMaxGroups> GroupTexts;
    CheckedArray2D<Integer, 0, 220, 0, kMaxGroups> GroupMacroParameters;

    // ---- Chaser store (1..8) ----
    CheckedArray<std::string, 0, kMaxChasers> ChaserFromCue, ChaserInterval;
    CheckedArray<Integer, 0, kMaxChasers> ChaserTimeRandom, ChaserCueRandom;
    CheckedArray<Integer, 0, kMaxChasers> ChaserRunning;
    CheckedArray<Integer, 0, kMaxChasers> ChaserCurrentCue, ChaserNextCue;
    CheckedArray<Long, 0, kMaxChasers> ChaserElapsedMs;
    CheckedArray<double, 0, kMaxChasers> ChaserLastStepTime;
    CheckedArray<Long, 0, kMaxChasers> ChaserFadeStep, ChaserFadeSteps;
    CheckedArray<Integer, 0, kMaxChasers> ChaserFirstStep;

    // ---- Channel descriptions (channel 0..2048) ----
    CheckedArray<std::string, 0, kMaxChannels> ChannelTexts, ChannelParamFiles;
    CheckedArray<Integer, 0, kMaxChannels> ChannelSpotCounts, ChannelWatts;
    CheckedArray<std::string, 0, kMaxChannels> ChannelTypes, ChannelPositions, ChannelPictures;
    CheckedArray<std::string, 0, kMaxChannels> ChannelFilters, ChannelManufacturers, ChannelBeams;
    CheckedArray<Integer, 0, kMaxChannels> ChannelIcons;
    CheckedArray<Long, 0, kMaxChannels> ChannelRotateIndex;
    CheckedArray<Long, 0, kMaxChannels> ChannelRangeAX, ChannelRangeAY, ChannelRangeBX, ChannelRangeBY;
    CheckedArray<Long, 0, kMaxChannels> ChannelPadViewMode;
    CheckedArray<Long, 0, kMaxChannels> ChannelFixture;
    CheckedArray2D<Integer, 0, kMaxChannels, 0, 20> PlanX, PlanY;

    // ---- Fixtures, plan and selections ----
    CheckedArray<scanner, 0, kMaxFixtures> Fixtures;
    long FixtureCount = 0;
    long CurrentFixture = 0;
    // Where the Moving Light Window stood when it was last closed (twips).
    long MovingLightWindowLeft = 0, MovingLightWindowTop = 0;
    // Raw pan and tilt of the fixture shown when the pad's zoom view was
    // chosen; one pair for the whole console.
    Long ZoomCentrePan = 0, ZoomCentreTilt = 0;
    // The view the List View or patch grid window shows (10: the Immediate Window).
    Integer GridMode = 0;
    CheckedArray2D<Integer, 0, kMaxFixtures, 0, 64> FixtureGroupMembers;
    CheckedArray<std::string, 0, 64> FixtureGroupTexts;
    CheckedArray<Integer, 0, 48> CopyParameterFlags;
    // A spot picked in the spot library waits in Channel Options until its
    // Save: the moving light's channel count (its labels in CommandTokens),
    // its first channel and its plan icon.
    long PendingFixtureChannels = 0, PendingFixtureFirst = 0;
    Integer PendingIcon = 0;
    CheckedArray2D<Long, 0, 9, 0, 100> PlanLines;
    std::string PlanPictureFile, ColorPictureFile;

    // ---- Counts, current positions and identity ----
    long ChannelCount = 1024;
    int CueCount = 0;
    // Groups in use: the writer, the reports and "all groups" go this far.
    int GroupCount = kMaxGroups;
    int MaxCues = kMaxCueIndex;
    int CurrentCue = 0;
    // 1 from CLR until a cue is on stage again: CurrentCue stays the last
    // cue played (BAK counts from it) but nothing names it as on stage.
    int StageCleared = 0;
    long GrandMaster = 100;
    int SoftwareVersion = 979;
    int RecordTarget = -1;
    int CurrentGroup = 0;
    int FaderPage = 0;
    int PageBank = 0;
    int WheelTarget = 0;  // the fader the mouse wheel moves (1..64)
    int AutoSequence = 0; // 1: each end of the manual crossfader loads the next cue
    CheckedArray<Integer, 0, 1> EditChannel;
    std::string ShowFileName;
    std::string AppFolder;
    // Where this console writes its settings, autosave and level backup:
    // empty for the program folder itself; a folder of its own when another
    // console holds the program folder.
    std::string SessionFolder;
    std::string DialogFolder;
    std::string StartTime;
    std::string CommandLine;
    int MacroRunning = 0;
    int MacroBreak = 0; // -1 asks the running macro file to stop before its next line
    // Media named by the latest command-string line: the open device ("None" or
    // empty when nothing is open), its file, and its kind for synchronisation.
    std::string MediaDevice, MediaFile;
    int MediaSyncKind = 0;
    int DragSource = -1; // empty until a drag begins
    double SyncPosition = 0;
    // The type kept aside while synchronisation is suspended.
    int SuspendedSyncType = 0;
    // The media player's "Aut&o Fill Preset A": 1 when ticked.
    int AutoFillPresetA = 0;
    // Tracks of the CD or media last opened, and its position as text: the
    // media player and the recording panel's CD test both write them.
    long MediaTrackCount = 0;
    std::string MediaPositionText;
    // The action command being composed for the recording panel's command field.
    std::string ActionCommandText;
    int MonitorOpen = 0;
    int WindowsNT5 = 0;
    // Count-down event of the show clock (show file "$$COUNTDOWNDATE"): an
    // all-zero date means none is set; its moment as a second of a 365-day year.
    CivilDateTime CountDownDate{};
    long CountDownSecondOfYear = 0;
    int PlanShown = 0; // 1 while the 2D plan window is loaded and drawn
    long CopyWizardActive = 0; // 1 while the fixture copy wizard is open

    // ---- Tables built at start-up ----
    CheckedArray<std::string, 0, 255> LevelLabels;
    CheckedArray<Long, 0, 12> MonthStartDays;
    CheckedArray<std::string, 0, kMaxMessages> Messages;
    CheckedArray<std::string, 0, 10> RecentFiles;
    CheckedArray<std::string, 0, 100> TouchButtonCommands;
    CheckedArray<std::string, 0, 40> CommandTokens;
    CheckedArray<std::string, 0, kMaxChannels> DimmerListTokens;

    // ---- Engine timing ----
    int CrossfadeStepsPerSecond = 20;
    int EngineTimerInterval = 50;
    double CrossfadeStepPeriod = 0.05;
    int ChaserTicksPerSecond = 26;
    double ChaserTickSeconds = 1.0 / 26;

    // One lock for what the multimedia step thread shares with the window
    // thread: every send, every read or write of ExternalMap, the crossfade's
    // start and target slots while a step computes from them, and the chaser
    // records. Held for short copies only: never around a message box, a
    // wait or a call out to a window, and never taken twice on one thread.
    std::mutex OutputLock;
    // Above 0 the step thread leaves every table alone (StepHold); read and
    // written under OutputLock only.
    int StepHolds = 0;

    // ---- Crossfade state (shared with the multimedia-timer thread) ----
    std::atomic<int> CrossfadeState{-1};
    std::atomic<long> CrossfadeStep{0};
    std::atomic<long> CrossfadeTotalSteps{0};
    std::atomic<long> CrossfadeInSteps{0}, CrossfadeOutSteps{0};
    long CrossfadeSeconds = 0;
    std::atomic<double> CrossfadeInFraction{0}, CrossfadeOutFraction{0};
    double CrossfadeStartTime = 0;
    double CrossfadePauseStart = 0;
    double CrossfadePausedTime = 0;
    std::atomic<long> CrossfadePaused{0};
    int CrossfadeBreak = 0;
    int NoLightCrossfade = 0;
    float FollowOnStart = 0;
    int FollowOnCancelled = 0;
    long StepTimerId = 0;
    std::atomic<long> StepSendCount{0};
    // A send asked for on the window thread while the step timer owned the
    // output: the next tick carries it out.
    std::atomic<int> StepSendPending{0};
    std::atomic<int> ChasersActive{0};
    std::atomic<int> MergeInStepTimer{0};
    std::atomic<int> InterfaceErrorSeen{0};
    // An effect of a group waits to be applied; cleared when a cue's effects load.
    int GroupMacroPending = 0;

    // ---- Configuration settings (STAGORA.CFG lines 1..48, in order) ----
    int IncludeGroupsInCues = 0;
    int MapExternalMemory = 0;
    int RestartAtLastCue = 1;
    int AudioMixerOnLastChannels = 0;
    int StartMaximized = 0;
    int HexDisplay = 0;
    int PortChoice = 0;
    int SlaveMode = 0;
    int AutoStartCrossfade = 0;
    int SyncType = 0;
    int Language = 0;
    int JoystickMode = 0;
    int FullDuplexMode = 0;
    int CardLinkChoice = 0;
    int ShowPlanIcons = 0;
    int RelaxDmxTiming = 0;
    int PauseOnDoubleGo = 0;
    int MmTimerEngine = 0;
    int SyncPriority = 0;
    int FullDuplexActive = 0;
    int CounterChannel = 0;
    long CrossfadeCounter = 0;
    long CrossfadesPerUnit = 0;
    long CounterEventInMinutes = 0;
    // lines 25..33: RecentFiles 1..9
    int NoQuitConfirmation = 0;
    int StartMinimized = 0;
    int WheelDivisor = 0;
    std::string SiteLocation;
    int ChaserSendCommand = 0;
    int ConnectKeyboardController = 0;
    int ConnectTouchServer = 0;
    int MidiChannel = 0;
    int StartOnSecondMonitor = 0;
    int SkipDayFileAtMidnight = 0;
    int StartTouchPanel = 0;
    int GroupLtpMode = 0;
    long DualInputOutput = 0;
    std::string WinampLocation;
    int ChaserHoldOnFollowOn = 0;

    // ---- Output modes (Mode menu) and DMX input ----
    int NoPatchToExternalMemory = 0;   // 1: the published output block is in channel order
    int FreezeOutput = 0;              // above 0 the send routine sends nothing
    int UnpatchToPresetA = 0;          // -1 while "Unpa&tch to preset A" is ticked
    int ShownInputCount = 0;           // received slots last shown in status panel 5
    long DmxStartCode = 0;             // start code of the last captured frame
    long CaptureCount = 0;             // slots of universe 1's last captured frame
    // The main window's external-merge timer is enabled: that tick sends, so
    // the send routine gives way.
    std::atomic<int> MergeTimerEnabled{0};

    // ---- Interface state (written by the bring-up) ----
    long CardPort1 = 0, CardPort2 = 0;
    long DualLinkCard = 0;
    long InterfaceType = 0;
    long InterfaceStatus = 0;
    std::array<long, 3> InterfaceIdent{};
    std::string InterfaceDescription;
    std::string LibraryVersion;
    long DmxInputPresent = 0;      // third result of the driver's sense call
    long RequestedDriveMode = 0;   // 1 transmit, 0 receive, as registered
    long IdentityLength = 0;       // identity characters of the last revision query
    int PciCardDriver = 0;         // 1 once the PCI/PCMCIA card driver opened
    long CardDriverHandle = 0;
    int CardRevision = 0;          // a card's major revision digit
    long LibraryVersionCode = 0;   // four version characters, first in the low byte
    int NewerDriverLibrary = 0;    // -1: the driver library is newer than 1.17
    std::array<UsbUnit, kMaxUsbUnits + 1> UsbUnits; // 1..4 used

    // ---- Hand-off file (stagora.ini) ----
    // This console's command inbox as written for the companion programs
    // (0 after the exit form), and the inbox of a first console instance,
    // to which GO reports each cue (0 when there is none).
    long OemMessageWindow = 0;
    long FirstInstanceWindow = 0;
};

} // namespace stagora
