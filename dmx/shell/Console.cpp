#include "dmx/shell/Console.h"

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
#include "dmx/engine/CurveProfiles.h"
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
#include "dmx/movinglight/ListViewLink.h"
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
#include "dmx/showfile/ShowListings.h"
#include "dmx/showfile/StatusReport.h"
#include "dmx/showfile/ShowWriter.h"
#include "dmx/showfile/TextEditor.h"
#include "dmx/showfile/TouchPanelCommands.h"
#include "dmx/common/ForwardedOrigin.h"
#include "platform/mci/Mci.h"
#include "platform/mmtimer/MmTimer.h"
#include "platform/winmsg/Hub.h"
#include "dmx/common/RelayHelp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace stagora {

namespace {

// A periodic duty of the engine's timers, on the monotonic clock.
struct Duty {
    double next = 0;
    bool due(double now, double periodSeconds)
    {
        // Grid points a microsecond apart are one moment, whatever the
        // rounding of the sums that gave them.
        constexpr double kSameMoment = 1e-6;
        if (now + kSameMoment < next)
            return false;
        // Every timer keeps to a grid of its period counted from the clock's
        // zero, so timers of related periods share their wakes; a late run
        // skips the periods it missed instead of running a backlog.
        next = periodSeconds > 0 ? (std::floor((now + kSameMoment) / periodSeconds) + 1) * periodSeconds
                                 : now + periodSeconds;
        return true;
    }
};

// What the 2D plan asks of the other windows. The selection, the settings,
// the spot library's icons, Channel Options, the fixture selection window and
// the level wheel are served.
class ConsolePlanNeighbours final : public PlanNeighbours {
public:
    ConsolePlanNeighbours(ShowMemory& mem, ChannelSelection& selection, Session& session, FixtureSelection& fixtures,
                          chan& channelOptions, ruota& wheel)
        : mem_(mem), selection_(selection), session_(session), fixtures_(fixtures), chan_(channelOptions),
          wheel_(wheel)
    {
    }
    void LookUpChannelIcon() override { stagora::LookUpChannelIcon(mem_); }
    void ShowChannelOptions() override { chan_.OpenForChannel(); }
    void ShowLevelWheel(bool movingLightButton) override { wheel_.Show(true, movingLightButton); }
    void HideLevelWheel() override { wheel_.Hide(); }
    void AddRangeToSelection() override { selection_.AddRangeToSelection(); }
    void RemoveFromSelection() override { selection_.RemoveFromSelection(); }
    void SwapRangeEnds() override { selection_.SwapRangeEnds(); }
    void ShowSelection() override { selection_.ShowSelection(); }
    void EscapeAll() override { selection_.EscapeAll(); }
    void WriteConfig() override { session_.WriteConfig(); }
    void RefreshSelectionWindow() override { fixtures_.aggiornacomboscanners(); }
    void UnselectAllFixtures() override { fixtures_.FixtureSelectionButtonClick(FixtureSelection::UnselectAll); }

private:
    ShowMemory& mem_;
    ChannelSelection& selection_;
    Session& session_;
    FixtureSelection& fixtures_;
    chan& chan_;
    ruota& wheel_;
};

} // namespace

// Everything the console is made of, in the order it must be built.
struct Console::Parts : InputDesk, PlaybackActions, InputServices, BringUpHost, FirstInstanceLink, SyncDevices {
    Parts(Console& c, ConsolePorts p)
        : console(c), mem(*c.mem_), ports(p), map(p.prompts, c.brand.BrandTitle), send(mem, driver, map),
          usb(mem, p.clock), cards(makeCardDriverFromEnvironment()), desk(mem, send, &c.status_),
          sync(mem, send, c.status_, {desk.Timer4, desk.Timer9, desk.Command10}, c.brand.BrandType),
          sun(mem, p.clock, p.prompts, c.brand.BrandTitle), showClock(mem, p.clock, c.status_, sync, sun), views(desk),
          interp(mem, c.status_, p.mci), cues(mem, p.prompts, c.status_, views),
          recorder(mem, cues, p.prompts, p.rng), deletePanel(mem, cues, views),
          cueEdit(mem, cues, p.prompts, views, c.brand.BrandProductName),
          cueOperations(mem, cues, cueEdit, p.prompts, p.rng, c.status_, views),
          record(mem, cues, p.prompts, views, interp, p.mci, p.clock),
          actions(record, mem, p.prompts, p.mci, views, mediaDevices, c.brand.BrandShortName,
                  c.brand.BrandProductName),
          presentation(p.prompts, p.launcher, mediaDevices),
          chasers(mem, p.clock, p.rng, send, interp, p.prompts, views), step(mem, send, chasers),
          crossfade(mem, p.clock, send, interp, p.prompts, c.status_, views, cues, step, stepTimer, this),
          engine(mem, p.clock, send, interp, views, cues, crossfade, this),
          groupStore(mem, send, p.prompts, views, cues, desk),
          groupPanel(mem, groupStore, desk, p.clock, interp, views), groups(mem, groupPanel, &c.status_),
          drops(mem, p.prompts, desk, cues), chaserPanel(mem, chasers, p.prompts, views), memoryRun(mem, p.clock, send, interp),
          macros(mem, interp), inbox(mem, interp), inboxCheck(p.hub),
          session(mem, services, c.windowsFolder_, &inboxCheck), opener(mem, services),
          fileMenu(mem, services, opener, session), dayFiles(mem, services, opener, fileMenu),
          modes(mem, send, c.status_, *this, *this), dmxInput(driver, usb), carrier(map, send),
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
          midiOut(mem, p.prompts, p.clock, c.status_), midiPrograms(mem, c.status_, p.launcher, p.clock),
          midiInbox(mem, c.status_, *this, *this),
          audio(mem, mixerAccess, p.prompts, c.brand.BrandProductName, c.brand.BrandShortName), volumePanel(mixerAccess),
          mediaPlayerWindow({mem, p.mci, p.prompts, p.launcher, mediaPlayer, sync, winamp, mciMedia}, c.brand.BrandTitle,
                            c.brand.BrandShortName)
    {
        services.edition = {c.brand.BrandType, c.brand.BrandTitle, c.brand.BrandProductName, c.brand.BrandFullName};
        services.clock = &p.clock;
        services.prompts = &p.prompts;
        services.status = &c.status_;
        services.windows = &views;
        desk.SetCueStore(&cues);
    }

    // ---- InputDesk: the fader desk's controls that DMX input moves ----
    SliderControl* Crossfader() override { return &desk.Slider4; }
    SliderControl* MasterFader() override { return &desk.Slider1; }
    SliderControl* GroupFader(int g) override { return groupStore.Fader(g); }
    SliderControl* PresetAFader(int i) override
    {
        return i >= 1 && i <= 32 ? &desk.VScroll1[std::size_t(i)] : nullptr;
    }
    void SetChaserIntervalCaption(int k, const std::string& caption) override
    {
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
    void GoToCue(double n) override { engine.GoToCue(n); }
    void ToggleBlackout() override { engine.ToggleBlackout(); }
    void ToggleChaser(int k) override { chaserPanel.ToggleChaser(k); }
    void DriveChaserFromCommand() override { chasers.DriveChaserFromCommand(); }

    // ---- InputServices ----
    void StartOutputDrive() override { bringUp.StartOutputDrive(); }
    void BuildReversePatch() override { stagora::BuildReversePatch(mem); }
    void ReadTouchPanelCommands() override { stagora::ReadTouchPanelCommands(mem); }

    // ---- BringUpHost ----
    void ApplyModeMenuItem(int index) override { modes.ApplyModeMenuItem(index); }
    void ToggleMasterSlave() override { modes.ToggleMasterSlave(); }
    void UpdatePageButton() override { desk.UpdatePageButton(); }
    void ShowFullDuplexItem(bool visible) override { modes.SetItemVisible(kModeFullDuplex, visible); }
    void ShowHardwarePicture(int) override {}

    // ---- SyncDevices: what a synchronisation type starts ----
    void ComputeSunTimes() override { sun.ComputeSunTimes(); }
    void CloseMidiMonitors() override { midiPrograms.CloseMidiMonitors(); }
    void StartMidiProgram() override { midiPrograms.StartMidiProgram(); }
    void SelectMidiOutDevice() override { midiOut.SelectMidiOutDevice(); }
    void CloseMidiOut() override { midiOut.CloseMidiOut(); }

    // ---- FirstInstanceLink: "Cue n" to the first console instance ----
    void SendText(long window, const std::string& text) override
    {
        if (inboxCheck.IsOwnConsoleInbox(window))
            ports.hub.setText(winmsg::Handle(window), text);
    }

    Console& console;
    ShowMemory& mem;
    ConsolePorts ports;
    ShowFileServices services;
    LinkedDriverLibrary driver;
    ExternalMapModule map;
    SendRoutine send;
    UsbUnitsModule usb;
    std::unique_ptr<CardDriver> cards;
    FaderDesk desk;
    SyncModes sync;
    SunClock sun;
    ShowClock showClock;
    ConsoleViewsBridge views;
    CommandInterpreter interp;
    CueStore cues;
    CuesFromCommands recorder;
    DeletePanel deletePanel;
    CueEdit cueEdit;
    CollectiveCueOperations cueOperations;
    Record record;
    ConsoleMediaDevices mediaDevices;
    CueActionBuilder actions;
    PresentationEditor presentation;
    ChaserEngine chasers;
    PlaybackStepEngine step;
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
    MessageLayerInboxCheck<winmsg::Hub> inboxCheck;
    Session session;
    ShowOpener opener;
    ShowFileMenu fileMenu;
    DayFiles dayFiles;
    OutputModes modes;
    ConsoleDmxInput dmxInput;
    ConsoleMergeCarrier carrier;
    SlaveCapture slave;
    ExternalMerge merge;
    FullDuplexRemote duplex;
    InterfaceBringUp bringUp;
    ChannelSelection selection;
    Keypad keypad;
    KeyShortcuts keys;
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
    ConsolePlanNeighbours planNeighbours;
    LightingPlan plan;
    WinampRemote winamp;
    Cdpl mediaPlayer;
    OutsidePlayerCommands players;
    mpeg::NoMpegLibrary noMpeg;
    MpegBoard mpegBoard;
    MediaSync mediaSync;
    MciMediaCommands mciMedia;
    JoystickInput joystick;
    MidiOutput midiOut;
    MidiPrograms midiPrograms;
    MidiInbox midiInbox;
    MixerAccess mixerAccess;
    AudioLevels audio;
    FrmMxr volumePanel;
    MediaPlayer mediaPlayerWindow;
    std::unique_ptr<CommandInboxEndpoint> endpoint;
    std::unique_ptr<MidiInboxEndpoint> midiEndpoint;

    Duty monitorTimer1, faderTimer1, faderTimer2, faderTimer3, faderTimer4, faderTimer5, faderTimer7, faderTimer9,
        mainTimer1, mainTimer2, mainTimer3, macroTimer, generatorTimer1, mediaPlayerTimer1;
};

Console::Console(ConsolePorts ports, std::string appFolder, std::string windowsFolder)
    : ports_(ports), appFolder_(std::move(appFolder)), windowsFolder_(std::move(windowsFolder)),
      mem_(std::make_unique<ShowMemory>())
{
    if (!appFolder_.empty() && appFolder_.back() != '/')
        appFolder_ += '/';
    if (!windowsFolder_.empty() && windowsFolder_.back() != '/')
        windowsFolder_ += '/';
    // The splash window's load: the program folder and the edition names.
    mem_->AppFolder = appFolder_;
    brand = ReadBrandFile(appFolder_);
    prompts_ = std::make_unique<RemoteLinePrompts>(ports.prompts, status_,
                                                   [this] { return parts_ && parts_->interp.RunningRemoteLine(); });
    parts_ = std::make_unique<Parts>(
        *this, ConsolePorts{ports.clock, *prompts_, ports.launcher, ports.rng, ports.pump, ports.mci, ports.hub});
    Parts& p = *parts_;
    p.endpoint = std::make_unique<CommandInboxEndpoint>(ports.hub, p.inbox);
    // Lines the direct access server forwards from its network and serial peers count as remote.
    p.endpoint->originOf = [&hub = ports.hub](const winmsg::Message& m) { return OriginOfForwardedLine(hub, m); };
    if (p.endpoint->handle() == 0)
        messageLayerFault_ = "The message layer did not start (" +
                             (ports.hub.error().empty() ? std::string("no runtime folder") : ports.hub.error()) +
                             "): other programs cannot reach the console";
    p.midiEndpoint = std::make_unique<MidiInboxEndpoint>(ports.hub, p.midiInbox);
    p.session.SetInboxHandles(p.endpoint->handle(), p.midiEndpoint->handle());
    p.session.EndProcess = [this] {
        if (EndProcess)
            EndProcess();
    };
    p.views.onStopCrossfade = [this] {
        if (mem_->CrossfadeState >= 0)
            parts_->crossfade.EndCrossfade();
    };
    p.views.onWriteConfig = [this] { parts_->session.WriteConfig(); };
    p.views.onAppendShowSection = [this](int index, const std::string& kind) {
        parts_->session.AppendShowSection(index, kind);
    };
    p.views.onShowCueStatus = [this] { parts_->cues.ShowCueStatus(); };
    p.views.onRefreshCueLists = [this] { parts_->cues.RefreshCueLists(); };
    p.views.onCaption = [&p] { p.fileMenu.RefreshMainCaption(); };
    p.views.onWarnAndCaption = [&p] { p.fileMenu.WarnAndRefreshCaption(); };
    p.fileMenu.onCaption = [this] {
        if (onCaptionChanged)
            onCaptionChanged();
    };
    p.fileMenu.onRecentEntries = [this] {
        if (onRecentFilesChanged)
            onRecentFilesChanged();
    };
    p.fileMenu.ClearAllLayers = [&p] { p.engine.ClearAllLayers(); };
    p.interp.services.OpenTodaysDayFile = [&p] { p.dayFiles.OpenTodaysDayFile(); };
    p.views.onMergeTimer = [this](bool on) { parts_->modes.SetTimer3Enabled(on); };
    p.views.onRefreshGroupPanel = [this] { parts_->groupStore.aggiornaform(); };
    p.views.onRefreshFixtureList = [&p] { p.fixtureList.aggiornacomboscanners(); };
    // The Moving Light Window: its sends and the fader screen's refresh,
    // the page's levels on its sliders, hidden at every GO and reloaded at
    // the end of a fade.
    p.lightWindow.manda = [&p] { p.desk.manda(); };
    p.lightWindow.livellogr = [&p] { p.desk.livellogr(); };
    p.lightWindow.SendOutput = [&p] { p.send.SendOutput(); };
    p.lightWindow.PresetAListPosition = [&p] { return p.cues.Combo1().selected; };
    p.views.onPresetActivation = [&p](const std::string& text, int n) { p.lightWindow.PresetActivation(text, n); };
    p.desk.ShowOnLightWindow = [&p](long ch) { p.lightWindow.ShowPresetALevel(ch); };
    p.views.onHideMovingLightWindow = [&p] { p.lightWindow.HideMovingLightWindow(); };
    p.lightWindow.setViews(&p.lightViews);
    // The selection window: the shell's escape and range, the lamp commands' mix.
    p.fixtureSelection.EscapeAll = [&p] { p.selection.EscapeAll(); };
    p.fixtureSelection.AddRangeToSelection = [&p] { p.selection.AddRangeToSelection(); };
    p.lamps.manda = [&p] { p.desk.manda(); };
    p.views.onRefreshMovingLightWindow = [&p] {
        if (!p.lightWindow.Visible())
            return;
        p.lightWindow.disegnalabel();
        p.lightWindow.Attivazione();
    };
    // The status reply shows each group's level as its fader does.
    p.inbox.groupCaption = [this](int g) {
        return g >= 1 && g <= 48 ? parts_->groupStore.level1[std::size_t(g)].caption() : std::string();
    };
    p.interp.services.LoadCurrentCueToPresetA = [this] { parts_->cues.LoadCurrentCueToPresetA(); };
    p.interp.services.SelectPresetAEntry = [this](int e) { parts_->cues.SelectPresetAEntry(e); };
    p.interp.services.SelectNextCueEntry = [this](int e) { parts_->cues.SelectNextCueEntry(e); };
    p.macros.busy = [this] { return parts_->crossfade.InternalEngineRunning(); };
    wireKeyboard();
    wireMenus();
    wireTools();
    wireSync();
    wireJoystick();
    wireLevelWheel();
    registerHeads();
}

void Console::wireLevelWheel()
{
    Parts& p = *parts_;
    ruota& w = p.wheel;
    w.manda = [&p] { p.desk.manda(); };
    w.livellogr = [&p] { p.desk.livellogr(); };
    w.EscapeAll = [&p] { p.selection.EscapeAll(); };
    w.ShowFirstSelectedFixture = [&p] { p.fixtureSelection.FixtureSelectionButtonClick(FixtureSelection::LightWindow); };
    // Picking channels on the fader screen, the group panel and the output
    // monitor keeps it above all windows; the keypad just shows it.
    p.desk.ShowLevelWheel = [&w] { w.Show(true); };
    p.monitor.hooks.ShowWheel = [&w] { w.Show(true); };
    p.keypad.ShowLevelWheel = [&w] { w.Show(false); };
    p.selection.HideLevelWheel = [&w] { w.Hide(); };
    // The picker's colour is the Moving Light Window's.
    p.picker.color2 = [&p](int red, int green, int blue) { p.lightWindow.color2(red, green, blue); };
    p.picker.CurrentColour = [&p] {
        const Vozad& v = p.lightWindow;
        return Rgb{std::uint8_t(v.hsbRed.value()), std::uint8_t(v.hsbGreen.value()), std::uint8_t(v.hsbBlue.value())};
    };
    // The copy wizard reads the Moving Light Window's tick boxes and shows
    // and closes the selection window.
    p.wizard.TickBox = [&p](int k) -> ToggleControl* {
        ParameterRow* r = p.lightWindow.row(k);
        return r && r->copyBoxLoaded ? &r->Check4 : nullptr;
    };
    p.wizard.ShowSelectionWindow = [&p] {
        p.lightViews.ShowSelectionWindowOnTop();
        return p.wizard.Top;
    };
    p.wizard.UnloadSelectionWindow = [&p] { p.lightViews.UnloadSelectionWindow(); };
    // The stick moves the wheel while the Moving Light Window shows no light.
    p.joystick.light.WheelSlider = [&w]() -> SliderControl* {
        if (!w.Loaded())
            w.Load();
        return &w.slider1;
    };
}

void Console::wireJoystick()
{
    Parts& p = *parts_;
    p.desk.Timer2.onTimer = [&p] { p.joystick.JoystickTick(); };
    // The configuration panel checks for joystick 1 before the poll starts.
    p.config.hooks.SetJoystickTimer = [&p](int intervalMs) {
        if (intervalMs > 0)
            p.joystick.calibrasliders2();
        p.joystick.SetPolling(intervalMs > 0);
    };
    // The stick and the pad's arrow images drive the light shown.
    p.lightWindow.joyrel = [&p](int x, int y, int buttons) { p.joystick.joyrel(x, y, buttons); };
    JoystickLightHooks& h = p.joystick.light;
    h.Slider = [&p](long k) -> SliderControl* {
        ParameterRow* r = k >= 1 && k <= Vozad::kMaxRows ? p.lightWindow.row(int(k)) : nullptr;
        return r ? &r->HScroll1 : nullptr;
    };
    h.ShowWindow = [&p] {
        if (!p.lightWindow.Visible())
            p.lightWindow.ShowWindowOnCurrentFixture();
    };
    h.ArrowsShown = [&p] { return p.lightWindow.arrowsShown; };
    // A hidden window's pad is drawn when the window comes back.
    h.disegnalabel = [&p] {
        if (p.lightWindow.Visible())
            p.lightWindow.disegnalabel();
    };
}

void Console::SetJoysticks(joystick::Joysticks& devices) { parts_->joystick.SetDevices(devices); }

void Console::wireSync()
{
    Parts& p = *parts_;
    SyncHooks& h = p.sync.hooks;
    h.CountDownMenuVisible = [&p] { return p.menus.Visible("menuspecialit", 8); };
    h.SetCountDownMenuVisible = [&p](bool visible) { p.menus.SetVisible("menuspecialit", 8, visible); };
    h.ShowCueStatus = [&p] { p.cues.ShowCueStatus(); };
    h.EscapeAll = [&p] { p.selection.EscapeAll(); };
    h.SelectNextCueEntry = [&p](int e) { p.cues.SelectNextCueEntry(e); };
    h.crossfade = [&p] { p.crossfade.GoCrossfade(); };
    h.RecordPositionWhileFollowing = [&p] { p.recorder.RecordPositionWhileFollowing(); };
    h.ShowAboutWindow = [&p] {
        if (p.menus.ShowWindow)
            p.menus.ShowWindow("frmAbout");
    };
    // A media position is followed while the position timer has an interval.
    p.recorder.PositionTimerRunning = [&p] { return p.desk.Timer9.Interval > 0; };
    p.views.onApplySyncMode = [&p] { p.sync.ApplySyncMode(); };
    p.views.onCloseMidiMonitors = [&p] { p.sync.CloseMidiMonitors(); };
    p.config.hooks.SyncModeList = [&p] { return p.sync.SyncModeList(); };
    // A media command string under a position type wakes the timer the type set.
    p.interp.services.StartMediaPositionTimer = [&p] { p.desk.Timer9.Enabled = true; };
    p.mciMedia.StartMediaPositionTimer = [&p] { p.desk.Timer9.Enabled = true; };
    // The media position timer follows the medium the type names.
    p.desk.Timer9.onTimer = [&p] { p.mediaSync.MediaSyncTick(); };
    // The Media Player window's load switches the position timer on; its
    // device menu hands the media-player control's file to the WMP command.
    p.mediaPlayerWindow.EnableMediaPositionTimer = [&p] { p.desk.Timer9.Enabled = true; };
    p.mediaPlayerWindow.RunCueCommand = [&p](const std::string& line) { p.interp.RunCueCommand(line); };
    // Its transport waits on the console's clock, stops the position timer,
    // and places cues on the positions through the cue store.
    MediaPlayer& mp = p.mediaPlayerWindow;
    mp.WaitSeconds = [&p](double seconds) { WaitSeconds(p.ports.clock, seconds); };
    mp.PositionTimerApplied = [&p] { return p.desk.Timer9.Interval > 0; };
    mp.EnableMediaPositionTimerIf = [&p](bool on) { p.desk.Timer9.Enabled = on; };
    mp.RecordSyncPositionCue = [&p](double position) { p.recorder.RecordSyncPositionCue(position); };
    mp.RenumberCue = [&p](const std::string& number, int index, int keep) {
        return p.cues.RenumberCue(number, index, keep);
    };
    mp.RefreshCueLists = [&p] { p.cues.RefreshCueLists(); };

    // The show clock runs on Timer4 and fires through the same rule.
    p.sync.setDevices(&p);
    p.desk.Timer4.onTimer = [&p] { p.showClock.ShowClockTick(); };
    p.showClock.OpenTodaysDayFile = [&p] { p.dayFiles.OpenTodaysDayFile(); };
    p.showClock.ShowNumberWithCues = [&p](const std::string& digits) {
        stagora::ShowNumberWithCues(p.mem, p.send, p.views, digits);
    };
    p.interp.services.ComputeSunTimes = [&p] { p.sun.ComputeSunTimes(); };
    p.interp.services.RearmClockTriggers = [&p] { p.showClock.RearmClockTriggers(); };
    wireMidi();
}

void Console::wireMidi()
{
    Parts& p = *parts_;
    MidiInboxHooks& h = p.midiInbox.hooks;
    h.ToggleGroupFader = [&p] { p.keys.ToggleGroupFader(); };
    h.LoadCurrentCueToPresetA = [&p] { p.cues.LoadCurrentCueToPresetA(); };
    h.SelectPresetAEntry = [&p](int e) { p.cues.SelectPresetAEntry(e); };
    h.SelectNextCueEntry = [&p](int e) { p.cues.SelectNextCueEntry(e); };
    h.MatchCueToCode = [&p](double code, bool usePriority) { return p.sync.MatchCueToCode(code, usePriority); };
    // The helpers are installed beside the console, as the other companions are.
    p.midiPrograms.ProgramsFolder = [&p] { return p.menus.ProgramsFolder.empty() ? p.mem.AppFolder : p.menus.ProgramsFolder; };
    p.midiPrograms.FindWindowTitled = [&hub = ports_.hub](const std::string& title) {
        return long(hub.findWindow(std::nullopt, title));
    };
    p.midiPrograms.PostClose = [&hub = ports_.hub](long window) {
        return hub.postMessage(winmsg::Handle(window), winmsg::WM_CLOSE);
    };
    p.views.onSendGoControlChange = [&p] { p.midiOut.SendGoControlChange(); };
    wireAudio();
}

void Console::wireAudio()
{
    Parts& p = *parts_;
    // After each send, and with the timer engine at each crossfade monitor tick.
    p.views.onAudioFromLastChannels = [&p] { p.audio.SetAudioFromLastChannels(); };
    AudioMenuHooks& h = p.audio.hooks;
    h.manda = [&p] { p.desk.manda(); };
    h.livellogr = [&p] { p.desk.livellogr(); };
    h.LabelsOverPresetB = [&p] { return p.desk.showingChannelTexts(); };
    h.DrawVerticalLabelsB = [&p] { p.desk.DrawVerticalLabelsB(); };
    h.HideChannelTextPopup = [&p] { p.desk.Label5.setVisible(false); };
    h.ShowVolumePanel = [&p] {
        if (p.menus.ShowWindow)
            p.menus.ShowWindow("FrmMxr");
    };
    h.WaveOutputNames = [this] { return WaveOutputNames ? WaveOutputNames() : std::vector<std::string>(); };
    h.MidiOutputs = [&p]() -> midi::Outputs& { return p.midiOut.outputs(); };
    p.menus.AudioMenuClick = [&p](int index) { p.audio.AudioMenuClick(index); };
    p.menus.AudioMixerItemChecked = [&p] { return p.audio.MixerItemChecked(); };
}

void Console::wireTools()
{
    Parts& p = *parts_;
    // The output monitor follows every send, the bank shown and the selection.
    p.send.setHooks({[&p] { p.monitor.RefreshLabel(); }, [&p] { p.audio.SetAudioFromLastChannels(); }});
    p.desk.onBankChanged = [&p] {
        if (p.mem.MonitorOpen == -1)
            p.monitor.BankChanged();
    };
    MonitorHooks& m = p.monitor.hooks;
    m.manda = [&p] { p.desk.manda(); };
    m.livellogr = [&p] { p.desk.livellogr(); };
    m.livellogrB = [&p] { p.desk.livellogrB(); };
    m.ShowCueStatus = [&p] { p.cues.ShowCueStatus(); };
    m.BreakButtonVisible = [&p] { return p.mem.CrossfadeState >= 0; };
    m.PressBreakButton = [&p] { p.crossfade.ControlCrossfade(3); };
    m.BankButtonClick = [&p] { p.desk.BankButtonClick(); };
    m.AddRangeToSelection = [&p] { p.selection.AddRangeToSelection(); };
    m.RemoveFromSelection = [&p] { p.selection.RemoveFromSelection(); };
    m.SwapRangeEnds = [&p] { p.selection.SwapRangeEnds(); };
    m.ShowSelection = [&p] { p.selection.ShowSelection(); };
    m.ClearMenuItem = [&p](int item) { p.menus.ClearLevels(item); };

    ConfigPanelHooks& c = p.config.hooks;
    c.InitInterface = [&p] { p.bringUp.InitInterface(); };
    c.StartOutputDrive = [&p] { p.bringUp.StartOutputDrive(); };
    c.IdentifyInterface = [&p] { p.bringUp.ReadCardIdentity(); };
    c.ApplyModeMenuItem = [&p](int item) { p.modes.ApplyModeMenuItem(item); };
    c.ShowFullDuplexItem = [&p](bool visible) { p.modes.SetItemVisible(kModeFullDuplex, visible); };
    c.StartStepTimer = [&p] { p.crossfade.StartStepTimer(); };
    c.StopStepTimer = [&p] { p.crossfade.StopStepTimer(); };
    c.StartFormTimers = [&p] { p.crossfade.StartFormTimers(); };
    c.StopFormTimers = [&p] { p.crossfade.StopFormTimers(); };
    c.UpdatePageButton = [&p] { p.desk.UpdatePageButton(); };
    c.WriteConfig = [&p] { p.session.WriteConfig(); };
    c.ReadTouchPanelCommands = [&p] { p.session.ReadTouchPanelCommands(); };
    c.livellogr = [&p] { p.desk.livellogr(); };
    c.livellogrB = [&p] { p.desk.livellogrB(); };
    c.CloseMidiMonitors = [&p] { p.views.CloseMidiMonitors(); };
    c.ApplySyncMode = [&p] { p.views.ApplySyncMode(); };

    // The fixture selection window, as the fixture list's windows serve it.
    auto showSelectionWindow = [&p] {
        if (MovingLightViews* v = p.fixtureList.views())
            v->ShowSelectionWindowOnTop();
    };
    p.views.onWriteStatusReport = [this] { WriteStatusReport(); };
    p.clips.EndCrossfade = [&p] { p.crossfade.EndCrossfade(); };
    p.clips.InboxText = [&p] { return p.inbox.Text(); };
    p.selection.StopClip = [&p] { p.clips.Stop(); };
    infor10& g = p.grid;
    g.ShowChannelInCues = [&p] { p.reports.ShowChannelInCues(); };
    g.ShowChannelUsage = [&p] { p.reports.ShowChannelUsage(); };
    g.ShowPatchByChannels = [&p] { p.reports.ShowPatchByChannels(); };
    g.WriteConfig = [&p] { p.session.WriteConfig(); };
    g.SendOutput = [&p] { p.send.SendOutput(); };
    g.WarnAndRefreshCaption = [&p] { p.fileMenu.WarnAndRefreshCaption(); };
    g.BrandProductName = brand.BrandProductName;
    p.patch.ShowPatchByChannels = [&p] { p.reports.ShowPatchByChannels(); };
    p.patch.BuildReversePatch = [&p] { stagora::BuildReversePatch(p.mem); };
    p.patch.SendOutput = [&p] { p.send.SendOutput(); };
    p.exchange.BrandShortName = brand.BrandShortName;
    p.exchange.RefreshCueLists = [&p] { p.cues.RefreshCueLists(); };
    p.cueEdit.hooks.ShowSelectionWindow = showSelectionWindow;
    p.record.hooks.ShowSelectionWindow = showSelectionWindow;
    // The recording panel's option list reaches the synchronisation list,
    // the show player server's help, the presentation editor and the
    // shut-down helper installed beside the console.
    p.mediaDevices.media = &p.mciMedia;
    p.mediaDevices.midi = &p.midiOut;
    CueActionHooks& a = p.actions.hooks;
    a.SyncModeList = [&p] { return p.sync.SyncModeList(); };
    a.ShowRelayCommandHelp = [&p] { ShowRelayCommandHelp(p.ports.prompts); };
    a.ShowPresentationEditor = [&p] {
        if (p.menus.ShowWindow)
            p.menus.ShowWindow("Filler");
    };
    a.ShutdownProgramInstalled = [&p] {
        return !p.menus.ProgramsFolder.empty() && FileExists(p.menus.ProgramsFolder + "stagora-poweroff");
    };
    // The presentation editor starts from the panel's command and saves into it.
    PresentationHooks& f = p.presentation.hooks;
    f.RecordCommandText = [&p] { return p.record.Text6.text(); };
    f.SetRecordCommandText = [&p](const std::string& line) { p.record.Text6.setText(line); };
    f.RecordCue = [&p] { p.record.RecordCue(); };
    f.CloseLastPlayerWindow = [&p] {
        const FoundWindow player =
            p.finder.EnumerateWindowsByTitle(PresentationEditor::kPlayerWindowTitle, TitleMatch::Equals, 1);
        return player && p.finder.Close(player);
    };

    // The 2D plan follows the level refresh and the selection while it is shown.
    p.desk.RecolourPlanLabels = [&p] { p.plan.RecolourLabels(false); };
    p.selection.onPlanSelection = [&p] { p.plan.RecolourLabels(true); };

    // The movement macro generator: the engine's prime of the external
    // layer, the selection window, and the captures and restores of cues and groups.
    Gener& gen = p.generator;
    gen.PrimeLayerWithLtp = [&p](int layer) { p.chasers.PrimeLayerWithLtp(layer); };
    gen.ShowSelectionWindowOnTop = [&p] { p.lightViews.ShowSelectionWindowOnTop(); };
    p.views.onShowMovementGenerator = [&gen](const MovementSettings& s) { gen.ShowMovementGenerator(s); };
    p.groupStore.GeneratorSettings = [&gen] { return std::optional<MovementSettings>(gen.Settings()); };
    p.record.hooks.MovementMacro = [&gen] {
        const MovementSettings s = gen.Settings();
        MovementMacroSettings m{s.type, {}, s.direction};
        for (std::size_t n = 1; n <= 5; ++n)
            m.sliders[n - 1] = s.sliders[n];
        return std::optional<MovementMacroSettings>(m);
    };

    EditorHooks& e = p.editor.hooks;
    e.RefreshCueLists = [&p] { p.cues.RefreshCueLists(); };
    e.RefreshFixtureList = [&p] { p.views.RefreshFixtureList(); };
    e.WriteConfig = [&p] { p.session.WriteConfig(); };

    // The List View window sets the Moving Light Window's sliders as a
    // user would, and colours the fixture shown from a filter.
    listv& l = p.listView;
    l.Title = brand.BrandTitle;
    ConnectListView(l, p.lightWindow);
    l.ProcessEvents = [this] { ports_.pump.processEvents(); };
    l.chan = &p.channelOptions;
    p.menus.ShowChannelList = [&l] { l.ShowChannelList(); };

    // Channel Options: the fader screen's refresh and mix, the show's
    // autosave section, the fixture rebuild; every window opens it alike.
    chan& o = p.channelOptions;
    o.livellogr = [&p] { p.desk.livellogr(); };
    o.livellogrB = [&p] { p.desk.livellogrB(); };
    o.manda = [&p] { p.desk.manda(); };
    o.SendOutput = [&p] { p.send.SendOutput(); };
    o.WarnAndRefreshCaption = [&p] { p.fileMenu.WarnAndRefreshCaption(); };
    o.AppendShowSection = [&p](int c, const std::string& kind) { p.session.AppendShowSection(c, kind); };
    o.aggiornacomboscanners = [&p] { p.fixtureList.aggiornacomboscanners(); };
    o.VerticalLabelsShown = [&p] { return p.desk.showingChannelTexts(); };
    o.DrawVerticalLabelsB = [&p] { p.desk.DrawVerticalLabelsB(); };
    p.desk.OpenChannelOptions = [&o] { o.OpenForChannel(); };
    p.monitor.hooks.ShowChannelOptions = [&o] { o.OpenForChannel(); };
}

Console::~Console() = default;

void Console::wireKeyboard()
{
    Parts& p = *parts_;
    p.selection.ResetKeypad = [&p] { p.keypad.Reset(); };
    p.selection.EndCrossfade = [&p] { p.crossfade.EndCrossfade(); };
    p.selection.LoadPresetAListCue = [&p] { p.cues.LoadPresetAListCue(); };
    p.selection.ShowCueStatus = [&p] { p.cues.ShowCueStatus(); };
    p.desk.ShowSelection = [&p] { p.selection.ShowSelection(); };
    p.desk.AddRangeToSelection = [&p] { p.selection.AddRangeToSelection(); };
    p.desk.RemoveFromSelection = [&p] { p.selection.RemoveFromSelection(); };
    p.desk.GoControlsReset = [&p] { p.crossfade.ResetGoButton(); };
    p.desk.ClearLevels = [&p](int item) { p.menus.ClearLevels(item); };
    p.desk.ProcessEvents = [this] { ports_.pump.processEvents(); };
    p.desk.BuildReversePatch = [&p] { stagora::BuildReversePatch(p.mem); };
    p.groupPanel.EscapeAll = [&p] { p.selection.EscapeAll(); };
    p.views.onChaserPanelRunning = [&p](int n, bool running) { p.chaserPanel.ShowRunning(n, running); };
    p.views.onRefreshChaserForm = [&p] { p.chaserPanel.RefreshChaserForm(); };
    // Every refresh of the cue lists rebuilds the cue editor's grid and the chaser panel's list.
    p.views.onRefreshOtherCueLists = [&p] {
        p.cueEdit.aggiornagrid();
        p.chaserPanel.aggiornadelete();
        p.mediaPlayerWindow.CueListsRefreshed();
    };
    // Cue edits change what "Until Cue:" names.
    p.cueEdit.hooks.RefreshLink = [&p] { p.chaserPanel.RefreshLink(); };
    p.chaserPanel.ShowCueEditor = [&p] {
        if (p.menus.ShowWindow)
            p.menus.ShowWindow("CueEdit");
    };
    DeskDrops& d = p.drops;
    d.ToolbarFixtureEntry = [&p] { return p.fixtureList.ListIndex(); };
    d.RebuildFixtureList = [&p] { p.fixtureList.aggiornacomboscanners(); };
    d.HideMovingLightWindow = [&p] { p.views.HideMovingLightWindow(); };
    d.WriteConfig = [&p] { p.session.WriteConfig(); };
    // The fader screen's fixture-group buttons and frame reach the selection window.
    d.ShowFixtureSelection = [&p] { p.lightViews.ShowSelectionWindowOnTop(); };
    d.FixtureGroupMouseDown = [&p](int g) { p.fixtureSelection.FixtureGroupMouseDown(g, 1); };
    d.FixtureSelectionButtonClick = [&p](int i) { p.fixtureSelection.FixtureSelectionButtonClick(i); };
    d.ShowDeletePanel = [&p] {
        if (p.menus.ShowWindow)
            p.menus.ShowWindow("delet");
    };
    // The recording panel comes with cue recording's window.
    p.desk.ShowRecordingPanel = [&p] {
        if (p.menus.ShowWindow)
            p.menus.ShowWindow("Record");
    };
    p.keypad.NextCueSelected = [&p] { return p.cues.Combo2().selected >= 0; };
    p.keypad.Go = [&p] { p.crossfade.GoCrossfade(); };
    p.keys.Go = [&p] { p.crossfade.GoCrossfade(); };
    p.keys.ToggleChaser = [&p](int n) { p.chaserPanel.ToggleChaser(n); };
    p.keys.ToggleMasterSlave = [&p] { p.modes.ToggleMasterSlave(); };
    p.keys.ControlCrossfade = [&p](int button) { p.crossfade.ControlCrossfade(button); };
    p.keys.ProcessEvents = [this] { ports_.pump.processEvents(); };
    p.keys.BusyDelay = [this] { stagora::BusyDelay(ports_.clock); };
    p.keys.RecordPositionCue = [&p] { p.recorder.RecordPositionWhileFollowing(); };
    p.keys.MovingLightWindowVisible = [&p] { return p.lightWindow.Visible(); };
    p.keypad.MovingLightWindowVisible = [&p] { return p.lightWindow.Visible(); };
    p.keys.RefreshMovingLightWindow = [&p] {
        p.lightWindow.disegnalabel();
        p.lightWindow.Attivazione();
    };
    p.keys.OpenMovingLightWindow = [&p] { p.lightWindow.ShowWindowOnCurrentFixture(); };
    p.keys.MoveLightPad = [&p](int arrow, int button) { p.lightWindow.frecce(arrow, button); };
    p.keys.HideListView = [&p] {
        if (p.mem.GridMode == 10 && p.lightWindow.views())
            p.lightWindow.views()->HideListViewWindow();
    };
    p.keys.OpenRecordPanel = [&p] {
        if (p.menus.ShowWindow)
            p.menus.ShowWindow("Record");
    };
}

void Console::wireMenus()
{
    Parts& p = *parts_;
    MainMenus& m = p.menus;
    m.ProductName = brand.BrandProductName;
    m.FilesMenuClick = [this](int i) { FilesMenuClick(i); };
    m.ClearAllLayers = [&p] { p.engine.ClearAllLayers(); };
    m.SendOutput = [&p] { p.send.SendOutput(); };
    m.manda = [&p] { p.desk.manda(); };
    m.livellogr = [&p] { p.desk.livellogr(); };
    m.livellogrB = [&p] { p.desk.livellogrB(); };
    m.BlackoutGroups = [&p] { p.groupStore.BlackoutGroups(); };
    m.StopAndClearAllChasers = [&p] { p.chaserPanel.ChaserPanelCommand(2); };
    m.RenumberCues = [&p] { p.cues.RenumberCues(); };
    m.OffsetCueNumbers = [&p] { p.cues.OffsetCueNumbers(); };
    m.RefreshCueLists = [&p] { p.cues.RefreshCueLists(); };
    m.NextCue = [&p] { p.keys.nextCue(true); };
    m.PreviousCue = [&p] { p.keys.previousCue(); };
    m.WriteShowFile = [&p](const std::string& path) { return stagora::WriteShowFile(p.mem, p.services, path); };
    m.PrintShowListing = [&p](const std::string& path) { return stagora::PrintShowListing(p.mem, p.services, path); };
    m.PrintCueList = [&p](const std::string& path) { return stagora::PrintCueList(p.mem, p.services, path); };
    m.ShowChannelUsageReport = [&p] { p.reports.OpenUsageReport(); };
    m.AssignChannelsToCues = [&p] { p.recorder.AssignChannelsToCues(); };
    m.PatchMenuClick = [&p](int index) { p.patch.PatchMenuClick(index); };
    m.Patch1MenuClick = [&p](int index) { p.patch.Patch1MenuClick(index); };
    m.Patch2MenuClick = [&p](int index) { p.patch.Patch2MenuClick(index); };
    m.CurveMenuClick = [&p](int index) { p.patch.CurveMenuClick(index); };
    m.ShowDimmerPatchWindow = [&p] {
        p.grid.show();
        p.grid.ShowDimmerPatch();
    };
    m.ExportAdb = [&p] { p.exchange.ExportAdbDialog(); };
    m.ExportStrand = [&p] { p.exchange.ExportStrandDialog(); };
    m.ImportAdb = [&p] { p.exchange.ImportAdb(); };
    m.ImportStrand = [&p] { p.exchange.ImportStrand(); };
    m.ControllerExportClick = [&p](int index) { p.exchange.ControllerMenuClick(index); };
    m.StopMediaPlayer = [&p] { p.mediaPlayer.MP1().Invoke(mp1::Stop); };
    // The keyboard's clear of the intensity channels is the Clear menu's.
    p.keys.ClearIntensityLevels = [&m] { m.ClearLevels(8); };
}

void Console::registerHeads()
{
    Parts& p = *parts_;
    CommandInterpreter& in = p.interp;
    in.registerHead("GRO", [&p](const std::string& l, CommandOrigin) { p.groups.RunGRO(l); });
    in.registerHead("CUE", [&p](const std::string& l, CommandOrigin) { p.engine.RunCUE(l); });
    in.registerHead("CNL", [&p](const std::string& l, CommandOrigin) { p.engine.RunCNL(l); });
    in.registerHead("BOU", [&p](const std::string& l, CommandOrigin) { p.engine.RunBOU(l); });
    in.registerHead("CLR", [&p](const std::string& l, CommandOrigin) { p.engine.RunCLR(l); });
    in.registerHead("FRZ", [&p](const std::string& l, CommandOrigin) { p.engine.RunFRZ(l); });
    in.registerHead("DEL", [&p](const std::string& l, CommandOrigin) { p.engine.RunDEL(l); });
    in.registerHead("ESC", [&p](const std::string&, CommandOrigin) { p.selection.EscapeAll(); });
    in.registerHead("WRI", [this](const std::string&, CommandOrigin) { WriteStatusReport(); });
    in.registerHead("QDZ", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.clips.PlayCompressedClip();
    });
    in.registerHead("QDR", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.clips.PlayTextClip();
    });
    // CFD is GO as keys and inputs give it, not the GO button's press: a
    // second one pauses only with "Pause on double Go", and in a macro each
    // one starts a crossfade.
    in.registerHead("CFD", [&p](const std::string&, CommandOrigin) { p.crossfade.StartCrossfade(); });
    // PRE recalls a preset of the moving-light window.
    in.registerHead("PRE", [&p](const std::string& l, CommandOrigin) { p.engine.RunPRE(l); });
    // The lamp commands hold the command that runs them until their last step.
    in.registerHead("LON", [&p, &in](const std::string&, CommandOrigin) {
        p.lamps.SendDelayedLampOn();
        in.HoldUntil([&p] { return !p.lamps.Running(); });
    });
    in.registerHead("LOF", [&p, &in](const std::string&, CommandOrigin) {
        p.lamps.SendLampOff();
        in.HoldUntil([&p] { return !p.lamps.Running(); });
    });
    in.registerHead("FGR", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.fixtureSelection.RunFixtureGroupCommand();
    });
    in.registerHead("CHA", [&p](const std::string& l, CommandOrigin) { p.chasers.RunCHA(l); });
    in.registerHead("MEM", [&p](const std::string& l, CommandOrigin) { p.memoryRun.RunMEM(l); });
    // REC can plant a command (SHELL ...) that runs at the next GO: it stays
    // off the remote allow-list.
    in.registerHead("REC", [&p](const std::string& l, CommandOrigin) { p.recorder.RunRecCommand(l); });
    in.registerHead("DUP", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.modes.SetDuplexFromCommand();
    });
    in.registerHead("SYN", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.sync.RunSyncCommand();
    });
    in.registerHead("JOY", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.joystick.RunJoystickCommand();
    });
    in.registerHead("MOU", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.midiOut.RunMidiOutCommand();
    });
    in.registerHead("FIL", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.opener.RunFileCommand();
    });
    DesktopCommands& d = p.desktopCommands;
    d.OpenDocument = [&p](const std::string& document) { return p.menus.OpenDocument(document); };
    d.ProgramsFolder = [&p] { return p.menus.ProgramsFolder; };
    d.RegisterHeads(in);
    // The outside players: DVD's key goes to the player it started, typed at once.
    OutsidePlayerCommands& o = p.players;
    o.SendKeysNow = [&p](const std::string& keys) {
        if (p.desktopCommands.displayKeys)
            p.keySender.SendKeysLater(*p.desktopCommands.displayKeys, keys, 0);
    };
    o.ProgramsFolder = [&p] { return p.menus.ProgramsFolder; };
    in.registerHead("DVD", [&o](const std::string& l, CommandOrigin) { o.RunDvdCommand(l); });
    in.registerHead("WMP", [&o](const std::string& l, CommandOrigin) { o.RunMediaPlayerCommand(l); });
    in.registerHead("WAM", [&o](const std::string& l, CommandOrigin) { o.RunWinampCommand(l); });
    // Media files on numbered outputs, and the MPEG decoder board.
    in.registerHead("WAV", [&p](const std::string& l, CommandOrigin) { p.mciMedia.RunWaveCommand(l); });
    in.registerHead("MID", [&p](const std::string& l, CommandOrigin) { p.mciMedia.RunMidiFileCommand(l); });
    in.registerHead("HAP", [&p](const std::string& l, CommandOrigin) { p.mpegBoard.RunMpegPlayCommand(l); });
    in.registerHead("HAC", [&p](const std::string& l, CommandOrigin) { p.mpegBoard.RunMpegCardCommand(l); });
}

FaderDesk& Console::desk() { return parts_->desk; }
GroupStore& Console::groupStore() { return parts_->groupStore; }
gruppi& Console::groupPanel() { return parts_->groupPanel; }
DeskDrops& Console::drops() { return parts_->drops; }
chas& Console::chaserPanel() { return parts_->chaserPanel; }
Output& Console::output() { return parts_->send; }
CrossfadeEngine& Console::crossfade() { return parts_->crossfade; }
ChaserEngine& Console::chasers() { return parts_->chasers; }
CueStore& Console::cues() { return parts_->cues; }
CuesFromCommands& Console::cueRecorder() { return parts_->recorder; }
SyncModes& Console::sync() { return parts_->sync; }
SunClock& Console::sunClock() { return parts_->sun; }
ShowClock& Console::showClock() { return parts_->showClock; }
DeletePanel& Console::deletePanel() { return parts_->deletePanel; }
CueEdit& Console::cueEdit() { return parts_->cueEdit; }
CollectiveCueOperations& Console::cueOperations() { return parts_->cueOperations; }
Record& Console::recordPanel() { return parts_->record; }
PresentationEditor& Console::presentationEditor() { return parts_->presentation; }
OutputModes& Console::outputModes() { return parts_->modes; }
CommandInterpreter& Console::interpreter() { return parts_->interp; }
CommandInbox& Console::inbox() { return parts_->inbox; }
MacroFiles& Console::macros() { return parts_->macros; }
Session& Console::session() { return parts_->session; }
ShowFileMenu& Console::fileMenu() { return parts_->fileMenu; }
MainMenus& Console::menus() { return parts_->menus; }
DayFiles& Console::dayFiles() { return parts_->dayFiles; }
ConsoleViewsBridge& Console::views() { return parts_->views; }
InputDesk& Console::inputDesk() { return *parts_; }
ChannelSelection& Console::selection() { return parts_->selection; }
Keypad& Console::keypad() { return parts_->keypad; }
KeyShortcuts& Console::keys() { return parts_->keys; }
ToolbarFixtureSelector& Console::fixtureList() { return parts_->fixtureList; }
Vozad& Console::lightWindow() { return parts_->lightWindow; }
JoystickInput& Console::joystick() { return parts_->joystick; }
ruota& Console::levelWheel() { return parts_->wheel; }
Color20& Console::colourPicker() { return parts_->picker; }
Howto& Console::copyWizard() { return parts_->wizard; }
FixtureSelection& Console::fixtureSelection() { return parts_->fixtureSelection; }
LampCommands& Console::lamps() { return parts_->lamps; }
Gener& Console::movementMacro() { return parts_->generator; }
Frames& Console::framesWindow() { return parts_->frames; }
listv& Console::listView() { return parts_->listView; }
chan& Console::channelOptions() { return parts_->channelOptions; }
void Console::setLightWindowViews(MovingLightViews* windows) { parts_->lightViews.setWindows(windows); }
MovingLightViews* Console::lightWindowViews() const { return parts_->lightViews.windows(); }
Dmxtester& Console::monitor() { return parts_->monitor; }
Configurazione& Console::configPanel() { return parts_->config; }
frmEditor& Console::textEditor() { return parts_->editor; }
infor10& Console::patchGrid() { return parts_->grid; }
ChannelReports& Console::channelReports() { return parts_->reports; }
ShowExchange& Console::exchange() { return parts_->exchange; }
ClipPlayers& Console::clips() { return parts_->clips; }
PatchCommands& Console::patchCommands() { return parts_->patch; }
MidiOutput& Console::midiOut() { return parts_->midiOut; }
MidiInbox& Console::midiInbox() { return parts_->midiInbox; }
MidiPrograms& Console::midiPrograms() { return parts_->midiPrograms; }
MixerAccess& Console::mixerAccess() { return parts_->mixerAccess; }
AudioLevels& Console::audio() { return parts_->audio; }
FrmMxr& Console::volumePanel() { return parts_->volumePanel; }
void Console::setMixer(mixer::Mixer& m) { parts_->mixerAccess.setMixer(&m); }
void Console::setMidiOutputs(midi::Outputs& outputs) { parts_->midiOut.setOutputs(&outputs); }
long Console::midiInboxHandle() const { return parts_->midiEndpoint ? parts_->midiEndpoint->handle() : 0; }

void Console::WriteStatusReport()
{
    Parts& p = *parts_;
    // The shared map is read before the lock: a missing map may say so in a box.
    const bool refresh = mem_->MapExternalMemory > 0;
    ExternalMapBytes fresh;
    if (refresh)
        p.map.GetExternalMap(fresh);
    const std::string now = GeneralDateText(ports_.clock.now());
    const auto listText = [](const CueListBox& box) {
        return box.selected >= 0 && std::size_t(box.selected) < box.lines.size() ? box.lines[std::size_t(box.selected)]
                                                                                 : std::string();
    };
    const StatusReportNames names{brand.BrandProductName, brand.BrandShortName, brand.BrandTitle, now,
                                  listText(p.cues.Combo1()), listText(p.cues.Combo2())};
    std::string page;
    {
        std::lock_guard<std::mutex> lock(mem_->OutputLock);
        if (refresh)
            mem_->ExternalMap = fresh;
        page = StatusReportText(*mem_, names);
    }
    WriteStatusReportFile(*mem_, page);
}
LightingPlan& Console::plan() { return parts_->plan; }
Cdpl& Console::mediaPlayer() { return parts_->mediaPlayer; }
MediaPlayer& Console::mediaPlayerWindow() { return parts_->mediaPlayerWindow; }
MpegBoard& Console::mpegBoard() { return parts_->mpegBoard; }
MediaSync& Console::mediaSync() { return parts_->mediaSync; }
MciMediaCommands& Console::mciMedia() { return parts_->mciMedia; }
WinampRemote& Console::winamp() { return parts_->winamp; }

DesktopCommands& Console::desktopCommands() { return parts_->desktopCommands; }
WindowFinder& Console::windowFinder() { return parts_->finder; }

void Console::SetDesktop(DesktopWindows& windows, KeySink* displayKeys, std::uint32_t mainWindow)
{
    parts_->finder.setDesktop(windows);
    parts_->finder.consoleMainWindow = mainWindow;
    parts_->desktopCommands.displayKeys = displayKeys;
}

bool Console::WriteEditorBackup()
{
    return WriteShowFile(*mem_, parts_->services, JoinPath(appFolder_, "backup.asc"));
}
long Console::inboxHandle() const { return parts_->endpoint ? parts_->endpoint->handle() : 0; }

void Console::step(const char* name, const std::function<void()>& work)
{
    stepLog.emplace_back(name);
    // Each step stands alone: one that fails leaves the next to run.
    try {
        work();
    } catch (...) {
    }
}

void Console::MainWindowLoad()
{
    mem_->ShowFileName = "Untitled";
    // The manual is an HTML page, opened by the desktop's viewer.
    static const char* kHelp[] = {"stagorae.html", "stagoraf.html", "stagorai.html"};
    if (mem_->Language >= 0 && mem_->Language <= 2)
        helpFile_ = appFolder_ + kHelp[mem_->Language];
    parts_->menus.HelpFile = helpFile_;
    parts_->fileMenu.RefreshMainCaption();
}

void Console::StartUp(const std::string& commandLine)
{
    ShowMemory& m = *mem_;
    Parts& p = *parts_;
    step("DetectWindowsVersion", [&] { m.WindowsNT5 = 0; });
    step("MonthStartDays", [&] { m.BuildMonthTable(); });
    step("AudioMixer", [&] {
        // Destination 0 alone is looked at here; the panel's own discovery
        // (when destination 0 is the speakers line) reads every destination.
        p.mixerAccess.LoadMixerLines();
        if (!p.mixerAccess.MixerLines.empty())
            p.volumePanel.Load();
        p.mixerAccess.ListMixerLines();
    });
    step("RecordTarget", [&] { m.RecordTarget = -1; });
    step("CreateSharedMemory", [&] { p.map.CreateSharedMemory(kExternalMapName, kExternalMapSize); });
    step("Defaults", [&] { m.ApplyStartUpCounts(); });
    step("AppFolder", [&] {
        m.AppFolder = appFolder_;
        m.DialogFolder = appFolder_;
    });
    step("LoadMessages", [&] { p.session.LoadMessages(); });
    step("BuildLevelLabels", [&] { BuildLevelLabels(m); });
    step("ReadConfig", [&] {
        p.session.ReadConfig();
        p.session.LoadMessagesForConfiguredLanguage();
    });
    step("MapExternalMemory", [&] { m.MapExternalMemory = 0; });
    step("InitInterface", [&] { p.bringUp.InitInterface(); });
    step("RestoreSession", [&] { p.session.RestoreSession(); });
    step("MapExternalMemoryAgain", [&] { m.MapExternalMemory = 0; });
    step("BuildReversePatch", [&] { BuildReversePatch(m); });
    step("WriteHandOffIni", [&] { p.session.WriteHandOffIni(1); });
    step("OpenTodaysDayFile", [&] {
        if (m.SyncType == 11 || m.SyncType == 111)
            p.dayFiles.OpenTodaysDayFile();
    });
    step("LoadShowFile", [&] {
        // The whole command line is one path.
        if (!commandLine.empty() && FileExists(commandLine))
            p.opener.LoadShowFile(commandLine);
    });
    step("CountDownDate", [&] {
        if (m.CountDownDate.year == 0)
            m.CountDownDate = ports_.clock.now();
        const CivilDateTime& d = m.CountDownDate;
        m.CountDownSecondOfYear = (long(m.MonthStartDays[d.month]) + d.day - 1) * 86400L + d.hour * 3600L +
                                  d.minute * 60L + d.second;
    });
    step("RecentFiles", [&] { p.fileMenu.ShowRecentFiles(); });
    step("StartEngineTimers", [&] {
        if (m.MmTimerEngine == 1)
            p.crossfade.StartStepTimer();
        else
            p.crossfade.StartFormTimers();
    });
    step("LoadCurveProfiles", [&] { LoadCurveProfiles(m); });
    step("StartTime", [&] { m.StartTime = GeneralDateText(ports_.clock.now()); });
    step("ReadTouchPanelCommands", [&] { p.session.ReadTouchPanelCommands(); });
    step("LoadMpegCardDriver", [&] { p.mpegBoard.LoadMpegCardDriver(); });
}

void Console::FaderScreenLoad(const std::string& commandLine)
{
    Parts& p = *parts_;
    StartUp(commandLine);
    step("RefreshCueLists", [&] {
        p.cues.RefreshCueLists();
        // The status panels name the cues, not the show loading that came before.
        p.cues.ShowCueStatus();
    });
    step("NumberFaders", [&] {
        p.desk.NumberFaders();
        p.selection.ShowSelection();
    });
    step("livellogr", [&] {
        p.desk.livellogr();
        p.desk.livellogrB();
    });
    step("manda", [&] { p.desk.manda(); });
    step("aggiornacomboscanners", [&] { p.fixtureList.aggiornacomboscanners(); });
    step("StartCompanions", [&] { p.menus.StartCompanionsAtLoad(); });
    step("ReportMessageLayer", [&] {
        // Companion programs find no inbox: the operator hears it once.
        if (messageLayerFault_.empty())
            return;
        status_.setText(1, messageLayerFault_);
        std::fprintf(stderr, "stagora: %s\n", messageLayerFault_.c_str());
    });
}

void Console::FaderScreenActivate()
{
    Parts& p = *parts_;
    p.desk.UpdatePageButton();
    p.desk.mastervalue();
    p.desk.manda();
    p.desk.livellogr();
    p.sync.ApplySyncMode();
    p.joystick.StartAtActivation();
    // Starting the first cue by itself belongs to the first activation only:
    // a second activation must not press GO again.
    if (activatedOnce_)
        return;
    activatedOnce_ = true;
    if (mem_->AutoStartCrossfade == 1 && !p.cues.Combo2().lines.empty()) {
        p.cues.SelectNextCueEntry(0);
        p.crossfade.GoCrossfade();
    }
}

// The engine's timer duties after the crossfade step, in the order a pulse
// runs them. visit(on, grid, periodSeconds, run): a duty with a grid runs
// when its period comes round, one without on every pulse while it is on.
// Each on is read just before its duty may run, as earlier duties can
// change it.
template <class Visit>
void Console::ForEachDuty(Parts& p, const ShowMemory& mem, Visit&& visit)
{
    visit(mem.MonitorOpen == -1 && p.monitor.Timer1Enabled(), &p.monitorTimer1, 0.100, [&] { p.monitor.Timer1Tick(); });
    visit(p.crossfade.Timer1Enabled(), &p.faderTimer1, 0.050, [&] { p.crossfade.Timer1Tick(); });
    visit(mem.MmTimerEngine != 1, &p.faderTimer3, mem.EngineTimerInterval / 1000.0, [&] { p.chasers.ChaserEngineTick(); });
    visit(p.memoryRun.Timer7Enabled, &p.faderTimer7, std::max(1, p.memoryRun.Timer7Interval) / 1000.0,
          [&] { p.memoryRun.MemoryRunTick(); });
    // Timer5: the chaser panel's status lines.
    visit(true, &p.faderTimer5, 0.100, [&] { p.chaserPanel.ChaserStatusTick(); });
    // The show clock, the media position timer and the joystick poll run while enabled with an interval.
    for (auto [timer, duty] : {std::pair{&p.desk.Timer4, &p.faderTimer4}, std::pair{&p.desk.Timer9, &p.faderTimer9},
                               std::pair{&p.desk.Timer2, &p.faderTimer2}})
        visit(timer->Enabled && timer->Interval > 0 && timer->onTimer, duty, timer->Interval / 1000.0,
              [timer] { timer->onTimer(); });
    // The Media Player window's display tick, while it is loaded.
    MediaPlayer& mp = p.mediaPlayerWindow;
    visit(mp.Timer1.Enabled, &p.mediaPlayerTimer1, mp.Timer1.Interval / 1000.0, [&] { mp.MediaPlayerTick(); });
    visit(p.modes.Timer1Interval() > 0, &p.mainTimer1, p.modes.Timer1Interval() / 1000.0,
          [&] { p.slave.CaptureSlaveInput(); });
    visit(p.modes.Timer2Fires(), &p.mainTimer2, p.modes.Timer2Interval() / 1000.0, [&] { p.duplex.PollDmxInRemote(); });
    visit(p.modes.Timer3Enabled(), &p.mainTimer3, OutputModes::kTimer3MergeMs / 1000.0,
          [&] { p.merge.MergeExternalInput(); });
    visit(p.inbox.TimerEnabled(), nullptr, 0, [&] { p.inbox.TimerTick(); });
    visit(p.clips.Playing(), nullptr, 0, [&] { p.clips.Tick(); });
    visit(p.groupPanel.AnyFading(), nullptr, 0, [&] { p.groupPanel.Tick(); });
    visit(p.lamps.Running(), nullptr, 0, [&] { p.lamps.Tick(); });
    visit(p.generator.Timer1.Enabled, &p.generatorTimer1, p.generator.Timer1.Interval / 1000.0,
          [&] { p.generator.MovementMacroTick(); });
    visit(p.lightWindow.CommandStepsRunning(), nullptr, 0, [&] { p.lightWindow.CommandStepsTick(); });
    // What waited for a command's wait or fade goes on.
    visit(p.interp.Waiting(), nullptr, 0, [&] { p.interp.Tick(); });
    visit(p.macros.Running(), &p.macroTimer, 0.010, [&] { p.macros.Tick(); });
}

void Console::Pulse()
{
    // A duty that waits with the window's events (the exit macro) may see
    // the program's timer call in again: the outer pulse carries on alone.
    if (pulsing_)
        return;
    pulsing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{pulsing_};
    Parts& p = *parts_;
    const double now = ports_.clock.monotonicSeconds();
    // The internal crossfade engine runs its due steps.
    if (p.crossfade.InternalEngineRunning() && p.crossfade.SecondsUntilNextStep() <= 0)
        p.crossfade.InternalEngineTick();
    ForEachDuty(p, *mem_, [&](bool on, Duty* grid, double period, auto&& run) {
        if (on && (grid == nullptr || grid->due(now, period)))
            run();
    });
}

double Console::SecondsToNextPulse()
{
    if (pulsing_)
        return kPollSeconds;
    Parts& p = *parts_;
    const double now = ports_.clock.monotonicSeconds();
    double next = std::numeric_limits<double>::infinity();
    if (p.crossfade.InternalEngineRunning())
        next = mem_->CrossfadePaused == 1 ? now + kPollSeconds : now + p.crossfade.SecondsUntilNextStep();
    ForEachDuty(p, *mem_, [&](bool on, const Duty* grid, double, auto&&) {
        if (on)
            next = std::min(next, grid ? grid->next : now + kPollSeconds);
    });
    return std::max(0.0, next - now);
}

void Console::GoButtonPressed() { parts_->crossfade.GoButtonPressed(); }
void Console::ToggleBlackout() { parts_->engine.ToggleBlackout(); }

void Console::StatusPanelClick(int panel) { parts_->sync.StatusBarPanelClick(panel); }
void Console::SyncButtonClick() { parts_->sync.SyncButtonClick(); }

void Console::OpenShowFile(const std::string& path) { parts_->opener.OpenShow(path); }

void Console::FilesMenuClick(int index)
{
    ShowFileMenu& menu = parts_->fileMenu;
    switch (index) {
    case 0: menu.NewShow(); break;
    case 1: menu.OpenShowDialog(); break;
    case 2:
        // A new show has no file to save to yet.
        if (mem_->ShowFileName.empty() || mem_->ShowFileName == "Untitled")
            menu.SaveShowAs();
        else
            menu.SaveShow();
        break;
    case 3: menu.SaveShowAs(); break;
    case 4: parts_->dayFiles.SaveAsDayFile(); break;
    default:
        if (index >= kFirstRecentEntry)
            menu.OpenRecentEntry(index);
        break;
    }
}

std::string Console::MainCaption() const { return parts_->fileMenu.Caption(); }

bool Console::MainQueryUnload(long mainWindowLeftTwips, long screenWidthTwips)
{
    mem_->StartOnSecondMonitor = mainWindowLeftTwips >= screenWidthTwips - 100 ? 1 : 0;
    if (mem_->NoQuitConfirmation == 1)
        return true;
    const std::string text = "Do you really want to quit " + brand.BrandTitle + " ?\r\r" +
                             "To save your work in a file, click <No> and save the file. \r" +
                             "Otherwise your data will be anyway saved on disk,\r" + "But the file " +
                             mem_->ShowFileName + " it is not automatically updated.";
    return ports_.prompts.messageBox(text, MainCaption(), MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void Console::FaderQueryUnload()
{
    Parts& p = *parts_;
    step("EndCrossfade", [&] {
        if (mem_->CrossfadeState >= 0)
            p.crossfade.EndCrossfade();
    });
    step("CloseMedia", [&] {
        std::string reply;
        ports_.mci.sendString("stop cdaudio ", &reply);
        ports_.mci.sendString("close all ", &reply);
    });
    step("StopMpegBoard", [&] { p.mpegBoard.StopMpegBoard(); });
    step("StopStepTimer", [&] { p.crossfade.StopStepTimer(); });
    step("ClearExternalMap", [&] { mem_->ExternalMap.clear(); });
    step("DestroySharedMemory", [&] { p.map.DestroySharedMemory(); });
    step("RunClosingMacro", [&] {
        p.engine.RunClosingMacro();
        // The exit macro runs to its end, or for kClosingMacroSeconds at
        // most, with the window's events, the engine's timers and any fade
        // it starts going on.
        const double until = ports_.clock.monotonicSeconds() + kClosingMacroSeconds;
        while (p.macros.Running() && ports_.clock.monotonicSeconds() < until) {
            ports_.pump.processEvents();
            Pulse();
            ports_.clock.sleepFor(0.002);
        }
    });
    step("WriteHandOffIni", [&] { p.session.WriteHandOffIni(0); });
}

void Console::FaderUnload()
{
    Parts& p = *parts_;
    step("CloseMidi", [&] {
        p.midiOut.CloseMidiOut();
        p.midiPrograms.CloseMidiMonitors();
    });
    step("CloseCompanions", [&] { p.menus.CloseCompanionsAtExit(); });
    step("CloseUsbUnits", [&] { p.usb.CloseUsbUnits(); });
}

void Console::MainUnload()
{
    step("ShutDown", [&] { parts_->session.ShutDown(); });
}

} // namespace stagora
