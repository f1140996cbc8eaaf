// Synchronisation wired to the console: the sync types and the media
// position, the show clock, MIDI and the audio levels.

#include "dmx/shell/ConsoleParts.h"

namespace stagora {

void Console::wireSync()
{
    Parts& p = *parts_;
    SyncHooks& h = p.sync.hooks;
    h.CountDownMenuVisible = [&p] { return p.menus.Visible("menuspecialit", 8); };
    h.SetCountDownMenuVisible = [&p](bool visible) { p.menus.SetVisible("menuspecialit", 8, visible); };
    h.ShowCueStatus = [&p] { p.cues.ShowCueStatus(); };
    h.EscapeAll = [&p] { p.selection.EscapeAll(); };
    h.SelectNextCueEntry = [&p](int e) { p.cues.SelectNextCueEntry(e); };
    h.StepFromStageOnPresetA = [&p] { p.cues.StepFromStageOnPresetA(); };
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
    p.config.hooks.SyncTypeListed = [&p](int type) { return p.sync.SyncTypeListed(type); };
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
    h.StepFromStageOnPresetA = [&p] { p.cues.StepFromStageOnPresetA(); };
    h.LoadCurrentCueToPresetA = [&p] { p.cues.LoadCurrentCueToPresetA(); };
    h.SelectPresetAEntry = [&p](int e) { p.cues.SelectPresetAEntry(e); };
    h.SelectNextCueEntry = [&p](int e) { p.cues.SelectNextCueEntry(e); };
    h.MatchCueToCode = [&p](double code, bool usePriority) { return p.sync.MatchCueToCode(code, usePriority); };
    // The helpers are installed beside the console, as the other companions are.
    p.midiPrograms.ProgramsFolder = [&p] { return p.menus.ProgramsFolder.empty() ? p.mem.AppFolder : p.menus.ProgramsFolder; };
    p.midiPrograms.FindWindowTitled = [&hub = ports_.hub](const std::string& title) {
        return long(hub.findWindow(std::nullopt, title));
    };
    p.midiPrograms.WindowsTitled = [&hub = ports_.hub](const std::string& title) {
        std::vector<long> found;
        for (const winmsg::WindowInfo& w : hub.enumerateWindows())
            if (w.topLevel && w.title == title)
                found.push_back(long(w.handle));
        return found;
    };
    p.midiPrograms.WindowOwner = [&hub = ports_.hub](long window) -> long {
        if (window <= 0 || window > winmsg::kMaxHandle)
            return 0;
        const auto info = hub.windowInfo(winmsg::Handle(window));
        return info && info->uid == ::geteuid() && info->pid > 0 ? long(info->pid) : 0;
    };
    p.midiPrograms.PostClose = [&hub = ports_.hub](long window) {
        return hub.postMessage(winmsg::Handle(window), winmsg::WM_CLOSE);
    };
    p.views.onSendGoControlChange = [&p] { p.midiOut.SendGoControlChange(); };
    p.cues.KeepWarningOverCueStatus = [&p](const std::string& before) { p.midiOut.KeepWarning(before); };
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

} // namespace stagora
