#pragma once
// The console as one object: the show memory, the edition names, the status
// panels and every subsystem model, with the road from start-up to exit and
// the timers that carry the engine. The program builds one with its real
// ports; a test builds one with fakes.

#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/common/Brand.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stagora {

namespace mci {
class Mci;
}
namespace midi {
class Outputs;
}
namespace mixer {
class Mixer;
}
namespace winmsg {
class Hub;
}
namespace joystick {
class Joysticks;
}

class Cdpl;
class MediaPlayer;
class MciMediaCommands;
class MediaSync;
class MpegBoard;
class ChannelReports;
class ChannelSelection;
class ClipPlayers;
class ChaserEngine;
class CommandInbox;
class CommandInboxEndpoint;
class CueActionBuilder;
class OutsidePlayerCommands;
class CommandInterpreter;
class ConsoleViewsBridge;
class CrossfadeEngine;
class PlaybackStepEngine;
class DayFiles;
class CollectiveCueOperations;
class CueEdit;
class CueStore;
class CuesFromCommands;
class DeletePanel;
class Record;
class PresentationEditor;
class DesktopCommands;
class DesktopWindows;
class KeySink;
class WindowFinder;
class Dmxtester;
class Configurazione;
class frmEditor;
class EngineCommands;
class FaderDesk;
class GroupStore;
class DeskDrops;
class chas;
class gruppi;
class InputDesk;
class JoystickInput;
class Keypad;
class KeyShortcuts;
class LightingPlan;
class MacroFiles;
class MainMenus;
class Output;
class OutputModes;
class Session;
class ShowFileMenu;
class ShowOpener;
class PatchCommands;
class MidiInbox;
class MidiOutput;
class MidiPrograms;
class MixerAccess;
class AudioLevels;
class FrmMxr;
class ShowExchange;
class ShowOpener;
class ShowClock;
class SunClock;
class SyncModes;
class infor10;
class ToolbarFixtureSelector;
class Vozad;
class WinampRemote;
class FixtureSelection;
class LampCommands;
class Gener;
class Frames;
class listv;
class chan;
class MovingLightViews;
class ruota;
class Color20;
class Howto;
class RemoteLinePrompts;
class MmTimerService;

struct ConsolePorts {
    Clock& clock;
    Prompts& prompts;
    Launcher& launcher;
    Rng& rng;
    EventPump& pump;
    mci::Mci& mci;
    winmsg::Hub& hub;
};

class Console {
public:
    // appFolder: the program folder; windowsFolder: the hand-off file's
    // folder. Reads the brand file first (the splash window's load).
    // stepTimers: the timers of the multimedia engine's step (none: the
    // process's own, on the machine's clock).
    Console(ConsolePorts ports, std::string appFolder, std::string windowsFolder,
            MmTimerService* stepTimers = nullptr);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // ---- Start-up road ----
    void MainWindowLoad();
    // Fader screen load: the start-up sequence, then the first send.
    void FaderScreenLoad(const std::string& commandLine);
    // Fader screen activation: runs on every activation and does nothing twice
    // that must happen once (no second copy of a companion, no second GO).
    void FaderScreenActivate();
    // The main window active again, the fader screen its active child (back
    // from a tool window or another program): the sync type is applied
    // again, so that a MIDI helper that has ended comes back. Nothing before
    // the first activation or once the exit is asked.
    void MainWindowActivate();
    void StartUp(const std::string& commandLine);

    // ---- The engine's timers ----
    // Runs every duty that is due. Calling it early does no harm.
    void Pulse();
    // How long the program may sleep before the next Pulse: 0 when a duty is
    // due now, kPollSeconds while a duty that cannot say when it is due has
    // work, infinity when nothing runs.
    double SecondsToNextPulse();
    static constexpr double kPollSeconds = 0.002;
    // How often the show is compared with its autosave (a crash loses at
    // most this much of a setting's change).
    static constexpr double kAutosaveWatchSeconds = 1.0;
    // How often a running console looks that the hand-off file names a
    // console that runs (one killed names itself no more).
    static constexpr double kHandOffWatchSeconds = 1.0;

    // ---- Operator actions ----
    // A press on the GO button: pauses and resumes a fade under way whatever
    // "Pause on double Go" says, else GO. Commands and keys never take this
    // rule (their GO is the crossfade engine's StartCrossfade).
    void GoButtonPressed();
    // The fader screen's blackout button.
    void ToggleBlackout();
    // Opens an existing show file as a recent-file entry does.
    void OpenShowFile(const std::string& path);
    // The main window's "&Files" menu: items 0 to 4 and the recent-file
    // entries from index 13.
    void FilesMenuClick(int index);
    // The menu bar and the toolbar.
    MainMenus& menus();
    // A click on panel n of the fader screen's status bar (panel 1 records
    // the position cue while a position is followed, 2 is Esc, 6 the about box).
    void StatusPanelClick(int panel);
    // The fader screen's "Sync" button: suspends or resumes synchronisation.
    void SyncButtonClick();

    // ---- Exit road ----
    // The longest the exit macro may run before the exit goes on.
    static constexpr double kClosingMacroSeconds = 10;
    // Main window query: false when the operator answers No.
    bool MainQueryUnload(long mainWindowLeftTwips, long screenWidthTwips);
    // The exit is asked for (File > Exit answered, a signal, the session's
    // end), perhaps while the start still runs: what starts from now on
    // must not outlive the console.
    void ExitAsked();
    void FaderQueryUnload();
    // Closes the inbox and writes the hand-off file's exit form, both under
    // the file's lock: a console ending at the same moment then sees this
    // one gone, so the last of them to write names one that runs on, and a
    // companion that finds the inbox closed reads the file once it names
    // that console. The first step of the exit.
    void WithdrawFromHandOff();
    // A hand-off file that could not be written leaves the companion programs
    // without this console: said on stderr (and in the status bar at start),
    // once a run.
    void SayHandOffNotWritten(bool inStatus);
    void FaderUnload();
    // Main window unload: settings, autosave and level backup, then the end.
    void MainUnload();
    // How the process ends after the exit (the program ends it; tests record it).
    std::function<void()> EndProcess;

    // The main window's caption as last set.
    std::string MainCaption() const;
    std::string FaderScreenCaption() const { return brand.BrandTitle + " Fader screen"; }
    std::string SplashCaption() const { return "Loading " + brand.BrandProductName; }
    const std::string& helpFile() const { return helpFile_; }
    const std::string& windowsFolder() const { return windowsFolder_; }

    ShowMemory& mem() { return *mem_; }
    StatusTexts& status() { return status_; }
    // The boxes every part of the console opens.
    RemoteLinePrompts& prompts() { return *prompts_; }
    FaderDesk& desk();
    // The 48 submaster groups and their panel.
    GroupStore& groupStore();
    gruppi& groupPanel();
    // What the fader screen does with drops, its trash and its small buttons.
    DeskDrops& drops();
    // The chaser panel's model: the chasers' start and stop go through it.
    chas& chaserPanel();
    Output& output();
    CrossfadeEngine& crossfade();
    PlaybackStepEngine& playbackStep();
    ChaserEngine& chasers();
    CueStore& cues();
    // REC, position cues and "Channels To Cues"; the delete panel's model.
    CuesFromCommands& cueRecorder();
    // The synchronisation types, the "Sync" button and the code-to-cue rule.
    SyncModes& sync();
    // The sun clock (its window's model) and the show clock on Timer4.
    SunClock& sunClock();
    ShowClock& showClock();
    DeletePanel& deletePanel();
    // The cue editor's model; it outlives its window while the console runs.
    CueEdit& cueEdit();
    // The cue editor's operation list.
    CollectiveCueOperations& cueOperations();
    // The recording panel's model; it keeps its place between openings,
    // and the part that builds its action commands.
    Record& recordPanel();
    CueActionBuilder& cueActions();
    PresentationEditor& presentationEditor();
    OutputModes& outputModes();
    CommandInterpreter& interpreter();
    CommandInbox& inbox();
    MacroFiles& macros();
    Session& session();
    ShowFileMenu& fileMenu();
    ShowOpener& opener();
    DayFiles& dayFiles();
    ConsoleViewsBridge& views();
    // The desk's controls as DMX-input remote control moves them.
    InputDesk& inputDesk();
    // The shared channel selection, the keypad and the keyboard shortcuts.
    ChannelSelection& selection();
    Keypad& keypad();
    KeyShortcuts& keys();
    // The main toolbar's fixture list: its rebuild makes the fixture objects.
    ToolbarFixtureSelector& fixtureList();
    // The Moving Light Window's model.
    Vozad& lightWindow();
    // The joystick modes and the relative pan/tilt drive, and the
    // controllers they read (none until the program sets them).
    JoystickInput& joystick();
    void SetJoysticks(joystick::Joysticks& devices);
    // The level wheel's and the colour picker's models.
    ruota& levelWheel();
    Color20& colourPicker();
    // The fixture copy wizard's model.
    Howto& copyWizard();
    // The fixture selection window's model and the lamp commands.
    FixtureSelection& fixtureSelection();
    LampCommands& lamps();
    // The Movement Macro window's model: it lives from start-up.
    Gener& movementMacro();
    // The Frames window's model, on the fixture the Moving Light Window shows.
    Frames& framesWindow();
    // The List View window's model: the Immediate Window, the libraries and
    // the channel list; the Channel Options window's model.
    listv& listView();
    chan& channelOptions();
    // The program's moving-light windows (null: none).
    void setLightWindowViews(MovingLightViews* windows);
    MovingLightViews* lightWindowViews() const;
    // The DMX output monitor, the configuration panel and the show text editor.
    Dmxtester& monitor();
    Configurazione& configPanel();
    frmEditor& textEditor();
    // The 2D plan's model; it outlives its window while the console runs.
    LightingPlan& plan();
    // The Media Player window's model (its control MP1), and the outside audio player's remote.
    Cdpl& mediaPlayer();
    // The Media Player window's model.
    MediaPlayer& mediaPlayerWindow();
    WinampRemote& winamp();
    // The media commands that start and drive the outside players.
    OutsidePlayerCommands& outsidePlayers();
    // The MPEG decoder board, the media position timer (Timer9's work) and WAV and MID.
    MpegBoard& mpegBoard();
    MediaSync& mediaSync();
    MciMediaCommands& mciMedia();
    // The commands that reach other programs' windows and start programs.
    DesktopCommands& desktopCommands();
    WindowFinder& windowFinder();
    // The display's windows and keyboard, and the console's main window on
    // it (the program sets them). Unset, the window commands say that other
    // programs' windows cannot be reached, and find only our own programs.
    void SetDesktop(DesktopWindows& windows, KeySink* displayKeys, std::uint32_t mainWindow);
    // The grid window of the patch views and the channel use reports, the
    // reports themselves, the exchange with other consoles and the clip players.
    infor10& patchGrid();
    ChannelReports& channelReports();
    ShowExchange& exchange();
    ClipPlayers& clips();
    // The Channels menu's patch and curve commands.
    PatchCommands& patchCommands();
    // MIDI: the output (MOU, GO in type 10, the device list), the inbox the
    // helpers write into, and the helpers themselves.
    MidiOutput& midiOut();
    MidiInbox& midiInbox();
    MidiPrograms& midiPrograms();
    // The system's MIDI outputs (none until set); they must outlive the console.
    void setMidiOutputs(midi::Outputs& outputs);
    long midiInboxHandle() const;
    // The sound card's mixer (none until set; it must outlive the console),
    // the audio levels of the last channels with the Audio Mixer menu, and
    // the Volume Control panel.
    void setMixer(mixer::Mixer& m);
    MixerAccess& mixerAccess();
    AudioLevels& audio();
    FrmMxr& volumePanel();
    // The wave output devices, as the media commands number them.
    std::function<std::vector<std::string>()> WaveOutputNames;
    // The cue command WRI: the HTML status page.
    void WriteStatusReport();
    // The toolbar's "Text editor": the whole show into backup.asc for the editor to open.
    bool WriteEditorBackup();
    long inboxHandle() const;
    // The command inbox on the message layer (null: none).
    CommandInboxEndpoint* inboxEndpoint();

    BrandNames brand;
    // Names of the start-up and exit steps as they ran, in order.
    std::vector<std::string> stepLog;
    // Window hooks.
    std::function<void()> onRecentFilesChanged;
    std::function<void()> onCaptionChanged;

private:
    struct Parts;
    template <class Visit>
    void ForEachDuty(Parts& p, const ShowMemory& mem, Visit&& visit);
    void step(const char* name, const std::function<void()>& work);
    // The first entry of the next-cue list selected and crossfaded (GO).
    void StartFirstCue();
    // A start opens show (its whole path) over the show restored from the
    // autosave. Where the autosave holds work its own show file does not:
    // the named show's own changes may be brought back (kept in a copy
    // either way); another show's are saved, dropped (kept in a copy) or
    // stay with the show not opened, as the operator says when the show was
    // named, and kept in a copy when the calendar chose it.
    void OpenShowOverAutosave(const std::string& show, bool named);
    // A show named at start that is no file: said in a box and on stderr.
    void SayMissingNamedShow(const std::string& show);
    // A start with no show named, after the show file the autosave names
    // was saved by another console or program since: with no work of this
    // console's own the file is opened as it stands; else the autosave's
    // work stays, and the start says so.
    void TakeShowFileSavedSince();
    // The console that holds the program folder takes up the work second
    // consoles left in their folders there (once none runs on them): work
    // no show file has is brought back or kept in a copy in the program
    // folder, as the operator answers; then the folder is emptied. Where
    // the work could be neither, it stays in that folder and is said.
    void TakeUpLeftWork();
    bool BringBackOrKeepLeftWork(const std::string& autosave, const std::string& work);
    // shown: the words for that work in the gate's question.
    bool BringBackLeftWork(const std::string& autosave, const std::string& shown);
    void sayLeftWork(const std::string& said);
    // The wiring, a file a concern: ConsoleCommands.cpp (every command word's
    // handler), ConsoleKeyboard.cpp, ConsoleMenus.cpp, ConsoleTools.cpp,
    // ConsoleSync.cpp (with MIDI and audio), ConsoleMovingLight.cpp (the level
    // wheel and the joystick). The pulse is in ConsolePulse.cpp, the roads in
    // ConsoleStartUp.cpp and ConsoleExit.cpp.
    void registerHeads();
    void wireKeyboard();
    void wireMenus();
    void wireTools();
    void wireSync();
    void wireJoystick();
    void wireLevelWheel();
    void wireMidi();
    void wireAudio();

    ConsolePorts ports_;
    std::string appFolder_;
    std::string windowsFolder_;
    std::string helpFile_;
    std::unique_ptr<ShowMemory> mem_;
    StatusTexts status_;
    // Every part's boxes go through it: a remote line's boxes are said in
    // the status panel.
    std::unique_ptr<RemoteLinePrompts> prompts_;
    std::string waitingNotice_; // what status panel 1 says of lines behind a box
    std::unique_ptr<Parts> parts_;
    bool activatedOnce_ = false;
    bool exitAsked_ = false; // from ExitAsked() on, the start sets nothing going
    std::string messageLayerFault_; // said at start-up
    bool handOffUnwritten_ = false; // at start-up
    std::string leftWorkNote_;      // what became of a second console's work, at start-up
    std::string keptAtStartNote_;   // where the start's open kept the work it replaced
    bool handOffFaultSaid_ = false;
    // The duties under way. A duty that waits with the window's events (a
    // box, the exit macro) sees the program's timer call in again: the other
    // duties go on meanwhile, and it is never entered twice.
    static constexpr std::size_t kMaxDuties = 64;
    std::bitset<kMaxDuties> dutyBusy_;
    bool engineStepBusy_ = false;
};

} // namespace stagora
