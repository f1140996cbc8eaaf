#pragma once
// The small pieces that join the console's subsystems: each implements one
// subsystem's port over another's model, so that no model knows another.

#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/GroupCommand.h"
#include "dmx/engine/InputCommands.h"
#include "dmx/engine/InterfaceDetect.h"
#include "dmx/engine/PlaybackStep.h"
#include "dmx/showfile/ShowFilePorts.h"

#include "dmx/engine/Controls.h"
#include "dmx/fixtures/ChannelOptions.h"
#include "dmx/fixtures/ListView.h"
#include "dmx/mltools/FixtureSelection.h"
#include "dmx/movinglight/MovingLightViews.h"

#include <array>
#include <functional>
#include <string>

namespace stagora {

class FaderDesk;
class ExternalMapModule;
class OutputModes;

// The windows as the engine and the show files see them. Every call the
// windows care about is a hook the window sets; the fader desk is called
// directly.
class ConsoleViewsBridge final : public ConsoleViews, public ShowWindows {
public:
    explicit ConsoleViewsBridge(FaderDesk& desk) : desk_(desk) {}

    // ConsoleViews
    void manda() override;
    void livellogr() override;
    void livellogrB() override;
    void ShowOutputOnPresetAFaders() override;
    void ShowGoButton(const std::string& caption, int height) override;
    void ShowCrossfadeControls(bool visible) override;
    void ShowManualCrossfader(bool enabled, int position) override;
    int ManualCrossfaderPosition() const override;
    void HomeManualCrossfader() override;
    void ShowGauges(int outGauge, int inGauge) override;
    void CrossfadeEnded() override { call(onCrossfadeEnded); }
    void CueListsChanged() override { call(onCueLists); }
    void EndClips() override { call(onEndClips); }
    void SetMediaSyncTimer(bool on) override;
    void SetMergeTimer(bool on) override { call(onMergeTimer, on); }
    void SetAudioFromLastChannels() override { call(onAudioFromLastChannels); }
    void SendGoControlChange() override { call(onSendGoControlChange); }
    void ShowChaserRunning(int n, bool running) override
    {
        call(onChaserPanelRunning, n, running);
        call(onChaserRunning, n, running);
    }
    void RefreshChaserForm() override { call(onRefreshChaserForm); }
    void RefreshOtherCueLists() override { call(onRefreshOtherCueLists); }
    void ShowBlackout(bool blackedOut) override;
    void ShowMaster() override;
    void HideMovingLightWindow() override { call(onHideMovingLightWindow); }
    void RefreshMovingLightWindow() override { call(onRefreshMovingLightWindow); }
    void RefreshGroupPanel() override { call(onRefreshGroupPanel); }
    void ShowMovementGenerator(const MovementSettings& s) override { call(onShowMovementGenerator, s); }
    void WriteConfig() override { call(onWriteConfig); }
    void AppendShowSection(int index, const std::string& kind) override { call(onAppendShowSection, index, kind); }
    void JournalCueStoreChange() override { call(onJournalCueStoreChange); }
    void BeginJournalRun() override { call(onBeginJournalRun); }
    void EndJournalRun() override { call(onEndJournalRun); }
    void WarnAndRefreshCaption() override { call(onWarnAndCaption); }
    void PresetActivation(const std::string& text, int& number) override { call(onPresetActivation, text, number); }

    // ShowWindows
    void StopCrossfade() override { call(onStopCrossfade); }
    void HoldStageOnPresetA() override { call(onHoldStageOnPresetA); }
    void RefreshMainCaption() override { call(onCaption); }
    void RefreshCueLists() override { call(onRefreshCueLists); }
    void PutListedCuesOnStage() override { call(onPutListedCuesOnStage); }
    void ShowCueStatus() override { call(onShowCueStatus); }
    void RefreshFixtureList() override { call(onRefreshFixtureList); }
    void RefreshChaserCueList() override { call(onRefreshChaserCueList); }
    void RefreshChaserPanel() override { call(onRefreshChaserForm); }
    void CloseMidiMonitors() override { call(onCloseMidiMonitors); }
    void ApplySyncMode() override { call(onApplySyncMode); }
    void RedrawPresetBLabels() override;
    void HideFaderScreenNote() override;
    void WriteStatusReport() override { call(onWriteStatusReport); }
    void ClearPlanPicture() override { call(onClearPlanPicture); }
    void SetWaitCursor(bool busy) override { call(onWaitCursor, busy); }
    void RepaintFaderScreen() override { call(onRepaintFaderScreen); }
    void UnloadChaserPanel() override { call(onUnloadChaserPanel); }
    void StartFirstCue() override { call(onStartFirstCue); }
    void ApplyModeMenuItem(int item) override { call(onApplyModeMenuItem, item); }

    std::function<void()> onCueLists, onRefreshCueLists, onShowCueStatus, onWriteConfig, onJournalCueStoreChange, onCaption, onWarnAndCaption,
        onStopCrossfade, onRefreshGroupPanel, onRefreshFixtureList, onCloseMidiMonitors, onApplySyncMode,
        onWriteStatusReport;
    // The cue lists of the other windows (chaser panel, media player, cue editor).
    std::function<void()> onRefreshOtherCueLists;
    std::function<void()> onPutListedCuesOnStage;
    // The hand crossfader's stage to Preset A, the crossfader home.
    std::function<void()> onHoldStageOnPresetA;
    // The 2D plan's picture box, when its window is open.
    std::function<void()> onClearPlanPicture;
    // The moving-light window and, not built yet, the audio mixer.
    std::function<void()> onHideMovingLightWindow, onRefreshMovingLightWindow, onAudioFromLastChannels;
    std::function<void(bool)> onMergeTimer;
    std::function<void(int, bool)> onChaserRunning, onChaserPanelRunning;
    std::function<void()> onRefreshChaserForm, onRefreshChaserCueList;
    // File New with the chasers erased: the chaser panel's window closes.
    std::function<void()> onUnloadChaserPanel;
    // The hourglass while a show is read; the fader screen painted at once.
    std::function<void(bool)> onWaitCursor;
    std::function<void()> onRepaintFaderScreen;
    // FIL with "AUTO START IN CROSSFADE": the first cue selected and crossfaded.
    std::function<void()> onStartFirstCue;
    // A show's $$FULLDUPLEX: the main window's Mode menu item.
    std::function<void(int)> onApplyModeMenuItem;
    std::function<void()> onSendGoControlChange; // MIDI out at GO in type 10
    // No fade runs any more: the configuration's engine box is usable again.
    std::function<void()> onCrossfadeEnded;
    // A fade takes the output layer over: the clips playing end.
    std::function<void()> onEndClips;
    std::function<void(int, const std::string&)> onAppendShowSection;
    std::function<void()> onBeginJournalRun, onEndJournalRun;
    // The movement generator takes a cue's or group's stored settings.
    std::function<void(const MovementSettings&)> onShowMovementGenerator;
    // The cue command PRE: the Moving Light Window's presets.
    std::function<void(const std::string&, int)> onPresetActivation;

private:
    template <typename F, typename... A>
    static void call(const F& f, A&&... args)
    {
        if (f)
            f(std::forward<A>(args)...);
    }
    FaderDesk& desk_;
};

// The moving-light windows as the Moving Light Window and the fixture list
// reach them: the selection window's model loads and unloads with its
// window; every window goes on to the program's windows, when there are any.
class ConsoleLightViews final : public MovingLightViews {
public:
    ConsoleLightViews(FixtureSelection& selection, listv& list, chan& channelOptions)
        : selection_(selection), list_(list), chan_(channelOptions)
    {
    }
    void setWindows(MovingLightViews* windows) { windows_ = windows; }
    MovingLightViews* windows() const { return windows_; }

    void Deattivazione() override { w().Deattivazione(); }
    void Attivazione() override { w().Attivazione(); }
    void DoColor() override { w().DoColor(); }
    void UntickAllSelectedScanners() override { w().UntickAllSelectedScanners(); }
    void ShowMovingLightWindow(long l, long t, long wd, long h) override { w().ShowMovingLightWindow(l, t, wd, h); }
    void HideMovingLightWindow() override { w().HideMovingLightWindow(); }
    void UnloadSelectionWindow() override
    {
        selection_.Unload();
        w().UnloadSelectionWindow();
    }
    void ShowSelectionWindowOnTop() override
    {
        if (!selection_.Loaded())
            selection_.Load();
        w().ShowSelectionWindowOnTop();
    }
    void HideSelectionWindow() override { w().HideSelectionWindow(); }
    void UnloadFramesWindow() override { w().UnloadFramesWindow(); }
    void HideListViewWindow() override { list_.Hide(); }
    void FocusFaderScreen() override { w().FocusFaderScreen(); }
    void ShowColourPicker() override { w().ShowColourPicker(); }
    void HideColourPicker() override { w().HideColourPicker(); }
    void ShowFilterLibrary() override { list_.ShowFilterLibrary(); }
    void ShowImmediateWindow() override { list_.ShowImmediateWindow(); }
    void AskSavePersonalityFile() override { list_.AskSavePersonalityFile(); }
    void ShowMacroWindow() override { w().ShowMacroWindow(); }
    void ReopenChannelOptions() override { chan_.OpenForChannel(); }
    void ShowCopyWizard() override { w().ShowCopyWizard(); }
    void ShowFramesWindow() override { w().ShowFramesWindow(); }

private:
    MovingLightViews& w() { return windows_ ? *windows_ : none_; }
    FixtureSelection& selection_;
    listv& list_;
    chan& chan_;
    MovingLightViews* windows_ = nullptr;
    MovingLightViews none_;
};

} // namespace stagora
