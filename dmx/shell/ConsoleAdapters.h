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
    void ShowGauges(int outGauge, int inGauge) override;
    void CueListsChanged() override { call(onCueLists); }
    void SetMediaSyncTimer(bool on) override;
    void SetMergeTimer(bool on) override { call(onMergeTimer, on); }
    void SetAudioFromLastChannels() override { call(onAudioFromLastChannels); }
    void ShowChaserRunning(int n, bool running) override { call(onChaserRunning, n, running); }
    void ShowBlackout(bool blackedOut) override;
    void ShowMaster() override;
    void HideMovingLightWindow() override { call(onHideMovingLightWindow); }
    void RefreshGroupPanel() override { call(onRefreshGroupPanel); }
    void WriteConfig() override { call(onWriteConfig); }
    void AppendShowSection(int index, const std::string& kind) override { call(onAppendShowSection, index, kind); }
    void WarnAndRefreshCaption() override { call(onWarnAndCaption); }
    void RefreshOtherCueLists() override { call(onRefreshOtherCueLists); }

    // ShowWindows
    void StopCrossfade() override { call(onStopCrossfade); }
    void RefreshMainCaption() override { call(onCaption); }
    void RefreshCueLists() override { call(onRefreshCueLists); }
    void ShowCueStatus() override { call(onShowCueStatus); }
    void RefreshFixtureList() override { call(onRefreshFixtureList); }
    void RedrawPresetBLabels() override;
    void HideFaderScreenNote() override;
    void ClearPlanPicture() override { call(onClearPlanPicture); }

    std::function<void()> onCueLists, onRefreshCueLists, onShowCueStatus, onWriteConfig, onCaption, onWarnAndCaption,
        onStopCrossfade, onRefreshGroupPanel, onRefreshFixtureList;
    // The cue lists of the other windows (chaser panel, media player, cue editor).
    std::function<void()> onRefreshOtherCueLists;
    // The 2D plan's picture box, when its window is open.
    std::function<void()> onClearPlanPicture;
    // Windows not built yet: the moving-light window and the audio mixer.
    std::function<void()> onHideMovingLightWindow, onAudioFromLastChannels;
    std::function<void(bool)> onMergeTimer;
    std::function<void(int, bool)> onChaserRunning;
    std::function<void(int, const std::string&)> onAppendShowSection;

private:
    template <typename F, typename... A>
    static void call(const F& f, A&&... args)
    {
        if (f)
            f(std::forward<A>(args)...);
    }
    FaderDesk& desk_;
};

// The group submasters until the group panel is built: a fader per group
// (0 full .. 255 zero) whose change scales the group's recorded levels and
// merges every group, highest level wins, into the group layer and sends.
// The GRO command, DMX-input remote control and the clear all move these
// faders; a timed fade runs on the console's timer.
class GroupFaders final : public GroupPanel {
public:
    GroupFaders(ShowMemory& mem, Output& output, Clock& clock, CommandRunner& runner);
    int FaderValue(int g) override { return g >= 1 && g <= 48 ? faders_[std::size_t(g)].value() : 255; }
    void SetFaderValue(int g, int value) override;
    void BlackoutGroups() override;
    bool RadioMode() override { return false; }
    void SetFadeTime(int seconds) override { fadeSeconds_ = seconds; }
    // Starts the fade; the command that asked for it holds until it is done.
    void TimedFade(int g) override;
    // Merge of every group's scaled levels into the group layer.
    void MergeGroups();

    // Fader g (1..48), nullptr outside.
    SliderControl* Fader(int g) { return g >= 1 && g <= 48 ? &faders_[std::size_t(g)] : nullptr; }
    // Every fader where the stored fader percent says.
    void RefreshGroupPanel();
    // The level text of group g's fader: "" at zero, "FL" at full.
    std::string LevelCaption(int g);
    // The console's timer: the steps of the timed fades.
    void Tick();

private:
    struct Fade {
        long id = 0;      // 0: no fade
        bool up = false;
        int step = 10;    // fader units per step
        double seconds = 1;
        double start = 0; // monotonic
        int n = 0;        // steps done
    };
    // Group g's fader moved: its scaled row and fader percent.
    void scale(int g, int value);
    void fadeStep(int g);

    ShowMemory& mem_;
    Output& output_;
    Clock& clock_;
    CommandRunner& runner_;
    std::array<SliderControl, 49> faders_;
    std::array<Fade, 49> fades_{};
    long nextFadeId_ = 1;
    int fadeSeconds_ = 0;
    bool batch_ = false; // a blackout merges and sends once
};

} // namespace stagora
