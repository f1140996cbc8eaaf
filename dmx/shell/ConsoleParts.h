/*
 * Holds the console's parts in one struct and gives each the others it works with, so that a call
 * from one reaches the next through references, hooks or the small interfaces the struct itself
 * implements. DMX input, playback, bring-up and synchronisation reach the desk, the engines and
 * the MIDI parts by those interfaces. Construction follows the order of declaration, and the
 * console's wiring methods set the hooks once the parts exist. A small schedule type decides when
 * a timer's duty is next due, and an adapter turns the plan's requests into calls on the windows
 * and the selection.
 */
#pragma once
// What the console is made of: every part in the order it is built, and
// what the parts ask of each other. Only the console's own files include
// it; the rest of the suite knows the console by Console.h.

#include "dmx/shell/Console.h"

#include "dmx/common/LineOutbox.h"
#include "dmx/cues/CollectiveCueOperations.h"
#include "dmx/cues/CueActionBuilder.h"
#include "dmx/cues/CueEdit.h"
#include "dmx/cues/CuesFromCommands.h"
#include "dmx/cues/DeletePanel.h"
#include "dmx/desk/ChaserPanel.h"
#include "dmx/desk/DeskDrops.h"
#include "dmx/cues/Record.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/GroupPanelModel.h"
#include "dmx/desk/GroupStore.h"
#include "dmx/engine/CardDriver.h"
#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/EngineCommands.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/ExternalMerge.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/FullDuplexRemote.h"
#include "dmx/engine/InputCommandsConsole.h"
#include "dmx/engine/InterfaceDetect.h"
#include "dmx/engine/MemoryRun.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/engine/OutputMonitor.h"
#include "dmx/engine/PlaybackStep.h"
#include "dmx/engine/PlaybackStepMmTimer.h"
#include "dmx/engine/SendRoutine.h"
#include "dmx/engine/SlaveCapture.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/engine/UsbUnits.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/MediaPlayer.h"
#include "dmx/media/MciMediaCommands.h"
#include "dmx/media/MediaSync.h"
#include "dmx/media/MpegBoard.h"
#include "dmx/media/OutsidePlayerCommands.h"
#include "dmx/media/JoystickInput.h"
#include "dmx/media/AudioLevels.h"
#include "dmx/media/MidiInbox.h"
#include "dmx/media/MidiOutput.h"
#include "dmx/media/MidiPrograms.h"
#include "dmx/media/MixerAccess.h"
#include "dmx/media/VolumePanel.h"
#include "dmx/media/ShowClock.h"
#include "dmx/media/SunClock.h"
#include "dmx/media/SyncModes.h"
#include "dmx/media/WinampRemote.h"
#include "dmx/movinglight/MovingLightViews.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/fixtures/ChannelOptions.h"
#include "dmx/fixtures/LampCommands.h"
#include "dmx/fixtures/ListView.h"
#include "dmx/mltools/ColourPicker.h"
#include "dmx/mltools/CopyWizard.h"
#include "dmx/mltools/FixtureSelection.h"
#include "dmx/mltools/Frames.h"
#include "dmx/mltools/LevelWheel.h"
#include "dmx/mltools/MovementMacro.h"
#include "dmx/fixtures/PatchCommands.h"
#include "dmx/fixtures/PatchGrid.h"
#include "dmx/plan/LightingPlan.h"
#include "dmx/plan/Presentation.h"
#include "dmx/shell/ChannelSelection.h"
#include "dmx/shell/ClipPlayers.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/CommandInboxEndpoint.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/ConsoleAdapters.h"
#include "dmx/shell/ConsoleMediaDevices.h"
#include "dmx/shell/DesktopCommands.h"
#include "dmx/shell/KeyShortcuts.h"
#include "dmx/shell/KeyStrokes.h"
#include "dmx/shell/Keypad.h"
#include "dmx/shell/MacroFiles.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/MidiInboxEndpoint.h"
#include "dmx/shell/RemoteLinePrompts.h"
#include "dmx/shell/WindowFinding.h"
#include "dmx/fixtures/ChannelReports.h"
#include "dmx/showfile/DayFiles.h"
#include "dmx/showfile/ConfigPanel.h"
#include "dmx/showfile/HandOffInboxCheck.h"
#include "dmx/showfile/OpenShow.h"
#include "dmx/showfile/ReversePatch.h"
#include "dmx/showfile/Session.h"
#include "dmx/showfile/ShowExchange.h"
#include "dmx/showfile/ShowFileMenu.h"
#include "dmx/showfile/TextEditor.h"
#include "dmx/showfile/TouchPanelCommands.h"
#include "platform/mmtimer/MmTimer.h"
#include "platform/winmsg/Hub.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <limits>

namespace stagora {

// A periodic duty of the engine's timers, on the monotonic clock.
struct Duty {
    // Zero makes a new duty due at its first check, as the clock's time is not negative.
    double next = 0;
    // A moment off the grid at which the duty is due as well (a chaser's
    // step). Each such moment runs the duty once: one it leaves pending
    // cannot keep the thread awake.
    double offGrid = std::numeric_limits<double>::infinity();
    // The off-grid moment that a run has already served. Minus infinity lets the first finite
    // offGrid count as pending; after that, only a later moment than the served one does.
    double offGridRun = -std::numeric_limits<double>::infinity();
    // A pending off-grid moment can bring the wake forward but never delay it. With next at 2.00
    // and offGrid at 1.97 this gives 1.97, and once 1.97 has been served it gives 2.00.
    double nextDue() const { return offGrid > offGridRun ? std::min(next, offGrid) : next; }
    // Answers whether the duty runs now, and a yes also moves the schedule on. With a positive
    // period the yes is not repeated for the same moment, so the caller must act on it and must
    // not call this just to look; nextDue() is for that.
    bool due(double now, double periodSeconds)
    {
        // Grid points a microsecond apart are one moment, whatever the
        // rounding of the sums that gave them.
        constexpr double kSameMoment = 1e-6;
        // The off-grid moment gets no tolerance, unlike the grid: a check just before it leaves it
        // pending for the next wake.
        const bool offGridDue = offGrid > offGridRun && now >= offGrid;
        // With next at 0.050 a check at 0.0499995 already runs the duty, because adding the
        // microsecond takes it past the grid point.
        if (now + kSameMoment < next && !offGridDue)
            return false;
        // A run called for by the grid also serves an off-grid moment that has passed, so the two
        // together give one run. With no off-grid moment set, offGrid is infinity and the test
        // fails.
        if (offGrid <= now)
            offGridRun = offGrid;
        // Every timer keeps to a grid of its period counted from the clock's
        // zero, so timers of related periods share their wakes; a late run
        // skips the periods it missed instead of running a backlog.
        next = periodSeconds > 0 ? (std::floor((now + kSameMoment) / periodSeconds) + 1) * periodSeconds
                                 : now + periodSeconds;
        // For a period of 0.05 and a late run at 0.172, the floor of 3.44 is 3, so next becomes 4
        // * 0.05 = 0.20, and missed points such as 0.10 and 0.15 are dropped. A zero period has no
        // grid and no division: next becomes now, and the duty is due at every check.
        return true;
    }
};

// What the 2D plan asks of the other windows. The selection, the settings,
// the spot library's icons, Channel Options, the fixture selection window and
// the level wheel are served.
class ConsolePlanNeighbours final : public PlanNeighbours {
public:
    // Keeps references only, so the parts given here must outlive this object. In Parts they do,
    // being declared above it.
    ConsolePlanNeighbours(ShowMemory& mem, ChannelSelection& selection, Session& session, FixtureSelection& fixtures,
                          chan& channelOptions, ruota& wheel)
        : mem_(mem), selection_(selection), session_(session), fixtures_(fixtures), chan_(channelOptions),
          wheel_(wheel)
    {
    }
    // The qualifier is needed: the bare name would find this member, which takes no argument, and
    // hide the namespace's function.
    void LookUpChannelIcon() override { stagora::LookUpChannelIcon(mem_); }
    void ShowChannelOptions() override { chan_.OpenForChannel(); }
    // The first argument keeps the wheel above all windows, as a pick on the fader screen does.
    void ShowLevelWheel(bool movingLightButton) override { wheel_.Show(true, movingLightButton); }
    void HideLevelWheel() override { wheel_.Hide(); }
    void AddRangeToSelection() override { selection_.AddRangeToSelection(); }
    void RemoveFromSelection() override { selection_.RemoveFromSelection(); }
    void SwapRangeEnds() override { selection_.SwapRangeEnds(); }
    void ShowSelection() override { selection_.ShowSelection(); }
    void EscapeAll() override { selection_.EscapeAll(); }
    void WriteConfig() override { session_.WriteConfig(); }
    void RefreshSelectionWindow() override { fixtures_.aggiornacomboscanners(); }
    // Runs the selection window's own button handling, so unselecting from the plan and from that
    // window take one path.
    void UnselectAllFixtures() override { fixtures_.FixtureSelectionButtonClick(FixtureSelection::UnselectAll); }

private:
    ShowMemory& mem_;
    ChannelSelection& selection_;
    Session& session_;
    FixtureSelection& fixtures_;
    chan& chan_;
    ruota& wheel_;
};

// Everything the console is made of, in the order it must be built.
struct Console::Parts : InputDesk, PlaybackActions, InputServices, BringUpHost, FirstInstanceLink, SyncDevices {
    // Several parts receive this struct itself as one of its interfaces. While they are being
    // built, members declared after them do not exist yet, so their constructors may store the
    // reference but must not call through it. The list is written in the order of the declarations
    // below, which is the order that counts.
    Parts(Console& c, ConsolePorts p, MmTimerService& stepTimers)
        : console(c), mem(*c.mem_), ports(p), map(p.prompts, c.brand.BrandTitle), send(mem, driver, map),
          usb(mem, p.clock), cards(makeCardDriverFromEnvironment()), desk(mem, send, &c.status_),
          sync(mem, send, c.status_, {desk.Timer4, desk.Timer9, desk.Command10}, c.brand.BrandType),
          sun(mem, p.clock, p.prompts, c.brand.BrandTitle), showClock(mem, p.clock, c.status_, sync, sun), views(desk),
          interp(mem, c.status_, p.mci), cues(mem, p.prompts, c.status_, views),
          recorder(mem, cues, p.prompts, c.status_, p.rng), deletePanel(mem, cues, views),
          cueEdit(mem, cues, p.prompts, views, c.brand.BrandProductName),
          cueOperations(mem, cues, cueEdit, p.prompts, p.rng, c.status_, views),
          record(mem, cues, p.prompts, views, interp, p.mci, p.clock),
          actions(record, mem, p.prompts, p.mci, views, mediaDevices, c.brand.BrandShortName,
                  c.brand.BrandProductName),
          presentation(p.prompts, p.launcher, mediaDevices),
          chasers(mem, p.clock, p.rng, send, interp, p.prompts, views), step(mem, send, chasers),
          stepTimer(stepTimers), crossfade(mem, p.clock, send, interp, p.prompts, c.status_, views, cues, step, stepTimer, this),
          engine(mem, p.clock, send, interp, views, cues, crossfade, this, &c.status_),
          groupStore(mem, send, p.prompts, views, cues, desk),
          groupPanel(mem, groupStore, desk, p.clock, interp, views), groups(mem, groupPanel, &c.status_),
          drops(mem, p.prompts, desk, cues), chaserPanel(mem, chasers, p.prompts, views), memoryRun(mem, p.clock, send, interp),
          macros(mem, interp), inbox(mem, interp), inboxCheck(p.hub),
          session(mem, services, c.windowsFolder_, &inboxCheck), opener(mem, services),
          fileMenu(mem, services, opener, session), dayFiles(mem, services, opener, fileMenu),
          modes(mem, send, c.status_, *this, *this), dmxInput(mem, driver, usb), carrier(map, send),
          slave(mem, dmxInput, c.status_, *this, *this), merge(mem, carrier, carrier, *this),
          duplex(mem, dmxInput, send, c.status_, *this, *this, interp),
          bringUp(mem, driver, *cards, usb, send, c.status_, *this, p.clock, {c.brand.BrandFullName, {}}),
          selection(mem, desk, c.status_), keypad(mem, selection, desk, c.status_),
          keys(mem, selection, desk, cues, groupPanel, c.status_), fixtureList(mem, &lightWindow),
          lightWindow(mem, p.prompts, &p.clock), lamps(mem, p.clock, c.status_), fixtureSelection(mem, p.prompts, lightWindow),
          listView(mem, p.prompts, p.launcher), channelOptions(mem, p.prompts, p.launcher, listView),
          lightViews(fixtureSelection, listView, channelOptions), generator(mem, send), frames(mem, lightWindow),
          menus(mem, c.status_, p.prompts, p.launcher, interp, p.hub), monitor(mem, c.status_),
          config(mem, p.prompts, c.status_,
                 {c.brand.BrandType, c.brand.BrandFullName, c.brand.BrandProductName, c.brand.BrandTitle}),
          editor(mem, services, c.brand.BrandTitle), noDesktop("no X11 display"),
          finder(mem, c.status_, p.hub, noDesktop), keySender(mmTimers()),
          desktopCommands({mem, c.status_, p.prompts, p.clock, p.launcher, p.hub, finder, keySender}),
          clips(mem, p.clock, send, c.status_), grid(mem, p.prompts), reports(mem, p.prompts, grid),
          exchange(mem, services, p.launcher, opener, fileMenu), patch(mem, p.prompts, p.launcher, grid),
          wheel(mem), picker(mem, p.prompts), wizard(mem, p.prompts, cues, c.brand.BrandTitle),
          planNeighbours(mem, selection, session, fixtureSelection, channelOptions, wheel),
          plan(mem, p.prompts, planNeighbours, c.brand.BrandTitle), winamp(p.hub), mediaPlayer(p.clock),
          players(mem, p.launcher, winamp, mediaPlayer), mpegBoard(mem, p.prompts, noMpeg),
          mediaSync(mem, c.status_, sync, {p.mci, winamp, mediaPlayer, mpegBoard}), mciMedia(mem, p.mci, p.prompts, c.status_),
          joystick(mem, *this, *this, cues, interp, c.status_, desk.Timer2),
          midiOut(mem, p.prompts, p.clock, c.status_), midiPrograms(mem, c.status_, p.launcher),
          midiInbox(mem, c.status_, *this, *this),
          audio(mem, mixerAccess, p.prompts, c.brand.BrandProductName, c.brand.BrandShortName), volumePanel(mixerAccess),
          mediaPlayerWindow({mem, p.mci, p.prompts, p.launcher, mediaPlayer, sync, winamp, mciMedia}, c.brand.BrandTitle,
                            c.brand.BrandShortName)
    {
        // The order of the texts matters: config above takes the same four brand texts in a
        // different order, so one list cannot be copied to the other. The parts above were given
        // services before these fields were filled, so their constructors cannot count on them.
        services.edition = {c.brand.BrandType, c.brand.BrandTitle, c.brand.BrandProductName, c.brand.BrandFullName};
        // p is the constructor's own copy, so this address and the next one stay good only while
        // ConsolePorts holds the clock and the prompts by reference.
        services.clock = &p.clock;
        services.prompts = &p.prompts;
        services.status = &c.status_;
        services.windows = &views;
        // Closes a circle: the cue store needs views, and views needs the desk, so the desk is
        // built first and learns of the store only here.
        desk.SetCueStore(&cues);
        // Another console is named in the hand-off file with its program
        // folder, told as the companions' are.
        inboxCheck.SetFolderOfProcess([this](long pid) {
            // The hook is tested at each call, because menus is built after inboxCheck and may get
            // the hook later. Until then the folder is empty text.
            return menus.ProgramFolderOfProcess ? menus.ProgramFolderOfProcess(pid) : std::string();
        });
    }

    // ---- InputDesk: the fader desk's controls that DMX input moves ----
    SliderControl* Crossfader() override { return &desk.Slider4; }
    // The slider stays the desk's own: the caller borrows the pointer and must not delete it.
    SliderControl* MasterFader() override { return &desk.Slider1; }
    SliderControl* GroupFader(int g) override { return groupStore.Fader(g); }
    SliderControl* PresetAFader(int i) override
    {
        // Faders are numbered from 1 and the number is the index, so element 0 is never handed
        // out. Any number outside 1 to 32 gives null, which the caller must test. The check comes
        // before the cast, which would turn a negative number into a huge index.
        return i >= 1 && i <= 32 ? &desk.VScroll1[std::size_t(i)] : nullptr;
    }
    void SetChaserIntervalCaption(int k, const std::string& caption) override
    {
        // Chaser 8 writes Command5[8]; a number outside 1 to 8 is ignored without a message.
        if (k >= 1 && k <= 8)
            chaserPanel.Command5[std::size_t(k)].setCaption(caption);
    }
    std::string BlackoutCaption() override { return desk.Command1.caption(); }
    void ResetUnpatchBox(bool visible) override { desk.ResetUnpatchBox(visible); }
    void livellogr() override { desk.livellogr(); }
    void livellogrB() override { desk.livellogrB(); }
    void manda() override { desk.manda(); }

    // ---- PlaybackActions ----
    void StartCrossfade() override { crossfade.GoCrossfade(); }
    // The cue number is a double, so a number such as 12.5 reaches the engine whole.
    void GoToCue(double n) override { engine.GoToCue(n); }
    void ToggleBlackout() override { engine.ToggleBlackout(); }
    // Goes through the panel, as the keyboard's toggle does, and not straight to the chaser
    // engine.
    void ToggleChaser(int k) override { chaserPanel.ToggleChaser(k); }
    void DriveChaserFromCommand() override { chasers.DriveChaserFromCommand(); }

    // ---- InputServices ----
    void StartOutputDrive() override { bringUp.StartOutputDrive(); }
    void BuildReversePatch() override { stagora::BuildReversePatch(mem); }
    void ReadTouchPanelCommands() override { stagora::ReadTouchPanelCommands(mem); }
    void ReloadNextCue() override { cues.ReloadNextCue(); }

    // ---- BringUpHost ----
    void ApplyModeMenuItem(int index) override { modes.ApplyModeMenuItem(index); }
    void ToggleMasterSlave() override { modes.ToggleMasterSlave(); }
    void UpdatePageButton() override { desk.UpdatePageButton(); }
    void ShowFullDuplexItem(bool visible) override { modes.SetItemVisible(kModeFullDuplex, visible); }
    void ShowHardwarePicture(int) override {}

    // ---- SyncDevices: what a synchronisation type starts ----
    void ComputeSunTimes() override { sun.ComputeSunTimes(); }
    void CloseMidiMonitors() override { midiPrograms.CloseUnusedMidiMonitors(); }
    void StartMidiProgram() override { midiPrograms.StartMidiProgram(); }
    void StartEndedMidiProgram() override { midiPrograms.StartEndedMidiProgram(); }
    // The output device belongs to midiOut, while the helper programs above are handled by
    // midiPrograms.
    void SelectMidiOutDevice() override { midiOut.SelectMidiOutDevice(); }
    void CloseMidiOut() override { midiOut.CloseMidiOut(); }

    // ---- FirstInstanceLink: "Cue n" to the first console instance ----
    // Posted, in order: a first console too busy to take a report now gets
    // it at a later pulse, and never holds this one.
    void SendText(long window, const std::string& text) override
    {
        // Text for a window that is not one of the console's own inboxes is dropped here, with no
        // report to the caller.
        if (inboxCheck.IsOwnConsoleInbox(window))
            firstConsoleReports.post({text, int(window)}, [this](const LineOutbox::Line& line) { return PostReport(line); });
    }
    // Makes one attempt to deliver one line. The line's tag carries the window it is meant for, so
    // waiting lines can have different targets.
    PostOutcome PostReport(const LineOutbox::Line& line)
    {
        if (ports.hub.postText(winmsg::Handle(line.tag), line.text, 0, 0))
            return PostOutcome::Taken;
        // A refused post alone does not tell why. If the window still exists it is only busy and
        // the line is worth another try; if it does not, no later try can succeed.
        return ports.hub.windowInfo(winmsg::Handle(line.tag)) ? PostOutcome::Busy : PostOutcome::Gone;
    }
    // A report that met a busy window depends on later calls of this. It uses the same PostReport
    // as a new report, so both are judged alike.
    void FlushReports()
    {
        firstConsoleReports.flush([this](const LineOutbox::Line& line) { return PostReport(line); });
    }
    // Bounds the waiting lines, so a first console that stays busy cannot make them grow without
    // end.
    static constexpr std::size_t kMaxWaitingReports = 4096;
    // The outbox's own messages go to stderr, not to a prompt that would wait for an answer. The
    // sender is passed with each call and not stored here, as ports is declared further down and
    // is not built yet at this point.
    LineOutbox firstConsoleReports{kMaxWaitingReports, "stagora", [](const std::string& line) {
                           std::fprintf(stderr, "%s\n", line.c_str());
                       }};

    // From here on the order is a rule: a part must stand below every part its constructor uses,
    // and destruction runs the other way round, so a part can still reach those above it while it
    // is being destroyed.
    Console& console;
    // Bound to *c.mem_, so the console must have its show memory before it builds the parts and
    // must keep it until they are gone.
    ShowMemory& mem;
    ConsolePorts ports;
    ShowFileServices services;
    LinkedDriverLibrary driver;
    ExternalMapModule map;
    SendRoutine send;
    UsbUnitsModule usb;
    // bringUp is given *cards, so the factory must return a driver and not null.
    std::unique_ptr<CardDriver> cards;
    // Stands above sync and joystick because they are handed its timers, and sync its Command10 as
    // well.
    FaderDesk desk;
    SyncModes sync;
    SunClock sun;
    ShowClock showClock;
    // Lets parts built early, such as cues, ask for refreshes of panels built later. The hooks
    // that wireKeyboard sets are not there during construction, so a refresh asked for by a
    // constructor would not reach those panels.
    ConsoleViewsBridge views;
    CommandInterpreter interp;
    CueStore cues;
    CuesFromCommands recorder;
    DeletePanel deletePanel;
    CueEdit cueEdit;
    CollectiveCueOperations cueOperations;
    Record record;
    // Its media and midi pointers are null after construction, as mciMedia and midiOut come much
    // further down. Until they are set it lists no MIDI outputs and gives no media warnings.
    ConsoleMediaDevices mediaDevices;
    CueActionBuilder actions;
    PresentationEditor presentation;
    ChaserEngine chasers;
    PlaybackStepEngine step;
    // Runs on the timer service handed to the constructor, whereas keySender takes the one from
    // mmTimers().
    MmStepTimer stepTimer;
    CrossfadeEngine crossfade;
    EngineCommands engine;
    GroupStore groupStore;
    gruppi groupPanel;
    GroupCommand groups;
    DeskDrops drops;
    chas chaserPanel;
    MemoryRun memoryRun;
    MacroFiles macros;
    CommandInbox inbox;
    // Used in two ways: session gets its address, and SendText asks it whether a window is a
    // console's inbox.
    MessageLayerInboxCheck<winmsg::Hub> inboxCheck;
    Session session;
    ShowOpener opener;
    ShowFileMenu fileMenu;
    DayFiles dayFiles;
    OutputModes modes;
    // One input object serves both slave and duplex, so it must stand above the two.
    ConsoleDmxInput dmxInput;
    // Fills two of merge's arguments with the same object.
    ConsoleMergeCarrier carrier;
    SlaveCapture slave;
    ExternalMerge merge;
    FullDuplexRemote duplex;
    InterfaceBringUp bringUp;
    ChannelSelection selection;
    Keypad keypad;
    KeyShortcuts keys;
    // Receives the address of lightWindow, which is declared below and not built yet, so its
    // constructor may keep the pointer but not use it.
    ToolbarFixtureSelector fixtureList;
    Vozad lightWindow;
    LampCommands lamps;
    FixtureSelection fixtureSelection;
    listv listView;
    chan channelOptions;
    ConsoleLightViews lightViews;
    Gener generator;
    Frames frames;
    MainMenus menus;
    Dmxtester monitor;
    Configurazione config;
    frmEditor editor;
    // Must stay above finder, which is given it at construction.
    NoDesktopWindows noDesktop;
    WindowFinder finder;
    KeySender keySender;
    DesktopCommands desktopCommands;
    ClipPlayers clips;
    infor10 grid;
    ChannelReports reports;
    ShowExchange exchange;
    PatchCommands patch;
    ruota wheel;
    Color20 picker;
    Howto wizard;
    // Must stay below the six parts it refers to and above plan, which calls it.
    ConsolePlanNeighbours planNeighbours;
    LightingPlan plan;
    // One remote is shared by players, mediaSync and mediaPlayerWindow, so they act on the same
    // player.
    WinampRemote winamp;
    Cdpl mediaPlayer;
    OutsidePlayerCommands players;
    // The library given to mpegBoard, so it has to be built first.
    mpeg::NoMpegLibrary noMpeg;
    MpegBoard mpegBoard;
    MediaSync mediaSync;
    MciMediaCommands mciMedia;
    // Holds the desk's Timer2, whose ticks wireJoystick sends back to JoystickTick.
    JoystickInput joystick;
    MidiOutput midiOut;
    MidiPrograms midiPrograms;
    MidiInbox midiInbox;
    // Shared by audio and volumePanel, so it stands above both.
    MixerAccess mixerAccess;
    AudioLevels audio;
    FrmMxr volumePanel;
    MediaPlayer mediaPlayerWindow;
    // Both endpoints are empty after construction, so test them before use. Standing last, they
    // are destroyed before the parts above, which still exist while an endpoint closes.
    std::unique_ptr<CommandInboxEndpoint> endpoint;
    std::unique_ptr<MidiInboxEndpoint> midiEndpoint;

    // Each timer needs a Duty of its own: two timers on one would use up each other's turns, since
    // a run moves next on for both.
    Duty monitorTimer1, faderTimer1, faderTimer2, faderTimer3, faderTimer4, faderTimer5, faderTimer7, faderTimer9,
        mainTimer1, mainTimer2, mainTimer3, macroTimer, generatorTimer1, mediaPlayerTimer1, firstConsoleReportTimer,
        midiHelperWatch, autosaveWatch, handOffWatch, companionWatch;
};

} // namespace stagora
