/*
 * Builds the console's parts and ties them together, then gives the rest of the program access to
 * them. The parts sit in one Parts object and reach each other mostly through callbacks set in the
 * constructor, many of them on the views bridge, so a part can ask for work without holding the
 * part that does it. They share the show memory and the status panels. The constructor's order
 * matters: the folders and brand names come first, then the prompts, the parts, the message
 * endpoints and at last the callbacks. The status report at the end also has to work alongside the
 * step thread.
 */
#include "dmx/shell/ConsoleParts.h"

#include "dmx/common/ForwardedOrigin.h"
#include "dmx/showfile/ShowWriter.h"
#include "dmx/showfile/StatusReport.h"

namespace stagora {

// The initializers only store the ports and folders and create an empty show memory; everything
// that needs another part waits for the body. Closures set here capture this, which stays valid
// because the class can be neither copied nor assigned.
Console::Console(ConsolePorts ports, std::string appFolder, std::string windowsFolder, MmTimerService* stepTimers)
    : ports_(ports), appFolder_(std::move(appFolder)), windowsFolder_(std::move(windowsFolder)),
      mem_(std::make_unique<ShowMemory>())
{
    // Gives the folder a closing slash, so "/opt/desk" becomes "/opt/desk/" and a path that
    // already ends in one is unchanged. An empty folder stays empty: adding the slash would turn
    // it into the root folder, and back() may not be called on an empty string.
    if (!appFolder_.empty() && appFolder_.back() != '/')
        appFolder_ += '/';
    if (!windowsFolder_.empty() && windowsFolder_.back() != '/')
        windowsFolder_ += '/';
    // The splash window's load: the program folder and the edition names.
    mem_->AppFolder = appFolder_;
    brand = ReadBrandFile(appFolder_);
    // The closure tests parts_ because the prompts are made before the parts: until the assignment
    // of parts_ below has finished, the pointer is null, and a box opened in that time counts as
    // not coming from a remote line.
    prompts_ = std::make_unique<RemoteLinePrompts>(ports.prompts, status_,
                                                   [this] { return parts_ && parts_->interp.RunningRemoteLine(); });
    // The parts get a fresh set of ports in which *prompts_ takes the place of the caller's
    // prompts; handing them ports_ would let their boxes bypass the remote line handling. The
    // values must follow the field order of ConsolePorts. With no stepTimers given, the timers
    // from mmTimers() are used.
    parts_ = std::make_unique<Parts>(
        *this, ConsolePorts{ports.clock, *prompts_, ports.launcher, ports.rng, ports.pump, ports.mci, ports.hub},
        stepTimers != nullptr ? *stepTimers : mmTimers());
    // The closures below reach the parts either through p or through this and parts_. Those with p
    // are bound to this one Parts object, so parts_ must not be given another object once they are
    // set.
    Parts& p = *parts_;
    // The ports parameter is gone when the constructor returns, so the originOf closure set next
    // binds a reference to the hub itself and does not capture ports.
    p.endpoint = std::make_unique<CommandInboxEndpoint>(ports.hub, p.inbox);
    // Lines the direct access server forwards from its network and serial peers count as remote.
    p.endpoint->originOf = [&hub = ports.hub](const winmsg::Message& m) { return OriginOfForwardedLine(hub, m); };
    // A handle of 0 means the endpoint has no address on the message layer. That does not stop the
    // construction: the text is kept for start-up to say, with "no runtime folder" as the reason
    // when the hub gives none.
    if (p.endpoint->handle() == 0)
        messageLayerFault_ = "The message layer did not start (" +
                             (ports.hub.error().empty() ? std::string("no runtime folder") : ports.hub.error()) +
                             "): other programs cannot reach the console";
    p.midiEndpoint = std::make_unique<MidiInboxEndpoint>(ports.hub, p.midiInbox);
    // Both endpoints must exist by now, since their handles are read here and passed on as plain
    // numbers.
    p.session.SetInboxHandles(p.endpoint->handle(), p.midiEndpoint->handle());
    // Looks at the console's own EndProcess when called, not now, so the program can set or change
    // that hook after construction. If it is unset, the call does nothing.
    p.session.EndProcess = [this] {
        if (EndProcess)
            EndProcess();
    };
    // A negative CrossfadeState leaves nothing to end, so EndCrossfade is called only from 0
    // upwards.
    p.views.onStopCrossfade = [this] {
        if (mem_->CrossfadeState >= 0)
            parts_->crossfade.EndCrossfade();
    };
    p.views.onWriteConfig = [this] { parts_->session.WriteConfig(); };
    p.views.onJournalCueStoreChange = [this] { parts_->session.JournalCueStoreChange(); };
    p.views.onBeginJournalRun = [this] { parts_->session.journal().BeginRun(); };
    p.views.onEndJournalRun = [this] { parts_->session.journal().EndRun(); };
    p.opener.AutosaveShow = [this] { return parts_->session.journal().AutosaveOpenedShow(); };
    p.opener.AutosaveSavedShow = [this](std::optional<std::uint64_t> fileBytes) {
        return parts_->session.journal().AutosaveSavedShow(fileBytes);
    };
    // The journal and the opener's gate depend on each other: the journal asks the gate for the
    // hash of the show in memory, and the gate asks the journal to write the autosave. Callbacks
    // in both directions let the two be built without either needing the other first.
    p.session.journal().WorkHashOfShow = [&p]() -> std::optional<std::uint64_t> {
        return p.opener.gate().WorkHashOfShowInMemory();
    };
    p.opener.gate().WriteAutosave = [this] { return parts_->session.journal().AutosaveOpenedShow(); };
    p.opener.gate().SaveShow = [&p](const std::string& opening) { return p.fileMenu.SaveShowBefore(opening); };
    // Builds a temporary selector on the memory it is handed and captures nothing, so it also
    // works on a show memory other than the console's own. Using p.fixtureList here would tie the
    // work to the live show. OperatorsIcons below follows the same rule.
    p.opener.gate().DeriveFromShow = [](ShowMemory& m) { ToolbarFixtureSelector(m).aggiornacomboscanners(); };
    p.opener.gate().OperatorsIcons = [](const ShowMemory& m) { return OperatorsChannelIcons(m); };
    p.views.onAppendShowSection = [this](int index, const std::string& kind) {
        parts_->session.AppendShowSection(index, kind);
    };
    p.views.onShowCueStatus = [this] { parts_->cues.ShowCueStatus(); };
    p.views.onRefreshCueLists = [this] { parts_->cues.RefreshCueLists(); };
    p.views.onPutListedCuesOnStage = [this] { parts_->cues.PutListedCuesOnStage(); };
    p.views.onHoldStageOnPresetA = [this] { parts_->crossfade.TakeStageOnPresetA(); };
    p.views.onCaption = [&p] { p.fileMenu.RefreshMainCaption(); };
    p.views.onWarnAndCaption = [&p] { p.fileMenu.WarnAndRefreshCaption(); };
    // Passes the change on to the console's public hook, which is tested at each call because a
    // console may run with no window attached. The recent-file hook below works the same way.
    p.fileMenu.onCaption = [this] {
        if (onCaptionChanged)
            onCaptionChanged();
    };
    p.fileMenu.onRecentEntries = [this] {
        if (onRecentFilesChanged)
            onRecentFilesChanged();
    };
    p.fileMenu.ClearAllLayers = [&p] { p.engine.ClearForNewShow(); };
    // The cue editor's marked cue and selection named cues of the show that
    // went; the show clock starts the new show's sun cues afresh.
    p.opener.ShowReplaced = [&p] {
        p.cueEdit.ForgetShow();
        p.showClock.ForgetShow();
        // A dimmer held by "Send Dimmer" was the old show's: nothing goes back.
        p.mem.FocusDimmer = 0;
    };
    // Erasing the cues resets only the cue editor. The show clock and the held dimmer are reset by
    // ShowReplaced alone, since here the show itself stays.
    p.fileMenu.CuesErased = [&p] { p.cueEdit.ForgetShow(); };
    p.interp.services.OpenTodaysDayFile = [&p] { p.dayFiles.OpenTodaysDayFile(); };
    p.views.onMergeTimer = [this](bool on) { parts_->modes.SetTimer3Enabled(on); };
    p.views.onRefreshGroupPanel = [this] { parts_->groupStore.aggiornaform(); };
    p.views.onRefreshFixtureList = [&p] { p.fixtureList.aggiornacomboscanners(); };
    p.views.onStartFirstCue = [this] { StartFirstCue(); };
    p.views.onApplyModeMenuItem = [&p](int item) { p.modes.ApplyModeMenuItem(item); };
    // The Moving Light Window: its sends and the fader screen's refresh,
    // the page's levels on its sliders, hidden at every GO and reloaded at
    // the end of a fade.
    p.lightWindow.manda = [&p] { p.desk.manda(); };
    p.lightWindow.livellogr = [&p] { p.desk.livellogr(); };
    p.lightWindow.PresetAListPosition = [&p] { return p.cues.Combo1().selected; };
    p.lightWindow.JournalCues = [&p](const std::vector<int>& cues) { p.cues.JournalCues(cues); };
    p.views.onPresetActivation = [&p](const std::string& text, int n) { p.lightWindow.PresetActivation(text, n); };
    p.desk.ShowOnLightWindow = [&p](long ch) { p.lightWindow.ShowPresetALevel(ch); };
    p.views.onHideMovingLightWindow = [&p] { p.lightWindow.HideMovingLightWindow(); };
    p.lightWindow.setViews(&p.lightViews);
    // The selection window: the shell's escape and range, the lamp commands' mix.
    p.fixtureSelection.EscapeAll = [&p] { p.selection.EscapeAll(); };
    p.fixtureSelection.AddRangeToSelection = [&p] { p.selection.AddRangeToSelection(); };
    p.lamps.manda = [&p] { p.desk.manda(); };
    p.lamps.sendNow = [&p] { p.send.SendAllUniverses(); };
    p.views.onRefreshMovingLightWindow = [&p] {
        // A hidden window skips the refresh, so callers need not check whether it is open.
        if (!p.lightWindow.Visible())
            return;
        p.lightWindow.disegnalabel();
        p.lightWindow.Attivazione();
    };
    // The status reply shows each group's level as its fader does.
    p.inbox.groupCaption = [this](int g) {
        // The group number is the index itself, so group 48 reads level1[48]. The range is tested
        // while g is still signed: a negative number cast to size_t would become a huge index.
        // Outside 1 to 48 the caption is empty.
        return g >= 1 && g <= 48 ? parts_->groupStore.level1[std::size_t(g)].caption() : std::string();
    };
    // Lines held back by an open box: the operator sees why they have not run yet.
    p.inbox.boxOpen = [this] { return prompts_->OpenBoxes() > 0; };
    // The other half of boxOpen: the inbox asks there whether a box is open, and this call tells
    // it when that may have changed, so that it can look again at the lines it holds.
    prompts_->onOpenChanged = [&p] { p.inbox.BoxesChanged(); };
    p.inbox.onWaitingBehindBox = [this](std::size_t waiting) {
        // The old notice is kept before it is replaced, to recognise it in the panel. With 1
        // waiting the panel says "1 line waits behind an open box", with 2 "2 lines wait behind an
        // open box". At 0 the panel is cleared only if it still shows the old notice, so a message
        // another part has put there meanwhile stays.
        const std::string said = waitingNotice_;
        waitingNotice_ = waiting == 0 ? std::string()
                                      : std::to_string(waiting) + (waiting == 1 ? " line waits" : " lines wait") +
                                            " behind an open box";
        if (!waitingNotice_.empty())
            status_.setText(1, waitingNotice_);
        else if (status_.text(1) == said)
            status_.setText(1, "");
    };
    p.interp.services.EndCrossfadeWhereItStands = [this] { parts_->crossfade.ControlCrossfade(3); };
    p.cues.TakeStageOnPresetA = [this] { parts_->crossfade.TakeStageOnPresetA(); };
    p.interp.services.StepFromStageOnPresetA = [this] { parts_->cues.StepFromStageOnPresetA(); };
    p.interp.services.LoadCurrentCueToPresetA = [this] { parts_->cues.LoadCurrentCueToPresetA(); };
    p.interp.services.SelectPresetAEntry = [this](int e) { parts_->cues.SelectPresetAEntry(e); };
    p.interp.services.SelectNextCueEntry = [this](int e) { parts_->cues.SelectNextCueEntry(e); };
    p.macros.busy = [this] { return parts_->crossfade.InternalEngineRunning(); };
    // Macro messages share panel 1 with the notice of waiting lines, and the later text replaces
    // the earlier.
    p.macros.say = [this](const std::string& text) { status_.setText(1, text); };
    // The remaining wiring comes last, when the parts, the prompts and both endpoints exist.
    wireKeyboard();
    wireMenus();
    wireTools();
    wireSync();
    wireJoystick();
    wireLevelWheel();
    registerHeads();
}

// Defined here because the header only declares Parts, and unique_ptr needs the complete type to
// delete it. Members go in reverse order of declaration, so the parts end before the prompts,
// status panels and show memory they use; keep that order in the header.
Console::~Console() = default;

// These accessors stand here because Parts is incomplete in the header. The references point into
// the Parts object, so they must not be used after the console has ended.
FaderDesk& Console::desk() { return parts_->desk; }
GroupStore& Console::groupStore() { return parts_->groupStore; }
gruppi& Console::groupPanel() { return parts_->groupPanel; }
DeskDrops& Console::drops() { return parts_->drops; }
chas& Console::chaserPanel() { return parts_->chaserPanel; }
Output& Console::output() { return parts_->send; }
CrossfadeEngine& Console::crossfade() { return parts_->crossfade; }
PlaybackStepEngine& Console::playbackStep() { return parts_->step; }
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
CueActionBuilder& Console::cueActions() { return parts_->actions; }
PresentationEditor& Console::presentationEditor() { return parts_->presentation; }
OutputModes& Console::outputModes() { return parts_->modes; }
CommandInterpreter& Console::interpreter() { return parts_->interp; }
CommandInbox& Console::inbox() { return parts_->inbox; }
MacroFiles& Console::macros() { return parts_->macros; }
Session& Console::session() { return parts_->session; }
ShowFileMenu& Console::fileMenu() { return parts_->fileMenu; }
ShowOpener& Console::opener() { return parts_->opener; }
MainMenus& Console::menus() { return parts_->menus; }
DayFiles& Console::dayFiles() { return parts_->dayFiles; }
ConsoleViewsBridge& Console::views() { return parts_->views; }
// Parts itself serves as the input desk, so the whole object is returned and not one of its
// fields.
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
// The light window keeps pointing at lightViews, set once in the constructor; only the windows
// behind it change here, so they can come and go without another setViews.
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

// Gathers the names first, composes the page under the output lock, then reports on the map and
// writes the file with the lock released, so that neither a box nor the disk holds up sending.
void Console::WriteStatusReport()
{
    Parts& p = *parts_;
    const std::string now = GeneralDateText(ports_.clock.now());
    // Gives an empty text when nothing is selected or the selection lies past the end: with three
    // lines, 2 gives the last one and 3 gives nothing. The test for 0 must come before the cast to
    // size_t.
    const auto listText = [](const CueListBox& box) {
        return box.selected >= 0 && std::size_t(box.selected) < box.lines.size() ? box.lines[std::size_t(box.selected)]
                                                                                 : std::string();
    };
    const StatusReportNames names{brand.BrandProductName, brand.BrandShortName, brand.BrandTitle, now,
                                  listText(p.cues.Combo1()), listText(p.cues.Combo2())};
    std::string page;
    MapExchange exchange;
    {
        // The step thread publishes the shared map under the send lock.
        std::lock_guard<std::mutex> lock(mem_->OutputLock);
        // Without an external map in use, exchange keeps its initial values and the page is made
        // from the memory as it stands. Otherwise the map is fetched first, so that the page shows
        // its fresh values.
        if (mem_->MapExternalMemory > 0) {
            exchange.read = true;
            // Silent keeps GetExternalMap from reporting a failure while the lock is held; the
            // result is noted in exchange and reported below.
            exchange.missing = !p.map.GetExternalMap(mem_->ExternalMap.data(), kExternalMapSize, MapReport::Silent);
        }
        page = StatusReportText(*mem_, names);
    }
    // A missing map is said after the lock: the box runs an event loop.
    p.map.ReportExchange(exchange);
    // The page was composed before any box opened, so it shows the state at the time of the
    // command, however long the operator takes to answer.
    WriteStatusReportFile(*mem_, page);
}
LightingPlan& Console::plan() { return parts_->plan; }
Cdpl& Console::mediaPlayer() { return parts_->mediaPlayer; }
MediaPlayer& Console::mediaPlayerWindow() { return parts_->mediaPlayerWindow; }
MpegBoard& Console::mpegBoard() { return parts_->mpegBoard; }
MediaSync& Console::mediaSync() { return parts_->mediaSync; }
MciMediaCommands& Console::mciMedia() { return parts_->mciMedia; }
WinampRemote& Console::winamp() { return parts_->winamp; }
OutsidePlayerCommands& Console::outsidePlayers() { return parts_->players; }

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
    // The result of WriteShowFile is passed on, so the caller can tell whether there is a file to
    // open.
    return WriteShowFile(*mem_, parts_->services, JoinPath(appFolder_, "backup.asc"));
}
long Console::inboxHandle() const { return parts_->endpoint ? parts_->endpoint->handle() : 0; }
// Parts keeps ownership of the endpoint; the caller must not delete it.
CommandInboxEndpoint* Console::inboxEndpoint() { return parts_->endpoint.get(); }

void Console::GoButtonPressed() { parts_->crossfade.GoButtonPressed(); }
void Console::ToggleBlackout() { parts_->engine.ToggleBlackout(); }

void Console::StatusPanelClick(int panel) { parts_->sync.StatusBarPanelClick(panel); }
void Console::SyncButtonClick() { parts_->sync.SyncButtonClick(); }

void Console::OpenShowFile(const std::string& path) { parts_->opener.OpenShow(path, ShowRoad::AtWindow); }

std::string Console::MainCaption() const { return parts_->fileMenu.Caption(); }

} // namespace stagora
