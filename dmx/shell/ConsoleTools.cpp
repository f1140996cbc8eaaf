// The console's tool windows wired to the parts they serve: the output
// monitor, the configuration panel, the reports and the patch, the cue
// action options, the plan, the movement macros, the text editor, the
// List View window and Channel Options.

#include "dmx/shell/ConsoleParts.h"

#include "dmx/common/RelayHelp.h"
#include "dmx/movinglight/ListViewLink.h"

namespace stagora {

void Console::wireTools()
{
    Parts& p = *parts_;
    // The output monitor follows every send, the bank shown and the selection.
    p.send.setHooks({[&p] { p.monitor.RefreshLabel(); }, [&p] { p.audio.SetAudioFromLastChannels(); }});
    p.send.setPrimedLevels(&p.chasers.Primed());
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
    c.WriteConfig = [&p] { return p.session.WriteConfig(); };
    c.ReadTouchPanelCommands = [&p] { p.session.ReadTouchPanelCommands(); };
    c.livellogr = [&p] { p.desk.livellogr(); };
    c.livellogrB = [&p] { p.desk.livellogrB(); };
    c.CloseMidiMonitors = [&p] { p.views.CloseMidiMonitors(); };
    c.ApplySyncMode = [&p] { p.views.ApplySyncMode(); };
    p.views.onCrossfadeEnded = [&p] { p.config.CrossfadeEnded(); };

    // The fixture selection window, as the fixture list's windows serve it.
    auto showSelectionWindow = [&p] {
        if (MovingLightViews* v = p.fixtureList.views())
            v->ShowSelectionWindowOnTop();
    };
    p.views.onWriteStatusReport = [this] { WriteStatusReport(); };
    p.clips.EndCrossfade = [&p] { p.crossfade.EndCrossfade(); };
    p.clips.KeepStage = [&p] { p.crossfade.keepStageOnPresetA(); };
    p.views.onEndClips = [&p] { p.clips.EndAll(); };
    p.clips.InboxText = [&p] { return p.inbox.Text(); };
    p.selection.StopClip = [&p] { p.clips.Stop(); };
    infor10& g = p.grid;
    g.ShowChannelInCues = [&p] { p.reports.ShowChannelInCues(); };
    g.ShowChannelUsage = [&p] { p.reports.ShowChannelUsage(); };
    g.ShowPatchByChannels = [&p] { p.reports.ShowPatchByChannels(); };
    g.WriteConfig = [&p] { return p.session.WriteConfig(); };
    g.SendOutput = [&p] { p.send.SendOutput(); };
    g.WarnAndRefreshCaption = [&p] { p.fileMenu.WarnAndRefreshCaption(); };
    g.BrandProductName = brand.BrandProductName;
    g.BrandTitle = brand.BrandTitle;
    p.patch.ShowPatchByChannels = [&p] { p.reports.ShowPatchByChannels(); };
    p.patch.BuildReversePatch = [&p] { stagora::BuildReversePatch(p.mem); };
    p.patch.SendOutput = [&p] { p.send.SendOutput(); };
    p.exchange.BrandShortName = brand.BrandShortName;
    p.exchange.RefreshCueLists = [&p] { p.cues.RefreshCueLists(); };
    p.cueEdit.hooks.ShowSelectionWindow = showSelectionWindow;
    p.record.hooks.ShowSelectionWindow = showSelectionWindow;
    p.record.hooks.SelectActiveOnPresetA = [&p] {
        p.fixtureSelection.FixtureSelectionButtonClick(FixtureSelection::ActiveOnA);
    };
    // A recorded preset cue is a new entry of the Moving Light Window's preset list.
    p.record.hooks.RefreshLightPresets = [&p] { p.lightWindow.aggiornacombo(); };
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
    f.SetRecordCommandText = [&p](const std::string& line) { p.record.SetCommandText(line); };
    f.RecordCue = [&p] { return p.record.RecordCue(); };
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
    e.WriteConfig = [&p] { return p.session.WriteConfig(); };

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

} // namespace stagora
