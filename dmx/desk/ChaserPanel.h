#pragma once
// The chaser panel ("Chaser  Panel") as a model: the list of recorded cues
// that start cues and sequence ends are dragged from, each chaser's start
// cue, "Until Cue:" link, interval box and slider, random boxes and
// Start/Stop button, the three commands, the options and the status lines
// that follow the running chasers. The chasers themselves are the engine's;
// its radio flag is the "Radio Button for chaser" box and its Start/Stop
// state the button's caption.

#include "dmx/engine/Controls.h"
#include "dmx/engine/Ports.h"

#include <array>
#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class ChaserEngine;
class ConsoleViews;

class chas {
public:
    chas(ShowMemory& mem, ChaserEngine& engine, Prompts& prompts, ConsoleViews& views);
    chas(const chas&) = delete;
    chas& operator=(const chas&) = delete;

    // The panel's load: radio mode cleared, the list and every chaser shown.
    void Load();
    void aggiornadelete();
    void RefreshLink();
    void RefreshChaserForm();
    // Start/Stop of chaser n, as the button shows it.
    void ToggleChaser(int n);
    // The engine started or stopped chaser n: the button and status lines follow.
    void ShowRunning(int n, bool running);
    // "Refresh Screen" (0), "&Erase a Chaser" (1), "&Stop and Clear All Chasers" (2).
    void ChaserPanelCommand(int index);

    // A press on the cue list starts a drag of its selected cue.
    void CueListClick();
    void DropOnStartCue(int n);
    void StartCueClick(int n);
    void UntilCueClick(int n);
    void DropOnUntilCue(int n);
    void IntervalClick(int n);
    // A click on the first status line releases the chaser's layer.
    void StatusLineClick(int n);
    // Timer5, every 100 ms: the status lines of the running chasers.
    void ChaserStatusTick();

    ListControl Combo10;                   // recorded cues
    ToggleControl Check1, Check4, Check5;  // send command, hold on follow-on, radio
    std::array<LabelControl, 9> Command4;  // start cue
    std::array<LabelControl, 9> Command2;  // "Until Cue:"
    std::array<LabelControl, 9> Command3;  // "Start" / "Stop"
    std::array<LabelControl, 9> Command5;  // interval
    std::array<SliderControl, 9> VScroll1; // interval in tenths of a second
    std::array<ToggleControl, 9> Check2, Check3; // random time, random cue
    std::array<LabelControl, 9> Label2, Label4;  // status lines
    LabelControl Label1;

    std::function<void()> ShowCueEditor; // the cue editor window, in its normal state

private:
    bool ask(const std::string& text, const std::string& title, MsgIcon icon = MsgIcon::Question);
    // Index of chaser n's start cue, 0 when it is not in the store.
    int startIndex(int n) const;
    int sequenceEnd(int n) const;
    // The cue the list's selection stands for, 0 when none.
    int listedCue() const;
    void showStopped(int n);
    void showCaptions(int n);
    void setSliderFromInterval(int n);

    ShowMemory& mem_;
    ChaserEngine& engine_;
    Prompts& prompts_;
    ConsoleViews& views_;
    bool showingInterval_ = false; // the slider is moved to show the interval held
};

} // namespace stagora
