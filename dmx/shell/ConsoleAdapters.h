#pragma once
// The small pieces that join the console's subsystems: each implements one
// subsystem's port over another's model, so that no model knows another.

#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/GroupCommand.h"
#include "dmx/engine/InputCommands.h"
#include "dmx/engine/InterfaceDetect.h"
#include "dmx/engine/PlaybackStep.h"
#include "dmx/showfile/ShowFilePorts.h"

#include <array>
#include <functional>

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
    void ShowGoButton(const std::string& caption, int height) override { call(onGoButton, caption, height); }
    void ShowGauges(int outGauge, int inGauge) override { call(onGauges, outGauge, inGauge); }
    void CueListsChanged() override { call(onCueLists); }
    void SetMergeTimer(bool on) override { call(onMergeTimer, on); }
    void ShowChaserRunning(int n, bool running) override { call(onChaserRunning, n, running); }
    void ShowBlackout(bool blackedOut) override { call(onBlackout, blackedOut); }
    void ShowMaster() override;
    void RefreshGroupPanel() override {}
    void WriteConfig() override { call(onWriteConfig); }
    void WarnAndRefreshCaption() override { call(onCaption); }

    // ShowWindows
    void StopCrossfade() override { call(onStopCrossfade); }
    void RefreshMainCaption() override { call(onCaption); }
    void RefreshCueLists() override { call(onRefreshCueLists); }
    void ShowCueStatus() override { call(onShowCueStatus); }

    std::function<void(const std::string&, int)> onGoButton;
    std::function<void(int, int)> onGauges;
    std::function<void()> onCueLists, onRefreshCueLists, onShowCueStatus, onWriteConfig, onCaption, onStopCrossfade;
    std::function<void(bool)> onMergeTimer, onBlackout;
    std::function<void(int, bool)> onChaserRunning;

private:
    template <typename F, typename... A>
    static void call(const F& f, A&&... args)
    {
        if (f)
            f(std::forward<A>(args)...);
    }
    FaderDesk& desk_;
};

// The group submasters as the GRO command drives them: a fader per group,
// the group's recorded levels scaled by it, highest level wins into the
// group layer.
class GroupFaders final : public GroupPanel {
public:
    GroupFaders(ShowMemory& mem, Output& output, Clock& clock, EventPump& pump)
        : mem_(mem), output_(output), clock_(clock), pump_(pump)
    {
        values_.fill(255);
    }
    int FaderValue(int g) override { return g >= 1 && g <= 48 ? values_[std::size_t(g)] : 255; }
    void SetFaderValue(int g, int value) override;
    void BlackoutGroups() override;
    bool RadioMode() override { return false; }
    void SetFadeTime(int seconds) override { fadeSeconds_ = seconds; }
    void TimedFade(int g) override;
    // Merge of every group's scaled levels into the group layer.
    void MergeGroups();

private:
    // Sets group g's fader and scales its row; false when nothing changed.
    bool store(int g, int value);

    ShowMemory& mem_;
    Output& output_;
    Clock& clock_;
    EventPump& pump_;
    std::array<int, 49> values_{};
    int fadeSeconds_ = 0;
};

// The engine step's view of the shared external map: never a message box
// on the timer thread.
class SilentMapAccess final : public ExternalMapAccess {
public:
    explicit SilentMapAccess(ExternalMapModule& map) : map_(map) {}
    bool GetExternalMap(Byte* buffer, std::size_t size) override;
    void SetExternalMap(const Byte* buffer, std::size_t size) override;

private:
    ExternalMapModule& map_;
};

} // namespace stagora
