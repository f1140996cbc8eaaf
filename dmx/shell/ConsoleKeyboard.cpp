// The keyboard, the keypad, the channel selection and the fader screen's
// own controls wired to the console.

#include "dmx/shell/ConsoleParts.h"

namespace stagora {

void Console::wireKeyboard()
{
    Parts& p = *parts_;
    p.selection.ResetKeypad = [&p] { p.keypad.Reset(); };
    p.selection.EndCrossfade = [&p] { p.crossfade.EndCrossfade(); };
    p.selection.LoadPresetAListCue = [&p] { p.cues.LoadPresetAListCue(); };
    p.selection.ShowCueStatus = [&p] { p.cues.ShowCueStatus(); };
    p.selection.RestoreCueStatus = [&p] { p.cues.RestoreCueStatus(); };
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
    // Every refresh of the cue lists rebuilds the cue editor's grid, the
    // chaser panel's list, the delete panel's (an entry names a cue by its
    // place, so a stale one would delete another cue) and the open
    // recording panel's.
    p.views.onRefreshChaserCueList = [&p] { p.chaserPanel.aggiornadelete(); };
    p.views.onRefreshOtherCueLists = [&p] {
        p.cueEdit.aggiornagrid();
        p.chaserPanel.aggiornadelete();
        p.deletePanel.RefreshDeleteList();
        p.mediaPlayerWindow.CueListsRefreshed();
        p.record.CueStoreChanged();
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

} // namespace stagora
